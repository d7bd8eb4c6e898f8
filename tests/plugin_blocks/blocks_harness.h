// Helpers for the block and annotation import tests: small models with layers, a font, a
// dimension style, blocks and references, and one run of the import command with "Explode
// blocks" as given. The scratch folder, the host runs and the dump's lines and fields are the
// plug-in's test harness (tests/support/plugin_harness.h).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "opennurbs.h"
#include "plugin_harness.h"

namespace blocks_test {

// A model with the layers "Default" (index 0) and "Red" (index 1), one font "Arial" and one
// dimension style "Style A".
void StartModel(ONX_Model& model);
// Appends the object (the model owns it) and answers its fresh uuid. colorRgb < 0 keeps the
// colour of the layer.
ON_UUID AddObject(ONX_Model& model, ON_Object* object, int layerIndex = 0,
                  bool definitionMember = false, int colorRgb = -1);
// A definition of the members, appended to the model's table; answers its uuid.
ON_UUID AddDefinition(ONX_Model& model, const wchar_t* name, const std::vector<ON_UUID>& members);
ON_InstanceRef* NewReference(const ON_UUID& definition, const ON_Xform& xform);
using plugin_harness::Entities;
using plugin_harness::Field;
using plugin_harness::HasBlock;
using plugin_harness::ParsePoint;
using plugin_harness::Point;
using plugin_harness::WriteModel;
using ImportRun = plugin_harness::HostRun;

// Raftel on the file with "Explode blocks" as given and the other boxes clear. `prepare` runs
// in the fresh host before the plug-in loads: it can queue further answers (after the file and
// options dialogs) and change the drawing.
ImportRun Import(const std::string& path, bool explodeBlocks,
                 const std::function<void()>& prepare = {});

// Adds an empty block of that name to the working drawing, as a drawing that has it already.
void AddDrawingBlock(const wchar_t* name);

} // namespace blocks_test
