// Files, paths and the environment with Windows C runtime behaviour: text-mode streams that
// translate line ends, wide paths, 8-bit character reads and writes, _wsplitpath, and an
// environment whose names compare without regard to letter case.
#include "windows.h"

#include "bvkui.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

extern char** environ;

namespace {

// A text-mode stream over a binary one: CR LF reads as LF, LF writes as CR LF.
struct TextStream {
  FILE* raw = nullptr;
};

ssize_t TextRead(void* cookie, char* buffer, size_t size) {
  FILE* raw = static_cast<TextStream*>(cookie)->raw;
  size_t n = 0;
  while (n < size) {
    int c = std::getc(raw);
    if (c == EOF) break;
    if (c == '\r') {
      int next = std::getc(raw);
      if (next == '\n')
        c = '\n';
      else if (next != EOF)
        std::ungetc(next, raw);
    }
    buffer[n++] = static_cast<char>(c);
    if (c == '\n') break; // hands lines over promptly; the caller asks again
  }
  if (n == 0 && std::ferror(raw)) return -1;
  return static_cast<ssize_t>(n);
}

ssize_t TextWrite(void* cookie, const char* buffer, size_t size) {
  FILE* raw = static_cast<TextStream*>(cookie)->raw;
  for (size_t i = 0; i < size; ++i) {
    if (buffer[i] == '\n' && std::putc('\r', raw) == EOF) return -1;
    if (std::putc(buffer[i], raw) == EOF) return -1;
  }
  return static_cast<ssize_t>(size);
}

// Positions are those of the file itself, as Windows' ftell reports them in text mode; a
// rewind or a seek to a remembered position is what the system's code does with them.
int TextSeek(void* cookie, off64_t* offset, int whence) {
  FILE* raw = static_cast<TextStream*>(cookie)->raw;
  if (std::fseek(raw, static_cast<long>(*offset), whence) != 0) return -1;
  *offset = std::ftell(raw);
  return 0;
}

int TextClose(void* cookie) {
  auto* stream = static_cast<TextStream*>(cookie);
  int result = std::fclose(stream->raw);
  delete stream;
  return result;
}

// A text-mode stream over an open binary one; on failure the binary one is closed.
FILE* TextOver(FILE* raw, const std::string& mode) {
  auto* stream = new TextStream{raw};
  cookie_io_functions_t io{TextRead, TextWrite, TextSeek, TextClose};
  FILE* text = fopencookie(stream, mode.c_str(), io);
  if (!text) {
    std::fclose(raw);
    delete stream;
  }
  return text;
}

// Windows mode letters: r w a, '+', 't' text (the default), 'b' binary; others are ignored.
FILE* OpenWindowsMode(const std::string& path, const std::string& mode) {
  std::string base;
  bool binary = false, plus = false;
  for (char c : mode) {
    if (c == 'r' || c == 'w' || c == 'a')
      base = std::string(1, c);
    else if (c == '+')
      plus = true;
    else if (c == 'b')
      binary = true;
  }
  if (base.empty() || path.empty()) {
    errno = EINVAL;
    return nullptr;
  }
  // Windows refuses to open a folder as a file (EACCES); glibc would open it for reading.
  struct stat info;
  if (::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
    errno = EACCES;
    return nullptr;
  }
  std::string native = base + (plus ? "+" : "") + "b";
  FILE* raw = std::fopen(path.c_str(), native.c_str());
  if (!raw || binary) return raw;
  return TextOver(raw, base + (plus ? "+" : ""));
}

// Creates "<folder>/<prefix>XXXXXX<suffix>" with mkostemps, which draws the six characters and
// opens exclusively (O_EXCL refuses an existing name, a link included), drawing again while the
// name is taken.
FILE* CreateTemp(const std::string& folder, const std::string& prefix, const std::string& suffix,
                 const std::string& mode, std::string& name) {
  bool binary = false, plus = false, write = false;
  for (char c : mode) {
    if (c == 'w')
      write = true;
    else if (c == 'r' || c == 'a')
      return nullptr;
    else if (c == '+')
      plus = true;
    else if (c == 'b')
      binary = true;
  }
  if (!write || folder.empty()) return nullptr;
  std::string full = folder + "/" + prefix + "XXXXXX" + suffix;
  const int fd = ::mkostemps(&full[0], static_cast<int>(suffix.size()), O_CLOEXEC);
  if (fd < 0) return nullptr;
  name = full.substr(folder.size() + 1);
  FILE* raw = ::fdopen(fd, plus ? "w+b" : "wb");
  if (!raw) {
    ::close(fd);
    ::unlink(full.c_str());
    return nullptr;
  }
  if (binary) return raw;
  FILE* text = TextOver(raw, plus ? "w+" : "w");
  if (!text) ::unlink(full.c_str());
  return text;
}

// A backslash is a separator, as the system's code writes paths; but a Linux file name may
// hold one, so a name that exists only as it stands (the separator reading names nothing) is
// taken as it stands.
std::string NativePath(std::string path) {
  if (path.find('\\') == std::string::npos) return path;
  std::string mapped = path;
  for (char& c : mapped)
    if (c == '\\') c = '/';
  struct stat st;
  if (::stat(mapped.c_str(), &st) != 0 && ::stat(path.c_str(), &st) == 0) return path;
  return mapped;
}

std::string NativePath(const wchar_t* path) {
  return path ? NativePath(bvkui::ToUtf8(path)) : std::string();
}

bool SameNameNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// Windows finds an environment variable whatever the letter case of its name: an exact match
// first, else the first entry whose name differs only in case.
const char* FindEnvEntry(const std::string& name) {
  if (name.empty() || name.find('=') != std::string::npos) return nullptr;
  if (const char* exact = std::getenv(name.c_str())) return exact;
  for (char** e = environ; e && *e; ++e) {
    const char* eq = std::strchr(*e, '=');
    if (eq && SameNameNoCase(std::string(*e, static_cast<std::size_t>(eq - *e)), name))
      return eq + 1;
  }
  return nullptr;
}

// Every Windows process has TEMP and TMP, and code written for it looks them up without a
// fallback. One the environment lacks takes the other's value, else TMPDIR's, else /tmp.
const char* FindEnv(const std::string& name) {
  if (const char* value = FindEnvEntry(name)) return value;
  const bool temp = SameNameNoCase(name, "TEMP");
  if (!temp && !SameNameNoCase(name, "TMP")) return nullptr;
  if (const char* other = FindEnvEntry(temp ? "TMP" : "TEMP")) return other;
  const char* tmpdir = std::getenv("TMPDIR");
  return tmpdir && *tmpdir ? tmpdir : "/tmp";
}

template <class Ch> void CopyOut(Ch* target, const std::basic_string<Ch>& text) {
  if (!target) return;
  std::copy(text.begin(), text.end(), target);
  target[text.size()] = Ch(0);
}

// Drive "X:", directory up to and including the last separator, name, extension from the
// name's last dot (with the dot).
template <class Ch> void SplitPath(const Ch* path, Ch* drive, Ch* dir, Ch* fname, Ch* ext) {
  std::basic_string<Ch> p = path ? path : std::basic_string<Ch>();
  std::basic_string<Ch> d;
  if (p.size() >= 2 && p[1] == Ch(':')) {
    d = p.substr(0, 2);
    p = p.substr(2);
  }
  std::size_t slash = p.find_last_of(std::basic_string<Ch>{Ch('/'), Ch('\\')});
  std::basic_string<Ch> directory =
      slash == std::basic_string<Ch>::npos ? std::basic_string<Ch>() : p.substr(0, slash + 1);
  std::basic_string<Ch> rest = slash == std::basic_string<Ch>::npos ? p : p.substr(slash + 1);
  std::size_t dot = rest.find_last_of(Ch('.'));
  std::basic_string<Ch> name = dot == std::basic_string<Ch>::npos ? rest : rest.substr(0, dot);
  std::basic_string<Ch> extension =
      dot == std::basic_string<Ch>::npos ? std::basic_string<Ch>() : rest.substr(dot);
  CopyOut(drive, d);
  CopyOut(dir, directory);
  CopyOut(fname, name);
  CopyOut(ext, extension);
}

template <class Ch>
void MakePath(Ch* path, const Ch* drive, const Ch* dir, const Ch* fname, const Ch* ext) {
  std::basic_string<Ch> out;
  if (drive && *drive) {
    out += drive[0];
    out += Ch(':');
  }
  if (dir && *dir) {
    out += dir;
    if (out.back() != Ch('/') && out.back() != Ch('\\')) out += Ch('\\');
  }
  if (fname) out += fname;
  if (ext && *ext) {
    if (*ext != Ch('.')) out += Ch('.');
    out += ext;
  }
  CopyOut(path, out);
}

template <class Ch> int CompareNoCase(const Ch* a, const Ch* b, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    std::uint32_t x = static_cast<std::uint32_t>(a[i]), y = static_cast<std::uint32_t>(b[i]);
    if (sizeof(Ch) == 1) x &= 0xFF, y &= 0xFF;
    if (x >= 'A' && x <= 'Z') x += 'a' - 'A';
    if (y >= 'A' && y <= 'Z') y += 'a' - 'A';
    if (x != y) return x < y ? -1 : 1;
    if (x == 0) return 0;
  }
  return 0;
}

} // namespace

FILE* _wfopen(const wchar_t* path, const wchar_t* mode) {
  if (!path || !mode) return nullptr;
  return OpenWindowsMode(NativePath(path), bvkwin::Narrow(mode));
}

// An 8-bit path is in the 8-bit character set (byte b is U+00b), like the file's text.
FILE* bvkwin_fopen(const char* path, const char* mode) {
  if (!path || !mode) return nullptr;
  return OpenWindowsMode(NativePath(bvkwin::Widen(path).c_str()), mode);
}

std::string bvkwin::NativePath(const wchar_t* path) {
  return ::NativePath(path);
}

int _wremove(const wchar_t* path) {
  return std::remove(NativePath(path).c_str());
}
int bvkwin_remove(const char* path) {
  return path ? std::remove(NativePath(bvkwin::Widen(path).c_str()).c_str()) : -1;
}

namespace {
// The folder in native form without trailing separators ("/" stays itself).
std::string TempFolder(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/')
    folder.pop_back();
  return folder;
}
} // namespace

FILE* bvkwin_wcreatetemp(const wchar_t* folder, const wchar_t* prefix, const wchar_t* suffix,
                         const wchar_t* mode, wchar_t* path, std::size_t count) {
  if (path && count) path[0] = L'\0';
  if (!folder || !mode || !path || !count) return nullptr;
  std::wstring given = folder;
  while (!given.empty() && (given.back() == L'\\' || given.back() == L'/'))
    given.pop_back();
  std::string name;
  FILE* file = CreateTemp(TempFolder(NativePath(folder)), prefix ? bvkui::ToUtf8(prefix) : "",
                          suffix ? bvkui::ToUtf8(suffix) : "", bvkwin::Narrow(mode), name);
  if (!file) return nullptr;
  std::wstring full = given + L"\\" + bvkui::FromUtf8(name);
  if (full.size() + 1 > count) {
    std::fclose(file);
    std::remove((TempFolder(NativePath(folder)) + "/" + name).c_str());
    return nullptr;
  }
  std::copy(full.begin(), full.end(), path);
  path[full.size()] = L'\0';
  return file;
}

FILE* bvkwin_createtemp(const char* folder, const char* prefix, const char* suffix,
                        const char* mode, char* path, std::size_t count) {
  if (path && count) path[0] = '\0';
  if (!folder || !mode || !path || !count) return nullptr;
  std::wstring wide[3] = {bvkwin::Widen(folder), bvkwin::Widen(prefix ? prefix : ""),
                          bvkwin::Widen(suffix ? suffix : "")};
  std::wstring wideMode = bvkwin::Widen(mode);
  std::wstring widePath(count, L'\0');
  FILE* file = bvkwin_wcreatetemp(wide[0].c_str(), wide[1].c_str(), wide[2].c_str(),
                                  wideMode.c_str(), &widePath[0], count);
  if (!file) return nullptr;
  std::string narrow = bvkwin::Narrow(widePath.c_str());
  std::copy(narrow.begin(), narrow.end(), path);
  path[narrow.size()] = '\0';
  return file;
}

wint_t bvkwin_fgetwc(FILE* stream) {
  int c = std::fgetc(stream);
  return c == EOF ? WEOF : static_cast<wint_t>(static_cast<unsigned char>(c));
}

// At most size-1 characters; stops after a line end, which is kept, as fgetws does.
wchar_t* bvkwin_fgetws(wchar_t* buffer, int size, FILE* stream) {
  if (!buffer || size <= 0 || !stream) return nullptr;
  int n = 0;
  while (n < size - 1) {
    int c = std::fgetc(stream);
    if (c == EOF) break;
    buffer[n++] = static_cast<wchar_t>(static_cast<unsigned char>(c));
    if (c == '\n') break;
  }
  if (n == 0) return nullptr;
  buffer[n] = L'\0';
  return buffer;
}

wint_t bvkwin_fputwc(wchar_t c, FILE* stream) {
  char b = static_cast<std::uint32_t>(c) > 0xFF ? '?' : static_cast<char>(c);
  return std::fputc(b, stream) == EOF ? WEOF : static_cast<wint_t>(c);
}

int bvkwin_fputws(const wchar_t* text, FILE* stream) {
  if (!text) return EOF;
  std::string bytes = bvkwin::Narrow(text);
  return std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size() ? 0 : EOF;
}

int bvkwin_vfwprintf(FILE* stream, const wchar_t* format, va_list args) {
  std::string bytes = bvkwin::Narrow(bvkwin::FormatV(format, args));
  if (std::fwrite(bytes.data(), 1, bytes.size(), stream) != bytes.size()) return -1;
  return static_cast<int>(bytes.size());
}

int bvkwin_fwprintf(FILE* stream, const wchar_t* format, ...) {
  va_list args;
  va_start(args, format);
  int n = bvkwin_vfwprintf(stream, format, args);
  va_end(args);
  return n;
}

int bvkwin_vfprintf(FILE* stream, const char* format, va_list args) {
  std::string bytes = bvkwin::FormatV(format, args);
  if (std::fwrite(bytes.data(), 1, bytes.size(), stream) != bytes.size()) return -1;
  return static_cast<int>(bytes.size());
}

int bvkwin_fprintf(FILE* stream, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int n = bvkwin_vfprintf(stream, format, args);
  va_end(args);
  return n;
}

void _wsplitpath(const wchar_t* path, wchar_t* drive, wchar_t* dir, wchar_t* fname, wchar_t* ext) {
  SplitPath(path, drive, dir, fname, ext);
}
void _splitpath(const char* path, char* drive, char* dir, char* fname, char* ext) {
  SplitPath(path, drive, dir, fname, ext);
}
void _wmakepath(wchar_t* path, const wchar_t* drive, const wchar_t* dir, const wchar_t* fname,
                const wchar_t* ext) {
  MakePath(path, drive, dir, fname, ext);
}
void _makepath(char* path, const char* drive, const char* dir, const char* fname, const char* ext) {
  MakePath(path, drive, dir, fname, ext);
}

// The wide value is kept per name so that the pointer stays valid, as Windows' does, until
// the environment changes; per thread, so that threads reading the environment at once do not
// rewrite each other's copies.
wchar_t* _wgetenv(const wchar_t* name) {
  thread_local std::map<std::string, std::wstring> values;
  if (!name) return nullptr;
  std::string key = bvkui::ToUtf8(name);
  const char* value = FindEnv(key);
  if (!value) return nullptr;
  std::wstring& slot = values[key];
  slot = bvkui::FromUtf8(value);
  return &slot[0];
}

char* bvkwin_getenv(const char* name) {
  return const_cast<char*>(name ? FindEnv(name) : nullptr);
}

int _wtoi(const wchar_t* text) {
  return text ? static_cast<int>(std::wcstol(text, nullptr, 10)) : 0;
}
double _wtof(const wchar_t* text) {
  return text ? std::wcstod(text, nullptr) : 0.0;
}

int _wcsicmp(const wchar_t* a, const wchar_t* b) {
  return CompareNoCase(a, b, static_cast<std::size_t>(-1));
}
int _stricmp(const char* a, const char* b) {
  return CompareNoCase(a, b, static_cast<std::size_t>(-1));
}
int _wcsnicmp(const wchar_t* a, const wchar_t* b, std::size_t n) {
  return CompareNoCase(a, b, n);
}
int _strnicmp(const char* a, const char* b, std::size_t n) {
  return CompareNoCase(a, b, n);
}
