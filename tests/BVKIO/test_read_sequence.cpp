// The reading sequence: ReadStart's two forms, its failures and what survives them, the
// partial model of a failed read, ReadEnd, and the look-ups' view of a replaced model.
#include "BVK3DM.h"
#include "bvkio_fixtures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <dirent.h>
#include <fstream>
#include <unistd.h>

using namespace bvkio_test;

namespace {

// Widens the narrow path and wraps it in the CString that ReadStart takes; an empty std::string
// gives an empty CString, which the "empty path" case relies on.
CString PathOf(const std::string& path) {
  return CString(Widen(path).c_str());
}

// Loads the basic fixture with the four-argument ReadStart. A failure is recorded as a non-fatal
// expectation carrying the error text, and the function still returns whatever is in count, which
// stays -1 if ReadStart never wrote it. Callers use it to put a known model in place before the
// step under test.
int LoadBasic() {
  ON_3dmProperties properties;
  int count = -1;
  CString error;
  EXPECT_EQ(BVK3DM::ReadStart(PathOf(BasicFixture()), properties, count, error), 1)
      << error.GetString();
  return count;
}

// Whether this process holds a descriptor open on `path`.
bool IsOpenInThisProcess(const std::string& path) {
  // realpath makes the path absolute and resolves links so it can match the targets the kernel
  // reports for /proc/self/fd entries; a path that no longer exists gives false at once.
  char real[4096];
  if (!realpath(path.c_str(), real)) return false;
  DIR* fds = opendir("/proc/self/fd");
  if (!fds) return false;
  bool open = false;
  // The scan goes on after a match so that closedir is always reached; the "." and ".." entries
  // are not links, so readlink fails for them and they are skipped by the n <= 0 test.
  while (const dirent* entry = readdir(fds)) {
    char target[4096];
    const std::string link = std::string("/proc/self/fd/") + entry->d_name;
    // readlink does not add a terminator, so one byte is held back for the terminator written on
    // the next lines.
    const ssize_t n = readlink(link.c_str(), target, sizeof(target) - 1);
    if (n <= 0) continue;
    target[n] = 0;
    if (std::string(target) == real) open = true;
  }
  closedir(fds);
  return open;
}

// Overwrites any earlier file of that name. The temporary ofstream is destroyed at the end of the
// statement, which flushes and closes it, so the file is complete before the path is returned.
std::string WriteBytes(const std::string& name, const std::string& bytes) {
  const std::string path = ScratchDir() + "/" + name;
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

} // namespace

// The message starts out non-empty so that any write by a successful read would show up.
TEST(ReadStart, ReadsTheWholeFileAndGivesPropertiesAndCount) {
  ON_3dmProperties properties;
  int count = -1;
  CString error = L"earlier message";
  ASSERT_EQ(BVK3DM::ReadStart(PathOf(BasicFixture()), properties, count, error), 1);
  EXPECT_EQ(count, kBasicObjectCount);
  EXPECT_EQ(BVK3DM::ReadGetObjectTableSize(), count);
  EXPECT_EQ(properties.m_Notes.m_notes, ON_wString(L"basic notes"));
  EXPECT_EQ(properties.m_Application.m_application_name, ON_wString(L"bvkio tests"));
  EXPECT_STREQ(error.GetString(), L"earlier message")
      << "a successful read leaves the message alone";
}

TEST(ReadStart, ThreeArgumentFormReadsTheSameModel) {
  ON_3dmProperties properties;
  CString error;
  ASSERT_EQ(BVK3DM::ReadStart(PathOf(PointsFixture("three_args.3dm", 4, 7)), properties, error), 1);
  EXPECT_EQ(BVK3DM::ReadGetObjectTableSize(), 4);
}

// Each failing path after a successful read: 0 with the one message; the caller's properties
// and count untouched. A file that does not open keeps the earlier model and its pointers; a
// file that opens but does not read replaces the model and is closed again.
TEST(ReadStart, FailuresKeepOrReplaceTheModelAsTheFileOpensOrNot) {
  // opens records whether the path names an existing file, which decides which of the two outcomes
  // the loop checks.
  struct Case {
    const char* name;
    std::string path;
    bool opens;
  };
  // The first three paths name nothing that can be opened. The other four exist but are not whole
  // archives: plain text, zero bytes, a header with nothing after it, and a header giving version
  // 9 followed by 64 zero bytes.
  const Case cases[] = {
      {"empty path", "", false},
      {"missing file", ScratchDir() + "/no_such_file.3dm", false},
      {"missing folder", ScratchDir() + "/no_such_folder/a.3dm", false},
      {"text file", WriteBytes("not3dm.txt", "just some text, not an archive\n"), true},
      {"empty file", WriteBytes("empty.3dm", ""), true},
      {"start section only", WriteBytes("start_only.3dm", "3D Geometry File Format        3"),
       true},
      {"newer version",
       WriteBytes("v9.3dm",
                  std::string("3D Geometry File Format        9") + std::string(64, '\0')),
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The basic model is reloaded for every case because the cases that open a file leave an empty
    // model behind.
    ASSERT_EQ(LoadBasic(), kBasicObjectCount);
    // These pointers are kept so the not-opening cases can show that the same objects, not copies,
    // are still in place.
    const ON_Object* before = BVK3DM::ReadGetObject(kPoint);
    ON_Font* fontBefore = BVK3DM::ReadGetFont(1);
    ASSERT_NE(before, nullptr);

    ON_3dmProperties properties;
    properties.m_Notes.m_notes = L"caller's notes";
    // The -7 count and the caller's notes are sentinels: any write by the failing call would
    // change them.
    int count = -7;
    CString error = L"earlier message";
    EXPECT_EQ(BVK3DM::ReadStart(PathOf(c.path), properties, count, error), 0);
    EXPECT_STREQ(error.GetString(), L"Unable to read file");
    EXPECT_EQ(count, -7);
    EXPECT_EQ(properties.m_Notes.m_notes, ON_wString(L"caller's notes"));

    if (!c.opens) {
      EXPECT_EQ(BVK3DM::ReadGetObjectTableSize(), kBasicObjectCount);
      EXPECT_EQ(BVK3DM::ReadGetObject(kPoint), before);
      EXPECT_EQ(BVK3DM::ReadGetFont(1), fontBefore);
      EXPECT_EQ(ON_wString(fontBefore->FontFaceName()), ON_wString(L"Courier New"));
      EXPECT_STREQ(BVK3DM::GetObjectClassName(before).GetString(), L"ON_Point");
      EXPECT_EQ(BVK3DM::ReadGetLayerTableSize(), 2);
      continue;
    }
    EXPECT_EQ(BVK3DM::ReadGetObjectTableSize(), 0) << "the earlier model is emptied";
    // Reopening for writing and then removing the file shows that nothing still holds it after the
    // failed read.
    EXPECT_FALSE(IsOpenInThisProcess(c.path)) << "the file is closed after the call";
    std::FILE* again = std::fopen(c.path.c_str(), "wb");
    EXPECT_NE(again, nullptr);
    if (again) std::fclose(again);
    EXPECT_EQ(std::remove(c.path.c_str()), 0);
  }
}

TEST(ReadStart, LeavesNoFileOpenAfterASuccessfulRead) {
  ASSERT_EQ(LoadBasic(), kBasicObjectCount);
  // Only the success path is checked here; the failure paths check the same thing in their own
  // tests.
  EXPECT_FALSE(IsOpenInThisProcess(BasicFixture()));
}

// Damaged files: the read fails and the model keeps what was read before the damage. A file
// cut short keeps the tables ahead of the object table; a file whose object table turns into
// zeros part-way keeps the objects ahead of the zeros.
TEST(ReadStart, FailedReadKeepsThePartialModel) {
  // 400 points give a long object table, so a cut at 60% of the bytes is expected to land inside
  // it rather than in the tables ahead of it.
  const int total = 400;
  const std::string whole = PointsFixture("many_points.3dm", total, 9);
  ASSERT_FALSE(whole.empty());
  std::string bytes;
  ASSERT_TRUE(ReadText(whole, bytes));
  // The multiplication comes before the division so the integer result is not rounded down early;
  // for a 10000-byte file keep is 6000.
  const size_t keep = bytes.size() * 6 / 10;
  struct Case {
    const char* name;
    std::string path;
    bool keepsObjects;
  };
  // Both files share the first keep bytes. The second is padded with zeros back to the full
  // length, so the reader meets zeros where object data should be instead of an early end of file.
  const Case cases[] = {
      {"cut short", WriteBytes("points_cut.3dm", bytes.substr(0, keep)), false},
      {"zeros from the middle on",
       WriteBytes("points_zeroed.3dm",
                  bytes.substr(0, keep) + std::string(bytes.size() - keep, '\0')),
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(LoadBasic(), kBasicObjectCount);
    ON_3dmProperties properties;
    int count = -7;
    CString error;
    EXPECT_EQ(BVK3DM::ReadStart(PathOf(c.path), properties, count, error), 0);
    EXPECT_STREQ(error.GetString(), L"Unable to read file");
    EXPECT_EQ(count, -7);
    // One layer instead of the basic fixture's two, and no fonts, show that the earlier model was
    // dropped before the damaged file was read.
    EXPECT_EQ(BVK3DM::ReadGetLayerTableSize(), 1) << "the layer table of the damaged file";
    EXPECT_EQ(BVK3DM::ReadGetFontTableSize(), 0) << "nothing of the earlier model is left";
    const int partial = BVK3DM::ReadGetObjectTableSize();
    // Fewer than 400 objects shows the read stopped early; only the zeroed file is required to
    // keep some objects, since the cut file may stop before the first object.
    EXPECT_LT(partial, total);
    if (c.keepsObjects) {
      EXPECT_GT(partial, 0);
    }
    // The kept objects must be the first ones of the file, in order: the object at index i carries
    // TestUuid(i + 1, 9), and the uuid look-up must find it at i in the partial model.
    for (int i = 0; i < partial; i++) {
      ASSERT_STREQ(BVK3DM::ReadGetObjectClassName(i).GetString(), L"ON_Point") << i;
      EXPECT_EQ(BVK3DM::ReadGetObjectIndex(TestUuid(i + 1, 9)), i);
    }
    EXPECT_FALSE(IsOpenInThisProcess(c.path));
  }
}

TEST(ReadEnd, AnswersOneAndLeavesTheModel) {
  ASSERT_EQ(LoadBasic(), kBasicObjectCount);
  const ON_Object* object = BVK3DM::ReadGetObject(kMesh);
  // Two calls in a row both answer 1, and the loaded model is left in place.
  EXPECT_EQ(BVK3DM::ReadEnd(), 1);
  EXPECT_EQ(BVK3DM::ReadEnd(), 1);
  EXPECT_EQ(BVK3DM::ReadGetObjectTableSize(), kBasicObjectCount);
  EXPECT_EQ(BVK3DM::ReadGetObject(kMesh), object);
  EXPECT_STREQ(BVK3DM::ReadGetObjectClassName(kMesh).GetString(), L"ON_Mesh");
}

// Two files of the same size: the look-up by uuid must answer from the second one, not from
// an index built for the first.
TEST(ReadGetObjectIndex, AnswersFromTheModelNowLoaded) {
  // Both files hold 5 points and differ only in the second TestUuid argument, so a look-up index
  // that is reused only because the count is unchanged would answer wrongly.
  const std::string first = PointsFixture("same_size_a.3dm", 5, 1);
  const std::string second = PointsFixture("same_size_b.3dm", 5, 2);
  ON_3dmProperties properties;
  CString error;
  ASSERT_EQ(BVK3DM::ReadStart(PathOf(first), properties, error), 1);
  EXPECT_EQ(BVK3DM::ReadGetObjectIndex(TestUuid(3, 1)), 2);
  ASSERT_EQ(BVK3DM::ReadStart(PathOf(second), properties, error), 1);
  // The first file's third uuid must now be absent, and the same position in the second file must
  // be found at index 2.
  EXPECT_EQ(BVK3DM::ReadGetObjectIndex(TestUuid(3, 1)), -1);
  EXPECT_EQ(BVK3DM::ReadGetObjectIndex(TestUuid(3, 2)), 2);
}

TEST(ReadStart, CopiesOutliveTheNextRead) {
  ASSERT_EQ(LoadBasic(), kBasicObjectCount);
  // These getters return values, so the copies must keep their content after the next ReadStart
  // replaces the model.
  ON_Layer layer = BVK3DM::ReadGetLayer(1);
  ON_3dmObjectAttributes attributes = BVK3DM::ReadGetObjectAttributes(kPoint);
  CString name = BVK3DM::ReadGetObjectClassName(kPoint);
  ON_3dmProperties properties;
  CString error;
  ASSERT_EQ(BVK3DM::ReadStart(PathOf(PointsFixture("after_copies.3dm", 2, 3)), properties, error),
            1);
  EXPECT_EQ(layer.LayerName(), ON_wString(L"Walls"));
  EXPECT_EQ(attributes.m_name, ON_wString(L"point"));
  EXPECT_EQ(attributes.m_layer_index, 1);
  EXPECT_STREQ(name.GetString(), L"ON_Point");
}

// Sequences of reads that succeed, fail before opening and fail after opening, with every
// getter used on every index after each step: the sizes follow the rules of the sequence, and
// under the address sanitizer no getter touches freed or foreign memory.
TEST(ReadStart, GettersStayUsableAfterAnySequenceOfReads) {
  const std::string basic = BasicFixture();
  const std::string points = PointsFixture("sequence_points.3dm", 3, 4);
  // The broken file has a version-3 header followed by text, so it opens but does not read; the
  // missing path is never created.
  const std::string broken =
      WriteBytes("sequence_broken.3dm", "3D Geometry File Format        3 and then nothing");
  const std::string missing = ScratchDir() + "/sequence_missing.3dm";
  // Steps point at the local path strings, which outlive every use in the loops below.
  struct Step {
    const std::string* path;
    int result;
    int objects; // the object count after the step
  };
  // Each sequence mixes the three outcomes. In the third sequence, for example, the broken file
  // empties the model, the missing file then keeps that empty model, so the count is 0 twice
  // before the points file restores 3.
  const std::vector<std::vector<Step>> sequences = {
      {{&basic, 1, kBasicObjectCount},
       {&missing, 0, kBasicObjectCount},
       {&broken, 0, 0},
       {&points, 1, 3}},
      {{&broken, 0, 0},
       {&basic, 1, kBasicObjectCount},
       {&basic, 1, kBasicObjectCount},
       {&missing, 0, kBasicObjectCount}},
      {{&points, 1, 3},
       {&basic, 1, kBasicObjectCount},
       {&broken, 0, 0},
       {&missing, 0, 0},
       {&points, 1, 3}},
  };
  for (size_t s = 0; s < sequences.size(); s++) {
    for (size_t k = 0; k < sequences[s].size(); k++) {
      const Step& step = sequences[s][k];
      SCOPED_TRACE("sequence " + std::to_string(s) + " step " + std::to_string(k));
      ON_3dmProperties properties;
      CString error;
      ASSERT_EQ(BVK3DM::ReadStart(PathOf(*step.path), properties, error), step.result);
      ASSERT_EQ(BVK3DM::ReadGetObjectTableSize(), step.objects);
      // The index runs from -1 to the object count inclusive, so each step also tries one index
      // past each end of the table.
      for (int i = -1; i <= step.objects; i++) {
        const ON_Object* object = BVK3DM::ReadGetObject(i);
        // A non-null object must come back for every index inside the table, and null for each
        // index outside it.
        EXPECT_EQ(object != nullptr, i >= 0 && i < step.objects);
        if (object) {
          EXPECT_NE(object->ClassId(), nullptr);
        }
        CString name = BVK3DM::ReadGetObjectClassName(i);
        ON_3dmObjectAttributes attributes = BVK3DM::ReadGetObjectAttributes(i);
        if (object) {
          // Every object's own uuid must map back to its index in the model that is now loaded.
          EXPECT_EQ(BVK3DM::ReadGetObjectIndex(attributes.m_uuid), i);
        }
        ON_Point point = BVK3DM::ReadGetPoint(i);
        ON_Mesh mesh = BVK3DM::ReadGetMesh(i);
        // Only a mesh has vertices: indices outside the table give an empty class name and an
        // empty mesh, so both sides are false there.
        EXPECT_EQ(name == L"ON_Mesh", mesh.VertexCount() > 0);
      }
      // The loop reaches -1 and the table size, where ReadGetFont gives its shared empty font
      // rather than null, so the face name can be read there too.
      for (int i = -1; i <= BVK3DM::ReadGetFontTableSize(); i++)
        EXPECT_NE(BVK3DM::ReadGetFont(i)->FontFaceName(), nullptr);
      for (int i = -1; i <= BVK3DM::ReadGetLayerTableSize(); i++)
        BVK3DM::ReadGetLayer(i);
      for (int i = -1; i <= BVK3DM::ReadGetInstanceDefinitionTableSize(); i++)
        BVK3DM::ReadGetInstanceDefinition(i);
      ON_SimpleArray<ON_DimStyle*> styles;
      BVK3DM::ReadGetDimStyleTable(styles);
      // Each pointer in the whole dimension style table must be the same one the getter returns
      // for that index.
      for (int i = 0; i < styles.Count(); i++)
        EXPECT_EQ(styles[i], BVK3DM::ReadGetDimStyle(i));
    }
  }
}
