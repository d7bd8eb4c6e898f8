// Version-1 archives into ONX_Model: there are no tables, so each part of the model is a pass
// over the top-level chunks — properties, settings, materials (gathered from the objects'
// attributes), layers, spot lights, objects — each pass skipping the chunks it does not use.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <cwctype>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "opennurbs_annotation.h"
#include "opennurbs_archive.h"
#include "opennurbs_brep.h"
#include "opennurbs_curve.h"
#include "opennurbs_extensions.h"
#include "opennurbs_mesh.h"
#include "opennurbs_nurbscurve.h"
#include "opennurbs_nurbssurface.h"
#include "opennurbs_pointgeometry.h"
#include "opennurbs_v1.h"

namespace {

// What the attribute items of one object record say.
struct V1Attributes {
  // Object attributes gathered from the record's items; Keep copies these into the model, and
  // lights take them with the material index cleared.
  ON_3dmObjectAttributes attributes;
  // Starts from the colours set in the constructor, so an object whose only material item is a
  // transparency still gets a white diffuse colour.
  ON_Material material;
  // Set by a colour other than 0xFFFFFF, a transparency of 1 to 255, a non-empty texture name, a
  // bump name (material pass only) or a render material name; it decides whether the object takes
  // a material number.
  bool counts_as_material = false;
  // A hide or freeze item found the object's earlier layer; layer references are ignored.
  bool layer_from_marker = false;
  // Set only by an arrow item whose data is exactly three doubles; PointObject then makes an arrow
  // instead of a point.
  bool has_arrow = false;
  ON_3dVector arrow;
  // Set by a dot item; dot_text then always holds at least one character.
  bool has_dot = false;
  ON_wString dot_text;

  V1Attributes() {
    material.m_diffuse = ON_Color(255, 255, 255);
    material.m_ambient = ON_Color(0, 0, 0);
    material.m_specular = ON_Color(255, 255, 255);
    material.m_emission = ON_Color(0, 0, 0);
    material.m_shine = 0.0;
    material.m_transparency = 0.0;
  }
};

// Lower-case ASCII comparison of the text before the first NUL with a marker name.
bool SameId(const std::vector<unsigned char>& id, const char* name) {
  // Only the bytes before the first NUL count, so an id stored as "RhHidePrevLayer" followed by
  // padding zeros still matches, while any extra non-zero byte makes the lengths differ.
  size_t n = 0;
  while (n < id.size() && id[n] != 0)
    n++;
  if (n != std::strlen(name)) return false;
  for (size_t i = 0; i < n; i++) {
    // Only ASCII letters are folded; bytes above 127 must match exactly.
    const int a = id[i] >= 'A' && id[i] <= 'Z' ? id[i] - 'A' + 'a' : id[i];
    const int b = name[i] >= 'A' && name[i] <= 'Z' ? name[i] - 'A' + 'a' : name[i];
    if (a != b) return false;
  }
  return true;
}

// Each byte becomes the wchar_t of the same value, with no code-page conversion, and text stops at
// the first NUL. For example, the bytes 'A', 0, 'B' give L"A".
ON_wString Widen(const std::vector<unsigned char>& bytes) {
  ON_wString text;
  for (unsigned char c : bytes) {
    if (c == 0) break;
    const wchar_t w[2] = {static_cast<wchar_t>(c), 0};
    text += w;
  }
  return text;
}

// The eight record types that carry geometry and attributes; the material pass and the object pass
// both use this list, which keeps their material numbering in step. Spot lights and annotations
// are not in it.
bool IsObjectChunk(unsigned int tcode) {
  switch (tcode) {
  case TCODE_RH_POINT:
  case TCODE_MESH_OBJECT:
  case TCODE_LEGACY_SHL:
  case TCODE_LEGACY_FAC:
  case TCODE_LEGACY_CRV:
  case TCODE_RHINOIO_OBJECT_NURBS_CURVE:
  case TCODE_RHINOIO_OBJECT_NURBS_SURFACE:
  case TCODE_RHINOIO_OBJECT_BREP:
    return true;
  default:
    return false;
  }
}

bool IsAnnotationChunk(unsigned int tcode) {
  // Every typecode in the inclusive range from the text block to the radial dimension is treated
  // as an annotation record.
  return tcode >= TCODE_TEXT_BLOCK && tcode <= TCODE_RADIAL_DIMENSION;
}

class V1ModelReader {
public:
  V1ModelReader(ON_BinaryArchive& archive, ONX_Model& model)
      : m_a(archive), m_model(model), m_first_chunk(archive.ArchiveStartOffset() + 32) {}

  // Passes run in this order because each depends on earlier ones: layers must be read before
  // objects so hide and freeze items can find layer names, and materials must be appended before
  // objects so TakeMaterial's numbers match table indices.
  bool Run() {
    // Without a leading comment block nothing is read; a file with no view or unit record stops
    // after the properties.
    if (!ReadComment()) return false;
    ReadProperties();
    if (!ReadSettings()) return false;
    ReadMaterials();
    ReadLayers();
    ReadLights();
    ReadObjects();
    // A checksum error in any chunk makes the result false even though the model has been filled.
    if (m_a.BadCRCCount() > 0) m_result = false;
    return m_result;
  }

private:
  // Returned by a visitor: stop ends the walk early; next moves to the following top-level chunk.
  enum class Visit { next, stop };

  // Walks the top-level chunks from the first one after the signature, opening each for
  // visit. False when a chunk header is damaged or runs past the end of the file. A point
  // chunk of length 0 (early writers) is visited closed, with the archive at its unframed
  // body, and the walk then steps over that body itself.
  template <class Visitor> bool Walk(Visitor visit) {
    // Each pass restarts at the first chunk, so every pass sees the whole file independently of
    // how far the previous one got.
    if (m_a.ChunkDepth() != 0 || !m_a.SeekFromStart(m_first_chunk)) return Broken();
    for (;;) {
      // Running out of bytes exactly at a chunk boundary is the normal end of a pass.
      if (m_a.RemainingBytes() == 0) return true;
      unsigned int tcode = 0;
      int value = 0;
      if (!m_a.BeginRead3dmChunk(&tcode, &value)) return Broken();
      // The header is closed at once so the visitor reads the body from the position just after
      // the header, as if the chunk were still open.
      if (tcode == TCODE_RH_POINT && value == 0) {
        if (!m_a.EndRead3dmChunk()) return Broken();
        const size_t body = m_a.CurrentPosition();
        const Visit next = visit(tcode, value);
        // The body is skipped from its start, whatever the visitor read, so the walk resumes at
        // the next chunk either way.
        if (!SkipUnframedPoint(body)) return Broken();
        if (next == Visit::stop) return true;
        continue;
      }
      const Visit next = visit(tcode, value);
      // Closing the chunk moves past whatever the visitor left unread.
      if (!m_a.EndRead3dmChunk()) return Broken();
      if (next == Visit::stop) return true;
    }
  }

  // Three doubles, then attribute chunks up to the end-of-list chunk.
  bool SkipUnframedPoint(size_t body) {
    // 24 bytes are the three point coordinates; a body shorter than that breaks the walk.
    if (!m_a.SeekFromStart(body) || m_a.RemainingBytes() < 24 || !m_a.SeekFromCurrentPosition(24))
      return false;
    for (;;) {
      unsigned int tcode = 0;
      int value = 0;
      // Too few bytes for another 8-byte header, or an unreadable header, ends the attribute list
      // without an error.
      if (m_a.RemainingBytes() < 8 || !m_a.BeginRead3dmChunk(&tcode, &value)) return true;
      if (!m_a.EndRead3dmChunk()) return false;
      if (tcode == TCODE_ENDOFTABLE) return true;
    }
  }

  bool Broken() {
    // Passes ignore Walk's return value, so a damaged chunk is recorded only here, in the overall
    // result.
    m_result = false;
    return false;
  }

  bool ReadComment() {
    // Reads only the header of the first chunk and steps over its body; the comment text itself is
    // not taken from here.
    if (m_a.ChunkDepth() != 0 || !m_a.SeekFromStart(m_first_chunk)) return false;
    unsigned int tcode = 0;
    int value = 0;
    if (!m_a.BeginRead3dmChunk(&tcode, &value)) return false;
    const bool ok = m_a.EndRead3dmChunk();
    return ok && tcode == TCODE_COMMENTBLOCK;
  }

  // ------------------------------------------------------------ properties

  void ReadProperties() {
    ApplicationFromComment();
    bool summary = false, notes = false, preview = false;
    Walk([&](unsigned int tcode, int) {
      switch (tcode) {
      case TCODE_LAYER:
      case TCODE_CURRENTLAYER:
        return Visit::stop;
      case TCODE_SUMMARY:
        summary = true;
        if (!ReadSummary()) m_result = false;
        break;
      case TCODE_NOTES:
        notes = true;
        if (!ReadNotes()) m_result = false;
        break;
      case TCODE_BITMAPPREVIEW:
        preview = true;
        if (!ReadPreview()) m_result = false;
        break;
      default:
        break;
      }
      return summary && notes && preview ? Visit::stop : Visit::next;
    });
  }

  // Treats space and every control byte as blank.
  static bool Blank(unsigned char c) { return c <= 32; }

  // "Interface: <name> (<build>)" in the comment names the writing application; Rhinoceros
  // follows its version number with the maker's address.
  void ApplicationFromComment() {
    std::string text(
        m_model.m_sStartSectionComments.Array() ? m_model.m_sStartSectionComments.Array() : "");
    // Trailing NULs and 0x1A bytes are removed so they do not end up in the details text.
    while (!text.empty() && (text.back() == 0 || text.back() == 0x1A))
      text.pop_back();
    std::string lower = text;
    for (char& c : lower)
      c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    // The search runs on a lower-cased copy, so its offsets index the original text as well.
    size_t p = lower.find("interface:");
    if (p == std::string::npos) return;
    p += 10;
    while (p < text.size() && Blank(static_cast<unsigned char>(text[p])))
      p++;
    const size_t start = p;
    size_t end = text.find('(', start);
    if (end == std::string::npos) end = text.size();
    while (end > start &&
           (Blank(static_cast<unsigned char>(text[end - 1])) || text[end - 1] == '-'))
      end--;
    std::string name = text.substr(start, end - start);
    std::string details;
    ON_3dmApplication& app = m_model.m_properties.m_Application;
    // For that name the version digits and dots are kept in the name, and everything after the
    // following blanks and dashes, to the end of the comment, becomes the details.
    if (lower.compare(start, 10, "rhinoceros") == 0) {
      app.m_application_URL = L"http://www.rhino3d.com";
      size_t q = start + 10;
      while (q < text.size() && Blank(static_cast<unsigned char>(text[q])))
        q++;
      while (q < text.size() && ((text[q] >= '0' && text[q] <= '9') || text[q] == '.'))
        q++;
      // When no blank follows the digits, the name found above is kept and the details stay empty.
      if (q < text.size() && Blank(static_cast<unsigned char>(text[q]))) {
        name = text.substr(start, q - start);
        size_t d = q + 1;
        while (d < text.size() && (Blank(static_cast<unsigned char>(text[d])) || text[d] == '-'))
          d++;
        details = text.substr(d);
      }
    }
    app.m_application_name = Widen(std::vector<unsigned char>(name.begin(), name.end()));
    app.m_application_details = Widen(std::vector<unsigned char>(details.begin(), details.end()));
  }

  bool ReadSummary() {
    ON_3dmRevisionHistory& h = m_model.m_properties.m_RevisionHistory;
    int zero = 0;
    // Each of the two ints after a time is read and discarded; the first failing read stops the
    // chain and makes the summary fail.
    return ON_V1_ReadCountedText(m_a, h.m_sCreatedBy) && m_a.ReadTime(h.m_create_time) &&
           m_a.ReadInt(&zero) && ON_V1_ReadCountedText(m_a, h.m_sLastEditedBy) &&
           m_a.ReadTime(h.m_last_edit_time) && m_a.ReadInt(&zero) &&
           m_a.ReadInt(&h.m_revision_count);
  }

  bool ReadNotes() {
    ON_3dmNotes& n = m_model.m_properties.m_Notes;
    int visible = 0;
    if (!m_a.ReadInt(&visible) || !m_a.ReadInt(&n.m_window_left) || !m_a.ReadInt(&n.m_window_top) ||
        !m_a.ReadInt(&n.m_window_right) || !m_a.ReadInt(&n.m_window_bottom) ||
        !ON_V1_ReadCountedText(m_a, n.m_notes))
      return false;
    n.m_bVisible = visible != 0;
    // These notes are always plain text.
    n.m_bHTML = false;
    return true;
  }

  // The preview as Windows stores a bitmap: header, palette, pixels, nothing compressed.
  bool ReadPreview() {
    ON_WindowsBitmapHeader h;
    if (!m_a.ReadInt(&h.biSize) || !m_a.ReadInt(&h.biWidth) || !m_a.ReadInt(&h.biHeight) ||
        !m_a.ReadShort(&h.biPlanes) || !m_a.ReadShort(&h.biBitCount) ||
        !m_a.ReadInt(&h.biCompression) || !m_a.ReadInt(&h.biSizeImage) ||
        !m_a.ReadInt(&h.biXPelsPerMeter) || !m_a.ReadInt(&h.biYPelsPerMeter) ||
        !m_a.ReadInt(&h.biClrUsed) || !m_a.ReadInt(&h.biClrImportant))
      return false;
    int palette_count = h.biClrUsed;
    // With no colour count given, a bitmap of 1 to 8 bits per pixel has 2^bits palette entries of
    // 4 bytes each: 8 bits give 256 entries, that is 1024 bytes.
    if (palette_count == 0 && h.biBitCount >= 1 && h.biBitCount <= 8)
      palette_count = 1 << h.biBitCount;
    if (palette_count < 0 || h.biSizeImage < 0) return false;
    const size_t palette = static_cast<size_t>(palette_count) * 4;
    const size_t image = static_cast<size_t>(h.biSizeImage);
    // Checked against the chunk before resizing, so a damaged count fails without a large
    // allocation.
    if (!m_a.CountFitsInChunk(palette + image, 1)) return false;
    ON_WindowsBitmap& bitmap = m_model.m_properties.m_PreviewImage;
    bitmap.m_header = h;
    bitmap.m_palette.resize(palette);
    bitmap.m_bits.resize(image);
    // Empty palette or pixel parts are not read at all.
    return (palette == 0 || m_a.ReadByte(palette, bitmap.m_palette.data())) &&
           (image == 0 || m_a.ReadByte(image, bitmap.m_bits.data()));
  }

  // ------------------------------------------------------------ settings

  // Only units and tolerances are kept; a file without any view or unit record is refused.
  bool ReadSettings() {
    // Any viewport, named view, named construction plane or unit record counts; the walk always
    // covers the whole file.
    bool seen = false;
    Walk([&](unsigned int tcode, int) {
      switch (tcode) {
      case TCODE_VIEWPORT:
      case TCODE_NAMED_VIEW:
      case TCODE_NAMED_CPLANE:
        seen = true;
        break;
      case TCODE_UNIT_AND_TOLERANCES:
        seen = true;
        if (!ReadUnits()) m_result = false;
        break;
      default:
        break;
      }
      return Visit::next;
    });
    return seen;
  }

  bool ReadUnits() {
    // The first int is read and discarded.
    int one = 0, units = 0;
    double abs_tol = 0.0, rel_tol = 0.0, angle_tol = 0.0;
    if (!m_a.ReadInt(&one) || !m_a.ReadInt(&units) || !m_a.ReadDouble(&abs_tol) ||
        !m_a.ReadDouble(&rel_tol) || !m_a.ReadDouble(&angle_tol))
      return false;
    ON_3dmUnitsAndTolerances& u = m_model.m_settings.m_ModelUnitsAndTolerances;
    // Unit codes outside 0 to 10 fall back to no unit system.
    u.m_unit_system = (units >= 0 && units <= 10) ? ON::UnitSystem(units) : ON::no_unit_system;
    u.m_absolute_tolerance = abs_tol;
    u.m_relative_tolerance = rel_tol;
    u.m_angle_tolerance = angle_tol;
    return true;
  }

  // ------------------------------------------------------------ layers

  void ReadLayers() {
    bool started = false;
    Walk([&](unsigned int tcode, int) {
      // A zero typecode ends the pass only before the first layer; after one has been read, zero
      // typecodes are stepped over like any other chunk.
      if (!started && tcode == 0) return Visit::stop;
      if (tcode != TCODE_LAYER) return Visit::next;
      started = true;
      ReadLayer();
      return Visit::next;
    });
  }

  void ReadLayer() {
    ON_Layer layer;
    // Layers are numbered in file order, so the numbers object records refer to are positions
    // among the layer records.
    layer.SetLayerIndex(m_model.m_layer_table.Count());
    ON_CreateUuid(layer.m_layer_id);
    layer.SetColor(ON_Color(0, 0, 0));
    layer.SetVisible(true);
    layer.SetLocked(false);
    layer.SetMaterialIndex(-1);
    layer.SetLinetypeIndex(-1);
    layer.SetIgesLevel(-1);
    int name_bytes = 0;
    for (;;) {
      unsigned int tcode = 0;
      int value = 0;
      // Items are read up to the end-of-list chunk, or until a header cannot be read.
      if (!m_a.BeginRead3dmChunk(&tcode, &value)) break;
      if (tcode == TCODE_LAYERNAME) {
        ON_wString name;
        // The name's byte count is the chunk length less 4; a length under 4 gives 0, which keeps
        // the layer out of the name map.
        name_bytes = value >= 4 ? value - 4 : 0;
        if (ON_V1_ReadCountedText(m_a, name)) layer.SetLayerName(name);
      } else if (tcode == TCODE_RGB) {
        // The whole 32-bit value goes to the colour here, unlike object colours, which are masked
        // to 24 bits.
        layer.SetColor(ON_Color(static_cast<unsigned int>(value)));
      } else if (tcode == TCODE_LAYERSTATE) {
        // State 1 hides the layer and state 2 locks it while leaving it visible; any other value
        // leaves it visible and unlocked.
        layer.SetVisible(value != 1);
        layer.SetLocked(value == 2);
      }
      if (!m_a.EndRead3dmChunk()) break;
      if (tcode == TCODE_ENDOFTABLE) break;
    }
    // Names of 1 to 255 bytes can be named by the hide and freeze markers of objects.
    // Looked up once per marker, so by hash; a later layer of the same name wins.
    if (name_bytes >= 1 && name_bytes <= 255 && !layer.LayerName().IsEmpty())
      m_layer_names[FoldedName(layer.LayerName())] = layer.LayerIndex();
    m_model.m_layer_table.Append(layer);
  }

  // Names compare without regard to case, as on_wcsicmp folds them.
  static std::wstring FoldedName(const wchar_t* name) {
    // A null name folds to an empty string. Folding uses towlower, so non-ASCII letters follow the
    // current C locale.
    std::wstring folded(name ? name : L"");
    for (wchar_t& c : folded)
      c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    return folded;
  }

  int FindLayer(const ON_wString& name) const {
    const auto found = m_layer_names.find(FoldedName(name));
    // -1 tells a marker that no layer has this name.
    return found == m_layer_names.end() ? -1 : found->second;
  }

  // ------------------------------------------------------------ attributes

  // Reads attribute items up to and including TCODE_ENDOFTABLE (stop == 0) or up to, not
  // including, a chunk whose typecode is stop; also stops where no further header fits.
  bool ReadAttributes(V1Attributes& out, unsigned int stop, bool material_pass) {
    for (;;) {
      unsigned int tcode = 0;
      int value = 0;
      // With a stop code, the next header is peeked first so the chunk that ends the list stays
      // unread for the caller; a failed peek ends the list without an error.
      if (stop != 0) {
        if (!m_a.PeekAt3dmChunkType(&tcode, &value) || tcode == stop) return true;
      }
      if (m_a.RemainingBytes() < 8 || !m_a.BeginRead3dmChunk(&tcode, &value)) return true;
      ReadAttributeItem(tcode, value, out, material_pass);
      // Only a failure to close an item makes the list fail; a missing end-of-list chunk does not.
      if (!m_a.EndRead3dmChunk()) return false;
      if (tcode == TCODE_ENDOFTABLE) return true;
    }
  }

  void ReadAttributeItem(unsigned int tcode, int value, V1Attributes& out, bool material_pass) {
    ON_3dmObjectAttributes& a = out.attributes;
    ON_Material& m = out.material;
    const unsigned int bits = static_cast<unsigned int>(value);
    ON_wString text;
    switch (tcode) {
    case TCODE_OBJECT_UUID_V1:
      m_a.ReadUuid(a.m_uuid);
      break;
    case TCODE_LAYERREF:
      // Once a hide or freeze item has placed the object, later layer references are ignored; a
      // reference read before the marker is overwritten by it.
      if (!out.layer_from_marker && value >= 0) a.m_layer_index = value;
      break;
    case TCODE_RGBDISPLAY:
      a.m_color = ON_Color(bits & 0xFFFFFF);
      break;
    case TCODE_RGB:
      // 0xFFFFFF exactly means no colour; any other value, even white with a non-zero top byte,
      // sets the material.
      if (bits != 0xFFFFFF) {
        m.m_diffuse = ON_Color(bits & 0xFFFFFF);
        // The top byte is a percentage of full shine: 50 gives 0.5 × 255 = 127.5, and values above
        // 100 are clamped to 255.
        m.m_shine = std::min(255.0, std::max(0.0, ((bits >> 24) / 100.0) * 255.0));
        out.counts_as_material = true;
      }
      break;
    case TCODE_TRANSPARENCY:
      if (value >= 1 && value <= 255) {
        // For example, 51 gives 0.2; 0 and values outside 1 to 255 are ignored.
        m.m_transparency = value / 255.0;
        out.counts_as_material = true;
      }
      break;
    case TCODE_NAME:
      if (ON_V1_ReadCountedText(m_a, text) && !text.IsEmpty()) a.m_name = text;
      break;
    case TCODE_TEXTUREMAP:
      if (ON_V1_ReadCountedText(m_a, text) && !text.IsEmpty()) {
        m.m_texture_bitmap_filename = text;
        out.counts_as_material = true;
      }
      break;
    case TCODE_BUMPMAP:
      // Only the material pass looks at bump maps; the object pass numbers its materials
      // without them, as the readers of these files always did.
      if (material_pass && ON_V1_ReadCountedText(m_a, text) && !text.IsEmpty()) {
        m.m_bump_bitmap_filename = text;
        out.counts_as_material = true;
      }
      break;
    case TCODE_DISP_CPLINES:
      // Zero and negative densities are ignored.
      if (value > 0) a.m_wire_density = value;
      break;
    case TCODE_RENDER_MATERIAL_ID: {
      int flag = 0;
      // The name is read only when the leading int is exactly 1.
      if (m_a.ReadInt(&flag) && flag == 1 && ON_V1_ReadCountedText(m_a, text) && !text.IsEmpty()) {
        m.SetMaterialName(text);
        out.counts_as_material = true;
      }
      break;
    }
    case TCODE_XDATA:
      ReadXData(out);
      break;
    default:
      break;
    }
  }

  void ReadXData(V1Attributes& out) {
    // An id length, a data length, the id bytes and then the data bytes; any failing read or a
    // length that does not fit the chunk leaves the attributes unchanged.
    int id_length = 0, data_length = 0;
    if (!m_a.ReadInt(&id_length) || !m_a.ReadInt(&data_length) || id_length < 0 ||
        data_length < 0 || !m_a.CountFitsInChunk(static_cast<size_t>(id_length), 1))
      return;
    std::vector<unsigned char> id(static_cast<size_t>(id_length));
    if (id_length > 0 && !m_a.ReadByte(id.size(), id.data())) return;
    if (!m_a.CountFitsInChunk(static_cast<size_t>(data_length), 1)) return;
    std::vector<unsigned char> data(static_cast<size_t>(data_length));
    if (data_length > 0 && !m_a.ReadByte(data.size(), data.data())) return;
    const bool hide = SameId(id, "RhHidePrevLayer");
    const bool freeze = SameId(id, "RhFreezePrevLayer");
    if (hide || freeze) {
      // Rhino 1 hid or froze an object by moving it to a holding layer and noting the layer
      // it came from; the object goes back there, hidden or locked.
      if (out.layer_from_marker) {
        out.layer_from_marker = false;
        return;
      }
      // The data bytes hold the name of the layer, looked up without regard to case; an unknown
      // name leaves the object where it is.
      const int layer = FindLayer(Widen(data));
      if (layer < 0) return;
      out.attributes.m_layer_index = layer;
      if (hide)
        out.attributes.m_bVisible = false;
      else
        out.attributes.SetMode(ON::locked_object);
      out.layer_from_marker = true;
    } else if (SameId(id, "RhAnnotateArrow")) {
      // Exactly 24 bytes, copied as three doubles in the machine's byte order.
      if (data.size() != 3 * sizeof(double)) return;
      double v[3];
      std::memcpy(v, data.data(), sizeof(v));
      out.arrow = ON_3dVector(v[0], v[1], v[2]);
      out.has_arrow = true;
    } else if (SameId(id, "RhAnnotateDot")) {
      out.dot_text = Widen(data);
      // An empty text becomes a single space, so a dot never has empty text.
      if (out.dot_text.IsEmpty()) out.dot_text = L" ";
      out.has_dot = true;
    }
  }

  // ------------------------------------------------------------ materials

  // Steps over what precedes the attributes of an object chunk; false when the object has
  // no attributes to visit. *stop is the typecode that follows its attributes (0: the list
  // ends with TCODE_ENDOFTABLE).
  bool SkipToAttributes(unsigned int tcode, unsigned int* stop) {
    *stop = 0;
    // Points carry their three coordinates and meshes their geometry chunk ahead of the
    // attributes. The three legacy types begin with their attributes and end them at their data
    // chunk, and the remaining types have a data chunk first and end at the object end mark.
    switch (tcode) {
    case TCODE_RH_POINT: {
      double p[3];
      return m_a.ReadDouble(3, p);
    }
    case TCODE_MESH_OBJECT:
      return SkipFirstChunk(TCODE_COMPRESSED_MESH_GEOMETRY);
    case TCODE_LEGACY_SHL:
      *stop = TCODE_LEGACY_SHLSTUFF;
      return true;
    case TCODE_LEGACY_FAC:
      *stop = TCODE_LEGACY_FACSTUFF;
      return true;
    case TCODE_LEGACY_CRV:
      *stop = TCODE_LEGACY_CRVSTUFF;
      return true;
    default:
      *stop = TCODE_RHINOIO_OBJECT_END;
      return SkipFirstChunk(TCODE_RHINOIO_OBJECT_DATA);
    }
  }

  // Reads one header and steps over its body; true only when it closes and has the expected
  // typecode.
  bool SkipFirstChunk(unsigned int tcode) {
    unsigned int t = 0;
    int v = 0;
    if (!m_a.BeginRead3dmChunk(&t, &v)) return false;
    return m_a.EndRead3dmChunk() && t == tcode;
  }

  // Reads only the attributes of each object record and appends a material for every one that has
  // material items, indexed by its position in the table.
  void ReadMaterials() {
    Walk([&](unsigned int tcode, int) {
      if (!IsObjectChunk(tcode)) return Visit::next;
      unsigned int stop = 0;
      V1Attributes attributes;
      if (!SkipToAttributes(tcode, &stop) || !ReadAttributes(attributes, stop, true))
        return Visit::next;
      if (attributes.counts_as_material) {
        attributes.material.SetMaterialIndex(m_model.m_material_table.Count());
        m_model.m_material_table.Append(attributes.material);
      }
      return Visit::next;
    });
  }

  // The object pass numbers the objects' materials again, in the same order.
  void TakeMaterial(V1Attributes& attributes) {
    // Every object with material items takes the next number, even when its geometry later fails
    // to read, because the material pass counted it from its attributes alone.
    if (attributes.counts_as_material) attributes.attributes.m_material_index = m_next_material++;
  }

  // ------------------------------------------------------------ lights

  void ReadLights() {
    Walk([&](unsigned int tcode, int) {
      if (tcode == TCODE_RH_SPOTLIGHT) ReadSpotLight();
      return Visit::next;
    });
  }

  // Spot lights are not objects and take no material number; ReadObjects passes over their chunks.
  void ReadSpotLight() {
    double v[12];
    if (!m_a.ReadDouble(12, v)) return;
    V1Attributes attributes;
    if (!ReadAttributes(attributes, 0, false)) return;
    const ON_3dPoint origin(v[0], v[1], v[2]);
    const ON_3dVector x(v[3], v[4], v[5]), y(v[6], v[7], v[8]);
    const double radius = v[9], height = v[10];
    // The cone axis is the cross product of the two frame vectors.
    const ON_3dVector z = ON_CrossProduct(x, y);
    ONX_Model_RenderLight& entry = m_model.m_light_table.AppendNew();
    ON_Light& light = entry.m_light;
    light.SetStyle(ON::world_spot_light);
    // The light sits at the apex, height units along the axis, and points back towards the base
    // origin; with a non-positive height the direction is just the reversed axis.
    light.m_location = origin + height * z;
    light.m_direction = height > 0.0 ? -height * z : -1.0 * z;
    light.m_spot_exponent = 64.0;
    if (radius > 0.0 && height > 0.0)
      light.m_spot_angle = std::atan(radius / height) * 180.0 / ON_PI;
    if (attributes.counts_as_material) light.m_diffuse = attributes.material.m_diffuse;
    // AppendNew already added the entry, hence one less than the count.
    light.SetLightIndex(m_model.m_light_table.Count() - 1);
    attributes.attributes.m_material_index = -1;
    entry.m_attributes = attributes.attributes;
  }

  // ------------------------------------------------------------ objects

  void ReadObjects() {
    // Reset so the object pass counts materials from 0, in step with the table the material pass
    // built.
    m_next_material = 0;
    Walk([&](unsigned int tcode, int value) {
      (void)value;
      // The end mark is optional in these files; when present it holds the file's length.
      if (tcode == TCODE_ENDOFFILE) {
        unsigned int length = 0;
        // The length is read as an unsigned int, so lengths of 4 GB or more cannot be stored here.
        if (m_a.ReadInt(&length)) m_model.m_file_length = length;
        return Visit::next;
      }
      ON_Object* object = nullptr;
      V1Attributes attributes;
      if (IsObjectChunk(tcode))
        object = ReadObject(tcode, attributes);
      else if (IsAnnotationChunk(tcode))
        object = ReadAnnotation(tcode, attributes);
      Keep(object, attributes);
      return Visit::next;
    });
    // Objects are held in m_objects during the walk and appended at the end in file order, with
    // the table reserved once for all of them.
    ON_ClassArray<ONX_Model_Object>& table = m_model.m_object_table;
    table.Reserve(table.Count() + static_cast<int>(m_objects.size()));
    for (auto& entry : m_objects) {
      ONX_Model_Object& mo = table.AppendNew();
      mo.m_object = entry.first;
      // Marked for deletion with its model entry, so the pointer's ownership passes to the table
      // here.
      mo.m_bDeleteObject = true;
      mo.m_attributes = entry.second;
    }
    m_objects.clear();
  }

  void Keep(ON_Object* object, V1Attributes& attributes) {
    // Records that failed to read give null and are dropped; any material number they took stays
    // used.
    if (!object) return;
    ON_3dmObjectAttributes& a = attributes.attributes;
    // Objects read without an id item get a fresh one.
    if (ON_UuidIsNil(a.m_uuid)) ON_CreateUuid(a.m_uuid);
    m_objects.emplace_back(object, a);
  }

  ON_Object* ReadObject(unsigned int tcode, V1Attributes& attributes) {
    switch (tcode) {
    case TCODE_RH_POINT:
      return ReadPoint(attributes);
    case TCODE_MESH_OBJECT:
      return ReadMesh(attributes);
    case TCODE_LEGACY_CRV:
      return ReadLegacy(attributes, TCODE_LEGACY_CRVSTUFF, [](ON_BinaryArchive& a) {
        return static_cast<ON_Object*>(ON_V1_ReadCurveStuff(a));
      });
    case TCODE_LEGACY_FAC:
      return ReadLegacy(attributes, TCODE_LEGACY_FACSTUFF, [](ON_BinaryArchive& a) {
        return static_cast<ON_Object*>(ON_V1_ReadFaceStuff(a));
      });
    case TCODE_LEGACY_SHL:
      return ReadLegacy(attributes, TCODE_LEGACY_SHLSTUFF, [](ON_BinaryArchive& a) {
        return static_cast<ON_Object*>(ON_V1_ReadShellStuff(a));
      });
    default:
      return ReadRhinoIO(tcode, attributes);
    }
  }

  ON_Object* PointObject(const ON_3dPoint& point, const V1Attributes& attributes) const {
    // An arrow item wins over a dot item; an arrow vector no longer than ON_ZERO_TOLERANCE gives a
    // plain point instead.
    if (attributes.has_arrow) {
      if (attributes.arrow.Length() <= ON_ZERO_TOLERANCE) return new ON_Point(point);
      ON_AnnotationArrow* arrow = new ON_AnnotationArrow();
      arrow->m_tail = point;
      arrow->m_head = point + attributes.arrow;
      return arrow;
    }
    if (attributes.has_dot) {
      ON_AnnotationTextDot* dot = new ON_AnnotationTextDot();
      dot->point = point;
      dot->m_text = attributes.dot_text;
      return dot;
    }
    return new ON_Point(point);
  }

  ON_Object* ReadPoint(V1Attributes& attributes) {
    ON_3dPoint point;
    if (!m_a.ReadPoint(point) || !ReadAttributes(attributes, 0, false)) return nullptr;
    TakeMaterial(attributes);
    return PointObject(point, attributes);
  }

  // Geometry comes before attributes here; the mesh is kept only when its chunk closes cleanly and
  // the attributes end properly.
  ON_Object* ReadMesh(V1Attributes& attributes) {
    ON_V1_ChunkGuard guard(m_a);
    unsigned int tcode = 0;
    int value = 0;
    if (!m_a.BeginRead3dmChunk(&tcode, &value)) return nullptr;
    // The guard is told the chunk is open only after its header was read.
    guard.Opened();
    if (tcode != TCODE_COMPRESSED_MESH_GEOMETRY) return nullptr;
    std::unique_ptr<ON_Mesh> mesh(ON_V1_ReadMeshGeometry(m_a));
    if (!mesh || !guard.Close()) return nullptr;
    if (!ReadAttributes(attributes, 0, false)) return nullptr;
    TakeMaterial(attributes);
    return mesh.release();
  }

  template <class Reader>
  ON_Object* ReadLegacy(V1Attributes& attributes, unsigned int stuff, Reader reader) {
    // Attributes come first, and the material number is taken before the data is read, so a failed
    // data read still keeps numbering aligned with the material pass.
    if (!ReadAttributes(attributes, stuff, false)) return nullptr;
    TakeMaterial(attributes);
    ON_V1_ChunkGuard guard(m_a);
    // A curve's data must come right after its attributes; the others are looked for.
    if (stuff == TCODE_LEGACY_CRVSTUFF) {
      unsigned int tcode = 0;
      int value = 0;
      if (!m_a.BeginRead3dmChunk(&tcode, &value)) return nullptr;
      guard.Opened();
      if (tcode != stuff) return nullptr;
    } else {
      if (!ON_V1_BeginFindChunk(m_a, stuff)) return nullptr;
      guard.Opened();
    }
    // unique_ptr deletes the object on every early return until it is released.
    std::unique_ptr<ON_Object> object(reader(m_a));
    if (!object || !guard.Close()) return nullptr;
    return object.release();
  }

  // The data chunk comes first; anything other than a curve or a surface is read as a boundary
  // representation.
  ON_Object* ReadRhinoIO(unsigned int tcode, V1Attributes& attributes) {
    ON_V1_ChunkGuard guard(m_a);
    unsigned int t = 0;
    int value = 0;
    if (!m_a.BeginRead3dmChunk(&t, &value)) return nullptr;
    guard.Opened();
    if (t != TCODE_RHINOIO_OBJECT_DATA) return nullptr;
    std::unique_ptr<ON_Object> object;
    if (tcode == TCODE_RHINOIO_OBJECT_NURBS_CURVE)
      object.reset(ON_V1_ReadRhinoIOCurveData(m_a));
    else if (tcode == TCODE_RHINOIO_OBJECT_NURBS_SURFACE)
      object.reset(ON_V1_ReadRhinoIOSurfaceData(m_a));
    else
      object.reset(ON_V1_ReadRhinoIOBrepData(m_a));
    if (!object || !guard.Close()) return nullptr;
    // The attributes end at the object end mark, which stays unread here.
    if (!ReadAttributes(attributes, TCODE_RHINOIO_OBJECT_END, false)) return nullptr;
    TakeMaterial(attributes);
    return object.release();
  }

  ON_Object* ReadAnnotation(unsigned int tcode, V1Attributes& attributes) {
    ON_Object* raw = nullptr;
    bool read_attributes = true;
    // The record reader reports through read_attributes whether attribute items follow; when they
    // do not, the object is discarded.
    if (!ON_V1_ReadAnnotationRecord(m_a, tcode, &raw, &read_attributes)) return nullptr;
    std::unique_ptr<ON_Object> object(raw);
    if (!read_attributes) return nullptr;
    if (!ReadAttributes(attributes, 0, false)) return nullptr;
    // Annotation records are not visited by the material pass, but their materials are
    // counted here all the same.
    TakeMaterial(attributes);
    return object.release();
  }

  // m_a is the archive every pass reads from, positioned by Walk; m_model receives everything
  // read.
  ON_BinaryArchive& m_a;
  ONX_Model& m_model;
  // Offset of the first chunk after the signature; every pass seeks back here.
  const size_t m_first_chunk;
  // Cleared by any failure; the remaining passes still run.
  bool m_result = true;
  // Next material number the object pass hands out.
  int m_next_material = 0;
  // Folded layer name to layer index, filled by ReadLayers for the hide and freeze markers.
  std::unordered_map<std::wstring, int> m_layer_names;
  // Objects read so far with their attributes, appended to the object table once the object walk
  // is done.
  std::vector<std::pair<ON_Object*, ON_3dmObjectAttributes>> m_objects;
};

// ------------------------------------------------------------ version-2 bodies

// Chunks that writers of version-2 bodies still put behind a version-1 header.
bool IsVersion1Fluff(unsigned int tcode) {
  switch (tcode) {
  case TCODE_SUMMARY:
  case TCODE_BITMAPPREVIEW:
  case TCODE_UNIT_AND_TOLERANCES:
  case TCODE_VIEWPORT:
  case TCODE_LAYER:
  case TCODE_RENDERMESHPARAMS:
  case TCODE_CURRENTLAYER:
  case TCODE_ANNOTATION_SETTINGS:
  case TCODE_NOTES:
  case TCODE_NAMED_CPLANE:
  case TCODE_NAMED_VIEW:
    return true;
  default:
    return false;
  }
}

// Where the tables begin when a version-1 header is followed, after the comment and some
// version-1 chunks, by the tables of a version-2 archive; 0 when the body is version 1.
size_t FindVersion2Body(ON_BinaryArchive& a) {
  // The body starts after the 32-byte signature and must open with a comment block.
  if (a.ChunkDepth() != 0 || !a.SeekFromStart(a.ArchiveStartOffset() + 32)) return 0;
  unsigned int tcode = 0;
  int value = 0;
  if (!a.BeginRead3dmChunk(&tcode, &value)) return 0;
  if (!a.EndRead3dmChunk() || tcode != TCODE_COMMENTBLOCK) return 0;
  for (;;) {
    // Fluff chunks are skipped one by one; the first other chunk is only peeked, so the position
    // stays at its start.
    if (!a.PeekAt3dmChunkType(&tcode, &value)) return 0;
    if (!IsVersion1Fluff(tcode)) break;
    if (!a.BeginRead3dmChunk(&tcode, &value) || !a.EndRead3dmChunk()) return 0;
  }
  // Only the top 16 bits are compared, so any table typecode qualifies; 0 can never be a real body
  // offset because the body lies past the signature and comment.
  return (tcode & 0xFFFF0000u) == TCODE_TABLE ? a.CurrentPosition() : 0;
}

// A version-2 archive made of a fresh start section (version 2, the file's comment) and the
// tables of the underlying archive from body on.
class Version2Body : public ON_BinaryArchive {
public:
  // Virtual positions below the prefix size come from the prefix, the rest map to the base archive
  // from body on. For example, a 10-byte comment gives a 32 + 8 + 10 = 50-byte prefix, and virtual
  // position 50 reads base position body.
  Version2Body(ON_BinaryArchive& base, size_t body, const ON_String& comment)
      : ON_BinaryArchive(ON::read3dm), m_base(base), m_body(body) {
    const char* signature = "3D Geometry File Format        2";
    m_prefix.assign(signature, signature + 32);
    const unsigned int length = static_cast<unsigned int>(comment.Length());
    const unsigned int header[2] = {TCODE_COMMENTBLOCK, length};
    // Typecode then length, each written least significant byte first.
    for (unsigned int field : header) {
      for (int k = 0; k < 4; k++)
        m_prefix.push_back(static_cast<unsigned char>(field >> (8 * k)));
    }
    if (length > 0) m_prefix.insert(m_prefix.end(), comment.Array(), comment.Array() + length);
    // Seeking the base here is what lets RemainingBytes give the body size; it also moves the base
    // archive's position.
    m_base.SeekFromStart(body);
    m_body_size = m_base.RemainingBytes();
  }

  size_t CurrentPosition() const override { return m_pos; }
  bool SeekFromCurrentPosition(int offset) override {
    // A backward offset past the start fails instead of wrapping.
    if (offset < 0 && static_cast<size_t>(-static_cast<long long>(offset)) > m_pos) return false;
    return SeekFromStart(static_cast<size_t>(static_cast<long long>(m_pos) + offset));
  }
  bool SeekFromStart(size_t offset) override {
    // Seeking to exactly the end is allowed; beyond it fails.
    if (offset > Size()) return false;
    m_pos = offset;
    return true;
  }
  bool AtEnd() const override { return m_pos >= Size(); }

protected:
  // Copies prefix bytes first, then reads the rest from the base at the mapped offset; a short or
  // failed base read returns only the bytes copied so far.
  size_t Read(size_t count, void* p) override {
    unsigned char* out = static_cast<unsigned char*>(p);
    size_t done = 0;
    while (done < count && m_pos < m_prefix.size())
      out[done++] = m_prefix[m_pos++];
    const size_t rest = std::min(count - done, Size() - m_pos);
    if (rest == 0) return done;
    if (!m_base.SeekFromStart(m_body + (m_pos - m_prefix.size())) ||
        !m_base.ReadByte(rest, out + done))
      return done;
    m_pos += rest;
    return done + rest;
  }
  // The archive only reads: writing stores nothing and flushing fails.
  size_t Write(size_t, const void*) override { return 0; }
  bool Flush() override { return false; }
  size_t ArchiveSize() const override { return Size(); }

private:
  size_t Size() const { return m_prefix.size() + m_body_size; }

  ON_BinaryArchive& m_base;
  size_t m_body;
  size_t m_body_size = 0;
  std::vector<unsigned char> m_prefix;
  size_t m_pos = 0;
};

} // namespace

bool ON_ReadVersion1Model(ON_BinaryArchive& archive, ONX_Model& model) {
  // Only version-1 archives open for reading are accepted.
  if (archive.Archive3dmVersion() != 1 || !archive.ReadMode()) return false;
  if (const size_t body = FindVersion2Body(archive)) {
    // The comment is copied from the model so the rebuilt start section carries it.
    const ON_String comment = model.m_sStartSectionComments;
    Version2Body version2(archive, body, comment);
    // Files whose version-1 header is followed by version-2 tables are read as a version-2 archive
    // instead of by the version-1 passes.
    return model.Read(version2);
  }
  V1ModelReader reader(archive, model);
  return reader.Run();
}
