// A deterministic text dump of a drawing: the layer and dimension-style tables, then each
// block record with every entity and the values that were set on it.
#include <cstdio>

#include "Lifecycle.h"
#include "bvkui.h"
#include "arx/AcDbEntities.h"
#include "arx/arxsim_host.h"

namespace arxsim {

// Lone surrogates and values past U+10FFFF (a damaged file's names) become U+FFFD, so the dump
// stays valid UTF-8.
std::string utf8(const std::wstring& text) {
  return bvkui::ToUtf8(text);
}

// Every double is written with six decimals. A tiny negative value that rounds to "-0.000000" is
// written as "0.000000", so sign noise does not change a dump.
std::string formatDouble(double v) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.6f", v);
  std::string text = buffer;
  if (text == "-0.000000") text = "0.000000";
  return text;
}

std::wstring recordName(AcDbObjectId id) {
  // A null id is written as "-", and an id that is not a symbol table record is written as "?".
  if (id.isNull()) return L"-";
  AcDbSymbolTableRecord* r = AcDbSymbolTableRecord::cast(peek(id));
  return r ? r->arxsimName() : L"?";
}

void DumpWriter::key(const char* k) {
  // Fields are separated by one space, with none before the first, which gives lines like name="0"
  // color=aci:7.
  if (!m_text.empty()) m_text += ' ';
  m_text += k;
  m_text += '=';
}

void DumpWriter::field(const char* k, double value) {
  key(k);
  m_text += formatDouble(value);
}

void DumpWriter::field(const char* k, int value) {
  key(k);
  m_text += std::to_string(value);
}

void DumpWriter::field(const char* k, bool value) {
  key(k);
  m_text += value ? "true" : "false";
}

void DumpWriter::field(const char* k, const AcGePoint3d& p) {
  key(k);
  m_text += "(" + formatDouble(p.x) + "," + formatDouble(p.y) + "," + formatDouble(p.z) + ")";
}

void DumpWriter::field(const char* k, const AcGeVector3d& v) {
  key(k);
  m_text += "(" + formatDouble(v.x) + "," + formatDouble(v.y) + "," + formatDouble(v.z) + ")";
}

void DumpWriter::field(const char* k, const AcGeMatrix3d& m) {
  key(k);
  m_text += "[";
  // The 16 values are written row by row, all separated by commas.
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j)
      m_text += (i || j ? "," : "") + formatDouble(m(i, j));
  }
  m_text += "]";
}

void DumpWriter::field(const char* k, const AcCmColor& c) {
  key(k);
  // Any color method outside these four is written by its number, so unknown methods still show up
  // in the dump.
  switch (c.colorMethod()) {
  case AcCmEntityColor::kByLayer:
    m_text += "bylayer";
    break;
  case AcCmEntityColor::kByBlock:
    m_text += "byblock";
    break;
  case AcCmEntityColor::kByColor:
    m_text += "rgb:" + std::to_string(c.red()) + "," + std::to_string(c.green()) + "," +
              std::to_string(c.blue());
    break;
  case AcCmEntityColor::kByACI:
    m_text += "aci:" + std::to_string(c.colorIndex());
    break;
  default:
    m_text += "method:" + std::to_string(static_cast<int>(c.colorMethod()));
  }
}

void DumpWriter::field(const char* k, const std::wstring& text) {
  key(k);
  m_text += '"';
  for (wchar_t c : text) {
    // Line breaks, quotes and backslashes are escaped, so each record or entity stays on one dump
    // line.
    if (c == L'\n') {
      m_text += "\\n";
    } else if (c == L'\r') {
      m_text += "\\r";
    } else if (c == L'"' || c == L'\\') {
      m_text += '\\';
      m_text += static_cast<char>(c);
    } else {
      m_text += utf8(std::wstring(1, c));
    }
  }
  m_text += '"';
}

void DumpWriter::field(const char* k, const char* text) {
  key(k);
  m_text += text;
}

void DumpWriter::fieldId(const char* k, AcDbObjectId id) {
  // An id field is written as the quoted name of the record it refers to.
  field(k, recordName(id));
}

namespace {

void dumpTable(std::string& out, const char* title, AcDbObjectId tableId) {
  // The section title is written even when the table cannot be found. In that case the section is
  // simply empty.
  out += std::string("[") + title + "]\n";
  auto* table = AcDbSymbolTable::cast(peek(tableId));
  if (!table) return;
  for (AcDbObjectId id : table->arxsimRecordIds()) {
    AcDbObject* record = peek(id);
    // Erased records are left out of the dump.
    if (!record || record->isErased()) continue;
    DumpWriter w;
    record->arxsimDump(w);
    out += w.str() + "\n";
  }
}

} // namespace

std::string dumpDatabase(AcDbDatabase* db) {
  std::string out;
  if (!db) return out;
  // dumpDatabase keeps an arxsim::InspectionScope alive for the whole dump.
  InspectionScope quiet;
  dumpTable(out, "layers", db->layerTableId());
  dumpTable(out, "dimension styles", db->dimStyleTableId());
  auto* blocks = AcDbBlockTable::cast(peek(db->blockTableId()));
  // Each block record gets a "[block name]" section, then one line per live entity in the form
  // "<class> #<old id> <fields>".
  for (AcDbObjectId id : blocks->arxsimRecordIds()) {
    auto* record = AcDbBlockTableRecord::cast(peek(id));
    if (!record || record->isErased()) continue;
    out += "[block " + utf8(record->arxsimName()) + "]\n";
    for (AcDbObjectId entityId : record->arxsimEntityIds()) {
      AcDbObject* entity = peek(entityId);
      if (!entity || entity->isErased()) continue;
      DumpWriter w;
      entity->arxsimDump(w);
      out += utf8(entity->isA()->name()) + " #" + std::to_string(entityId.asOldId()) + " " +
             w.str() + "\n";
    }
  }
  return out;
}

} // namespace arxsim
