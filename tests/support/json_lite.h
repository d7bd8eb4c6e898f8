// JsonValue, ParseJson and ReadJsonFile: the one small JSON reader the test programs share for
// comparing results with the independent reader's dumps (NAME.json beside each NAME.3dm).
#pragma once

#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <cwchar>
#include <vector>

#include "opennurbs_string.h"

// Only the field that matches `type` carries a parsed value. `members` is an ordered map, so
// iteration goes by key and not by the order in the text.
struct JsonValue {
  enum Type { null_value, bool_value, number_value, string_value, array_value, object_value };
  Type type = null_value;
  bool b = false;
  double number = 0.0;
  std::string text;
  std::vector<JsonValue> items;
  std::map<std::string, JsonValue> members;

  bool IsNull() const { return type == null_value; }
  bool Has(const std::string& key) const { return members.count(key) != 0; }
  // The member, or a null value when absent.
  const JsonValue& operator[](const std::string& key) const {
    // A function-local static outlives the call, so lookups can chain: v["a"]["b"][0] yields null
    // when any step is missing instead of failing.
    static const JsonValue none;
    auto it = members.find(key);
    return it == members.end() ? none : it->second;
  }
  // The item, or a null value when there is none at i.
  const JsonValue& operator[](size_t i) const {
    static const JsonValue none;
    return i < items.size() ? items[i] : none;
  }
  // Every type other than an array counts its members, so a string or a number answers 0.
  size_t size() const { return type == array_value ? items.size() : members.size(); }
};

namespace json_lite {
// Appends code point c as UTF-8, by the toolkit's rule (a lone surrogate becomes U+FFFD).
inline void AppendUtf8(std::string& out, unsigned long c) {
  // Values above 0xFFFFFFFF, possible where unsigned long is 64 bits wide, become U+FFFD before
  // narrowing to 32 bits.
  ON_AppendUTF8(out, static_cast<ON__UINT32>(c > 0xFFFFFFFFul ? 0xFFFD : c));
}

// The UTF-8 form of a wide string, for comparing the toolkit's names with a dump's text.
inline std::string Utf8(const wchar_t* s) {
  // A null pointer is given length 0.
  return ON_WideStringToUTF8(s, s ? std::wcslen(s) : 0);
}
} // namespace json_lite

namespace json_lite_detail {
// A recursive-descent reader over a string it only borrows, with m_i as the read position; the
// string must outlive the parser.
class Parser {
public:
  explicit Parser(const std::string& s) : m_s(s) {}

  // Succeeds only for one value followed by nothing but whitespace, so "1 2" fails.
  bool Parse(JsonValue& v) {
    if (!Value(v)) return false;
    Space();
    return m_i == m_s.size();
  }

private:
  void Space() {
    while (m_i < m_s.size() &&
           (m_s[m_i] == ' ' || m_s[m_i] == '\n' || m_s[m_i] == '\r' || m_s[m_i] == '\t'))
      m_i++;
  }

  // Matches at m_i without looking past the word, so "trueish" matches "true" here and then fails
  // afterwards.
  bool Literal(const char* word) {
    const std::string w(word);
    if (m_s.compare(m_i, w.size(), w) != 0) return false;
    m_i += w.size();
    return true;
  }

  // Reads the next four characters in base 16 and always advances by four; "00e9" gives 0xE9,
  // which is appended as two UTF-8 bytes.
  bool Hex4(unsigned long& c) {
    if (m_i + 4 > m_s.size()) return false;
    c = std::strtoul(m_s.substr(m_i, 4).c_str(), nullptr, 16);
    m_i += 4;
    return true;
  }

  bool String(std::string& out) {
    if (m_i >= m_s.size() || m_s[m_i] != '"') return false;
    m_i++;
    while (m_i < m_s.size() && m_s[m_i] != '"') {
      char c = m_s[m_i++];
      if (c != '\\') {
        out += c;
        continue;
      }
      if (m_i >= m_s.size()) return false;
      c = m_s[m_i++];
      switch (c) {
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      case 't':
        out += '\t';
        break;
      case 'b':
        out += '\b';
        break;
      case 'f':
        out += '\f';
        break;
      case 'u': {
        unsigned long u = 0;
        if (!Hex4(u)) return false;
        if (u >= 0xD800 && u < 0xDC00 && m_s.compare(m_i, 2, "\\u") == 0) {
          m_i += 2;
          unsigned long low = 0;
          if (!Hex4(low)) return false;
          u = 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
        }
        json_lite::AppendUtf8(out, u);
        break;
      }
      default:
        out += c;
      }
    }
    // Reaching the end of the text without a closing quote fails.
    if (m_i >= m_s.size()) return false;
    m_i++;
    return true;
  }

  bool Value(JsonValue& v) {
    Space();
    if (m_i >= m_s.size()) return false;
    const char c = m_s[m_i];
    if (c == '{') {
      m_i++;
      v.type = JsonValue::object_value;
      Space();
      // An empty object is handled before the loop because the loop requires a key.
      if (m_i < m_s.size() && m_s[m_i] == '}') {
        m_i++;
        return true;
      }
      for (;;) {
        Space();
        std::string key;
        if (!String(key)) return false;
        Space();
        if (m_i >= m_s.size() || m_s[m_i++] != ':') return false;
        // Indexing the map creates the member and the value is then parsed into it in place.
        if (!Value(v.members[key])) return false;
        Space();
        if (m_i >= m_s.size()) return false;
        if (m_s[m_i] == ',') {
          m_i++;
          continue;
        }
        if (m_s[m_i++] != '}') return false;
        return true;
      }
    }
    if (c == '[') {
      m_i++;
      v.type = JsonValue::array_value;
      Space();
      if (m_i < m_s.size() && m_s[m_i] == ']') {
        m_i++;
        return true;
      }
      for (;;) {
        // Each item is added first and parsed in place; on failure the partial item stays, but the
        // parse answers false.
        v.items.emplace_back();
        if (!Value(v.items.back())) return false;
        Space();
        if (m_i >= m_s.size()) return false;
        if (m_s[m_i] == ',') {
          m_i++;
          continue;
        }
        if (m_s[m_i++] != ']') return false;
        return true;
      }
    }
    if (c == '"') {
      v.type = JsonValue::string_value;
      return String(v.text);
    }
    if (Literal("true")) {
      v.type = JsonValue::bool_value;
      v.b = true;
      return true;
    }
    if (Literal("false")) {
      v.type = JsonValue::bool_value;
      return true;
    }
    // null leaves the type as null_value, which holds because ParseJson starts from a fresh value.
    if (Literal("null")) return true;
    // Anything else is read by strtod; when no number starts at m_i, the value fails.
    const char* begin = m_s.c_str() + m_i;
    char* end = nullptr;
    v.number = std::strtod(begin, &end);
    if (end == begin) return false;
    v.type = JsonValue::number_value;
    m_i += static_cast<size_t>(end - begin);
    return true;
  }

  const std::string& m_s;
  size_t m_i = 0;
};
} // namespace json_lite_detail

inline bool ParseJson(const std::string& text, JsonValue& value) {
  // Resets the value so nothing from an earlier call remains; after a failure it may hold what was
  // parsed so far.
  value = JsonValue();
  return json_lite_detail::Parser(text).Parse(value);
}

// Parses the whole file at path; false when it cannot be opened or is not one JSON value.
inline bool ReadJsonFile(const std::string& path, JsonValue& value) {
  value = JsonValue();
  // Binary mode passes every byte through unchanged, and the whole file is read into memory before
  // parsing.
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::stringstream text;
  text << in.rdbuf();
  return ParseJson(text.str(), value);
}
