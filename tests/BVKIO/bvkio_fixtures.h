// Small 3DM files for the library's tests, written with the toolkit's own writer into a
// scratch folder of the test process, and helpers around the shared sample data.
#pragma once

#include "opennurbs.h"

#include <string>
#include <vector>

namespace bvkio_test {

// A scratch folder of this process, created on first use.
const std::string& ScratchDir();
std::wstring Widen(const std::string& text);

// Writes `model` as a 3DM archive of `version`; answers the path, empty on failure.
std::string WriteModel(ONX_Model& model, const std::string& name, int version = 3);

// Adds an object that the model owns, with the given name and uuid, on layer `layer`.
void AddObject(ONX_Model& model, ON_Object* object, const wchar_t* name, ON_UUID uuid,
               int layer = 0);

// A fixed uuid made of `n` and `family` (never nil).
ON_UUID TestUuid(int n, unsigned char family = 0x42);

// The basic fixture: layers "Default" and "Walls"; fonts "Arial" and "Courier New"; one
// dimension style; instance definitions "Block 1" (TestUuid(101)), "block 1" (TestUuid(102))
// and "Other" (TestUuid(103)); and the objects listed by BasicObject, with uuids
// TestUuid(1 + index).
enum BasicObject {
  kPoint = 0,         // ON_Point (1,2,3) on layer 1
  kAnnotationTextDot, // ON_AnnotationTextDot (4,5,6) "dot"
  kMesh,              // ON_Mesh, one quad
  kLineCurve,         // ON_LineCurve (0,0,0)-(1,0,0)
  kTextDot,           // ON_TextDot "label"
  kInstanceRef,       // ON_InstanceRef of "Block 1"
  kBasicObjectCount
};
std::string BasicFixture();

// A model of `count` points (uuids TestUuid(i + 1, family)) with one layer.
std::string PointsFixture(const std::string& name, int count, unsigned char family);

// The shared samples and fixtures of archive versions 2 and 3 that hold an object table:
// each the path of the .3dm with its .json beside it. Empty when the data is absent.
std::vector<std::string> SharedV2V3Files();
bool ReadText(const std::string& path, std::string& text);

} // namespace bvkio_test
