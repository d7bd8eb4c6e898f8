// JsonWriter: a small streaming JSON writer (commas, escapes, UTF-8 from wide strings) and
// helpers for the toolkit's value types. The text goes to a FILE* in pieces as it is made, so a
// large model's dump is never held whole in memory.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "opennurbs.h"

class JsonWriter {
public:
  explicit JsonWriter(std::FILE* out);
  // Writes what is still buffered.
  ~JsonWriter();
  JsonWriter(const JsonWriter&) = delete;
  JsonWriter& operator=(const JsonWriter&) = delete;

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

  // Writes raw text between values (such as the final newline).
  void Raw(const char* text) { Put(text); }
  // Writes out what is buffered; false when any write so far failed.
  bool Flush();
  // The C library's error number of the first failed write (0 when none failed or it set none).
  int WriteError() const { return m_error; }

private:
  static constexpr size_t kFlushAt = 1 << 16;

  void BeforeValue();
  void Quoted(const char* utf8);
  void Indent();
  void Put(char c);
  void Put(const char* s);
  void Put(const std::string& s);
  void FlushBuffer();
  void Failed(); // notes the first failure's error number

  std::FILE* m_file;
  std::string m_out; // text not yet written
  bool m_failed = false;
  int m_error = 0;
  // One entry per open object or array: whether it has an element yet.
  std::vector<bool> m_has_element;
  bool m_after_key = false;
};

// UTF-8 of a wide string (32-bit units); invalid code points become U+FFFD.
std::string WideToUtf8(const wchar_t* s);
