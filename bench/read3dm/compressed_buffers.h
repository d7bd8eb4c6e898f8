// The compressed buffers of an archive held in memory, and the work zlib alone must do to
// read them: inflate each one, checksum what it gives and checksum the archive's bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct CompressedBuffer {
  const unsigned char* packed = nullptr; // the deflate stream inside the archive
  size_t packed_size = 0;
  size_t size = 0;  // inflated size
  uint32_t crc = 0; // stored CRC-32 of the inflated bytes
};

// Every compressed buffer (deflated form) of a version 3 archive. A candidate counts only when
// it inflates to its stored size with its stored CRC, so stray byte patterns are left out.
std::vector<CompressedBuffer> FindCompressedBuffers(const unsigned char* archive, size_t size);

// Inflates every buffer into scratch (grown as needed) with a CRC-32 of each result, then
// takes the CRC-32 of the whole archive. With bFreshOutput each buffer gets a block of its own
// instead, all held until the end (as a reader's arrays are). Returns a combination of the
// checksums; zero when a buffer does not inflate.
uint32_t ZlibBaseline(const std::vector<CompressedBuffer>& buffers, const unsigned char* archive,
                      size_t size, std::vector<unsigned char>& scratch, bool bArchiveCrc = true,
                      bool bFreshOutput = false);
