// Helpers for the plug-in's tests: models written into a scratch folder, runs of the import
// command in a fresh in-process host, and the entity lines of the drawing dump.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "opennurbs.h"

namespace plugin_test {

const std::string& ScratchDir();
// Writes the model as a version-3 archive (or `version`); answers the path, empty on failure.
std::string WriteModel(ONX_Model& model, const std::string& name, int version = 3);

struct Switches {
  bool polycurves = false;
  bool meshes = false;
  bool blocks = false;
};

struct HostRun {
  std::string transcript;
  std::string dump;
  std::vector<std::string> failures;
  bool Ok() const { return failures.empty(); }
  std::string Why() const;
};

// Loads the plug-in into a fresh host with a fresh registry, lets `prepare` queue answers and
// faults, runs each command, unloads, and collects transcript, dump and breaches.
HostRun RunCommands(const std::vector<std::wstring>& commands, const std::function<void()>& prepare);

// Raftel on the file, with the options dialog confirmed with the switches.
HostRun Import(const std::string& path, Switches switches = Switches());

// The dump lines of the entities of model space, of one class when `className` is given.
std::vector<std::string> ModelSpace(const std::string& dump, const std::string& className = "");
// The dump line of the layer of that name, empty when there is none.
std::string LayerLine(const std::string& dump, const std::string& name);
// The value of "key=" in a dump line (up to the next blank), empty when absent.
std::string Field(const std::string& line, const std::string& key);
std::string Point(double x, double y, double z);

}  // namespace plugin_test
