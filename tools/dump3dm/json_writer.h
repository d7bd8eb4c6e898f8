// JsonWriter: a small streaming JSON writer (commas, escapes, UTF-8 from wide strings) and
// helpers for the toolkit's value types.
#pragma once

#include <string>
#include <vector>

#include "opennurbs.h"

class JsonWriter {
public:
  void BeginObject();
  void EndObject();
  void BeginArray();
  void EndArray();
  // The key of the next value inside an object.
  void Key(const char* key);

  void Null();
  void Bool(bool b);
  void Int(long long i);
  void Number(double d);
  void String(const char* utf8);
  void String(const wchar_t* s);
  void Uuid(const ON_UUID& uuid);
  void Point(const ON_3dPoint& p);
  void Point(const ON_2dPoint& p);
  void Vector(const ON_3dVector& v);
  void Interval(const ON_Interval& i);
  void ColorRGB(const ON_Color& c);
  void BoundingBox(const ON_BoundingBox& box);

  const std::string& Text() const { return m_text; }

private:
  void BeforeValue();
  void Quoted(const char* utf8);
  void Indent();

  std::string m_text;
  // One entry per open object or array: whether it has an element yet.
  std::vector<bool> m_has_element;
  bool m_after_key = false;
};

// UTF-8 of a wide string (32-bit units); invalid code points become U+FFFD.
std::string WideToUtf8(const wchar_t* s);
