// JsonWriter: JSON text with two-space indentation, streamed to a FILE* through a buffer.
#include "json_writer.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cwchar>

JsonWriter::JsonWriter(std::FILE* out) : m_file(out) {}

// The destructor flushes but drops the result. Callers that need to know about write errors call
// Flush first, as main does.
JsonWriter::~JsonWriter() {
  Flush();
}

// The buffered text goes out first, then fflush pushes stdio's own buffer. The result is false if
// this or any earlier write failed, because m_failed is never reset.
bool JsonWriter::Flush() {
  FlushBuffer();
  // errno is cleared so that a failure which sets no error number is recorded as 0.
  errno = 0;
  if (std::fflush(m_file) != 0) Failed();
  return !m_failed;
}

// Only the first failure's error number is kept; later failures leave m_error unchanged.
void JsonWriter::Failed() {
  if (!m_failed) m_error = errno;
  m_failed = true;
}

// Text builds up in m_out until it reaches kFlushAt, which is 65536 bytes. It is then handed to
// fwrite in one call.
void JsonWriter::Put(char c) {
  m_out += c;
  if (m_out.size() >= kFlushAt) FlushBuffer();
}

void JsonWriter::Put(const char* s) {
  m_out.append(s, std::strlen(s));
  if (m_out.size() >= kFlushAt) FlushBuffer();
}

void JsonWriter::Put(const std::string& s) {
  m_out += s;
  if (m_out.size() >= kFlushAt) FlushBuffer();
}

void JsonWriter::FlushBuffer() {
  errno = 0;
  if (std::fwrite(m_out.data(), 1, m_out.size(), m_file) != m_out.size()) Failed();
  m_out.clear();
}

// Each line starts with two spaces per open object or array. For example, a value inside an object
// inside an array is indented by 4 spaces.
void JsonWriter::Indent() {
  Put('\n');
  m_out.append(2 * m_has_element.size(), ' ');
}

// A value right after a key stays on the key's line, with no comma. At the top level, nothing is
// added. Otherwise a comma comes first unless this is the container's first element, so the second
// element of an array starts with ",\n  ".
void JsonWriter::BeforeValue() {
  if (m_after_key) {
    m_after_key = false;
    return;
  }
  if (m_has_element.empty()) return;
  if (m_has_element.back()) Put(',');
  m_has_element.back() = true;
  Indent();
}

void JsonWriter::BeginObject() {
  BeforeValue();
  Put('{');
  m_has_element.push_back(false);
}

// The closing brace goes on its own line only when the object had elements, so an empty object
// prints as {}. Each call must match an earlier BeginObject.
void JsonWriter::EndObject() {
  const bool had = m_has_element.back();
  m_has_element.pop_back();
  if (had) Indent();
  Put('}');
}

void JsonWriter::BeginArray() {
  BeforeValue();
  Put('[');
  m_has_element.push_back(false);
}

void JsonWriter::EndArray() {
  const bool had = m_has_element.back();
  m_has_element.pop_back();
  if (had) Indent();
  Put(']');
}

// The key itself takes the comma and newline. m_after_key then stops the following value from
// adding them a second time.
void JsonWriter::Key(const char* key) {
  BeforeValue();
  Quoted(key);
  Put(": ");
  m_after_key = true;
}

void JsonWriter::Null() {
  BeforeValue();
  Put("null");
}

void JsonWriter::Bool(bool b) {
  BeforeValue();
  Put(b ? "true" : "false");
}

void JsonWriter::Int(long long i) {
  BeforeValue();
  Put(std::to_string(i));
}

// NaN and infinities become null, since JSON has no literal for them. %.15g keeps up to 15
// significant digits, so 0.1 prints as 0.1 and 1e21 as 1e+21.
void JsonWriter::Number(double d) {
  BeforeValue();
  if (!std::isfinite(d)) {
    Put("null");
    return;
  }
  char buffer[32];
  std::snprintf(buffer, sizeof(buffer), "%.15g", d);
  Put(buffer);
}

void JsonWriter::String(const char* utf8) {
  BeforeValue();
  Quoted(utf8);
}

void JsonWriter::Quoted(const char* utf8) {
  Put('"');
  for (const char* p = utf8 ? utf8 : ""; *p; p++) {
    const unsigned char c = static_cast<unsigned char>(*p);
    switch (c) {
    case '"':
      Put("\\\"");
      break;
    case '\\':
      Put("\\\\");
      break;
    case '\n':
      Put("\\n");
      break;
    case '\r':
      Put("\\r");
      break;
    case '\t':
      Put("\\t");
      break;
    default:
      if (c < 0x20) {
        char buffer[8];
        std::snprintf(buffer, sizeof(buffer), "\\u%04x", c);
        Put(buffer);
      } else {
        Put(static_cast<char>(c));
      }
    }
  }
  Put('"');
}

void JsonWriter::String(const wchar_t* s) {
  String(WideToUtf8(s).c_str());
}

// The buffer holds 37 chars: the 36 characters of the UUID text plus the terminator.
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

// An invalid box is written as null instead of a min/max object.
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
  return ON_WideStringToUTF8(s);
}
