// The two archive checksums: zlib's CRC-32 and the version-1 CRC-16 (polynomial 0x1021).
#include <climits>
#include <zlib.h>
#if defined(__x86_64__)
#include <immintrin.h>
#endif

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

// The CRC register (not inverted) after n more bytes, by the tables.
ON__UINT32 TableCrc32(ON__UINT32 reg, size_t n, const unsigned char* p) {
  const auto& t = kCrc32.t;
  for (; n >= 8; n -= 8, p += 8) {
    const ON__UINT32 a = Load32(p) ^ reg;
    const ON__UINT32 b = Load32(p + 4);
    reg = t[7][a & 0xFFu] ^ t[6][(a >> 8) & 0xFFu] ^ t[5][(a >> 16) & 0xFFu] ^ t[4][a >> 24] ^
          t[3][b & 0xFFu] ^ t[2][(b >> 8) & 0xFFu] ^ t[1][(b >> 16) & 0xFFu] ^ t[0][b >> 24];
  }
  for (; n > 0; n--, p++)
    reg = t[0][(reg ^ *p) & 0xFFu] ^ (reg >> 8);
  return reg;
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define ON_CRC32_CLMUL 1
// Folding with carry-less multiplication: four 128-bit lanes are folded 64 bytes ahead,
// then into one lane, which is reduced to 32 bits (Barrett). The constants are powers of x
// modulo the polynomial, bit-reflected: x^(4*128+32), x^(4*128-32) for the four-lane fold,
// x^(128+32), x^(128-32) for the one-lane fold, x^64 for the last fold, and the Barrett
// quotient and polynomial. n is a multiple of 16, at least 64.
#define ON_CLMUL_TARGET __attribute__((target("pclmul,sse4.1")))
ON_CLMUL_TARGET inline __m128i load(const unsigned char* q) {
  return _mm_loadu_si128((const __m128i*)q);
}
// x's low half times k's low half plus x's high half times k's high half.
ON_CLMUL_TARGET inline __m128i fold(__m128i x, __m128i k) {
  return _mm_xor_si128(_mm_clmulepi64_si128(x, k, 0x00), _mm_clmulepi64_si128(x, k, 0x11));
}

ON_CLMUL_TARGET ON__UINT32 ClmulCrc32(ON__UINT32 reg, size_t n, const unsigned char* p) {
  __m128i x1 = _mm_xor_si128(load(p), _mm_cvtsi32_si128((int)reg));
  __m128i x2 = load(p + 16), x3 = load(p + 32), x4 = load(p + 48);
  p += 64;
  n -= 64;
  const __m128i k4 = _mm_set_epi64x(0x1c6e41596, 0x154442bd4);
  for (; n >= 64; n -= 64, p += 64) {
    x1 = _mm_xor_si128(fold(x1, k4), load(p));
    x2 = _mm_xor_si128(fold(x2, k4), load(p + 16));
    x3 = _mm_xor_si128(fold(x3, k4), load(p + 32));
    x4 = _mm_xor_si128(fold(x4, k4), load(p + 48));
  }
  const __m128i k1 = _mm_set_epi64x(0x0ccaa009e, 0x1751997d0);
  x1 = _mm_xor_si128(fold(x1, k1), x2);
  x1 = _mm_xor_si128(fold(x1, k1), x3);
  x1 = _mm_xor_si128(fold(x1, k1), x4);
  for (; n >= 16; n -= 16, p += 16)
    x1 = _mm_xor_si128(fold(x1, k1), load(p));
  // 128 bits to 64, then to 32 with 32 zero bits appended, then the Barrett reduction.
  const __m128i mask32 = _mm_set_epi32(0, 0, 0, -1);
  x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), _mm_clmulepi64_si128(x1, k1, 0x10));
  x1 = _mm_xor_si128(
      _mm_srli_si128(x1, 4),
      _mm_clmulepi64_si128(_mm_and_si128(x1, mask32), _mm_set_epi64x(0, 0x163cd6124), 0x00));
  const __m128i barrett = _mm_set_epi64x(0x1F7011641, 0x1DB710641);
  __m128i t = _mm_clmulepi64_si128(_mm_and_si128(x1, mask32), barrett, 0x10);
  t = _mm_clmulepi64_si128(_mm_and_si128(t, mask32), barrett, 0x00);
  return (ON__UINT32)_mm_extract_epi32(_mm_xor_si128(x1, t), 1);
}

bool HasClmul() {
  static const bool has = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
  return has;
}
#endif

// Archives check the CRC of every chunk, and most chunks hold a few dozen bytes: those take the
// table loop without a library call. Longer spans fold 16 bytes at a time where the processor
// multiplies without carries, else go to zlib.
const size_t kShortCrcSpan = 64;
const size_t kTableCrcSpan = 256;
} // namespace

ON__UINT32 ON_CRC32(ON__UINT32 current_remainder, size_t sizeof_buffer, const void* buffer) {
  const Bytef* p = (const Bytef*)buffer;
  if (!p) return current_remainder;
#if ON_CRC32_CLMUL
  if (sizeof_buffer >= kShortCrcSpan && HasClmul()) {
    const size_t folded = sizeof_buffer & ~(size_t)15;
    const ON__UINT32 reg = ClmulCrc32(~current_remainder, folded, p);
    return ~TableCrc32(reg, sizeof_buffer - folded, p + folded);
  }
#endif
  if (sizeof_buffer < kTableCrcSpan) return ~TableCrc32(~current_remainder, sizeof_buffer, p);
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
