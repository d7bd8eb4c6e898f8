// Windows API stand-in: the types, constants and functions the system's code names, with
// Windows sizes and behaviour (DWORD is 32 bits, BOOL an int, GUID 16 bytes). Message boxes go
// to the scripted UI; the registry lives in a file; UuidCreate can be made reproducible.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#define BVKWIN_API __attribute__((visibility("default")))

#ifdef UNICODE
#ifndef _UNICODE
#define _UNICODE
#endif
#endif
#ifdef _UNICODE
#ifndef UNICODE
#define UNICODE
#endif
#endif

#define WINAPI
#define APIENTRY
#define CALLBACK
#define __stdcall
#define __cdecl
#define __declspec(x) BVKWIN_DECLSPEC_##x
#define BVKWIN_DECLSPEC_dllexport __attribute__((visibility("default")))
#define BVKWIN_DECLSPEC_dllimport __attribute__((visibility("default")))
#define BVKWIN_DECLSPEC_noinline __attribute__((noinline))
#define BVKWIN_DECLSPEC_novtable
#define BVKWIN_DECLSPEC_selectany __attribute__((weak))
#define BVKWIN_DECLSPEC_noreturn __attribute__((noreturn))
#define BVKWIN_DECLSPEC_thread thread_local

typedef int BOOL;
typedef unsigned char BYTE;
typedef unsigned short WORD;
typedef std::uint32_t DWORD;
typedef std::uint32_t ULONG;
typedef std::int32_t LONG;
typedef unsigned int UINT;
typedef std::intptr_t INT_PTR;
typedef std::uintptr_t UINT_PTR;
typedef std::intptr_t LONG_PTR;
typedef std::uintptr_t ULONG_PTR;
typedef std::uintptr_t WPARAM;
typedef std::intptr_t LPARAM;
typedef std::intptr_t LRESULT;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef void* HANDLE;
typedef char CHAR;
typedef wchar_t WCHAR;
typedef char* LPSTR;
typedef const char* LPCSTR;
typedef wchar_t* LPWSTR;
typedef const wchar_t* LPCWSTR;
#ifdef _UNICODE
typedef wchar_t TCHAR;
#else
typedef char TCHAR;
#endif
typedef TCHAR* LPTSTR;
typedef const TCHAR* LPCTSTR;

struct HINSTANCE__ {
  int unused;
};
typedef HINSTANCE__* HINSTANCE;
typedef HINSTANCE HMODULE;
struct HWND__ {
  int unused;
};
typedef HWND__* HWND;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
#ifndef NULL
#define NULL 0
#endif
#define MAX_PATH 260

#define DLL_PROCESS_DETACH 0
#define DLL_PROCESS_ATTACH 1
#define DLL_THREAD_ATTACH 2
#define DLL_THREAD_DETACH 3

#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7
#define MB_OK 0x00000000u
#define MB_OKCANCEL 0x00000001u
#define MB_YESNO 0x00000004u
#define MB_ICONHAND 0x00000010u
#define MB_ICONERROR MB_ICONHAND
#define MB_ICONQUESTION 0x00000020u
#define MB_ICONEXCLAMATION 0x00000030u
#define MB_ICONWARNING MB_ICONEXCLAMATION
#define MB_ICONASTERISK 0x00000040u
#define MB_ICONINFORMATION MB_ICONASTERISK

// Window and control styles the dialog templates carry.
#define WS_POPUP 0x80000000u
#define WS_CHILD 0x40000000u
#define WS_VISIBLE 0x10000000u
#define WS_DISABLED 0x08000000u
#define WS_CAPTION 0x00C00000u
#define WS_BORDER 0x00800000u
#define WS_VSCROLL 0x00200000u
#define WS_HSCROLL 0x00100000u
#define WS_SYSMENU 0x00080000u
#define WS_GROUP 0x00020000u
#define WS_TABSTOP 0x00010000u
#define DS_MODALFRAME 0x80u
#define DS_SETFONT 0x40u
#define DS_SHELLFONT 0x48u
#define BS_PUSHBUTTON 0x0u
#define BS_DEFPUSHBUTTON 0x1u
#define BS_AUTOCHECKBOX 0x3u
#define BS_AUTORADIOBUTTON 0x9u
#define BS_GROUPBOX 0x7u
#define CBS_DROPDOWNLIST 0x3u
#define CBS_SORT 0x100u
#define LBS_NOTIFY 0x1u
#define LBS_SORT 0x2u
#define LBS_NOINTEGRALHEIGHT 0x100u
#define ES_LEFT 0x0u
#define ES_AUTOHSCROLL 0x80u
#define ES_READONLY 0x800u
#define SS_LEFT 0x0u
#define SS_ETCHEDHORZ 0x10u

#define RPC_S_OK 0
#define RPC_S_UUID_LOCAL_ONLY 1824
typedef long RPC_STATUS;

// The toolkit declares the same struct under the same guard, so both name one type.
#ifndef GUID_DEFINED
#define GUID_DEFINED
typedef struct _GUID {
  std::uint32_t Data1;
  std::uint16_t Data2;
  std::uint16_t Data3;
  std::uint8_t Data4[8];
} GUID;
#endif
typedef GUID UUID;
static_assert(sizeof(GUID) == 16, "a GUID is 16 bytes as on Windows");

#ifndef _SYS_GUID_OPERATOR_EQ_
#define _SYS_GUID_OPERATOR_EQ_
inline bool operator==(const struct _GUID& a, const struct _GUID& b) {
  return std::memcmp(&a, &b, 16) == 0;
}
inline bool operator!=(const struct _GUID& a, const struct _GUID& b) {
  return !(a == b);
}
#endif

// A fresh version-4 uuid, never nil. Reproducible after bvkwin::SetUuidSeed (or with the
// environment variable BVK_UUID_SEED) so that written files can be compared with golden ones.
BVKWIN_API RPC_STATUS UuidCreate(UUID* uuid);
// Message boxes through the scripted UI; `owner` null means no owner. Answers the button.
BVKWIN_API int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);
BVKWIN_API int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
inline int MessageBox(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
  return MessageBoxW(owner, text, caption, type);
}
inline int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  return MessageBoxA(owner, text, caption, type);
}

// A module's DLL entry, defined by the module itself (or by the framework for a regular DLL)
// and called by the emulated loader (bvk_dll_entry). Hidden: each module calls its own.
extern "C" __attribute__((visibility("hidden"))) BOOL WINAPI DllMain(HINSTANCE instance,
                                                                     DWORD reason, LPVOID reserved);

// Module handles: the base address of a loaded module. Null answers the program's own.
BVKWIN_API HMODULE GetModuleHandleW(LPCWSTR name);
inline HMODULE GetModuleHandle(std::nullptr_t) {
  return GetModuleHandleW(nullptr);
}

namespace bvkwin {

// The module that holds `address` (its HINSTANCE); null when no loaded module holds it.
BVKWIN_API HINSTANCE ModuleOf(const void* address);

// The name of a window handle for transcripts: the host's main window, a dialog's caption.
BVKWIN_API void NameWindow(HWND window, const std::wstring& name);
BVKWIN_API void ForgetWindow(HWND window);
BVKWIN_API std::wstring WindowName(HWND window);

BVKWIN_API void SetUuidSeed(std::uint64_t seed); // reproducible uuids from here on
BVKWIN_API void ClearUuidSeed();                 // random uuids again

// Text of 8-bit files and 8-bit strings: byte b is character U+00b; on the way back a
// character above U+00FF becomes '?'.
BVKWIN_API std::wstring Widen(const std::string& text);
BVKWIN_API std::string Narrow(const std::wstring& text);

} // namespace bvkwin

#include "bvkwin_atomic_file.h"
#include "bvkwin_files.h"
#include "bvkwin_registry.h"
#include "bvkwin_version.h"
#include "tchar.h"
