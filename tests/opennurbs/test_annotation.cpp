// Tests of both annotation generations, the annotation text dot and the arrow: point access past
// the stored points, class data round trips, the version 2 form of second-generation objects,
// damaged records, and the current annotation settings.
#include "annot_roundtrip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

using annot_test::ReadRecord;
using annot_test::RoundTrip;
using annot_test::WriteRecord;

namespace {

const wchar_t kDegree = 176;
const wchar_t kDiameter = 216;

// The x axis runs along world y and the y axis along world -x, so the z axis is world z: the plane
// is turned a quarter turn about its origin and raised to z = 5.
ON_Plane TiltedPlane() {
  return ON_Plane(ON_3dPoint(60, 50, 5), ON_3dVector(0, 1, 0), ON_3dVector(-1, 0, 0));
}

// Exact comparisons: a round trip must restore every coordinate bit for bit.
void ExpectSamePlane(const ON_Plane& a, const ON_Plane& b) {
  EXPECT_EQ(a.origin, b.origin);
  EXPECT_EQ(a.xaxis, b.xaxis);
  EXPECT_EQ(a.yaxis, b.yaxis);
  EXPECT_EQ(a.zaxis, b.zaxis);
}

void ExpectSamePoints(const ON_SimpleArray<ON_2dPoint>& a, const ON_SimpleArray<ON_2dPoint>& b) {
  // On a count mismatch the ASSERT leaves only this helper; the calling test goes on.
  ASSERT_EQ(a.Count(), b.Count());
  for (int i = 0; i < a.Count(); ++i)
    EXPECT_EQ(a[i], b[i]) << "point " << i;
}

ON_SimpleArray<ON_2dPoint> Points(std::initializer_list<ON_2dPoint> list) {
  ON_SimpleArray<ON_2dPoint> a;
  for (const ON_2dPoint& p : list)
    a.Append(p);
  return a;
}

// One object of each second-generation class, filled the way a modeller fills it.
ON_LinearDimension2 MakeLinear2() {
  ON_LinearDimension2 d;
  d.SetPlane(ON_Plane(ON_3dPoint(0, 50, 0), ON_3dVector(0, 1, 0), ON_3dVector(-1, 0, 0)));
  // The dimension line runs at y = 6 from (0,6) to (40,6), so the measured length is 40 and its
  // midpoint (20,6) is the fifth point.
  d.SetPoints(Points({{0, 0}, {0, 6}, {40, 0}, {40, 6}, {20, 6}}));
  d.SetIndex(0);
  return d;
}

ON_RadialDimension2 MakeRadial2() {
  ON_RadialDimension2 d;
  d.SetType(ON::dtDimRadius);
  d.SetUserText(ON_RadialDimension2::DefaultRadiusText());
  d.SetPlane(ON_Plane(ON_3dPoint(30, 50, 0), ON_3dVector(0, 0, 1)));
  // The second point lies sqrt(2 * 3.5 * 3.5), about 4.95, from the centre; NumericValue gives
  // that radius, and twice it once the type is diameter.
  d.SetPoints(Points({{0, 0}, {3.5, 3.5}, {9, 8}, {8, 8}}));
  return d;
}

ON_AngularDimension2 MakeAngular2() {
  ON_AngularDimension2 d;
  d.SetPlane(TiltedPlane());
  d.SetPoints(Points({{0, 0}, {9.94, 0}, {0, 11.02}, {8.5, 8.5}}));
  // A right angle, so NumericValue gives 90 degrees.
  d.SetAngle(ON_PI / 2);
  d.SetRadius(12.083);
  return d;
}

ON_TextEntity2 MakeText2() {
  ON_TextEntity2 t;
  t.SetPlane(ON_Plane(ON_3dPoint(0, 30, 0), ON_3dVector(0, 0, 1)));
  // The CRLF line break checks that multi-line text survives the round trips.
  t.SetUserText(L"Oracle text\r\nsecond line");
  t.SetHeight(2.0);
  t.SetFontIndex(0);
  return t;
}

ON_Leader2 MakeLeader2() {
  ON_Leader2 l;
  l.SetPlane(ON_Plane(ON_3dPoint(30, 30, 0), ON_3dVector(0, 0, 1)));
  l.SetPoints(Points({{0, 0}, {-60.96, -35.74}, {-70, -35.74}}));
  l.SetUserText(L"Oracle leader");
  l.SetTextDisplayMode(ON::dtHorizontal);
  return l;
}

// The class uuid is compared too, so a round trip that changes the generation fails here.
void ExpectSameAnnotation2(const ON_Annotation2& a, const ON_Annotation2& b) {
  EXPECT_EQ(a.ClassId()->Uuid(), b.ClassId()->Uuid());
  EXPECT_EQ(a.Type(), b.Type());
  EXPECT_EQ(a.TextDisplayMode(), b.TextDisplayMode());
  ExpectSamePlane(a.Plane(), b.Plane());
  EXPECT_STREQ(a.UserText(), b.UserText());
  EXPECT_EQ(a.Index(), b.Index());
  EXPECT_EQ(a.Height(), b.Height());
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Point access

TEST(AnnotationPoints, PointPastTheStoredPointsIsOrigin) {
  ON_TextEntity2 text2; // a text stores no point
  ON_TextEntity text1;
  ON_AngularDimension angular1; // later writers store none here either
  const ON_LinearDimension2 linear2 = MakeLinear2();
  struct Case {
    const char* what;
    std::function<ON_2dPoint(int)> point;
    int count;
  } cases[] = {
      {"text, second generation", [&](int i) { return text2.Point(i); }, 0},
      {"text, first generation", [&](int i) { return text1.Point(i); }, 0},
      {"angular without points", [&](int i) { return angular1.Point(i); }, 0},
      {"linear, second generation", [&](int i) { return linear2.Point(i); }, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // -1, the first index past the end, the one after that and a far index; for the text classes,
    // whose count is 0, index 0 is already past the end.
    for (int i : {-1, c.count, c.count + 1, 1000000}) {
      const ON_2dPoint p = c.point(i);
      EXPECT_EQ(p.x, 0.0) << "index " << i;
      EXPECT_EQ(p.y, 0.0) << "index " << i;
    }
  }
  // An index inside the range still returns its stored point.
  EXPECT_EQ(linear2.Point(2), ON_2dPoint(40, 0));
}

TEST(AnnotationPoints, SettersChangeOnlyWhatTheyMay) {
  ON_Leader2 leader;
  leader.SetPoint(1, ON_2dPoint(5, 5)); // past the end: ignored
  EXPECT_EQ(leader.PointCount(), 0);
  leader.SetPoint(0, ON_2dPoint(1, 2)); // at the end: appended
  leader.SetPoint(1, ON_2dPoint(3, 4));
  EXPECT_EQ(leader.PointCount(), 2);
  leader.SetPointCount(1); // never shrinks
  EXPECT_EQ(leader.PointCount(), 2);
  // ReservePoints raises the count to 4; the added points are the origin.
  leader.ReservePoints(4);
  EXPECT_EQ(leader.PointCount(), 4);
  EXPECT_EQ(leader.Point(3), ON_2dPoint(0, 0));

  ON_Leader old;
  // The first generation changes only existing points; once a point exists, a 3-d point sets x and
  // y and z is dropped, as (1,2) shows.
  old.SetPoint(0, ON_3dPoint(1, 2, 3)); // first generation: existing points only
  EXPECT_EQ(old.PointCount(), 0);
  old.SetPoints(Points({{0, 0}}));
  old.SetPoint(0, ON_3dPoint(1, 2, 3));
  EXPECT_EQ(old.Point(0), ON_2dPoint(1, 2));
}

// ---------------------------------------------------------------------------------------------
// Defaults, values

TEST(Annotation2, DefaultsOfEachClass) {
  // The default user texts: the "<>" placeholder, with the diameter sign before it for radial and
  // the degree sign after it for angular.
  const wchar_t diameter[] = {kDiameter, L'<', L'>', 0};
  const wchar_t angle[] = {L'<', L'>', kDegree, 0};
  struct Case {
    const char* what;
    std::function<ON_Annotation2*()> make;
    ON::eAnnotationType type;
    ON::eTextDisplayMode mode;
    const wchar_t* text;
    int points;
  } cases[] = {
      {"linear", [] { return new ON_LinearDimension2; }, ON::dtDimLinear, ON::dtAboveLine, L"<>",
       5},
      {"radial", [] { return new ON_RadialDimension2; }, ON::dtDimDiameter, ON::dtInLine, diameter,
       4},
      {"angular", [] { return new ON_AngularDimension2; }, ON::dtDimAngular, ON::dtAboveLine, angle,
       4},
      {"text", [] { return new ON_TextEntity2; }, ON::dtTextBlock, ON::dtNormal, L"", 0},
      {"leader", [] { return new ON_Leader2; }, ON::dtLeader, ON::dtInLine, L"", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<ON_Annotation2> a(c.make());
    EXPECT_EQ(a->Type(), c.type);
    EXPECT_EQ(a->TextDisplayMode(), c.mode);
    EXPECT_STREQ(a->UserText(), c.text);
    EXPECT_EQ(a->PointCount(), c.points);
    // Each class shares index -1, height 1, the xy plane and the annotation object type.
    EXPECT_EQ(a->Index(), -1);
    EXPECT_EQ(a->Height(), 1.0);
    EXPECT_FALSE(a->UserPositionedText());
    ExpectSamePlane(a->Plane(), ON_xy_plane);
    EXPECT_EQ(a->ObjectType(), ON::annotation_object);
  }
}

TEST(Annotation2, NumericValues) {
  EXPECT_DOUBLE_EQ(MakeLinear2().NumericValue(), 40.0);
  ON_RadialDimension2 radial = MakeRadial2();
  // The radius is the distance from (0,0) to (3.5,3.5).
  EXPECT_DOUBLE_EQ(radial.NumericValue(), std::sqrt(2 * 3.5 * 3.5));
  radial.SetType(ON::dtDimDiameter);
  EXPECT_DOUBLE_EQ(radial.NumericValue(), 2 * std::sqrt(2 * 3.5 * 3.5));
  EXPECT_DOUBLE_EQ(MakeAngular2().NumericValue(), 90.0);
  EXPECT_EQ(MakeLeader2().NumericValue(), ON_UNSET_VALUE);
  // Called through the base class too.
  const ON_Annotation2& base = radial;
  EXPECT_GT(base.NumericValue(), 0.0);
  ON_LinearDimension2 short_linear;
  // With only two points there is no dimension line, so the value is 0.
  short_linear.SetPoints(Points({{0, 0}, {1, 1}}));
  EXPECT_EQ(short_linear.NumericValue(), 0.0);

  ON_LinearDimension l1;
  l1.SetPoints(Points({{0, 0}, {0, 6}, {40, 0}, {40, 6}, {20, 6}}));
  const ON_Annotation& base1 = l1;
  // The first-generation linear dimension measures the same 40 through its base class.
  EXPECT_DOUBLE_EQ(base1.NumericValue(), 40.0);
  ON_AngularDimension a1;
  a1.SetAngle(ON_PI / 4);
  // A quarter of pi radians reads as 45 degrees.
  EXPECT_DOUBLE_EQ(a1.NumericValue(), 45.0);
}

TEST(Annotation2, HeightIgnoresTinyValues) {
  ON_TextEntity2 t;
  t.SetHeight(2.5);
  // Zero and a negative height are ignored; the 2.5 set first stays.
  t.SetHeight(0.0);
  t.SetHeight(-1.0);
  EXPECT_EQ(t.Height(), 2.5);
}

TEST(Annotation2, ValidityOfEachClass) {
  EXPECT_TRUE(MakeLinear2().IsValid());
  EXPECT_TRUE(MakeRadial2().IsValid());
  EXPECT_TRUE(MakeAngular2().IsValid());
  EXPECT_TRUE(MakeText2().IsValid());
  EXPECT_TRUE(MakeLeader2().IsValid());
  ON_LinearDimension2 skewed = MakeLinear2();
  // y = 7 lifts the fourth point off the dimension line at y = 6.
  skewed.m_points[3].y = 7; // second arrow off the dimension line
  EXPECT_FALSE(skewed.IsValid());
  ON_Leader2 one_point;
  // A leader with a single point is invalid.
  one_point.SetPoints(Points({{1, 1}}));
  EXPECT_FALSE(one_point.IsValid());
}

TEST(Annotation2, CopyAndDuplicateKeepEverything) {
  const ON_AngularDimension2 a = MakeAngular2();
  std::unique_ptr<ON_Object> dup(a.DuplicateObject());
  const ON_AngularDimension2* b = ON_AngularDimension2::Cast(dup.get());
  ASSERT_TRUE(b);
  ExpectSameAnnotation2(a, *b);
  ExpectSamePoints(a.m_points, b->m_points);
  EXPECT_EQ(b->Angle(), a.Angle());
  EXPECT_EQ(b->Radius(), a.Radius());
  // A second-generation object does not cast to the first-generation base.
  EXPECT_FALSE(ON_Annotation::Cast(dup.get())); // the two generations are unrelated
}

TEST(Annotation2, TransformMovesThePlaneOnly) {
  ON_Leader2 l = MakeLeader2();
  ON_Xform move(1);
  // m_xform[0][3] is the x translation: the origin moves from (30,30,0) to (40,30,0), and points
  // stored in plane coordinates do not change.
  move.m_xform[0][3] = 10;
  ASSERT_TRUE(l.Transform(move));
  EXPECT_EQ(l.Plane().origin, ON_3dPoint(40, 30, 0));
  EXPECT_EQ(l.Point(1), MakeLeader2().Point(1));
  ON_Xform to_world;
  ASSERT_TRUE(l.GetECStoWCSXform(to_world));
  // (1,2) in the plane lands at origin + (1,2) = (41,32) in the world; the inverse must bring it
  // back within 1e-12.
  const ON_3dPoint w = to_world * ON_3dPoint(1, 2, 0);
  EXPECT_DOUBLE_EQ(w.x, 41);
  EXPECT_DOUBLE_EQ(w.y, 32);
  ON_Xform to_plane;
  ASSERT_TRUE(l.GetWCStoECSXform(to_plane));
  const ON_3dPoint back = to_plane * w;
  EXPECT_NEAR(back.x, 1, 1e-12);
  EXPECT_NEAR(back.y, 2, 1e-12);
}

// ---------------------------------------------------------------------------------------------
// Round trips

TEST(Annotation2, RoundTripVersion3) {
  struct Case {
    const char* what;
    std::function<ON_Annotation2*()> make;
    int stored_points; // linear and radial are padded to five for old readers
  } cases[] = {
      {"linear", [] { return new ON_LinearDimension2(MakeLinear2()); }, 5},
      {"radial", [] { return new ON_RadialDimension2(MakeRadial2()); }, 5},
      {"angular", [] { return new ON_AngularDimension2(MakeAngular2()); }, 4},
      {"text", [] { return new ON_TextEntity2(MakeText2()); }, 0},
      {"leader", [] { return new ON_Leader2(MakeLeader2()); }, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<ON_Annotation2> a(c.make());
    // Written and read in a version 3 archive; the stored count can exceed the in-memory count, so
    // only the original's points are compared.
    auto back = RoundTrip<ON_Annotation2>(*a, 3);
    ASSERT_TRUE(back);
    ExpectSameAnnotation2(*a, *back);
    ASSERT_EQ(back->PointCount(), c.stored_points);
    for (int i = 0; i < a->PointCount(); ++i)
      EXPECT_EQ(back->Point(i), a->Point(i)) << "point " << i;
  }
  auto angular = RoundTrip<ON_AngularDimension2>(MakeAngular2(), 3);
  ASSERT_TRUE(angular);
  EXPECT_EQ(angular->Angle(), ON_PI / 2);
  EXPECT_EQ(angular->Radius(), 12.083);
}

TEST(Annotation2, Version3PaddingFollowsTheOldReadersRules) {
  ON_LinearDimension2 four = MakeLinear2();
  // Four points and user-positioned text: the version 3 record adds the fifth point as the
  // midpoint of the dimension line and drops the user-positioned flag.
  four.m_points.SetCount(4);
  four.SetUserPositionedText(1);
  auto linear = RoundTrip<ON_LinearDimension2>(four, 3);
  ASSERT_TRUE(linear);
  ASSERT_EQ(linear->PointCount(), 5);
  EXPECT_EQ(linear->Point(4), ON_2dPoint(20, 6)); // midpoint of the dimension line
  EXPECT_FALSE(linear->UserPositionedText());
  EXPECT_EQ(four.PointCount(), 4); // the object itself is untouched

  ON_RadialDimension2 radial = MakeRadial2();
  radial.SetUserPositionedText(1);
  auto back = RoundTrip<ON_RadialDimension2>(radial, 3);
  ASSERT_TRUE(back);
  // For radial, the padded fifth point is a copy of the third, (9,8).
  EXPECT_EQ(back->Point(4), radial.Point(2));
  EXPECT_FALSE(back->UserPositionedText());
}

TEST(Annotation1, RoundTripBothVersions) {
  ON_TextEntity text;
  text.SetPlane(TiltedPlane());
  text.SetUserText(L"Oracle text");
  text.SetFaceName(L"Arial");
  text.SetFontWeight(700);
  text.SetHeight(2.5);
  ON_AngularDimension angular;
  angular.SetPlane(TiltedPlane());
  // In the first generation the apex (0,0) comes last.
  angular.SetPoints(Points({{9.94, 0}, {0, 11.02}, {8.5, 8.5}, {0, 0}}));
  angular.SetAngle(ON_PI / 2);
  angular.SetRadius(12.083);
  angular.SetTextToDefault();
  ON_LinearDimension linear;
  linear.SetPoints(Points({{0, 0}, {0, 6}, {40, 0}, {40, 6}, {20, 6}}));
  linear.SetUserText(L"<>");
  linear.SetDefaultText(L"40.00");
  linear.SetUserPositionedText(1);
  ON_RadialDimension radial;
  radial.SetType(ON::dtDimDiameter);
  radial.SetPoints(Points({{0, 0}, {3, 4}, {9, 8}, {8, 8}}));
  ON_Leader leader;
  leader.SetPoints(Points({{0, 0}, {5, 5}}));
  const ON_Annotation* all[] = {&text, &angular, &linear, &radial, &leader};
  for (const ON_Annotation* a : all) {
    // Each first-generation class in both archive versions, keeping points, texts and the
    // user-positioned flag.
    for (int version : {2, 3}) {
      SCOPED_TRACE(testing::Message() << a->ClassId()->ClassName() << " version " << version);
      auto back = RoundTrip<ON_Annotation>(*a, version);
      ASSERT_TRUE(back);
      EXPECT_EQ(back->ClassId()->Uuid(), a->ClassId()->Uuid());
      EXPECT_EQ(back->Type(), a->Type());
      ExpectSamePlane(back->Plane(), a->Plane());
      ExpectSamePoints(back->Points(), a->Points());
      EXPECT_STREQ(back->UserText(), a->UserText());
      EXPECT_STREQ(back->DefaultText(), a->DefaultText());
      EXPECT_EQ(back->UserPositionedText(), a->UserPositionedText());
    }
  }
  // The face name and weight of a first-generation text survive version 2.
  auto t = RoundTrip<ON_TextEntity>(text, 2);
  ASSERT_TRUE(t);
  EXPECT_STREQ(t->FaceName(), L"Arial");
  EXPECT_EQ(t->FontWeight(), 700);
  EXPECT_EQ(t->Height(), 2.5);
  auto g = RoundTrip<ON_AngularDimension>(angular, 2);
  ASSERT_TRUE(g);
  EXPECT_EQ(g->Angle(), ON_PI / 2); // angle first, then radius
  EXPECT_EQ(g->Radius(), 12.083);
  const wchar_t angle_text[] = {L'<', L'>', kDegree, 0};
  EXPECT_STREQ(g->UserText(), angle_text);
}

// ---------------------------------------------------------------------------------------------
// Version 2 archives: second-generation objects are written in their first-generation form

TEST(Annotation2, Version2WritesTheFirstGenerationForm) {
  struct Case {
    const char* what;
    std::function<ON_Annotation2*()> make;
    const ON_ClassId* written_as;
  } cases[] = {
      {"linear", [] { return new ON_LinearDimension2(MakeLinear2()); },
       &ON_LinearDimension::m_ON_LinearDimension_class_id},
      {"radial", [] { return new ON_RadialDimension2(MakeRadial2()); },
       &ON_RadialDimension::m_ON_RadialDimension_class_id},
      {"angular", [] { return new ON_AngularDimension2(MakeAngular2()); },
       &ON_AngularDimension::m_ON_AngularDimension_class_id},
      {"text", [] { return new ON_TextEntity2(MakeText2()); },
       &ON_TextEntity::m_ON_TextEntity_class_id},
      {"leader", [] { return new ON_Leader2(MakeLeader2()); }, &ON_Leader::m_ON_Leader_class_id},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<ON_Annotation2> a(c.make());
    // In a version 2 archive each second-generation object reads back as its first-generation
    // class with an empty default text; only the plane's x axis is compared, since the text origin
    // moves (see below).
    auto back = RoundTrip<ON_Annotation>(*a, 2);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->ClassId()->Uuid(), c.written_as->Uuid());
    EXPECT_EQ(back->Type(), a->Type());
    EXPECT_STREQ(back->UserText(), a->UserText());
    EXPECT_STREQ(back->DefaultText(), L"");
    EXPECT_EQ(back->Plane().xaxis, a->Plane().xaxis);
  }
}

TEST(Annotation2, WithoutAnOlderFormItIsWrittenAsItself) {
  ON_Leader2 untyped = MakeLeader2();
  // dtNothing has no first-generation form, so even a version 2 archive keeps the object as
  // ON_Leader2.
  untyped.SetType(ON::dtNothing);
  auto back = RoundTrip<ON_Leader2>(untyped, 2);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Type(), ON::dtNothing);
}

TEST(Annotation2, StoredDisplayModeOutsideTheEnumReadsAsAboveLine) {
  ON_Leader2 leader = MakeLeader2();
  // 7 is outside the enum; the reader falls back to dtAboveLine.
  leader.m_textdisplaymode = static_cast<ON::eTextDisplayMode>(7);
  auto back = RoundTrip<ON_Leader2>(leader, 3);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->TextDisplayMode(), ON::dtAboveLine);
}

TEST(Annotation2, Version2FormDetails) {
  // Radial: the in-memory points, not the five of the version 3 form.
  auto radial = RoundTrip<ON_RadialDimension>(MakeRadial2(), 2);
  ASSERT_TRUE(radial);
  ExpectSamePoints(radial->Points(), MakeRadial2().m_points);

  // Angular: the apex moves to the end of the list; angle and radius are kept.
  const ON_AngularDimension2 a2 = MakeAngular2();
  auto angular = RoundTrip<ON_AngularDimension>(a2, 2);
  ASSERT_TRUE(angular);
  // The apex, point 0, moves from the front of the list to the end.
  ExpectSamePoints(angular->Points(), Points({a2.Point(1), a2.Point(2), a2.Point(3), a2.Point(0)}));
  EXPECT_EQ(angular->Angle(), a2.Angle());
  EXPECT_EQ(angular->Radius(), a2.Radius());

  // Text: placed by its upper-left corner, 1.1 heights above the baseline; no face name.
  const ON_TextEntity2 t2 = MakeText2();
  auto text = RoundTrip<ON_TextEntity>(t2, 2);
  ASSERT_TRUE(text);
  // The origin moves up 1.1 heights: 30 + 1.1 * 2.0 = 32.2; x stays 0 since the plane's x axis is
  // world x.
  EXPECT_DOUBLE_EQ(text->Plane().origin.y, 30 + 1.1 * 2.0);
  EXPECT_DOUBLE_EQ(text->Plane().origin.x, 0.0);
  EXPECT_EQ(text->Height(), 2.0);
  EXPECT_STREQ(text->FaceName(), L"");
  EXPECT_EQ(text->FontWeight(), 400);
  EXPECT_STREQ(text->UserText(), t2.UserText());
}

// ---------------------------------------------------------------------------------------------
// Dots and arrows

TEST(AnnotationTextDot, IsAPointAndKeepsItsText) {
  ON_AnnotationTextDot dot;
  dot.point = ON_3dPoint(3, 3, 0);
  dot.m_text = L"Oracle dot";
  // A text dot is an ON_Point with point object type; assigning it to an ON_Point copies only the
  // point.
  EXPECT_TRUE(ON_Point::Cast(&dot));
  EXPECT_EQ(dot.ObjectType(), ON::point_object);
  EXPECT_TRUE(dot.IsValid());
  ON_Point as_point;
  as_point = dot; // the point part only
  EXPECT_EQ(as_point.point, dot.point);
  for (int version : {2, 3}) {
    auto back = RoundTrip<ON_AnnotationTextDot>(dot, version);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->point, dot.point);
    EXPECT_STREQ(back->m_text, L"Oracle dot");
  }
  EXPECT_FALSE(ON_AnnotationTextDot().IsValid()); // no text
  ON_TextDot text_dot;
  // The other dot class is not an ON_Point.
  EXPECT_FALSE(ON_Point::Cast(&text_dot));
}

TEST(AnnotationArrow, TailThenHead) {
  ON_AnnotationArrow arrow;
  EXPECT_FALSE(arrow.IsValid());
  arrow.m_tail = ON_3dPoint(1, 2, 3);
  arrow.m_head = ON_3dPoint(4, 6, 3);
  EXPECT_TRUE(arrow.IsValid());
  // The vector is head minus tail: (4,6,3) - (1,2,3) = (3,4,0).
  EXPECT_EQ(arrow.Vector(), ON_3dVector(3, 4, 0));
  ON_BinaryArchiveBuffer out(ON::write3dm);
  out.SetArchive3dmVersion(3);
  ASSERT_TRUE(arrow.Write(out));
  // After the first byte come six doubles, 48 bytes: the tail, then the head.
  ASSERT_EQ(out.SizeOfBuffer(), 1u + 48);
  double first_x = 0;
  std::memcpy(&first_x, out.Buffer() + 1, sizeof first_x);
  EXPECT_EQ(first_x, 1.0); // the tail is stored first
  auto back = RoundTrip<ON_AnnotationArrow>(arrow, 2);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Tail(), arrow.Tail());
  EXPECT_EQ(back->Head(), arrow.Head());
  EXPECT_EQ(back->ObjectType(), ON::annotation_object);
}

// ---------------------------------------------------------------------------------------------
// Damaged records

TEST(AnnotationRecords, TruncatedRecordsFailCleanly) {
  ON_AnnotationTextDot dot;
  dot.m_text = L"dot";
  ON_TextEntity text;
  text.SetUserText(L"text");
  const ON_Object* objects[] = {
      new ON_LinearDimension2(MakeLinear2()), new ON_AngularDimension2(MakeAngular2()),
      new ON_TextEntity2(MakeText2()),        new ON_TextEntity(text),
      new ON_AnnotationTextDot(dot),          new ON_TextDot()};
  for (const ON_Object* obj : objects) {
    SCOPED_TRACE(obj->ClassId()->ClassName());
    const std::vector<unsigned char> bytes = WriteRecord(*obj, 3);
    ASSERT_FALSE(bytes.empty());
    ASSERT_TRUE(ReadRecord(bytes, 3));
    // Every prefix from 0 bytes to two bytes short of the record must fail to read.
    for (size_t n = 0; n + 1 < bytes.size(); ++n) {
      std::vector<unsigned char> cut(bytes.begin(), bytes.begin() + n);
      EXPECT_FALSE(ReadRecord(cut, 3)) << "prefix " << n;
    }
    delete obj;
  }
}

TEST(AnnotationRecords, CorruptedBytesReadOrFailButNeverOverrun) {
  const ON_Object* objects[] = {new ON_Leader2(MakeLeader2()), new ON_TextEntity2(MakeText2()),
                                new ON_InstanceDefinition(), new ON_Font(), new ON_DimStyle()};
  int refused = 0;
  for (const ON_Object* obj : objects) {
    SCOPED_TRACE(obj->ClassId()->ClassName());
    const std::vector<unsigned char> bytes = WriteRecord(*obj, 3);
    for (size_t i = 0; i < bytes.size(); ++i) {
      // Each byte gets its lowest bit, its highest bit and all bits flipped, giving three reads
      // per byte.
      for (unsigned char flip : {0x01, 0x80, 0xFF}) {
        std::vector<unsigned char> bad = bytes;
        bad[i] ^= flip;
        if (!ReadRecord(bad, 3)) ++refused;
      }
    }
    delete obj;
  }
  // Record CRCs catch most flips; the point is that none of them reads out of bounds.
  EXPECT_GT(refused, 0);
}

TEST(AnnotationRecords, HugeCoordinatesAndBadAnglesAreRefused) {
  ON_Leader2 far_leader = MakeLeader2();
  // A 1e200 coordinate makes the round trip return null.
  far_leader.m_points[1].x = 1e200;
  EXPECT_FALSE(RoundTrip<ON_Leader2>(far_leader, 3));

  ON_Leader far_plane;
  far_plane.SetPoints(Points({{0, 0}, {1, 1}}));
  far_plane.m_plane.origin.z = -1e160;
  EXPECT_FALSE(RoundTrip<ON_Leader>(far_plane, 2));

  ON_AngularDimension no_angle;
  no_angle.SetRadius(1.0);
  // A radius with no angle set makes the round trip return null.
  EXPECT_FALSE(RoundTrip<ON_AngularDimension>(no_angle, 2));

  ON_TextEntity huge_text;
  // A height of 1e151 makes the round trip return null.
  huge_text.SetHeight(1e151);
  EXPECT_FALSE(RoundTrip<ON_TextEntity>(huge_text, 2));
}

// ---------------------------------------------------------------------------------------------
// Current annotation settings

TEST(CurrentAnnotationSettings, DefaultUntilRegisteredAndNotCopied) {
  const ON_3dmAnnotationSettings& dflt = ON_Annotation::AnnotationSettings();
  // Defaults when nothing is registered: scale, text height and arrow length 1, alignment and
  // resolution 0.
  EXPECT_EQ(dflt.m_dimscale, 1.0);
  EXPECT_EQ(dflt.m_textheight, 1.0);
  EXPECT_EQ(dflt.m_arrowlength, 1.0);
  EXPECT_EQ(dflt.m_textalign, 0);
  EXPECT_EQ(dflt.m_resolution, 0);

  ON_3dmAnnotationSettings mine;
  ON_Annotation::SetAnnotationSettings(&mine);
  // Only the pointer is kept, so later changes to the registered settings are seen.
  mine.m_dimscale = 4.0; // changed after registering: seen, since the pointer is kept
  EXPECT_EQ(&ON_Annotation::AnnotationSettings(), &mine);
  EXPECT_EQ(ON_Annotation::AnnotationSettings().m_dimscale, 4.0);
  // Clearing the registration brings the defaults back and leaves no pointer to the local settings
  // once the test returns.
  ON_Annotation::SetAnnotationSettings(nullptr);
  EXPECT_EQ(ON_Annotation::AnnotationSettings().m_dimscale, 1.0);
}
