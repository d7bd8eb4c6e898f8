// Finding an archive's compressed buffers by their layout (size, CRC, method 1, anonymous
// chunk) and the zlib-only baseline over them.
#include "compressed_buffers.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <zlib.h>

#include "opennurbs_archive.h"

namespace {

uint32_t LE32(const unsigned char* b) {
  return uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
}

// Inflates the whole stream into out (exactly buffer.size bytes); false on any zlib fault or
// a size other than the stored one.
bool Inflate(const CompressedBuffer& buffer, unsigned char* out) {
  z_stream zs{};
  if (inflateInit(&zs) != Z_OK) return false;
  zs.next_in = const_cast<Bytef*>(buffer.packed);
  zs.avail_in = static_cast<uInt>(buffer.packed_size);
  zs.next_out = out;
  zs.avail_out = static_cast<uInt>(buffer.size);
  const int rc = inflate(&zs, Z_FINISH);
  const bool ok = rc == Z_STREAM_END && zs.avail_out == 0;
  inflateEnd(&zs);
  return ok;
}

uint32_t Crc(uint32_t crc, const unsigned char* p, size_t n) {
  while (n > 0) {
    const uInt step = n > UINT_MAX ? UINT_MAX : static_cast<uInt>(n);
    crc = static_cast<uint32_t>(crc32(crc, p, step));
    p += step;
    n -= step;
  }
  return crc;
}

} // namespace

std::vector<CompressedBuffer> FindCompressedBuffers(const unsigned char* archive, size_t size) {
  // Version 3 layout: u32 size, u32 crc, u8 method (1), u32 TCODE_ANONYMOUS_CHUNK,
  // u32 chunk length, deflate stream, u32 chunk CRC.
  std::vector<CompressedBuffer> found;
  std::vector<unsigned char> scratch;
  size_t p = 9;
  while (p + 8 <= size) {
    if (archive[p - 1] != 1 || LE32(archive + p) != TCODE_ANONYMOUS_CHUNK) {
      p++;
      continue;
    }
    const size_t length = LE32(archive + p + 4);
    CompressedBuffer b;
    b.size = LE32(archive + p - 9);
    b.crc = LE32(archive + p - 5);
    b.packed = archive + p + 8;
    b.packed_size = length >= 4 ? length - 4 : 0;
    bool ok = length >= 4 && length <= size - p - 8 && b.size > 0;
    if (ok) {
      scratch.resize(std::max(scratch.size(), b.size));
      ok = Inflate(b, scratch.data()) && Crc(0, scratch.data(), b.size) == b.crc;
    }
    if (!ok) {
      p++;
      continue;
    }
    found.push_back(b);
    p += 8 + length;
  }
  return found;
}

uint32_t ZlibBaseline(const std::vector<CompressedBuffer>& buffers, const unsigned char* archive,
                      size_t size, std::vector<unsigned char>& scratch, bool bArchiveCrc,
                      bool bFreshOutput) {
  uint32_t combined = 0;
  std::vector<std::unique_ptr<unsigned char[]>> blocks;
  for (const CompressedBuffer& b : buffers) {
    unsigned char* out = nullptr;
    if (bFreshOutput) {
      blocks.emplace_back(new unsigned char[b.size]);
      out = blocks.back().get();
    } else {
      if (scratch.size() < b.size) scratch.resize(b.size);
      out = scratch.data();
    }
    if (!Inflate(b, out)) return 0;
    combined ^= Crc(0, out, b.size);
  }
  if (bArchiveCrc) combined ^= Crc(0, archive, size);
  return combined | 1u;
}
