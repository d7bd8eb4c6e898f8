// ON_Font: defaults, validity and the font-table record (class data 1.1 written, 1.0-1.2 read).
#include "opennurbs_font.h"

#include "opennurbs_archive.h"

#include <utf_codec.h>

ON_OBJECT_IMPLEMENT(ON_Font, ON_Object, "4F0F51FB-35D0-4865-9998-6D2C6A99721D");

namespace {

// The file keeps the face name as a fixed block of 64 UTF-16 units, zero padded.
constexpr int kFaceUnits = 64;

// Encodes face into exactly kFaceUnits UTF-16 units; a character that would not fit whole is
// dropped rather than split, so a truncated name never ends in half a surrogate pair.
void EncodeFaceName(const wchar_t* face, unsigned short units[kFaceUnits]) {
  int n = 0;
  std::u16string character;
  for (int i = 0; face[i] != 0 && n < kFaceUnits; ++i) {
    character.clear();
    utf::AppendUtf16(character, static_cast<std::uint32_t>(face[i]));
    if (n + static_cast<int>(character.size()) > kFaceUnits) break;
    for (char16_t unit : character)
      units[n++] = unit;
  }
  for (; n < kFaceUnits; ++n)
    units[n] = 0;
}

// Decodes up to the first zero unit, by the codec's rules (a lone surrogate is kept).
void DecodeFaceName(const unsigned short units[kFaceUnits], wchar_t* face, int face_size) {
  int count = 0;
  while (count < kFaceUnits && units[count] != 0)
    ++count;
  wchar_t decoded[kFaceUnits];
  const size_t n = utf::DecodeUtf16(units, static_cast<size_t>(count), decoded);
  size_t kept = 0;
  for (; kept < n && static_cast<int>(kept) + 1 < face_size; ++kept)
    face[kept] = decoded[kept];
  face[kept] = 0;
}

} // namespace

ON_Font::ON_Font() {
  Defaults();
}

void ON_Font::Defaults() {
  m_font_name.Empty();
  m_font_index = -1;
  for (wchar_t& c : m_facename)
    c = 0;
  m_font_weight = normal_weight;
  m_font_italic = false;
  m_linefeed_ratio = 1.6;
}

bool ON_Font::IsValid(ON_TextLog*) const {
  return !m_font_name.IsEmpty() && m_font_index >= 0 && m_facename[0] > 32 &&
         m_facename[face_name_size - 1] == 0;
}

bool ON_Font::SetFontFaceName(const wchar_t* face_name) {
  int n = 0;
  if (face_name) {
    for (; face_name[n] != 0 && n < face_name_size - 1; ++n)
      m_facename[n] = face_name[n];
  }
  for (int i = n; i < face_name_size; ++i)
    m_facename[i] = 0;
  return true;
}

void ON_Font::SetFontName(const wchar_t* name) {
  if (name)
    m_font_name = name;
  else
    m_font_name.Empty();
}

bool ON_Font::SetFontWeight(int weight) {
  if (weight <= 0) return false;
  m_font_weight = weight;
  return true;
}

bool ON_Font::Write(ON_BinaryArchive& archive) const {
  unsigned short units[kFaceUnits];
  EncodeFaceName(m_facename, units);
  bool ok = archive.Write3dmChunkVersion(1, 1) && archive.WriteInt(m_font_index) &&
            archive.WriteString(m_font_name);
  ok = ok && archive.WriteShort(kFaceUnits, units);
  // 1.1 additions.
  ok = ok && archive.WriteInt(m_font_weight) && archive.WriteInt(m_font_italic ? 1 : 0) &&
       archive.WriteDouble(m_linefeed_ratio);
  return ok;
}

bool ON_Font::Read(ON_BinaryArchive& archive) {
  Defaults();
  int major = 0, minor = 0;
  if (!archive.Read3dmChunkVersion(&major, &minor) || major != 1) return false;
  if (!archive.ReadInt(&m_font_index) || !archive.ReadString(m_font_name)) return false;
  unsigned short units[kFaceUnits];
  if (!archive.ReadShort(kFaceUnits, units)) return false;
  DecodeFaceName(units, m_facename, face_name_size);
  if (minor < 1) return true;
  int italic = 0;
  if (!archive.ReadInt(&m_font_weight) || !archive.ReadInt(&italic) ||
      !archive.ReadDouble(&m_linefeed_ratio))
    return false;
  m_font_italic = italic != 0;
  // 1.2 adds a font id that this toolkit does not keep; the chunk end skips it.
  return true;
}
