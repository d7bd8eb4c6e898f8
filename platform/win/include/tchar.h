// The Windows C runtime names (wide, 8-bit and the _t generic ones) with Windows behaviour:
// - paths: wide paths are converted to UTF-8 and '\' becomes '/' before the file is opened;
// - text mode (a mode without 'b'): reading turns CR LF into LF, writing turns LF into CR LF;
// - 8-bit files read and written through the wide names: byte b is character U+00b, a
//   character above U+00FF is written as '?';
// - printf-style formatting: "%s" and "%c" take the width of the function's own format
//   ("%S"/"%C" the other, "%hs"/"%ls"/"%ws" fixed), "%e" writes three exponent digits.
// glibc's own wide streams are never used: they refuse bytes >= 0x80 in the C locale and fix
// a stream to one orientation, so byte and character reads could not be mixed.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>

#ifndef BVKWIN_API
#define BVKWIN_API __attribute__((visibility("default")))
#endif

#if defined(UNICODE) && !defined(_UNICODE)
#define _UNICODE
#endif

#ifndef BVKWIN_TCHAR_DEFINED
#define BVKWIN_TCHAR_DEFINED
#ifdef _UNICODE
typedef wchar_t _TCHAR;
#else
typedef char _TCHAR;
#endif
#endif

// ---- the layer's functions, under their Windows names ----------------------------------------
BVKWIN_API FILE* _wfopen(const wchar_t* path, const wchar_t* mode);
BVKWIN_API FILE* bvkwin_fopen(const char* path, const char* mode); // 8-bit, Windows modes
BVKWIN_API int _wremove(const wchar_t* path);
BVKWIN_API int bvkwin_remove(const char* path);
// A new file of a unique name "<folder>\\<prefix>XXXXXX<suffix>" (six random letters or digits),
// created exclusively: a file or a link that already has the name is never opened, so nothing
// is overwritten and no link is followed; only the owner may read or write it. It is opened
// with `mode` ("w" or "w+", text unless 'b'), and its path goes to `path` (at most count
// characters with the terminator). Null, with an empty path, when the folder is null, empty,
// missing or not writable, when the mode is not a writing one, or when the path does not fit.
BVKWIN_API FILE* bvkwin_wcreatetemp(const wchar_t* folder, const wchar_t* prefix,
                                    const wchar_t* suffix, const wchar_t* mode, wchar_t* path,
                                    std::size_t count);
BVKWIN_API FILE* bvkwin_createtemp(const char* folder, const char* prefix, const char* suffix,
                                   const char* mode, char* path, std::size_t count);
BVKWIN_API wchar_t* bvkwin_fgetws(wchar_t* buffer, int size, FILE* stream);
BVKWIN_API wint_t bvkwin_fgetwc(FILE* stream);
BVKWIN_API int bvkwin_fputws(const wchar_t* text, FILE* stream);
BVKWIN_API wint_t bvkwin_fputwc(wchar_t c, FILE* stream);
BVKWIN_API int bvkwin_fwprintf(FILE* stream, const wchar_t* format, ...);
BVKWIN_API int bvkwin_vfwprintf(FILE* stream, const wchar_t* format, va_list args);
BVKWIN_API int bvkwin_fprintf(FILE* stream, const char* format, ...);
BVKWIN_API int bvkwin_vfprintf(FILE* stream, const char* format, va_list args);
BVKWIN_API int bvkwin_swprintf(wchar_t* buffer, std::size_t count, const wchar_t* format, ...);
BVKWIN_API int bvkwin_vswprintf(wchar_t* buffer, std::size_t count, const wchar_t* format,
                                va_list args);
// The older Windows forms without a size (the caller's buffer is trusted, as on Windows).
BVKWIN_API int _swprintf(wchar_t* buffer, const wchar_t* format, ...);
BVKWIN_API int _snwprintf(wchar_t* buffer, std::size_t count, const wchar_t* format, ...);
BVKWIN_API int bvkwin_sprintf(char* buffer, const char* format, ...);
BVKWIN_API int bvkwin_snprintf(char* buffer, std::size_t count, const char* format, ...);
BVKWIN_API int bvkwin_vsnprintf(char* buffer, std::size_t count, const char* format, va_list args);
BVKWIN_API void _wsplitpath(const wchar_t* path, wchar_t* drive, wchar_t* dir, wchar_t* fname,
                            wchar_t* ext);
BVKWIN_API void _splitpath(const char* path, char* drive, char* dir, char* fname, char* ext);
BVKWIN_API void _wmakepath(wchar_t* path, const wchar_t* drive, const wchar_t* dir,
                           const wchar_t* fname, const wchar_t* ext);
BVKWIN_API void _makepath(char* path, const char* drive, const char* dir, const char* fname,
                          const char* ext);
BVKWIN_API wchar_t* _wgetenv(const wchar_t* name);
BVKWIN_API char* bvkwin_getenv(const char* name);
BVKWIN_API int _wtoi(const wchar_t* text);
BVKWIN_API double _wtof(const wchar_t* text);
BVKWIN_API int _wcsicmp(const wchar_t* a, const wchar_t* b);
BVKWIN_API int _stricmp(const char* a, const char* b);
BVKWIN_API int _wcsnicmp(const wchar_t* a, const wchar_t* b, std::size_t n);
BVKWIN_API int _strnicmp(const char* a, const char* b, std::size_t n);

#define _MAX_DRIVE 3
#define _MAX_DIR 256
#define _MAX_FNAME 256
#define _MAX_EXT 256
#define _MAX_PATH 260

// Windows' wide stdio and printf names, routed to the layer (declared above, so that a
// <cwchar> included later still compiles).
// The names also reachable as std:: (libstdc++ brought the originals in before this header).
namespace std {
using ::bvkwin_fgetwc;
using ::bvkwin_fgetws;
using ::bvkwin_fputwc;
using ::bvkwin_fputws;
using ::bvkwin_fwprintf;
using ::bvkwin_swprintf;
using ::bvkwin_vfwprintf;
using ::bvkwin_vswprintf;
} // namespace std
#define fgetws bvkwin_fgetws
#define fgetwc bvkwin_fgetwc
#define getwc bvkwin_fgetwc
#define fputws bvkwin_fputws
#define fputwc bvkwin_fputwc
#define fwprintf bvkwin_fwprintf
#define vfwprintf bvkwin_vfwprintf
#define swprintf bvkwin_swprintf
#define vswprintf bvkwin_vswprintf
#define _snprintf bvkwin_snprintf
#define _vsnprintf bvkwin_vsnprintf

// ---- the generic _t names --------------------------------------------------------------------
#ifdef _UNICODE
#define _T(x) L##x
#define _TEXT(x) L##x
#define _tfopen _wfopen
#define _tremove _wremove
#define _tcreatetemp bvkwin_wcreatetemp
#define _fgetts bvkwin_fgetws
#define _fgettc bvkwin_fgetwc
#define _fputts bvkwin_fputws
#define _fputtc bvkwin_fputwc
#define _ftprintf bvkwin_fwprintf
#define _vftprintf bvkwin_vfwprintf
#define _stprintf _swprintf
#define _sntprintf _snwprintf
#define _vsntprintf bvkwin_vswprintf
#define _tsplitpath _wsplitpath
#define _tmakepath _wmakepath
#define _tgetenv _wgetenv
#define _ttoi _wtoi
#define _tstoi _wtoi
#define _tstof _wtof
#define _tcslen wcslen
#define _tcscpy wcscpy
#define _tcsncpy wcsncpy
#define _tcscat wcscat
#define _tcsncat wcsncat
#define _tcscmp wcscmp
#define _tcsncmp wcsncmp
#define _tcsicmp _wcsicmp
#define _tcsnicmp _wcsnicmp
#define _tcschr wcschr
#define _tcsrchr wcsrchr
#define _tcsstr wcsstr
#define _tcstod wcstod
#define _tcstol wcstol
#define _istalpha bvkwin_isalpha_w
#define _istdigit bvkwin_isdigit_w
#define _istspace bvkwin_isspace_w
#else
#define _T(x) x
#define _TEXT(x) x
#define _tfopen bvkwin_fopen
#define _tremove bvkwin_remove
#define _tcreatetemp bvkwin_createtemp
#define _fgetts fgets
#define _fgettc fgetc
#define _fputts fputs
#define _fputtc fputc
#define _ftprintf bvkwin_fprintf
#define _vftprintf bvkwin_vfprintf
#define _stprintf bvkwin_sprintf
#define _sntprintf bvkwin_snprintf
#define _vsntprintf bvkwin_vsnprintf
#define _tsplitpath _splitpath
#define _tmakepath _makepath
#define _tgetenv bvkwin_getenv
#define _ttoi atoi
#define _tstoi atoi
#define _tstof atof
#define _tcslen strlen
#define _tcscpy strcpy
#define _tcsncpy strncpy
#define _tcscat strcat
#define _tcsncat strncat
#define _tcscmp strcmp
#define _tcsncmp strncmp
#define _tcsicmp _stricmp
#define _tcsnicmp _strnicmp
#define _tcschr strchr
#define _tcsrchr strrchr
#define _tcsstr strstr
#define _tcstod strtod
#define _tcstol strtol
#define _istalpha bvkwin_isalpha_a
#define _istdigit bvkwin_isdigit_a
#define _istspace bvkwin_isspace_a
#endif

// Character classes of the C locale: ASCII only, whatever the width.
inline int bvkwin_isalpha_w(wint_t c) {
  return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z');
}
inline int bvkwin_isdigit_w(wint_t c) {
  return c >= L'0' && c <= L'9';
}
inline int bvkwin_isspace_w(wint_t c) {
  return c == L' ' || (c >= L'\t' && c <= L'\r');
}
inline int bvkwin_isalpha_a(int c) {
  return bvkwin_isalpha_w(static_cast<unsigned char>(c));
}
inline int bvkwin_isdigit_a(int c) {
  return bvkwin_isdigit_w(static_cast<unsigned char>(c));
}
inline int bvkwin_isspace_a(int c) {
  return bvkwin_isspace_w(static_cast<unsigned char>(c));
}

namespace bvkwin {
// The path the C runtime names open for a wide path: UTF-8, '\\' read as '/' (see crt.cpp).
BVKWIN_API std::string NativePath(const wchar_t* path);
// The formatting engine behind all of the above, CString::Format and the host's printing.
BVKWIN_API std::wstring FormatV(const wchar_t* format, va_list args);
BVKWIN_API std::string FormatV(const char* format, va_list args);
BVKWIN_API std::wstring Format(const wchar_t* format, ...);
BVKWIN_API std::string Format(const char* format, ...);
} // namespace bvkwin
