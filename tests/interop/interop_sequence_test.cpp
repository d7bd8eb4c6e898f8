// The library's writing sequence checked by the independent tools: each V2/V3 sample and v2/v3
// fixture is read with BVK3DM::ReadStart and written back through the sequence (its layers,
// then every object that is not a block member, then each definition with its members) as
// versions 3 and 2. Each written file must pass the chunk checker, say the version asked for,
// and read in the independent reader with the layers and objects of the original's dump, as
// the sequence writes them: layers by name and colour with the new-layer states (visible,
// unlocked), no lights, the block members after the other objects with fresh ids, and for
// version 3 the definitions by name with every member uuid naming a written object.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "BVK3DM.h"
#include "interop_expect.h"
#include "interop_peer.h"
#include "test_json.h"
#include "testdata_config.h"

namespace fs = std::filesystem;

namespace {

using namespace interop;

std::string UuidText(const ON_UUID& uuid) {
  char text[37];
  return ON_UuidToString(uuid, text);
}

// The sequence over the model that ReadStart has just read.
bool WriteReadModel(const fs::path& target, int version, ON_3dmProperties& properties,
                    std::string& why) {
  if (!BVK3DM::WriteStart(CString(target.c_str()), &properties)) {
    why = "WriteStart failed";
    return false;
  }
  ON_ClassArray<ON_Layer> layers;
  BVK3DM::ReadGetLayerTable(layers);
  for (int i = 0; i < layers.Count(); i++)
    BVK3DM::WriteLayer(CString(static_cast<const wchar_t*>(layers[i].LayerName())),
                       static_cast<unsigned int>(layers[i].Color()));

  ON_ClassArray<ON_InstanceDefinition> definitions;
  BVK3DM::ReadGetInstanceDefinitionTable(definitions);
  std::set<std::string> members;
  for (int d = 0; d < definitions.Count(); d++) {
    for (int k = 0; k < definitions[d].m_object_uuid.Count(); k++)
      members.insert(UuidText(definitions[d].m_object_uuid[k]));
  }
  for (int i = 0; i < BVK3DM::ReadGetObjectTableSize(); i++) {
    const ON_3dmObjectAttributes attributes = BVK3DM::ReadGetObjectAttributes(i);
    if (members.count(UuidText(attributes.m_uuid))) continue;
    if (!BVK3DM::WriteObject(BVK3DM::ReadGetObject(i), &attributes)) {
      why = "WriteObject failed at " + std::to_string(i);
      return false;
    }
  }
  for (int d = 0; d < definitions.Count(); d++) {
    if (!BVK3DM::WriteInstanceDefinition(definitions[d])) {
      why = "WriteInstanceDefinition failed at " + std::to_string(d);
      return false;
    }
    const int index = BVK3DM::WriteGetInstanceDefinitionIndex(CString(definitions[d].Name()));
    for (int k = 0; k < definitions[d].m_object_uuid.Count(); k++) {
      const int object = BVK3DM::ReadGetObjectIndex(definitions[d].m_object_uuid[k]);
      if (object < 0) continue;
      const ON_3dmObjectAttributes attributes = BVK3DM::ReadGetObjectAttributes(object);
      if (!BVK3DM::WriteObjectToInstanceDefinition(BVK3DM::ReadGetObject(object), &attributes,
                                                   index)) {
        why = "WriteObjectToInstanceDefinition failed";
        return false;
      }
    }
  }
  if (!BVK3DM::WriteEnd(version)) {
    why = "WriteEnd failed";
    return false;
  }
  return true;
}

// Marks an object whose written id the sequence made itself: the comparison then leaves the
// id out, as it does for an id that the reader makes at each read.
const char* const kFreshId = "generated-at-read";

// The original's dump as the sequence must have written it (see the comment at the top).
Json ExpectedAfterSequence(const Json& original) {
  Json expected = original;
  for (Json& layer : expected.at("layers")) {
    layer["visible"] = true;
    layer["locked"] = false;
  }
  std::vector<Json> objects;
  for (const Json& o : original.at("objects")) {
    if (o.at("class").get<std::string>() != "Light") objects.push_back(o);
  }
  // A dump of an archive without objects has no records.
  const Json records = original.at("archive").value("objectRecords", Json::array());
  std::map<std::string, size_t> byId;
  std::set<std::string> memberIds;
  for (size_t i = 0; i < objects.size(); i++)
    byId[objects[i].at("id").get<std::string>()] = i;
  for (const Json& d : original.at("instanceDefinitions")) {
    for (const Json& id : d.at("memberIds"))
      memberIds.insert(id.get<std::string>());
  }
  std::vector<size_t> order;
  for (size_t i = 0; i < objects.size(); i++) {
    if (!memberIds.count(objects[i].at("id").get<std::string>())) order.push_back(i);
  }
  for (const Json& d : original.at("instanceDefinitions")) {
    for (const Json& id : d.at("memberIds")) {
      auto it = byId.find(id.get<std::string>());
      if (it != byId.end()) order.push_back(it->second);
    }
  }
  Json& newObjects = expected.at("objects");
  Json& newRecords = expected.at("archive")["objectRecords"];
  newObjects = Json::array();
  newRecords = Json::array();
  for (size_t i : order) {
    Json o = objects[i];
    if (memberIds.count(o.at("id").get<std::string>())) o["id"] = kFreshId;
    newObjects.push_back(o);
    if (i < records.size()) newRecords.push_back(records[i]);
  }
  return expected;
}

// Version 3 keeps the definitions by name, each with as many members as the original, every
// member id naming a written object; version 2 has no definitions.
void CompareDefinitions(Findings& f, const Json& original, const Json& written, int version) {
  const Json& a = original.at("instanceDefinitions");
  const Json& b = written.at("instanceDefinitions");
  f.Check("definition count", static_cast<long long>(b.size()),
          version >= 3 ? static_cast<long long>(a.size()) : 0);
  if (version < 3) return;
  std::set<std::string> ids;
  for (const Json& o : written.at("objects"))
    ids.insert(o.at("id").get<std::string>());
  for (size_t i = 0; i < std::min(a.size(), b.size()); i++) {
    const std::string what = "definition " + std::to_string(i);
    f.Check(what + " name", b[i].at("name").get<std::string>(), a[i].at("name").get<std::string>());
    f.Check(what + " member count", static_cast<long long>(b[i].at("memberIds").size()),
            static_cast<long long>(a[i].at("memberIds").size()));
    for (const Json& id : b[i].at("memberIds")) {
      const std::string text = id.get<std::string>();
      if (!ids.count(text)) f.Add(what + " member " + text + " names no written object");
    }
  }
}

class SequenceRoundTrip : public ::testing::TestWithParam<std::string> {};

TEST_P(SequenceRoundTrip, WrittenThroughTheSequenceAgreesWithTheIndependentReader) {
  const std::string file = GetParam();
  if (file == kNoData) GTEST_SKIP() << "no shared 3DM test data under " << BVK_TESTDATA_DIR;
  const std::string missing = PeerMissing();
  if (!missing.empty()) GTEST_SKIP() << missing;

  fs::path json_path(file);
  json_path.replace_extension(".json");
  Json original;
  ASSERT_TRUE(ParseJson(ReadText(json_path), original)) << "cannot parse " << json_path;
  const Json expected = ExpectedAfterSequence(original);

  const Scratch scratch("sequence_" + TestName(file));
  const int versions[2] = {3, 2};
  fs::path written[2];
  for (int i = 0; i < 2; i++) {
    ON_3dmProperties properties;
    CString error;
    ASSERT_EQ(BVK3DM::ReadStart(CString(file.c_str()), properties, error), 1) << file;
    written[i] = scratch.Dir() / ("v" + std::to_string(versions[i]) + ".3dm");
    std::string why;
    ASSERT_TRUE(WriteReadModel(written[i], versions[i], properties, why)) << why;
  }
  PeerResult peer[2];
  std::thread second([&] { RunPeer(written[1], peer[1]); });
  RunPeer(written[0], peer[0]);
  second.join();

  std::vector<std::string> differences, notes;
  for (int i = 0; i < 2; i++) {
    Findings findings(fs::path(file).filename().string() + " through the sequence as v" +
                      std::to_string(versions[i]));
    if (peer[i].verify_status != 0)
      findings.Add("chunks.js --verify failed: " + peer[i].verify_output);
    Json dump;
    if (peer[i].dump_status != 0 || !ParseJson(peer[i].dump_text, dump)) {
      findings.Add("dump3dm.js failed (status " + std::to_string(peer[i].dump_status) +
                   "): " + peer[i].dump_text.substr(0, 400));
    } else {
      ComparePeerDumps(findings, expected, dump, versions[i]);
      CompareDefinitions(findings, original, dump, versions[i]);
    }
    differences.insert(differences.end(), findings.Lines().begin(), findings.Lines().end());
    notes.insert(notes.end(), findings.Notes().begin(), findings.Notes().end());
  }
  if (!notes.empty())
    std::printf("%zu known differences:\n%s", notes.size(), Joined(notes).c_str());
  EXPECT_TRUE(differences.empty()) << differences.size() << " differences:\n"
                                   << Joined(differences);
}

INSTANTIATE_TEST_SUITE_P(Shared, SequenceRoundTrip, ::testing::ValuesIn(SharedArchives()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           return TestName(info.param);
                         });

} // namespace
