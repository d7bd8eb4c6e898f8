// Helpers for the block and annotation import tests: small models written to a scratch
// folder, one run of the import command in a fresh in-process host, and the entity lines of
// the drawing dump with their fields.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "opennurbs.h"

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
// Answers the path, empty when the model could not be written.
std::string WriteModel(ONX_Model& model, const std::string& name, int version = 3);

struct ImportRun {
  std::string transcript;
  std::string dump;
  std::vector<std::string> failures;
  std::string Why() const;
};

// Raftel on the file with "Explode blocks" as given. `prepare` runs in the fresh host before
// the plug-in loads: it can queue further answers (after the file and options dialogs) and
// change the drawing.
ImportRun Import(const std::string& path, bool explodeBlocks,
                 const std::function<void()>& prepare = {});

// The dump lines of the entities of one block record ("*Model_Space" for model space), of one
// class when className is given; the line of a block record's heading exists when hasBlock.
std::vector<std::string> Entities(const std::string& dump, const std::string& block,
                                  const std::string& className = "");
bool HasBlock(const std::string& dump, const std::string& block);
// The value of "key=" in a dump line: up to the next blank, or the whole quoted text.
std::string Field(const std::string& line, const std::string& key);
std::string Point(double x, double y, double z);
// Parses a "(x,y,z)" field; false when the text is no point.
bool ParsePoint(const std::string& text, double xyz[3]);

// Adds an empty block of that name to the working drawing, as a drawing that has it already.
void AddDrawingBlock(const wchar_t* name);

} // namespace blocks_test
