// The independent tools around the interop tests: the shared V2/V3 archives, a scratch folder
// per test, and one run of the chunk checker (chunks.js --verify) and the reader's dump
// (dump3dm.js) over a written file.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace interop {

extern const char* const kNoData;

// The samples and fixtures of versions 2 and 3 (each .3dm with its .json beside it), or
// kNoData alone when the shared data is absent.
std::vector<std::string> SharedArchives();
std::string ReadText(const std::filesystem::path& path);
// Why the independent tools cannot run here, or empty when they can.
std::string PeerMissing();

// A scratch folder for one test, removed afterwards (BVK_INTEROP_KEEP=1 keeps it).
class Scratch {
public:
  explicit Scratch(const std::string& name);
  ~Scratch();
  const std::filesystem::path& Dir() const { return m_dir; }

private:
  std::filesystem::path m_dir;
};

// What the independent tools say about one written file.
struct PeerResult {
  int verify_status = -1;
  std::string verify_output;
  int dump_status = -1;
  std::string dump_text;
};
void RunPeer(const std::filesystem::path& file, PeerResult& result);

// At most 200 lines, then how many more.
std::string Joined(const std::vector<std::string>& lines);
// "samples/V2/v2_23_points.3dm" -> "samples_V2_v2_23_points", a valid test name.
std::string TestName(const std::string& file);

} // namespace interop
