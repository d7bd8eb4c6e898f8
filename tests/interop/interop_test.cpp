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
#include "interop_peer.h"
#include "test_json.h"
#include "opennurbs.h"
#include "testdata_config.h"

namespace fs = std::filesystem;

namespace {

using namespace interop;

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

class InteropRoundTrip : public ::testing::TestWithParam<std::string> {};

TEST_P(InteropRoundTrip, WrittenAsVersionThreeAndTwoAgreesWithTheIndependentReader) {
  const std::string file = GetParam();
  if (file == kNoData) GTEST_SKIP() << "no shared 3DM test data under " << BVK_TESTDATA_DIR;
  const std::string missing = PeerMissing();
  if (!missing.empty()) GTEST_SKIP() << missing;

  fs::path json_path(file);
  json_path.replace_extension(".json");
  Json original_dump;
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
    Json dump;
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
