// Version resources: the blocks that modules register, found by the module's file name and
// laid out in the caller's buffer so that VerQueryValue can hand out pointers into it.
//
// Layout of a block (all offsets from its start, every part 4-byte aligned):
//   Header, VS_FIXEDFILEINFO, one translation DWORD (language | code page << 16),
//   Entry[stringCount], then the names and wide values (wchar_t) and the 8-bit values.
#include "windows.h"

#include "bvkui.h"

#include <cstdint>
#include <cwctype>
#include <map>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

const std::uint32_t kMagic = 0x564B5642u; // "BVKV"

// size is the whole block in bytes and bounds every offset Query reads; stringCount is the length
// of the Entry table; reserved is written as 0.
struct Header {
  std::uint32_t magic;
  std::uint32_t size;
  std::uint32_t stringCount;
  std::uint32_t reserved;
};

// All offsets count from the block's start; length counts characters including the terminator, so
// the value "1.2" has length 4.
struct Entry {
  std::uint32_t name;        // wide, terminated
  std::uint32_t wideValue;   // wide, terminated
  std::uint32_t narrowValue; // 8-bit, terminated
  std::uint32_t length;      // characters of the value with the terminator
};

// Maps a module to the caller's VersionRes; only the pointer is kept, so the block must stay valid
// until it is unregistered.
std::map<HINSTANCE, const bvkwin::VersionRes*>& Blocks() {
  static std::map<HINSTANCE, const bvkwin::VersionRes*> blocks;
  return blocks;
}

// Backslashes become slashes, so a\b.dll compares as a/b.dll.
std::string Native(std::string path) {
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

// Same device and inode means the same file however the two paths spell it; a path that cannot be
// stat'ed never matches.
bool SameFile(const std::string& a, const std::string& b) {
  struct stat x, y;
  if (::stat(a.c_str(), &x) != 0 || ::stat(b.c_str(), &y) != 0) return false;
  return x.st_dev == y.st_dev && x.st_ino == y.st_ino;
}

std::string BaseName(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The block of the loaded module whose file is `name`; a name without a folder matches a
// module's file name alone, as Windows finds a loaded module by name.
const bvkwin::VersionRes* FindBlock(const std::string& name) {
  if (name.empty()) return nullptr;
  // A bare name such as y.dll matches a module loaded from /opt/x/y.dll, compared with case;
  // modules whose file name cannot be obtained are skipped.
  const bool bare = name.find('/') == std::string::npos;
  for (const auto& entry : Blocks()) {
    wchar_t path[4096];
    if (GetModuleFileNameW(entry.first, path, 4096) == 0) continue;
    const std::string file = bvkui::ToUtf8(path);
    if (SameFile(file, name) || (bare && BaseName(file) == name)) return entry.second;
  }
  return nullptr;
}

// Rounds up to a multiple of four: 13 gives 16, and 16 stays 16.
std::uint32_t Align4(std::size_t n) {
  return static_cast<std::uint32_t>((n + 3) & ~std::size_t(3));
}

DWORD Pack(WORD high, WORD low) {
  return (static_cast<DWORD>(high) << 16) | low;
}

// The block as bytes (the layout above).
std::vector<unsigned char> Build(const bvkwin::VersionRes& res) {
  // First pass: at starts past the fixed parts and the Entry table, then walks each string's name,
  // wide value and narrow value, assigning offsets; its final value is the block size.
  std::size_t at =
      sizeof(Header) + sizeof(VS_FIXEDFILEINFO) + sizeof(DWORD) + res.stringCount * sizeof(Entry);
  std::vector<Entry> entries(res.stringCount);
  for (std::size_t i = 0; i < res.stringCount; ++i) {
    // A null name or value is laid out as an empty string.
    const std::wstring name = res.strings[i].name ? res.strings[i].name : L"";
    const std::wstring value = res.strings[i].value ? res.strings[i].value : L"";
    entries[i].name = static_cast<std::uint32_t>(at);
    at = Align4(at + (name.size() + 1) * sizeof(wchar_t));
    entries[i].wideValue = static_cast<std::uint32_t>(at);
    at = Align4(at + (value.size() + 1) * sizeof(wchar_t));
    entries[i].narrowValue = static_cast<std::uint32_t>(at);
    // The narrow value gets one byte per character plus the terminator: "1.2" takes 4 bytes, while
    // "1.23" takes 5, rounded up to 8.
    at = Align4(at + value.size() + 1);
    entries[i].length = static_cast<std::uint32_t>(value.size() + 1);
  }
  // Zero-filled, so alignment padding reads as zero.
  std::vector<unsigned char> bytes(at, 0);
  Header header{kMagic, static_cast<std::uint32_t>(at), static_cast<std::uint32_t>(res.stringCount),
                0};
  VS_FIXEDFILEINFO fixed{};
  fixed.dwSignature = VS_FFI_SIGNATURE;
  fixed.dwStrucVersion = VS_FFI_STRUCVERSION;
  fixed.dwFileVersionMS = Pack(res.fileVersion[0], res.fileVersion[1]);
  fixed.dwFileVersionLS = Pack(res.fileVersion[2], res.fileVersion[3]);
  fixed.dwProductVersionMS = Pack(res.productVersion[0], res.productVersion[1]);
  fixed.dwProductVersionLS = Pack(res.productVersion[2], res.productVersion[3]);
  fixed.dwFileFlagsMask = res.fileFlagsMask;
  fixed.dwFileFlags = res.fileFlags;
  fixed.dwFileOS = res.fileOS;
  fixed.dwFileType = res.fileType;
  fixed.dwFileSubtype = res.fileSubtype;
  // Code page in the high word and language in the low one, as the layout above describes; Hex8
  // later prints the two halves language first.
  const DWORD translation = Pack(res.codePage, res.language);
  unsigned char* p = bytes.data();
  std::memcpy(p, &header, sizeof(header));
  std::memcpy(p + sizeof(Header), &fixed, sizeof(fixed));
  std::memcpy(p + sizeof(Header) + sizeof(fixed), &translation, sizeof(translation));
  std::memcpy(p + sizeof(Header) + sizeof(fixed) + sizeof(DWORD), entries.data(),
              entries.size() * sizeof(Entry));
  for (std::size_t i = 0; i < res.stringCount; ++i) {
    const std::wstring name = res.strings[i].name ? res.strings[i].name : L"";
    const std::wstring value = res.strings[i].value ? res.strings[i].value : L"";
    std::memcpy(p + entries[i].name, name.c_str(), (name.size() + 1) * sizeof(wchar_t));
    std::memcpy(p + entries[i].wideValue, value.c_str(), (value.size() + 1) * sizeof(wchar_t));
    // The space reserved above assumes Narrow gives one byte per character of value.
    const std::string narrow = bvkwin::Narrow(value);
    std::memcpy(p + entries[i].narrowValue, narrow.c_str(), narrow.size() + 1);
  }
  return bytes;
}

// Builds the whole block only to measure it, so the size matches what Fill copies as long as the
// registration does not change between the two calls; handle is always set to 0.
DWORD SizeOf(const std::string& name, LPDWORD handle) {
  if (handle) *handle = 0;
  const bvkwin::VersionRes* res = FindBlock(name);
  if (!res) {
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return 0;
  }
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(Build(*res).size());
}

BOOL Fill(const std::string& name, DWORD size, LPVOID data) {
  const bvkwin::VersionRes* res = FindBlock(name);
  if (!res) {
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return FALSE;
  }
  const std::vector<unsigned char> bytes = Build(*res);
  // A null buffer, or one smaller than the block, fails with ERROR_INSUFFICIENT_BUFFER and nothing
  // is written.
  if (!data || size < bytes.size()) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::memcpy(data, bytes.data(), bytes.size());
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

bool SameNoCase(const std::wstring& a, const std::wstring& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::towlower(static_cast<wint_t>(a[i])) != std::towlower(static_cast<wint_t>(b[i])))
      return false;
  return true;
}

std::vector<std::wstring> Parts(const std::wstring& path) {
  std::vector<std::wstring> parts;
  std::wstring part;
  for (wchar_t c : path) {
    if (c == L'\\') {
      if (!part.empty()) parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty()) parts.push_back(part);
  return parts;
}

// Language first, then code page, each as four lowercase hex digits: language 0x0001 with code
// page 0x0002 gives "00010002"; nine characters hold the eight digits and the terminator.
std::wstring Hex8(DWORD translation) {
  wchar_t text[9];
  const DWORD language = translation & 0xFFFFu, codePage = translation >> 16;
  std::swprintf(text, 9, L"%04x%04x", static_cast<unsigned>(language),
                static_cast<unsigned>(codePage));
  return text;
}

// Hands out pointers into the caller's block, not copies. The root path gives the fixed info,
// VarFileInfo\Translation the translation DWORD, and StringFileInfo\<translation>\<name> the named
// value, wide or 8-bit by wide.
BOOL Query(LPCVOID block, const std::wstring& subBlock, bool wide, LPVOID* buffer, PUINT length) {
  if (!block || !buffer) return FALSE;
  const auto* base = static_cast<const unsigned char*>(block);
  Header header;
  std::memcpy(&header, base, sizeof(header));
  if (header.magic != kMagic) return FALSE;
  const std::size_t fixedAt = sizeof(Header);
  const std::size_t translationAt = fixedAt + sizeof(VS_FIXEDFILEINFO);
  const std::size_t entriesAt = translationAt + sizeof(DWORD);
  // Refuses a block whose Entry table would run past the size its header records.
  if (entriesAt + header.stringCount * sizeof(Entry) > header.size) return FALSE;
  auto answer = [&](std::size_t at, unsigned len) {
    *buffer = const_cast<unsigned char*>(base + at);
    if (length) *length = len;
    return TRUE;
  };
  const std::vector<std::wstring> parts = Parts(subBlock);
  if (parts.empty()) return answer(fixedAt, sizeof(VS_FIXEDFILEINFO));
  if (parts.size() == 2 && SameNoCase(parts[0], L"VarFileInfo") &&
      SameNoCase(parts[1], L"Translation"))
    return answer(translationAt, sizeof(DWORD));
  if (parts.size() != 3 || !SameNoCase(parts[0], L"StringFileInfo")) return FALSE;
  DWORD translation;
  std::memcpy(&translation, base + translationAt, sizeof(translation));
  // Only the block's own translation is accepted; the comparison ignores case, so uppercase hex
  // digits in the path also match.
  if (!SameNoCase(parts[1], Hex8(translation))) return FALSE;
  for (std::uint32_t i = 0; i < header.stringCount; ++i) {
    Entry entry;
    std::memcpy(&entry, base + entriesAt + i * sizeof(Entry), sizeof(entry));
    // An entry whose offsets lie outside the recorded size ends the query with failure instead of
    // being read.
    if (entry.name >= header.size || entry.wideValue >= header.size ||
        entry.narrowValue >= header.size)
      return FALSE;
    const auto* name = reinterpret_cast<const wchar_t*>(base + entry.name);
    if (!SameNoCase(name, parts[2])) continue;
    // length is in characters with the terminator for either form.
    return answer(wide ? entry.wideValue : entry.narrowValue, entry.length);
  }
  return FALSE;
}

} // namespace

namespace bvkwin {

// A null block is ignored; registering again for the same module replaces the earlier block.
void RegisterVersionResource(HINSTANCE module, const VersionRes* block) {
  if (block) Blocks()[module] = block;
}

void UnregisterVersionResource(HINSTANCE module, const VersionRes* block) {
  auto it = Blocks().find(module);
  // Erases only when the stored block is the one given, so unregistering a replaced block leaves
  // the newer registration in place.
  if (it != Blocks().end() && it->second == block) Blocks().erase(it);
}

} // namespace bvkwin

// A null name becomes an empty one, which FindBlock answers as not found.
DWORD GetFileVersionInfoSizeW(LPCWSTR fileName, LPDWORD handle) {
  return SizeOf(fileName ? Native(bvkui::ToUtf8(fileName)) : std::string(), handle);
}
DWORD GetFileVersionInfoSizeA(LPCSTR fileName, LPDWORD handle) {
  // 8-bit names are widened byte for byte before conversion to UTF-8.
  return SizeOf(fileName ? Native(bvkui::ToUtf8(bvkwin::Widen(fileName))) : std::string(), handle);
}
BOOL GetFileVersionInfoW(LPCWSTR fileName, DWORD, DWORD size, LPVOID data) {
  return Fill(fileName ? Native(bvkui::ToUtf8(fileName)) : std::string(), size, data);
}
BOOL GetFileVersionInfoA(LPCSTR fileName, DWORD, DWORD size, LPVOID data) {
  return Fill(fileName ? Native(bvkui::ToUtf8(bvkwin::Widen(fileName))) : std::string(), size,
              data);
}
BOOL VerQueryValueW(LPCVOID block, LPCWSTR subBlock, LPVOID* buffer, PUINT length) {
  return Query(block, subBlock ? subBlock : L"", true, buffer, length);
}
BOOL VerQueryValueA(LPCVOID block, LPCSTR subBlock, LPVOID* buffer, PUINT length) {
  // The A form hands out the 8-bit copies of string values; its path is widened byte for byte
  // first.
  return Query(block, bvkwin::Widen(subBlock ? subBlock : ""), false, buffer, length);
}
