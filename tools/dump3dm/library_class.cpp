// dump3dm's "libraryClass" key (see library_class.h).
#include "library_class.h"

#ifdef DUMP3DM_WITH_LIBRARY

#include "BVK3DM.h"

void WriteLibraryClass(const ON_Object* object, JsonWriter& json) {
  json.Key("libraryClass");
  json.String(BVK3DM::GetObjectClassName(object).GetString());
}

#else

// In a build without the library this writes nothing, so objects carry no "libraryClass" key.
void WriteLibraryClass(const ON_Object*, JsonWriter&) {}

#endif
