// NURBS math of the toolkit: knot conventions, evaluation, the NURBS forms of arcs, ellipses,
// lines, polylines and poly-curves, trimming, knot insertion, degree elevation and reversal.
#include <gtest/gtest.h>

#include <cmath>

#include "geom_test_util.h"

using geomtest::MakeNurbs;
using geomtest::MaxCircleError;
using geomtest::MaxDeviation;

namespace {

// A clamped non-uniform cubic with 6 control points, off every axis.
ON_NurbsCurve SampleCubic() {
  return MakeNurbs(3, 4, {{0, 0, 0}, {1, 2, 0.5}, {3, 3, -1}, {4, 1, 2}, {6, 0, 1}, {7, 2, 0}},
                   {0, 0, 0, 1, 2.5, 4, 4, 4});
}

// The stored knot vector repeats each end knot order − 1 times, not order times, so four points of
// a cubic form one span with knots 0 0 0 1 1 1 rather than the eight-knot textbook vector.
TEST(NurbsMath, ClampedUniformKnotsFollowTheStoredKnotConvention) {
  const ON_3dPoint p[4] = {{0, 0, 0}, {1, 1, 0}, {2, 1, 0}, {3, 0, 0}};
  ON_NurbsCurve c;
  // With a single span, the knot spacing 1.0 makes the domain exactly [0, 1], so PointAt(0.5) is
  // the Bezier midpoint checked below.
  ASSERT_TRUE(c.CreateClampedUniformNurbs(3, 4, 4, p, 1.0));
  ASSERT_EQ(c.KnotCount(), 6); // order + count - 2
  const double expected[6] = {0, 0, 0, 1, 1, 1};
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(c.Knot(i), expected[i]) << "knot " << i;
  EXPECT_EQ(c.Domain(), ON_Interval(0, 1));
  EXPECT_EQ(c.PointAtStart(), p[0]);
  EXPECT_EQ(c.PointAtEnd(), p[3]);
  // Bezier midpoint: (P0 + 3P1 + 3P2 + P3) / 8.
  EXPECT_NEAR(c.PointAt(0.5).DistanceTo(ON_3dPoint(1.5, 0.75, 0)), 0.0, 1e-15);
}

// The central difference has O(h²) truncation error and roughly eps/h rounding error, both well
// under 1e-6 at h = 1e-6. t = 1.0 sits on a simple knot of a cubic, where the curve is still C²,
// so the difference quotient stays valid there.
TEST(NurbsMath, DerivativeMatchesFiniteDifference) {
  ON_NurbsCurve c = SampleCubic();
  ASSERT_TRUE(c.IsValid());
  for (double t : {0.3, 1.0, 2.7, 3.9}) {
    const double h = 1e-6;
    const ON_3dVector fd = (c.PointAt(t + h) - c.PointAt(t - h)) / (2 * h);
    EXPECT_NEAR((c.DerivativeAt(t) - fd).Length(), 0.0, 1e-6) << "t=" << t;
  }
}

// cv_count is the expected control point count, 2 × spans + 1 for a chain of quadratic spans
// sharing end points.
struct ArcCase {
  const char* name;
  double degrees;
  int cv_count;
};

class ArcForm : public ::testing::TestWithParam<ArcCase> {};

// The cases pin the span thresholds: up to 90° one span, up to 180° two spans, and beyond that
// four. The knot count is cv_count + 1 because order 3 + cv_count − 2 = cv_count + 1.
TEST_P(ArcForm, SpanCountFollowsSweepAndLocusIsExact) {
  const ArcCase& tc = GetParam();
  ON_Plane plane(ON_3dPoint(1, -2, 3), ON_3dVector(0.2, 0.3, 1));
  const double radius = 2.5;
  const ON_Arc arc(plane, radius, tc.degrees * ON_PI / 180.0);
  const ON_ArcCurve curve(arc);
  ON_NurbsCurve n;
  ASSERT_GT(curve.GetNurbForm(n), 0);
  EXPECT_EQ(n.Order(), 3);
  EXPECT_TRUE(n.IsRational());
  EXPECT_EQ(n.CVCount(), tc.cv_count);
  EXPECT_EQ(n.KnotCount(), tc.cv_count + 1);
  EXPECT_EQ(n.Domain(), curve.Domain());
  EXPECT_LT(n.PointAtStart().DistanceTo(arc.StartPoint()), 1e-14);
  EXPECT_LT(n.PointAtEnd().DistanceTo(arc.EndPoint()), 1e-12);
  EXPECT_LT(MaxCircleError(n, arc.Center(), radius), 1e-12);
  // Odd control points carry the weight cos(span sweep / 2).
  const int spans = (tc.cv_count - 1) / 2;
  // For example, 270° with 9 control points gives 4 spans of 67.5°, so w = cos(33.75°) ≈ 0.8315.
  const double w = std::cos(0.5 * arc.AngleRadians() / spans);
  for (int i = 1; i < n.CVCount(); i += 2)
    EXPECT_NEAR(n.Weight(i), w, 1e-15) << "cv " << i;
}

// The name generator turns each case's name into the test's suffix, so the names must stay plain
// identifiers.
INSTANTIATE_TEST_SUITE_P(
    Sweeps, ArcForm,
    ::testing::Values(ArcCase{"deg45_one_span", 45, 3}, ArcCase{"deg90_one_span", 90, 3},
                      ArcCase{"deg91_two_spans", 91, 5}, ArcCase{"deg180_two_spans", 180, 5},
                      ArcCase{"deg181_four_spans", 181, 9}, ArcCase{"deg270_four_spans", 270, 9},
                      ArcCase{"full_circle_four_spans", 360, 9}),
    [](const auto& info) { return std::string(info.param.name); });

// A 90° unit arc is one span: its middle control point is the corner (1, 1, 0) where the end
// tangents meet, weighted by cos(45°) = √0.5.
TEST(NurbsMath, QuarterCircleWorkedValues) {
  const ON_ArcCurve curve(ON_Arc(ON_Plane(), 1.0, ON_PI / 2));
  ON_NurbsCurve n;
  ASSERT_GT(curve.GetNurbForm(n), 0);
  ASSERT_EQ(n.CVCount(), 3);
  ON_3dPoint p;
  n.GetCV(0, p);
  EXPECT_EQ(p, ON_3dPoint(1, 0, 0));
  n.GetCV(1, p);
  EXPECT_NEAR(p.DistanceTo(ON_3dPoint(1, 1, 0)), 0.0, 1e-15);
  n.GetCV(2, p);
  EXPECT_NEAR(p.DistanceTo(ON_3dPoint(0, 1, 0)), 0.0, 1e-15);
  EXPECT_NEAR(n.Weight(1), std::sqrt(0.5), 1e-15);
  // The arc curve's domain is its length, pi/2, so the knots are 0 0 pi/2 pi/2.
  const double knots[4] = {0, 0, ON_PI / 2, ON_PI / 2};
  for (int i = 0; i < 4; ++i)
    EXPECT_NEAR(n.Knot(i), knots[i], 1e-15);
}

// A full circle uses four 90° spans, so control points 0 and 8 are both the start (1, 0, 0).
TEST(NurbsMath, FullCircleIsClosedWithRoundControlPoints) {
  const ON_ArcCurve curve(ON_Circle(ON_Plane(), 1.0));
  ON_NurbsCurve n;
  ASSERT_GT(curve.GetNurbForm(n), 0);
  ASSERT_EQ(n.CVCount(), 9);
  ON_3dPoint first, last, corner;
  n.GetCV(0, first);
  n.GetCV(8, last);
  n.GetCV(1, corner);
  EXPECT_EQ(first, last);
  // The corner control points snap onto exact values despite the trigonometry.
  EXPECT_EQ(corner, ON_3dPoint(1, 1, 0));
  EXPECT_TRUE(n.IsClosed());
}

// Radii 2 and 1 put the even control points on the axis ends. The 33 samples check that every
// point satisfies x²/4 + y² = 1.
TEST(NurbsMath, EllipseFormHasNineControlPointsOverZeroTo2Pi) {
  const ON_Ellipse ellipse(ON_Plane(), 2.0, 1.0);
  ON_NurbsCurve n;
  ASSERT_GT(ellipse.GetNurbForm(n), 0);
  EXPECT_EQ(n.Order(), 3);
  EXPECT_EQ(n.CVCount(), 9);
  EXPECT_EQ(n.Domain(), ON_Interval(0, 2 * ON_PI));
  const ON_3dPoint through[4] = {{2, 0, 0}, {0, 1, 0}, {-2, 0, 0}, {0, -1, 0}};
  for (int k = 0; k < 4; ++k) {
    ON_3dPoint p;
    n.GetCV(2 * k, p);
    EXPECT_NEAR(p.DistanceTo(through[k]), 0.0, 1e-15) << "cv " << 2 * k;
  }
  for (int i = 0; i <= 32; ++i) {
    const ON_3dPoint p = n.PointAt(2 * ON_PI * i / 32);
    EXPECT_NEAR(p.x * p.x / 4 + p.y * p.y, 1.0, 1e-13);
  }
}

// A zero radius makes GetNurbForm return 0 without touching n, so the sample cubic's 6 control
// points and order 4 survive.
TEST(NurbsMath, EllipseWithZeroRadiusLeavesTheCurveAlone) {
  ON_NurbsCurve n = SampleCubic();
  const ON_Ellipse flat(ON_Plane(), 2.0, 0.0);
  EXPECT_EQ(flat.GetNurbForm(n), 0);
  EXPECT_EQ(n.CVCount(), 6);
  EXPECT_EQ(n.Order(), 4);
}

// The line's delta is (3, 4, 0), so the domain is its length [0, 5]. The sub-interval [1, 9] is
// clipped to [1, 5], and the start moves a fifth along the line: (1, 1, 1) + (3, 4, 0)/5 = (1.6,
// 1.8, 1).
TEST(NurbsMath, LineFormUsesTheDomainAndClipsSubdomains) {
  const ON_LineCurve line(ON_3dPoint(1, 1, 1), ON_3dPoint(4, 5, 1)); // length 5
  ON_NurbsCurve n;
  ASSERT_EQ(line.GetNurbForm(n), 1);
  EXPECT_EQ(n.Order(), 2);
  EXPECT_EQ(n.CVCount(), 2);
  EXPECT_EQ(n.Knot(0), 0.0);
  EXPECT_EQ(n.Knot(1), 5.0);
  const ON_Interval part(1.0, 9.0);
  ASSERT_EQ(line.GetNurbForm(n, 0.0, &part), 1);
  EXPECT_EQ(n.Domain(), ON_Interval(1.0, 5.0));
  EXPECT_NEAR(n.PointAtStart().DistanceTo(ON_3dPoint(1.6, 1.8, 1)), 0.0, 1e-15);
}

// The polyline's parameters 0, 1, 2 become the knots directly: order 2 with 3 points needs 2 + 3 −
// 2 = 3 knots. Emptying m_t breaks that match, so the conversion returns 0.
TEST(NurbsMath, PolylineFormNeedsOneParameterPerPoint) {
  ON_3dPointArray pts;
  pts.Append(ON_3dPoint(0, 0, 0));
  pts.Append(ON_3dPoint(1, 0, 0));
  pts.Append(ON_3dPoint(1, 2, 0));
  ON_PolylineCurve pl(pts);
  ON_NurbsCurve n;
  ASSERT_EQ(pl.GetNurbForm(n), 1);
  EXPECT_EQ(n.Order(), 2);
  EXPECT_EQ(n.CVCount(), 3);
  EXPECT_EQ(n.Knot(2), 2.0);
  pl.m_t.SetCount(0);
  EXPECT_EQ(pl.GetNurbForm(n), 0);
}

// The line is raised to order 3 (3 control points) to match the semicircle's 5. The shared joint
// point is counted once, giving 3 + 5 − 1 = 7. One rational segment makes the whole result
// rational.
TEST(NurbsMath, PolyCurveOfLineAndArcJoinsAtCommonDegree) {
  ON_PolyCurve pc;
  pc.Append(new ON_LineCurve(ON_3dPoint(-1, -3, 0), ON_3dPoint(1, 0, 0)));
  pc.Append(new ON_ArcCurve(ON_Arc(ON_Plane(), 1.0, ON_PI)));
  ON_NurbsCurve n;
  ASSERT_GT(pc.GetNurbForm(n), 0);
  EXPECT_EQ(n.Order(), 3);
  EXPECT_TRUE(n.IsRational());
  EXPECT_EQ(n.Domain(), pc.Domain());
  EXPECT_EQ(n.CVCount(), 3 + 5 - 1);
  // The line part lies on the line, the rest on the unit circle (the arc's NURBS form keeps
  // the locus, not the parameterisation).
  const double joint = pc.SegmentDomain(0)[1];
  for (int i = 0; i <= 100; ++i) {
    const double t = n.Domain().ParameterAt(i / 100.0);
    const ON_3dPoint p = n.PointAt(t);
    if (t <= joint)
      EXPECT_LT(ON_Line(ON_3dPoint(-1, -3, 0), ON_3dPoint(1, 0, 0)).DistanceTo(p), 1e-14) << t;
    else
      EXPECT_NEAR(p.DistanceTo(ON_3dPoint(0, 0, 0)), 1.0, 1e-14) << t;
  }
  EXPECT_EQ(n.PointAt(joint), ON_3dPoint(1, 0, 0));
  EXPECT_LT(n.PointAtEnd().DistanceTo(ON_3dPoint(-1, 0, 0)), 1e-15);
}

// Three order-2 segments sharing end points give 2 + 2 + 2 − 2 = 4 control points. The bends make
// the chain non-linear, while IsPolyline still finds all 4 corners.
TEST(NurbsMath, PolyCurveOfThreeLinesIsAnOrderTwoChain) {
  ON_PolyCurve pc;
  pc.Append(new ON_LineCurve(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0)));
  pc.Append(new ON_LineCurve(ON_3dPoint(1, 0, 0), ON_3dPoint(1, 1, 0)));
  pc.Append(new ON_LineCurve(ON_3dPoint(1, 1, 0), ON_3dPoint(2, 1, 1)));
  ON_NurbsCurve n;
  ASSERT_EQ(pc.GetNurbForm(n), 1);
  EXPECT_EQ(n.Order(), 2);
  EXPECT_EQ(n.CVCount(), 4);
  EXPECT_FALSE(n.IsLinear(ON_ZERO_TOLERANCE));
  ON_SimpleArray<ON_3dPoint> points;
  EXPECT_EQ(n.IsPolyline(&points), 4);
  EXPECT_EQ(points[3], ON_3dPoint(2, 1, 1));
}

// The cases cover cuts inside spans, on the knots 1 and 2.5, within one span, and at each end.
// Every trimmed curve must be clamped at both ends and match the original pointwise. An empty
// interval is rejected.
TEST(NurbsMath, TrimKeepsTheShapeOverTheSubdomain) {
  const ON_NurbsCurve c = SampleCubic();
  struct Case {
    const char* name;
    double s0, s1;
  } cases[] = {{"inside_spans", 0.3, 3.2},
               {"on_knots", 1.0, 2.5},
               {"one_span", 2.6, 2.9},
               {"from_start", 0.0, 1.7},
               {"to_end", 2.2, 4.0}};
  for (const Case& tc : cases) {
    ON_NurbsCurve t = c;
    ASSERT_TRUE(t.Trim(ON_Interval(tc.s0, tc.s1))) << tc.name;
    EXPECT_TRUE(t.IsValid()) << tc.name;
    EXPECT_TRUE(t.IsClamped(2)) << tc.name;
    EXPECT_EQ(t.Domain(), ON_Interval(tc.s0, tc.s1)) << tc.name;
    for (int i = 0; i <= 20; ++i) {
      const double s = tc.s0 + (tc.s1 - tc.s0) * i / 20;
      EXPECT_LT(t.PointAt(s).DistanceTo(c.PointAt(s)), 1e-13) << tc.name << " at " << s;
    }
  }
  ON_NurbsCurve bad = c;
  EXPECT_FALSE(bad.Trim(ON_Interval(2.0, 2.0)));
}

TEST(NurbsMath, KnotInsertionAndDegreeElevationKeepTheShape) {
  const ON_NurbsCurve c = SampleCubic();
  ON_NurbsCurve k = c;
  // Inserting 1.7 with multiplicity 2 adds one control point per inserted knot, 6 → 8, with no
  // change of shape.
  ASSERT_TRUE(k.InsertKnot(1.7, 2));
  EXPECT_EQ(k.CVCount(), c.CVCount() + 2);
  EXPECT_LT(MaxDeviation(k, c), 1e-13);

  ON_NurbsCurve e = c;
  // IncreaseDegree takes the target degree, so 3 → 5 is two elevations.
  ASSERT_TRUE(e.IncreaseDegree(5));
  EXPECT_EQ(e.Degree(), 5);
  // Each elevation adds one control point per distinct knot value (0, 1, 2.5, 4) less one.
  EXPECT_EQ(e.CVCount(), c.CVCount() + 2 * 3);
  EXPECT_EQ(e.Domain(), c.Domain());
  EXPECT_LT(MaxDeviation(e, c, 100), 1e-12);

  // Rational curves are elevated in homogeneous space.
  ON_NurbsCurve arc;
  // A radius-3 arc sweeping 2 radians (about 115°) gives two quadratic spans. Raising them to
  // degree 3 must keep every point on the circle.
  ON_ArcCurve(ON_Arc(ON_Plane(), 3.0, 2.0)).GetNurbForm(arc);
  ON_NurbsCurve arc3 = arc;
  ASSERT_TRUE(arc3.IncreaseDegree(3));
  EXPECT_LT(MaxCircleError(arc3, ON_3dPoint(0, 0, 0), 3.0), 1e-12);
}

// Reversal maps [0, 4] to [−4, 0], so the point at −t equals the original at t.
TEST(NurbsMath, ReverseNegatesTheDomain) {
  const ON_NurbsCurve c = SampleCubic();
  ON_NurbsCurve r = c;
  ASSERT_TRUE(r.Reverse());
  EXPECT_EQ(r.Domain(), ON_Interval(-4, 0));
  for (double t : {0.0, 0.4, 2.5, 3.3, 4.0})
    EXPECT_LT(r.PointAt(-t).DistanceTo(c.PointAt(t)), 1e-14) << t;
}

TEST(NurbsMath, SetDomainMapsBothEndsExactly) {
  ON_NurbsCurve c = SampleCubic();
  // SetDomain rescales the knots linearly; an empty interval such as [1, 1] is refused.
  ASSERT_TRUE(c.SetDomain(0.1, 0.7));
  EXPECT_EQ(c.Domain(), ON_Interval(0.1, 0.7));
  EXPECT_FALSE(c.SetDomain(1.0, 1.0));
}

// The proxy's window [0.5, 3.5] is reversed and reparameterised onto [10, 11], so parameter 10 + s
// reads the real curve at 3.5 − 3s. For example, s = 0.5 gives 2.0.
TEST(NurbsMath, CurveProxyFormIsTheReversedSubCurve) {
  const ON_NurbsCurve real = SampleCubic();
  ON_CurveProxy proxy(&real, ON_Interval(0.5, 3.5));
  ASSERT_TRUE(proxy.Reverse());
  proxy.SetDomain(10.0, 11.0);
  ON_NurbsCurve n;
  ASSERT_GT(proxy.GetNurbForm(n), 0);
  EXPECT_EQ(n.Domain(), ON_Interval(10.0, 11.0));
  EXPECT_EQ(n.PointAtStart(), real.PointAt(3.5));
  EXPECT_EQ(n.PointAtEnd(), real.PointAt(0.5));
  for (int i = 0; i <= 20; ++i) {
    const double s = i / 20.0;
    EXPECT_LT(n.PointAt(10.0 + s).DistanceTo(real.PointAt(3.5 - 3.0 * s)), 1e-13) << s;
  }
}

// The line's domain is its length [0, 10] (as in the line test above), so the window [2, 6] spans
// the points (2, 0, 0) to (6, 0, 0).
TEST(NurbsMath, CurveProxyOfAStraightEdgeStaysLinear) {
  const ON_LineCurve line(ON_3dPoint(0, 0, 0), ON_3dPoint(10, 0, 0));
  ON_CurveProxy edge(&line, ON_Interval(2, 6));
  ON_NurbsCurve n;
  ASSERT_GT(edge.GetNurbForm(n), 0);
  EXPECT_TRUE(n.IsLinear(ON_ZERO_TOLERANCE));
  EXPECT_EQ(n.PointAtStart(), ON_3dPoint(2, 0, 0));
  EXPECT_EQ(n.PointAtEnd(), ON_3dPoint(6, 0, 0));
}

} // namespace

namespace {

// A cut within 1e-12 of a knot yields the same control points as a cut at that knot, with no
// sliver span. [0, 1] holds one span (4 points), [0, 2.5] two spans (5), and [2.5, 4] one span
// (4). The end points are checked only to 1e-9.
TEST(NurbsMath, TrimNextToAKnotLeavesNoAlmostEmptySpan) {
  const ON_NurbsCurve c = SampleCubic();
  struct Case {
    const char* name;
    double s0, s1;
    int cv_count; // as if the cut were at the knot
  } cases[] = {{"end_a_hair_after_a_knot", 0.0, 1.0 + 1e-12, 4},
               {"end_a_hair_before_a_knot", 0.0, 2.5 - 1e-12, 5},
               {"start_a_hair_after_a_knot", 2.5 + 1e-12, 4.0, 4},
               {"tiny_trim_far_from_knots", 1.7, 1.7 + 1e-9, 4}};
  for (const Case& tc : cases) {
    ON_NurbsCurve t = c;
    ASSERT_TRUE(t.Trim(ON_Interval(tc.s0, tc.s1))) << tc.name;
    EXPECT_TRUE(t.IsValid()) << tc.name;
    EXPECT_EQ(t.CVCount(), tc.cv_count) << tc.name;
    EXPECT_EQ(t.Domain(), ON_Interval(tc.s0, tc.s1)) << tc.name;
    EXPECT_LT(t.PointAtStart().DistanceTo(c.PointAt(tc.s0)), 1e-9) << tc.name;
    EXPECT_LT(t.PointAtEnd().DistanceTo(c.PointAt(tc.s1)), 1e-9) << tc.name;
  }
}

} // namespace
