// The one UTF-8 and UTF-16 codec of the project, shared by the 3DM toolkit and the platform
// layers; header only, so that neither depends on the other. wchar_t holds whole code points
// (32 bits here). The rules:
// - UTF-8 is decoded strictly: a sequence is taken only when it is well formed (its shortest
//   form, no encoded surrogate U+D800..U+DFFF, nothing beyond U+10FFFF, no byte missing). A byte
//   that starts no such sequence stands for itself (U+0000..U+00FF, so that 8-bit text survives)
//   or for U+FFFD, as the caller asks.
// - A value UTF-8 cannot carry (a lone surrogate, anything beyond U+10FFFF) is written as U+FFFD.
// - UTF-16: a high surrogate followed by a low one is one code point; a lone surrogate is kept as
//   its own value and written back as the same unit, so that text read from an archive (which
//   stores UTF-16) is written again unit for unit, as where wchar_t is 16 bits. A value beyond
//   U+10FFFF is written as U+FFFD.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace utf {

constexpr std::uint32_t kReplacement = 0xFFFD;

// What a byte that starts no well-formed UTF-8 sequence decodes to.
enum class Malformed {
  byte_value,  // its own value, U+0000..U+00FF
  replacement, // U+FFFD
};

inline bool IsSurrogate(std::uint32_t c) {
  return c >= 0xD800 && c <= 0xDFFF;
}
inline bool IsHighSurrogate(std::uint32_t c) {
  return c >= 0xD800 && c <= 0xDBFF;
}
inline bool IsLowSurrogate(std::uint32_t c) {
  return c >= 0xDC00 && c <= 0xDFFF;
}

// The length in bytes of the well-formed sequence that starts s[0, n) (n > 0), with its code
// point in c; 0 when none starts there.
inline std::size_t DecodeUtf8(const unsigned char* s, std::size_t n, std::uint32_t& c) {
  const unsigned char lead = s[0];
  if (lead < 0x80) {
    c = lead;
    return 1;
  }
  std::size_t extra = 0;
  std::uint32_t least = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    extra = 1, least = 0x80, c = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    extra = 2, least = 0x800, c = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    extra = 3, least = 0x10000, c = lead & 0x07u;
  } else {
    return 0; // a continuation byte, C0/C1 (always overlong) or F5..FF (beyond U+10FFFF)
  }
  if (extra >= n) return 0;
  for (std::size_t k = 1; k <= extra; ++k) {
    if ((s[k] & 0xC0) != 0x80) return 0;
    c = (c << 6) | (s[k] & 0x3Fu);
  }
  if (c < least || c > 0x10FFFF || IsSurrogate(c)) return 0;
  return extra + 1;
}

inline void AppendUtf8(std::string& out, std::uint32_t c) {
  if (c > 0x10FFFF || IsSurrogate(c)) c = kReplacement;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

namespace detail {
// s[0, n) encoded character by character with append.
template <class Text>
Text Encode(const wchar_t* s, std::size_t n, void (*append)(Text&, std::uint32_t)) {
  Text out;
  if (!s) return out;
  out.reserve(n);
  for (std::size_t i = 0; i < n; ++i)
    append(out, static_cast<std::uint32_t>(s[i]));
  return out;
}
} // namespace detail

inline std::string ToUtf8(const wchar_t* s, std::size_t n) {
  return detail::Encode<std::string>(s, n, AppendUtf8);
}

inline std::wstring FromUtf8(const char* s, std::size_t n, Malformed malformed) {
  std::wstring out;
  if (!s) return out;
  out.reserve(n);
  const auto* bytes = reinterpret_cast<const unsigned char*>(s);
  for (std::size_t i = 0; i < n;) {
    std::uint32_t c = 0;
    const std::size_t used = DecodeUtf8(bytes + i, n - i, c);
    if (used == 0) {
      out += static_cast<wchar_t>(malformed == Malformed::byte_value ? bytes[i] : kReplacement);
      ++i;
    } else {
      out += static_cast<wchar_t>(c);
      i += used;
    }
  }
  return out;
}

// One unit, or a surrogate pair for a value above U+FFFF.
inline void AppendUtf16(std::u16string& out, std::uint32_t c) {
  if (c > 0x10FFFF) c = kReplacement;
  if (c < 0x10000) {
    out += static_cast<char16_t>(c);
  } else {
    c -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (c >> 10));
    out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
  }
}

inline std::u16string ToUtf16(const wchar_t* s, std::size_t n) {
  return detail::Encode<std::u16string>(s, n, AppendUtf16);
}

// Decodes n units into out, which holds at least n characters; answers how many it wrote.
// Unit is any 16-bit unsigned type UTF-16 is kept in (char16_t, unsigned short).
template <class Unit> std::size_t DecodeUtf16(const Unit* units, std::size_t n, wchar_t* out) {
  std::size_t written = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const auto u = static_cast<std::uint32_t>(units[i]);
    const auto next = i + 1 < n ? static_cast<std::uint32_t>(units[i + 1]) : 0u;
    if (IsHighSurrogate(u) && IsLowSurrogate(next)) {
      out[written++] = static_cast<wchar_t>(0x10000 + ((u - 0xD800) << 10) + (next - 0xDC00));
      ++i;
    } else {
      out[written++] = static_cast<wchar_t>(u);
    }
  }
  return written;
}

} // namespace utf
