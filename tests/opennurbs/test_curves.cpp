// Curve classes: archive round trips for versions 2 and 3 (class by class, with the NURBS
// substitution of version 2), Rhino-internal class ids, hostile records, the shape tests the
// importer relies on, arc-curve end-point edits and ownership in poly-curves and curve arrays.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "geom_test_util.h"

using geomtest::HandRecord;
using geomtest::MakeNurbs;
using geomtest::MaxDeviation;
using geomtest::ReadRecord;
using geomtest::RoundTrip;
using geomtest::WriteRecord;

namespace {

ON_3dPointArray Points(std::initializer_list<ON_3dPoint> list) {
  ON_3dPointArray a;
  for (const ON_3dPoint& p : list)
    a.Append(p);
  return a;
}

// Builds a three-segment poly-curve (line, half arc of radius 1, polyline). The line ends at
// (1,0,0) and the polyline starts at (-1,0,0), the points where a half arc about the origin begins
// and ends. The raw pointers are handed to Append; the ownership tests below expect the poly-curve
// to delete its segments.
std::unique_ptr<ON_Curve> MakePolyCurve() {
  auto pc = std::make_unique<ON_PolyCurve>();
  pc->Append(new ON_LineCurve(ON_3dPoint(-1, -3, 0), ON_3dPoint(1, 0, 0)));
  pc->Append(new ON_ArcCurve(ON_Arc(ON_Plane(), 1.0, ON_PI)));
  pc->Append(new ON_PolylineCurve(Points({{-1, 0, 0}, {-2, 1, 0}, {-2, 2, 2}})));
  return pc;
}

// One round-trip case. make is a factory, so each test instance writes a fresh curve. class_read
// is the exact class name expected from ReadObject, which differs from the written class when
// version 2 substitutes NURBS.
struct RoundTripCase {
  const char* name;
  int version;
  std::function<std::unique_ptr<ON_Curve>()> make;
  const char* class_read; // class of the object read back
};

class CurveRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

// Writes the curve at tc.version, reads it back, then checks the class name, the domain and the
// geometry.
TEST_P(CurveRoundTrip, ReadsBackTheSameCurve) {
  const RoundTripCase& tc = GetParam();
  const std::unique_ptr<ON_Curve> curve = tc.make();
  const std::unique_ptr<ON_Object> back = RoundTrip(*curve, tc.version);
  ASSERT_TRUE(back);
  EXPECT_STREQ(back->ClassId()->ClassName(), tc.class_read);
  const ON_Curve* c = ON_Curve::Cast(back.get());
  ASSERT_TRUE(c);
  // The domain must survive in both versions, even when version 2 changes the class.
  EXPECT_EQ(c->Domain(), curve->Domain());
  if (tc.version >= 3) {
    EXPECT_LT(MaxDeviation(*c, *curve), 1e-12);
    return;
  }
  // Version 2 stores the NURBS form, whose parameterisation may differ from the curve's.
  ON_NurbsCurve expected;
  // GetNurbForm returns a positive value on success; the comparison curve is built here because
  // MaxDeviation against the original could differ only through parameterisation.
  ASSERT_GT(curve->GetNurbForm(expected), 0);
  EXPECT_LT(MaxDeviation(*c, expected), 1e-12);
  // End points are checked separately because they are the part of the shape the version-2
  // substitution must keep exactly.
  EXPECT_LT(c->PointAtStart().DistanceTo(curve->PointAtStart()), 1e-12);
  EXPECT_LT(c->PointAtEnd().DistanceTo(curve->PointAtEnd()), 1e-12);
}

// Each curve kind is written twice: at version 3 it keeps its class, and at version 2 it is
// expected back as ON_NurbsCurve, except a NURBS curve, which stays one.
const RoundTripCase kRoundTrips[] = {
    {"line_v3", 3,
     [] { return std::make_unique<ON_LineCurve>(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 2, 3)); },
     "ON_LineCurve"},
    {"line_v2_as_nurbs", 2,
     [] { return std::make_unique<ON_LineCurve>(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 2, 3)); },
     "ON_NurbsCurve"},
    {"polyline_v3", 3,
     [] {
       return std::make_unique<ON_PolylineCurve>(Points({{0, 0, 0}, {1, 0, 0}, {1, 1, 5}}));
     },
     "ON_PolylineCurve"},
    {"polyline_v2_as_nurbs", 2,
     [] {
       return std::make_unique<ON_PolylineCurve>(Points({{0, 0, 0}, {1, 0, 0}, {1, 1, 5}}));
     },
     "ON_NurbsCurve"},
    {"arc_v3", 3,
     [] {
       // The arc plane passes through (1,2,3) with normal (1,1,1), and the arc has radius 2 and an
       // angle of 2 radians, so it is neither axis-aligned nor a full circle.
       return std::make_unique<ON_ArcCurve>(
           ON_Arc(ON_Plane(ON_3dPoint(1, 2, 3), ON_3dVector(1, 1, 1)), 2.0, 2.0));
     },
     "ON_ArcCurve"},
    {"arc_v2_as_nurbs", 2,
     [] {
       return std::make_unique<ON_ArcCurve>(
           ON_Arc(ON_Plane(ON_3dPoint(1, 2, 3), ON_3dVector(1, 1, 1)), 2.0, 2.0));
     },
     "ON_NurbsCurve"},
    {"nurbs_v3", 3,
     [] {
       // Four control points and five knots. This matches openNURBS's knot count of order + CV
       // count - 2 with the second argument as order: 3 + 4 - 2 = 5.
       return std::make_unique<ON_NurbsCurve>(
           MakeNurbs(3, 3, {{0, 0, 0}, {1, 2, 0}, {3, 0, 1}, {4, 4, 4}}, {0, 0, 1, 2, 2}));
     },
     "ON_NurbsCurve"},
    {"nurbs_v2", 2,
     [] {
       return std::make_unique<ON_NurbsCurve>(
           MakeNurbs(3, 3, {{0, 0, 0}, {1, 2, 0}, {3, 0, 1}, {4, 4, 4}}, {0, 0, 1, 2, 2}));
     },
     "ON_NurbsCurve"},
    {"polycurve_v3", 3, MakePolyCurve, "ON_PolyCurve"},
    {"polycurve_v2_as_nurbs", 2, MakePolyCurve, "ON_NurbsCurve"},
};

// The name generator reports each instance under its case name. Google Test needs these names to
// be unique and made only of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Classes, CurveRoundTrip, ::testing::ValuesIn(kRoundTrips),
                         [](const auto& info) { return std::string(info.param.name); });

// m_t is left empty here. The checks below require it to come back still empty, with all three
// points, in both versions.
TEST(CurveArchive, PolylineWithEmptyParameterListWritesAndReadsBack) {
  // A polyline curve whose parameters were never set (as the library's writers make them).
  ON_PolylineCurve pl;
  pl.m_pline.Append(ON_3dPoint(0, 0, 0));
  pl.m_pline.Append(ON_3dPoint(1, 0, 0));
  pl.m_pline.Append(ON_3dPoint(1, 1, 0));
  // The version is streamed into each failure message, so a failure shows which pass broke.
  for (int version : {2, 3}) {
    const std::unique_ptr<ON_Object> back = RoundTrip(pl, version);
    ASSERT_TRUE(back) << version;
    const ON_PolylineCurve* c = ON_PolylineCurve::Cast(back.get());
    ASSERT_TRUE(c) << version;
    EXPECT_EQ(c->m_pline.Count(), 3);
    EXPECT_EQ(c->m_t.Count(), 0);
    EXPECT_EQ(c->m_pline[2], ON_3dPoint(1, 1, 0));
  }
}

// Segment order and class must both survive: line, then arc, then polyline.
TEST(CurveArchive, PolyCurveKeepsSegmentClassesInVersion3) {
  const std::unique_ptr<ON_Curve> pc = MakePolyCurve();
  const std::unique_ptr<ON_Object> back = RoundTrip(*pc, 3);
  const ON_PolyCurve* c = ON_PolyCurve::Cast(back.get());
  ASSERT_TRUE(c);
  ASSERT_EQ(c->Count(), 3);
  EXPECT_TRUE(ON_LineCurve::Cast(c->SegmentCurve(0)));
  EXPECT_TRUE(ON_ArcCurve::Cast(c->SegmentCurve(1)));
  EXPECT_TRUE(ON_PolylineCurve::Cast(c->SegmentCurve(2)));
}

TEST(CurveArchive, LineRecordMatchesTheDocumentedBytes) {
  const ON_LineCurve line(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0));
  const std::vector<unsigned char> v3 = WriteRecord(line, 3);
  // Class chunk 8 + uuid chunk 28 + data chunk (8 + 69 + 4) + end chunk 8.
  EXPECT_EQ(v3.size(), 8u + 28u + 81u + 8u);
  // Traced: version 3 gives 8 + 28 + 81 + 8 = 125 bytes, and version 2 gives 8 + 28 + 8 + 145 + 4
  // + 8 = 201 bytes.
  const std::vector<unsigned char> v2 = WriteRecord(line, 2);
  // In version 2 the data is the 145-byte NURBS record.
  EXPECT_EQ(v2.size(), 8u + 28u + 8u + 145u + 4u + 8u);
}

// Maps a class id string written into a record to the class name expected from reading it.
struct AliasCase {
  const char* name;
  const char* uuid;
  const char* class_read;
};

// The NURBS payload is a two-point curve of order 2 (2 + 2 - 2 = 2 knots), the smallest valid one.
TEST(CurveArchive, RhinoInternalClassIdsReadAsToolkitClasses) {
  const ON_NurbsCurve nurbs = MakeNurbs(3, 2, {{0, 0, 0}, {1, 1, 1}}, {0, 1});
  ON_PolyCurve poly;
  poly.Append(new ON_LineCurve(ON_3dPoint(0, 0, 0), ON_3dPoint(2, 0, 0)));
  const AliasCase cases[] = {
      {"old_nurbs_curve", "76A709D5-1550-11d4-8000-0010830122F0", "ON_NurbsCurve"},
      {"tl_nurbs_curve", "5EAF1119-0B51-11d4-BFFE-0010830122F0", "ON_NurbsCurve"},
      {"old_poly_curve", "EF638317-154B-11d4-8000-0010830122F0", "ON_PolyCurve"},
  };
  for (const AliasCase& tc : cases) {
    // The payload must match the class the id is expected to read as, so the poly-curve body goes
    // under the poly-curve id and the NURBS body under the other two.
    const ON_Object& data = std::string(tc.class_read) == "ON_PolyCurve"
                                ? static_cast<const ON_Object&>(poly)
                                : static_cast<const ON_Object&>(nurbs);
    // HandRecord writes the given class id with whatever the lambda writes as the object data; the
    // lambda's bool reports whether writing succeeded.
    const auto bytes = HandRecord(tc.uuid, 3, [&](ON_BinaryArchive& a) { return data.Write(a); });
    const std::unique_ptr<ON_Object> back = ReadRecord(bytes, 3);
    ASSERT_TRUE(back) << tc.name;
    EXPECT_STREQ(back->ClassId()->ClassName(), tc.class_read) << tc.name;
  }
}

// The record's interval is 0 to 4π while a circle spans 2π, so the domain check proves the domain
// comes from the stored interval and not from the angle.
TEST(CurveArchive, ObsoleteCircleCurveReadsAsAFullArcAndWritesAsArcCurve) {
  const ON_Circle circle(ON_Plane(ON_3dPoint(5, 0, 0), ON_3dVector(0, 0, 1)), 2.0);
  const auto bytes =
      HandRecord("CF33BE29-09B4-11d4-BFFB-0010830122F0", 2, [&](ON_BinaryArchive& a) {
        return a.Write3dmChunkVersion(1, 0) && a.WriteCircle(circle) &&
               a.WriteInterval(ON_Interval(0, 4 * ON_PI)) && a.WriteInt(3);
      });
  const std::unique_ptr<ON_Object> back = ReadRecord(bytes, 2);
  ASSERT_TRUE(back);
  const ON_ArcCurve* arc = ON_ArcCurve::Cast(back.get());
  ASSERT_TRUE(arc);
  // The object read keeps its obsolete class name yet casts to ON_ArcCurve; writing it again at
  // version 3 gives a plain ON_ArcCurve.
  EXPECT_STREQ(back->ClassId()->ClassName(), "ON__OBSOLETE__CircleCurve");
  EXPECT_TRUE(arc->IsCircle());
  EXPECT_EQ(arc->m_arc.radius, 2.0);
  EXPECT_EQ(arc->Domain(), ON_Interval(0, 4 * ON_PI));
  const std::unique_ptr<ON_Object> again = RoundTrip(*arc, 3);
  ASSERT_TRUE(again);
  EXPECT_STREQ(again->ClassId()->ClassName(), "ON_ArcCurve");
}

// Each case writes a record whose declared count cannot be satisfied by the bytes that follow, and
// reading it must return nothing.
TEST(CurveArchive, HostileCountsAreRefused) {
  struct Case {
    const char* name;
    const char* uuid;
    std::function<bool(ON_BinaryArchive&)> write;
  } cases[] = {
      {"nurbs_cv_count_beyond_chunk", "4ED7D4DD-E947-11d3-BFE5-0010830122F0",
       [](ON_BinaryArchive& a) {
         // The knot count 100000002 agrees with 4 + 100000000 - 2, so only the missing
         // control-point data can make the reader refuse.
         return a.Write3dmChunkVersion(1, 0) && a.WriteInt(3) && a.WriteInt(0) && a.WriteInt(4) &&
                a.WriteInt(100000000) && a.WriteInt(0) && a.WriteInt(0) &&
                a.WriteBoundingBox(ON_BoundingBox()) && a.WriteInt(100000002) && a.WriteDouble(0.0);
       }},
      {"nurbs_knot_count_mismatch", "4ED7D4DD-E947-11d3-BFE5-0010830122F0",
       [](ON_BinaryArchive& a) {
         // Order 2 with two points needs 2 knots, but 5 are declared.
         return a.Write3dmChunkVersion(1, 0) && a.WriteInt(3) && a.WriteInt(0) && a.WriteInt(2) &&
                a.WriteInt(2) && a.WriteInt(0) && a.WriteInt(0) &&
                a.WriteBoundingBox(ON_BoundingBox()) && a.WriteInt(5);
       }},
      {"polycurve_segment_count_beyond_chunk", "4ED7D4E0-E947-11d3-BFE5-0010830122F0",
       [](ON_BinaryArchive& a) {
         ON_SimpleArray<double> t;
         t.Append(0.0);
         // Two billion segments are declared, but the parameter array holds a single value.
         return a.Write3dmChunkVersion(1, 0) && a.WriteInt(2000000000) && a.WriteInt(0) &&
                a.WriteInt(0) && a.WriteBoundingBox(ON_BoundingBox()) && a.WriteArray(t);
       }},
      {"polyline_point_count_beyond_chunk", "4ED7D4E6-E947-11d3-BFE5-0010830122F0",
       [](ON_BinaryArchive& a) {
         // Fifty million points are declared, followed by a single double.
         return a.Write3dmChunkVersion(1, 0) && a.WriteInt(50000000) && a.WriteDouble(1.0);
       }},
  };
  for (const Case& tc : cases) {
    const auto bytes = HandRecord(tc.uuid, 3, tc.write);
    // A record must actually be produced, or the refusal below would prove nothing.
    ASSERT_FALSE(bytes.empty()) << tc.name;
    EXPECT_FALSE(ReadRecord(bytes, 3)) << tc.name;
  }
}

// ---------------------------------------------------------------------------------------------
// Shape tests (the importer asks them with tolerance 1e-12)

struct ShapeCase {
  // Expected answers for IsLinear, IsArc, IsCircle on the arc found, and the point count from
  // IsPolyline, where 0 means not a polyline.
  const char* name;
  std::function<ON_NurbsCurve()> make;
  bool linear;
  bool arc;
  bool circle;
  int polyline_points;
};

// A full circle of radius 7 about (3,4,5) with normal +z, turned into its NURBS form.
ON_NurbsCurve Circle() {
  ON_NurbsCurve n;
  ON_ArcCurve(ON_Circle(ON_Plane(ON_3dPoint(3, 4, 5), ON_3dVector(0, 0, 1)), 7.0)).GetNurbForm(n);
  return n;
}

// A quarter arc of radius 2 in the default plane, in NURBS form.
ON_NurbsCurve QuarterArc() {
  ON_NurbsCurve n;
  ON_ArcCurve(ON_Arc(ON_Plane(), 2.0, ON_PI / 2)).GetNurbForm(n);
  return n;
}

const ShapeCase kShapes[] = {
    {"clamped_cubic_collinear_in_order",
     [] {
       return MakeNurbs(3, 4, {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {5, 5, 5}}, {0, 0, 0, 1, 1, 1});
     },
     true, false, false, 0},
    {"collinear_doubling_back_counts_as_linear",
     [] {
       // The points lie on the x axis but go 0, 3, -1, 2; the case name expects such a
       // back-and-forth curve to count as linear.
       return MakeNurbs(3, 4, {{0, 0, 0}, {3, 0, 0}, {-1, 0, 0}, {2, 0, 0}}, {0, 0, 0, 1, 1, 1});
     },
     true, false, false, 0},
    {"rational_full_circle", Circle, false, true, true, 0},
    {"rational_quarter_arc", QuarterArc, false, true, false, 0},
    {"non_rational_arc_lookalike_is_not_an_arc",
     [] {
       // A non-rational quadratic on a quarter-circle's control points traces a parabola, so it
       // must not be reported as an arc.
       return MakeNurbs(3, 3, {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {0, 0, 1, 1});
     },
     false, false, false, 0},
    {"degree1_through_four_points",
     [] {
       return MakeNurbs(3, 2, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {2, 1, 3}}, {0, 1, 2, 3});
     },
     false, false, false, 4},
    {"degree1_closed_square",
     [] {
       return MakeNurbs(3, 2, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}},
                        {0, 1, 2, 3, 4});
     },
     false, false, false, 5},
    {"cubic_bezier_spans_evenly_along_chords",
     [] {
       // Seven control points of order 4 give 4 + 7 - 2 = 9 knots. The triple interior knot splits
       // the curve into two Bézier spans, each with evenly spaced collinear points, so the
       // expected polyline is (0,0,0), (3,0,0), (3,3,0).
       return MakeNurbs(
           3, 4, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {3, 1, 0}, {3, 2, 0}, {3, 3, 0}},
           {0, 0, 0, 1, 1, 1, 2, 2, 2});
     },
     false, false, false, 3},
    {"ellipse_is_rational_bezier_but_no_arc",
     [] {
       ON_NurbsCurve n;
       ON_Ellipse(ON_Plane(), 2.0, 1.0).GetNurbForm(n);
       return n;
     },
     false, false, false, 0},
    {"generic_cubic",
     [] {
       return MakeNurbs(3, 4, {{0, 0, 0}, {1, 2, 0}, {3, -1, 0}, {4, 0, 1}}, {0, 0, 0, 1, 1, 1});
     },
     false, false, false, 0},
};

class ShapeTests : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(ShapeTests, AnswerAsTheImporterExpects) {
  const ShapeCase& tc = GetParam();
  const ON_NurbsCurve c = tc.make();
  ASSERT_TRUE(c.IsValid());
  EXPECT_EQ(c.IsLinear(1e-12), tc.linear);
  ON_Arc arc;
  // No plane is passed, so IsArc must find the arc's plane itself; the arc is filled only on
  // success.
  EXPECT_EQ(c.IsArc(nullptr, &arc, 1e-12), tc.arc);
  if (tc.arc) {
    EXPECT_EQ(arc.IsCircle(), tc.circle);
    EXPECT_LT(arc.StartPoint().DistanceTo(c.PointAtStart()), 1e-12);
    EXPECT_LT(arc.EndPoint().DistanceTo(c.PointAtEnd()), 1e-12);
  }
  ON_SimpleArray<ON_3dPoint> points;
  // IsPolyline returns the vertex count, and its first and last vertices must equal the curve's
  // ends exactly.
  EXPECT_EQ(c.IsPolyline(&points), tc.polyline_points);
  if (tc.polyline_points > 0) {
    EXPECT_EQ(points[0], c.PointAtStart());
    EXPECT_EQ(*points.Last(), c.PointAtEnd());
  }
}

INSTANTIATE_TEST_SUITE_P(Curves, ShapeTests, ::testing::ValuesIn(kShapes),
                         [](const auto& info) { return std::string(info.param.name); });

// The arc found must keep the circle's centre (3,4,5), radius 7, normal +z and full angle of 2π.
TEST(ShapeTests, CircleArcKeepsCentreRadiusAndNormal) {
  ON_Arc arc;
  ASSERT_TRUE(Circle().IsArc(nullptr, &arc, 1e-12));
  EXPECT_LT(arc.Center().DistanceTo(ON_3dPoint(3, 4, 5)), 1e-12);
  EXPECT_NEAR(arc.radius, 7.0, 1e-12);
  EXPECT_NEAR(arc.plane.zaxis.z, 1.0, 1e-12);
  EXPECT_NEAR(arc.AngleRadians(), 2 * ON_PI, 1e-15);
}

// ---------------------------------------------------------------------------------------------
// Arc curve end-point edits

TEST(ArcCurveEdit, FullCircleBecomesTheArcBetweenTheGivenPoints) {
  ON_ArcCurve c(ON_Circle(ON_Plane(ON_3dPoint(0, 0, 0), ON_3dVector(0, 0, 1)), 1.0));
  // Start and end are set one after the other on a unit circle; the result must be the quarter arc
  // running counter-clockwise from (1,0,0) to (0,1,0).
  c.SetStartPoint(ON_3dPoint(1, 0, 0));
  c.SetEndPoint(ON_3dPoint(0, 1, 0));
  EXPECT_FALSE(c.IsCircle());
  EXPECT_LT(c.PointAtStart().DistanceTo(ON_3dPoint(1, 0, 0)), 1e-12);
  EXPECT_LT(c.PointAtEnd().DistanceTo(ON_3dPoint(0, 1, 0)), 1e-12);
  EXPECT_NEAR(c.m_arc.AngleRadians(), ON_PI / 2, 1e-12);
  EXPECT_NEAR(c.m_arc.plane.zaxis.z, 1.0, 1e-12); // counter-clockwise about +z
  EXPECT_LT(c.m_arc.Center().DistanceTo(ON_3dPoint(0, 0, 0)), 1e-12);
}

TEST(ArcCurveEdit, ArcNotStartingOnTheAxisIsRebuilt) {
  const ON_3dPoint center(2, -1, 0);
  const double r = 3.0;
  // Gives the point at deg degrees from +x around the centre at radius r.
  auto at = [&](double deg) {
    return center + r * ON_3dVector(std::cos(deg * ON_PI / 180), std::sin(deg * ON_PI / 180), 0);
  };
  ON_ArcCurve c(ON_Circle(ON_Plane(center, ON_3dVector(0, 0, 1)), r));
  c.SetStartPoint(at(30));
  c.SetEndPoint(at(120));
  EXPECT_LT(c.PointAtStart().DistanceTo(at(30)), 1e-12);
  EXPECT_LT(c.PointAtEnd().DistanceTo(at(120)), 1e-12);
  EXPECT_NEAR(c.m_arc.AngleRadians(), ON_PI / 2, 1e-12);
  EXPECT_NEAR(c.m_arc.radius, r, 1e-12);
  // From 30° to 120° the arc's domain midpoint must lie at 75°, which shows the arc takes the 90°
  // way and not the 270° way.
  EXPECT_LT(c.PointAt(c.Domain().Mid()).DistanceTo(at(75)), 1e-12);
}

// ---------------------------------------------------------------------------------------------
// Ownership

int g_destroyed = 0;
// Counts its destructions in g_destroyed, so the tests can tell which container deleted which
// segment.
class CountedLine : public ON_LineCurve {
public:
  using ON_LineCurve::ON_LineCurve;
  ~CountedLine() override { ++g_destroyed; }
};

// The counter is reset before each block; leaving a block must destroy exactly the CountedLine
// objects that container owns.
TEST(CurveOwnership, CurveArrayAndPolyCurveDeleteTheirCurves) {
  g_destroyed = 0;
  {
    ON_CurveArray a;
    a.Append(new CountedLine(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0)));
    a.Append(new CountedLine(ON_3dPoint(0, 0, 0), ON_3dPoint(0, 1, 0)));
  }
  EXPECT_EQ(g_destroyed, 2);
  g_destroyed = 0;
  {
    ON_PolyCurve pc;
    pc.Append(new CountedLine(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0)));
    ON_PolyCurve copy(pc);
    EXPECT_NE(copy.SegmentCurve(0), pc.SegmentCurve(0));
  }
  EXPECT_EQ(g_destroyed, 1); // the copy's segment is a plain line curve
}

// Each line's domain is its length, so the segments take 0 to 5 and 5 to 7. Parameter 6 lies 1
// unit into the second line, at (3,4,1).
TEST(CurveOwnership, PolyCurveAppendChainsDomains) {
  ON_PolyCurve pc;
  ASSERT_TRUE(pc.Append(new ON_LineCurve(ON_3dPoint(0, 0, 0), ON_3dPoint(3, 4, 0))));
  ASSERT_TRUE(pc.Append(new ON_LineCurve(ON_3dPoint(3, 4, 0), ON_3dPoint(3, 4, 2))));
  // A null segment is refused, and the domain stays unchanged.
  EXPECT_FALSE(pc.Append(nullptr));
  EXPECT_EQ(pc.Domain(), ON_Interval(0, 7));
  EXPECT_EQ(pc.PointAt(6.0), ON_3dPoint(3, 4, 1));
}

} // namespace

namespace {

// Every prefix of a record and every single-byte change either reads or fails; none may
// crash or read out of bounds (the sanitizer build checks the latter).
TEST(CurveArchive, DamagedRecordsFailCleanly) {
  const std::unique_ptr<ON_Curve> pc = MakePolyCurve();
  const ON_NurbsCurve nurbs =
      MakeNurbs(3, 3, {{0, 0, 0}, {1, 2, 0}, {3, 0, 1}, {4, 4, 4}}, {0, 0, 1, 2, 2});
  const ON_Object* objects[] = {pc.get(), &nurbs};
  for (const ON_Object* obj : objects) {
    const std::vector<unsigned char> bytes = WriteRecord(*obj, 3);
    ASSERT_FALSE(bytes.empty());
    // Every strict prefix, from 0 bytes up to one short of the whole record, must fail to read.
    for (size_t n = 0; n < bytes.size(); ++n) {
      const std::vector<unsigned char> prefix(bytes.begin(), bytes.begin() + n);
      EXPECT_FALSE(ReadRecord(prefix, 3)) << "prefix " << n;
    }
    for (size_t i = 0; i < bytes.size(); ++i) {
      std::vector<unsigned char> bad = bytes;
      // XOR with 0x5A changes one byte at a time. The result is ignored, because such a record may
      // still read; only a crash counts as failure.
      bad[i] ^= 0x5A;
      ReadRecord(bad, 3);
    }
  }
}

} // namespace

namespace {

TEST(CurveArchive, NestedPolyCurvesOfOldWritersAreFlattened) {
  // inner is handed to outer by Append, which the ownership test above expects to delete it.
  auto* inner = new ON_PolyCurve();
  inner->Append(new ON_LineCurve(ON_3dPoint(1, 0, 0), ON_3dPoint(1, 1, 0)));
  inner->Append(new ON_LineCurve(ON_3dPoint(1, 1, 0), ON_3dPoint(0, 1, 0)));
  ON_PolyCurve outer;
  outer.Append(new ON_LineCurve(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0)));
  outer.Append(inner);
  const std::vector<unsigned char> bytes = WriteRecord(outer, 3);
  struct Case {
    const char* name;
    int writer_version;
    int segments;
  } cases[] = {{"old_writer_flattens", 200206180, 3}, {"2004_writer_keeps", 200405180, 2}};
  for (const Case& tc : cases) {
    // The reader's 3dm version and writer version are set before ReadObject, since the expected
    // segment count depends on the writer version alone.
    ON_BinaryArchiveBuffer in(ON::read3dm, bytes.data(), bytes.size());
    in.SetArchive3dmVersion(3);
    in.SetArchiveOpenNURBSVersion(tc.writer_version);
    ON_Object* p = nullptr;
    ASSERT_EQ(in.ReadObject(&p), 1) << tc.name;
    // The object read is owned right away, so it is deleted even when an assertion below returns
    // early.
    std::unique_ptr<ON_Object> owner(p);
    const ON_PolyCurve* pc = ON_PolyCurve::Cast(p);
    ASSERT_TRUE(pc) << tc.name;
    EXPECT_EQ(pc->Count(), tc.segments) << tc.name;
    EXPECT_EQ(pc->Domain(), outer.Domain()) << tc.name;
    // Flattened or not, the domain and the geometry must match the curve that was written.
    EXPECT_LT(MaxDeviation(*pc, outer), 1e-15) << tc.name;
  }
}

} // namespace
