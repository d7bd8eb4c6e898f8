// The plug-in's test harness (see plugin_harness.h).
#include "plugin_harness.h"

#include <bvkui.h>
#include <bvkwin_registry.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "Host.h"
#include "scratch_dir.h"

namespace plugin_harness {

namespace {

// Counts the calls to RunCommands, so each run gets a registry file of its own, such as
// "registry-1" and then "registry-2", and no run sees settings stored by an earlier one.
int g_runs = 0;

} // namespace

const std::string& ScratchDir() {
  return bvk_test::ScratchDir("plugin_tests");
}

// Answers the path only when the write succeeds, so a caller can test the result for emptiness.
std::string WriteModel(ONX_Model& model, const std::string& name, int version) {
  const std::string path = ScratchDir() + "/" + name;
  return model.Write(path.c_str(), version) ? path : std::string();
}

// Transcript and dump are appended as they are, so any line end between them is their own; each
// failure then gets one "breach: " line.
std::string HostRun::Why() const {
  std::string all = transcript + dump;
  for (const std::string& f : failures)
    all += "breach: " + f + "\n";
  return all;
}

HostRun RunCommands(const std::vector<std::wstring>& commands,
                    const std::function<void()>& prepare) {
  // Queued UI answers are cleared first, so `prepare` queues onto an empty script, and the
  // registry path is set before the host is made.
  bvkui::ResetAll();
  bvkwin::SetRegistryPath(ScratchDir() + "/registry-" + std::to_string(++g_runs));
  HostRun run;
  hostsim::Host host;
  // Runs once the host exists, so it can change that host's drawing, and before the plug-in loads.
  if (prepare) prepare();
  // When loading fails, the commands and Unload are skipped, yet Finish still runs and transcript,
  // dump and failures are still collected.
  if (host.Load(RAFTEL_PATH)) {
    for (const std::wstring& command : commands)
      host.Command(command);
    host.Unload();
  }
  host.Finish();
  run.transcript = host.Transcript();
  run.dump = host.Dump();
  run.failures = host.Failures();
  return run;
}

HostRun Import(const std::string& path, Switches switches, const std::function<void()>& prepare) {
  // The lambda runs inside RunCommands, while path, switches and prepare are still alive. Each
  // byte of path becomes one wide character.
  return RunCommands({L"Raftel"}, [&] {
    bvkui::Script()
        .FileDialog(std::wstring(path.begin(), path.end()))
        .Dialog(102, [switches](bvkui::DialogDriver& d) {
          d.Check(200, switches.polycurves ? 1 : 0);
          d.Check(201, switches.meshes ? 1 : 0);
          d.Check(202, switches.blocks ? 1 : 0);
          d.Ok();
        });
    // Called after the file and options answers are queued, so its own answers queue behind them.
    if (prepare) prepare();
  });
}

std::vector<std::string> Entities(const std::string& dump, const std::string& block,
                                  const std::string& className) {
  std::vector<std::string> lines;
  std::istringstream in(dump);
  std::string line;
  bool inBlock = false;
  while (std::getline(in, line)) {
    // Any heading line ends the current block; only the exact "[block NAME]" heading starts it.
    if (!line.empty() && line[0] == '[') {
      inBlock = line == "[block " + block + "]";
      continue;
    }
    if (!inBlock) continue;
    // The class name must be followed by a blank, so "Line" matches "Line ..." but not "LineCurve
    // ...".
    if (className.empty() || line.compare(0, className.size() + 1, className + " ") == 0)
      lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> ModelSpace(const std::string& dump, const std::string& className) {
  return Entities(dump, "*Model_Space", className);
}

bool HasBlock(const std::string& dump, const std::string& block) {
  // The trailing newline keeps "[block A]" from matching "[block AB]"; a heading on a last line
  // with no newline is not found.
  return dump.find("[block " + block + "]\n") != std::string::npos;
}

std::string LayerLine(const std::string& dump, const std::string& name) {
  std::istringstream in(dump);
  std::string line;
  // The blank after the closing quote keeps layer "A" from matching layer "AB"; the first match in
  // "[layers]" wins.
  const std::string start = "name=\"" + name + "\" ";
  bool inLayers = false;
  while (std::getline(in, line)) {
    if (!line.empty() && line[0] == '[') {
      inLayers = line == "[layers]";
      continue;
    }
    if (inLayers && line.compare(0, start.size(), start) == 0) return line;
  }
  return std::string();
}

std::string Field(const std::string& line, const std::string& key) {
  // The leading blank keeps "key" from matching inside "subkey=", and a key at the very start of
  // the line is never found.
  const std::string lead = " " + key + "=";
  const size_t at = line.find(lead);
  if (at == std::string::npos) return std::string();
  const size_t begin = at + lead.size();
  // A quoted value (a layer name, a text) may hold blanks and escaped quotes.
  if (begin < line.size() && line[begin] == '"') {
    size_t end = begin + 1;
    // A backslash skips the next character, so name="a \"b\"" answers "a \"b\"" with both quotes
    // kept; an unclosed quote answers the rest of the line.
    while (end < line.size() && line[end] != '"')
      end += line[end] == '\\' ? 2 : 1;
    return line.substr(begin, end + 1 - begin);
  }
  // When no blank follows, find gives npos and substr takes the rest of the line.
  return line.substr(begin, line.find(' ', begin) - begin);
}

std::string Point(double x, double y, double z) {
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, "(%.6f,%.6f,%.6f)", x, y, z);
  std::string text = buffer;
  // The dump never shows a negative zero.
  size_t at = 0;
  // Only a whole component loses its minus sign, and a tiny negative counts too: Point(-1e-9, 0,
  // 2) gives "(0.000000,0.000000,2.000000)".
  while ((at = text.find("-0.000000", at)) != std::string::npos) {
    if (at == 0 || text[at - 1] == '(' || text[at - 1] == ',')
      text.erase(at, 1);
    else
      at++;
  }
  return text;
}

bool ParsePoint(const std::string& text, double xyz[3]) {
  // Text after the third number is not checked, and on failure xyz may be partly written.
  return std::sscanf(text.c_str(), "(%lf,%lf,%lf)", &xyz[0], &xyz[1], &xyz[2]) == 3;
}

} // namespace plugin_harness
