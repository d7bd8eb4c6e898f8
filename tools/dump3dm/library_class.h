// The library's view of a file for dump3dm: the file read once more through the library's
// reading sequence, and each object's "libraryClass", the class name the library answers for
// it, so that it can be compared with the independent reader's. Without the library (a
// toolkit-only build) both calls do nothing and the key is left out.
#pragma once

#include "json_writer.h"

// Reads the file into the library's read model; false when the library is absent or the read
// fails (the key is then left out).
bool LibraryReadStart(const char* utf8_path);

// Writes "libraryClass": "<name>" for the object at `index` of the library's read model.
void WriteLibraryClass(int index, JsonWriter& json);
