// A small JSON reader for the independent reader's dumps beside the shared test data: enough
// to walk objects, arrays, strings, numbers, booleans and null.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace plugin_test {

struct Json {
  enum Kind { Null, Bool, Number, String, Array, Object };
  Kind kind = Null;
  bool boolean = false;
  double number = 0.0;
  std::string text;
  std::vector<Json> items;
  std::map<std::string, Json> members;

  // The member of that name, or a null value.
  const Json& operator[](const std::string& key) const;
  const Json& operator[](size_t index) const;
  size_t size() const { return items.size(); }
  bool IsNull() const { return kind == Null; }
};

// Parses the whole text; false on malformed input.
bool ParseJson(const std::string& text, Json& value);

}  // namespace plugin_test
