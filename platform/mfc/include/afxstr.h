// CStringT, CString and CStringArray. CString is CStringT<wchar_t> when _UNICODE is defined
// (the wide builds) and CStringT<char> otherwise (the 8-bit builds). Text of the other width
// converts character by character: byte b <-> U+00b, a character above U+00FF narrows to
// '?'. Format and FormatV follow the Windows C runtime: in a wide format "%s" takes a wide
// string and "%c" a wide character (bvkwin::FormatV).
#pragma once

#include "windows.h"

#include <algorithm>
#include <cstdarg>
#include <string>
#include <vector>

#ifndef BVKMFC_API
#define BVKMFC_API __attribute__((visibility("default")))
#endif

// Keeps the text in s_. GetBuffer hands out a separate copy in buffer_, so writes through that
// pointer reach s_ only at ReleaseBuffer.
template <class T> class CStringT {
public:
  typedef T XCHAR;
  typedef const T* PCXSTR;
  // YCHAR is the other width: wchar_t for char strings and char for wide ones. Constructors and
  // assignments taking it convert each character through AssignOther.
  typedef typename std::conditional<sizeof(T) == 1, wchar_t, char>::type YCHAR;

  CStringT() = default;
  CStringT(const CStringT&) = default;
  CStringT(CStringT&&) noexcept = default;
  // A null pointer gives an empty string.
  CStringT(const T* text) : s_(text ? text : Empty0()) {}
  // Null text gives an empty string whatever the length, and a negative length counts as zero.
  CStringT(const T* text, int length)
      : s_(text ? std::basic_string<T>(text, std::max(length, 0)) : std::basic_string<T>()) {}
  CStringT(const YCHAR* text) { AssignOther(text); }
  CStringT(const CStringT<YCHAR>& other) { AssignOther(other.GetString()); }
  // A negative repeat count gives an empty string.
  explicit CStringT(T c, int repeat = 1) : s_(static_cast<std::size_t>(std::max(repeat, 0)), c) {}
  CStringT(const std::basic_string<T>& text) : s_(text) {}
  ~CStringT() = default;

  CStringT& operator=(const CStringT&) = default;
  CStringT& operator=(CStringT&&) noexcept = default;
  CStringT& operator=(const T* text) {
    s_ = text ? text : Empty0();
    return *this;
  }
  CStringT& operator=(const YCHAR* text) {
    AssignOther(text);
    return *this;
  }
  CStringT& operator=(T c) {
    s_.assign(1, c);
    return *this;
  }

  CStringT& operator+=(const CStringT& other) {
    s_ += other.s_;
    return *this;
  }
  CStringT& operator+=(const T* text) {
    if (text) s_ += text;
    return *this;
  }
  CStringT& operator+=(const YCHAR* text) {
    s_ += CStringT(text).s_;
    return *this;
  }
  CStringT& operator+=(T c) {
    s_ += c;
    return *this;
  }

  int GetLength() const { return static_cast<int>(s_.size()); }
  bool IsEmpty() const { return s_.empty(); }
  void Empty() { s_.clear(); }
  // at() throws std::out_of_range on a bad index. A negative index converts to a huge size_t and
  // throws too.
  T GetAt(int i) const { return s_.at(static_cast<std::size_t>(i)); }
  T operator[](int i) const { return GetAt(i); }
  void SetAt(int i, T c) { s_.at(static_cast<std::size_t>(i)) = c; }
  const T* GetString() const { return s_.c_str(); }
  // The pointer stays valid until s_ next changes.
  operator const T*() const { return s_.c_str(); }

  // The buffer holds at least `minLength` characters; ReleaseBuffer(-1) takes the length
  // up to the first terminator.
  T* GetBuffer(int minLength = 0) {
    // Grows s_ with zero characters up to minLength and never shrinks it. The copy in buffer_ gets
    // an extra terminator.
    if (minLength > GetLength()) s_.resize(static_cast<std::size_t>(minLength));
    buffer_ = s_;
    buffer_.push_back(T(0));
    return &buffer_[0];
  }
  T* GetBufferSetLength(int length) {
    T* p = GetBuffer(length);
    // GetBuffer(length) already made buffer_ at least length + 1 long, so this resize only shrinks
    // or keeps it and p stays valid.
    buffer_.resize(static_cast<std::size_t>(std::max(length, 0)) + 1);
    return p;
  }
  void ReleaseBuffer(int newLength = -1) {
    // buffer_ is empty only when no GetBuffer is pending, and then this does nothing.
    if (buffer_.empty()) return;
    // -1 takes the text up to the first zero, and any other length is capped at the buffer's size.
    // For example, "ab" with GetBuffer(10), "xyz\0" written and ReleaseBuffer() gives "xyz".
    std::size_t n = newLength < 0 ? std::char_traits<T>::length(buffer_.c_str())
                                  : std::min<std::size_t>(newLength, buffer_.size());
    s_.assign(buffer_.c_str(), n);
    buffer_.clear();
  }

  // Null counts as the empty string.
  int Compare(const T* other) const { return CompareCodes(s_, other ? other : Empty0()); }
  int CompareNoCase(const T* other) const {
    // Folds only ASCII A to Z, so other letters compare by their codes.
    return CompareCodes(Lower(s_), Lower(other ? other : Empty0()));
  }

  void Format(const T* format, ...) {
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
  }
  // FormatV replaces the text and AppendFormat adds to it. Both format through bvkwin::FormatV.
  void FormatV(const T* format, va_list args) { s_ = bvkwin::FormatV(format, args); }
  void AppendFormat(const T* format, ...) {
    va_list args;
    va_start(args, format);
    s_ += bvkwin::FormatV(format, args);
    va_end(args);
  }

  int Replace(T oldChar, T newChar) {
    int count = 0;
    for (T& c : s_)
      if (c == oldChar) c = newChar, ++count;
    return count;
  }
  int Replace(const T* oldText, const T* newText) {
    std::basic_string<T> from = oldText ? oldText : Empty0();
    std::basic_string<T> to = newText ? newText : Empty0();
    // An empty search text would match at every position forever, so it replaces nothing.
    if (from.empty()) return 0;
    int count = 0;
    // The search resumes after the inserted text, so a replacement holding the search text is not
    // replaced again. For example, "aa" with "a" to "aa" finds 0, then 2, and gives "aaaa" with a
    // count of 2.
    for (std::size_t at = s_.find(from); at != std::basic_string<T>::npos;
         at = s_.find(from, at + to.size())) {
      s_.replace(at, from.size(), to);
      ++count;
    }
    return count;
  }
  int Remove(T c) {
    std::size_t before = s_.size();
    // Erase-remove; the change in size is the number of characters removed.
    s_.erase(std::remove(s_.begin(), s_.end(), c), s_.end());
    return static_cast<int>(before - s_.size());
  }
  int Insert(int index, T c) {
    // The index is clamped to [0, length]. On "ab", Insert(99, 'x') appends and gives "abx" with 3
    // returned.
    s_.insert(static_cast<std::size_t>(Clamp(index)), 1, c);
    return GetLength();
  }
  int Delete(int index, int count = 1) {
    // An out-of-range index or a count below 1 does nothing. A count past the end deletes to the
    // end.
    if (index >= 0 && index < GetLength() && count > 0) s_.erase(index, count);
    return GetLength();
  }

  // The start is clamped: a negative start searches from 0, and a start past the end finds
  // nothing, giving -1.
  int Find(T c, int start = 0) const { return Index(s_.find(c, Clamp(start))); }
  int Find(const T* text, int start = 0) const {
    return text ? Index(s_.find(text, Clamp(start))) : -1;
  }
  int ReverseFind(T c) const { return Index(s_.rfind(c)); }
  int FindOneOf(const T* set) const { return set ? Index(s_.find_first_of(set)) : -1; }

  CStringT Mid(int first) const { return Mid(first, GetLength()); }
  // Clamps both arguments. For example, "hello".Mid(3, 10) gives "lo", and Mid(-2, 2) gives "he".
  CStringT Mid(int first, int count) const {
    first = Clamp(first);
    count = std::max(0, std::min(count, GetLength() - first));
    return CStringT(s_.substr(first, count));
  }
  CStringT Left(int count) const { return Mid(0, count); }
  CStringT Right(int count) const {
    // A count above the length gives the whole string, and a negative count gives an empty one.
    count = std::max(0, std::min(count, GetLength()));
    return CStringT(s_.substr(s_.size() - count));
  }

  CStringT& MakeUpper() {
    for (T& c : s_)
      if (c >= T('a') && c <= T('z')) c = c - T('a') + T('A');
    return *this;
  }
  CStringT& MakeLower() {
    s_ = Lower(s_);
    return *this;
  }
  // Right first, then left; the result is the same either way.
  CStringT& Trim() { return TrimRight().TrimLeft(); }
  CStringT& TrimLeft() {
    std::size_t n = 0;
    while (n < s_.size() && IsSpace(s_[n]))
      ++n;
    s_.erase(0, n);
    return *this;
  }
  CStringT& TrimRight() {
    while (!s_.empty() && IsSpace(s_.back()))
      s_.pop_back();
    return *this;
  }

  const std::basic_string<T>& str() const { return s_; }

  friend CStringT operator+(const CStringT& a, const CStringT& b) { return CStringT(a.s_ + b.s_); }
  friend CStringT operator+(const CStringT& a, const T* b) { return CStringT(a) += b; }
  friend CStringT operator+(const T* a, const CStringT& b) { return CStringT(a) += b; }
  friend CStringT operator+(const CStringT& a, T b) { return CStringT(a) += b; }
  friend CStringT operator+(T a, const CStringT& b) { return CStringT(a) += b; }
  friend bool operator==(const CStringT& a, const CStringT& b) { return a.s_ == b.s_; }
  // A null pointer compares equal to an empty string, because Compare treats null as empty.
  friend bool operator==(const CStringT& a, const T* b) { return a.Compare(b) == 0; }
  friend bool operator==(const T* a, const CStringT& b) { return b.Compare(a) == 0; }
  friend bool operator!=(const CStringT& a, const CStringT& b) { return !(a == b); }
  friend bool operator!=(const CStringT& a, const T* b) { return !(a == b); }
  friend bool operator!=(const T* a, const CStringT& b) { return !(a == b); }
  // Orders by character codes, so CStringT can serve as an ordered container key.
  friend bool operator<(const CStringT& a, const CStringT& b) { return a.Compare(b) < 0; }

private:
  static const T* Empty0() {
    static const T zero[1] = {T(0)};
    return zero;
  }
  // Space and the codes from tab to carriage return (tab, line feed, vertical tab, form feed,
  // carriage return).
  static bool IsSpace(T c) { return c == T(' ') || (c >= T('\t') && c <= T('\r')); }
  static std::basic_string<T> Lower(std::basic_string<T> s) {
    for (T& c : s)
      if (c >= T('A') && c <= T('Z')) c = c - T('A') + T('a');
    return s;
  }
  // Plain code comparison (no locale): -1, 0 or 1.
  static int CompareCodes(const std::basic_string<T>& a, const std::basic_string<T>& b) {
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
      // Unsigned compare, so in the 8-bit builds bytes 0x80 and up sort after ASCII rather than as
      // negative values.
      auto x = static_cast<typename std::make_unsigned<T>::type>(a[i]);
      auto y = static_cast<typename std::make_unsigned<T>::type>(b[i]);
      if (x != y) return x < y ? -1 : 1;
    }
    // When one string is a prefix of the other, the shorter sorts first: "ab" is less than "abc".
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
  }
  int Clamp(int i) const { return std::max(0, std::min(i, GetLength())); }
  static int Index(std::size_t at) {
    return at == std::basic_string<T>::npos ? -1 : static_cast<int>(at);
  }
  void AssignOther(const YCHAR* text) {
    s_.clear();
    if (!text) return;
    for (; *text; ++text) {
      auto code =
          static_cast<std::uint32_t>(static_cast<typename std::make_unsigned<YCHAR>::type>(*text));
      s_.push_back(sizeof(T) == 1 && code > 0xFF ? T('?') : static_cast<T>(code));
    }
  }

  std::basic_string<T> s_;
  // Holds text only between GetBuffer and ReleaseBuffer.
  std::basic_string<T> buffer_;
};

typedef CStringT<wchar_t> CStringW;
typedef CStringT<char> CStringA;
#ifdef _UNICODE
typedef CStringW CString;
#else
typedef CStringA CString;
#endif

// An array of CString in the framework's manner (indices are INT_PTR, out of range is the
// caller's fault and throws std::out_of_range here rather than reading stray memory).
class CStringArray {
public:
  INT_PTR GetSize() const { return static_cast<INT_PTR>(items_.size()); }
  INT_PTR GetCount() const { return GetSize(); }
  // Gives -1 when the array is empty.
  INT_PTR GetUpperBound() const { return GetSize() - 1; }
  bool IsEmpty() const { return items_.empty(); }
  void SetSize(INT_PTR size) {
    // A negative size empties the array. Growing adds empty strings.
    items_.resize(static_cast<std::size_t>(std::max<INT_PTR>(size, 0)));
  }
  const CString& GetAt(INT_PTR i) const { return items_.at(static_cast<std::size_t>(i)); }
  CString& ElementAt(INT_PTR i) { return items_.at(static_cast<std::size_t>(i)); }
  void SetAt(INT_PTR i, const CString& s) { items_.at(static_cast<std::size_t>(i)) = s; }
  const CString& operator[](INT_PTR i) const { return GetAt(i); }
  CString& operator[](INT_PTR i) { return ElementAt(i); }
  INT_PTR Add(const CString& s) {
    items_.push_back(s);
    // Returns the new element's index.
    return GetSize() - 1;
  }
  INT_PTR Append(const CStringArray& other) {
    INT_PTR first = GetSize();
    items_.insert(items_.end(), other.items_.begin(), other.items_.end());
    // Returns the index of the first appended element, which is the old size.
    return first;
  }
  void Copy(const CStringArray& other) { items_ = other.items_; }
  void InsertAt(INT_PTR i, const CString& s, INT_PTR count = 1) {
    // An index past the end is ignored, while an index equal to the size appends.
    if (i < 0 || i > GetSize()) return;
    items_.insert(items_.begin() + i, static_cast<std::size_t>(std::max<INT_PTR>(count, 0)), s);
  }
  void RemoveAt(INT_PTR i, INT_PTR count = 1) {
    // The end is capped at the size: RemoveAt(3, 10) on 5 items removes items 3 and 4.
    if (i < 0 || count <= 0 || i >= GetSize()) return;
    INT_PTR end = std::min(GetSize(), i + count);
    items_.erase(items_.begin() + i, items_.begin() + end);
  }
  void RemoveAll() { items_.clear(); }

private:
  std::vector<CString> items_;
};
