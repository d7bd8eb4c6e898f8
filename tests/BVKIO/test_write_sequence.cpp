// The writing sequence: layers and their look-up, objects, instance definitions and members,
// WriteEnd's versions and failures, and the output file: written beside the target and moved
// over it only when the whole write succeeded. Files are checked by reading them back through
// the library's reading sequence.
#include "BVK3DM.h"
#include "bvkio_fixtures.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

using namespace bvkio_test;

namespace {

// Widens the UTF-8 test path into the wide CString that the library's reading and writing calls
// take.
CString PathOf(const std::string& path) {
  return CString(Widen(path).c_str());
}

// A folder of its own for each test, so that left-over files can be counted.
std::string Folder(const std::string& name) {
  // mkdir's result is not checked, so a folder left by an earlier run is taken as it is.
  const std::string dir = ScratchDir() + "/" + name;
  mkdir(dir.c_str(), 0755);
  return dir;
}

// Skips "." and ".." and sorts the names, so comparisons with expected lists do not depend on the
// order readdir gives.
std::vector<std::string> FilesIn(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (const dirent* e = readdir(d)) {
      const std::string n = e->d_name;
      if (n != "." && n != "..") names.push_back(n);
    }
    closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The whole file as one string. A file that does not open gives an empty string, because nothing
// is copied from the unopened buffer.
std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Truncates or creates the file and writes exactly these bytes.
void Put(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// The file read back through the reading sequence; count of objects, -1 when it does not read.
int ReadBack(const std::string& path) {
  // count stays -1 unless ReadStart fills it, and a failed ReadStart answers -1 in any case, so -1
  // always means the file did not read.
  ON_3dmProperties properties;
  int count = -1;
  CString error;
  if (!BVK3DM::ReadStart(PathOf(path), properties, count, error)) return -1;
  return count;
}

// The eight bytes after the first 24 hold the version, which the cases below expect right-aligned
// in spaces, e.g. "       3". A file shorter than 32 bytes gives an empty string.
std::string VersionField(const std::string& path) {
  const std::string bytes = Bytes(path);
  return bytes.size() >= 32 ? bytes.substr(24, 8) : std::string();
}

// Only x varies, so the points read back can be told apart by it.
ON_Point PointAt(double x) {
  return ON_Point(ON_3dPoint(x, 0, 0));
}

} // namespace

TEST(WriteLayers, SameNameKeepsTheFirstColourAndNamesCompareWithCase) {
  const std::string path = Folder("layers") + "/layers.3dm";
  ASSERT_EQ(BVK3DM::WriteStart(PathOf(path), nullptr), 1);
  // Colours are packed with red in the low byte, so 0x0000FF is red and 0x00FF00 read back equals
  // ON_Color(0, 255, 0).
  const unsigned long red = 0x0000FF, blue = 0xFF0000;
  EXPECT_EQ(BVK3DM::WriteLayer(L"Walls", red), 1);
  // A repeated name answers 1 but adds no layer, and the first colour stays, as the read-back of
  // layer 0 shows.
  EXPECT_EQ(BVK3DM::WriteLayer(L"Walls", blue), 1);
  // Names compare with case, so "WALLS" is a new layer at index 1.
  EXPECT_EQ(BVK3DM::WriteLayer(L"WALLS", blue), 1);
  EXPECT_EQ(BVK3DM::WriteGetLayerIndex(L"WALLS", 0, 0), 1);
  // With 0 as the second argument a missing name is not created and -1 is answered; with 1 it is
  // created at the next index, here 2, in the given colour.
  EXPECT_EQ(BVK3DM::WriteGetLayerIndex(L"Roof", 0, 0), -1);
  EXPECT_EQ(BVK3DM::WriteGetLayerIndex(L"Roof", 1, 0x00FF00), 2);
  // Found now, so the colour 0 passed here is not applied and Roof stays green.
  EXPECT_EQ(BVK3DM::WriteGetLayerIndex(L"Roof", 1, 0), 2);
  ASSERT_EQ(BVK3DM::WriteEnd(3), 1);

  // No objects, so the count is 0. The three layers written are all there is: no Default layer is
  // added when the model has layers of its own.
  ASSERT_EQ(ReadBack(path), 0);
  ON_ClassArray<ON_Layer> layers;
  BVK3DM::ReadGetLayerTable(layers);
  ASSERT_EQ(layers.Count(), 3);
  EXPECT_EQ(layers[0].LayerName(), ON_wString(L"Walls"));
  EXPECT_EQ(static_cast<unsigned int>(layers[0].Color()), red);
  EXPECT_EQ(layers[1].LayerName(), ON_wString(L"WALLS"));
  EXPECT_EQ(layers[2].LayerName(), ON_wString(L"Roof"));
  EXPECT_EQ(layers[2].Color(), ON_Color(0, 255, 0));
  EXPECT_EQ(layers[2].LayerIndex(), 2);
}

TEST(WriteObjects, DuplicatesWithAttributesOrDefaultsOnTheDefaultLayer) {
  const std::string path = Folder("objects") + "/objects.3dm";
  ASSERT_EQ(BVK3DM::WriteStart(PathOf(path), nullptr), 1);
  ON_3dmObjectAttributes attributes;
  attributes.m_uuid = TestUuid(7);
  attributes.m_name = L"named";
  ON_Point first = PointAt(1);
  EXPECT_EQ(BVK3DM::WriteObject(&first, &attributes), 1);
  first.point.x = 99; // the model holds its own copy
  const ON_Point second = PointAt(2);
  EXPECT_EQ(BVK3DM::WriteObject(&second, nullptr), 1);
  // A null object answers 0 and adds nothing, so two objects are read back.
  EXPECT_EQ(BVK3DM::WriteObject(nullptr, nullptr), 0);
  ASSERT_EQ(BVK3DM::WriteEnd(3), 1);

  ASSERT_EQ(ReadBack(path), 2);
  // No layer was written, so the file holds the single "Default" layer at index 0.
  EXPECT_EQ(BVK3DM::ReadGetLayerTableSize(), 1);
  EXPECT_EQ(BVK3DM::ReadGetLayer(0).LayerName(), ON_wString(L"Default"));
  EXPECT_EQ(BVK3DM::ReadGetPoint(0).point, ON_3dPoint(1, 0, 0));
  EXPECT_EQ(BVK3DM::ReadGetObjectAttributes(0).m_uuid, TestUuid(7));
  EXPECT_EQ(BVK3DM::ReadGetObjectAttributes(0).m_name, ON_wString(L"named"));
  // Written without attributes, the second object gets layer 0 and a uuid that is not nil.
  const ON_3dmObjectAttributes defaults = BVK3DM::ReadGetObjectAttributes(1);
  EXPECT_EQ(defaults.m_layer_index, 0);
  EXPECT_FALSE(ON_UuidIsNil(defaults.m_uuid));
}

TEST(WriteDefinitions, NamesAreUniqueAndEachDefinitionGetsAFreshUuid) {
  const std::string path = Folder("definitions") + "/definitions.3dm";
  ASSERT_EQ(BVK3DM::WriteStart(PathOf(path), nullptr), 1);
  ON_InstanceDefinition definition;
  definition.SetName(L"Block");
  definition.SetUuid(TestUuid(500));
  EXPECT_EQ(BVK3DM::WriteInstanceDefinition(definition), 1);
  // Unlike a layer, a definition whose name is taken is refused with 0.
  EXPECT_EQ(BVK3DM::WriteInstanceDefinition(definition), 0);
  definition.SetName(L"block");
  EXPECT_EQ(BVK3DM::WriteInstanceDefinition(definition), 1);
  EXPECT_EQ(BVK3DM::WriteGetInstanceDefinitionIndex(L"Block"), 0);
  EXPECT_EQ(BVK3DM::WriteGetInstanceDefinitionIndex(L"block"), 1);
  EXPECT_EQ(BVK3DM::WriteGetInstanceDefinitionIndex(L"BLOCK"), -1);

  // The stored definition carries a uuid of its own, not the caller's TestUuid(500), and each
  // definition's uuid differs from the other's.
  ON_InstanceDefinition* own = BVK3DM::WriteGetInstanceDefinition(0);
  ASSERT_NE(own, nullptr);
  EXPECT_FALSE(own->Uuid() == TestUuid(500));
  EXPECT_FALSE(ON_UuidIsNil(own->Uuid()));
  EXPECT_FALSE(own->Uuid() == BVK3DM::WriteGetInstanceDefinition(1)->Uuid());
  // Indexes outside 0 to count - 1 give null, not a definition.
  EXPECT_EQ(BVK3DM::WriteGetInstanceDefinition(2), nullptr);
  EXPECT_EQ(BVK3DM::WriteGetInstanceDefinition(-1), nullptr);

  ON_InstanceDefinition copy;
  copy.SetName(L"untouched");
  // A name that is not found answers 0 and leaves the copy as it was.
  EXPECT_EQ(BVK3DM::WriteGetInstanceDefinition(CString(L"none"), copy), 0);
  EXPECT_EQ(ON_wString(copy.Name()), ON_wString(L"untouched"));
  EXPECT_EQ(BVK3DM::WriteGetInstanceDefinition(CString(L"block"), copy), 1);
  EXPECT_TRUE(copy.Uuid() == BVK3DM::WriteGetInstanceDefinition(1)->Uuid());
  // The table starts with one entry and ends with two, so the call replaces its contents rather
  // than appending to them.
  ON_ClassArray<ON_InstanceDefinition> table;
  table.AppendNew();
  BVK3DM::WriteGetInstanceDefinitionTable(table);
  EXPECT_EQ(table.Count(), 2);
  EXPECT_EQ(BVK3DM::WriteEnd(3), 1);
}

TEST(WriteDefinitions, MembersGetFreshUuidsTheMemberModeAndJoinTheListInOrder) {
  const std::string path = Folder("members") + "/members.3dm";
  ASSERT_EQ(BVK3DM::WriteStart(PathOf(path), nullptr), 1);
  ON_InstanceDefinition definition;
  definition.SetName(L"Block");
  ASSERT_EQ(BVK3DM::WriteInstanceDefinition(definition), 1);
  ON_3dmObjectAttributes attributes;
  attributes.m_uuid = TestUuid(9);
  attributes.m_layer_index = 0;
  const ON_Point a = PointAt(1), b = PointAt(2);
  EXPECT_EQ(BVK3DM::WriteObjectToInstanceDefinition(&a, &attributes, 0), 1);
  EXPECT_EQ(BVK3DM::WriteObjectToInstanceDefinition(&b, &attributes, 0), 1);
  EXPECT_EQ(BVK3DM::WriteObjectToInstanceDefinition(&b, &attributes, 1), 0) << "index = size";
  // A negative index and a null object are both refused, like the index past the end above.
  EXPECT_EQ(BVK3DM::WriteObjectToInstanceDefinition(&b, &attributes, -1), 0);
  EXPECT_EQ(BVK3DM::WriteObjectToInstanceDefinition(nullptr, &attributes, 0), 0);
  const ON_InstanceDefinition* own = BVK3DM::WriteGetInstanceDefinition(0);
  // Both members were written with the same attributes, yet they are stored under fresh uuids,
  // none of them the caller's TestUuid(9).
  ASSERT_EQ(own->m_object_uuid.Count(), 2);
  EXPECT_FALSE(own->m_object_uuid[0] == TestUuid(9));

  // A definition whose uuid was taken away takes no members.
  ON_InstanceDefinition second;
  second.SetName(L"Nil");
  ASSERT_EQ(BVK3DM::WriteInstanceDefinition(second), 1);
  // The pointer gives write access into the model's own definition, which is how its uuid can be
  // set to nil here.
  BVK3DM::WriteGetInstanceDefinition(1)->SetUuid(ON_nil_uuid);
  EXPECT_EQ(BVK3DM::WriteObjectToInstanceDefinition(&a, &attributes, 1), 0);
  // Taken before WriteEnd, so the read-back can be compared with the uuids held during writing.
  const ON_UUID first = own->m_object_uuid[0], last = own->m_object_uuid[1];
  ASSERT_EQ(BVK3DM::WriteEnd(3), 1);

  // Members are objects in the file too: the two added points make the count 2.
  ASSERT_EQ(ReadBack(path), 2);
  for (int i = 0; i < 2; i++)
    EXPECT_EQ(BVK3DM::ReadGetObjectAttributes(i).Mode(), ON::idef_object) << i;
  EXPECT_TRUE(BVK3DM::ReadGetObjectAttributes(0).m_uuid == first);
  EXPECT_TRUE(BVK3DM::ReadGetObjectAttributes(1).m_uuid == last);
  EXPECT_EQ(BVK3DM::ReadGetPoint(1).point, ON_3dPoint(2, 0, 0));
  const ON_InstanceDefinition read = BVK3DM::ReadGetInstanceDefinition(0);
  ASSERT_EQ(read.m_object_uuid.Count(), 2);
  EXPECT_TRUE(read.m_object_uuid[1] == last);
}

// Member uuids the caller listed that name no object written would stop an import that looks
// each member up: WriteEnd drops them and keeps the others in order.
TEST(WriteDefinitions, MemberUuidsOfObjectsNeverWrittenAreDropped) {
  const std::string path = Folder("dangling") + "/dangling.3dm";
  ASSERT_EQ(BVK3DM::WriteStart(PathOf(path), nullptr), 1);
  ON_3dmObjectAttributes attributes;
  attributes.m_uuid = TestUuid(20);
  const ON_Point point = PointAt(3);
  ASSERT_EQ(BVK3DM::WriteObject(&point, &attributes), 1);
  ON_InstanceDefinition definition;
  definition.SetName(L"Listed");
  definition.m_object_uuid.Append(TestUuid(21)); // never written
  definition.m_object_uuid.Append(TestUuid(20)); // written above
  ASSERT_EQ(BVK3DM::WriteInstanceDefinition(definition), 1);
  // The added member is appended after the caller's list, so before WriteEnd the list is 21, 20
  // and then the new member.
  ASSERT_EQ(BVK3DM::WriteObjectToInstanceDefinition(&point, &attributes, 0), 1);
  ASSERT_EQ(BVK3DM::WriteEnd(3), 1);

  ASSERT_EQ(ReadBack(path), 2);
  const ON_InstanceDefinition read = BVK3DM::ReadGetInstanceDefinition(0);
  // 21 is dropped, while 20 and the added member stay, in that order.
  ASSERT_EQ(read.m_object_uuid.Count(), 2);
  EXPECT_TRUE(read.m_object_uuid[0] == TestUuid(20));
  for (int k = 0; k < read.m_object_uuid.Count(); k++)
    EXPECT_GE(BVK3DM::ReadGetObjectIndex(read.m_object_uuid[k]), 0) << k;
}

TEST(WriteDefinitions, AReferencePlacingItsOwnDefinitionIsRefused) {
  const std::string path = Folder("cycle") + "/cycle.3dm";
  ASSERT_EQ(BVK3DM::WriteStart(PathOf(path), nullptr), 1);
  // Table indexes follow the order written: A is 0, B is 1 and C is 2.
  for (const wchar_t* name : {L"A", L"B", L"C"}) {
    ON_InstanceDefinition definition;
    definition.SetName(name);
    ASSERT_EQ(BVK3DM::WriteInstanceDefinition(definition), 1);
  }
  ON_InstanceRef refTo[3];
  for (int i = 0; i < 3; i++)
    refTo[i].m_instance_definition_uuid = BVK3DM::WriteGetInstanceDefinition(i)->Uuid();
  ON_3dmObjectAttributes attributes;
  // Each refusal is checked against the references already placed: after A goes into B and B into
  // C, putting C or B into A would make A place itself.
  EXPECT_EQ(BVK3DM::WriteObjectToInstanceDefinition(&refTo[0], &attributes, 0), 0) << "A in A";
  EXPECT_EQ(BVK3DM::WriteObjectToInstanceDefinition(&refTo[0], &attributes, 1), 1) << "A in B";
  EXPECT_EQ(BVK3DM::WriteObjectToInstanceDefinition(&refTo[1], &attributes, 2), 1) << "B in C";
  EXPECT_EQ(BVK3DM::WriteObjectToInstanceDefinition(&refTo[2], &attributes, 0), 0)
      << "C in A: C places B, B places A";
  EXPECT_EQ(BVK3DM::WriteObjectToInstanceDefinition(&refTo[1], &attributes, 0), 0) << "B in A";
  // Both attempts to add to A were refused, so A holds no members. The file holds the two accepted
  // references, A in B and B in C.
  EXPECT_EQ(BVK3DM::WriteGetInstanceDefinition(0)->m_object_uuid.Count(), 0);
  ASSERT_EQ(BVK3DM::WriteEnd(3), 1);
  EXPECT_EQ(ReadBack(path), 2);
}

// Member uuids given with a definition are checked at WriteEnd: a reference among them that
// closes a cycle of definitions placing each other leaves the member list (walking the
// definitions in table order, depth first), the object itself stays, and every other member
// is kept. Each case builds the definitions in order; "B:U1" gives B the member uuid U1 with
// its definition, "U1>B" writes object U1 as a reference to B, "B<A" adds a reference to B as a
// member of A.
TEST(WriteDefinitions, CyclesThroughGivenMembersLoseTheReferenceThatClosesThem) {
  // Worked case "two definitions placing each other": A lists U2 and B lists U1, where U1 places A
  // and U2 places B. The walk starts at A, goes through U2 into B, and B's U1 leads back to A, so
  // U1 leaves B. That gives members {1, 0}, while both objects stay.
  const struct {
    const char* what;
    std::vector<std::string> steps;
    std::vector<int> members; // per definition in table order, after WriteEnd
    int objects;
  } cases[] = {
      {"a definition listing a reference to itself", {"A:U1", "U1>A"}, {0}, 1},
      {"two definitions placing each other", {"A:U2", "U1>A", "B:U1", "U2>B"}, {1, 0}, 2},
      {"three in a ring", {"A:U3", "U1>A", "B:U1", "U2>B", "C:U2", "U3>C"}, {1, 0, 1}, 3},
      {"a given member closing a cycle of an added one", {"A:", "B:U1", "B<A", "U1>A"}, {1, 0}, 2},
      {"a diamond, no cycle",
       {"D:", "U1>D", "U2>D", "B:U1", "C:U2", "A:", "B<A", "C<A"},
       {0, 1, 1, 2},
       4},
  };
  const std::string dir = Folder("given_cycles");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case writes the same path, and each WriteStart starts a new file there, so every
    // read-back sees only its own case.
    const std::string path = dir + "/cycle.3dm";
    ASSERT_EQ(BVK3DM::WriteStart(PathOf(path), nullptr), 1);
    // "U<n>" always maps to the same uuid, so a name given with a definition and the object
    // written later under that name match.
    auto uuidOf = [](const std::string& name) { return TestUuid(std::stoi(name.substr(1)), 0x51); };
    auto definitionOf = [](const std::string& name) {
      return BVK3DM::WriteGetInstanceDefinitionIndex(CString(name.c_str()));
    };
    for (const std::string& step : c.steps) {
      ON_3dmObjectAttributes attributes;
      // "A:" has no uuid after the colon and gives a definition without members. The name is taken
      // as the single letter before the colon.
      if (step.find(':') != std::string::npos) {
        ON_InstanceDefinition definition;
        definition.SetName(Widen(step.substr(0, step.find(':'))).c_str());
        if (step.size() > 2) definition.m_object_uuid.Append(uuidOf(step.substr(2)));
        ASSERT_EQ(BVK3DM::WriteInstanceDefinition(definition), 1) << step;
      } else if (step.find('>') != std::string::npos) {
        ON_InstanceRef ref;
        ref.m_instance_definition_uuid =
            BVK3DM::WriteGetInstanceDefinition(definitionOf(step.substr(3)))->Uuid();
        attributes.m_uuid = uuidOf(step.substr(0, 2));
        ASSERT_EQ(BVK3DM::WriteObject(&ref, &attributes), 1) << step;
      } else {
        ON_InstanceRef ref;
        ref.m_instance_definition_uuid =
            BVK3DM::WriteGetInstanceDefinition(definitionOf(step.substr(0, 1)))->Uuid();
        ASSERT_EQ(BVK3DM::WriteObjectToInstanceDefinition(&ref, &attributes,
                                                          definitionOf(step.substr(2))),
                  1)
            << step;
      }
    }
    ASSERT_EQ(BVK3DM::WriteEnd(3), 1);
    ASSERT_EQ(ReadBack(path), c.objects);
    ASSERT_EQ(BVK3DM::ReadGetInstanceDefinitionTableSize(), static_cast<int>(c.members.size()));
    for (size_t i = 0; i < c.members.size(); i++) {
      const ON_InstanceDefinition read = BVK3DM::ReadGetInstanceDefinition(static_cast<int>(i));
      EXPECT_EQ(read.m_object_uuid.Count(), c.members[i]) << "definition " << i;
    }
  }
}

TEST(WriteEnd, WritesTheVersionAskedForTwoOrElseThree) {
  const std::string dir = Folder("versions");
  const struct {
    int asked;
    const char* field;
  } cases[] = {{2, "       2"}, {3, "       3"}, {5, "       3"}, {0, "       3"}};
  for (const auto& c : cases) {
    const std::string path = dir + "/v" + std::to_string(c.asked) + ".3dm";
    ASSERT_EQ(BVK3DM::WriteStart(PathOf(path), nullptr), 1);
    EXPECT_EQ(BVK3DM::WriteEnd(c.asked), 1) << c.asked;
    EXPECT_EQ(VersionField(path), c.field) << c.asked;
    EXPECT_EQ(ReadBack(path), 0) << c.asked;
    // Even an empty model reads back with the Default layer.
    EXPECT_EQ(BVK3DM::ReadGetLayerTableSize(), 1);
    EXPECT_EQ(BVK3DM::ReadGetLayer(0).LayerName(), ON_wString(L"Default"));
  }
  // Four files for four cases: no temporary file stays beside any of them.
  EXPECT_EQ(FilesIn(dir).size(), 4u) << "no file left beside the targets";
}

TEST(WriteEnd, PropertiesAreTheCallersOrTheToolkitsDefaults) {
  const std::string path = Folder("properties") + "/properties.3dm";
  ON_3dmProperties properties;
  properties.m_Notes.m_notes = L"from the caller";
  ASSERT_EQ(BVK3DM::WriteStart(PathOf(path), &properties), 1);
  ASSERT_EQ(BVK3DM::WriteEnd(3), 1);
  ON_3dmProperties read;
  CString error;
  ASSERT_EQ(BVK3DM::ReadStart(PathOf(path), read, error), 1);
  EXPECT_EQ(read.m_Notes.m_notes, ON_wString(L"from the caller"));

  // Without the caller's properties the notes read back empty. The write replaces the earlier file
  // at the same path.
  ASSERT_EQ(BVK3DM::WriteStart(PathOf(path), nullptr), 1);
  ASSERT_EQ(BVK3DM::WriteEnd(3), 1);
  ASSERT_EQ(BVK3DM::ReadStart(PathOf(path), read, error), 1);
  EXPECT_TRUE(read.m_Notes.m_notes.IsEmpty());
}

TEST(WriteEnd, ASecondWriteEndAnswersZeroAndLeavesTheFirstFile) {
  const std::string path = Folder("twice") + "/twice.3dm";
  ASSERT_EQ(BVK3DM::WriteStart(PathOf(path), nullptr), 1);
  const ON_Point point = PointAt(1);
  BVK3DM::WriteObject(&point, nullptr);
  ASSERT_EQ(BVK3DM::WriteEnd(3), 1);
  const std::string written = Bytes(path);
  // The first WriteEnd closed the sequence, so a second one answers 0 and the file's bytes stay as
  // they were.
  EXPECT_EQ(BVK3DM::WriteEnd(3), 0);
  EXPECT_EQ(Bytes(path), written);
}

// A WriteStart that does not open leaves the earlier model: what is filled afterwards joins
// it, and the WriteEnd that follows has no file.
TEST(WriteStart, FailureKeepsTheModelAndTheNextWriteEndHasNoFile) {
  const std::string dir = Folder("failed_start");
  ASSERT_EQ(BVK3DM::WriteStart(PathOf(dir + "/first.3dm"), nullptr), 1);
  BVK3DM::WriteLayer(L"Kept", 0);
  EXPECT_EQ(BVK3DM::WriteEnd(3), 1);
  // The empty path does not open, yet the layers added next still join the model, whose "Kept"
  // layer survived the earlier WriteEnd.
  EXPECT_EQ(BVK3DM::WriteStart(CString(L""), nullptr), 0);
  EXPECT_EQ(BVK3DM::WriteLayer(L"Added", 0), 1);
  EXPECT_EQ(BVK3DM::WriteGetLayerIndex(L"Kept", 0, 0), 0);
  EXPECT_EQ(BVK3DM::WriteGetLayerIndex(L"Added", 0, 0), 1);
  // The failed start left no target, so this WriteEnd answers 0 even though the model holds
  // layers.
  EXPECT_EQ(BVK3DM::WriteEnd(3), 0);
}

// Targets that cannot be written: WriteStart answers 0 and creates nothing.
TEST(WriteStart, RefusesTargetsThatCannotBeWritten) {
  const std::string dir = Folder("refused");
  const std::string readOnly = dir + "/read_only.3dm";
  Put(readOnly, "old");
  chmod(readOnly.c_str(), 0444);
  // A folder whose name looks like a target, and a path through folders that do not exist, must
  // both be refused before anything is created.
  mkdir((dir + "/folder.3dm").c_str(), 0755);
  std::vector<std::string> targets = {dir + "/no/such/folder/x.3dm", dir + "/folder.3dm"};
  if (geteuid() != 0) targets.push_back(readOnly); // root may write anything
  for (const std::string& target : targets) {
    EXPECT_EQ(BVK3DM::WriteStart(PathOf(target), nullptr), 0) << target;
    // After a refused start, WriteEnd has no file and answers 0.
    EXPECT_EQ(BVK3DM::WriteEnd(3), 0) << target;
  }
  // Nothing was created: only the two prepared entries remain, and the read-only file's bytes are
  // unchanged.
  EXPECT_EQ(FilesIn(dir), (std::vector<std::string>{"folder.3dm", "read_only.3dm"}));
  EXPECT_EQ(Bytes(readOnly), "old");
}

// The user's file is replaced only by a complete archive: an abandoned sequence leaves it as it
// was, and no file is left beside it (a failed write: WriterTargets).
TEST(WriteStart, TheExistingTargetSurvivesEverySequenceThatDoesNotComplete) {
  const std::string dir = Folder("survives");
  const std::string target = dir + "/model.3dm";
  Put(target, "the user's file");

  ASSERT_EQ(BVK3DM::WriteStart(PathOf(target), nullptr), 1);
  const ON_Point point = PointAt(1);
  BVK3DM::WriteObject(&point, nullptr);
  // During the sequence the new file sits beside the target under another name, so the folder
  // holds two entries.
  EXPECT_EQ(FilesIn(dir).size(), 2u) << "the new file is written beside the target";
  // Abandoned by the next WriteStart, to another file.
  ASSERT_EQ(BVK3DM::WriteStart(PathOf(dir + "/other.3dm"), nullptr), 1);
  EXPECT_EQ(Bytes(target), "the user's file");
  EXPECT_EQ(BVK3DM::WriteEnd(3), 1);
  // Starting the other file dropped the abandoned one, so only the target and other.3dm remain.
  EXPECT_EQ(FilesIn(dir), (std::vector<std::string>{"model.3dm", "other.3dm"}));

  // A complete write replaces it.
  ASSERT_EQ(BVK3DM::WriteStart(PathOf(target), nullptr), 1);
  EXPECT_EQ(BVK3DM::WriteEnd(2), 1);
  // The version field shows that the target now holds the new archive.
  EXPECT_EQ(VersionField(target), "       2");
  EXPECT_EQ(FilesIn(dir), (std::vector<std::string>{"model.3dm", "other.3dm"}));
}

// Writing and reading one path reach one file, also for a name outside ASCII.
TEST(WriteStart, OpensPathsAsTheReadingSequenceDoes) {
  const std::string dir = Folder("paths");
  // The name is joined with a backslash, and the file is still expected as a single entry inside
  // dir, so the backslash is taken as a separator here.
  const CString path = PathOf(dir) + CString(L"\\Gr\u00fc\u00dfe \u6a21\u578b.3dm");
  ASSERT_EQ(BVK3DM::WriteStart(path, nullptr), 1);
  const ON_Point point = PointAt(4);
  BVK3DM::WriteObject(&point, nullptr);
  ASSERT_EQ(BVK3DM::WriteEnd(3), 1);
  ON_3dmProperties properties;
  int count = 0;
  CString error;
  ASSERT_EQ(BVK3DM::ReadStart(path, properties, count, error), 1) << error.GetString();
  EXPECT_EQ(count, 1);
  // The same name as UTF-8 bytes on disk, the only entry in the folder.
  EXPECT_EQ(FilesIn(dir), (std::vector<std::string>{"Gr\xc3\xbc\xc3\x9f"
                                                    "e \xe6\xa8\xa1\xe5\x9e\x8b.3dm"}));
}
