// The two archive checksums: zlib's CRC-32 (computed by libdeflate) and the version-1 CRC-16
// (polynomial 0x1021).
#include <libdeflate.h>

#include "opennurbs_archive.h"

ON__UINT32 ON_CRC32(ON__UINT32 current_remainder, size_t sizeof_buffer, const void* buffer) {
  if (!buffer) return current_remainder;
  // libdeflate's running form is zlib's: 0 starts, and one call's result seeds the next.
  return (ON__UINT32)libdeflate_crc32(current_remainder, buffer, sizeof_buffer);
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
