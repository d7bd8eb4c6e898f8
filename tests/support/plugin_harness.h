// The plug-in's test harness, shared by tests/plugin and tests/plugin_blocks:
// models written into a scratch folder, runs of the plug-in's commands in a
// fresh in-process host, and the lines and fields of the drawing dump.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "opennurbs.h"

namespace plugin_harness {

// This program's scratch folder, made at first use and removed when the program
// ends.
const std::string& ScratchDir();
// Writes the model there as a version-3 archive (or `version`); answers the
// path, empty on failure.
std::string WriteModel(ONX_Model& model, const std::string& name, int version = 3);

// The boxes of the import options dialog.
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
  // Transcript, dump and every breach, for a failed expectation's message.
  std::string Why() const;
};

// Loads the plug-in into a fresh host with a fresh registry, lets `prepare`
// queue answers and change the drawing, runs each command, unloads, and
// collects transcript, dump and breaches.
HostRun RunCommands(const std::vector<std::wstring>& commands,
                    const std::function<void()>& prepare);

// Raftel on the file, with the options dialog confirmed with the switches.
// `prepare` runs after the answers for the file and options dialogs are queued:
// it can queue further answers and change the drawing.
HostRun Import(const std::string& path, Switches switches = Switches(),
               const std::function<void()>& prepare = {});

// The dump lines of the entities of one block record ("*Model_Space" for model
// space), of one class when className is given.
std::vector<std::string> Entities(const std::string& dump, const std::string& block,
                                  const std::string& className = "");
std::vector<std::string> ModelSpace(const std::string& dump, const std::string& className = "");
// True when the dump has the heading of that block record.
bool HasBlock(const std::string& dump, const std::string& block);
// The dump line of the layer of that name, empty when there is none.
std::string LayerLine(const std::string& dump, const std::string& name);
// The value of "key=" in a dump line: up to the next blank, or the whole quoted
// text.
std::string Field(const std::string& line, const std::string& key);
// A point as the dump shows it, "(x,y,z)" with six decimals and never a
// negative zero.
std::string Point(double x, double y, double z);
// Parses a "(x,y,z)" field; false when the text is no point.
bool ParsePoint(const std::string& text, double xyz[3]);

} // namespace plugin_harness
