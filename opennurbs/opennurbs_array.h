// Dynamic arrays of the toolkit: ON_SimpleArray (plain values, copied bytewise),
// ON_ClassArray (elements constructed, copied and destroyed as objects) and ON_ObjectArray.
#pragma once

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

#include "opennurbs_defines.h"
#include "opennurbs_memory.h"
#include "opennurbs_out_of_memory.h"

namespace ON_ArrayDetail {
// The capacity after count + more elements, growing geometrically from capacity; 0 when that
// count does not fit an int.
inline int GrownCapacity(int capacity, int count, int more) {
  if (more <= 0 || count > INT_MAX - more) return 0;
  const int minimum = count + more;
  int c = 8;
  if (capacity >= (1 << 20))
    c = capacity > INT_MAX - (1 << 20) ? INT_MAX : capacity + (1 << 20);
  else if (capacity >= 8)
    c = 2 * capacity;
  return c < minimum ? minimum : c;
}

// Whether p points into [first, first + count).
template <class T> bool PointsInto(const T* p, const T* first, int count) {
  const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(p);
  const std::uintptr_t begin = reinterpret_cast<std::uintptr_t>(first);
  return first && count > 0 && at >= begin && at < begin + sizeof(T) * (size_t)count;
}
} // namespace ON_ArrayDetail

// Array of values that can be moved and copied as raw bytes (points, indices, pointers).
// Buffers come from ON_Malloc/ON_Realloc and go back with ON_Free.
// New elements from AppendNew() and SetCount() growth are zero filled; SetCountForOverwrite()
// leaves them as they are, for a reader that fills them at once.
// Every growth is checked: when the memory cannot be had the array stays as it was and the
// operation answers false, or throws inside a boundary (opennurbs_out_of_memory.h).
template <class T> class ON_SimpleArray {
public:
  ON_SimpleArray() = default;
  explicit ON_SimpleArray(int initial_capacity) { SetCapacity(initial_capacity); }
  ON_SimpleArray(const ON_SimpleArray<T>& src) { *this = src; }
  virtual ~ON_SimpleArray() { ON_Free(m_a); }

  // When the memory for src's elements cannot be had, this array keeps what it held.
  ON_SimpleArray<T>& operator=(const ON_SimpleArray<T>& src) {
    if (this == &src) return *this;
    if (src.m_count > m_capacity) {
      // A new block: the old contents need no copy, and stay if there is no memory.
      T* p = (T*)ON_Malloc(sizeof(T) * (size_t)src.m_count);
      if (!p) {
        ON_ArrayGrowthFailed();
        return *this;
      }
      ON_Free(m_a);
      m_a = p;
      m_capacity = src.m_count;
    }
    if (src.m_count > 0)
      std::memcpy((void*)m_a, (const void*)src.m_a, sizeof(T) * (size_t)src.m_count);
    m_count = src.m_count;
    return *this;
  }

  T& operator[](int i) { return m_a[i]; }
  const T& operator[](int i) const { return m_a[i]; }
  T& operator[](unsigned int i) { return m_a[i]; }
  const T& operator[](unsigned int i) const { return m_a[i]; }
  T& operator[](size_t i) { return m_a[i]; }
  const T& operator[](size_t i) const { return m_a[i]; }
  operator T*() { return m_a; }
  operator const T*() const { return m_a; }

  int Count() const { return m_count; }
  unsigned int UnsignedCount() const { return (unsigned int)m_count; }
  int Capacity() const { return m_capacity; }
  unsigned int SizeOfArray() const { return (unsigned int)(m_count * sizeof(T)); }
  unsigned int SizeOfElement() const { return (unsigned int)sizeof(T); }

  T* Array() { return m_a; }
  const T* Array() const { return m_a; }
  T* First() { return m_count > 0 ? m_a : nullptr; }
  const T* First() const { return m_count > 0 ? m_a : nullptr; }
  T* Last() { return m_count > 0 ? m_a + (m_count - 1) : nullptr; }
  const T* Last() const { return m_count > 0 ? m_a + (m_count - 1) : nullptr; }
  T* At(int i) { return (i >= 0 && i < m_count) ? m_a + i : nullptr; }
  const T* At(int i) const { return (i >= 0 && i < m_count) ? m_a + i : nullptr; }

  // Exchanges the whole contents with other's; nothing is copied or allocated.
  void SwapContents(ON_SimpleArray<T>& other) noexcept {
    std::swap(m_a, other.m_a);
    std::swap(m_count, other.m_count);
    std::swap(m_capacity, other.m_capacity);
  }

  // Hands the buffer to the caller (who frees it with ON_Free) and leaves the array empty.
  T* KeepArray() {
    T* p = m_a;
    m_a = nullptr;
    m_count = m_capacity = 0;
    return p;
  }

  // The new last element, zero filled. When the array cannot grow it answers a zero-filled
  // spare element of the thread's own that is no part of the array (what is written into it
  // is lost; the failure is counted).
  T& AppendNew() {
    if (m_count == m_capacity && !Grow(1)) return Spare();
    std::memset((void*)(m_a + m_count), 0, sizeof(T));
    return m_a[m_count++];
  }

  bool Append(const T& x) {
    if (m_count == m_capacity) {
      const T copy = x; // x may live in this array's buffer
      if (!Grow(1)) return false;
      std::memcpy((void*)(m_a + m_count), (const void*)&copy, sizeof(T));
    } else
      std::memcpy((void*)(m_a + m_count), (const void*)&x, sizeof(T));
    m_count++;
    return true;
  }

  // All count elements or none.
  bool Append(int count, const T* p) {
    if (count <= 0 || !p) return true;
    if (count > m_capacity - m_count) {
      if (ON_ArrayDetail::PointsInto(p, m_a, m_count)) {
        // The source lives in the buffer that is about to move.
        ON_SimpleArray<T> copy;
        if (!copy.Append(count, p)) return false;
        return Append(count, copy.m_a);
      }
      if (!Grow(count)) return false;
    }
    std::memmove((void*)(m_a + m_count), (const void*)p, sizeof(T) * (size_t)count);
    m_count += count;
    return true;
  }

  bool Insert(int i, const T& x) {
    if (i < 0 || i > m_count) return false;
    const T copy = x;
    if (m_count == m_capacity && !Grow(1)) return false;
    if (i < m_count)
      std::memmove((void*)(m_a + i + 1), (const void*)(m_a + i), sizeof(T) * (size_t)(m_count - i));
    std::memcpy((void*)(m_a + i), (const void*)&copy, sizeof(T));
    m_count++;
    return true;
  }

  void Remove() { Remove(m_count - 1); }
  void Remove(int i) {
    if (i < 0 || i >= m_count) return;
    if (i < m_count - 1)
      std::memmove((void*)(m_a + i), (const void*)(m_a + i + 1),
                   sizeof(T) * (size_t)(m_count - 1 - i));
    m_count--;
  }

  void Empty() { m_count = 0; }
  void Destroy() {
    ON_Free(m_a);
    m_a = nullptr;
    m_count = m_capacity = 0;
  }
  void Zero() {
    if (m_a && m_capacity > 0) std::memset((void*)m_a, 0, sizeof(T) * (size_t)m_capacity);
  }
  void MemSet(unsigned char value) {
    if (m_a && m_capacity > 0) std::memset((void*)m_a, value, sizeof(T) * (size_t)m_capacity);
  }

  void Reverse() {
    for (int i = 0, j = m_count - 1; i < j; i++, j--)
      Swap(i, j);
  }
  void Swap(int i, int j) {
    if (i == j || i < 0 || j < 0 || i >= m_count || j >= m_count) return;
    unsigned char tmp[sizeof(T)];
    std::memcpy(tmp, (const void*)(m_a + i), sizeof(T));
    std::memcpy((void*)(m_a + i), (const void*)(m_a + j), sizeof(T));
    std::memcpy((void*)(m_a + j), tmp, sizeof(T));
  }

  // Index of the first element equal to key by compar (0 means equal), or -1.
  int Search(const T& key, int (*compar)(const T*, const T*)) const {
    for (int i = 0; i < m_count; i++)
      if (0 == compar(&key, m_a + i)) return i;
    return -1;
  }
  // The array must be sorted by compar; returns an index of a matching element or -1.
  int BinarySearch(const T* key, int (*compar)(const T*, const T*)) const {
    int lo = 0, hi = m_count - 1;
    while (key && lo <= hi) {
      const int mid = lo + (hi - lo) / 2;
      const int c = compar(key, m_a + mid);
      if (c == 0) return mid;
      if (c < 0)
        hi = mid - 1;
      else
        lo = mid + 1;
    }
    return -1;
  }
  bool QuickSort(int (*compar)(const T*, const T*)) {
    if (!compar) return false;
    if (m_count > 1)
      std::qsort((void*)m_a, (size_t)m_count, sizeof(T), (int (*)(const void*, const void*))compar);
    return true;
  }
  bool HeapSort(int (*compar)(const T*, const T*)) { return QuickSort(compar); }

  bool Reserve(int capacity) { return capacity <= m_capacity || SetCapacity(capacity); }
  bool Shrink() { return SetCapacity(m_count); }

  // Growing leaves new elements zero filled; shrinking keeps the buffer.
  bool SetCount(int count) {
    if (count < 0) return false;
    if (count > m_capacity && !SetCapacity(count)) return false;
    if (count > m_count)
      std::memset((void*)(m_a + m_count), 0, sizeof(T) * (size_t)(count - m_count));
    m_count = count;
    return true;
  }

  // Count elements the caller fills at once (a read or inflate into Array()): no zero fill.
  // When the memory cannot be had the count stays as it was.
  bool SetCountForOverwrite(int count) {
    if (count < 0) return false;
    if (count > m_capacity) {
      if (!SetCapacity(count)) return false;
    }
    m_count = count;
    return true;
  }

  bool SetCapacity(int capacity) {
    if (capacity == m_capacity) return true;
    if (capacity <= 0) {
      Destroy();
      return true;
    }
    T* p = (T*)ON_Realloc((void*)m_a, sizeof(T) * (size_t)capacity);
    if (!p) {
      if (capacity < m_capacity) return true; // the block keeps room for what stays
      ON_ArrayGrowthFailed();
      return false;
    }
    m_a = p;
    m_capacity = capacity;
    if (m_count > capacity) m_count = capacity;
    return true;
  }

  int NewCapacity() const { return ON_ArrayDetail::GrownCapacity(m_capacity, m_count, 1); }

protected:
  // Room for more elements after the last one.
  bool Grow(int more) {
    const int c = ON_ArrayDetail::GrownCapacity(m_capacity, m_count, more);
    if (c == 0) {
      ON_ArrayGrowthFailed();
      return false;
    }
    return SetCapacity(c);
  }

  static T& Spare() {
    alignas(T) static thread_local unsigned char spare[sizeof(T)];
    std::memset(spare, 0, sizeof(T));
    return *reinterpret_cast<T*>(spare);
  }

  T* m_a = nullptr;
  int m_count = 0;
  int m_capacity = 0;
};

// Array of objects: elements are default constructed, copy constructed and destroyed.
// The result of an element assignment is never used (some element types return void).
// Buffers come from ON_Malloc and go back with ON_Free.
// Growth is checked as for ON_SimpleArray. An element constructor that throws leaves the
// array as it was (for operator= on an array that had to grow; else it holds the elements
// copied before the throw).
template <class T> class ON_ClassArray {
  static_assert(alignof(T) <= 16, "ON_Malloc aligns blocks to 16 bytes");

public:
  ON_ClassArray() = default;
  explicit ON_ClassArray(int initial_capacity) { SetCapacity(initial_capacity); }
  ON_ClassArray(const ON_ClassArray<T>& src) { *this = src; }
  virtual ~ON_ClassArray() { Destroy(); }

  // When the memory for src's elements cannot be had, this array keeps what it held.
  ON_ClassArray<T>& operator=(const ON_ClassArray<T>& src) {
    if (this == &src) return *this;
    if (src.m_count > m_capacity) {
      // The copies go into a new block first, so that this array stays whole until they are
      // all made.
      T* p = (T*)ON_Malloc(sizeof(T) * (size_t)src.m_count);
      if (!p) {
        ON_ArrayGrowthFailed();
        return *this;
      }
      int made = 0;
      try {
        for (; made < src.m_count; made++)
          new ((void*)(p + made)) T(src.m_a[made]);
      } catch (...) {
        while (made > 0)
          p[--made].~T();
        ON_Free(p);
        throw;
      }
      Destroy();
      m_a = p;
      m_count = m_capacity = src.m_count;
      return *this;
    }
    Empty();
    for (; m_count < src.m_count; m_count++)
      new ((void*)(m_a + m_count)) T(src.m_a[m_count]);
    return *this;
  }

  T& operator[](int i) { return m_a[i]; }
  const T& operator[](int i) const { return m_a[i]; }
  T& operator[](unsigned int i) { return m_a[i]; }
  const T& operator[](unsigned int i) const { return m_a[i]; }
  T& operator[](size_t i) { return m_a[i]; }
  const T& operator[](size_t i) const { return m_a[i]; }
  operator T*() { return m_a; }
  operator const T*() const { return m_a; }

  int Count() const { return m_count; }
  unsigned int UnsignedCount() const { return (unsigned int)m_count; }
  int Capacity() const { return m_capacity; }
  unsigned int SizeOfElement() const { return (unsigned int)sizeof(T); }

  T* Array() { return m_a; }
  const T* Array() const { return m_a; }
  T* First() { return m_count > 0 ? m_a : nullptr; }
  const T* First() const { return m_count > 0 ? m_a : nullptr; }
  T* Last() { return m_count > 0 ? m_a + (m_count - 1) : nullptr; }
  const T* Last() const { return m_count > 0 ? m_a + (m_count - 1) : nullptr; }
  T* At(int i) { return (i >= 0 && i < m_count) ? m_a + i : nullptr; }
  const T* At(int i) const { return (i >= 0 && i < m_count) ? m_a + i : nullptr; }

  // Exchanges the whole contents with other's; no element is copied, nothing allocated.
  void SwapContents(ON_ClassArray<T>& other) noexcept {
    std::swap(m_a, other.m_a);
    std::swap(m_count, other.m_count);
    std::swap(m_capacity, other.m_capacity);
  }

  // The new last element, default constructed. When the array cannot grow it answers a
  // freshly constructed spare element of the thread's own that is no part of the array.
  T& AppendNew() {
    if (m_count == m_capacity && !Grow(1)) return Spare();
    new ((void*)(m_a + m_count)) T();
    return m_a[m_count++];
  }

  bool Append(const T& x) {
    if (m_count == m_capacity) {
      T copy(x); // x may live in this array's buffer
      if (!Grow(1)) return false;
      new ((void*)(m_a + m_count)) T(copy);
    } else
      new ((void*)(m_a + m_count)) T(x);
    m_count++;
    return true;
  }

  // All count elements or none.
  bool Append(int count, const T* p) {
    if (count <= 0 || !p) return true;
    if (count > m_capacity - m_count) {
      if (ON_ArrayDetail::PointsInto(p, m_a, m_count)) {
        ON_ClassArray<T> copy;
        if (!copy.Append(count, p)) return false;
        return Append(count, copy.m_a);
      }
      if (!Grow(count)) return false;
    }
    const int before = m_count;
    try {
      for (int i = 0; i < count; i++, m_count++)
        new ((void*)(m_a + m_count)) T(p[i]);
    } catch (...) {
      while (m_count > before)
        Remove();
      throw;
    }
    return true;
  }

  bool Insert(int i, const T& x) {
    if (i < 0 || i > m_count) return false;
    T copy(x);
    if (m_count == m_capacity && !Grow(1)) return false;
    AppendNew();
    for (int j = m_count - 1; j > i; j--)
      m_a[j] = m_a[j - 1];
    m_a[i] = copy;
    return true;
  }

  void Remove() { Remove(m_count - 1); }
  void Remove(int i) {
    if (i < 0 || i >= m_count) return;
    for (int j = i; j < m_count - 1; j++)
      m_a[j] = m_a[j + 1];
    m_a[m_count - 1].~T();
    m_count--;
  }

  void Empty() {
    for (int i = m_count - 1; i >= 0; i--)
      m_a[i].~T();
    m_count = 0;
  }
  void Destroy() {
    Empty();
    ON_Free(m_a);
    m_a = nullptr;
    m_capacity = 0;
  }

  void Reverse() {
    for (int i = 0, j = m_count - 1; i < j; i++, j--)
      Swap(i, j);
  }
  void Swap(int i, int j) {
    if (i == j || i < 0 || j < 0 || i >= m_count || j >= m_count) return;
    T tmp(m_a[i]);
    m_a[i] = m_a[j];
    m_a[j] = tmp;
  }

  int Search(const T& key, int (*compar)(const T*, const T*)) const {
    for (int i = 0; i < m_count; i++)
      if (0 == compar(&key, m_a + i)) return i;
    return -1;
  }

  bool QuickSort(int (*compar)(const T*, const T*)) {
    if (!compar) return false;
    // insertion sort through copies keeps element semantics intact
    for (int i = 1; i < m_count; i++) {
      T key(m_a[i]);
      int j = i - 1;
      while (j >= 0 && compar(m_a + j, &key) > 0) {
        m_a[j + 1] = m_a[j];
        j--;
      }
      m_a[j + 1] = key;
    }
    return true;
  }
  bool HeapSort(int (*compar)(const T*, const T*)) { return QuickSort(compar); }

  bool Reserve(int capacity) { return capacity <= m_capacity || SetCapacity(capacity); }
  bool Shrink() { return SetCapacity(m_count); }

  // Growing default-constructs the new elements; shrinking destroys the dropped ones.
  bool SetCount(int count) {
    if (count < 0 || !Reserve(count)) return false;
    while (m_count < count)
      AppendNew();
    while (m_count > count)
      Remove();
    return true;
  }

  bool SetCapacity(int capacity) {
    if (capacity == m_capacity) return true;
    if (capacity <= 0) {
      Destroy();
      return true;
    }
    while (m_count > capacity)
      Remove();
    const size_t bytes = sizeof(T) * (size_t)capacity;
    if (capacity > m_capacity && m_a && ON_MemoryBlockSize(m_a) >= bytes) {
      m_capacity = capacity; // the block has room: nothing moves
      return true;
    }
    T* p = (T*)ON_Malloc(bytes);
    if (!p) {
      if (capacity < m_capacity) return true; // the block keeps room for what stays
      ON_ArrayGrowthFailed();
      return false;
    }
    Relocate(p);
    ON_Free(m_a);
    m_a = p;
    m_capacity = capacity;
    return true;
  }

  int NewCapacity() const { return ON_ArrayDetail::GrownCapacity(m_capacity, m_count, 1); }

protected:
  bool Grow(int more) {
    const int c = ON_ArrayDetail::GrownCapacity(m_capacity, m_count, more);
    if (c == 0) {
      ON_ArrayGrowthFailed();
      return false;
    }
    return SetCapacity(c);
  }

  // The elements into the new block p. They move when they can do so without throwing (a
  // model's object entry then keeps its object instead of duplicating it at every growth);
  // else they are copied, and the old ones are destroyed only once every copy is made.
  void Relocate(T* p) {
    if constexpr (std::is_nothrow_move_constructible<T>::value) {
      for (int i = 0; i < m_count; i++) {
        new ((void*)(p + i)) T(std::move(m_a[i]));
        m_a[i].~T();
      }
    } else {
      int made = 0;
      try {
        for (; made < m_count; made++)
          new ((void*)(p + made)) T(static_cast<const T&>(m_a[made]));
      } catch (...) {
        while (made > 0)
          p[--made].~T();
        ON_Free(p);
        throw;
      }
      for (int i = 0; i < m_count; i++)
        m_a[i].~T();
    }
  }

  static T& Spare() {
    static thread_local T spare;
    spare = T();
    return spare;
  }

  T* m_a = nullptr;
  int m_count = 0;
  int m_capacity = 0;
};

// Array of ON_Object-derived values.
template <class T> class ON_ObjectArray : public ON_ClassArray<T> {
public:
  ON_ObjectArray() = default;
  explicit ON_ObjectArray(int initial_capacity) : ON_ClassArray<T>(initial_capacity) {}
  ON_ObjectArray(const ON_ObjectArray<T>& src) : ON_ClassArray<T>(src) {}
  ON_ObjectArray<T>& operator=(const ON_ObjectArray<T>& src) {
    ON_ClassArray<T>::operator=(src);
    return *this;
  }
};
