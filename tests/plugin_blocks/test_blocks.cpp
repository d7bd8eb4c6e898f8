// Instance definitions become blocks with their members, references become block references
// or, with "Explode blocks" on, their definition's members placed by the reference's transform
// with the reference's layer and colour; names the drawing already has are listed in one
// warning box; a member uuid without object stops the run.
#include <gtest/gtest.h>

#include <bvkui.h>

#include "arx/arx.h"
#include "arx/arxsim_host.h"
#include "blocks_harness.h"

namespace {

using namespace blocks_test;

// Starts from the identity and fills the fourth column of the first three rows, which moves points
// by (x, y, z); for example, Translation(10, 0, 0) takes (1, 0, 0) to (11, 0, 0).
ON_Xform Translation(double x, double y, double z) {
  ON_Xform xform(1);
  xform.m_xform[0][3] = x;
  xform.m_xform[1][3] = y;
  xform.m_xform[2][3] = z;
  return xform;
}

// Turns the plane a quarter turn counterclockwise about z, so (x, y) goes to (-y, x); for example,
// (1, 0) becomes (0, 1) and (2, 0) becomes (0, 2). z and the translation stay as in the identity.
ON_Xform QuarterTurn() {
  ON_Xform xform(1);
  xform.m_xform[0][0] = 0;
  xform.m_xform[0][1] = -1;
  xform.m_xform[1][0] = 1;
  xform.m_xform[1][1] = 0;
  return xform;
}

// Returns a newly allocated curve in the z = 0 plane, which the model helpers take in.
ON_LineCurve* NewLine(double x0, double y0, double x1, double y1) {
  return new ON_LineCurve(ON_3dPoint(x0, y0, 0), ON_3dPoint(x1, y1, 0));
}

// Expected where exactly one object outside the definitions is imported and none is ignored.
const char kSummaryOne[] = "Successfully imported 1 object(s)\n";

// The point is given its own colour and the reference another, so the dump shows that block
// members keep their own layer and colour while the reference carries its own. The line is
// expected on layer "Red" and by-layer colour. The definition "Empty" has no members and must
// still become a block. Only the reference counts in the summary, because definition members are
// not counted.
TEST(BlockDefinitions, NewDefinitionBecomesABlockOfItsMembersWithTheirOwnLayerAndColour) {
  ONX_Model model;
  StartModel(model);
  const ON_UUID line = AddObject(model, NewLine(0, 0, 1, 0), 1, true);
  const ON_UUID point = AddObject(model, new ON_Point(ON_3dPoint(2, 3, 0)), 0, true, 0x00FF00);
  const ON_UUID frame = AddDefinition(model, L"Frame", {line, point});
  AddDefinition(model, L"Empty", {});
  AddObject(model, NewReference(frame, Translation(10, 0, 0)), 0, false, 0x0000FF);
  const std::string path = WriteModel(model, "block_new.3dm");
  ASSERT_FALSE(path.empty());

  const ImportRun run = Import(path, false);
  EXPECT_TRUE(run.failures.empty()) << run.Why();
  EXPECT_NE(run.transcript.find(kSummaryOne), std::string::npos) << run.Why();
  EXPECT_EQ(run.transcript.find("[message-box]"), std::string::npos) << run.Why();

  const std::vector<std::string> members = Entities(run.dump, "Frame");
  ASSERT_EQ(2u, members.size()) << run.Why();
  EXPECT_EQ(0u, members[0].find("AcDbLine "));
  EXPECT_EQ("\"Red\"", Field(members[0], "layer"));
  EXPECT_EQ("bylayer", Field(members[0], "color"));
  EXPECT_EQ(Point(0, 0, 0), Field(members[0], "start"));
  EXPECT_EQ(Point(1, 0, 0), Field(members[0], "end"));
  EXPECT_EQ(0u, members[1].find("AcDbPoint "));
  EXPECT_EQ("\"Default\"", Field(members[1], "layer"));
  EXPECT_EQ("rgb:0,255,0", Field(members[1], "color"));
  EXPECT_EQ(Point(2, 3, 0), Field(members[1], "position"));

  EXPECT_TRUE(HasBlock(run.dump, "Empty")) << run.Why();
  EXPECT_TRUE(Entities(run.dump, "Empty").empty());

  const std::vector<std::string> references = Entities(run.dump, "*Model_Space");
  ASSERT_EQ(1u, references.size()) << run.Why();
  EXPECT_EQ(0u, references[0].find("AcDbBlockReference "));
  EXPECT_EQ("\"Frame\"", Field(references[0], "block"));
  EXPECT_EQ("rgb:0,0,255", Field(references[0], "color"));
  // The sixteen entries are row by row, so the 10 in fourth place is the x translation of
  // Translation(10, 0, 0); the other entries are the identity.
  EXPECT_EQ(
      "[1.000000,0.000000,0.000000,10.000000,0.000000,1.000000,0.000000,0.000000,0.000000,0.000000,"
      "1.000000,0.000000,0.000000,0.000000,0.000000,1.000000]",
      Field(references[0], "transform"));
}

TEST(BlockDefinitions, NestedReferenceFindsOnlyDefinitionsEarlierInTheTable) {
  // Each case writes its own model, with the inner definition either ahead of or behind the outer
  // one in the definition table.
  struct Case {
    const char* what;
    bool innerFirst;
  } cases[] = {{"inner definition before the outer one", true},
               {"inner definition after the outer one", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ONX_Model model;
    StartModel(model);
    const ON_UUID line = AddObject(model, NewLine(0, 0, 1, 0), 0, true);
    ON_UUID innerUuid;
    ON_CreateUuid(innerUuid);
    // The reference is made before any definition exists, so it names a uuid that is only given to
    // "Inner" afterwards.
    const ON_UUID nested = AddObject(model, NewReference(innerUuid, Translation(5, 0, 0)), 0, true);
    const ON_UUID point = AddObject(model, new ON_Point(ON_3dPoint(7, 7, 0)), 0, true);
    if (c.innerFirst) AddDefinition(model, L"Inner", {line});
    AddDefinition(model, L"Outer", {nested, point});
    if (!c.innerFirst) AddDefinition(model, L"Inner", {line});
    // The definition just added gets the uuid the nested reference already holds; its index is 0
    // or 1 depending on the order in which the definitions were added.
    model.m_idef_table[c.innerFirst ? 0 : 1].SetUuid(innerUuid);
    const std::string path = WriteModel(model, "block_nested.3dm");
    ASSERT_FALSE(path.empty());

    const ImportRun run = Import(path, false);
    EXPECT_TRUE(run.failures.empty()) << run.Why();
    // Every object here is a definition member, so none is counted.
    EXPECT_NE(run.transcript.find("Successfully imported 0 object(s)\n"), std::string::npos)
        << run.Why();
    const std::vector<std::string> outer = Entities(run.dump, "Outer");
    // If "Inner" is ahead, the nested reference becomes a block reference in "Outer". If "Inner"
    // is behind, the reference is dropped with a failure line and only the point remains. In both
    // orders "Inner" itself is still made with its one line.
    if (c.innerFirst) {
      ASSERT_EQ(2u, outer.size()) << run.Why();
      EXPECT_EQ("\"Inner\"", Field(outer[0], "block"));
      EXPECT_EQ(0u, outer[1].find("AcDbPoint "));
      EXPECT_EQ(std::string::npos, run.transcript.find("Unable to locate block")) << run.Why();
    } else {
      ASSERT_EQ(1u, outer.size()) << run.Why();
      EXPECT_EQ(0u, outer[0].find("AcDbPoint "));
      EXPECT_NE(run.transcript.find("Failure [Unable to locate block 'Inner']\n"),
                std::string::npos)
          << run.Why();
    }
    EXPECT_EQ(1u, Entities(run.dump, "Inner").size()) << run.Why();
  }
}

// The full text of the warning box as the transcript quotes it.
std::string QuotedWarning(const std::vector<std::string>& names) {
  // The escaped "\\n" puts a backslash and an n into the text, as the transcript writes them, not
  // real line breaks. Each name gets its own such pair, in the order given.
  std::string text = "The current drawing already has the following block definitions:\\n\\n";
  for (const std::string& name : names)
    text += name + "\\n";
  text += "\\nThe new 3DM block definitions will be ignored. If the 3DM file contains instances of "
          "these blocks, and the "
          "DWG and 3DM block definitions are not exactly the same, the imported objects will not "
          "represent the true "
          "geometry in the 3DM file. To avoid conflict in block definitions, please import this "
          "3DM file into a new "
          "drawing.";
  // The caption and type have to match what the run shows, character for character, or the search
  // in the test finds nothing.
  return "caption=\"Raftel for AutoCAD version 1.0.1\" type=48 text=\"" + text + "\" -> 1";
}

// "Frame" is put in the drawing beforehand, and "Fresh" is defined twice in the file. So the
// warning must list both names once each, and neither block may take the file's members.
TEST(BlockDefinitions, NamesTheDrawingHasAreListedOnceAndTheirBlocksLeftAsTheyAre) {
  ONX_Model model;
  StartModel(model);
  const ON_UUID line = AddObject(model, NewLine(0, 0, 1, 0), 0, true);
  const ON_UUID point = AddObject(model, new ON_Point(ON_3dPoint(4, 4, 0)), 0, true);
  const ON_UUID circle = AddObject(model, new ON_Point(ON_3dPoint(9, 9, 0)), 0, true);
  const ON_UUID frame = AddDefinition(model, L"Frame", {line});
  AddDefinition(model, L"Fresh", {point});
  // A second definition of a name made by this same pass counts as a name the drawing has.
  const ON_UUID again = AddDefinition(model, L"Fresh", {circle});
  AddObject(model, NewReference(frame, Translation(1, 2, 3)));
  AddObject(model, NewReference(again, Translation(0, 0, 0)));
  const std::string path = WriteModel(model, "block_existing.3dm");
  ASSERT_FALSE(path.empty());

  // The callback runs before the import. It adds the drawing's own "Frame" and scripts the answer
  // to the warning box that has this caption, so the run does not wait on it.
  const ImportRun run = Import(path, false, [] {
    AddDrawingBlock(L"Frame");
    bvkui::Script().AnswerMessageBox(IDOK, L"Raftel for AutoCAD version 1.0.1");
  });
  EXPECT_TRUE(run.failures.empty()) << run.Why();
  EXPECT_NE(run.transcript.find(QuotedWarning({"Frame", "Fresh"})), std::string::npos) << run.Why();
  // The two top-level references count even though their definitions were set aside.
  EXPECT_NE(run.transcript.find("Successfully imported 2 object(s)\n"), std::string::npos)
      << run.Why();

  // The drawing's own block keeps its one vertical line.
  const std::vector<std::string> frameEntities = Entities(run.dump, "Frame");
  ASSERT_EQ(1u, frameEntities.size()) << run.Why();
  // The end (0, 5, 0) belongs to the drawing's own block, not to the file's line, which ends at
  // (1, 0, 0).
  EXPECT_EQ(Point(0, 5, 0), Field(frameEntities[0], "end"));
  const std::vector<std::string> fresh = Entities(run.dump, "Fresh");
  ASSERT_EQ(1u, fresh.size()) << run.Why();
  // The first "Fresh" wins; the point of the second one, at (9, 9, 0), is not added.
  EXPECT_EQ(Point(4, 4, 0), Field(fresh[0], "position"));

  const std::vector<std::string> references =
      Entities(run.dump, "*Model_Space", "AcDbBlockReference");
  ASSERT_EQ(2u, references.size()) << run.Why();
  EXPECT_EQ("\"Frame\"", Field(references[0], "block"));
  EXPECT_EQ("\"Fresh\"", Field(references[1], "block"));
}

TEST(BlockDefinitions, MemberWithoutObjectStopsTheRunAndDiscardsTheUnfinishedBlock) {
  ONX_Model model;
  StartModel(model);
  const ON_UUID line = AddObject(model, NewLine(0, 0, 1, 0), 0, true);
  const ON_UUID point = AddObject(model, new ON_Point(ON_3dPoint(4, 4, 0)), 0, true);
  ON_UUID nowhere;
  ON_CreateUuid(nowhere);
  AddDefinition(model, L"Good", {line});
  // The second member of "Broken" is a fresh uuid that has no object in the model, so reading it
  // fails after the point has already been read.
  AddDefinition(model, L"Broken", {point, nowhere});
  AddDefinition(model, L"Later", {line});
  AddObject(model, NewLine(5, 5, 6, 6));
  const std::string path = WriteModel(model, "block_broken.3dm");
  ASSERT_FALSE(path.empty());

  // The drawing has "Later", which would be warned about if the run got past "Broken". So the
  // missing message box also shows that the run stopped before "Later" and before the top-level
  // line.
  const ImportRun run = Import(path, false, [] { AddDrawingBlock(L"Later"); });
  // Neither a leak of the discarded record nor of its member, and no warning box.
  EXPECT_TRUE(run.failures.empty()) << run.Why();
  EXPECT_NE(run.transcript.find("Failure [Error reading object from block 'Broken']\n"),
            std::string::npos)
      << run.Why();
  EXPECT_EQ(std::string::npos, run.transcript.find("Successfully imported")) << run.Why();
  EXPECT_EQ(std::string::npos, run.transcript.find("[message-box]")) << run.Why();
  EXPECT_TRUE(HasBlock(run.dump, "Good")) << run.Why();
  EXPECT_FALSE(HasBlock(run.dump, "Broken")) << run.Why();
  EXPECT_TRUE(Entities(run.dump, "*Model_Space").empty()) << run.Why();
}

// Each case injects one failure into the simulated drawing by naming the call that should fail.
// The model is written once and imported again for each case.
TEST(BlockDefinitions, DrawingFailures) {
  struct Case {
    const char* what;
    const char* fault;
    bool drawingHasFrame;
    const char* transcript;
    bool summary;
  } cases[] = {
      {"the drawing's block of the name cannot be looked up", "getAt:AcDbBlockTable:Frame", true,
       "Failure [Error locating block 'Frame']\n", false},
      // A block the drawing refused is no block to place: the reference is ignored.
      {"the table refuses the new block", "add:AcDbBlockTable", false,
       "Failure [Unable to locate block 'Frame']\nSuccessfully imported 1 object(s). 1 object(s) "
       "were ignored\n",
       true},
  };
  ONX_Model model;
  StartModel(model);
  const ON_UUID line = AddObject(model, NewLine(0, 0, 1, 0), 0, true);
  const ON_UUID frame = AddDefinition(model, L"Frame", {line});
  AddObject(model, NewReference(frame, Translation(1, 0, 0)));
  AddObject(model, NewLine(0, 0, 2, 2));
  const std::string path = WriteModel(model, "block_faults.3dm");
  ASSERT_FALSE(path.empty());
  // The failure is added inside the callback, after the drawing's "Frame" has been made, so that
  // setup step is not hit by it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ImportRun run = Import(path, false, [&c] {
      if (c.drawingHasFrame) AddDrawingBlock(L"Frame");
      arxsim::addFault(c.fault);
    });
    // The fault is removed after every run, so the next case starts with only its own fault.
    arxsim::clearFaults();
    EXPECT_TRUE(run.failures.empty()) << run.Why();
    EXPECT_NE(run.transcript.find(c.transcript), std::string::npos) << run.Why();
    EXPECT_EQ(c.summary, run.transcript.find("Successfully imported") != std::string::npos)
        << run.Why();
    EXPECT_EQ(std::string::npos, run.transcript.find("[message-box]")) << run.Why();
    // A failed lookup stops the run before the top-level line is placed. A refused block only
    // drops the reference, so the line is still placed.
    EXPECT_EQ(c.summary ? 1u : 0u, Entities(run.dump, "*Model_Space").size()) << run.Why();
  }
}

// The only object is a reference to a uuid that no definition has.
TEST(BlockReferences, ReferenceToAMissingDefinition) {
  struct Case {
    const char* what;
    bool explode;
    const char* transcript;
  } cases[] = {
      {"blocks kept", false,
       "Failure [Unable to locate block '']\nSuccessfully imported 0 object(s). 1 object(s) were "
       "ignored\n"},
      {"blocks exploded", true, "\"Explode blocks\" = 1\nSuccessfully imported 1 object(s)\n"},
  };
  ONX_Model model;
  StartModel(model);
  ON_UUID nowhere;
  ON_CreateUuid(nowhere);
  AddObject(model, NewReference(nowhere, Translation(1, 1, 1)));
  const std::string path = WriteModel(model, "block_missing.3dm");
  ASSERT_FALSE(path.empty());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // With blocks kept, the reference fails with an empty block name and is counted as ignored.
    // With blocks exploded, it counts as imported but places nothing. Either way model space stays
    // empty.
    const ImportRun run = Import(path, c.explode);
    EXPECT_TRUE(run.failures.empty()) << run.Why();
    EXPECT_NE(run.transcript.find(c.transcript), std::string::npos) << run.Why();
    // A failure line appears exactly when blocks are kept.
    EXPECT_EQ(c.explode, run.transcript.find("Failure") == std::string::npos) << run.Why();
    EXPECT_TRUE(Entities(run.dump, "*Model_Space").empty()) << run.Why();
  }
}

// Frame holds a green line and a reference to "Inner" turned a quarter turn. Frame is placed 10
// along x, on the layer the dump calls "Red" and in blue.
TEST(BlockReferences, ExplodedMembersArePlacedByTheTransformWithTheReferencesLayerAndColour) {
  ONX_Model model;
  StartModel(model);
  const ON_UUID line = AddObject(model, NewLine(0, 0, 1, 0), 0, true, 0x00FF00);
  const ON_UUID innerLine = AddObject(model, NewLine(1, 0, 2, 0), 0, true);
  const ON_UUID inner = AddDefinition(model, L"Inner", {innerLine});
  const ON_UUID nested = AddObject(model, NewReference(inner, QuarterTurn()), 0, true);
  const ON_UUID frame = AddDefinition(model, L"Frame", {line, nested});
  AddObject(model, NewReference(frame, Translation(10, 0, 0)), 1, false, 0x0000FF);
  AddObject(model, NewLine(0, 0, 0, 3));
  const std::string path = WriteModel(model, "block_explode.3dm");
  ASSERT_FALSE(path.empty());

  // The drawing's block of the same name would be warned about if blocks were kept.
  const ImportRun run = Import(path, true, [] { AddDrawingBlock(L"Frame"); });
  EXPECT_TRUE(run.failures.empty()) << run.Why();
  EXPECT_NE(run.transcript.find("Successfully imported 2 object(s)\n"), std::string::npos)
      << run.Why();
  EXPECT_EQ(std::string::npos, run.transcript.find("[message-box]")) << run.Why();
  // When exploding, definitions are not turned into blocks, so neither "Inner" nor the file's
  // "Frame" is added.
  EXPECT_FALSE(HasBlock(run.dump, "Inner")) << run.Why();

  const std::vector<std::string> lines = Entities(run.dump, "*Model_Space", "AcDbLine");
  ASSERT_EQ(3u, lines.size()) << run.Why();
  // The outer member (0,0,0)-(1,0,0) moved by 10 along x.
  EXPECT_EQ(Point(10, 0, 0), Field(lines[0], "start"));
  EXPECT_EQ(Point(11, 0, 0), Field(lines[0], "end"));
  // The nested member: the outer translation after the inner quarter turn.
  EXPECT_EQ(Point(10, 1, 0), Field(lines[1], "start"));
  EXPECT_EQ(Point(10, 2, 0), Field(lines[1], "end"));
  // Both placed members take the reference's layer and blue, even the line stored as green.
  for (int i = 0; i < 2; i++) {
    EXPECT_EQ("\"Red\"", Field(lines[i], "layer"));
    EXPECT_EQ("rgb:0,0,255", Field(lines[i], "color"));
  }
  // An object after the reference is not transformed.
  EXPECT_EQ(Point(0, 3, 0), Field(lines[2], "end"));
  EXPECT_EQ("\"Default\"", Field(lines[2], "layer"));
}

// A contains a line and a reference to B, and B contains a reference to A, so following the
// references without a stop would never end. Both uuids are made before the references and given
// to the definitions afterwards.
TEST(BlockReferences, DefinitionsPlacingEachOtherAreExplodedOnlyOnce) {
  ONX_Model model;
  StartModel(model);
  ON_UUID aUuid, bUuid;
  ON_CreateUuid(aUuid);
  ON_CreateUuid(bUuid);
  const ON_UUID line = AddObject(model, NewLine(0, 0, 1, 0), 0, true);
  const ON_UUID toB = AddObject(model, NewReference(bUuid, Translation(0, 1, 0)), 0, true);
  const ON_UUID toA = AddObject(model, NewReference(aUuid, Translation(0, 1, 0)), 0, true);
  AddDefinition(model, L"A", {line, toB});
  AddDefinition(model, L"B", {toA});
  model.m_idef_table[0].SetUuid(aUuid);
  model.m_idef_table[1].SetUuid(bUuid);
  AddObject(model, NewReference(aUuid, Translation(0, 0, 0)));
  const std::string path = WriteModel(model, "block_cycle.3dm");
  ASSERT_FALSE(path.empty());

  const ImportRun run = Import(path, true);
  EXPECT_TRUE(run.failures.empty()) << run.Why();
  EXPECT_NE(run.transcript.find(kSummaryOne), std::string::npos) << run.Why();
  // One line shows that A's members were placed once and the loop back into A placed nothing more.
  EXPECT_EQ(1u, Entities(run.dump, "*Model_Space", "AcDbLine").size()) << run.Why();
}

} // namespace
