// ON_String (8-bit) and ON_wString (wchar_t, 32 bits here), case-insensitive compares,
// and the UTF-16 <-> wchar_t conversions used where archives store 16-bit text.
#pragma once

#include <string>

#include "opennurbs_defines.h"

class ON_wString;

// 8-bit text. Conversions from wide text encode UTF-8.
class ON_String {
public:
  ON_String() = default;
  ON_String(const ON_String&) = default;
  ON_String(const char* s);
  ON_String(const char* s, int length);
  ON_String(const unsigned char* s);
  ON_String(char c, int repeat_count = 1);
  ON_String(const wchar_t* s);
  ON_String(const wchar_t* s, int length);
  ON_String(const ON_wString& s);
  ~ON_String() = default;

  ON_String& operator=(const ON_String&) = default;
  ON_String& operator=(const char* s);
  ON_String& operator=(char c);
  ON_String& operator=(const wchar_t* s);
  ON_String& operator=(const ON_wString& s);

  int Length() const { return (int)m_s.size(); }
  bool IsEmpty() const { return m_s.empty(); }
  bool IsNotEmpty() const { return !m_s.empty(); }
  void Empty() { m_s.clear(); }
  void Destroy() { std::string().swap(m_s); }

  operator const char*() const { return m_s.c_str(); }
  const char* Array() const { return m_s.c_str(); }
  char* Array() { return &m_s[0]; }
  char& operator[](int i) { return m_s[(size_t)i]; }
  char operator[](int i) const { return m_s[(size_t)i]; }
  char GetAt(int i) const { return (i >= 0 && i < Length()) ? m_s[(size_t)i] : 0; }
  void SetAt(int i, char c) {
    if (i >= 0 && i < Length()) m_s[(size_t)i] = c;
  }

  // Makes room for capacity characters plus the terminator and returns the buffer.
  char* ReserveArray(size_t capacity);
  // Cuts or zero-extends the string to length characters.
  void SetLength(size_t length);

  ON_String& operator+=(const ON_String& s);
  ON_String& operator+=(const char* s);
  ON_String& operator+=(char c);
  ON_String operator+(const ON_String& s) const;
  ON_String operator+(const char* s) const;

  int Compare(const char* s) const;
  int CompareNoCase(const char* s) const;
  bool Equal(const ON_String& other, bool bCaseSensitive = true) const;

  bool operator==(const ON_String& s) const { return m_s == s.m_s; }
  bool operator!=(const ON_String& s) const { return m_s != s.m_s; }
  bool operator<(const ON_String& s) const { return m_s < s.m_s; }
  bool operator==(const char* s) const { return 0 == Compare(s); }
  bool operator!=(const char* s) const { return 0 != Compare(s); }

  int Find(char c) const;
  int Find(const char* s) const;
  ON_String Left(int count) const;
  ON_String Right(int count) const;
  ON_String Mid(int start, int count) const;
  ON_String Mid(int start) const;
  void MakeUpper();
  void MakeLower();
  void TrimLeft(const char* chars = " \t\n\r");
  void TrimRight(const char* chars = " \t\n\r");
  void TrimLeftAndRight(const char* chars = " \t\n\r");
  int Replace(const char* token, const char* replacement);

  bool Format(const char* format, ...);

  const std::string& Std() const { return m_s; }

private:
  std::string m_s;
};

// Wide text (wchar_t holds one Unicode code point here).
class ON_wString {
public:
  ON_wString() = default;
  ON_wString(const ON_wString&) = default;
  ON_wString(const wchar_t* s);
  ON_wString(const wchar_t* s, int length);
  ON_wString(wchar_t c, int repeat_count = 1);
  ON_wString(const char* s);
  ON_wString(const char* s, int length);
  ON_wString(const unsigned char* s);
  ON_wString(const ON_String& s);
  ~ON_wString() = default;

  ON_wString& operator=(const ON_wString&) = default;
  ON_wString& operator=(const wchar_t* s);
  ON_wString& operator=(wchar_t c);
  ON_wString& operator=(const char* s);
  ON_wString& operator=(const ON_String& s);

  int Length() const { return (int)m_s.size(); }
  bool IsEmpty() const { return m_s.empty(); }
  bool IsNotEmpty() const { return !m_s.empty(); }
  void Empty() { m_s.clear(); }
  void Destroy() { std::wstring().swap(m_s); }

  operator const wchar_t*() const { return m_s.c_str(); }
  const wchar_t* Array() const { return m_s.c_str(); }
  wchar_t* Array() { return &m_s[0]; }
  wchar_t& operator[](int i) { return m_s[(size_t)i]; }
  wchar_t operator[](int i) const { return m_s[(size_t)i]; }
  wchar_t GetAt(int i) const { return (i >= 0 && i < Length()) ? m_s[(size_t)i] : 0; }
  void SetAt(int i, wchar_t c) {
    if (i >= 0 && i < Length()) m_s[(size_t)i] = c;
  }

  wchar_t* ReserveArray(size_t capacity);
  void SetLength(size_t length);

  ON_wString& operator+=(const ON_wString& s);
  ON_wString& operator+=(const wchar_t* s);
  ON_wString& operator+=(wchar_t c);
  ON_wString operator+(const ON_wString& s) const;
  ON_wString operator+(const wchar_t* s) const;

  int Compare(const wchar_t* s) const;
  int CompareNoCase(const wchar_t* s) const;
  bool Equal(const ON_wString& other, bool bCaseSensitive = true) const;

  bool operator==(const ON_wString& s) const { return m_s == s.m_s; }
  bool operator!=(const ON_wString& s) const { return m_s != s.m_s; }
  bool operator<(const ON_wString& s) const { return m_s < s.m_s; }
  bool operator==(const wchar_t* s) const { return 0 == Compare(s); }
  bool operator!=(const wchar_t* s) const { return 0 != Compare(s); }

  int Find(wchar_t c) const;
  int Find(const wchar_t* s) const;
  ON_wString Left(int count) const;
  ON_wString Right(int count) const;
  ON_wString Mid(int start, int count) const;
  ON_wString Mid(int start) const;
  void MakeUpper();
  void MakeLower();
  void TrimLeft(const wchar_t* chars = L" \t\n\r");
  void TrimRight(const wchar_t* chars = L" \t\n\r");
  void TrimLeftAndRight(const wchar_t* chars = L" \t\n\r");
  int Replace(const wchar_t* token, const wchar_t* replacement);

  bool Format(const wchar_t* format, ...);

  const std::wstring& Std() const { return m_s; }

private:
  std::wstring m_s;
};

// Case-insensitive compares (simple per-character case folding); null sorts first.
int on_wcsicmp(const wchar_t* a, const wchar_t* b);
int on_stricmp(const char* a, const char* b);

// The conversions below follow the rules of the shared codec (utf_codec.h).
// UTF-16 code units -> wide string. Surrogate pairs become one code point; an unpaired
// surrogate is kept as its own value so that nothing is lost on a round trip.
ON_wString ON_UTF16ToWideString(const char16_t* units, size_t count);
ON_wString ON_UTF16ToWideString(const unsigned short* units, size_t count);

// The UTF-8 encoder of the toolkit's 8-bit strings, its file names, its tools and tests. wchar_t
// holds whole code points, so a value in U+D800..U+DFFF is a lone surrogate: it becomes U+FFFD, as
// does a value beyond U+10FFFF; every other value is encoded as it is.
void ON_AppendUTF8(std::string& out, ON__UINT32 code_point);
std::string ON_WideStringToUTF8(const wchar_t* s, size_t length);
// The same for a zero-terminated string; null gives "".
std::string ON_WideStringToUTF8(const wchar_t* s);

// Wide text -> UTF-16 code units (no terminator). Code points above U+FFFF become surrogate
// pairs; values beyond U+10FFFF become U+FFFD.
std::u16string ON_WideStringToUTF16(const wchar_t* s, size_t length);

inline bool operator==(const wchar_t* a, const ON_wString& b) {
  return 0 == b.Compare(a);
}
inline bool operator!=(const wchar_t* a, const ON_wString& b) {
  return 0 != b.Compare(a);
}
inline bool operator==(const char* a, const ON_String& b) {
  return 0 == b.Compare(a);
}
inline bool operator!=(const char* a, const ON_String& b) {
  return 0 != b.Compare(a);
}
