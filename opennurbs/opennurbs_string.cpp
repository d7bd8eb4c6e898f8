// ON_String / ON_wString members, case-insensitive compares and UTF-8 / UTF-16 conversions.
#include "opennurbs_string.h"

#include <utf_codec.h>

#include <cstdarg>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <vector>

namespace {
// Wide text goes to UTF-8 through the shared codec, so both ON_String conversions and
// ON_WideStringToUTF8 handle lone surrogates and out-of-range values the same way.
std::string WideToUtf8(const wchar_t* s, size_t n) {
  return utf::ToUtf8(s, n);
}

// A byte that does not start a well-formed sequence stands for itself (Latin-1), so arbitrary
// 8-bit text survives.
std::wstring Utf8ToWide(const char* s, size_t n) {
  return utf::FromUtf8(s, n, utf::Malformed::byte_value);
}

// A null pointer counts as an empty string, so every converting constructor and assignment that
// measures with SafeLen turns null into "" rather than failing.
size_t SafeLen(const char* s) {
  return s ? std::strlen(s) : 0;
}
size_t SafeLen(const wchar_t* s) {
  return s ? std::wcslen(s) : 0;
}

// strcmp and wcscmp may return any magnitude, so Compare reduces the result to -1, 0 or 1.
int Sign(int c) {
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Counts the leading characters that occur in chars and erases them in one call. A null chars
// trims nothing. With the default set, "  ab " becomes "ab ".
template <class S, class C> void TrimLeftT(S& s, const C* chars) {
  size_t i = 0;
  while (i < s.size() && chars &&
         std::char_traits<C>::find(chars, std::char_traits<C>::length(chars), s[i]))
    i++;
  s.erase(0, i);
}

// Walks back from the end while the last character is in chars, then shrinks once. With the
// default set, " ab\n" becomes " ab".
template <class S, class C> void TrimRightT(S& s, const C* chars) {
  size_t n = s.size();
  while (n > 0 && chars &&
         std::char_traits<C>::find(chars, std::char_traits<C>::length(chars), s[n - 1]))
    n--;
  s.resize(n);
}

template <class S, class C> int ReplaceT(S& s, const C* token, const C* replacement) {
  // An empty token would match at every position without moving forward, so it is rejected and
  // returns 0.
  if (!token || !token[0]) return 0;
  const S tok(token);
  // A null replacement becomes empty, so each match is deleted.
  const S rep(replacement ? replacement : S().c_str());
  int count = 0;
  size_t pos = 0;
  while ((pos = s.find(tok, pos)) != S::npos) {
    s.replace(pos, tok.size(), rep);
    // The scan resumes after the inserted text, so a replacement that contains the token is not
    // matched again. Replacing "a" with "aa" in "aa" gives "aaaa" and returns 2.
    pos += rep.size();
    count++;
  }
  return count;
}

// A negative start is clamped to 0, and a count past the end is cut by substr. SubStr("hello", 3,
// 10) gives "lo", and a start of 5 or more gives "".
template <class S> S SubStr(const S& s, int start, int count) {
  if (start < 0) start = 0;
  if (count <= 0 || (size_t)start >= s.size()) return S();
  return s.substr((size_t)start, (size_t)count);
}
} // namespace

// ---------------------------------------------------------------- ON_String

ON_String::ON_String(const char* s) : m_s(s ? s : "") {}
ON_String::ON_String(const char* s, int length) {
  // strnlen stops at a zero byte within length, so ("ab\0cd", 5) keeps only "ab".
  if (s && length > 0) m_s.assign(s, strnlen(s, (size_t)length));
}
ON_String::ON_String(const unsigned char* s) : m_s(s ? (const char*)s : "") {}
ON_String::ON_String(char c, int repeat_count) {
  if (repeat_count > 0) m_s.assign((size_t)repeat_count, c);
}
ON_String::ON_String(const wchar_t* s) : m_s(WideToUtf8(s, SafeLen(s))) {}
ON_String::ON_String(const wchar_t* s, int length) {
  if (s && length > 0) m_s = WideToUtf8(s, wcsnlen(s, (size_t)length));
}
ON_String::ON_String(const ON_wString& s) : m_s(WideToUtf8(s.Array(), (size_t)s.Length())) {}

ON_String& ON_String::operator=(const char* s) {
  m_s = s ? s : "";
  return *this;
}
ON_String& ON_String::operator=(char c) {
  // Assigning the zero character leaves the string empty instead of holding one NUL.
  m_s.assign(c ? 1 : 0, c);
  return *this;
}
ON_String& ON_String::operator=(const wchar_t* s) {
  m_s = WideToUtf8(s, SafeLen(s));
  return *this;
}
ON_String& ON_String::operator=(const ON_wString& s) {
  m_s = WideToUtf8(s.Array(), (size_t)s.Length());
  return *this;
}

char* ON_String::ReserveArray(size_t capacity) {
  m_s.reserve(capacity);
  // reserve does not change the size, so Length stays the same until SetLength is called.
  return &m_s[0];
}

void ON_String::SetLength(size_t length) {
  m_s.resize(length, '\0');
}

ON_String& ON_String::operator+=(const ON_String& s) {
  m_s += s.m_s;
  return *this;
}
ON_String& ON_String::operator+=(const char* s) {
  if (s) m_s += s;
  return *this;
}
ON_String& ON_String::operator+=(char c) {
  m_s += c;
  return *this;
}
ON_String ON_String::operator+(const ON_String& s) const {
  ON_String r(*this);
  r += s;
  return r;
}
ON_String ON_String::operator+(const char* s) const {
  ON_String r(*this);
  r += s;
  return r;
}

int ON_String::Compare(const char* s) const {
  return Sign(std::strcmp(m_s.c_str(), s ? s : ""));
}
// on_stricmp already returns -1, 0 or 1, so no Sign is needed here.
int ON_String::CompareNoCase(const char* s) const {
  return on_stricmp(m_s.c_str(), s ? s : "");
}
bool ON_String::Equal(const ON_String& other, bool bCaseSensitive) const {
  // The case-insensitive branch passes other through its const char* conversion.
  return bCaseSensitive ? (m_s == other.m_s) : (0 == CompareNoCase(other));
}

int ON_String::Find(char c) const {
  const size_t p = m_s.find(c);
  return p == std::string::npos ? -1 : (int)p;
}
int ON_String::Find(const char* s) const {
  if (!s || !s[0]) return -1;
  const size_t p = m_s.find(s);
  return p == std::string::npos ? -1 : (int)p;
}
ON_String ON_String::Left(int count) const {
  // The result is rebuilt from c_str, so it ends at the first embedded zero character.
  return ON_String(SubStr(m_s, 0, count).c_str());
}
ON_String ON_String::Right(int count) const {
  if (count <= 0) return ON_String();
  // The start is counted back from the end. With Length 5, Right(2) starts at 3 and gives the last
  // two characters, and Right(9) starts at 0 and gives the whole string.
  const int start = Length() > count ? Length() - count : 0;
  return ON_String(SubStr(m_s, start, count).c_str());
}
ON_String ON_String::Mid(int start, int count) const {
  return ON_String(SubStr(m_s, start, count).c_str());
}
ON_String ON_String::Mid(int start) const {
  // Length is always enough to reach the end from any start.
  return Mid(start, Length());
}
void ON_String::MakeUpper() {
  // Only ASCII letters change, so the bytes of multi-byte UTF-8 sequences are left as they are.
  for (char& c : m_s)
    if (c >= 'a' && c <= 'z') c = (char)(c - 'a' + 'A');
}
void ON_String::MakeLower() {
  for (char& c : m_s)
    if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
}
void ON_String::TrimLeft(const char* chars) {
  TrimLeftT(m_s, chars);
}
void ON_String::TrimRight(const char* chars) {
  TrimRightT(m_s, chars);
}
void ON_String::TrimLeftAndRight(const char* chars) {
  // Trimming the right first means the later erase at the front moves fewer characters.
  TrimRight(chars);
  TrimLeft(chars);
}
int ON_String::Replace(const char* token, const char* replacement) {
  return ReplaceT(m_s, token, replacement);
}

bool ON_String::Format(const char* format, ...) {
  if (!format) {
    m_s.clear();
    return false;
  }
  va_list args;
  va_start(args, format);
  va_list copy;
  // The sizing call consumes its va_list, so it works on a copy and the original stays intact for
  // the real write.
  va_copy(copy, args);
  // With a null buffer and size 0, vsnprintf returns only the length it needs, excluding the
  // terminator.
  const int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (n < 0) {
    va_end(args);
    m_s.clear();
    return false;
  }
  // One extra element holds the terminator that vsnprintf always writes. The string then takes
  // exactly n characters.
  std::vector<char> buf((size_t)n + 1);
  std::vsnprintf(buf.data(), buf.size(), format, args);
  va_end(args);
  m_s.assign(buf.data(), (size_t)n);
  return true;
}

// ---------------------------------------------------------------- ON_wString

ON_wString::ON_wString(const wchar_t* s) : m_s(s ? s : L"") {}
ON_wString::ON_wString(const wchar_t* s, int length) {
  if (s && length > 0) m_s.assign(s, wcsnlen(s, (size_t)length));
}
ON_wString::ON_wString(wchar_t c, int repeat_count) {
  if (repeat_count > 0) m_s.assign((size_t)repeat_count, c);
}
ON_wString::ON_wString(const char* s) : m_s(Utf8ToWide(s, SafeLen(s))) {}
ON_wString::ON_wString(const char* s, int length) {
  if (s && length > 0) m_s = Utf8ToWide(s, strnlen(s, (size_t)length));
}
ON_wString::ON_wString(const unsigned char* s) : ON_wString((const char*)s) {}
ON_wString::ON_wString(const ON_String& s) : m_s(Utf8ToWide(s.Array(), (size_t)s.Length())) {}

ON_wString& ON_wString::operator=(const wchar_t* s) {
  m_s = s ? s : L"";
  return *this;
}
ON_wString& ON_wString::operator=(wchar_t c) {
  m_s.assign(c ? 1 : 0, c);
  return *this;
}
ON_wString& ON_wString::operator=(const char* s) {
  m_s = Utf8ToWide(s, SafeLen(s));
  return *this;
}
ON_wString& ON_wString::operator=(const ON_String& s) {
  m_s = Utf8ToWide(s.Array(), (size_t)s.Length());
  return *this;
}

wchar_t* ON_wString::ReserveArray(size_t capacity) {
  m_s.reserve(capacity);
  return &m_s[0];
}

void ON_wString::SetLength(size_t length) {
  m_s.resize(length, L'\0');
}

ON_wString& ON_wString::operator+=(const ON_wString& s) {
  m_s += s.m_s;
  return *this;
}
ON_wString& ON_wString::operator+=(const wchar_t* s) {
  if (s) m_s += s;
  return *this;
}
ON_wString& ON_wString::operator+=(wchar_t c) {
  m_s += c;
  return *this;
}
ON_wString ON_wString::operator+(const ON_wString& s) const {
  ON_wString r(*this);
  r += s;
  return r;
}
ON_wString ON_wString::operator+(const wchar_t* s) const {
  ON_wString r(*this);
  r += s;
  return r;
}

int ON_wString::Compare(const wchar_t* s) const {
  return Sign(std::wcscmp(m_s.c_str(), s ? s : L""));
}
int ON_wString::CompareNoCase(const wchar_t* s) const {
  return on_wcsicmp(m_s.c_str(), s ? s : L"");
}
bool ON_wString::Equal(const ON_wString& other, bool bCaseSensitive) const {
  return bCaseSensitive ? (m_s == other.m_s) : (0 == CompareNoCase(other));
}

int ON_wString::Find(wchar_t c) const {
  const size_t p = m_s.find(c);
  return p == std::wstring::npos ? -1 : (int)p;
}
int ON_wString::Find(const wchar_t* s) const {
  if (!s || !s[0]) return -1;
  const size_t p = m_s.find(s);
  return p == std::wstring::npos ? -1 : (int)p;
}
ON_wString ON_wString::Left(int count) const {
  return ON_wString(SubStr(m_s, 0, count).c_str());
}
ON_wString ON_wString::Right(int count) const {
  if (count <= 0) return ON_wString();
  const int start = Length() > count ? Length() - count : 0;
  return ON_wString(SubStr(m_s, start, count).c_str());
}
ON_wString ON_wString::Mid(int start, int count) const {
  return ON_wString(SubStr(m_s, start, count).c_str());
}
ON_wString ON_wString::Mid(int start) const {
  return Mid(start, Length());
}
void ON_wString::MakeUpper() {
  // Case is mapped one code point at a time with towupper under the current C locale.
  for (wchar_t& c : m_s)
    c = (wchar_t)std::towupper((wint_t)c);
}
void ON_wString::MakeLower() {
  for (wchar_t& c : m_s)
    c = (wchar_t)std::towlower((wint_t)c);
}
void ON_wString::TrimLeft(const wchar_t* chars) {
  TrimLeftT(m_s, chars);
}
void ON_wString::TrimRight(const wchar_t* chars) {
  TrimRightT(m_s, chars);
}
void ON_wString::TrimLeftAndRight(const wchar_t* chars) {
  TrimRight(chars);
  TrimLeft(chars);
}
int ON_wString::Replace(const wchar_t* token, const wchar_t* replacement) {
  return ReplaceT(m_s, token, replacement);
}

bool ON_wString::Format(const wchar_t* format, ...) {
  m_s.clear();
  if (!format) return false;
  // vswprintf cannot report the needed size, so grow until the text fits.
  for (size_t cap = 256; cap <= (1u << 24); cap *= 4) {
    std::vector<wchar_t> buf(cap);
    va_list args;
    // Each try needs a fresh va_start because the previous vswprintf call consumed the arguments.
    va_start(args, format);
    const int n = std::vswprintf(buf.data(), cap, format, args);
    va_end(args);
    if (n >= 0) {
      m_s.assign(buf.data(), (size_t)n);
      return true;
    }
  }
  // The text needs more than the largest capacity, or the format is bad. m_s was cleared at the
  // start, so it is empty.
  return false;
}

// ---------------------------------------------------------------- free functions

int on_wcsicmp(const wchar_t* a, const wchar_t* b) {
  // If exactly one side is null, that side is less. If both are null, they are equal.
  if (!a || !b) return a ? 1 : (b ? -1 : 0);
  for (;; a++, b++) {
    const wint_t ca = std::towlower((wint_t)*a);
    const wint_t cb = std::towlower((wint_t)*b);
    // Characters are compared after lowering both, so L"a" and L"B" compare as 'a' against 'b' and
    // give -1.
    if (ca != cb) return ca < cb ? -1 : 1;
    // Reaching here means ca equals cb, so a zero here ends both strings together.
    if (ca == 0) return 0;
  }
}

int on_stricmp(const char* a, const char* b) {
  if (!a || !b) return a ? 1 : (b ? -1 : 0);
  for (;; a++, b++) {
    // Bytes are read as unsigned, so values from 0x80 up sort after ASCII. Only A–Z are folded.
    int ca = (unsigned char)*a;
    int cb = (unsigned char)*b;
    if (ca >= 'A' && ca <= 'Z') ca += 'a' - 'A';
    if (cb >= 'A' && cb <= 'Z') cb += 'a' - 'A';
    if (ca != cb) return ca < cb ? -1 : 1;
    if (ca == 0) return 0;
  }
}

template <class U> static ON_wString Utf16ToWide(const U* units, size_t count) {
  ON_wString out;
  if (!units || count == 0) return out;
  // Each code unit yields at most one character, so count is enough room. The second SetLength
  // then cuts to the decoded number: three units holding one surrogate pair and one other unit
  // give two characters.
  out.SetLength(count); // an upper bound: a pair becomes one character
  out.SetLength(utf::DecodeUtf16(units, count, out.Array()));
  return out;
}

ON_wString ON_UTF16ToWideString(const char16_t* units, size_t count) {
  return Utf16ToWide(units, count);
}

ON_wString ON_UTF16ToWideString(const unsigned short* units, size_t count) {
  return Utf16ToWide(units, count);
}

std::u16string ON_WideStringToUTF16(const wchar_t* s, size_t length) {
  return utf::ToUtf16(s, length);
}

void ON_AppendUTF8(std::string& out, ON__UINT32 c) {
  utf::AppendUtf8(out, c);
}

std::string ON_WideStringToUTF8(const wchar_t* s, size_t length) {
  return utf::ToUtf8(s, length);
}

std::string ON_WideStringToUTF8(const wchar_t* s) {
  // A null pointer is passed with length 0 instead of reaching wcslen.
  return utf::ToUtf8(s, s ? std::wcslen(s) : 0);
}
