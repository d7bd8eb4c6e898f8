// Tests of the toolkit's value types, strings, arrays and run-time class machinery.
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "address_limit.h"
#include "opennurbs.h"

namespace {
// Each coordinate must lie within an absolute tolerance (inclusive) of the other's. The default
// 1e-14 suits the unit-scale results below, and callers widen it for derived points or tighten it
// where cancellation is known.
bool Near(const ON_3dVector& a, const ON_3dVector& b, double tol = 1e-14) {
  return std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol;
}
} // namespace

// ---------------------------------------------------------------- vectors

TEST(CoreVector, UnitizeCases) {
  // The failing rows expect the zero vector afterwards, so a failed Unitize must clear the vector
  // rather than leave its input in place.
  struct Case {
    const char* name;
    ON_3dVector v;
    bool ok;
    ON_3dVector expected;
  };
  // The 3-4-5 row has length 5, giving (0.6, 0.8, 0). 1e-310 is subnormal and 1e300 squared
  // overflows, so a length taken from the plain sum of squares would give 0 or infinity: these
  // rows need the length found without that underflow or overflow.
  const Case cases[] = {
      {"plain", ON_3dVector(3, 4, 0), true, ON_3dVector(0.6, 0.8, 0)},
      {"zero", ON_3dVector(0, 0, 0), false, ON_3dVector(0, 0, 0)},
      {"denormal", ON_3dVector(1e-310, 0, 0), true, ON_3dVector(1, 0, 0)},
      {"huge", ON_3dVector(1e300, 1e300, 0), true, ON_3dVector(std::sqrt(0.5), std::sqrt(0.5), 0)},
      {"infinite", ON_3dVector(INFINITY, 0, 0), false, ON_3dVector(0, 0, 0)},
  };
  // Each case is copied because Unitize works in place.
  for (const Case& c : cases) {
    ON_3dVector v = c.v;
    EXPECT_EQ(c.ok, v.Unitize()) << c.name;
    EXPECT_TRUE(Near(v, c.expected)) << c.name << " got " << v.x << "," << v.y << "," << v.z;
  }
}

// Two rows show the pattern. (2, 3, 1) gives (3, -2, 0), with dot 6 - 6 = 0. (1, 2, 3) gives (0,
// 3, -2), with dot 0 + 6 - 6 = 0. In each, the two largest coordinates are swapped and one is
// negated.
TEST(CoreVector, PerpendicularToVectorPicksLargestCoordinates) {
  struct Case {
    const char* name;
    ON_3dVector v;
    ON_3dVector expected;
  };
  const Case cases[] = {
      {"z axis", ON_3dVector(0, 0, 1), ON_3dVector(1, 0, 0)},
      {"minus z", ON_3dVector(0, 0, -1), ON_3dVector(-1, 0, 0)},
      {"x axis", ON_3dVector(1, 0, 0), ON_3dVector(0, 1, 0)},
      {"y axis", ON_3dVector(0, 1, 0), ON_3dVector(0, 0, 1)},
      {"y biggest then x", ON_3dVector(2, 3, 1), ON_3dVector(3, -2, 0)},
      {"z biggest then y", ON_3dVector(1, 2, 3), ON_3dVector(0, 3, -2)},
  };
  for (const Case& c : cases) {
    // p starts at (7, 7, 7) so a success must overwrite all three components.
    ON_3dVector p(7, 7, 7);
    EXPECT_TRUE(p.PerpendicularTo(c.v)) << c.name;
    EXPECT_TRUE(Near(p, c.expected)) << c.name << " got " << p.x << "," << p.y << "," << p.z;
    // The results are integer-valued, so the dot product can be checked for exactly 0.0.
    EXPECT_EQ(0.0, p * c.v) << c.name;
  }
  ON_3dVector p(7, 7, 7);
  // A zero vector has no perpendicular, so the call must report false.
  EXPECT_FALSE(p.PerpendicularTo(ON_3dVector(0, 0, 0)));
}

TEST(CoreVector, TriangleNormalIsZeroWhenDegenerate) {
  struct Case {
    const char* name;
    ON_3dPoint p0, p1, p2;
    bool ok;
    ON_3dVector expected;
  };
  // The normal follows the right-hand rule on (p1 - p0) x (p2 - p0). For the tilted row, (0, 2, 0)
  // x (0, 0, 5) = (10, 0, 0), unitized to (1, 0, 0). Swapping p1 and p2 flips the sign.
  const Case cases[] = {
      {"anticlockwise", ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0), ON_3dPoint(0, 1, 0), true,
       ON_3dVector(0, 0, 1)},
      {"clockwise", ON_3dPoint(0, 0, 0), ON_3dPoint(0, 1, 0), ON_3dPoint(1, 0, 0), true,
       ON_3dVector(0, 0, -1)},
      {"tilted", ON_3dPoint(0, 0, 0), ON_3dPoint(0, 2, 0), ON_3dPoint(0, 0, 5), true,
       ON_3dVector(1, 0, 0)},
      {"collinear", ON_3dPoint(0, 0, 0), ON_3dPoint(1, 1, 1), ON_3dPoint(2, 2, 2), false,
       ON_3dVector(0, 0, 0)},
      {"coincident", ON_3dPoint(1, 2, 3), ON_3dPoint(1, 2, 3), ON_3dPoint(4, 5, 6), false,
       ON_3dVector(0, 0, 0)},
  };
  for (const Case& c : cases) {
    // n starts at (9, 9, 9) and the degenerate rows expect zero, so a failure must also clear the
    // output.
    ON_3dVector n(9, 9, 9);
    EXPECT_EQ(c.ok, n.PerpendicularTo(c.p0, c.p1, c.p2)) << c.name;
    EXPECT_TRUE(Near(n, c.expected)) << c.name;
  }
}

TEST(CoreVector, CrossAndDot) {
  EXPECT_EQ(ON_3dVector(0, 0, 1), ON_CrossProduct(ON_xaxis, ON_yaxis));
  EXPECT_EQ(ON_3dVector(0, 0, -1), ON_CrossProduct(ON_yaxis, ON_xaxis));
  // 1*4 + 2*5 + 3*6 = 32.
  EXPECT_EQ(32.0, ON_DotProduct(ON_3dVector(1, 2, 3), ON_3dVector(4, 5, 6)));
  EXPECT_EQ(ON_3dVector(1, 1, 1), ON_3dPoint(2, 3, 4) - ON_3dPoint(1, 2, 3));
  EXPECT_DOUBLE_EQ(5.0, ON_3dPoint(0, 0, 0).DistanceTo(ON_3dPoint(3, 4, 0)));
  // A coordinate equal to ON_UNSET_VALUE marks the point invalid.
  EXPECT_FALSE(ON_3dPoint(ON_UNSET_VALUE, 0, 0).IsValid());
}

// ---------------------------------------------------------------- planes

TEST(CorePlane, FromNormalDerivesAxesLikeTheToolkit) {
  struct Case {
    const char* name;
    ON_3dVector normal;
    ON_3dVector x, y, z;
  };
  // The normal is unitized before use: (0, 0, -2) gives a z axis of (0, 0, -1). Each x axis equals
  // what PerpendicularTo gives for the same direction above, and x cross y gives z, so the frame
  // stays right-handed.
  const Case cases[] = {
      {"world z", ON_3dVector(0, 0, 1), ON_3dVector(1, 0, 0), ON_3dVector(0, 1, 0),
       ON_3dVector(0, 0, 1)},
      {"minus z, scaled", ON_3dVector(0, 0, -2), ON_3dVector(-1, 0, 0), ON_3dVector(0, 1, 0),
       ON_3dVector(0, 0, -1)},
      {"world x", ON_3dVector(5, 0, 0), ON_3dVector(0, 1, 0), ON_3dVector(0, 0, 1),
       ON_3dVector(1, 0, 0)},
  };
  for (const Case& c : cases) {
    const ON_Plane p(ON_3dPoint(1, 2, 3), c.normal);
    EXPECT_TRUE(p.IsValid()) << c.name;
    EXPECT_TRUE(Near(p.xaxis, c.x)) << c.name;
    EXPECT_TRUE(Near(p.yaxis, c.y)) << c.name;
    EXPECT_TRUE(Near(p.zaxis, c.z)) << c.name;
    EXPECT_EQ(ON_3dPoint(1, 2, 3), p.origin) << c.name;
  }
  const ON_Plane tilted(ON_origin, ON_3dVector(1, 2, 3));
  EXPECT_TRUE(tilted.IsValid());
  // The check y = z x x confirms the frame is right-handed for a direction not on any axis.
  EXPECT_TRUE(Near(tilted.yaxis, ON_CrossProduct(tilted.zaxis, tilted.xaxis)));
  // The plane passes through the origin, so its equation must evaluate to about zero there.
  EXPECT_NEAR(0.0, tilted.plane_equation.ValueAt(ON_origin), 1e-15);
}

TEST(CorePlane, FrameAndPoints) {
  // (1, 3, 0) is not perpendicular to x. The expected y axis (0, 1, 0) means its x component is
  // dropped and the rest is unitized.
  const ON_Plane f(ON_origin, ON_3dVector(2, 0, 0), ON_3dVector(1, 3, 0));
  EXPECT_TRUE(Near(f.xaxis, ON_xaxis));
  EXPECT_TRUE(Near(f.yaxis, ON_yaxis));
  EXPECT_TRUE(Near(f.zaxis, ON_zaxis));

  ON_Plane p;
  // (0, 1, 0) x (-1, 0, 0) = (0, 0, 1), so these points give the world z axis.
  EXPECT_TRUE(p.CreateFromPoints(ON_3dPoint(0, 0, 0), ON_3dPoint(0, 1, 0), ON_3dPoint(-1, 0, 0)));
  EXPECT_TRUE(Near(p.zaxis, ON_zaxis));
  EXPECT_FALSE(p.CreateFromPoints(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0), ON_3dPoint(2, 0, 0)));
  // A failed CreateFromPoints leaves a zero z axis, so the plane also tests invalid afterwards.
  EXPECT_TRUE(p.zaxis.IsZero());
  EXPECT_FALSE(p.IsValid());
}

// ---------------------------------------------------------------- polylines, lines, arcs

TEST(CorePolyline, IsClosedWithZeroTolerance) {
  const ON_3dPoint a(0, 0, 0), b(1, 0, 0), c(1, 1, 0), d(0, 1, 0);
  struct Case {
    const char* name;
    std::vector<ON_3dPoint> pts;
    double tol;
    bool closed;
  };
  // {a, b, a} returns to its start but is not closed, so a closed polyline needs at least four
  // points. All-equal points are also not closed. The 1e-9 gap counts as closed only once the
  // tolerance (1e-6) covers it.
  const Case cases[] = {
      {"triangle loop", {a, b, c, a}, 0.0, true},
      {"three points back to start", {a, b, a}, 0.0, false},
      {"all equal", {a, a, a, a}, 0.0, false},
      {"open square", {a, b, c, d}, 0.0, false},
      {"nearly closed, exact", {a, b, c, ON_3dPoint(0, 0, 1e-9)}, 0.0, false},
      {"nearly closed, tolerant", {a, b, c, ON_3dPoint(0, 0, 1e-9)}, 1e-6, true},
      {"empty", {}, 0.0, false},
  };
  for (const Case& cs : cases) {
    ON_Polyline pl;
    for (const ON_3dPoint& p : cs.pts)
      pl.Append(p);
    EXPECT_EQ(cs.closed, pl.IsClosed(cs.tol)) << cs.name;
  }
  ON_Polyline sq;
  sq.Append(a);
  sq.Append(b);
  sq.Append(c);
  EXPECT_EQ(3, sq.PointCount());
  EXPECT_EQ(2, sq.SegmentCount());
  // Two unit segments give a length of 2.
  EXPECT_DOUBLE_EQ(2.0, sq.Length());
}

TEST(CoreLine, ValidityAndEvaluation) {
  // A line with equal ends, or with an unset coordinate, is invalid.
  EXPECT_FALSE(ON_Line(ON_3dPoint(1, 1, 1), ON_3dPoint(1, 1, 1)).IsValid());
  EXPECT_FALSE(ON_Line(ON_3dPoint(ON_UNSET_VALUE, 0, 0), ON_3dPoint(1, 1, 1)).IsValid());
  const ON_Line l(ON_3dPoint(0, 0, 0), ON_3dPoint(2, 0, 0));
  EXPECT_TRUE(l.IsValid());
  EXPECT_EQ(ON_3dPoint(1, 0, 0), l.PointAt(0.5));
  double t = 0;
  EXPECT_TRUE(l.ClosestPointTo(ON_3dPoint(1.5, 3, 0), &t));
  // (1.5, 3, 0) projects to x = 1.5 on a line running from 0 to 2, so t = 1.5 / 2 = 0.75.
  EXPECT_DOUBLE_EQ(0.75, t);
}

TEST(CoreArc, ValidityAndFullCircleTest) {
  struct Case {
    const char* name;
    double angle;
    bool valid;
    bool circle;
  };
  // A sweep up to 1e-12 past 2*pi still counts as a full circle. A sweep 1e-9 past it is invalid,
  // and so is a zero sweep.
  const Case cases[] = {
      {"quarter", 0.5 * ON_PI, true, false},
      {"full", 2.0 * ON_PI, true, true},
      {"full within 1e-12", 2.0 * ON_PI + 5e-13, true, true},
      {"beyond full", 2.0 * ON_PI + 1e-9, false, false},
      {"zero", 0.0, false, false},
  };
  for (const Case& c : cases) {
    const ON_Arc arc(ON_Plane(), 2.0, c.angle);
    EXPECT_EQ(c.valid, arc.IsValid()) << c.name;
    EXPECT_EQ(c.circle, arc.IsCircle()) << c.name;
  }
  const ON_Arc q(ON_Plane(), 2.0, 0.5 * ON_PI);
  // The start at (2, 0, 0) and the end at (0, 2, 0) show the default plane acts as the world xy
  // frame at the origin.
  EXPECT_TRUE(Near(ON_3dVector(q.StartPoint()), ON_3dVector(2, 0, 0)));
  // The end point's x is 2*cos(pi/2), which in doubles is about 1.2e-16 rather than 0, hence the
  // tolerance.
  EXPECT_TRUE(Near(ON_3dVector(q.EndPoint()), ON_3dVector(0, 2, 0), 1e-15));
  EXPECT_FALSE(ON_Circle(ON_3dPoint(1, 1, 1), 0.0).IsValid());
  const ON_Circle c(ON_3dPoint(1, 1, 1), 3.0);
  EXPECT_EQ(ON_3dPoint(1, 1, 1), c.Center());
  EXPECT_EQ(ON_zaxis, c.Normal());
  // The three points lie on the unit circle about the origin, so the circle through them has
  // radius 1 and centre (0, 0, 0).
  const ON_Circle through(ON_3dPoint(1, 0, 0), ON_3dPoint(0, 1, 0), ON_3dPoint(-1, 0, 0));
  EXPECT_NEAR(1.0, through.radius, 1e-15);
  EXPECT_TRUE(Near(ON_3dVector(through.Center()), ON_3dVector(0, 0, 0), 1e-15));
}

TEST(CoreInterval, Parameters) {
  const ON_Interval i(2.0, 6.0);
  // ParameterAt(0.25) = 2 + 0.25 * (6 - 2) = 3, and NormalizedParameterAt inverts it: (3 - 2) / 4
  // = 0.25.
  EXPECT_DOUBLE_EQ(3.0, i.ParameterAt(0.25));
  EXPECT_DOUBLE_EQ(0.25, i.NormalizedParameterAt(3.0));
  EXPECT_EQ(1.0, i.NormalizedParameterAt(6.0));
  EXPECT_TRUE(i.IsIncreasing());
  ON_Interval r = i;
  r.Reverse();
  // Reverse negates both ends and swaps them: [2, 6] becomes [-6, -2].
  EXPECT_EQ(ON_Interval(-6.0, -2.0), r);
  EXPECT_FALSE(ON_EmptyInterval.IsValid());
}

// ---------------------------------------------------------------- transforms

TEST(CoreXform, ProductAppliesRightOperandFirst) {
  ON_Xform t;
  t.Translation(1, 0, 0);
  ON_Xform s;
  s.Scale(2, 2, 2);
  // With s * t, t acts first: (1, 0, 0) moves to (2, 0, 0), then scales to (4, 0, 0). With t * s,
  // the point scales to (2, 0, 0), then moves to (3, 0, 0).
  EXPECT_EQ(ON_3dPoint(4, 0, 0), (s * t) * ON_3dPoint(1, 0, 0));
  EXPECT_EQ(ON_3dPoint(3, 0, 0), (t * s) * ON_3dPoint(1, 0, 0));
  EXPECT_EQ(ON_3dVector(2, 0, 0), (s * t) * ON_3dVector(1, 0, 0)); // vectors ignore translation
}

TEST(CoreXform, IdentityTestAndInverse) {
  ON_Xform id(1);
  EXPECT_TRUE(id.IsIdentity(0.0));
  ON_Xform almost = id;
  // The entry [0][3] is the x translation. 1e-300 fails a zero tolerance but passes 1e-12.
  almost.m_xform[0][3] = 1e-300;
  EXPECT_FALSE(almost.IsIdentity(0.0));
  EXPECT_TRUE(almost.IsIdentity(1e-12));
  // ON_Xform(0) is the zero matrix, which is not the identity under the default tolerance.
  EXPECT_FALSE(ON_Xform(0).IsIdentity());

  ON_Xform r;
  r.Rotation(0.7, ON_3dVector(1, 2, 3), ON_3dPoint(4, 5, 6));
  ON_Xform inv = r;
  ASSERT_TRUE(inv.Invert());
  EXPECT_TRUE((inv * r).IsIdentity(1e-12));
  // The centre must map back exactly, not just near, since it lies on the rotation axis.
  EXPECT_EQ(ON_3dPoint(4, 5, 6), r * ON_3dPoint(4, 5, 6)); // the centre stays
  ON_Xform singular(1);
  // Zeroing [2][2] of the identity leaves a singular matrix with determinant 0, which Invert must
  // refuse.
  singular.m_xform[2][2] = 0.0;
  EXPECT_FALSE(singular.Invert());
}

TEST(CoreXform, PlaneToPlaneMaps) {
  const ON_Plane p0(ON_3dPoint(1, 2, 3), ON_3dVector(0, 0, 1));
  // p1 takes its x axis from (1, 1, 0) and its y axis from (0, 0, 1), so its z axis is (1, -1, 0)
  // / sqrt(2).
  const ON_Plane p1(ON_3dPoint(-4, 0, 5), ON_3dVector(1, 1, 0), ON_3dVector(0, 0, 1));
  ON_Xform r;
  r.Rotation(p0, p1);
  EXPECT_TRUE(Near(ON_3dVector(r * p0.origin), ON_3dVector(p1.origin)));
  EXPECT_TRUE(Near(ON_3dVector(r * (p0.origin + p0.xaxis)), ON_3dVector(p1.origin + p1.xaxis)));
  EXPECT_TRUE(Near(ON_3dVector(r * (p0.origin + p0.yaxis)), ON_3dVector(p1.origin + p1.yaxis)));

  // Coordinates (2, 3, 4) relative to p0 become the same point's coordinates relative to p1.
  ON_Xform cb;
  cb.ChangeBasis(p0, p1);
  const ON_3dPoint world = p0.PointAt(2, 3, 4);
  const ON_3dPoint in_p1 = cb * ON_3dPoint(2, 3, 4);
  // The point goes through two frames, so the tolerance is wider than the default.
  EXPECT_TRUE(Near(ON_3dVector(p1.PointAt(in_p1.x, in_p1.y, in_p1.z)), ON_3dVector(world), 1e-13));

  ON_Circle c(p0, 2.0);
  // The transform carries the circle's centre and normal into p1 and must keep the radius 2.
  ASSERT_TRUE(c.Transform(r));
  EXPECT_TRUE(Near(ON_3dVector(c.Center()), ON_3dVector(p1.origin)));
  EXPECT_TRUE(Near(c.Normal(), p1.zaxis));
  EXPECT_NEAR(2.0, c.radius, 1e-14);
}

// ---------------------------------------------------------------- colours and uuids

TEST(CoreColor, PackedRedInLowByte) {
  const ON_Color c(1, 2, 3);
  // The channels are packed as red in the low byte, green next, then blue, with alpha at the top:
  // (1, 2, 3) gives 0x00030201.
  EXPECT_EQ(0x00030201u, (unsigned int)c);
  EXPECT_EQ(1, c.Red());
  EXPECT_EQ(2, c.Green());
  EXPECT_EQ(3, c.Blue());
  EXPECT_EQ(0, c.Alpha());
  ON_Color d(0xFF000000u);
  // 300 clamps to 0xFF and -5 clamps to 0. 128 is 0x80. The top byte 0xFF comes from the
  // constructor.
  d.SetRGB(300, -5, 128);
  EXPECT_EQ(0xFF8000FFu, (unsigned int)d); // clamped, alpha kept
}

TEST(CoreUuid, TextFormAndOrdering) {
  const ON_UUID u = ON_UuidFromString("95809813-E985-11d3-BFE5-0010830122F0");
  EXPECT_EQ(0x95809813u, u.Data1);
  EXPECT_EQ(0xE985, u.Data2);
  EXPECT_EQ(0x11d3, u.Data3);
  EXPECT_EQ(0xBF, u.Data4[0]);
  EXPECT_EQ(0xF0, u.Data4[7]);
  // 36 characters plus the terminator.
  char s[37];
  // ON_UuidToString writes lowercase hex whatever case was parsed.
  EXPECT_STREQ("95809813-e985-11d3-bfe5-0010830122f0", ON_UuidToString(u, s));
  // Parsing accepts braces and either letter case.
  EXPECT_TRUE(u == ON_UuidFromString("{95809813-e985-11d3-bfe5-0010830122f0}"));
  // Text that is not a uuid parses to nil.
  EXPECT_TRUE(ON_UuidIsNil(ON_UuidFromString("not a uuid")));
  EXPECT_TRUE(ON_UuidIsNil(ON_nil_uuid));
  EXPECT_LT(ON_UuidCompare(ON_nil_uuid, u), 0);
  ON_UUID a, b;
  ASSERT_TRUE(ON_CreateUuid(a));
  ASSERT_TRUE(ON_CreateUuid(b));
  EXPECT_TRUE(a != b);
  // In a random (version 4) uuid, the top four bits of Data3 hold the version, so they must read
  // 4.
  EXPECT_EQ(0x4000, a.Data3 & 0xF000);
}

// ---------------------------------------------------------------- strings

TEST(CoreString, Utf16RoundTripWithSurrogates) {
  const wchar_t text[] = {L'A', (wchar_t)0x1F600, L'B', (wchar_t)0x10FFFF, (wchar_t)0xE9, 0};
  const std::u16string units = ON_WideStringToUTF16(text, 5);
  // Code points above 0xFFFF split into surrogate pairs. For 0x1F600, 0x1F600 - 0x10000 = 0xF600.
  // The high unit is 0xD800 + (0xF600 >> 10) = 0xD83D, and the low unit is 0xDC00 + (0xF600 &
  // 0x3FF) = 0xDE00.
  const std::u16string expected = {u'A', 0xD83D, 0xDE00, u'B', 0xDBFF, 0xDFFF, 0xE9};
  EXPECT_EQ(expected, units);
  const ON_wString back = ON_UTF16ToWideString(units.data(), units.size());
  EXPECT_EQ(ON_wString(text), back);

  // Unpaired surrogates survive both ways.
  const char16_t lone[] = {0xDC00, u'x', 0xD800};
  const ON_wString w = ON_UTF16ToWideString(lone, 3);
  ASSERT_EQ(3, w.Length());
  EXPECT_EQ((wchar_t)0xDC00, w[0]);
  EXPECT_EQ((wchar_t)0xD800, w[2]);
  EXPECT_EQ(std::u16string(lone, 3), ON_WideStringToUTF16(w.Array(), 3));
}

TEST(CoreString, CaseInsensitiveCompare) {
  EXPECT_EQ(0, on_wcsicmp(L"BLOCK 1", L"Block 1"));
  EXPECT_NE(0, on_wcsicmp(L"Block 1", L"Block 2"));
  // A null string sorts before an empty one.
  EXPECT_LT(on_wcsicmp(nullptr, L""), 0);
  EXPECT_EQ(0, ON_wString(L"Default").CompareNoCase(L"DEFAULT"));
  EXPECT_EQ(0, on_stricmp("Layer", "LAYER"));
  const ON_wString w(L"abc");
  EXPECT_TRUE(L"abc" == w);
  EXPECT_TRUE(w == L"abc");
  EXPECT_TRUE(ON_wString().IsEmpty());
  // A default string converts to an empty text, not to null.
  EXPECT_STREQ(L"", (const wchar_t*)ON_wString());
}

TEST(CoreString, EightBitAndWideConversion) {
  const ON_wString w("caf\xc3\xa9"); // UTF-8
  // The two bytes C3 A9 decode to the single character 0xE9, so the length is 4 rather than 5.
  EXPECT_EQ(4, w.Length());
  EXPECT_EQ((wchar_t)0xE9, w[3]);
  const ON_String back(w);
  EXPECT_STREQ("caf\xc3\xa9", back.Array());
  // 0xE9 would start a three-byte UTF-8 sequence, but 't' (0x74) is not a continuation byte, so
  // the decode fails.
  const ON_wString latin("\xe9t\xe9"); // not UTF-8: bytes stand for themselves
  EXPECT_EQ(3, latin.Length());
  EXPECT_EQ((wchar_t)0xE9, latin[0]);
  ON_wString f;
  f.Format(L"%d-%ls", 12, L"x");
  EXPECT_TRUE(f == L"12-x");
}

TEST(CoreString, Utf8EncodingAndTheLoneSurrogateRule) {
  const struct {
    const char* name;
    wchar_t c;
    const char* utf8;
  } cases[] = {
      {"ascii", L'A', "A"},
      {"two bytes", (wchar_t)0xE9, "\xc3\xa9"},
      {"three bytes", (wchar_t)0x20AC, "\xe2\x82\xac"},
      {"four bytes", (wchar_t)0x1F600, "\xf0\x9f\x98\x80"},
      {"last code point", (wchar_t)0x10FFFF, "\xf4\x8f\xbf\xbf"},
      {"lone high surrogate", (wchar_t)0xD800, "\xef\xbf\xbd"},
      {"lone low surrogate", (wchar_t)0xDFFF, "\xef\xbf\xbd"},
      {"beyond U+10FFFF", (wchar_t)0x110000, "\xef\xbf\xbd"},
  };
  for (const auto& c : cases) {
    // The angle brackets around the character check that a replacement takes exactly one character
    // without swallowing its neighbours.
    const wchar_t text[] = {L'<', c.c, L'>', 0};
    const std::string expected = std::string("<") + c.utf8 + ">";
    EXPECT_EQ(expected, ON_WideStringToUTF8(text, 3)) << c.name;
    EXPECT_STREQ(expected.c_str(), ON_String(text).Array()) << c.name; // the strings use it too
  }
  // A null input gives an empty result even with a count of 3.
  EXPECT_EQ("", ON_WideStringToUTF8(nullptr, 3));
}

// ---------------------------------------------------------------- arrays

TEST(CoreArray, SimpleArrayAliasingAndEdits) {
  ON_SimpleArray<int> a;
  for (int i = 0; i < 8; i++)
    a.Append(i);
  // Eight appends leave the capacity at exactly eight, so the next append must grow the buffer.
  ASSERT_EQ(8, a.Capacity());
  a.Append(a[0]); // the source lives in the buffer that grows
  EXPECT_EQ(0, a[8]);
  // Insert also reads its value from inside the buffer it shifts. The array then holds [0, 0, 1
  // ... 7, 0]. Remove(1) brings it back to nine elements.
  a.Insert(0, a[8]);
  a.Remove(1);
  EXPECT_EQ(9, a.Count());
  // At answers nullptr for an index past the count, where operator[] would not check.
  EXPECT_EQ(nullptr, a.At(9));
  a.SetCount(12);
  EXPECT_EQ(0, a[11]); // growth is zero filled
  a.Reverse();
  // After SetCount(12) and Reverse, a[0] is the old a[11], one of the zero-filled slots.
  EXPECT_EQ(0, a[0]);
  ON_SimpleArray<int> b(a);
  EXPECT_EQ(a.Count(), b.Count());
  b = ON_SimpleArray<int>();
  EXPECT_EQ(0, b.Count()); // assignment replaces
}

namespace {
// Constructors increment this and the destructor decrements it, so zero means every element made
// was destroyed exactly once.
int g_live = 0;
// Element whose assignment returns void, like some callers' point types.
struct VoidAssign {
  int v = 0;
  VoidAssign() { g_live++; }
  VoidAssign(const VoidAssign& o) : v(o.v) { g_live++; }
  ~VoidAssign() { g_live--; }
  // Array code that chains or uses the result of an assignment would not compile with this element
  // type.
  void operator=(const VoidAssign& o) { v = o.v; }
};
} // namespace

// Sizing for a reader: the count is set without a zero fill, small and large, the contents
// stay when the array then grows or is copied.
TEST(CoreArray, SetCountForOverwriteSizesWithoutFilling) {
  struct Case {
    const char* name;
    int count;
  };
  // (4 << 20) / 8 = 524288 doubles, plus 3, just over 4 MiB.
  const int large = (int)(((size_t)4 << 20) / sizeof(double)) + 3;
  const Case cases[] = {{"none", 0}, {"small", 100}, {"large", large}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ON_SimpleArray<double> a;
    a.SetCountForOverwrite(c.count);
    ASSERT_EQ(c.count, a.Count());
    ASSERT_GE(a.Capacity(), c.count);
    // Every slot is written before being read, since SetCountForOverwrite gives no defined values.
    for (int i = 0; i < c.count; i++)
      a[i] = 0.5 * i;
    a.Append(-1.0);
    ON_SimpleArray<double> copy(a);
    ASSERT_EQ(c.count + 1, copy.Count());
    for (int i = 0; i < c.count; i++)
      ASSERT_EQ(0.5 * i, copy[i]) << i;
    EXPECT_EQ(-1.0, copy[c.count]);
  }
  // An array holding elements keeps them and gains the new count; a negative count is ignored.
  ON_SimpleArray<int> b;
  b.Append(7);
  b.SetCountForOverwrite(5);
  ASSERT_EQ(5, b.Count());
  EXPECT_EQ(7, b[0]);
  b.SetCountForOverwrite(-1);
  // The count stays at 5.
  EXPECT_EQ(5, b.Count());
  // Shrinking keeps the leading elements.
  b.SetCountForOverwrite(2);
  EXPECT_EQ(2, b.Count());
  EXPECT_EQ(7, b[0]);
}

TEST(CoreArray, ClassArrayConstructsAndDestroysElements) {
  {
    ON_ClassArray<VoidAssign> a;
    for (int i = 0; i < 20; i++)
      a.AppendNew().v = i;
    // Twenty appends fit in a capacity of 32, so no growth occurs here. The insert shifts the
    // element a[10] refers to, so the value must be taken before the shift. The array becomes [0,
    // 1, 2, 10, 3 ...].
    a.Insert(3, a[10]);
    EXPECT_EQ(10, a[3].v);
    a.Remove(0);
    EXPECT_EQ(20, a.Count());
    // Shrinking from 20 to 5 must destroy the 15 removed elements, leaving [1, 2, 10, 3, 4].
    a.SetCount(5);
    ON_ClassArray<VoidAssign> b = a;
    EXPECT_EQ(4, b[4].v);
    a.Reverse();
    // Reversed, a is [4, 3, 10, 2, 1].
    EXPECT_EQ(1, a[4].v);
    // a and b hold five live elements each.
    EXPECT_EQ(10, g_live);
  }
  EXPECT_EQ(0, g_live);
}

// Growth near the int limit stops at the limit, and a growth past it is refused (0).
TEST(CoreArray, GrownCapacityStaysInsideTheIntRange) {
  struct Case {
    const char* name;
    int capacity, count, more, expected;
  };
  // An empty array starts at 8. 100 doubles to 200. At 1 << 22 (4194304) growth adds 1 << 20
  // (1048576) rather than doubling. When the request exceeds the usual step, it gets exactly count
  // + more: 8 + 1000 = 1008. INT_MAX - 1 + 2 overflows int, so it is refused.
  const Case cases[] = {
      {"emptyStartsAtEight", 0, 0, 1, 8},
      {"smallDoubles", 100, 100, 1, 200},
      {"largeAddsAMillion", 1 << 22, 1 << 22, 1, (1 << 22) + (1 << 20)},
      {"manyAtOnceGetWhatTheyNeed", 8, 8, 1000, 1008},
      {"nearTheLimitStopsThere", INT_MAX - 10, INT_MAX - 10, 1, INT_MAX},
      {"pastTheLimitIsRefused", INT_MAX, INT_MAX, 1, 0},
      {"aCountPastTheLimitIsRefused", INT_MAX - 1, INT_MAX - 1, 2, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.expected, ON_ArrayDetail::GrownCapacity(c.capacity, c.count, c.more)) << c.name;
}

namespace {
// The child's side of the failed-growth test: each operation that must grow an array whose
// next block the address space cannot hold answers its failure, counts it and leaves the
// array as it was. The number of broken expectations (each printed) is the exit code.
template <class A> struct GrowthCase {
  const char* name;
  bool (*grow)(A& a); // true when the operation answered its failure
};

// The expectations run in a child process, so broken checks are counted here and returned as the
// exit code.
int g_broken = 0;
void Expect(bool ok, const char* array, const char* name, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "%s %s: %s\n", array, name, what);
  g_broken++;
}

// At 8 bytes per double, this is a 32 MiB block.
const int kLargeCount = 1 << 22; // a block of this many elements is not had twice

// This sits outside any array, so appending it involves no aliasing.
double g_values[3] = {1.0, 2.0, 3.0};

const GrowthCase<ON_SimpleArray<double>> kSimpleCases[] = {
    {"Append", [](ON_SimpleArray<double>& a) { return !a.Append(7.0); }},
    {"AppendOwnElement", [](ON_SimpleArray<double>& a) { return !a.Append(a[1]); }},
    {"AppendSeveral", [](ON_SimpleArray<double>& a) { return !a.Append(3, g_values); }},
    {"AppendOwnElements", [](ON_SimpleArray<double>& a) { return !a.Append(2, a.Array()); }},
    {"AppendNewAnswersASpare",
     [](ON_SimpleArray<double>& a) {
       double& spare = a.AppendNew();
       spare = 9.0; // written outside the array
       // AppendNew cannot return false. It answers failure by handing back an element that lies
       // outside [Array(), Array() + Capacity()).
       return &spare < a.Array() || &spare >= a.Array() + a.Capacity();
     }},
    {"Insert", [](ON_SimpleArray<double>& a) { return !a.Insert(0, 5.0); }},
    {"SetCount", [](ON_SimpleArray<double>& a) { return !a.SetCount(2 * a.Count()); }},
    {"SetCountForOverwrite",
     [](ON_SimpleArray<double>& a) { return !a.SetCountForOverwrite(2 * a.Count()); }},
    {"Reserve", [](ON_SimpleArray<double>& a) { return !a.Reserve(2 * a.Capacity()); }},
    {"SetCapacity", [](ON_SimpleArray<double>& a) { return !a.SetCapacity(2 * a.Capacity()); }},
};

const GrowthCase<ON_ClassArray<VoidAssign>> kClassCases[] = {
    {"Append", [](ON_ClassArray<VoidAssign>& a) { return !a.Append(VoidAssign()); }},
    {"AppendOwnElement", [](ON_ClassArray<VoidAssign>& a) { return !a.Append(a[1]); }},
    {"AppendOwnElements", [](ON_ClassArray<VoidAssign>& a) { return !a.Append(2, a.Array()); }},
    {"AppendNewAnswersASpare",
     [](ON_ClassArray<VoidAssign>& a) {
       VoidAssign& spare = a.AppendNew();
       spare.v = 9;
       return &spare < a.Array() || &spare >= a.Array() + a.Capacity();
     }},
    {"Insert", [](ON_ClassArray<VoidAssign>& a) { return !a.Insert(0, VoidAssign()); }},
    {"SetCount", [](ON_ClassArray<VoidAssign>& a) { return !a.SetCount(2 * a.Count()); }},
    {"Reserve", [](ON_ClassArray<VoidAssign>& a) { return !a.Reserve(2 * a.Capacity()); }},
};

// Runs the cases on one full array of kLargeCount elements, element i holding i: every case
// must leave it exactly so.
template <class A, class Value, size_t N>
void RunGrowthCases(const char* array, A& a, const GrowthCase<A> (&cases)[N], Value value) {
  // The capacity is taken once, and every case must leave it unchanged.
  const int capacity = a.Capacity();
  for (const GrowthCase<A>& c : cases) {
    // The count is taken per case, so each case must raise the out-of-memory counter itself.
    const unsigned int failures = ON_OutOfMemoryCount();
    Expect(c.grow(a), array, c.name, "no failure answered");
    Expect(ON_OutOfMemoryCount() > failures, array, c.name, "failure not counted");
    Expect(a.Count() == kLargeCount && a.Capacity() == capacity, array, c.name,
           "count or capacity changed");
    // Only the first, second and last elements are compared. value projects each element type to
    // an int.
    Expect(value(a[0]) == 0 && value(a[1]) == 1 && value(a[kLargeCount - 1]) == kLargeCount - 1,
           array, c.name, "elements changed");
  }
}

int GrowthFailuresUnderTheLimit() {
  ON_SimpleArray<double> simple;
  // All the large blocks are made before the address space is limited, so only the growth attempts
  // meet the limit.
  simple.SetCountForOverwrite(kLargeCount);
  for (int i = 0; i < kLargeCount; i++)
    simple[i] = i;
  ON_ClassArray<VoidAssign> objects(kLargeCount);
  for (int i = 0; i < kLargeCount; i++)
    objects.AppendNew().v = i;
  ON_SimpleArray<double> small;
  small.Append(4.0);
  ON_ClassArray<VoidAssign> smallObjects;
  smallObjects.AppendNew().v = 4;
  // This snapshot includes every element built so far, so later checks see only what the cases add
  // or lose.
  const int live = g_live;
  // A nonzero exit code fails the test, so being unable to set the limit counts as broken.
  if (!bvk_test::LimitAddressSpace(1 << 20)) return 100;

  RunGrowthCases("ON_SimpleArray", simple, kSimpleCases, [](double x) { return (int)x; });
  RunGrowthCases("ON_ClassArray", objects, kClassCases, [](const VoidAssign& x) { return x.v; });
  // The one spare element AppendNew answered lives on beside the arrays' elements.
  Expect(g_live == live + 1, "ON_ClassArray", "all", "elements made or lost");
  // An assignment that cannot have the source's block keeps what the target held.
  small = simple;
  Expect(small.Count() == 1 && small[0] == 4.0, "ON_SimpleArray", "operator=", "target changed");
  smallObjects = objects;
  Expect(smallObjects.Count() == 1 && smallObjects[0].v == 4 && g_live == live + 1, "ON_ClassArray",
         "operator=", "target changed");
  // 0 means no expectation broke.
  return g_broken;
}
} // namespace

// A growth the address space cannot hold fails the operation that needed it: no write past the
// buffer, the array as it was, the failure answered and counted.
TEST(CoreArray, FailedGrowthLeavesTheArrayAsItWas) {
  BVK_SKIP_WITHOUT_ADDRESS_LIMIT();
  // The child process keeps the address-space limit away from the rest of the run. _exit skips
  // destructors and atexit handlers in the child.
  EXPECT_EXIT(_exit(GrowthFailuresUnderTheLimit()), testing::ExitedWithCode(0), "");
}

// An element whose copy throws leaves a growing array as it was (its elements neither lost
// nor destroyed twice), and an assignment that needs a new block keeps the old contents.
TEST(CoreArray, ThrowingElementCopyLeavesTheArrayWhole) {
  struct Fragile {
    int v = 0;
    // The counter is shared by all copies. Each copy decrements it and throws bad_alloc once it
    // goes negative.
    static int& Copies() {
      static int copies = 0;
      return copies;
    }
    Fragile() = default;
    explicit Fragile(int value) : v(value) {}
    Fragile(const Fragile& o) : v(o.v) {
      if (--Copies() < 0) throw std::bad_alloc();
    }
    Fragile& operator=(const Fragile&) = default;
  };
  // INT_MAX keeps copies from throwing while the array is filled.
  Fragile::Copies() = INT_MAX;
  ON_ClassArray<Fragile> a;
  for (int i = 0; i < 12; i++)
    a.AppendNew().v = i;
  // Twelve appends grow the capacity from 8 to 16.
  ASSERT_EQ(16, a.Capacity());
  struct Case {
    const char* name;
    void (*grow)(ON_ClassArray<Fragile>& a);
  };
  const Case cases[] = {
      {"growthCopiesTheElements", [](ON_ClassArray<Fragile>& a) { a.Reserve(64); }},
      {"appendOfSeveral",
       [](ON_ClassArray<Fragile>& a) {
         // These are built by the value constructor, so they do not spend the copy budget.
         const Fragile more[6] = {Fragile(20), Fragile(21), Fragile(22),
                                  Fragile(23), Fragile(24), Fragile(25)};
         // 12 + 6 = 18 exceeds the capacity of 16, so the append must copy into a new block.
         a.Append(6, more);
       }},
  };
  for (const Case& c : cases) {
    Fragile::Copies() = 4; // the fifth copy throws
    EXPECT_THROW(c.grow(a), std::bad_alloc) << c.name;
    ASSERT_EQ(12, a.Count()) << c.name;
    EXPECT_EQ(16, a.Capacity()) << c.name;
    for (int i = 0; i < 12; i++)
      EXPECT_EQ(i, a[i].v) << c.name;
  }
  ON_ClassArray<Fragile> target; // room for 8: the copies need a new block
  target.AppendNew().v = 99;
  Fragile::Copies() = 4;
  // The target needs a block for 12 elements and the fifth copy throws. The target must keep its
  // one element.
  EXPECT_THROW(target = a, std::bad_alloc);
  ASSERT_EQ(1, target.Count());
  EXPECT_EQ(99, target[0].v);
}

// ---------------------------------------------------------------- class machinery

// Test classes live outside any anonymous namespace so the macro's members have linkage.
class CoreTestBase : public ON_Object {
  // The macro supplies the static m_CoreTestBase_class_id and the Cast functions used below.
  ON_OBJECT_DECLARE(CoreTestBase);

public:
  int base_value = 0;
};
// With the virtual form, the ClassId's Create answers nullptr, as the registry test expects.
ON_VIRTUAL_OBJECT_IMPLEMENT(CoreTestBase, ON_Object, "6A1D6C2E-3D71-4B7B-9E36-0E9C4C6C0A01");

class CoreTestDerived : public CoreTestBase {
  ON_OBJECT_DECLARE(CoreTestDerived);

public:
  int derived_value = 0;
};
ON_OBJECT_IMPLEMENT(CoreTestDerived, CoreTestBase, "6A1D6C2E-3D71-4B7B-9E36-0E9C4C6C0A02");

class CoreTestOther : public ON_Object {
  ON_OBJECT_DECLARE(CoreTestOther);
};
ON_OBJECT_IMPLEMENT(CoreTestOther, ON_Object, "6A1D6C2E-3D71-4B7B-9E36-0E9C4C6C0A03");

class CoreTestUserData : public ON_UserData {
  ON_OBJECT_DECLARE(CoreTestUserData);

public:
  int payload = 0;
};
ON_OBJECT_IMPLEMENT(CoreTestUserData, ON_UserData, "6A1D6C2E-3D71-4B7B-9E36-0E9C4C6C0A04");

// What another module's copy of the toolkit would hold for the derived class: same uuid,
// different ON_ClassId object.
extern const ON_ClassId g_other_module_derived;
// This is a second ClassId with the derived class's name and uuid but a different address. extern
// gives the namespace-scope const external linkage.
const ON_ClassId g_other_module_derived("CoreTestDerived", "CoreTestBase", nullptr,
                                        "6A1D6C2E-3D71-4B7B-9E36-0E9C4C6C0A02");

namespace {
// The alias uuid resolves to the class registered under the name CoreTestDerived.
const ON_ClassIdAlias g_alias("6A1D6C2E-3D71-4B7B-9E36-0E9C4C6C0AFF", "CoreTestDerived");
} // namespace

TEST(CoreObject, KindOfAndCastCompareClassUuids) {
  CoreTestDerived d;
  CoreTestOther o;
  EXPECT_TRUE(d.IsKindOf(&CoreTestBase::m_CoreTestBase_class_id));
  EXPECT_TRUE(d.IsKindOf(&ON_Object::m_ON_Object_class_id));
  // IsKindOf compares uuids, so a distinct ClassId object with the same uuid still matches.
  EXPECT_TRUE(d.IsKindOf(&g_other_module_derived));
  EXPECT_FALSE(o.IsKindOf(&CoreTestBase::m_CoreTestBase_class_id));
  EXPECT_EQ(&d, CoreTestBase::Cast(&d));
  EXPECT_EQ(nullptr, CoreTestDerived::Cast(&o));
  // Cast accepts null and answers null.
  EXPECT_EQ(nullptr, CoreTestDerived::Cast((ON_Object*)nullptr));
  const ON_Object* cp = &d;
  // The const overload returns the object through a const pointer.
  EXPECT_EQ(&d, CoreTestDerived::Cast(cp));
}

TEST(CoreObject, RegistryLookUpsAndCreation) {
  const ON_ClassId* by_name = ON_ClassId::ClassId("CoreTestDerived");
  ASSERT_NE(nullptr, by_name);
  // Within this file, the macro's static is defined before g_other_module_derived, so it registers
  // first.
  EXPECT_EQ(&CoreTestDerived::m_CoreTestDerived_class_id, by_name); // first registration wins
  EXPECT_EQ(by_name,
            ON_ClassId::ClassId(ON_UuidFromString("6A1D6C2E-3D71-4B7B-9E36-0E9C4C6C0A02")));
  EXPECT_EQ(by_name,
            ON_ClassId::ClassId(ON_UuidFromString("6A1D6C2E-3D71-4B7B-9E36-0E9C4C6C0AFF")));
  EXPECT_EQ(nullptr,
            ON_ClassId::ClassId(ON_UuidFromString("6A1D6C2E-3D71-4B7B-9E36-0E9C4C6C0AFE")));
  EXPECT_STREQ("CoreTestBase", by_name->BaseClass()->ClassName());
  EXPECT_TRUE(by_name->IsDerivedFrom(&ON_Object::m_ON_Object_class_id));

  ON_Object* made = by_name->Create();
  ASSERT_NE(nullptr, made);
  EXPECT_NE(nullptr, CoreTestDerived::Cast(made));
  delete made;
  EXPECT_EQ(nullptr, CoreTestBase::m_CoreTestBase_class_id.Create()); // abstract
  EXPECT_STREQ(
      "ON_Object",
      ON_ClassId::ClassId(ON_UuidFromString("60B5DBBD-E660-11d3-BFE4-0010830122F0"))->ClassName());
}

// Class tests keep each class's base class once found: a base that registers later (a module
// loaded after) is found then, and one that goes away (a module unloaded) is no longer used.
TEST(CoreObject, BaseClassFollowsRegistrationsAndRemovals) {
  // The child registers before any class named CoreTestLateBase exists.
  const ON_ClassId child("CoreTestLateChild", "CoreTestLateBase", nullptr,
                         "6A1D6C2E-3D71-4B7B-9E36-0E9C4C6C0B01");
  EXPECT_EQ(nullptr, child.BaseClass());
  EXPECT_FALSE(child.IsDerivedFrom(&ON_Object::m_ON_Object_class_id));
  {
    const ON_ClassId base("CoreTestLateBase", "ON_Object", nullptr,
                          "6A1D6C2E-3D71-4B7B-9E36-0E9C4C6C0B02");
    // Registering the base now makes the child find it.
    EXPECT_EQ(&base, child.BaseClass());
    EXPECT_TRUE(child.IsDerivedFrom(&base));
    EXPECT_TRUE(child.IsDerivedFrom(&ON_Object::m_ON_Object_class_id));
    EXPECT_FALSE(base.IsDerivedFrom(&child));
  }
  // Leaving the scope destroys the base's ClassId, and the child no longer reports it.
  EXPECT_EQ(nullptr, child.BaseClass());
  EXPECT_FALSE(child.IsDerivedFrom(&ON_Object::m_ON_Object_class_id));
}

TEST(CoreObject, DuplicateCopiesDataAndCopyableUserData) {
  CoreTestDerived d;
  d.base_value = 3;
  d.derived_value = 4;
  CoreTestUserData* kept = new CoreTestUserData;
  ON_CreateUuid(kept->m_userdata_uuid);
  // A copy count of 1 marks this user data to be copied by DuplicateObject. dropped keeps its
  // default count and is not carried over.
  kept->m_userdata_copycount = 1;
  kept->payload = 42;
  ASSERT_TRUE(d.AttachUserData(kept));
  CoreTestUserData* dropped = new CoreTestUserData;
  ON_CreateUuid(dropped->m_userdata_uuid);
  ASSERT_TRUE(d.AttachUserData(dropped));
  EXPECT_FALSE(d.AttachUserData(dropped)); // already owned

  ON_Object* dup = d.DuplicateObject();
  CoreTestDerived* c = CoreTestDerived::Cast(dup);
  ASSERT_NE(nullptr, c);
  EXPECT_EQ(3, c->base_value);
  EXPECT_EQ(4, c->derived_value);
  const CoreTestUserData* copied = CoreTestUserData::Cast(c->GetUserData(kept->m_userdata_uuid));
  ASSERT_NE(nullptr, copied);
  EXPECT_EQ(42, copied->payload);
  // Copying increments the count from 1 to 2 on the copy.
  EXPECT_EQ(2, copied->m_userdata_copycount);
  EXPECT_EQ(c, copied->Owner());
  EXPECT_EQ(nullptr, c->GetUserData(dropped->m_userdata_uuid));
  delete dup;

  // The id is saved first because dropped cannot be read after it is deleted.
  const ON_UUID dropped_id = dropped->m_userdata_uuid;
  delete dropped; // detaches itself from its owner
  EXPECT_EQ(nullptr, d.GetUserData(dropped_id));
  EXPECT_EQ(kept, d.GetUserData(kept->m_userdata_uuid));
}
