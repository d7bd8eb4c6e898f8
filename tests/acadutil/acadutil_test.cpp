// The drawing database utilities and the release check against the host stand-in: layers,
// entity layer and colour, appending, sub-objects, polygon meshes, block names, forced
// failures, and the release warning box.
#include <gtest/gtest.h>

#include <bvkui.h>

#include "BVKAcadUtils.h"
#include "arx/arxsim_host.h"

namespace {

// Fixture for the utility tests. Each test gets a fresh database set as the working database, so
// results appear in `db` even though the utilities are not given it. The UI script, recorded
// breaches, forced faults and system variables are all reset first, so nothing carries over from
// an earlier test.
class AcadUtilsTest : public ::testing::Test {
protected:
  void SetUp() override {
    bvkui::ResetAll();
    arxsim::clearBreaches();
    arxsim::clearFaults();
    arxsim::resetSysVars();
    // The database is made only after the resets, and TearDown deletes it after the open-object
    // and leak checks, so those checks see this test's objects while they still exist.
    db = new AcDbDatabase;
    s_pServices->setWorkingDatabase(db);
  }

  // Every utility closes what it opens, and leaves nothing behind, on every path.
  void TearDown() override {
    EXPECT_EQ(0, arxsim::checkOpenObjects());
    EXPECT_EQ(0, arxsim::checkLeaks());
    for (const std::string& b : arxsim::breaches())
      ADD_FAILURE() << b;
    arxsim::clearFaults();
    delete db;
  }

  // Opens the layer table for read, looks up the record by name and closes the table at once. The
  // record comes back open for read, and the caller must close it or TearDown's open-object check
  // fails. `record` starts null.
  AcDbLayerTableRecord* openLayer(const wchar_t* name) {
    AcDbLayerTable* table = nullptr;
    db->getSymbolTable(table, AcDb::kForRead);
    AcDbLayerTableRecord* record = nullptr;
    table->getAt(name, record, AcDb::kForRead);
    table->close();
    return record;
  }

  // Text form of the whole database. Tests search it for substrings, so an expected line may match
  // anywhere and a cut-short expectation checks only its leading fields.
  std::string dump() { return arxsim::dumpDatabase(db); }

  AcDbDatabase* db = nullptr;
};

// True-colour value, used both as input and to compare against the colour read back with ==.
AcCmColor Rgb(int r, int g, int b) {
  AcCmColor c;
  c.setRGB(r, g, b);
  return c;
}

// The packed int holds red in the low byte: 0x030201 gives red 1, green 2, blue 3, and 255 gives
// pure red. Each BOOL flag counts any non-zero value, such as 7 or -1, as true. The frozen and
// locked expectations stop early, so the fields after them go unchecked.
TEST_F(AcadUtilsTest, CreateLayerSetsColourAndFlags) {
  struct Case {
    const char* what;
    const wchar_t* name;
    int rgb;
    BOOL frozen, locked, off;
    const char* expected;
  } cases[] = {
      {"red, all flags clear", L"Walls", 255, FALSE, FALSE, FALSE,
       "name=\"Walls\" color=rgb:255,0,0 frozen=false locked=false off=false"},
      {"packed order is red, green, blue", L"Mixed", 0x030201, FALSE, FALSE, FALSE,
       "name=\"Mixed\" color=rgb:1,2,3 frozen=false locked=false off=false"},
      {"frozen", L"F", 0xFFFFFF, TRUE, FALSE, FALSE,
       "name=\"F\" color=rgb:255,255,255 frozen=true"},
      {"locked by any non-zero value", L"L", 0, FALSE, 7, FALSE,
       "name=\"L\" color=rgb:0,0,0 frozen=false locked=true"},
      {"off", L"O", 0x00FF00, FALSE, FALSE, -1,
       "name=\"O\" color=rgb:0,255,0 frozen=false locked=false off=true"},
  };
  // All cases share one database; their names differ, so each call makes a new layer.
  for (const Case& c : cases) {
    AcDbObjectId id;
    EXPECT_EQ(Acad::eOk,
              BVKAcadUtils::CreateLayer(CString(c.name), id, c.rgb, c.frozen, c.locked, c.off))
        << c.what;
    EXPECT_FALSE(id.isNull()) << c.what;
    EXPECT_NE(dump().find(c.expected), std::string::npos) << c.what << "\n" << dump();
  }
}

// The lookup ignores case: "WALLS" finds "Walls" and returns the same id with eOk. The stored
// name, colour and flags are not changed by the second call's arguments.
TEST_F(AcadUtilsTest, AnExistingLayerIsLeftUntouchedWhateverTheCase) {
  AcDbObjectId first, second;
  ASSERT_EQ(Acad::eOk,
            BVKAcadUtils::CreateLayer(CString(L"Walls"), first, 255, FALSE, FALSE, FALSE));
  EXPECT_EQ(Acad::eOk,
            BVKAcadUtils::CreateLayer(CString(L"WALLS"), second, 0xFF0000, TRUE, TRUE, TRUE));
  EXPECT_EQ(first, second);
  EXPECT_NE(dump().find("name=\"Walls\" color=rgb:255,0,0 frozen=false locked=false off=false"),
            std::string::npos)
      << dump();
  EXPECT_EQ(std::string::npos, dump().find("WALLS"));
}

// With create FALSE a missing layer gives eNullObjectId, a null id and no new record. With TRUE a
// layer is made with colour index 7 and all flags clear, so GetLayerColorIndex then reads 7. A
// name never created gives eKeyNotFound.
TEST_F(AcadUtilsTest, GetLayerIdWithoutCreateAnswersNullObjectIdAndCreatesNothing) {
  AcDbObjectId id;
  EXPECT_EQ(Acad::eNullObjectId, BVKAcadUtils::GetLayerId(CString(L"Missing"), FALSE, id));
  EXPECT_TRUE(id.isNull());
  EXPECT_EQ(std::string::npos, dump().find("Missing"));
  EXPECT_EQ(Acad::eOk, BVKAcadUtils::GetLayerId(CString(L"Missing"), TRUE, id));
  EXPECT_NE(dump().find("name=\"Missing\" color=aci:7 frozen=false locked=false off=false"),
            std::string::npos)
      << "a layer made for an entity has the host's defaults\n"
      << dump();
  int index = 0;
  EXPECT_EQ(Acad::eOk, BVKAcadUtils::GetLayerColorIndex(CString(L"Missing"), index));
  EXPECT_EQ(7, index);
  EXPECT_EQ(Acad::eKeyNotFound, BVKAcadUtils::GetLayerColorIndex(CString(L"Nowhere"), index));
}

// With no target record the entity goes to model space, and its layer "Pipes" is created on the
// way. The entity stays open, so the test closes it before dumping. The dumped line is matched
// with the id's old-id number.
TEST_F(AcadUtilsTest, AddEntityAppendsToModelSpaceWithLayerAndColour) {
  auto* line = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 2, 3));
  AcDbObjectId id;
  ASSERT_EQ(Acad::eOk,
            BVKAcadUtils::AddEntity(line, CString(L"Pipes"), Rgb(10, 20, 30), id, nullptr));
  line->close();
  EXPECT_NE(dump().find("[block *Model_Space]\nAcDbLine #" + std::to_string(id.asOldId()) +
                        " layer=\"Pipes\" color=rgb:10,20,30 start=(0.000000,0.000000,0.000000) "
                        "end=(1.000000,2.000000,3.000000)\n"),
            std::string::npos)
      << dump();
  CString layer;
  AcCmColor color;
  EXPECT_EQ(Acad::eOk, BVKAcadUtils::GetEntityLayerAndColor(id, layer, color));
  EXPECT_EQ(CString(L"Pipes"), layer);
  EXPECT_TRUE(color == Rgb(10, 20, 30));
  EXPECT_EQ(CString(L"AcDbLine"), BVKAcadUtils::GetEntityClassName(id));
}

// Given a block record opened for write, AddEntityRGB appends into it from a three-byte colour.
// The record stays write-enabled and the caller closes it.
TEST_F(AcadUtilsTest, AddEntityToABlockRecordLeavesTheRecordOpen) {
  AcDbBlockTable* table = nullptr;
  ASSERT_EQ(Acad::eOk, db->getSymbolTable(table, AcDb::kForWrite));
  auto* block = new AcDbBlockTableRecord;
  block->setName(L"Chair");
  ASSERT_EQ(Acad::eOk, table->add(block));
  table->close();

  auto* point = new AcDbPoint(AcGePoint3d(5, 5, 0));
  const unsigned char rgb[3] = {1, 2, 3};
  ASSERT_EQ(Acad::eOk, BVKAcadUtils::AddEntityRGB(point, CString(L"Seats"), rgb, block));
  point->close();
  EXPECT_TRUE(block->isWriteEnabled()) << "the target's owner closes it";
  block->close();
  EXPECT_NE(dump().find("[block Chair]\nAcDbPoint #"), std::string::npos) << dump();
  EXPECT_NE(dump().find("layer=\"Seats\" color=rgb:1,2,3 position=(5.000000,5.000000,0.000000)"),
            std::string::npos);
}

// A record not yet in any block table still accepts the entity and yields a non-null id. Adding
// the record to the table afterwards shows the circle under that block.
TEST_F(AcadUtilsTest, AddEntityToARecordNotYetInTheTable) {
  auto* block = new AcDbBlockTableRecord;
  block->setName(L"Later");
  auto* circle = new AcDbCircle(AcGePoint3d(0, 0, 0), AcGeVector3d(0, 0, 1), 2.0);
  AcDbObjectId id;
  ASSERT_EQ(Acad::eOk, BVKAcadUtils::AddEntity(circle, CString(L"0"), AcCmColor(), id, block));
  EXPECT_FALSE(id.isNull());
  circle->close();
  AcDbBlockTable* table = nullptr;
  db->getSymbolTable(table, AcDb::kForWrite);
  ASSERT_EQ(Acad::eOk, table->add(block));
  table->close();
  block->close();
  EXPECT_NE(dump().find("[block Later]\nAcDbCircle"), std::string::npos) << dump();
}

// Each case forces one host call to fail: the fault text names the call, and the case gives the
// status AddEntity must pass back. The point is never appended, so it stays a new object and the
// test deletes it.
TEST_F(AcadUtilsTest, FailuresReturnTheHostsStatusAndAppendNothing) {
  struct Case {
    const char* what;
    const char* fault;
    Acad::ErrorStatus expected;
  } cases[] = {
      {"layer table cannot be opened", "open:AcDbLayerTable=98", Acad::eMissingSymbolTable},
      {"new layer refused", "add:AcDbLayerTable=3", Acad::eInvalidInput},
      {"block table cannot be opened", "open:AcDbBlockTable=98", Acad::eMissingSymbolTable},
      {"model space cannot be opened", "open:AcDbBlockTableRecord=83", Acad::eWasOpenForWrite},
      {"append refused", "append=26", Acad::eAlreadyInDb},
  };
  for (const Case& c : cases) {
    // Faults are cleared per case, so only one failure is active at a time.
    arxsim::clearFaults();
    arxsim::addFault(std::string(c.fault));
    auto* point = new AcDbPoint;
    EXPECT_EQ(c.expected,
              BVKAcadUtils::AddEntity(point, CString(L"NewLayer"), AcCmColor(), nullptr))
        << c.what;
    EXPECT_TRUE(point->isNewObject()) << c.what;
    delete point; // the importer's way with an entity that was not appended
  }
  arxsim::clearFaults();
  // After every forced failure, no block in the database holds a point.
  EXPECT_EQ(std::string::npos, dump().find("AcDbPoint")) << dump();
}

TEST_F(AcadUtilsTest, LayerTableThatCannotBeOpenedOnceCreatesNothing) {
  // The fault fires on one open only. The utility returns the failure without retrying, so no
  // layer named "Once" appears.
  arxsim::addFault(std::string("open:AcDbLayerTable=98#1"));
  AcDbObjectId id;
  EXPECT_EQ(Acad::eMissingSymbolTable,
            BVKAcadUtils::CreateLayer(CString(L"Once"), id, 0, FALSE, FALSE, FALSE));
  EXPECT_EQ(std::string::npos, dump().find("Once")) << "no second attempt behind the caller's back";
}

// Face-record indices are 1-based over the four appended vertices, and 0 as the fourth index makes
// a triangle. Index 5 exceeds the vertex count and gives eInvalidFaceVertexIndex. Any vertex after
// a face gives eVertexAfterFace. Neither rejected call changes the counts, 4 and 2.
TEST_F(AcadUtilsTest, PolyFaceVerticesAndFaceRecordsAreAppendedAndClosed) {
  auto* mesh = new AcDbPolyFaceMesh;
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(Acad::eOk, BVKAcadUtils::AppendPolyFaceVertex(mesh, AcGePoint3d(i, i % 2, 0)));
  }
  EXPECT_EQ(Acad::eOk, BVKAcadUtils::AppendFaceRecord(mesh, 1, 2, 3, 0));
  EXPECT_EQ(Acad::eOk, BVKAcadUtils::AppendFaceRecord(mesh, 1, -2, 3, 4));
  EXPECT_EQ(Acad::eInvalidFaceVertexIndex, BVKAcadUtils::AppendFaceRecord(mesh, 1, 2, 5, 0));
  EXPECT_EQ(Acad::eVertexAfterFace, BVKAcadUtils::AppendPolyFaceVertex(mesh, AcGePoint3d(9, 9, 9)));
  EXPECT_EQ(4, mesh->numVertices());
  EXPECT_EQ(2, mesh->numFaces());
  ASSERT_EQ(Acad::eOk, BVKAcadUtils::AddEntity(mesh, CString(L"Mesh"), AcCmColor(), nullptr));
  mesh->close();
  EXPECT_NE(dump().find("f1=1,2,3,0 f2=1,-2,3,4"), std::string::npos) << dump();

  // A one-vertex 3D polyline, closed and appended; only the eOk results are checked.
  auto* poly = new AcDb3dPolyline;
  EXPECT_EQ(Acad::eOk, BVKAcadUtils::AppendPolylineVertex(poly, AcGePoint3d(1, 1, 1)));
  poly->makeClosed();
  ASSERT_EQ(Acad::eOk, BVKAcadUtils::AddEntity(poly, CString(L"Mesh"), AcCmColor(), nullptr));
  poly->close();
}

// A 3 x 4 mesh (M rows, N columns) gives (M-1)(N-1) = 6 quads open. Closing N adds a wrap column
// (2*4 = 8), closing M a wrap row (3*3 = 9), and both give 12. A vertex's 1-based index is
// row*4+col+1, so the open mesh's last quad, at row 1 col 2, is 7,8,12,11.
TEST_F(AcadUtilsTest, PolygonMeshBecomesPolyFaceMeshFacesInOrder) {
  struct Case {
    const char* what;
    bool closedM, closedN;
    int faces;
    const char* lastFace;
  } cases[] = {
      {"open", false, false, 6, "7,8,12,11"},
      {"closed in N only", false, true, 8, "8,5,9,12"},
      {"closed in M only", true, false, 9, "11,12,4,3"},
      {"closed in both", true, true, 12, "4,12,9,1"},
  };
  // Row-major grid: row r has y = r, column c has x = c.
  AcGePoint3dArray points;
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 4; ++c)
      points.append(AcGePoint3d(c, r, 0));
  }
  for (const Case& c : cases) {
    auto* source = new AcDbPolygonMesh(AcDb::kSimpleMesh, 3, 4, points, c.closedM, c.closedN);
    auto* target = new AcDbPolyFaceMesh;
    EXPECT_EQ(1, BVKAcadUtils::PolygonMeshToPolyFaceMesh(source, target)) << c.what;
    EXPECT_EQ(12, target->numVertices()) << c.what;
    EXPECT_EQ(c.faces, target->numFaces()) << c.what;
    arxsim::DumpWriter w;
    target->arxsimDump(w);
    // Faces dump as "f<n>=", so this finds the last face by its number.
    std::string last = "f" + std::to_string(c.faces) + "=" + c.lastFace;
    EXPECT_NE(w.str().find(last), std::string::npos) << c.what << ": " << w.str();
    delete source;
    delete target;
  }
}

// Model space's record name is "*Model_Space". A layer id opens but is not a block record, giving
// eNotThatKindOfClass. A null id gives the failed open's eNullObjectId.
TEST_F(AcadUtilsTest, BlockNameIsCopiedAndAMissingBlockGivesTheOpenStatus) {
  AcDbBlockTable* table = nullptr;
  db->getSymbolTable(table, AcDb::kForRead);
  AcDbObjectId modelId;
  table->getAt(ACDB_MODEL_SPACE, modelId);
  table->close();
  CString name;
  EXPECT_EQ(Acad::eOk, BVKAcadUtils::GetBlockName(modelId, name));
  EXPECT_EQ(CString(L"*Model_Space"), name);
  EXPECT_EQ(Acad::eNotThatKindOfClass, BVKAcadUtils::GetBlockName(db->layerZero(), name));
  EXPECT_EQ(Acad::eNullObjectId, BVKAcadUtils::GetBlockName(AcDbObjectId::kNull, name));
}

TEST_F(AcadUtilsTest, DeleteAndHighlightWorkThroughTheHost) {
  auto* line = new AcDbLine;
  AcDbObjectId id;
  ASSERT_EQ(Acad::eOk, BVKAcadUtils::AddEntity(line, CString(L"0"), AcCmColor(), id, nullptr));
  line->close();
  // The highlight shows up in the dump as a flag. DeleteEntity erases and answers true, while a
  // null id answers false. Highlighting a null id does nothing.
  BVKAcadUtils::HighlightEntity(id);
  EXPECT_NE(dump().find("highlighted=true"), std::string::npos);
  EXPECT_TRUE(BVKAcadUtils::DeleteEntity(id));
  EXPECT_TRUE(id.isErased());
  EXPECT_FALSE(BVKAcadUtils::DeleteEntity(AcDbObjectId::kNull));
  BVKAcadUtils::HighlightEntity(AcDbObjectId::kNull); // nothing to open: nothing happens
}

// Answers the index of the first exact match: duplicates at 1 and 2 give 1. "ABC" at 0 differs in
// case and does not match. A prefix or an empty list gives -1.
TEST_F(AcadUtilsTest, ContainsIsExactAndCaseSensitive) {
  CStringArray list;
  EXPECT_EQ(-1, BVKAcadUtils::Contains(list, CString(L"abc")));
  list.Add(CString(L"ABC"));
  list.Add(CString(L"abc"));
  list.Add(CString(L"abc"));
  EXPECT_EQ(1, BVKAcadUtils::Contains(list, CString(L"abc")));
  EXPECT_EQ(-1, BVKAcadUtils::Contains(list, CString(L"ab")));
}

// ---- Release check ------------------------------------------------------------------------

TEST_F(AcadUtilsTest, ReleaseIndexFromTheFirstLetterOfVernum) {
  // Only the first letter of _VERNUM counts: T, U, K, V, N, Z, A map to 1 to 7. A lower-case
  // letter, any other letter, a digit or an empty value give 0.
  struct Case {
    const wchar_t* vernum;
    int expected;
  } cases[] = {{L"T.0", 1}, {L"U.1", 2}, {L"K.2", 3}, {L"V.3", 4}, {L"N.4", 5}, {L"Z.5", 6},
               {L"A.6", 7}, {L"a.6", 0}, {L"", 0},    {L"B.0", 0}, {L"0", 0}};
  for (const Case& c : cases) {
    arxsim::setSysVar(L"_VERNUM", c.vernum);
    EXPECT_EQ(c.expected, BVKAcadUtils::GetAcadRelease())
        << "\"" << bvkui::ToUtf8(c.vernum) << "\"";
  }
  // With the query faulted the answer is 0, though "A" alone would give 7.
  arxsim::addFault(std::string("getVar:_VERNUM"));
  arxsim::setSysVar(L"_VERNUM", L"A");
  EXPECT_EQ(0, BVKAcadUtils::GetAcadRelease()) << "a failed query";
}

TEST_F(AcadUtilsTest, ExpectedReleaseShowsNothing) {
  // "A.1" gives index 7, as expected, so the check answers true, shows no box and leaves no
  // scripted answer unused.
  arxsim::setSysVar(L"_VERNUM", L"A.1");
  EXPECT_TRUE(BVKAcadUtils::CheckAcadRelease(7));
  EXPECT_TRUE(bvkui::Transcript().Text().empty());
  EXPECT_TRUE(bvkui::Script().Finish());
}

TEST_F(AcadUtilsTest, AnotherReleaseShowsTheWarningBoxAndNothingElse) {
  // "Z.1" gives 6, and "a.1" and "" give 0, so none matches 7. Each shows exactly one warning box,
  // type 48, answered IDOK. ResetAll per pass keeps the transcript to that one box.
  for (const wchar_t* vernum : {L"Z.1", L"a.1", L""}) {
    bvkui::ResetAll();
    arxsim::setSysVar(L"_VERNUM", vernum);
    bvkui::Script().AnswerMessageBox(IDOK, L"Incompatible AutoCAD Version");
    EXPECT_FALSE(BVKAcadUtils::CheckAcadRelease(7));
    EXPECT_TRUE(bvkui::Script().Finish()) << bvkui::ToUtf8(vernum);
    EXPECT_EQ(
        L"[message-box] owner=\"main window\" caption=\"Incompatible AutoCAD Version\" type=48 "
        L"text=\"This plug-in is designed to work with AutoCAD 2007 based products only\" -> 1\n",
        bvkui::Transcript().Text());
  }
}

TEST_F(AcadUtilsTest, AnExpectedIndexOutsideTheTableNamesTheUnknownRelease) {
  arxsim::setSysVar(L"_VERNUM", L"A.1");
  bvkui::Script().AnswerMessageBox(IDOK);
  EXPECT_FALSE(BVKAcadUtils::CheckAcadRelease(8));
  EXPECT_NE(bvkui::Transcript().Text().find(L"work with AutoCAD ???? based"), std::wstring::npos);
}

} // namespace
