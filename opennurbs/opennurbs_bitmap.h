// ON_Bitmap and its concrete kinds: ON_WindowsBitmap (a device-independent bitmap, also the
// preview image of a file), ON_WindowsBitmapEx (the same with a file name) and ON_EmbeddedBitmap
// (an image file's bytes kept whole).
#pragma once

#include <vector>

#include "opennurbs_object.h"
#include "opennurbs_string.h"

class ON_Bitmap : public ON_Object {
  ON_OBJECT_DECLARE(ON_Bitmap);

public:
  ON_Bitmap() = default;
  ~ON_Bitmap() override = default;
  ON_Bitmap(const ON_Bitmap&) = default;
  ON_Bitmap& operator=(const ON_Bitmap&) = default;

  virtual int Width() const = 0;
  virtual int Height() const = 0;
  virtual int BitsPerPixel() const = 0;
  // Bytes of the image data; 0 for an empty bitmap.
  virtual size_t SizeofImage() const = 0;
  // The image data, null for an empty bitmap.
  virtual const unsigned char* Bits() const = 0;

  ON::object_type ObjectType() const override;

  // Not stored in archives 2 and 3; the model sets the index to the table position.
  int m_bitmap_index = -1;
  ON_wString m_bitmap_filename;
};

// The 40-byte header of a device-independent bitmap, as archives store it.
struct ON_WindowsBitmapHeader {
  int biSize = 40;
  int biWidth = 0;
  int biHeight = 0;
  short biPlanes = 1;
  short biBitCount = 0;
  int biCompression = 0;
  int biSizeImage = 0;
  int biXPelsPerMeter = 0;
  int biYPelsPerMeter = 0;
  int biClrUsed = 0;
  int biClrImportant = 0;
};

class ON_WindowsBitmap : public ON_Bitmap {
  ON_OBJECT_DECLARE(ON_WindowsBitmap);

public:
  ON_WindowsBitmap() = default;
  ~ON_WindowsBitmap() override = default;
  ON_WindowsBitmap(const ON_WindowsBitmap&) = default;
  ON_WindowsBitmap& operator=(const ON_WindowsBitmap&) = default;

  void Destroy();
  // An image of width x height pixels of 24 or 32 bits, all bytes zero.
  bool Create(int width, int height, int bits_per_pixel);

  bool IsValid(ON_TextLog* text_log = nullptr) const override;
  bool Write(ON_BinaryArchive& archive) const override;
  bool Read(ON_BinaryArchive& archive) override;

  int Width() const override { return m_header.biWidth; }
  int Height() const override {
    return m_header.biHeight < 0 ? -m_header.biHeight : m_header.biHeight;
  }
  int BitsPerPixel() const override { return m_header.biBitCount; }
  size_t SizeofImage() const override { return m_bits.size(); }
  const unsigned char* Bits() const override { return m_bits.empty() ? nullptr : m_bits.data(); }
  bool IsEmpty() const { return m_bits.empty(); }

  // The form inside bitmap records and the compressed preview image: header and compressed
  // palette and pixels.
  bool WriteCompressed(ON_BinaryArchive& archive) const;
  bool ReadCompressed(ON_BinaryArchive& archive);
  // The form of the old uncompressed preview image: header, palette, raw pixels.
  bool ReadUncompressed(ON_BinaryArchive& archive);

  ON_WindowsBitmapHeader m_header;
  // Palette entries of 4 bytes (blue, green, red, reserved).
  std::vector<unsigned char> m_palette;
  std::vector<unsigned char> m_bits;
};

// Later writers add the file name in front of the bitmap; read, written as it came.
class ON_WindowsBitmapEx : public ON_WindowsBitmap {
  ON_OBJECT_DECLARE(ON_WindowsBitmapEx);

public:
  bool Write(ON_BinaryArchive& archive) const override;
  bool Read(ON_BinaryArchive& archive) override;
};

class ON_EmbeddedBitmap : public ON_Bitmap {
  ON_OBJECT_DECLARE(ON_EmbeddedBitmap);

public:
  ON_EmbeddedBitmap() = default;
  ~ON_EmbeddedBitmap() override = default;
  ON_EmbeddedBitmap(const ON_EmbeddedBitmap&) = default;
  ON_EmbeddedBitmap& operator=(const ON_EmbeddedBitmap&) = default;

  bool IsValid(ON_TextLog* text_log = nullptr) const override;
  bool Write(ON_BinaryArchive& archive) const override;
  bool Read(ON_BinaryArchive& archive) override;

  // The image file's bytes are kept whole; their pixel layout is not decoded.
  int Width() const override { return 0; }
  int Height() const override { return 0; }
  int BitsPerPixel() const override { return 0; }
  size_t SizeofImage() const override { return m_buffer.size(); }
  const unsigned char* Bits() const override {
    return m_buffer.empty() ? nullptr : m_buffer.data();
  }

  std::vector<unsigned char> m_buffer;
  // Stored by writers, not checked on read.
  int m_buffer_crc = 0;
};
