// The tests' JSON: nlohmann::json, whose reader is strict (no hexadecimal or non-finite numbers,
// no unknown escapes, no malformed \u escapes or UTF-8), for the independent reader's dumps
// (NAME.json beside each NAME.3dm), dump3dm's output and the peer's answers.
#pragma once

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

using Json = nlohmann::json;

// Parses text as exactly one JSON value; false, with value null, when it is not one.
inline bool ParseJson(const std::string& text, Json& value) {
  value = Json::parse(text, nullptr, false);
  if (!value.is_discarded()) return true;
  value = nullptr;
  return false;
}

// Parses the whole file at path; false when it cannot be opened or is not one JSON value.
inline bool ReadJsonFile(const std::string& path, Json& value) {
  value = nullptr;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::stringstream text;
  text << in.rdbuf();
  return ParseJson(text.str(), value);
}

// Equal within a relative tolerance for numbers (whole and floating alike); objects compare the
// keys both hold, as one reader's dump may hold more than another's.
inline bool SameJson(const Json& a, const Json& b, double tolerance) {
  if (a.is_number() && b.is_number()) {
    const double x = a.get<double>(), y = b.get<double>();
    const double scale = std::max(1.0, std::max(std::fabs(x), std::fabs(y)));
    return std::fabs(x - y) <= tolerance * scale;
  }
  if (a.type() != b.type()) return false;
  if (a.is_array()) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); i++) {
      if (!SameJson(a[i], b[i], tolerance)) return false;
    }
    return true;
  }
  if (a.is_object()) {
    for (const auto& m : a.items()) {
      const auto other = b.find(m.key());
      if (other != b.end() && !SameJson(m.value(), *other, tolerance)) return false;
    }
    return true;
  }
  return a == b; // null, true, false, text
}
