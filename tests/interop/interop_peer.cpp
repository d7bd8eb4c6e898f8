// The independent tools around the interop tests (see interop_peer.h).
#include "interop_peer.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "scratch_dir.h"
#include "testdata_config.h"

namespace fs = std::filesystem;

namespace interop {

// Sentinel that SharedArchives returns alone when no archive is found; the tests compare their
// parameter with it to skip, and TestName returns it unchanged, so the single test instance still
// gets a usable name.
const char* const kNoData = "no_shared_data";

namespace {

// Wraps s in single quotes for the shell; each embedded quote becomes '\'' (close, escaped quote,
// reopen), so a'b becomes 'a'\''b'.
std::string Quoted(const std::string& s) {
  std::string out = "'";
  for (char c : s)
    out += (c == '\'') ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Passed to the dump script as NODE_PATH and checked by PeerMissing for the reader module.
fs::path PeerModules() {
  return fs::path(BVK_BINARY_DIR) / "oracle" / "node_modules";
}

// std::system gives -1 when no shell could start, and a child killed by a signal is not WIFEXITED;
// both map to -1, the PeerResult default.
int ExitStatus(int status) {
  return (status != -1 && WIFEXITED(status)) ? WEXITSTATUS(status) : -1;
}

} // namespace

std::vector<std::string> SharedArchives() {
  std::vector<std::string> files;
  const fs::path root(BVK_TESTDATA_DIR);
  // Files come grouped in this folder order and sorted within each folder, so the test list is
  // stable; a missing folder only sets ec and adds nothing.
  for (const char* dir : {"samples/V2", "samples/V3", "fixtures/v2", "fixtures/v3"}) {
    std::error_code ec;
    std::vector<std::string> here;
    for (const auto& entry : fs::directory_iterator(root / dir, ec)) {
      if (entry.path().extension() == ".3dm") here.push_back(entry.path().string());
    }
    std::sort(here.begin(), here.end());
    files.insert(files.end(), here.begin(), here.end());
  }
  // An empty list would give the parameterised suite no instance at all, so the sentinel yields
  // one test that skips.
  if (files.empty()) files.push_back(kNoData);
  return files;
}

// Reads the whole file as bytes; a file that cannot be opened gives an empty string.
std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::string PeerMissing() {
  // The first missing piece wins: node on the PATH, then both oracle scripts, then the installed
  // reader module.
  if (0 != std::system("command -v node > /dev/null 2>&1")) return "node is not installed";
  if (!fs::exists(fs::path(BVK_ORACLE_DIR) / "dump3dm.js") ||
      !fs::exists(fs::path(BVK_ORACLE_DIR) / "chunks.js"))
    return std::string("no oracle scripts in ") + BVK_ORACLE_DIR;
  if (!fs::exists(PeerModules() / "rhino3dm"))
    return "the independent reader is not installed in " + PeerModules().string() +
           " (scripts/test installs it)";
  return "";
}

Scratch::Scratch(const std::string& name) {
  // A folder that is to stay cannot be in the program's scratch folder, which goes at exit.
  if (std::getenv("BVK_INTEROP_KEEP")) {
    // The process id keeps folders of parallel runs of the test binary apart.
    m_dir = fs::temp_directory_path() / ("bvk_interop_" + std::to_string(::getpid()) + "_" + name);
  } else {
    m_dir = fs::path(bvk_test::ScratchDir("interop_tests")) / name;
  }
  std::error_code ec;
  // Errors are ignored here; a folder that cannot be made shows up later as a failed write.
  fs::create_directories(m_dir, ec);
}

Scratch::~Scratch() {
  std::error_code ec;
  if (!std::getenv("BVK_INTEROP_KEEP")) fs::remove_all(m_dir, ec);
}

void RunPeer(const fs::path& file, PeerResult& result) {
  const std::string oracle = BVK_ORACLE_DIR;
  const std::string base = file.string();
  const std::string verify = "node " + Quoted(oracle + "/chunks.js") + " " + Quoted(base) +
                             " --verify > " + Quoted(base + ".verify") + " 2>&1";
  // The two scripts run one after the other; their output goes to files beside the written
  // archive, so two calls on different files can run on two threads.
  result.verify_status = ExitStatus(std::system(verify.c_str()));
  result.verify_output = ReadText(base + ".verify");
  // stderr goes to a separate file so the JSON on stdout stays parseable; it is appended only when
  // the dump failed.
  const std::string dump = "NODE_PATH=" + Quoted(PeerModules().string()) + " node " +
                           Quoted(oracle + "/dump3dm.js") + " " + Quoted(base) +
                           " --no-archive > " + Quoted(base + ".json") + " 2> " +
                           Quoted(base + ".err");
  result.dump_status = ExitStatus(std::system(dump.c_str()));
  result.dump_text = ReadText(base + ".json");
  if (result.dump_status != 0) result.dump_text += ReadText(base + ".err");
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  // Example: 250 lines give the first 200, then "... and 50 more".
  const size_t shown = std::min<size_t>(lines.size(), 200);
  for (size_t i = 0; i < shown; i++)
    text += lines[i] + "\n";
  if (shown < lines.size()) text += "... and " + std::to_string(lines.size() - shown) + " more\n";
  return text;
}

std::string TestName(const std::string& file) {
  if (file == kNoData) return kNoData;
  const fs::path p(file);
  // Grandparent folder, parent folder and stem, joined by underscores; any other non-alphanumeric
  // character becomes an underscore, so "fixtures/v3/a-b.3dm" gives "fixtures_v3_a_b". The
  // unsigned char cast keeps isalnum defined for negative char values.
  std::string name = p.parent_path().parent_path().filename().string() + "_" +
                     p.parent_path().filename().string() + "_" + p.stem().string();
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

} // namespace interop
