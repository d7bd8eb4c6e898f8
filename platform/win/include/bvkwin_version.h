// Version resources: each module registers its version block (BVK_VERSION_RESOURCE in
// afxres.h, as it registers its dialog tables) under its own module handle, and the Windows
// calls read it back by the module's file name: GetFileVersionInfoSize, GetFileVersionInfo and
// VerQueryValue with "\\" (VS_FIXEDFILEINFO), "\\VarFileInfo\\Translation" and
// "\\StringFileInfo\\<language><code page>\\<name>". Only loaded modules that registered a
// block have one; any other file answers 0 with ERROR_RESOURCE_TYPE_NOT_FOUND.
#pragma once

#include <cstddef>

#ifndef BVKWIN_API
#define BVKWIN_API __attribute__((visibility("default")))
#endif

typedef unsigned int* PUINT;
typedef DWORD* LPDWORD;

#define VS_FFI_SIGNATURE 0xFEEF04BDu
#define VS_FFI_STRUCVERSION 0x00010000u
#define VS_FFI_FILEFLAGSMASK 0x0000003Fu
#define VS_FF_DEBUG 0x00000001u
#define VOS__WINDOWS32 0x00000004u
#define VOS_NT_WINDOWS32 0x00040004u
#define VFT_APP 0x00000001u
#define VFT_DLL 0x00000002u
#define VFT2_UNKNOWN 0x00000000u

struct VS_FIXEDFILEINFO {
  DWORD dwSignature;
  DWORD dwStrucVersion;
  DWORD dwFileVersionMS;
  DWORD dwFileVersionLS;
  DWORD dwProductVersionMS;
  DWORD dwProductVersionLS;
  DWORD dwFileFlagsMask;
  DWORD dwFileFlags;
  DWORD dwFileOS;
  DWORD dwFileType;
  DWORD dwFileSubtype;
  DWORD dwFileDateMS;
  DWORD dwFileDateLS;
};

BVKWIN_API DWORD GetFileVersionInfoSizeW(LPCWSTR fileName, LPDWORD handle);
BVKWIN_API DWORD GetFileVersionInfoSizeA(LPCSTR fileName, LPDWORD handle);
BVKWIN_API BOOL GetFileVersionInfoW(LPCWSTR fileName, DWORD handle, DWORD size, LPVOID data);
BVKWIN_API BOOL GetFileVersionInfoA(LPCSTR fileName, DWORD handle, DWORD size, LPVOID data);
// `length`: bytes for "\\" and the translation table, characters with the terminator for a
// string (wide for the W form, 8-bit for the A form). The pointer points into `block`.
BVKWIN_API BOOL VerQueryValueW(LPCVOID block, LPCWSTR subBlock, LPVOID* buffer, PUINT length);
BVKWIN_API BOOL VerQueryValueA(LPCVOID block, LPCSTR subBlock, LPVOID* buffer, PUINT length);
inline DWORD GetFileVersionInfoSize(LPCWSTR fileName, LPDWORD handle) {
  return GetFileVersionInfoSizeW(fileName, handle);
}
inline DWORD GetFileVersionInfoSize(LPCSTR fileName, LPDWORD handle) {
  return GetFileVersionInfoSizeA(fileName, handle);
}
inline BOOL GetFileVersionInfo(LPCWSTR fileName, DWORD handle, DWORD size, LPVOID data) {
  return GetFileVersionInfoW(fileName, handle, size, data);
}
inline BOOL GetFileVersionInfo(LPCSTR fileName, DWORD handle, DWORD size, LPVOID data) {
  return GetFileVersionInfoA(fileName, handle, size, data);
}
inline BOOL VerQueryValue(LPCVOID block, LPCWSTR subBlock, LPVOID* buffer, PUINT length) {
  return VerQueryValueW(block, subBlock, buffer, length);
}
inline BOOL VerQueryValue(LPCVOID block, LPCSTR subBlock, LPVOID* buffer, PUINT length) {
  return VerQueryValueA(block, subBlock, buffer, length);
}

namespace bvkwin {

struct VersionString { // one value of the StringFileInfo block
  const wchar_t* name;
  const wchar_t* value;
};

// A module's version block as its resource script gives it.
struct VersionRes {
  WORD fileVersion[4]; // 1, 0, 5, 0 for 1.0.5.0
  WORD productVersion[4];
  DWORD fileFlagsMask;
  DWORD fileFlags;
  DWORD fileOS;
  DWORD fileType;
  DWORD fileSubtype;
  WORD language; // 0x0409 US English
  WORD codePage; // 1200 Unicode, 1252 Western
  const VersionString* strings;
  std::size_t stringCount;
};

BVKWIN_API void RegisterVersionResource(HINSTANCE module, const VersionRes* block);
BVKWIN_API void UnregisterVersionResource(HINSTANCE module, const VersionRes* block);

// Registers the block with the module that holds this object, while the module is loaded.
class VersionRegistrar {
public:
  explicit VersionRegistrar(const VersionRes* block) : block_(block), module_(ModuleOf(this)) {
    RegisterVersionResource(module_, block_);
  }
  ~VersionRegistrar() { UnregisterVersionResource(module_, block_); }
  VersionRegistrar(const VersionRegistrar&) = delete;
  VersionRegistrar& operator=(const VersionRegistrar&) = delete;

private:
  const VersionRes* block_;
  HINSTANCE module_;
};

} // namespace bvkwin
