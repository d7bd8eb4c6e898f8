// printf-style formatting with the Windows C runtime's rules, for both widths. Numbers are
// converted by the C library on a narrow buffer; what differs on Windows is done here: the
// string and character conversions take the format's own width, "%e" has three exponent
// digits, "%p" is sixteen upper-case hex digits, a null string prints "(null)", and the
// Windows size prefixes I64/I32/I are accepted. "%n" is refused (nothing is written).
#include "windows.h"

#include <cwchar>
#include <string>

namespace bvkwin {
namespace {

// One parsed conversion specification. Width and precision stay -1 when the format gives none.
// Flags and size are kept as narrow text whatever Ch is, so they can be pasted back into a narrow
// directive for the C library.
template <class Ch> struct Directive {
  std::string flags;
  int width = -1;
  int precision = -1;
  std::string size; // "", "h", "hh", "l", "ll", "I64", "I32", "I", "z", "j", "t", "L", "w"
  Ch conversion = 0;
};

// Copies each char as one Ch. It is used only on text made by this file: the C library's number
// output, "(null)" and the "%p" digits.
template <class Ch> std::basic_string<Ch> FromNarrow(const std::string& s) {
  return std::basic_string<Ch>(s.begin(), s.end());
}

// Pads body with spaces up to the directive's width, on the right when '-' is among the flags and
// on the left otherwise. For example, width 6 and "abc" give "   abc". A body already as long as
// the width is appended unchanged, and the '0' flag is not read here.
template <class Ch>
void Pad(std::basic_string<Ch>& out, const std::basic_string<Ch>& body, const Directive<Ch>& dir) {
  const bool left = dir.flags.find('-') != std::string::npos;
  std::size_t width = dir.width > 0 ? static_cast<std::size_t>(dir.width) : 0;
  std::size_t fill = body.size() < width ? width - body.size() : 0;
  if (!left) out.append(fill, Ch(' '));
  out += body;
  if (left) out.append(fill, Ch(' '));
}

// Windows writes at least three exponent digits.
std::string WidenExponent(std::string s) {
  std::size_t e = s.find_first_of("eE");
  if (e == std::string::npos || e + 1 >= s.size()) return s;
  std::size_t digits = e + 2; // after the sign
  if (s[e + 1] != '+' && s[e + 1] != '-') return s;
  // count is the number of exponent digits after the sign, and only exactly two gain a leading
  // zero. So "1.5e+07" becomes "1.5e+007", while "1e+100" already has three and stays.
  std::size_t count = s.size() - digits;
  if (count == 2) s.insert(digits, "0");
  return s;
}

// Rebuilds a narrow "%" directive from the parsed parts, leaving out a width or precision of -1.
// For example, flags "-", width 8, precision 2, size "ll" and 'd' give "%-8.2lld".
std::string NarrowDirective(const std::string& flags, int width, int precision, const char* size,
                            char conversion) {
  std::string f = "%" + flags;
  if (width >= 0) f += std::to_string(width);
  if (precision >= 0) f += "." + std::to_string(precision);
  f += size;
  f += conversion;
  return f;
}

template <class Ch> std::basic_string<Ch> TextArg(const Directive<Ch>& dir, va_list& args) {
  // Which width the argument has: the format's own unless the size or upper case says other.
  const bool formatWide = sizeof(Ch) == sizeof(wchar_t);
  bool argWide = formatWide;
  if (dir.size == "h")
    argWide = false;
  else if (dir.size == "l" || dir.size == "w")
    argWide = true;
  else if (dir.conversion == Ch('S') || dir.conversion == Ch('C'))
    argWide = !formatWide;
  const bool isChar = dir.conversion == Ch('c') || dir.conversion == Ch('C');

  std::basic_string<Ch> body;
  if (isChar) {
    // A character argument arrives promoted to int. A wide character going into a narrow result
    // becomes '?' above 0xFF. A narrow one is read as unsigned char, so bytes 0x80 to 0xFF keep
    // their value.
    int value = va_arg(args, int);
    if (argWide && !formatWide)
      body.push_back(static_cast<Ch>(static_cast<unsigned>(value) > 0xFF ? '?' : value));
    else
      body.push_back(static_cast<Ch>(argWide ? static_cast<wchar_t>(value)
                                             : static_cast<unsigned char>(value)));
    return body;
  }
  // The pointer is read untyped and cast once argWide is known. A null one prints "(null)", which
  // is then cut by precision and padded like any other text.
  const void* p = va_arg(args, const void*);
  if (!p) {
    body = FromNarrow<Ch>("(null)");
  } else if (argWide) {
    for (const wchar_t* w = static_cast<const wchar_t*>(p); *w; ++w) {
      // Into a narrow result, a wide character that fits a byte is copied as its value and any
      // larger one becomes '?', as Narrow does below.
      if (!formatWide && static_cast<std::uint32_t>(*w) > 0xFF)
        body.push_back(Ch('?'));
      else
        body.push_back(static_cast<Ch>(*w));
    }
  } else {
    for (const char* c = static_cast<const char*>(p); *c; ++c)
      body.push_back(static_cast<Ch>(static_cast<unsigned char>(*c)));
  }
  // Precision caps the characters kept after conversion: "%.3s" of "abcdef" keeps "abc". The
  // source is still walked to its terminator.
  if (dir.precision >= 0 && body.size() > static_cast<std::size_t>(dir.precision))
    body.resize(dir.precision);
  return body;
}

// Size prefixes fold into three argument types: ll, I64 and j read long long; l, I, z and t read
// long; everything else reads int, with h or hh passed on so the C library narrows the value.
// Flags, width and precision go to snprintf, which pads the digits itself.
template <class Ch> std::string IntegerArg(const Directive<Ch>& dir, va_list& args) {
  const char conv = static_cast<char>(dir.conversion);
  const bool isSigned = conv == 'd' || conv == 'i';
  const std::string& z = dir.size;
  char buf[128];
  std::string f;
  if (z == "ll" || z == "I64" || z == "j") {
    f = NarrowDirective(dir.flags, dir.width, dir.precision, "ll", conv);
    if (isSigned)
      std::snprintf(buf, sizeof buf, f.c_str(), va_arg(args, long long));
    else
      std::snprintf(buf, sizeof buf, f.c_str(), va_arg(args, unsigned long long));
  } else if (z == "l" || z == "I" || z == "z" || z == "t") {
    // A Linux long (and size_t) is 64 bits; it is read as what the caller passed.
    f = NarrowDirective(dir.flags, dir.width, dir.precision, "l", conv);
    if (isSigned)
      std::snprintf(buf, sizeof buf, f.c_str(), va_arg(args, long));
    else
      std::snprintf(buf, sizeof buf, f.c_str(), va_arg(args, unsigned long));
  } else {
    const char* size = z == "h" ? "h" : z == "hh" ? "hh" : "";
    f = NarrowDirective(dir.flags, dir.width, dir.precision, size, conv);
    if (isSigned)
      std::snprintf(buf, sizeof buf, f.c_str(), va_arg(args, int));
    else
      std::snprintf(buf, sizeof buf, f.c_str(), va_arg(args, unsigned));
  }
  return buf;
}

template <class Ch> std::string FloatArg(const Directive<Ch>& dir, va_list& args) {
  const char conv = static_cast<char>(dir.conversion);
  // Width is left out here and applied by hand below. Only the L prefix is passed on, because any
  // other floating argument arrives as double.
  std::string f = NarrowDirective(dir.flags, -1, dir.precision, dir.size == "L" ? "L" : "", conv);
  std::string body;
  int n;
  if (dir.size == "L") {
    long double v = va_arg(args, long double);
    // First formats with a null buffer to learn the length n. It then formats again into n+1
    // characters so the terminator fits, and cuts the result back to n.
    n = std::snprintf(nullptr, 0, f.c_str(), v);
    body.resize(n + 1);
    std::snprintf(&body[0], body.size(), f.c_str(), v);
  } else {
    double v = va_arg(args, double);
    n = std::snprintf(nullptr, 0, f.c_str(), v);
    body.resize(n + 1);
    std::snprintf(&body[0], body.size(), f.c_str(), v);
  }
  body.resize(n);
  // "%g" output without an exponent has no 'e', so WidenExponent returns it unchanged: "%g" of 100
  // stays "100".
  if (conv == 'e' || conv == 'E' || conv == 'g' || conv == 'G') body = WidenExponent(body);
  // Width after the exponent fix, so that the padding counts the digit that was added.
  const bool left = dir.flags.find('-') != std::string::npos;
  // Zero fill is used only without '-', and only when the text holds a digit, so "inf" and "nan"
  // are padded with spaces. Zeros go after a leading sign or space: "%08.2f" of -3.5 turns "-3.50"
  // into "-0003.50".
  const bool zero = dir.flags.find('0') != std::string::npos && !left;
  std::size_t width = dir.width > 0 ? static_cast<std::size_t>(dir.width) : 0;
  if (body.size() < width) {
    std::size_t fill = width - body.size();
    if (left)
      body.append(fill, ' ');
    else if (zero && body.find_first_of("0123456789") != std::string::npos) {
      std::size_t at = (body[0] == '-' || body[0] == '+' || body[0] == ' ') ? 1 : 0;
      body.insert(at, fill, '0');
    } else
      body.insert(0, fill, ' ');
  }
  return body;
}

// Reads a directive's flags, width, precision and size prefix from p (just past the '%') up to
// its conversion character, which is left unread. A '*' takes its value from the arguments.
template <class Ch> const Ch* ParseDirective(const Ch* p, Directive<Ch>& dir, va_list& ap) {
  // Flags are collected in any order and any number. A negative '*' width becomes a '-' flag plus
  // its magnitude.
  while (*p == Ch('-') || *p == Ch('+') || *p == Ch(' ') || *p == Ch('#') || *p == Ch('0'))
    dir.flags.push_back(static_cast<char>(*p++));
  if (*p == Ch('*')) {
    dir.width = va_arg(ap, int);
    if (dir.width < 0) {
      dir.flags.push_back('-');
      dir.width = -dir.width;
    }
    ++p;
  } else {
    // The first digit replaces the -1 that marks "no width".
    for (; *p >= Ch('0') && *p <= Ch('9'); ++p)
      dir.width = (dir.width < 0 ? 0 : dir.width) * 10 + (*p - Ch('0'));
  }
  if (*p == Ch('.')) {
    ++p;
    // A lone '.' means precision 0, as in "%.f". A negative '*' precision stays negative, and
    // every helper treats that as no precision.
    dir.precision = 0;
    if (*p == Ch('*')) {
      dir.precision = va_arg(ap, int);
      ++p;
    } else {
      for (; *p >= Ch('0') && *p <= Ch('9'); ++p)
        dir.precision = dir.precision * 10 + (*p - Ch('0'));
    }
  }
  // Longer prefixes are tested before their first letter, so "I64" is not taken as "I" and "ll"
  // not as "l". Short-circuiting means p[1] and p[2] are read only after the earlier characters
  // matched, never past the terminator.
  if (p[0] == Ch('I') && p[1] == Ch('6') && p[2] == Ch('4'))
    dir.size = "I64", p += 3;
  else if (p[0] == Ch('I') && p[1] == Ch('3') && p[2] == Ch('2'))
    dir.size = "I32", p += 3;
  else if (p[0] == Ch('I'))
    dir.size = "I", p += 1;
  else if (p[0] == Ch('h') && p[1] == Ch('h'))
    dir.size = "hh", p += 2;
  else if (p[0] == Ch('l') && p[1] == Ch('l'))
    dir.size = "ll", p += 2;
  else if (*p == Ch('h') || *p == Ch('l') || *p == Ch('w') || *p == Ch('L') || *p == Ch('z') ||
           *p == Ch('j') || *p == Ch('t'))
    dir.size = std::string(1, static_cast<char>(*p++));
  // "I32" is cleared so that IntegerArg reads it as a plain int.
  if (dir.size == "I32") dir.size = "";
  return p;
}

// Appends one converted argument; the directive's text [start, end) is copied as it stands
// when the conversion is unknown.
template <class Ch>
void AppendConversion(std::basic_string<Ch>& out, const Directive<Ch>& dir, va_list& ap,
                      const Ch* start, const Ch* end) {
  // Text and pointers are padded here through Pad. Integers and floating values come back already
  // padded.
  switch (static_cast<char>(dir.conversion)) {
  case 's':
  case 'S':
  case 'c':
  case 'C':
    Pad(out, TextArg(dir, ap), dir);
    break;
  case 'd':
  case 'i':
  case 'u':
  case 'x':
  case 'X':
  case 'o':
    out += FromNarrow<Ch>(IntegerArg(dir, ap));
    break;
  case 'f':
  case 'F':
  case 'e':
  case 'E':
  case 'g':
  case 'G':
  case 'a':
  case 'A':
    out += FromNarrow<Ch>(FloatArg(dir, ap));
    break;
  // Flags and precision are ignored for "%p"; only the width applies, through Pad.
  case 'p': {
    char buf[32];
    std::snprintf(
        buf, sizeof buf, "%016llX",
        static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(va_arg(ap, void*))));
    Pad(out, FromNarrow<Ch>(buf), dir);
    break;
  }
  // The pointer argument is still taken so that later directives read their own arguments; nothing
  // is stored through it.
  case 'n':
    (void)va_arg(ap, void*);
    break;
  default:
    // An unknown directive such as "%5k" is copied as "%5k". Any '*' argument ParseDirective read
    // for it stays consumed.
    out.append(start, end);
    break;
  }
}

// Walks the format once, copying ordinary characters and turning "%%" into '%'. Every other
// directive goes through ParseDirective and then AppendConversion. A null format gives an empty
// string.
template <class Ch> std::basic_string<Ch> FormatAny(const Ch* format, va_list args) {
  std::basic_string<Ch> out;
  if (!format) return out;
  va_list ap;
  // The copy is passed by reference to every helper, so each va_arg advances one shared position
  // across all directives, and args itself is never read.
  va_copy(ap, args);
  for (const Ch* p = format; *p;) {
    if (*p != Ch('%')) {
      out.push_back(*p++);
      continue;
    }
    const Ch* start = p++;
    if (*p == Ch('%')) {
      out.push_back(Ch('%'));
      ++p;
      continue;
    }
    Directive<Ch> dir;
    p = ParseDirective(p, dir, ap);
    dir.conversion = *p;
    // A format that ends inside a directive, such as "abc%-5", is copied as "abc%-5".
    if (!*p) {
      out.append(start, p); // a directive cut short by the format's end is copied
      break;
    }
    ++p;
    // [start, p) spans the whole directive, conversion included, for AppendConversion's fallback
    // copy.
    AppendConversion(out, dir, ap, start, p);
  }
  va_end(ap);
  return out;
}

} // namespace

std::wstring FormatV(const wchar_t* format, va_list args) {
  return FormatAny(format, args);
}
std::string FormatV(const char* format, va_list args) {
  return FormatAny(format, args);
}

// The variadic forms open and close their own va_list. FormatAny works on a copy of it.
std::wstring Format(const wchar_t* format, ...) {
  va_list args;
  va_start(args, format);
  std::wstring s = FormatAny(format, args);
  va_end(args);
  return s;
}

std::string Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string s = FormatAny(format, args);
  va_end(args);
  return s;
}

// Maps each byte b to character U+00b, the inverse of Narrow up to 0xFF. For example, byte 0xE9
// becomes U+00E9 and comes back as 0xE9, while U+0100 narrows to '?'.
std::wstring Widen(const std::string& text) {
  std::wstring out;
  out.reserve(text.size());
  for (char c : text)
    out.push_back(static_cast<wchar_t>(static_cast<unsigned char>(c)));
  return out;
}

std::string Narrow(const std::wstring& text) {
  std::string out;
  out.reserve(text.size());
  for (wchar_t c : text)
    out.push_back(static_cast<std::uint32_t>(c) > 0xFF ? '?' : static_cast<char>(c));
  return out;
}

} // namespace bvkwin

// ---- the C runtime's string formatting names ---------------------------------------------------

int bvkwin_vswprintf(wchar_t* buffer, std::size_t count, const wchar_t* format, va_list args) {
  // The whole string is formatted before the buffer is checked, so the arguments are consumed even
  // when the answer is -1. When the text does not fit, the buffer keeps count-1 characters and a
  // terminator: count 4 and "hello" leave "hel" and answer -1. A result of exactly count
  // characters also answers -1, because its terminator would not fit.
  std::wstring s = bvkwin::FormatV(format, args);
  if (!buffer || count == 0) return -1;
  if (s.size() >= count) {
    std::wmemcpy(buffer, s.data(), count - 1);
    buffer[count - 1] = L'\0';
    return -1;
  }
  std::wmemcpy(buffer, s.c_str(), s.size() + 1);
  return static_cast<int>(s.size());
}

int bvkwin_swprintf(wchar_t* buffer, std::size_t count, const wchar_t* format, ...) {
  va_list args;
  va_start(args, format);
  int n = bvkwin_vswprintf(buffer, count, format, args);
  va_end(args);
  return n;
}

int bvkwin_vsnprintf(char* buffer, std::size_t count, const char* format, va_list args) {
  // Same rules as bvkwin_vswprintf, in bytes.
  std::string s = bvkwin::FormatV(format, args);
  if (!buffer || count == 0) return -1;
  if (s.size() >= count) {
    std::memcpy(buffer, s.data(), count - 1);
    buffer[count - 1] = '\0';
    return -1;
  }
  std::memcpy(buffer, s.c_str(), s.size() + 1);
  return static_cast<int>(s.size());
}

int bvkwin_snprintf(char* buffer, std::size_t count, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int n = bvkwin_vsnprintf(buffer, count, format, args);
  va_end(args);
  return n;
}

// sprintf has no size: the caller's buffer is trusted to be big enough, as on Windows.
int bvkwin_sprintf(char* buffer, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string s = bvkwin::FormatV(format, args);
  va_end(args);
  // Copies the terminator too, with no bound on the length; the answer leaves the terminator out.
  std::memcpy(buffer, s.c_str(), s.size() + 1);
  return static_cast<int>(s.size());
}

int _snwprintf(wchar_t* buffer, std::size_t count, const wchar_t* format, ...) {
  va_list args;
  va_start(args, format);
  // Shares bvkwin_vswprintf's rules, including -1 and a cut, terminated buffer when the text does
  // not fit.
  int n = bvkwin_vswprintf(buffer, count, format, args);
  va_end(args);
  return n;
}

int _swprintf(wchar_t* buffer, const wchar_t* format, ...) {
  va_list args;
  va_start(args, format);
  std::wstring s = bvkwin::FormatV(format, args);
  va_end(args);
  // Copies the text and its terminator with no bound, then answers the length without the
  // terminator.
  std::wmemcpy(buffer, s.c_str(), s.size() + 1);
  return static_cast<int>(s.size());
}
