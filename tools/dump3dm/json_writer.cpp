// JsonWriter: streaming JSON text with two-space indentation.
#include "json_writer.h"

#include <cmath>
#include <cstdio>
#include <cwchar>

void JsonWriter::Indent() {
  m_text += '\n';
  m_text.append(2 * m_has_element.size(), ' ');
}

void JsonWriter::BeforeValue() {
  if (m_after_key) {
    m_after_key = false;
    return;
  }
  if (m_has_element.empty()) return;
  if (m_has_element.back()) m_text += ',';
  m_has_element.back() = true;
  Indent();
}

void JsonWriter::BeginObject() {
  BeforeValue();
  m_text += '{';
  m_has_element.push_back(false);
}

void JsonWriter::EndObject() {
  const bool had = m_has_element.back();
  m_has_element.pop_back();
  if (had) Indent();
  m_text += '}';
}

void JsonWriter::BeginArray() {
  BeforeValue();
  m_text += '[';
  m_has_element.push_back(false);
}

void JsonWriter::EndArray() {
  const bool had = m_has_element.back();
  m_has_element.pop_back();
  if (had) Indent();
  m_text += ']';
}

void JsonWriter::Key(const char* key) {
  BeforeValue();
  Quoted(key);
  m_text += ": ";
  m_after_key = true;
}

void JsonWriter::Null() {
  BeforeValue();
  m_text += "null";
}

void JsonWriter::Bool(bool b) {
  BeforeValue();
  m_text += b ? "true" : "false";
}

void JsonWriter::Int(long long i) {
  BeforeValue();
  m_text += std::to_string(i);
}

void JsonWriter::Number(double d) {
  BeforeValue();
  if (!std::isfinite(d)) {
    m_text += "null";
    return;
  }
  char buffer[32];
  std::snprintf(buffer, sizeof(buffer), "%.15g", d);
  m_text += buffer;
}

void JsonWriter::String(const char* utf8) {
  BeforeValue();
  Quoted(utf8);
}

void JsonWriter::Quoted(const char* utf8) {
  m_text += '"';
  for (const char* p = utf8 ? utf8 : ""; *p; p++) {
    const unsigned char c = static_cast<unsigned char>(*p);
    switch (c) {
    case '"':
      m_text += "\\\"";
      break;
    case '\\':
      m_text += "\\\\";
      break;
    case '\n':
      m_text += "\\n";
      break;
    case '\r':
      m_text += "\\r";
      break;
    case '\t':
      m_text += "\\t";
      break;
    default:
      if (c < 0x20) {
        char buffer[8];
        std::snprintf(buffer, sizeof(buffer), "\\u%04x", c);
        m_text += buffer;
      } else {
        m_text += static_cast<char>(c);
      }
    }
  }
  m_text += '"';
}

void JsonWriter::String(const wchar_t* s) {
  String(WideToUtf8(s).c_str());
}

void JsonWriter::Uuid(const ON_UUID& uuid) {
  char text[37];
  String(ON_UuidToString(uuid, text));
}

void JsonWriter::Point(const ON_3dPoint& p) {
  BeginArray();
  Number(p.x);
  Number(p.y);
  Number(p.z);
  EndArray();
}

void JsonWriter::Point(const ON_2dPoint& p) {
  BeginArray();
  Number(p.x);
  Number(p.y);
  EndArray();
}

void JsonWriter::Vector(const ON_3dVector& v) {
  Point(ON_3dPoint(v.x, v.y, v.z));
}

void JsonWriter::Interval(const ON_Interval& i) {
  BeginArray();
  Number(i.m_t[0]);
  Number(i.m_t[1]);
  EndArray();
}

void JsonWriter::ColorRGB(const ON_Color& c) {
  BeginArray();
  Int(c.Red());
  Int(c.Green());
  Int(c.Blue());
  EndArray();
}

void JsonWriter::BoundingBox(const ON_BoundingBox& box) {
  if (!box.IsValid()) {
    Null();
    return;
  }
  BeginObject();
  Key("min");
  Point(box.m_min);
  Key("max");
  Point(box.m_max);
  EndObject();
}

std::string WideToUtf8(const wchar_t* s) {
  return ON_WideStringToUTF8(s, s ? std::wcslen(s) : 0);
}
