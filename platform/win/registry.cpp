// The registry store in a .reg-like text file:
//   [HKEY_CURRENT_USER\Software\Kovrel\Raftel for AutoCAD]
//   "Explode Meshes"=dword:00000001
//   "Name"="text with \" and \\ escaped"
// The file is read before each access and rewritten whole (through a temporary file and a
// rename) after each write. An unreadable or damaged line is skipped, never fatal: a value
// that cannot be read reads as absent.
#include "bvkwin_registry.h"

#include "bvkui.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace bvkwin {
namespace {

// One value of a key: a DWORD when isDword is set, otherwise the string in text, so a
// default-constructed Value is the DWORD 0.
struct Value {
  std::wstring name;
  bool isDword = true;
  std::uint32_t dword = 0;
  std::wstring text;
};

// One bracketed section of the file with its values in file order; path holds the hive root and
// the subkey joined by backslashes.
struct Key {
  std::wstring path; // "HKEY_CURRENT_USER\..."
  std::vector<Value> values;
};

// Empty until SetRegistryPath is called; RegistryPath then prefers it over every environment
// variable.
std::string& ChosenPath() {
  static std::string path;
  return path;
}

// Successful writes in the order they were made, each as path\name=shown; it lasts for the process
// and is never stored in the file.
std::vector<std::wstring>& Journal() {
  static std::vector<std::wstring> journal;
  return journal;
}

// Only ASCII A to Z are folded, so names match without regard to case for ASCII letters alone:
// "Explode MESHES" matches "explode meshes".
std::wstring Lower(std::wstring s) {
  for (wchar_t& c : s)
    if (c >= L'A' && c <= L'Z') c = c - L'A' + L'a';
  return s;
}

std::wstring HivePath(Hive hive, const std::wstring& key) {
  std::wstring root = hive == Hive::CurrentUser ? L"HKEY_CURRENT_USER" : L"HKEY_LOCAL_MACHINE";
  std::wstring k = key;
  while (!k.empty() && k.front() == L'\\')
    k.erase(k.begin());
  while (!k.empty() && k.back() == L'\\')
    k.pop_back();
  return k.empty() ? root : root + L"\\" + k;
}

// A backslash goes before each quote and backslash, and a newline is written as the two characters
// \n, so a"b\c becomes a\"b\\c; ReadQuoted undoes exactly these.
std::wstring Escape(const std::wstring& s) {
  std::wstring out;
  for (wchar_t c : s) {
    if (c == L'"' || c == L'\\') out += L'\\';
    if (c == L'\n') {
      out += L"\\n";
      continue;
    }
    out += c;
  }
  return out;
}

// Reads a quoted string starting at s[i] == '"'; answers false when it is not closed.
bool ReadQuoted(const std::wstring& s, std::size_t& i, std::wstring& out) {
  if (i >= s.size() || s[i] != L'"') return false;
  for (++i; i < s.size(); ++i) {
    if (s[i] == L'"') {
      // Leaves i just past the closing quote, where ParseValue expects the '=' or the end of the
      // line.
      ++i;
      return true;
    }
    // A backslash takes the next character literally, except that \n turns back into a newline.
    if (s[i] == L'\\' && i + 1 < s.size()) {
      ++i;
      out += s[i] == L'n' ? L'\n' : s[i];
    } else {
      out += s[i];
    }
  }
  return false;
}

// A line is "name"=dword:hhhhhhhh or "name"="text"; anything else, including characters after the
// closing quote, makes the line unreadable, and Load drops it.
bool ParseValue(const std::wstring& line, Value& v) {
  std::size_t i = 0;
  if (!ReadQuoted(line, i, v.name) || i >= line.size() || line[i] != L'=') return false;
  ++i;
  const std::wstring dw = L"dword:";
  if (line.compare(i, dw.size(), dw) == 0) {
    std::wstring hex = line.substr(i + dw.size());
    // At most eight hex digits, so the number always fits 32 bits: dword:00000001 yields 1, and a
    // ninth digit rejects the line.
    if (hex.empty() || hex.size() > 8) return false;
    wchar_t* end = nullptr;
    unsigned long value = std::wcstoul(hex.c_str(), &end, 16);
    // wcstoul must consume the whole rest of the line, so dword:1g is refused.
    if (!end || *end != L'\0') return false;
    v.isDword = true;
    v.dword = static_cast<std::uint32_t>(value);
    return true;
  }
  v.isDword = false;
  return ReadQuoted(line, i, v.text) && i == line.size();
}

// A missing or unreadable file gives no keys, so every read then answers absent; lines before the
// first [section] have no key to join and are dropped.
std::vector<Key> Load() {
  std::vector<Key> keys;
  std::ifstream in(RegistryPath(), std::ios::binary);
  std::string raw;
  while (std::getline(in, raw)) {
    // Strips the carriage return of CRLF line ends so a file edited on Windows still parses.
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    std::wstring line = bvkui::FromUtf8(raw);
    if (line.size() >= 2 && line.front() == L'[' && line.back() == L']') {
      // Each bracketed line starts a new Key, even when the same path appeared earlier in the
      // file.
      keys.push_back(Key{line.substr(1, line.size() - 2), {}});
      continue;
    }
    Value v;
    if (!keys.empty() && ParseValue(line, v)) keys.back().values.push_back(v);
  }
  return keys;
}

void MakeParentFolders(const std::string& path) {
  // Searching from index 1 skips the leading slash of an absolute path; each prefix is made with
  // mkdir and failures are ignored, so /a/b/c.reg creates /a and then /a/b.
  for (std::size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1))
    ::mkdir(path.substr(0, at).c_str(), 0700);
}

// Dwords are written as eight lowercase hex digits (1 as dword:00000001), and each key is followed
// by a blank line, the format Load reads back.
bool Save(const std::vector<Key>& keys) {
  std::wostringstream out;
  for (const Key& k : keys) {
    out << L'[' << k.path << L"]\n";
    for (const Value& v : k.values) {
      out << L'"' << Escape(v.name) << L"\"=";
      if (v.isDword) {
        wchar_t hex[16];
        std::swprintf(hex, 16, L"dword:%08x", static_cast<unsigned>(v.dword));
        out << hex << L'\n';
      } else {
        out << L'"' << Escape(v.text) << L"\"\n";
      }
    }
    out << L'\n';
  }
  const std::string path = RegistryPath();
  MakeParentFolders(path);
  const std::string temp = path + ".tmp";
  {
    std::ofstream file(temp, std::ios::binary | std::ios::trunc);
    std::string bytes = bvkui::ToUtf8(out.str());
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!file.good()) return false;
  }
  // The temporary file sits beside the target, so the rename replaces the store in one step and a
  // reader sees either the old or the new content.
  return std::rename(temp.c_str(), path.c_str()) == 0;
}

Key* FindKey(std::vector<Key>& keys, const std::wstring& path) {
  for (Key& k : keys)
    if (Lower(k.path) == Lower(path)) return &k;
  return nullptr;
}

const Value* FindValue(const std::vector<Key>& keys, Hive hive, const std::wstring& key,
                       const std::wstring& name) {
  std::wstring path = Lower(HivePath(hive, key));
  for (const Key& k : keys) {
    if (Lower(k.path) != path) continue;
    for (const Value& v : k.values)
      if (Lower(v.name) == Lower(name)) return &v;
  }
  return nullptr;
}

// Reads, changes and rewrites the whole file: a missing key is appended, an existing value of the
// same name (ASCII case ignored) is replaced, otherwise the value is appended.
bool Store(Hive hive, const std::wstring& key, const Value& value, const std::wstring& shown) {
  std::vector<Key> keys = Load();
  std::wstring path = HivePath(hive, key);
  Key* k = FindKey(keys, path);
  if (!k) {
    keys.push_back(Key{path, {}});
    k = &keys.back();
  }
  Value* slot = nullptr;
  for (Value& v : k->values)
    if (Lower(v.name) == Lower(value.name)) slot = &v;
  if (slot)
    *slot = value;
  else
    k->values.push_back(value);
  // The journal records only writes that reached the file; shown is the caller's rendering, e.g. 1
  // for a dword or the text in quotes for a string.
  if (!Save(keys)) return false;
  Journal().push_back(path + L"\\" + value.name + L"=" + shown);
  return true;
}

} // namespace

void SetRegistryPath(const std::string& path) {
  ChosenPath() = path;
}

// Chosen in this order: the path set by SetRegistryPath, BVK_REGISTRY,
// $XDG_CONFIG_HOME/bvk/registry.reg, then $HOME/.config/bvk/registry.reg with /tmp used when HOME
// is unset; an empty BVK_REGISTRY or XDG_CONFIG_HOME counts as unset.
std::string RegistryPath() {
  if (!ChosenPath().empty()) return ChosenPath();
  if (const char* env = std::getenv("BVK_REGISTRY"); env && *env) return env;
  const char* config = std::getenv("XDG_CONFIG_HOME");
  std::string base =
      config && *config
          ? config
          : std::string(std::getenv("HOME") ? std::getenv("HOME") : "/tmp") + "/.config";
  return base + "/bvk/registry.reg";
}

// Answers false, leaving value unchanged, when the value is absent or holds a string.
bool RegReadDword(Hive hive, const std::wstring& key, const std::wstring& name,
                  std::uint32_t& value) {
  std::vector<Key> keys = Load();
  const Value* v = FindValue(keys, hive, key, name);
  if (!v || !v->isDword) return false;
  value = v->dword;
  return true;
}

bool RegWriteDword(Hive hive, const std::wstring& key, const std::wstring& name,
                   std::uint32_t value) {
  Value v;
  v.name = name;
  v.dword = value;
  return Store(hive, key, v, std::to_wstring(value));
}

// Answers false, leaving value unchanged, when the value is absent or holds a dword.
bool RegReadString(Hive hive, const std::wstring& key, const std::wstring& name,
                   std::wstring& value) {
  std::vector<Key> keys = Load();
  const Value* v = FindValue(keys, hive, key, name);
  if (!v || v->isDword) return false;
  value = v->text;
  return true;
}

bool RegWriteString(Hive hive, const std::wstring& key, const std::wstring& name,
                    const std::wstring& value) {
  Value v;
  v.name = name;
  v.isDword = false;
  v.text = value;
  return Store(hive, key, v, L"\"" + value + L"\"");
}

// Returned as a copy, so later writes do not change what the caller holds.
std::vector<std::wstring> RegistryJournal() {
  return Journal();
}
void ClearRegistryJournal() {
  Journal().clear();
}

} // namespace bvkwin
