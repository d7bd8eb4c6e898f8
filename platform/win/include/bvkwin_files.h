// File moves and module file names under their Windows names: MoveFileEx (replacing an existing
// target in one step, as the library does when a written file is complete), DeleteFile and
// GetModuleFileName. Paths follow the C runtime names' rules (tchar.h): a wide path is UTF-8 on
// disk, an 8-bit path maps byte b to U+00b, and '\' is a folder separator.
#pragma once

#ifndef BVKWIN_API
#define BVKWIN_API __attribute__((visibility("default")))
#endif

#define MOVEFILE_REPLACE_EXISTING 0x00000001u
#define MOVEFILE_COPY_ALLOWED 0x00000002u
#define MOVEFILE_WRITE_THROUGH 0x00000008u

#define ERROR_SUCCESS 0L
#define ERROR_FILE_NOT_FOUND 2L
#define ERROR_ACCESS_DENIED 5L
#define ERROR_ALREADY_EXISTS 183L
#define ERROR_INSUFFICIENT_BUFFER 122L
#define ERROR_INVALID_PARAMETER 87L
#define ERROR_RESOURCE_TYPE_NOT_FOUND 1813L

// The calling thread's last error of the calls below.
BVKWIN_API DWORD GetLastError();
BVKWIN_API void SetLastError(DWORD error);

// Moves `from` to `to`. Without MOVEFILE_REPLACE_EXISTING an existing `to` makes it fail with
// ERROR_ALREADY_EXISTS; with it, the target is replaced at once (never left half-written).
BVKWIN_API BOOL MoveFileExW(LPCWSTR from, LPCWSTR to, DWORD flags);
BVKWIN_API BOOL MoveFileExA(LPCSTR from, LPCSTR to, DWORD flags);
inline BOOL MoveFileEx(LPCWSTR from, LPCWSTR to, DWORD flags) {
  return MoveFileExW(from, to, flags);
}
inline BOOL MoveFileEx(LPCSTR from, LPCSTR to, DWORD flags) {
  return MoveFileExA(from, to, flags);
}

BVKWIN_API BOOL DeleteFileW(LPCWSTR path);
BVKWIN_API BOOL DeleteFileA(LPCSTR path);
inline BOOL DeleteFile(LPCWSTR path) {
  return DeleteFileW(path);
}
inline BOOL DeleteFile(LPCSTR path) {
  return DeleteFileA(path);
}

// The path of the file the module was loaded from (null: the program), cut to `size`
// characters with the terminator; answers the characters copied without it, 0 on failure.
BVKWIN_API DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size);
BVKWIN_API DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size);
inline DWORD GetModuleFileName(HMODULE module, LPWSTR buffer, DWORD size) {
  return GetModuleFileNameW(module, buffer, size);
}
inline DWORD GetModuleFileName(HMODULE module, LPSTR buffer, DWORD size) {
  return GetModuleFileNameA(module, buffer, size);
}
