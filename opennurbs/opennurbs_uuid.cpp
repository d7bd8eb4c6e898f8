// Uuid helpers: nil test, ordering, random creation and the 8-4-4-4-12 text form.
#include "opennurbs_uuid.h"

#include <cstdio>
#include <cstring>
#include <random>

#include "opennurbs_string.h"

// Gives uuids a nil test, a total order, random version-4 creation and conversion to and from the
// 36-character 8-4-4-4-12 hex form. Parsing and formatting share one byte order: Data1, Data2 and
// Data3 are read and written most significant digit first, followed by the eight Data4 bytes in
// order. Any text that does not parse gives the nil uuid.
const ON_UUID ON_nil_uuid = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};

bool ON_UuidIsNil(const ON_UUID& uuid) {
  return uuid.Data1 == 0 && uuid.Data2 == 0 && uuid.Data3 == 0 &&
         0 == std::memcmp(uuid.Data4, ON_nil_uuid.Data4, sizeof(uuid.Data4));
}

bool ON_UuidIsNotNil(const ON_UUID& uuid) {
  return !ON_UuidIsNil(uuid);
}

int ON_UuidCompare(const ON_UUID& a, const ON_UUID& b) {
  // The fields are compared in order as unsigned numbers, then Data4 byte by byte, so the result
  // is always -1, 0 or 1.
  if (a.Data1 != b.Data1) return a.Data1 < b.Data1 ? -1 : 1;
  if (a.Data2 != b.Data2) return a.Data2 < b.Data2 ? -1 : 1;
  if (a.Data3 != b.Data3) return a.Data3 < b.Data3 ? -1 : 1;
  const int c = std::memcmp(a.Data4, b.Data4, sizeof(a.Data4));
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int ON_UuidCompare(const ON_UUID* a, const ON_UUID* b) {
  // A null pointer sorts before any uuid, and two nulls compare equal.
  if (!a || !b) return a ? 1 : (b ? -1 : 0);
  return ON_UuidCompare(*a, *b);
}

bool ON_CreateUuid(ON_UUID& uuid) {
  // Each thread seeds its own engine once, from eight random_device words, so threads never share
  // generator state.
  static thread_local std::mt19937_64 engine = [] {
    std::random_device rd;
    std::seed_seq seq{rd(), rd(), rd(), rd(), rd(), rd(), rd(), rd()};
    return std::mt19937_64(seq);
  }();
  unsigned char b[16];
  // Two 64-bit draws fill the 16 bytes.
  for (int i = 0; i < 16; i += 8) {
    const uint64_t r = engine();
    std::memcpy(b + i, &r, 8);
  }
  uuid.Data1 =
      (uint32_t)b[0] | ((uint32_t)b[1] << 8) | ((uint32_t)b[2] << 16) | ((uint32_t)b[3] << 24);
  uuid.Data2 = (uint16_t)(b[4] | (b[5] << 8));
  uuid.Data3 = (uint16_t)(((b[6] | (b[7] << 8)) & 0x0FFF) | 0x4000); // version 4
  std::memcpy(uuid.Data4, b + 8, 8);
  uuid.Data4[0] = (uint8_t)((uuid.Data4[0] & 0x3F) | 0x80); // RFC 4122 variant
  return true;
}

namespace {
int HexValue(int c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Parses from any character type; the 32 hex digits must sit in 8-4-4-4-12 groups.
template <class C> ON_UUID Parse(const C* s) {
  if (!s) return ON_nil_uuid;
  // Leading spaces and tabs are skipped; an opening brace then requires a closing one.
  while (*s == ' ' || *s == '\t')
    s++;
  const bool braced = (*s == '{');
  if (braced) s++;
  static const int group_len[5] = {8, 4, 4, 4, 12};
  unsigned char bytes[16];
  int nbytes = 0;
  for (int g = 0; g < 5; g++) {
    if (g > 0) {
      if (*s != '-') return ON_nil_uuid;
      s++;
    }
    for (int i = 0; i < group_len[g]; i += 2) {
      const int hi = HexValue((int)s[0]);
      // The low digit is read only once the high one is a hex digit, so a string that ends
      // mid-pair stops at its terminator and is not read past it.
      const int lo = hi < 0 ? -1 : HexValue((int)s[1]);
      if (hi < 0 || lo < 0) return ON_nil_uuid;
      bytes[nbytes++] = (unsigned char)(hi * 16 + lo);
      s += 2;
    }
  }
  // Without a brace, any text after the last group is not examined.
  if (braced && *s != '}') return ON_nil_uuid;
  ON_UUID u;
  // Digits are taken most significant first, so 12345678-... gives Data1 0x12345678.
  u.Data1 = ((uint32_t)bytes[0] << 24) | ((uint32_t)bytes[1] << 16) | ((uint32_t)bytes[2] << 8) |
            bytes[3];
  u.Data2 = (uint16_t)((bytes[4] << 8) | bytes[5]);
  u.Data3 = (uint16_t)((bytes[6] << 8) | bytes[7]);
  std::memcpy(u.Data4, bytes + 8, 8);
  return u;
}

void Format(const ON_UUID& u, char* s) {
  // The 36 characters and the terminator fill exactly 37 bytes, so every output buffer must hold
  // 37 characters.
  std::snprintf(s, 37, "%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x", (unsigned)u.Data1,
                (unsigned)u.Data2, (unsigned)u.Data3, u.Data4[0], u.Data4[1], u.Data4[2],
                u.Data4[3], u.Data4[4], u.Data4[5], u.Data4[6], u.Data4[7]);
}
} // namespace

ON_UUID ON_UuidFromString(const char* s) {
  return Parse(s);
}

ON_UUID ON_UuidFromString(const wchar_t* s) {
  return Parse(s);
}

char* ON_UuidToString(const ON_UUID& uuid, char* s) {
  if (s) Format(uuid, s);
  return s;
}

wchar_t* ON_UuidToString(const ON_UUID& uuid, wchar_t* s) {
  if (!s) return s;
  char tmp[37];
  Format(uuid, tmp);
  // All 37 characters, terminator included, are widened one for one.
  for (int i = 0; i < 37; i++)
    s[i] = (wchar_t)tmp[i];
  return s;
}

const char* ON_UuidToString(const ON_UUID& uuid, ON_String& s) {
  char tmp[37];
  Format(uuid, tmp);
  s = tmp;
  return s.Array();
}

const wchar_t* ON_UuidToString(const ON_UUID& uuid, ON_wString& s) {
  char tmp[37];
  Format(uuid, tmp);
  s = tmp;
  return s.Array();
}
