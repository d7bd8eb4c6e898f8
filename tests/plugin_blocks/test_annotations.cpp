// Annotation objects of both generations become the host's texts, dimensions and leaders:
// geometry in plane coordinates moved onto the object's plane, user texts with the prefixes
// the host adds itself removed, first-generation values from the toolkit's current settings,
// second-generation styles from the file's dimension-style table, fonts of second-generation
// texts from the file's font table. Points past the stored ones are the plane's origin.
#include <gtest/gtest.h>

#include <cmath>

#include "arx/arxsim_host.h"
#include "blocks_harness.h"

namespace {

using namespace blocks_test;

ON_Plane PlaneAt(double x, double y, double z) {
  ON_Plane plane = ON_Plane::World_xy;
  plane.origin = ON_3dPoint(x, y, z);
  return plane;
}

// The plane of the linear-dimension fixture: origin (0, 50), x along world y.
ON_Plane TurnedPlane() {
  ON_Plane plane = PlaneAt(0, 50, 0);
  plane.xaxis = ON_3dVector(0, 1, 0);
  plane.yaxis = ON_3dVector(-1, 0, 0);
  plane.zaxis = ON_3dVector(0, 0, 1);
  return plane;
}

// Works for any annotation class with these setters. The point list may be empty, and the same
// pointer is returned so setters can be chained.
template <class Annotation>
Annotation* WithPoints(Annotation* annotation, const ON_Plane& plane,
                       std::initializer_list<ON_2dPoint> points, const wchar_t* text) {
  ON_SimpleArray<ON_2dPoint> list;
  for (const ON_2dPoint& p : points)
    list.Append(p);
  annotation->SetPlane(plane);
  annotation->SetPoints(list);
  annotation->SetUserText(text);
  return annotation;
}

ON_TextEntity* NewText(const wchar_t* text, const wchar_t* face, const ON_Plane& plane,
                       std::initializer_list<ON_2dPoint> points) {
  ON_TextEntity* entity = WithPoints(new ON_TextEntity(), plane, points, text);
  entity->SetFaceName(face);
  entity->SetHeight(2.5);
  return entity;
}

// Every second-generation text sits on the plane at (3,4,5) with no stored point and height 3.
ON_TextEntity2* NewText2(const wchar_t* text, int fontIndex) {
  ON_TextEntity2* entity = WithPoints(new ON_TextEntity2(), PlaneAt(3, 4, 5), {}, text);
  entity->SetFontIndex(fontIndex);
  entity->SetHeight(3.0);
  return entity;
}

// A dump field of text as the dump quotes it (backslashes doubled).
std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  return out + "\"";
}

// The values every first-generation dimension gets from the toolkit's default settings.
void ExpectDefaultSettings(const std::string& line) {
  for (const char* key : {"dimasz", "dimtxt", "dimexe", "dimexo", "dimscale", "dimcen"})
    EXPECT_EQ("1.000000", Field(line, key)) << key << " in " << line;
  EXPECT_EQ("0.000000", Field(line, "dimdec")) << line;
  EXPECT_EQ("2.000000", Field(line, "dimadec")) << line;
  EXPECT_EQ("1.000000", Field(line, "dimtad")) << line;
  EXPECT_EQ("\"-\"", Field(line, "style")) << line;
}

// The run never explodes blocks; an empty path from WriteModel fails the expectation, but the
// import is still attempted.
ImportRun ImportModel(ONX_Model& model, const std::string& name,
                      const std::function<void()>& prepare = {}) {
  const std::string path = WriteModel(model, name);
  EXPECT_FALSE(path.empty());
  return Import(path, false, prepare);
}

TEST(AnnotationTexts, FirstGenerationTextIsMultilineTextPlacedByItsTopLeftCorner) {
  struct Case {
    const char* what;
    const wchar_t* text;
    const wchar_t* face;
    ON_Plane plane;
    bool hasPoint;
    const char* contents;
    AcGePoint3d location;
  } cases[] = {
      {"line feeds with a face",
       L"A\r\nB",
       L"Arial",
       PlaneAt(0, 0, 0),
       true,
       "\\FArial;A\\PB",
       {10, 16.25, 0}},
      {"line feeds without a face",
       L"A\r\nB",
       L"",
       PlaneAt(0, 0, 0),
       true,
       "A\\PB",
       {10, 16.25, 0}},
      {"one line on a moved plane",
       L"One line",
       L"",
       PlaneAt(100, 0, 0),
       true,
       "One line",
       {110, 20, 0}},
      {"no stored point", L"Origin", L"", PlaneAt(3, 4, 5), false, "Origin", {3, 4, 5}},
  };
  ONX_Model model;
  StartModel(model);
  for (const Case& c : cases) {
    // The texts are added in case order, and the loop below relies on model space keeping that
    // order, so texts[i] matches cases[i].
    if (c.hasPoint)
      AddObject(model, NewText(c.text, c.face, c.plane, {ON_2dPoint(10, 20)}));
    else
      AddObject(model, NewText(c.text, c.face, c.plane, {}));
  }
  const ImportRun run = ImportModel(model, "texts.3dm");
  EXPECT_TRUE(run.failures.empty()) << run.Why();
  EXPECT_NE(run.transcript.find("Successfully imported 4 object(s)\n"), std::string::npos)
      << run.Why();
  const std::vector<std::string> texts = Entities(run.dump, "*Model_Space", "AcDbMText");
  ASSERT_EQ(4u, texts.size()) << run.Why();
  for (size_t i = 0; i < 4; i++) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Quoted(c.contents), Field(texts[i], "contents"));
    EXPECT_EQ(Point(c.location.x, c.location.y, c.location.z), Field(texts[i], "location"));
    EXPECT_EQ("2.500000", Field(texts[i], "height"));
    EXPECT_EQ("1", Field(texts[i], "attachment"));
  }
}

// Arial at index 0 comes from StartModel and Courier New is appended at index 1; index 9 is past
// the end of the table.
TEST(AnnotationTexts, SecondGenerationTextTakesTheFontAtItsIndexCountedFromTheStart) {
  ONX_Model model;
  StartModel(model);
  ON_Font* courier = new ON_Font();
  courier->SetFontFaceName(L"Courier New");
  courier->SetFontIndex(1);
  model.m_font_table.Append(courier);
  AddObject(model, NewText2(L"Second", 1));
  AddObject(model, NewText2(L"First", 0));
  AddObject(model, NewText2(L"Up\nDown", 9));
  const ImportRun run = ImportModel(model, "texts2.3dm");
  EXPECT_TRUE(run.failures.empty()) << run.Why();
  const std::vector<std::string> texts = Entities(run.dump, "*Model_Space", "AcDbMText");
  ASSERT_EQ(3u, texts.size()) << run.Why();
  EXPECT_EQ(Quoted("\\FCourier New;Second"), Field(texts[0], "contents")) << texts[0];
  EXPECT_EQ(Quoted("\\FArial;First"), Field(texts[1], "contents")) << texts[1];
  // An index outside the font table: no font change.
  EXPECT_EQ(Quoted("Up\\PDown"), Field(texts[2], "contents")) << texts[2];
  // No stored point: the plane's origin, lowered by the extra line.
  EXPECT_EQ(Point(3, 4, 5), Field(texts[0], "location"));
  // One extra line at height 3 lowers the text by 1.5 * 3 = 4.5.
  EXPECT_EQ(Point(3, 4 - 4.5, 5), Field(texts[2], "location"));
  for (const std::string& text : texts) {
    EXPECT_EQ("3.000000", Field(text, "height"));
    EXPECT_EQ("7", Field(text, "attachment"));
  }
}

// Three linear, two radial and three angular dimensions are added, 8 objects in all. All linear
// ones share the turned plane, so their points land at (0,50), (0,90) and (-6,70) whatever their
// generation.
TEST(AnnotationDimensions, DefiningPointsTextsAndSettingsOfEveryDimensionClass) {
  ONX_Model model;
  StartModel(model);
  const ON_Plane turned = TurnedPlane();
  const std::initializer_list<ON_2dPoint> linearPoints = {
      ON_2dPoint(0, 0), ON_2dPoint(0, 6), ON_2dPoint(40, 0), ON_2dPoint(40, 6), ON_2dPoint(20, 6)};
  AddObject(model, WithPoints(new ON_LinearDimension(), turned, linearPoints, L"<>"));
  ON_LinearDimension2* horizontal =
      WithPoints(new ON_LinearDimension2(), turned, linearPoints, L"<> mm");
  // Style index 0 is "Style A"; index 4 further down is outside the table, so that dimension
  // expects style "-".
  horizontal->SetStyleIndex(0);
  // The horizontal mode is expected to turn dimtoh and dimtih on (1), while the above-line mode
  // leaves both off (0).
  horizontal->SetTextDisplayMode(ON::dtHorizontal);
  AddObject(model, horizontal);
  ON_LinearDimension2* unknownStyle =
      WithPoints(new ON_LinearDimension2(), turned, linearPoints, L"<>");
  unknownStyle->SetStyleIndex(4);
  unknownStyle->SetTextDisplayMode(ON::dtAboveLine);
  AddObject(model, unknownStyle);

  const std::initializer_list<ON_2dPoint> radialPoints = {ON_2dPoint(0, 0), ON_2dPoint(3, 4),
                                                          ON_2dPoint(9, 8), ON_2dPoint(8, 8)};
  // The first-generation text "R<>" is expected to come out as "<>", while the second-generation
  // "R<>x" is kept whole.
  AddObject(model, WithPoints(new ON_RadialDimension(), PlaneAt(30, 50, 0), radialPoints, L"R<>"));
  ON_RadialDimension2* radial2 =
      WithPoints(new ON_RadialDimension2(), PlaneAt(30, 50, 0), radialPoints, L"R<>x");
  radial2->SetStyleIndex(0);
  AddObject(model, radial2);

  // The plane at (60,50) moves points 0, 1 and 2 to xLine1 (70,50), xLine2 (60,60) and arcPoint
  // (67,57), with the centre at the origin. Point 3 does not appear among the expected fields.
  ON_AngularDimension* angular1 = WithPoints(
      new ON_AngularDimension(), PlaneAt(60, 50, 0),
      {ON_2dPoint(10, 0), ON_2dPoint(0, 10), ON_2dPoint(7, 7), ON_2dPoint(5, 5)}, L"<>\u00B0");
  angular1->SetAngle(0.5 * ON_PI);
  angular1->SetRadius(10.0);
  AddObject(model, angular1);
  // A later writer's first-generation angular dimension: no points, only radius and angle.
  ON_AngularDimension* arcOnly = WithPoints(new ON_AngularDimension(), PlaneAt(1, 1, 0), {}, L"<>");
  arcOnly->SetAngle(0.5 * ON_PI);
  arcOnly->SetRadius(2.0);
  AddObject(model, arcOnly);
  // The points are shifted by one compared with angular1: point 0 holds the text position, and
  // points 1 to 3 give the same rays and arc point.
  ON_AngularDimension2* angular2 = WithPoints(
      new ON_AngularDimension2(), PlaneAt(60, 50, 0),
      {ON_2dPoint(3, 3), ON_2dPoint(10, 0), ON_2dPoint(0, 10), ON_2dPoint(7, 7)}, L"<>\u00B0x");
  angular2->SetStyleIndex(0);
  angular2->SetTextDisplayMode(ON::dtHorizontal);
  AddObject(model, angular2);

  const ImportRun run = ImportModel(model, "dimensions.3dm");
  EXPECT_TRUE(run.failures.empty()) << run.Why();
  EXPECT_NE(run.transcript.find("Successfully imported 8 object(s)\n"), std::string::npos)
      << run.Why();

  const std::vector<std::string> linear =
      Entities(run.dump, "*Model_Space", "AcDbRotatedDimension");
  ASSERT_EQ(3u, linear.size()) << run.Why();
  for (const std::string& line : linear) {
    EXPECT_EQ(Point(0, 50, 0), Field(line, "xLine1")) << line;
    EXPECT_EQ(Point(0, 90, 0), Field(line, "xLine2")) << line;
    EXPECT_EQ(Point(-6, 70, 0), Field(line, "dimLine")) << line;
  }
  EXPECT_EQ("\"<>\"", Field(linear[0], "text"));
  ExpectDefaultSettings(linear[0]);
  EXPECT_EQ("\"<> mm\"", Field(linear[1], "text"));
  EXPECT_EQ("\"Style A\"", Field(linear[1], "style"));
  EXPECT_EQ("1.000000", Field(linear[1], "dimtoh"));
  EXPECT_EQ("1.000000", Field(linear[1], "dimtih"));
  EXPECT_EQ("\"-\"", Field(linear[2], "style"));
  EXPECT_EQ("0.000000", Field(linear[2], "dimtoh"));
  EXPECT_EQ("0.000000", Field(linear[2], "dimtih"));

  const std::vector<std::string> radial = Entities(run.dump, "*Model_Space", "AcDbRadialDimension");
  ASSERT_EQ(2u, radial.size()) << run.Why();
  for (const std::string& line : radial) {
    EXPECT_EQ(Point(30, 50, 0), Field(line, "center")) << line;
    EXPECT_EQ(Point(33, 54, 0), Field(line, "chord")) << line;
    EXPECT_EQ(Point(39, 58, 0), Field(line, "textPosition")) << line;
    // 6.403124 is sqrt(41), the distance from point 1 at (3,4) to point 3 at (8,8).
    EXPECT_EQ("6.403124", Field(line, "leaderLength")) << line;
  }
  EXPECT_EQ("\"<>\"", Field(radial[0], "text"));
  ExpectDefaultSettings(radial[0]);
  EXPECT_EQ("\"R<>x\"", Field(radial[1], "text"));
  EXPECT_EQ("\"Style A\"", Field(radial[1], "style"));
  EXPECT_EQ("0.000000", Field(radial[1], "dimtoh"));

  const std::vector<std::string> angular =
      Entities(run.dump, "*Model_Space", "AcDb3PointAngularDimension");
  ASSERT_EQ(3u, angular.size()) << run.Why();
  EXPECT_EQ(Point(60, 50, 0), Field(angular[0], "center"));
  EXPECT_EQ(Point(70, 50, 0), Field(angular[0], "xLine1"));
  EXPECT_EQ(Point(60, 60, 0), Field(angular[0], "xLine2"));
  EXPECT_EQ(Point(67, 57, 0), Field(angular[0], "arcPoint"));
  EXPECT_EQ("\"<>\"", Field(angular[0], "text"));
  ExpectDefaultSettings(angular[0]);
  // Rays along the plane's x axis and at the stored angle, the arc point halfway, at the radius.
  EXPECT_EQ(Point(1, 1, 0), Field(angular[1], "center"));
  EXPECT_EQ(Point(3, 1, 0), Field(angular[1], "xLine1"));
  EXPECT_EQ(Point(1, 3, 0), Field(angular[1], "xLine2"));
  // The arc point lies at half of pi/2 and radius 2, so it is offset by 2*cos(pi/4) = sqrt(2) on
  // both axes.
  EXPECT_EQ(Point(1 + std::sqrt(2.0), 1 + std::sqrt(2.0), 0), Field(angular[1], "arcPoint"));
  // Point 0 holds a later writer's text position: the apex stays at the plane's origin.
  EXPECT_EQ(Point(60, 50, 0), Field(angular[2], "center"));
  EXPECT_EQ(Point(70, 50, 0), Field(angular[2], "xLine1"));
  EXPECT_EQ(Point(60, 60, 0), Field(angular[2], "xLine2"));
  EXPECT_EQ(Point(67, 57, 0), Field(angular[2], "arcPoint"));
  EXPECT_EQ("\"<>\u00B0x\"", Field(angular[2], "text"));
  EXPECT_EQ("\"Style A\"", Field(angular[2], "style"));
  EXPECT_EQ("1.000000", Field(angular[2], "dimtih"));
}

TEST(AnnotationLeaders, LeadersArrowsAndDots) {
  ONX_Model model;
  StartModel(model);
  // The plane at (1,0,0) moves each point one unit in x.
  AddObject(model, WithPoints(new ON_Leader(), PlaneAt(1, 0, 0),
                              {ON_2dPoint(0, 0), ON_2dPoint(5, 5), ON_2dPoint(10, 5)}, L"note"));
  // On the turned plane, (0,0) goes to (0,50) and (2,1) to (-1,52). Only two points are stored, so
  // v2 must be absent. Index 0 is expected to give style "Style A".
  ON_Leader2* leader2 =
      WithPoints(new ON_Leader2(), TurnedPlane(), {ON_2dPoint(0, 0), ON_2dPoint(2, 1)}, L"");
  leader2->SetIndex(0);
  AddObject(model, leader2);
  ON_AnnotationArrow* arrow = new ON_AnnotationArrow();
  arrow->m_tail = ON_3dPoint(0, 0, 0);
  arrow->m_head = ON_3dPoint(10, 0, 0);
  // Layer 1 is "Red"; 0x112233 must reach the dump as rgb:17,34,51.
  AddObject(model, arrow, 1, false, 0x112233);
  ON_TextDot* dot = new ON_TextDot();
  dot->SetPoint(ON_3dPoint(3, 3, 0));
  dot->SetTextString(L"Dot");
  AddObject(model, dot, 1, false, 0xFF00FF);
  ON_AnnotationTextDot* oldDot = new ON_AnnotationTextDot();
  oldDot->point = ON_3dPoint(-1, 2, 4);
  oldDot->m_text = L"Old dot";
  AddObject(model, oldDot);

  // The new leader reports an arrow size of 1.0 unless something sets its own.
  const ImportRun run =
      ImportModel(model, "leaders.3dm", [] { arxsim::setDefaultLeaderArrowSize(1.0); });
  // This runs once the import is over, so the arrow size of 1.0 used for this run does not carry
  // into later runs.
  arxsim::setDefaultLeaderArrowSize(0.18);
  EXPECT_TRUE(run.failures.empty()) << run.Why();
  EXPECT_NE(run.transcript.find("Successfully imported 5 object(s)\n"), std::string::npos)
      << run.Why();

  const std::vector<std::string> leaders = Entities(run.dump, "*Model_Space", "AcDbLeader");
  ASSERT_EQ(3u, leaders.size()) << run.Why();
  EXPECT_EQ(Point(1, 0, 0), Field(leaders[0], "v0"));
  EXPECT_EQ(Point(6, 5, 0), Field(leaders[0], "v1"));
  EXPECT_EQ(Point(11, 5, 0), Field(leaders[0], "v2"));
  EXPECT_EQ("1.000000", Field(leaders[0], "dimasz"));
  EXPECT_EQ("1.000000", Field(leaders[0], "dimscale"));
  EXPECT_EQ(Point(0, 50, 0), Field(leaders[1], "v0"));
  EXPECT_EQ(Point(-1, 52, 0), Field(leaders[1], "v1"));
  EXPECT_EQ("", Field(leaders[1], "v2"));
  EXPECT_EQ("\"Style A\"", Field(leaders[1], "style"));
  // The arrow's leader starts at the head (10,0,0), and its second vertex is expected at
  // (7.9,0,0).
  EXPECT_EQ(Point(10, 0, 0), Field(leaders[2], "v0"));
  EXPECT_EQ(Point(7.9, 0, 0), Field(leaders[2], "v1"));
  EXPECT_EQ("\"Red\"", Field(leaders[2], "layer"));
  EXPECT_EQ("rgb:17,34,51", Field(leaders[2], "color"));

  const std::vector<std::string> all = Entities(run.dump, "*Model_Space");
  // Three leaders plus a point and a text for each of the two dots. The indexes below assume model
  // space follows the order the objects were added: leaders first, then each dot's point followed
  // by its text.
  ASSERT_EQ(7u, all.size()) << run.Why();
  struct Dot {
    const char* what;
    AcGePoint3d at;
    const char* text;
    const char* layer;
    const char* color;
  } dots[] = {{"text dot", {3, 3, 0}, "\"Dot\"", "\"Red\"", "rgb:255,0,255"},
              {"annotation text dot", {-1, 2, 4}, "\"Old dot\"", "\"Default\"", "bylayer"}};
  for (int i = 0; i < 2; i++) {
    SCOPED_TRACE(dots[i].what);
    const std::string& point = all[3 + 2 * i];
    const std::string& text = all[4 + 2 * i];
    ASSERT_EQ(0u, point.find("AcDbPoint ")) << point;
    ASSERT_EQ(0u, text.find("AcDbText ")) << text;
    EXPECT_EQ(Point(dots[i].at.x, dots[i].at.y, dots[i].at.z), Field(point, "position"));
    EXPECT_EQ(Point(dots[i].at.x, dots[i].at.y, dots[i].at.z), Field(text, "position"));
    EXPECT_EQ(dots[i].text, Field(text, "text"));
    EXPECT_EQ("0.000000", Field(text, "height"));
    // Dot texts are expected with height 0, rotation 0 and no style.
    EXPECT_EQ("\"-\"", Field(text, "style"));
    EXPECT_EQ("0.000000", Field(text, "rotation"));
    for (const std::string* line : {&point, &text}) {
      EXPECT_EQ(dots[i].layer, Field(*line, "layer"));
      EXPECT_EQ(dots[i].color, Field(*line, "color"));
    }
  }
}

TEST(AnnotationInBlocks, DotsGoIntoTheirBlockAndExplodedAnnotationIsPlacedByPlaneThenInstance) {
  ONX_Model model;
  StartModel(model);
  ON_TextDot* dot = new ON_TextDot();
  dot->SetPoint(ON_3dPoint(1, 2, 0));
  dot->SetTextString(L"In block");
  // The dot and the text are marked as definition members, so they appear only inside the block
  // "Tagged".
  const ON_UUID dotUuid = AddObject(model, dot, 0, true);
  const ON_UUID textUuid =
      AddObject(model, NewText(L"Tag", L"", PlaneAt(1, 0, 0), {ON_2dPoint(2, 3)}), 0, true);
  // ON_Xform(1) is the identity; setting m_xform[1][3] turns it into a move of 10 along y.
  ON_Xform up(1);
  up.m_xform[1][3] = 10;
  const ON_UUID definition = AddDefinition(model, L"Tagged", {dotUuid, textUuid});
  AddObject(model, NewReference(definition, up));
  const std::string path = WriteModel(model, "annotation_block.3dm");
  ASSERT_FALSE(path.empty());

  const ImportRun kept = Import(path, false);
  EXPECT_TRUE(kept.failures.empty()) << kept.Why();
  const std::vector<std::string> members = Entities(kept.dump, "Tagged");
  ASSERT_EQ(3u, members.size()) << kept.Why();
  EXPECT_EQ(0u, members[0].find("AcDbPoint "));
  EXPECT_EQ(0u, members[1].find("AcDbText "));
  // Inside the block only the text's plane applies: (1,0,0) + (2,3) = (3,3,0).
  EXPECT_EQ(Point(3, 3, 0), Field(members[2], "location"));

  const ImportRun exploded = Import(path, true);
  EXPECT_TRUE(exploded.failures.empty()) << exploded.Why();
  const std::vector<std::string> texts = Entities(exploded.dump, "*Model_Space", "AcDbMText");
  ASSERT_EQ(1u, texts.size()) << exploded.Why();
  // Exploded, the plane is applied first and then the reference's +10 in y, giving (3,13,0); the
  // dot goes from (1,2,0) to (1,12,0).
  EXPECT_EQ(Point(3, 13, 0), Field(texts[0], "location"));
  const std::vector<std::string> dots = Entities(exploded.dump, "*Model_Space", "AcDbText");
  ASSERT_EQ(1u, dots.size()) << exploded.Why();
  EXPECT_EQ(Point(1, 12, 0), Field(dots[0], "position"));
}

} // namespace
