// Round trips checked by an independent reader: each V2/V3 sample and v2/v3 fixture of the
// shared test data is read with ONX_Model::Read and written again as versions 3 and 2; each
// written file must pass the independent chunk checker (CRCs and table layout), read in the
// independent reader with the content of the original's dump, and read back in the toolkit
// equal to the model written. One test per shared file; every difference is reported. The
// node scripts run for both written files at once, so a file costs about one reader start-up.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "interop_expect.h"
#include "json_lite.h"
#include "opennurbs.h"
#include "testdata_config.h"

namespace fs = std::filesystem;

namespace {

const char* const kNoData = "no_shared_data";

std::vector<std::string> SharedArchives() {
  std::vector<std::string> files;
  const fs::path root(BVK_TESTDATA_DIR);
  for (const char* dir : {"samples/V2", "samples/V3", "fixtures/v2", "fixtures/v3"}) {
    std::error_code ec;
    std::vector<std::string> here;
    for (const auto& entry : fs::directory_iterator(root / dir, ec)) {
      if (entry.path().extension() == ".3dm") here.push_back(entry.path().string());
    }
    std::sort(here.begin(), here.end());
    files.insert(files.end(), here.begin(), here.end());
  }
  if (files.empty()) files.push_back(kNoData);
  return files;
}

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::string Quoted(const std::string& s) {
  std::string out = "'";
  for (char c : s)
    out += (c == '\'') ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

fs::path PeerModules() {
  return fs::path(BVK_BINARY_DIR) / "oracle" / "node_modules";
}

// Why the independent tools cannot run here, or empty when they can.
std::string PeerMissing() {
  if (0 != std::system("command -v node > /dev/null 2>&1")) return "node is not installed";
  if (!fs::exists(fs::path(BVK_ORACLE_DIR) / "dump3dm.js") ||
      !fs::exists(fs::path(BVK_ORACLE_DIR) / "chunks.js"))
    return std::string("no oracle scripts in ") + BVK_ORACLE_DIR;
  if (!fs::exists(PeerModules() / "rhino3dm"))
    return "the independent reader is not installed in " + PeerModules().string() +
           " (scripts/test installs it)";
  return "";
}

// A scratch folder for one test, removed afterwards.
class Scratch {
public:
  explicit Scratch(const std::string& name) {
    m_dir = fs::temp_directory_path() / ("bvk_interop_" + std::to_string(::getpid()) + "_" + name);
    std::error_code ec;
    fs::create_directories(m_dir, ec);
  }
  // BVK_INTEROP_KEEP=1 keeps the written files for a closer look.
  ~Scratch() {
    std::error_code ec;
    if (!std::getenv("BVK_INTEROP_KEEP")) fs::remove_all(m_dir, ec);
  }
  const fs::path& Dir() const { return m_dir; }

private:
  fs::path m_dir;
};

// What the independent tools say about one written file.
struct PeerResult {
  int verify_status = -1;
  std::string verify_output;
  int dump_status = -1;
  std::string dump_text;
};

int ExitStatus(int status) {
  return (status != -1 && WIFEXITED(status)) ? WEXITSTATUS(status) : -1;
}

void RunPeer(const fs::path& file, PeerResult& result) {
  const std::string oracle = BVK_ORACLE_DIR;
  const std::string base = file.string();
  const std::string verify = "node " + Quoted(oracle + "/chunks.js") + " " + Quoted(base) +
                             " --verify > " + Quoted(base + ".verify") + " 2>&1";
  result.verify_status = ExitStatus(std::system(verify.c_str()));
  result.verify_output = ReadText(base + ".verify");
  const std::string dump = "NODE_PATH=" + Quoted(PeerModules().string()) + " node " +
                           Quoted(oracle + "/dump3dm.js") + " " + Quoted(base) +
                           " --no-archive > " + Quoted(base + ".json") + " 2> " +
                           Quoted(base + ".err");
  result.dump_status = ExitStatus(std::system(dump.c_str()));
  result.dump_text = ReadText(base + ".json");
  if (result.dump_status != 0) result.dump_text += ReadText(base + ".err");
}

bool WriteModel(ONX_Model& model, int version, std::vector<unsigned char>& bytes) {
  ON_BinaryArchiveBuffer archive(ON::write3dm);
  const bool ok = model.Write(archive, version);
  bytes.assign(archive.Buffer(), archive.Buffer() + archive.SizeOfBuffer());
  return ok;
}

bool ReadModel(const std::vector<unsigned char>& bytes, ONX_Model& model) {
  ON_BinaryArchiveBuffer archive(ON::read3dm, bytes.data(), bytes.size());
  return model.Read(archive);
}

bool SaveBytes(const fs::path& path, const std::vector<unsigned char>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  const size_t shown = std::min<size_t>(lines.size(), 200);
  for (size_t i = 0; i < shown; i++)
    text += lines[i] + "\n";
  if (shown < lines.size()) text += "... and " + std::to_string(lines.size() - shown) + " more\n";
  return text;
}

// "samples/V2/v2_23_points.3dm" -> "samples_V2_v2_23_points", a valid test name.
std::string TestName(const std::string& file) {
  if (file == kNoData) return kNoData;
  const fs::path p(file);
  std::string name = p.parent_path().parent_path().filename().string() + "_" +
                     p.parent_path().filename().string() + "_" + p.stem().string();
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

class InteropRoundTrip : public ::testing::TestWithParam<std::string> {};

TEST_P(InteropRoundTrip, WrittenAsVersionThreeAndTwoAgreesWithTheIndependentReader) {
  const std::string file = GetParam();
  if (file == kNoData) GTEST_SKIP() << "no shared 3DM test data under " << BVK_TESTDATA_DIR;
  const std::string missing = PeerMissing();
  if (!missing.empty()) GTEST_SKIP() << missing;

  fs::path json_path(file);
  json_path.replace_extension(".json");
  JsonValue original_dump;
  ASSERT_TRUE(ParseJson(ReadText(json_path), original_dump)) << "cannot parse " << json_path;
  ONX_Model model;
  ASSERT_TRUE(model.Read(file.c_str())) << file << " does not read";

  const Scratch scratch(TestName(file));
  const int versions[2] = {3, 2};
  std::vector<unsigned char> bytes[2];
  fs::path written[2];
  for (int i = 0; i < 2; i++) {
    ASSERT_TRUE(WriteModel(model, versions[i], bytes[i])) << "write as version " << versions[i];
    written[i] = scratch.Dir() / ("v" + std::to_string(versions[i]) + ".3dm");
    ASSERT_TRUE(SaveBytes(written[i], bytes[i])) << written[i];
  }
  PeerResult peer[2];
  std::thread second([&] { RunPeer(written[1], peer[1]); });
  RunPeer(written[0], peer[0]);
  second.join();

  std::vector<std::string> differences, notes;
  for (int i = 0; i < 2; i++) {
    interop::Findings findings(fs::path(file).filename().string() + " as v" +
                               std::to_string(versions[i]));
    if (peer[i].verify_status != 0)
      findings.Add("chunks.js --verify failed: " + peer[i].verify_output);
    JsonValue dump;
    if (peer[i].dump_status != 0 || !ParseJson(peer[i].dump_text, dump))
      findings.Add("dump3dm.js failed (status " + std::to_string(peer[i].dump_status) +
                   "): " + peer[i].dump_text.substr(0, 400));
    else
      interop::ComparePeerDumps(findings, original_dump, dump, versions[i]);
    ONX_Model back;
    if (!ReadModel(bytes[i], back)) findings.Add("the toolkit does not read the written file");
    interop::CompareModels(findings, model, back, versions[i]);
    differences.insert(differences.end(), findings.Lines().begin(), findings.Lines().end());
    notes.insert(notes.end(), findings.Notes().begin(), findings.Notes().end());
  }
  if (!notes.empty())
    std::printf("%zu known differences:\n%s", notes.size(), Joined(notes).c_str());
  EXPECT_TRUE(differences.empty()) << differences.size() << " differences:\n"
                                   << Joined(differences);
}

INSTANTIATE_TEST_SUITE_P(Shared, InteropRoundTrip, ::testing::ValuesIn(SharedArchives()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           return TestName(info.param);
                         });

} // namespace
