// The benchmark's many-layer model (see layer_model.h).
#include "layer_model.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "opennurbs.h"

namespace import_bench {

namespace {

// Little-endian fields of a version-1 archive.
class Bytes {
public:
  Bytes& Int(unsigned int v) {
    for (int k = 0; k < 4; k++)
      m_b.push_back(static_cast<unsigned char>(v >> (8 * k)));
    return *this;
  }
  Bytes& Double(double v) {
    unsigned char raw[8];
    std::memcpy(raw, &v, sizeof raw);
    m_b.insert(m_b.end(), raw, raw + sizeof raw);
    return *this;
  }
  Bytes& Raw(const void* p, size_t n) {
    const unsigned char* c = static_cast<const unsigned char*>(p);
    m_b.insert(m_b.end(), c, c + n);
    return *this;
  }
  // A chunk of a length and a body.
  Bytes& Chunk(unsigned int tcode, const Bytes& body) {
    Int(tcode).Int(static_cast<unsigned int>(body.m_b.size()));
    return Raw(body.m_b.data(), body.m_b.size());
  }
  // A chunk that holds its value in place of a length.
  Bytes& Short(unsigned int tcode, unsigned int value) { return Int(tcode).Int(value); }
  size_t Size() const { return m_b.size(); }
  const std::vector<unsigned char>& Data() const { return m_b; }

private:
  std::vector<unsigned char> m_b;
};

} // namespace

bool WriteLayerModel(const std::string& path, int layers) {
  Bytes file;
  file.Raw("3D Geometry File Format        1", 32);
  const char comment[] = "Interface: bench_import\n";
  file.Chunk(TCODE_COMMENTBLOCK, Bytes().Raw(comment, sizeof comment - 1));
  // Units (millimetres) and tolerances: a version-1 reader needs the settings.
  file.Chunk(TCODE_UNIT_AND_TOLERANCES,
             Bytes().Int(1).Int(2).Double(0.001).Double(0.01).Double(0.05));
  for (int i = 0; i < layers; i++) {
    char name[32];
    const int length = std::snprintf(name, sizeof name, "Layer %d", i);
    Bytes layer, text;
    text.Int(static_cast<unsigned int>(length)).Raw(name, static_cast<size_t>(length));
    layer.Chunk(TCODE_LAYERNAME, text);
    layer.Short(TCODE_RGB, static_cast<unsigned int>(i * 2654435761u) & 0xFFFFFFu);
    file.Chunk(TCODE_LAYER, layer.Short(TCODE_ENDOFTABLE, 0));
  }
  for (int i = 0; i < layers; i++) {
    Bytes point;
    point.Double(i).Double(0).Double(0);
    point.Short(TCODE_LAYERREF, static_cast<unsigned int>(i)).Short(TCODE_ENDOFTABLE, 0);
    file.Chunk(TCODE_RH_POINT, point);
  }
  // The end mark holds the length of the whole file, itself included.
  file.Chunk(TCODE_ENDOFFILE, Bytes().Int(static_cast<unsigned int>(file.Size() + 12)));

  std::FILE* fp = std::fopen(path.c_str(), "wb");
  if (!fp) return false;
  const bool written = std::fwrite(file.Data().data(), 1, file.Size(), fp) == file.Size();
  return std::fclose(fp) == 0 && written;
}

} // namespace import_bench
