// dump3dm's "libraryClass" key (see library_class.h).
#include "library_class.h"

#ifdef DUMP3DM_WITH_LIBRARY

#include "BVK3DM.h"
#include "bvkui.h"

namespace {
bool g_libraryRead = false;
}

bool LibraryReadStart(const char* utf8_path)
{
  ON_3dmProperties properties;
  CString error;
  const std::wstring path = bvkui::FromUtf8(utf8_path ? utf8_path : "");
  g_libraryRead = BVK3DM::ReadStart(CString(path.c_str()), properties, error) == 1;
  return g_libraryRead;
}

void WriteLibraryClass(int index, JsonWriter& json)
{
  if (!g_libraryRead)
    return;
  json.Key("libraryClass");
  json.String(BVK3DM::ReadGetObjectClassName(index).GetString());
}

#else

bool LibraryReadStart(const char*)
{
  return false;
}

void WriteLibraryClass(int, JsonWriter&) {}

#endif
