// Models made to hurt the import: exploded references past the depth and size bounds, layers
// the drawing refuses, and linear dimensions whose text the user moved. Each run must end with
// a correct drawing or a reference ignored with a line saying why, quickly and without breach.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "blocks_harness.h"

namespace {

using namespace blocks_test;

// Builds the identity and sets the x offset in row 0, column 3, so a reference placed with
// Translation(k) moves its contents k units along x; Translation(0) is the identity.
ON_Xform Translation(double x) {
  ON_Xform xform(1);
  xform.m_xform[0][3] = x;
  return xform;
}

// A chain of `levels` definitions above a definition of one point: each places the one below
// it `copies` times; one reference in model space places the top. Answers the model's path.
std::string ChainModel(int levels, int copies, const std::string& name) {
  ONX_Model model;
  StartModel(model);
  // Level0 holds the single point that every level finally places; it is added with the trailing
  // true argument as every definition member here is, while the model-space reference below is
  // added without it.
  ON_UUID below = AddDefinition(model, L"Level0",
                                {AddObject(model, new ON_Point(ON_3dPoint(1, 2, 3)), 0, true)});
  // Each level places the level below at x offsets 0 to copies-1, so the top explodes to copies to
  // the power levels points; with 3 levels and 2 copies that is 2*2*2 = 8 points, the count the
  // first case expects.
  for (int level = 1; level <= levels; level++) {
    std::vector<ON_UUID> members;
    for (int k = 0; k < copies; k++)
      members.push_back(AddObject(model, NewReference(below, Translation(k)), 0, true));
    // The top definition is named "Level" followed by `levels`, which is the name the expected
    // reason line is built from.
    const std::wstring label = L"Level" + std::to_wstring(level);
    below = AddDefinition(model, label.c_str(), members);
  }
  // The reference to the top is the only model-space object, so a run reports either one object
  // imported or one ignored.
  AddObject(model, NewReference(below, Translation(0)));
  return WriteModel(model, name);
}

TEST(ImportBounds, ExplodedReferencesPastTheBoundsAreIgnoredWithAReason) {
  // The second case explodes to 2^24 = 16,777,216 points; the third explodes to a single point but
  // nests 10000 deep, so it is refused for depth alone.
  struct Case {
    const char* what;
    int levels, copies;
    int points; // -1: the reference is ignored
  } cases[] = {
      {"a nested reference explodes", 3, 2, 8},
      {"24 levels placing two each: 16 million points", 24, 2, -1},
      {"a chain of 10000 definitions", 10000, 1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case writes the same file name, so each case rewrites the file before importing it.
    const std::string path = ChainModel(c.levels, c.copies, "chain.3dm");
    ASSERT_FALSE(path.empty());
    const ImportRun run = Import(path, true);
    EXPECT_TRUE(run.failures.empty()) << run.Why();
    const std::vector<std::string> points = Entities(run.dump, "*Model_Space", "AcDbPoint");
    // The reason names the top definition because the model-space reference places that one.
    const std::string reason = "Failure [Block 'Level" + std::to_string(c.levels) +
                               "' nests too deep or explodes to too many objects to be exploded]\n";
    // A kept reference must yield all its points, the success summary and no reason line; an
    // ignored one must yield no points, the reason line, and a summary that counts it as ignored.
    if (c.points >= 0) {
      EXPECT_EQ(static_cast<size_t>(c.points), points.size()) << run.Why();
      EXPECT_NE(run.transcript.find("Successfully imported 1 object(s)\n"), std::string::npos)
          << run.Why();
      EXPECT_EQ(run.transcript.find(reason), std::string::npos) << run.Why();
    } else {
      EXPECT_TRUE(points.empty());
      EXPECT_NE(run.transcript.find(reason), std::string::npos) << run.transcript;
      EXPECT_NE(
          run.transcript.find("Successfully imported 0 object(s). 1 object(s) were ignored\n"),
          std::string::npos)
          << run.transcript;
    }
  }
}

TEST(ImportBounds, ObjectsOfALayerTheDrawingRefusesGoToLayerZero) {
  ONX_Model model;
  StartModel(model);
  // The layer is given index 2, the index the objects below pass, and a name with a colon, which
  // the drawing refuses.
  ON_Layer& refused = model.m_layer_table.AppendNew();
  refused.SetLayerName(L"Bad:Name");
  refused.SetLayerIndex(2);
  const ON_UUID member = AddObject(model, new ON_Point(ON_3dPoint(1, 1, 0)), 2, true);
  const ON_UUID definition = AddDefinition(model, L"Holder", {member});
  // The model-space objects are a point on the refused layer, a point on layer 1 and a reference
  // on the refused layer, so both runs import three objects.
  AddObject(model, new ON_Point(ON_3dPoint(5, 5, 0)), 2);
  AddObject(model, new ON_Point(ON_3dPoint(6, 6, 0)), 1);
  AddObject(model, NewReference(definition, Translation(0)), 2);
  const std::string path = WriteModel(model, "refused_layer.3dm");
  ASSERT_FALSE(path.empty());

  for (bool explode : {false, true}) {
    SCOPED_TRACE(explode ? "blocks exploded" : "blocks kept");
    const ImportRun run = Import(path, explode);
    EXPECT_TRUE(run.failures.empty()) << run.Why();
    EXPECT_NE(run.transcript.find("Successfully imported 3 object(s)\n"), std::string::npos)
        << run.Why();
    const std::vector<std::string> points = Entities(run.dump, "*Model_Space", "AcDbPoint");
    // Exploding turns the reference into Holder's point placed by the identity, the third point;
    // kept, it stays one block reference. The checks rely on points keeping the order in which
    // they were added.
    ASSERT_EQ(explode ? 3u : 2u, points.size()) << run.Why();
    EXPECT_EQ("\"0\"", Field(points[0], "layer")) << points[0];
    EXPECT_EQ("\"Red\"", Field(points[1], "layer")) << points[1];
    if (explode) {
      EXPECT_EQ("\"0\"", Field(points[2], "layer")) << points[2];
    } else {
      // Kept, the member stays inside Holder's block and still moves from the refused layer to
      // layer 0.
      const std::vector<std::string> members = Entities(run.dump, "Holder", "AcDbPoint");
      ASSERT_EQ(1u, members.size()) << run.Why();
      EXPECT_EQ("\"0\"", Field(members[0], "layer")) << members[0];
      EXPECT_EQ(1u, Entities(run.dump, "*Model_Space", "AcDbBlockReference").size());
    }
  }
}

template <class Linear> Linear* NewLinear(bool textMoved) {
  Linear* linear = new Linear();
  ON_SimpleArray<ON_2dPoint> points;
  // The five points in order: 0 and 2 are measured, 1 and 3 both lie at y = 6, and 4 is the text;
  // unmoved text sits at (20,6), midway along that line.
  for (const ON_2dPoint& p :
       {ON_2dPoint(0, 0), ON_2dPoint(0, 6), ON_2dPoint(40, 0), ON_2dPoint(40, 6),
        textMoved ? ON_2dPoint(30, 15) : ON_2dPoint(20, 6)})
    points.Append(p);
  linear->SetPlane(ON_xy_plane);
  linear->SetPoints(points);
  linear->SetUserText(L"<>");
  // Marks the text as placed by the user only when it was moved.
  linear->SetUserPositionedText(textMoved ? 1 : 0);
  return linear;
}

TEST(ImportBounds, LinearDimensionLinePassesThroughPointOneAndMovedTextSitsAtPointFour) {
  ONX_Model model;
  StartModel(model);
  // The two moved dimensions come first, so the loop below treats dump indices 0 and 1 as moved;
  // it relies on the dump keeping the order of writing.
  AddObject(model, NewLinear<ON_LinearDimension>(true));
  AddObject(model, NewLinear<ON_LinearDimension2>(true));
  AddObject(model, NewLinear<ON_LinearDimension>(false));
  AddObject(model, NewLinear<ON_LinearDimension2>(false));
  const std::string path = WriteModel(model, "moved_text.3dm");
  ASSERT_FALSE(path.empty());
  const ImportRun run = Import(path, false);
  EXPECT_TRUE(run.failures.empty()) << run.Why();
  const std::vector<std::string> dimensions =
      Entities(run.dump, "*Model_Space", "AcDbRotatedDimension");
  ASSERT_EQ(4u, dimensions.size()) << run.Why();
  for (size_t i = 0; i < dimensions.size(); i++) {
    SCOPED_TRACE(dimensions[i]);
    const bool moved = i < 2;
    // The extension line origins come from points 0 and 2, whether the text was moved or not.
    EXPECT_EQ(Point(0, 0, 0), Field(dimensions[i], "xLine1"));
    EXPECT_EQ(Point(40, 0, 0), Field(dimensions[i], "xLine2"));
    // On the line through point 1 (y = 6), not through the moved text.
    EXPECT_EQ(moved ? Point(30, 6, 0) : Point(20, 6, 0), Field(dimensions[i], "dimLine"));
    if (moved) {
      // Moved text keeps exactly the position given as point 4.
      EXPECT_EQ(Point(30, 15, 0), Field(dimensions[i], "textPosition"));
    }
  }
  // Text that was not moved keeps the position a new dimension has.
  EXPECT_EQ(Field(dimensions[2], "textPosition"), Field(dimensions[3], "textPosition"));
  // Equality alone would also hold if both unmoved dimensions took the moved position; this rules
  // that out.
  EXPECT_NE(Point(30, 15, 0), Field(dimensions[2], "textPosition"));
}

} // namespace
