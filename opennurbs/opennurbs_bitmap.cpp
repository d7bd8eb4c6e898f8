// ON_Bitmap kinds: the bitmap records of archives 2 and 3 (compressed palette and pixels for
// ON_WindowsBitmap, the whole image file for ON_EmbeddedBitmap).
#include "opennurbs_bitmap.h"

#include <cstring>

#include "opennurbs_archive.h"

// Each bitmap kind is registered under its own class id, with ON_Bitmap as the base of all three.
// ON_Bitmap is registered as virtual because its accessors are pure virtual, so it has no
// instances of its own.
ON_VIRTUAL_OBJECT_IMPLEMENT(ON_Bitmap, ON_Object, "390465E9-3721-11d4-800B-0010830122F0");
ON_OBJECT_IMPLEMENT(ON_WindowsBitmap, ON_Bitmap, "390465EB-3721-11d4-800B-0010830122F0");
ON_OBJECT_IMPLEMENT(ON_WindowsBitmapEx, ON_WindowsBitmap, "203AFC17-BCC9-44fb-A07B-7F5C31BD5ED9");
ON_OBJECT_IMPLEMENT(ON_EmbeddedBitmap, ON_Bitmap, "772E6FC1-B17B-4fc4-8F54-5FDA511D76D2");

namespace {
// A palette's byte length is its entry count times this value; 256 entries take 1024 bytes.
const size_t kPaletteEntryBytes = 4;

// Palette entries that a header announces. Old writers leave biClrUsed 0 for 1-, 4- and 8-bit
// images, where the full palette is meant; later readers count 0 there, so both are tried.
size_t PaletteCount(const ON_WindowsBitmapHeader& h, bool bFullPaletteWhenUnset) {
  // A positive biClrUsed wins in both modes, so 12 gives 12 entries even for an 8-bit image. A
  // zero or negative value falls through to the unset rule.
  if (h.biClrUsed > 0) return static_cast<size_t>(h.biClrUsed);
  if (!bFullPaletteWhenUnset) return 0;
  // A full palette has 2^bits entries and exists only for 1-, 4- and 8-bit images. Any other bit
  // count, 24 and 32 included, gets no palette.
  switch (h.biBitCount) {
  case 1:
    return 2;
  case 4:
    return 16;
  case 8:
    return 256;
  default:
    return 0;
  }
}

// Fields are read in stored order, and the chain stops at the first failed read. Later fields keep
// the defaults set by the callers' Destroy.
bool ReadHeader(ON_BinaryArchive& archive, ON_WindowsBitmapHeader& h) {
  return archive.ReadInt(&h.biSize) && archive.ReadInt(&h.biWidth) &&
         archive.ReadInt(&h.biHeight) && archive.ReadShort(&h.biPlanes) &&
         archive.ReadShort(&h.biBitCount) && archive.ReadInt(&h.biCompression) &&
         archive.ReadInt(&h.biSizeImage) && archive.ReadInt(&h.biXPelsPerMeter) &&
         archive.ReadInt(&h.biYPelsPerMeter) && archive.ReadInt(&h.biClrUsed) &&
         archive.ReadInt(&h.biClrImportant);
}

bool WriteHeader(ON_BinaryArchive& archive, const ON_WindowsBitmapHeader& h) {
  // The field order and widths (ints, plus two shorts) must match ReadHeader exactly, or what is
  // written here will not read back.
  return archive.WriteInt(h.biSize) && archive.WriteInt(h.biWidth) &&
         archive.WriteInt(h.biHeight) && archive.WriteShort(h.biPlanes) &&
         archive.WriteShort(h.biBitCount) && archive.WriteInt(h.biCompression) &&
         archive.WriteInt(h.biSizeImage) && archive.WriteInt(h.biXPelsPerMeter) &&
         archive.WriteInt(h.biYPelsPerMeter) && archive.WriteInt(h.biClrUsed) &&
         archive.WriteInt(h.biClrImportant);
}

// Raw bytes whose count comes from the file: refused when the chunk cannot hold them.
bool ReadBytes(ON_BinaryArchive& archive, size_t count, std::vector<unsigned char>& bytes) {
  // Clearing first means a refused or failed read leaves the vector empty rather than holding an
  // earlier image.
  bytes.clear();
  if (count == 0) return true;
  // The check runs before resize, so an oversized count is rejected without allocating anything.
  if (!archive.CountFitsInChunk(count, 1)) return false;
  bytes.resize(count);
  if (!archive.ReadByte(count, bytes.data())) {
    bytes.clear();
    return false;
  }
  return true;
}

// One compressed buffer into bytes; its size comes from the archive, which bounds it.
bool ReadBuffer(ON_BinaryArchive& archive, std::vector<unsigned char>& bytes) {
  size_t size = 0;
  if (!archive.ReadCompressedBufferSize(&size)) return false;
  bytes.clear();
  // A zero-size buffer is a valid empty result, and ReadCompressedBuffer is not called for it.
  if (size == 0) return true;
  bytes.resize(size);
  int bFailedCRC = 0;
  if (!archive.ReadCompressedBuffer(size, bytes.data(), &bFailedCRC)) {
    bytes.clear();
    return false;
  }
  return true;
}
} // namespace

ON::object_type ON_Bitmap::ObjectType() const {
  return ON::unknown_object_type;
}

void ON_WindowsBitmap::Destroy() {
  // A default header restores biSize 40 and biPlanes 1, and zeroes the size and count fields.
  m_header = ON_WindowsBitmapHeader();
  m_palette.clear();
  m_bits.clear();
}

bool ON_WindowsBitmap::Create(int width, int height, int bits_per_pixel) {
  Destroy();
  // Only 24 and 32 bits are accepted; neither has a palette, so m_palette stays empty after
  // Destroy.
  if (width <= 0 || height <= 0 || (bits_per_pixel != 24 && bits_per_pixel != 32)) return false;
  // Rows are padded to a multiple of 4 bytes. Width 10 at 24 bits is 240 bits, and (240+31)/32 = 8
  // words, so each row is 32 bytes. A 10 x 5 image therefore holds 160 bytes.
  const size_t scan = ((static_cast<size_t>(width) * bits_per_pixel + 31) / 32) * 4;
  m_header.biWidth = width;
  m_header.biHeight = height;
  m_header.biBitCount = static_cast<short>(bits_per_pixel);
  m_header.biSizeImage = static_cast<int>(scan * height);
  m_bits.assign(scan * height, 0);
  return true;
}

bool ON_WindowsBitmap::IsValid(ON_TextLog*) const {
  // Height may be negative (Height() returns its absolute value), so only zero is refused; width
  // must be positive.
  return !m_bits.empty() && m_header.biWidth > 0 && m_header.biHeight != 0;
}

bool ON_WindowsBitmap::Write(ON_BinaryArchive& archive) const {
  // Both bitmap records and the preview use the compressed form. ON_WindowsBitmapEx overrides
  // Write and Read to put a version and a file name first.
  return WriteCompressed(archive);
}

bool ON_WindowsBitmap::Read(ON_BinaryArchive& archive) {
  return ReadCompressed(archive);
}

bool ON_WindowsBitmap::WriteCompressed(ON_BinaryArchive& archive) const {
  // Readers that count no palette for an unset biClrUsed must agree with those that count a
  // full one, so the real palette length is always stored.
  ON_WindowsBitmapHeader h = m_header;
  // Storing the real counts lets ReadCompressed's split succeed on its first try. Example: a
  // 1024-byte palette gives biClrUsed 256, and biSizeImage becomes the pixel byte count.
  h.biClrUsed = static_cast<int>(m_palette.size() / kPaletteEntryBytes);
  h.biSizeImage = static_cast<int>(m_bits.size());
  // The palette comes first and the pixels follow, all in one buffer; this is the layout
  // ReadCompressed tests before the two-buffer form.
  std::vector<unsigned char> data(m_palette);
  data.insert(data.end(), m_bits.begin(), m_bits.end());
  return WriteHeader(archive, h) &&
         archive.WriteCompressedBuffer(data.size(), data.empty() ? nullptr : data.data());
}

bool ON_WindowsBitmap::ReadCompressed(ON_BinaryArchive& archive) {
  Destroy();
  if (!ReadHeader(archive, m_header)) return false;
  std::vector<unsigned char> first;
  if (!ReadBuffer(archive, first)) return false;
  // This check runs after the buffer has been consumed, so a negative size fails with the archive
  // already past that buffer.
  if (m_header.biSizeImage < 0) return false;
  const size_t image = static_cast<size_t>(m_header.biSizeImage);
  // The no-palette reading is tried before the full-palette one. Example: an 8-bit header with
  // biClrUsed 0 and biSizeImage 4000 accepts a buffer of 4000 bytes, then one of 5024 (1024 +
  // 4000). Failing those, it accepts 1024 bytes followed by a second buffer of 4000.
  for (bool bFull : {false, true}) {
    const size_t palette = PaletteCount(m_header, bFull) * kPaletteEntryBytes;
    if (first.size() == palette + image) {
      m_palette.assign(first.begin(), first.begin() + palette);
      m_bits.assign(first.begin() + palette, first.end());
      return true;
    }
    // When image is 0, a buffer of palette size has already matched the check above. So this
    // branch applies only when pixels follow in a second buffer, whose size must equal
    // biSizeImage.
    if (image > 0 && first.size() == palette) {
      // Palette and pixels in two buffers (bitmaps whose parts were not contiguous).
      m_palette = first;
      return ReadBuffer(archive, m_bits) && m_bits.size() == image;
    }
  }
  // When no split fits, the header stays as read while the palette and pixels stay empty.
  return false;
}

bool ON_WindowsBitmap::ReadUncompressed(ON_BinaryArchive& archive) {
  Destroy();
  // This form has no buffer size to test against, so an unset biClrUsed is read only as a full
  // palette.
  if (!ReadHeader(archive, m_header) || m_header.biSizeImage < 0) return false;
  const size_t palette = PaletteCount(m_header, true) * kPaletteEntryBytes;
  const size_t image = static_cast<size_t>(m_header.biSizeImage);
  if (!ReadBytes(archive, palette, m_palette) || !ReadBytes(archive, image, m_bits)) {
    // Destroy also resets the header, so the header no longer describes pixels that were never
    // read.
    Destroy();
    return false;
  }
  return true;
}

bool ON_WindowsBitmapEx::Write(ON_BinaryArchive& archive) const {
  // The record is a 1.0 chunk version, then the file name, then exactly the base class's
  // compressed form.
  return archive.Write3dmChunkVersion(1, 0) && archive.WriteString(m_bitmap_filename) &&
         WriteCompressed(archive);
}

bool ON_WindowsBitmapEx::Read(ON_BinaryArchive& archive) {
  int major = 0, minor = 0;
  // Any major version other than 1 is refused. The minor version is not checked, so every 1.x
  // record reads the same way.
  if (!archive.Read3dmChunkVersion(&major, &minor) || major != 1) return false;
  return archive.ReadString(m_bitmap_filename) && ReadCompressed(archive);
}

bool ON_EmbeddedBitmap::IsValid(ON_TextLog*) const {
  // Width, height and bit depth are not checked, because the buffer holds an image file whose
  // pixels are never decoded.
  return !m_buffer.empty();
}

bool ON_EmbeddedBitmap::Write(ON_BinaryArchive& archive) const {
  // Write always uses storage flag 1, a compressed buffer. Read also accepts 0, meaning a byte
  // count followed by raw bytes.
  const int kCompressed = 1;
  return archive.Write3dmChunkVersion(1, 0) && archive.WriteString(m_bitmap_filename) &&
         archive.WriteInt(m_buffer_crc) && archive.WriteInt(kCompressed) &&
         archive.WriteCompressedBuffer(m_buffer.size(),
                                       m_buffer.empty() ? nullptr : m_buffer.data());
}

bool ON_EmbeddedBitmap::Read(ON_BinaryArchive& archive) {
  // A read that fails early leaves the buffer empty, though the file name and CRC may already have
  // been overwritten.
  m_buffer.clear();
  int major = 0, minor = 0;
  if (!archive.Read3dmChunkVersion(&major, &minor) || major != 1) return false;
  int storage = 0;
  if (!archive.ReadString(m_bitmap_filename) || !archive.ReadInt(&m_buffer_crc) ||
      !archive.ReadInt(&storage))
    return false;
  // A storage flag of 1 means one compressed buffer, and 0 means a byte count plus raw bytes; any
  // other value is refused.
  if (storage == 1) return ReadBuffer(archive, m_buffer);
  if (storage != 0) return false;
  unsigned int size = 0;
  // The count is unsigned, so it cannot be negative. ReadBytes refuses counts that the chunk
  // cannot hold.
  return archive.ReadInt(&size) && ReadBytes(archive, size, m_buffer);
}
