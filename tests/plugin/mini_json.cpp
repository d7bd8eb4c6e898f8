// The small JSON reader (see mini_json.h).
#include "mini_json.h"

#include <cstdlib>

namespace plugin_test {

namespace {

// One shared null value is returned by both lookups on a miss, so a chain of [] needs no checks;
// as a static it outlives every caller.
const Json& NullJson() {
  static const Json null;
  return null;
}

// A recursive-descent reader: m_at is the cursor, and each method starts on the token it reads and
// leaves the cursor just after it.
class Parser {
 public:
  explicit Parser(const std::string& text) : m_text(text) {}

  // It dispatches on the first non-blank character; anything that is not a brace, bracket, quote
  // or keyword goes to strtod, so any form strtod accepts counts as a number.
  bool Value(Json& out) {
    Skip();
    if (m_at >= m_text.size()) return false;
    const char c = m_text[m_at];
    if (c == '{') return ObjectValue(out);
    if (c == '[') return ArrayValue(out);
    if (c == '"') {
      out.kind = Json::String;
      return StringValue(out.text);
    }
    if (Word("true")) {
      out.kind = Json::Bool;
      out.boolean = true;
      return true;
    }
    // For false, boolean keeps its default of false.
    if (Word("false")) {
      out.kind = Json::Bool;
      return true;
    }
    // For null, out keeps its kind, which is Null for a freshly made value.
    if (Word("null")) return true;
    const char* begin = m_text.c_str() + m_at;
    char* end = nullptr;
    out.number = std::strtod(begin, &end);
    // end == begin means strtod found no number at the cursor.
    if (end == begin) return false;
    out.kind = Json::Number;
    m_at += static_cast<size_t>(end - begin);
    return true;
  }

  // Blanks may trail the value; anything else left over makes ParseJson fail.
  bool AtEnd() {
    Skip();
    return m_at == m_text.size();
  }

 private:
  void Skip() {
    while (m_at < m_text.size() && (m_text[m_at] == ' ' || m_text[m_at] == '\n' || m_text[m_at] == '\r' ||
                                    m_text[m_at] == '\t'))
      ++m_at;
  }

  bool Word(const char* word) {
    const std::string w(word);
    // compare with a count stops at the end of the text, so a keyword cut short there does not
    // match.
    if (m_text.compare(m_at, w.size(), w) != 0) return false;
    m_at += w.size();
    return true;
  }

  bool StringValue(std::string& out) {
    ++m_at;
    while (m_at < m_text.size() && m_text[m_at] != '"') {
      if (m_text[m_at] == '\\' && m_at + 1 < m_text.size()) ++m_at;
      out += m_text[m_at++];
    }
    if (m_at >= m_text.size()) return false;
    ++m_at;
    return true;
  }

  bool ArrayValue(Json& out) {
    out.kind = Json::Array;
    ++m_at;
    Skip();
    // An empty array closes at once; otherwise a value must come before each comma, so a trailing
    // comma fails when the next value is read.
    if (m_at < m_text.size() && m_text[m_at] == ']') return ++m_at, true;
    while (true) {
      out.items.emplace_back();
      if (!Value(out.items.back())) return false;
      Skip();
      if (m_at >= m_text.size()) return false;
      if (m_text[m_at] == ']') return ++m_at, true;
      if (m_text[m_at++] != ',') return false;
    }
  }

  bool ObjectValue(Json& out) {
    out.kind = Json::Object;
    ++m_at;
    Skip();
    if (m_at < m_text.size() && m_text[m_at] == '}') return ++m_at, true;
    while (true) {
      Skip();
      std::string key;
      if (m_at >= m_text.size() || m_text[m_at] != '"' || !StringValue(key)) return false;
      Skip();
      if (m_at >= m_text.size() || m_text[m_at++] != ':') return false;
      // members[key] creates the entry the first time; a repeated key parses into the entry that
      // already exists.
      if (!Value(out.members[key])) return false;
      Skip();
      if (m_at >= m_text.size()) return false;
      if (m_text[m_at] == '}') return ++m_at, true;
      if (m_text[m_at++] != ',') return false;
    }
  }

  // Only a reference is kept, so the text must outlive the parser, as it does inside ParseJson.
  const std::string& m_text;
  size_t m_at = 0;
};

}  // namespace

const Json& Json::operator[](const std::string& key) const {
  auto found = members.find(key);
  return found == members.end() ? NullJson() : found->second;
}

// An index past the end gives the shared null value, like a missing key.
const Json& Json::operator[](size_t index) const { return index < items.size() ? items[index] : NullJson(); }

bool ParseJson(const std::string& text, Json& value) {
  Parser parser(text);
  // The text parses only if one value reads and nothing but blanks follows it.
  return parser.Value(value) && parser.AtEnd();
}

}  // namespace plugin_test
