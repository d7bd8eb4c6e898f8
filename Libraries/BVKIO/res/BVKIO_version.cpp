// The library's version block: file and product version 1.0.5.0, company "Kovrel", the same in
// the three builds; only the file names differ. Compiled into each build and registered under
// its module handle, as the dialog tables are.
#include "afxwin.h"

namespace {

#if defined(BVKIO_BUILD_BVKIO70)
#define BVKIO_MODULE_NAME L"BVKIO70"
#elif defined(BVKIO_BUILD_BVKIO)
#define BVKIO_MODULE_NAME L"BVKIO"
#else
#define BVKIO_MODULE_NAME L"BVKIO80U"
#endif

const bvkwin::VersionString kStrings[] = {
    {L"CompanyName", L"Kovrel"},
    {L"FileDescription", L"BVKIO geometry file library"},
    {L"FileVersion", L"1, 0, 5, 0"},
    {L"InternalName", BVKIO_MODULE_NAME},
    {L"LegalCopyright", L"Copyright (C) Kovrel"},
    {L"OriginalFilename", BVKIO_MODULE_NAME L".dll"},
    {L"ProductName", L"BVKIO"},
    {L"ProductVersion", L"1, 0, 5, 0"},
};

const bvkwin::VersionRes kVersion = {
    {1, 0, 5, 0},   {1, 0, 5, 0}, VS_FFI_FILEFLAGSMASK,   0,
    VOS__WINDOWS32, VFT_DLL,      VFT2_UNKNOWN,           0x0409,
    1200,           kStrings,     BVK_COUNT_OF(kStrings),
};

BVK_VERSION_RESOURCE(bvkio, kVersion);

} // namespace
