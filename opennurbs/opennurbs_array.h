// Dynamic arrays of the toolkit: ON_SimpleArray (plain values, copied bytewise),
// ON_ClassArray (elements constructed, copied and destroyed as objects) and ON_ObjectArray.
#pragma once

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "opennurbs_defines.h"
#include "opennurbs_memory.h"

// Array of values that can be moved and copied as raw bytes (points, indices, pointers).
// Buffers come from ON_Malloc/ON_Realloc and go back with ON_Free.
// New elements from AppendNew() and SetCount() growth are zero filled; SetCountForOverwrite()
// leaves them as they are, for a reader that fills them at once.
template <class T> class ON_SimpleArray {
public:
  ON_SimpleArray() = default;
  explicit ON_SimpleArray(int initial_capacity) { SetCapacity(initial_capacity); }
  ON_SimpleArray(const ON_SimpleArray<T>& src) { *this = src; }
  virtual ~ON_SimpleArray() { ON_Free(m_a); }

  ON_SimpleArray<T>& operator=(const ON_SimpleArray<T>& src) {
    if (this == &src) return *this;
    m_count = 0;
    if (src.m_count > m_capacity) SetCapacity(src.m_count);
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

  // Hands the buffer to the caller (who frees it with ON_Free) and leaves the array empty.
  T* KeepArray() {
    T* p = m_a;
    m_a = nullptr;
    m_count = m_capacity = 0;
    return p;
  }

  T& AppendNew() {
    if (m_count == m_capacity) Grow(m_count + 1);
    std::memset((void*)(m_a + m_count), 0, sizeof(T));
    return m_a[m_count++];
  }

  void Append(const T& x) {
    if (m_count == m_capacity) {
      const T copy = x; // x may live in this array's buffer
      Grow(m_count + 1);
      std::memcpy((void*)(m_a + m_count), (const void*)&copy, sizeof(T));
    } else
      std::memcpy((void*)(m_a + m_count), (const void*)&x, sizeof(T));
    m_count++;
  }

  void Append(int count, const T* p) {
    if (count <= 0 || !p) return;
    if (m_count + count > m_capacity) {
      ON_SimpleArray<T> copy;
      copy.SetCapacity(count);
      std::memcpy((void*)copy.m_a, (const void*)p, sizeof(T) * (size_t)count);
      Grow(m_count + count);
      std::memcpy((void*)(m_a + m_count), (const void*)copy.m_a, sizeof(T) * (size_t)count);
    } else
      std::memmove((void*)(m_a + m_count), (const void*)p, sizeof(T) * (size_t)count);
    m_count += count;
  }

  void Insert(int i, const T& x) {
    if (i < 0 || i > m_count) return;
    const T copy = x;
    if (m_count == m_capacity) Grow(m_count + 1);
    if (i < m_count)
      std::memmove((void*)(m_a + i + 1), (const void*)(m_a + i), sizeof(T) * (size_t)(m_count - i));
    std::memcpy((void*)(m_a + i), (const void*)&copy, sizeof(T));
    m_count++;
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

  void Reserve(int capacity) {
    if (capacity > m_capacity) SetCapacity(capacity);
  }
  void Shrink() { SetCapacity(m_count); }

  // Growing leaves new elements zero filled; shrinking keeps the buffer.
  void SetCount(int count) {
    if (count < 0) return;
    if (count > m_capacity) SetCapacity(count);
    if (count > m_count)
      std::memset((void*)(m_a + m_count), 0, sizeof(T) * (size_t)(count - m_count));
    m_count = count;
  }

  // Count elements the caller fills at once (a read or inflate into Array()): no zero fill.
  // When the memory cannot be had the count stays as it was.
  void SetCountForOverwrite(int count) {
    if (count < 0) return;
    if (count > m_capacity) {
      SetCapacity(count);
      if (count > m_capacity) return;
    }
    m_count = count;
  }

  void SetCapacity(int capacity) {
    if (capacity == m_capacity) return;
    if (capacity <= 0) {
      Destroy();
      return;
    }
    T* p = (T*)ON_Realloc((void*)m_a, sizeof(T) * (size_t)capacity);
    if (!p) return;
    m_a = p;
    m_capacity = capacity;
    if (m_count > capacity) m_count = capacity;
  }

  int NewCapacity() const {
    return m_capacity < 8 ? 8 : (m_capacity < 1 << 20 ? 2 * m_capacity : m_capacity + (1 << 20));
  }

protected:
  void Grow(int minimum) {
    int c = NewCapacity();
    if (c < minimum) c = minimum;
    SetCapacity(c);
  }

  T* m_a = nullptr;
  int m_count = 0;
  int m_capacity = 0;
};

// Array of objects: elements are default constructed, copy constructed and destroyed.
// The result of an element assignment is never used (some element types return void).
// Buffers come from ON_Malloc and go back with ON_Free.
template <class T> class ON_ClassArray {
  static_assert(alignof(T) <= 16, "ON_Malloc aligns blocks to 16 bytes");

public:
  ON_ClassArray() = default;
  explicit ON_ClassArray(int initial_capacity) { SetCapacity(initial_capacity); }
  ON_ClassArray(const ON_ClassArray<T>& src) { *this = src; }
  virtual ~ON_ClassArray() { Destroy(); }

  ON_ClassArray<T>& operator=(const ON_ClassArray<T>& src) {
    if (this == &src) return *this;
    Empty();
    Reserve(src.m_count);
    for (int i = 0; i < src.m_count; i++)
      new ((void*)(m_a + i)) T(src.m_a[i]);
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
  unsigned int SizeOfElement() const { return (unsigned int)sizeof(T); }

  T* Array() { return m_a; }
  const T* Array() const { return m_a; }
  T* First() { return m_count > 0 ? m_a : nullptr; }
  const T* First() const { return m_count > 0 ? m_a : nullptr; }
  T* Last() { return m_count > 0 ? m_a + (m_count - 1) : nullptr; }
  const T* Last() const { return m_count > 0 ? m_a + (m_count - 1) : nullptr; }
  T* At(int i) { return (i >= 0 && i < m_count) ? m_a + i : nullptr; }
  const T* At(int i) const { return (i >= 0 && i < m_count) ? m_a + i : nullptr; }

  T& AppendNew() {
    if (m_count == m_capacity) Grow(m_count + 1);
    new ((void*)(m_a + m_count)) T();
    return m_a[m_count++];
  }

  void Append(const T& x) {
    if (m_count == m_capacity) {
      T copy(x); // x may live in this array's buffer
      Grow(m_count + 1);
      new ((void*)(m_a + m_count)) T(copy);
    } else
      new ((void*)(m_a + m_count)) T(x);
    m_count++;
  }

  void Append(int count, const T* p) {
    if (count <= 0 || !p) return;
    ON_ClassArray<T> copy;
    copy.Reserve(count);
    for (int i = 0; i < count; i++)
      copy.Append(p[i]);
    Reserve(m_count + count);
    for (int i = 0; i < count; i++)
      Append(copy.m_a[i]);
  }

  void Insert(int i, const T& x) {
    if (i < 0 || i > m_count) return;
    T copy(x);
    AppendNew();
    for (int j = m_count - 1; j > i; j--)
      m_a[j] = m_a[j - 1];
    m_a[i] = copy;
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

  void Reserve(int capacity) {
    if (capacity > m_capacity) SetCapacity(capacity);
  }
  void Shrink() { SetCapacity(m_count); }

  // Growing default-constructs the new elements; shrinking destroys the dropped ones.
  void SetCount(int count) {
    if (count < 0) return;
    Reserve(count);
    while (m_count < count)
      AppendNew();
    while (m_count > count)
      Remove();
  }

  void SetCapacity(int capacity) {
    if (capacity == m_capacity) return;
    if (capacity <= 0) {
      Destroy();
      return;
    }
    while (m_count > capacity)
      Remove();
    const size_t bytes = sizeof(T) * (size_t)capacity;
    if (capacity > m_capacity && m_a && ON_MemoryBlockSize(m_a) >= bytes) {
      m_capacity = capacity; // the block has room: nothing moves
      return;
    }
    T* p = (T*)ON_Malloc(bytes);
    if (!p) return;
    // Elements move when they can do so without throwing (a model's object entry then keeps
    // its object instead of duplicating it at every growth), else they are copied.
    for (int i = 0; i < m_count; i++) {
      new ((void*)(p + i)) T(std::move_if_noexcept(m_a[i]));
      m_a[i].~T();
    }
    ON_Free(m_a);
    m_a = p;
    m_capacity = capacity;
  }

  int NewCapacity() const {
    return m_capacity < 8 ? 8 : (m_capacity < 1 << 20 ? 2 * m_capacity : m_capacity + (1 << 20));
  }

protected:
  void Grow(int minimum) {
    int c = NewCapacity();
    if (c < minimum) c = minimum;
    SetCapacity(c);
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
