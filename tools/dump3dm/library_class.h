// Each object's "libraryClass" for dump3dm: the class name the library answers for the object
// (BVK3DM::GetObjectClassName), taken from the model dump3dm has read, so that it can be
// compared with the independent reader's. Without the library (a toolkit-only build) nothing is
// written and the key is left out.
#pragma once

#include "json_writer.h"
#include "opennurbs.h"

// Writes "libraryClass": "<name>" for `object` (null gives "").
void WriteLibraryClass(const ON_Object* object, JsonWriter& json);
