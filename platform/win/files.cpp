// File moves, deletions, module file names and the thread's last error.
#include "windows.h"

#include "bvkui.h"

#include <cerrno>
#include <cstdio>
#include <dlfcn.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Each thread keeps its own last error, as on Windows, and starts at ERROR_SUCCESS until a call
// here sets it.
thread_local DWORD t_lastError = ERROR_SUCCESS;

// Every backslash becomes a separator, with no check of whether the name exists as it stands.
std::string Native(std::string path) {
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}
std::string Native(LPCWSTR path) {
  return path ? Native(bvkui::ToUtf8(path)) : std::string();
}
// An 8-bit path is widened before its UTF-8 form is made, so each byte is read in the 8-bit
// character set.
std::string Native(LPCSTR path) {
  return path ? Native(bvkui::ToUtf8(bvkwin::Widen(path))) : std::string();
}

// Only a missing file or folder and an existing name get their own codes; any other errno, such as
// EXDEV from a rename across file systems, reports ERROR_ACCESS_DENIED.
DWORD ErrorOf(int error) {
  switch (error) {
  case ENOENT:
  case ENOTDIR:
    return ERROR_FILE_NOT_FOUND;
  case EEXIST:
    return ERROR_ALREADY_EXISTS;
  default:
    return ERROR_ACCESS_DENIED;
  }
}

BOOL Fail(DWORD error) {
  t_lastError = error;
  return FALSE;
}

// stat follows links, so a target that is a link to a folder is refused too; rename then replaces
// an existing file in one step.
BOOL Move(const std::string& from, const std::string& to, DWORD flags) {
  if (from.empty() || to.empty()) return Fail(ERROR_INVALID_PARAMETER);
  struct stat info;
  if (::stat(to.c_str(), &info) == 0) {
    if (!(flags & MOVEFILE_REPLACE_EXISTING)) return Fail(ERROR_ALREADY_EXISTS);
    if (S_ISDIR(info.st_mode)) return Fail(ERROR_ACCESS_DENIED); // never replaces a folder
  }
  if (std::rename(from.c_str(), to.c_str()) != 0) return Fail(ErrorOf(errno));
  // Success clears the last error, so a caller reading it afterwards does not see an earlier
  // failure.
  t_lastError = ERROR_SUCCESS;
  return TRUE;
}

BOOL Delete(const std::string& path) {
  if (path.empty()) return Fail(ERROR_INVALID_PARAMETER);
  if (::unlink(path.c_str()) != 0) return Fail(ErrorOf(errno));
  t_lastError = ERROR_SUCCESS;
  return TRUE;
}

std::string ModulePath(HMODULE module) {
  // A null handle or the program's own handle means the executable; at most 4095 bytes are read,
  // and readlink does not terminate the buffer, so the length n bounds the string.
  if (!module || module == GetModuleHandle(nullptr)) {
    char buffer[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
  }
  Dl_info info;
  // dladdr finds the shared object that holds the address the handle carries.
  if (dladdr(module, &info) == 0 || !info.dli_fname) return std::string();
  return info.dli_fname;
}

// The result counts characters without the terminator: "abc" with size 3 copies "ab" and returns 2
// with ERROR_INSUFFICIENT_BUFFER, while size 4 returns 3 with ERROR_SUCCESS; an empty path returns
// 0 with ERROR_FILE_NOT_FOUND.
template <class Ch> DWORD CopyPath(const std::basic_string<Ch>& path, Ch* buffer, DWORD size) {
  if (path.empty() || !buffer || size == 0) {
    t_lastError = path.empty() ? ERROR_FILE_NOT_FOUND : ERROR_INSUFFICIENT_BUFFER;
    return 0;
  }
  // As Windows does: a short buffer receives the path cut to fit, terminated.
  const DWORD n = static_cast<DWORD>(path.size() < size ? path.size() : size - 1);
  path.copy(buffer, n);
  buffer[n] = Ch(0);
  t_lastError = n < path.size() ? ERROR_INSUFFICIENT_BUFFER : ERROR_SUCCESS;
  return n;
}

} // namespace

DWORD GetLastError() {
  return t_lastError;
}
void SetLastError(DWORD error) {
  t_lastError = error;
}

BOOL MoveFileExW(LPCWSTR from, LPCWSTR to, DWORD flags) {
  return Move(Native(from), Native(to), flags);
}
BOOL MoveFileExA(LPCSTR from, LPCSTR to, DWORD flags) {
  return Move(Native(from), Native(to), flags);
}

BOOL DeleteFileW(LPCWSTR path) {
  return Delete(Native(path));
}
BOOL DeleteFileA(LPCSTR path) {
  return Delete(Native(path));
}

DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size) {
  return CopyPath(bvkui::FromUtf8(ModulePath(module)), buffer, size);
}
DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size) {
  return CopyPath(bvkwin::Narrow(bvkui::FromUtf8(ModulePath(module))), buffer, size);
}
