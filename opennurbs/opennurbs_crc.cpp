// The two archive checksums: zlib's CRC-32 and the version-1 CRC-16 (polynomial 0x1021).
#include <climits>
#include <zlib.h>

#include "opennurbs_archive.h"

namespace {
// CRC-32 of zlib (reflected polynomial 0xEDB88320) eight bytes at a time: t[0] is the byte
// table, t[k][i] the remainder of byte i followed by k zero bytes.
struct Crc32Tables {
  ON__UINT32 t[8][256];
  constexpr Crc32Tables() : t() {
    for (unsigned i = 0; i < 256; i++) {
      ON__UINT32 r = i;
      for (int k = 0; k < 8; k++)
        r = (r & 1u) ? (r >> 1) ^ 0xEDB88320u : (r >> 1);
      t[0][i] = r;
    }
    for (unsigned i = 0; i < 256; i++)
      for (int k = 1; k < 8; k++)
        t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFFu];
  }
};
constexpr Crc32Tables kCrc32{};

ON__UINT32 Load32(const unsigned char* p) {
  return (ON__UINT32)p[0] | ((ON__UINT32)p[1] << 8) | ((ON__UINT32)p[2] << 16) |
         ((ON__UINT32)p[3] << 24);
}

// Archives check the CRC of every chunk, and most chunks hold a few dozen bytes: below this
// length a table loop without a library call is faster; longer spans go to zlib.
const size_t kShortCrcSpan = 256;

ON__UINT32 ShortCrc32(ON__UINT32 crc, size_t n, const unsigned char* p) {
  const auto& t = kCrc32.t;
  crc = ~crc;
  for (; n >= 8; n -= 8, p += 8) {
    const ON__UINT32 a = Load32(p) ^ crc;
    const ON__UINT32 b = Load32(p + 4);
    crc = t[7][a & 0xFFu] ^ t[6][(a >> 8) & 0xFFu] ^ t[5][(a >> 16) & 0xFFu] ^ t[4][a >> 24] ^
          t[3][b & 0xFFu] ^ t[2][(b >> 8) & 0xFFu] ^ t[1][(b >> 16) & 0xFFu] ^ t[0][b >> 24];
  }
  for (; n > 0; n--, p++)
    crc = t[0][(crc ^ *p) & 0xFFu] ^ (crc >> 8);
  return ~crc;
}
} // namespace

ON__UINT32 ON_CRC32(ON__UINT32 current_remainder, size_t sizeof_buffer, const void* buffer) {
  const Bytef* p = (const Bytef*)buffer;
  if (!p) return current_remainder;
  if (sizeof_buffer < kShortCrcSpan) return ShortCrc32(current_remainder, sizeof_buffer, p);
  uLong crc = current_remainder;
  // zlib takes at most a uInt per call.
  while (sizeof_buffer > 0) {
    const uInt n = sizeof_buffer > (size_t)UINT_MAX ? UINT_MAX : (uInt)sizeof_buffer;
    crc = crc32(crc, p, n);
    p += n;
    sizeof_buffer -= n;
  }
  return (ON__UINT32)crc;
}

namespace {
// Remainder of (i * x^16) mod P for each byte value i.
struct Crc16Table {
  ON__UINT16 v[256];
  Crc16Table() {
    for (unsigned i = 0; i < 256; i++) {
      unsigned r = i << 8;
      for (int k = 0; k < 8; k++)
        r = (r & 0x8000u) ? ((r << 1) ^ 0x1021u) : (r << 1);
      v[i] = (ON__UINT16)(r & 0xFFFFu);
    }
  }
};
} // namespace

ON__UINT16 ON_CRC16(ON__UINT16 current_remainder, size_t sizeof_buffer, const void* buffer) {
  static const Crc16Table table;
  const unsigned char* p = (const unsigned char*)buffer;
  if (!p) return current_remainder;
  unsigned r = current_remainder;
  for (size_t i = 0; i < sizeof_buffer; i++) {
    // shift the byte into the low end; the byte leaving the top is reduced by the table
    r = (((r << 8) | p[i]) ^ table.v[(r >> 8) & 0xFFu]) & 0xFFFFu;
  }
  return (ON__UINT16)r;
}
