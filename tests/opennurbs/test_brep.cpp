// Tests of the surfaces and ON_Brep: round trips through version-2 and version-3 records, deep
// copies, refusal of records with bad indices or cut short, and the breps and NURBS surfaces of
// the shared samples and fixtures against the independent reader's counts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "opennurbs.h"
#include "opennurbs_brep_rebuild.h"
#include "record_roundtrip.h"
#include "testdata_config.h"

namespace {

constexpr int kToolkitVersion = 200405180;

// ---------------------------------------------------------------------------------------------
// A 4 x 3 x 2 box brep: plane surfaces, line edges, line trims; every face's trims run
// counter-clockwise in its parameter space and its normal points out.

const ON_3dPoint kCorner[8] = {{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {0, 3, 0},
                               {0, 0, 2}, {4, 0, 2}, {4, 3, 2}, {0, 3, 2}};
const int kFaceCorners[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                                {3, 7, 6, 2}, {0, 4, 7, 3}, {1, 2, 6, 5}};

std::unique_ptr<ON_Brep> MakeBox() {
  auto brep = std::make_unique<ON_Brep>();
  for (const ON_3dPoint& p : kCorner)
    brep->NewVertex(p, 0.0);
  std::map<std::pair<int, int>, int> edge_of;
  for (const auto& fc : kFaceCorners) {
    for (int k = 0; k < 4; k++) {
      const int a = std::min(fc[k], fc[(k + 1) % 4]), b = std::max(fc[k], fc[(k + 1) % 4]);
      if (edge_of.count({a, b})) continue;
      const int c3 = brep->AddEdgeCurve(new ON_LineCurve(kCorner[a], kCorner[b]));
      edge_of[{a, b}] = brep->NewEdge(brep->m_V[a], brep->m_V[b], c3).m_edge_index;
    }
  }
  for (const auto& fc : kFaceCorners) {
    const ON_3dPoint& o = kCorner[fc[0]];
    const double w = o.DistanceTo(kCorner[fc[1]]), h = o.DistanceTo(kCorner[fc[3]]);
    auto* plane = new ON_PlaneSurface(ON_Plane(o, kCorner[fc[1]] - o, kCorner[fc[3]] - o));
    plane->SetExtents(0, ON_Interval(0, w), true);
    plane->SetExtents(1, ON_Interval(0, h), true);
    ON_BrepFace& face = brep->NewFace(brep->AddSurface(plane));
    ON_BrepLoop& loop = brep->NewLoop(ON_BrepLoop::outer, face);
    const ON_2dPoint uv[4] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    for (int k = 0; k < 4; k++) {
      const int a = fc[k], b = fc[(k + 1) % 4];
      auto* c2 = new ON_LineCurve(ON_3dPoint(uv[k]), ON_3dPoint(uv[(k + 1) % 4]));
      c2->m_dim = 2;
      ON_BrepEdge& edge = brep->m_E[edge_of[{std::min(a, b), std::max(a, b)}]];
      brep->NewTrim(edge, a > b, loop, brep->AddTrimCurve(c2));
    }
  }
  brep->SetTrimTypeFlags();
  brep->SetTrimIsoFlags();
  brep->m_is_solid = 1;
  return brep;
}

using record_test::WriteRecord;

// 1 and the object when the record reads; 0 or 3 and null otherwise.
int ReadRecord(const std::vector<unsigned char>& bytes, int version,
               std::unique_ptr<ON_Object>& object) {
  ON_BinaryArchiveBuffer in(ON::read3dm, bytes.data(), bytes.size());
  in.SetArchive3dmVersion(version);
  in.SetArchiveOpenNURBSVersion(kToolkitVersion);
  ON_Object* p = nullptr;
  const int rc = in.ReadObject(&p);
  object.reset(p);
  return rc;
}

template <class T> std::unique_ptr<T> RoundTrip(const ON_Object& obj, int version) {
  std::unique_ptr<ON_Object> back;
  if (ReadRecord(WriteRecord(obj, version), version, back) != 1 || !T::Cast(back.get()))
    return nullptr;
  return std::unique_ptr<T>(static_cast<T*>(back.release()));
}

// Every live edge runs between its vertices' points.
void ExpectEdgesMeetVertices(const ON_Brep& brep) {
  for (int i = 0; i < brep.m_E.Count(); i++) {
    const ON_BrepEdge& e = brep.m_E[i];
    SCOPED_TRACE("edge " + std::to_string(i));
    ASSERT_TRUE(e.ProxyCurve());
    EXPECT_LT(e.PointAtStart().DistanceTo(brep.m_V[e.m_vi[0]].point), 1e-12);
    EXPECT_LT(e.PointAtEnd().DistanceTo(brep.m_V[e.m_vi[1]].point), 1e-12);
  }
}

// Every trim's 2-D ends lie, through its face's surface, on its 3-D vertices.
void ExpectTrimsOnVertices(const ON_Brep& brep) {
  for (int i = 0; i < brep.m_T.Count(); i++) {
    const ON_BrepTrim& t = brep.m_T[i];
    SCOPED_TRACE("trim " + std::to_string(i));
    const ON_Surface* s = t.Face() ? t.Face()->SurfaceOf() : nullptr;
    ASSERT_TRUE(s);
    const ON_3dPoint a = t.PointAtStart(), b = t.PointAtEnd();
    EXPECT_LT(s->PointAt(a.x, a.y).DistanceTo(brep.m_V[t.m_vi[0]].point), 1e-9);
    EXPECT_LT(s->PointAt(b.x, b.y).DistanceTo(brep.m_V[t.m_vi[1]].point), 1e-9);
  }
}

TEST(Brep, BoxBuiltInTestIsValid) {
  auto box = MakeBox();
  EXPECT_TRUE(box->IsValid());
  EXPECT_EQ(box->m_F.Count(), 6);
  EXPECT_EQ(box->m_E.Count(), 12);
  EXPECT_EQ(box->m_V.Count(), 8);
  EXPECT_EQ(box->m_T.Count(), 24);
  EXPECT_TRUE(box->IsSolid());
  for (int i = 0; i < box->m_T.Count(); i++)
    EXPECT_EQ(box->m_T[i].m_type, ON_BrepTrim::mated);
  ExpectEdgesMeetVertices(*box);
  ExpectTrimsOnVertices(*box);
}

struct VersionCase {
  const char* name;
  int version;
};

class BrepRoundTrip : public ::testing::TestWithParam<VersionCase> {};

TEST_P(BrepRoundTrip, BoxKeepsTopologyAndShape) {
  auto box = MakeBox();
  const int version = GetParam().version;
  auto back = RoundTrip<ON_Brep>(*box, version);
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->IsValid());
  EXPECT_EQ(back->m_F.Count(), 6);
  EXPECT_EQ(back->m_E.Count(), 12);
  EXPECT_EQ(back->m_V.Count(), 8);
  EXPECT_EQ(back->m_T.Count(), 24);
  EXPECT_EQ(back->m_L.Count(), 6);
  EXPECT_EQ(back->m_S.Count(), 6);
  EXPECT_EQ(back->m_is_solid, 1);
  for (int i = 0; i < 8; i++)
    EXPECT_EQ(back->m_V[i].point, box->m_V[i].point);
  ExpectEdgesMeetVertices(*back);
  ExpectTrimsOnVertices(*back);
  for (int i = 0; i < back->m_S.Count(); i++) {
    // Version 2 knows NURBS geometry only; version 3 keeps the classes.
    if (version == 2) {
      EXPECT_TRUE(ON_NurbsSurface::Cast(back->m_S[i]));
    } else {
      EXPECT_TRUE(ON_PlaneSurface::Cast(back->m_S[i]));
    }
  }
  for (int i = 0; i < back->m_C3.Count(); i++) {
    if (version == 2) {
      EXPECT_TRUE(ON_NurbsCurve::Cast(back->m_C3[i]));
    } else {
      EXPECT_TRUE(ON_LineCurve::Cast(back->m_C3[i]));
    }
  }
}

// An edge over the middle of a longer curve and running against it: version 3 keeps the
// proxy, version 2 gets the edge's own curve.
TEST_P(BrepRoundTrip, ReversedSubDomainEdgeKeepsItsShape) {
  auto box = MakeBox();
  ON_BrepEdge& e = box->m_E[0];
  const ON_3dPoint p0 = e.PointAtStart(), p1 = e.PointAtEnd();
  const ON_3dVector d = p1 - p0;
  // The new curve runs from beyond p1 back to before p0; the edge uses [1, 1 + |d|] of it.
  const int c3 = box->AddEdgeCurve(new ON_LineCurve(p1 + d * 0.25, p0 - d * 0.25));
  auto* line = ON_LineCurve::Cast(box->m_C3[c3]);
  line->SetDomain(0.0, 1.5 * d.Length());
  e.m_c3i = c3;
  ASSERT_TRUE(e.SetProxyCurve(box->m_C3[c3], ON_Interval(0.25 * d.Length(), 1.25 * d.Length())));
  ASSERT_TRUE(e.Reverse());
  ASSERT_TRUE(e.SetDomain(0.0, 1.0));
  ASSERT_LT(e.PointAtStart().DistanceTo(p0), 1e-12);
  ASSERT_LT(e.PointAtEnd().DistanceTo(p1), 1e-12);
  ASSERT_TRUE(box->IsValid());

  const int version = GetParam().version;
  auto back = RoundTrip<ON_Brep>(*box, version);
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->IsValid());
  const ON_BrepEdge& be = back->m_E[0];
  EXPECT_LT(be.PointAtStart().DistanceTo(p0), 1e-12);
  EXPECT_LT(be.PointAtEnd().DistanceTo(p1), 1e-12);
  EXPECT_LT(be.PointAt(be.Domain().ParameterAt(0.5)).DistanceTo(p0 + d * 0.5), 1e-12);
  if (version == 3) {
    EXPECT_TRUE(be.ProxyCurveIsReversed());
    EXPECT_EQ(be.ProxyCurveDomain(), e.ProxyCurveDomain());
    EXPECT_EQ(be.Domain(), ON_Interval(0.0, 1.0));
  } else {
    EXPECT_FALSE(be.ProxyCurveIsReversed());
    EXPECT_EQ(be.ProxyCurveDomain(), be.ProxyCurve()->Domain());
    EXPECT_EQ(back->m_C3.Count(), 12); // the unused long curve is not written
  }
  ExpectEdgesMeetVertices(*back);
}

INSTANTIATE_TEST_SUITE_P(Versions, BrepRoundTrip,
                         ::testing::Values(VersionCase{"v2", 2}, VersionCase{"v3", 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Brep, EdgeNurbsFormIsTheSubCurveReversed) {
  auto box = MakeBox();
  for (int i = 0; i < box->m_E.Count(); i++) {
    ON_NurbsCurve nurbs;
    const ON_BrepEdge& e = box->m_E[i];
    ASSERT_GT(e.GetNurbForm(nurbs), 0);
    EXPECT_TRUE(nurbs.IsLinear());
    EXPECT_LT(nurbs.PointAtStart().DistanceTo(e.PointAtStart()), 1e-12);
    EXPECT_LT(nurbs.PointAtEnd().DistanceTo(e.PointAtEnd()), 1e-12);
  }
}

// One face of a cone: the part of a revolution surface between two interior angles. Version 2
// gets the surface's NURBS form, whose parameter around the axis is not the angle, so the
// trims must be carried over to it.
std::unique_ptr<ON_Brep> MakeRevolutionPatch() {
  auto rev = std::make_unique<ON_RevSurface>();
  rev->m_curve = new ON_LineCurve(ON_3dPoint(2, 0, 0), ON_3dPoint(3, 0, 4));
  rev->m_axis = ON_Line(ON_3dPoint(0, 0, 0), ON_3dPoint(0, 0, 1));
  rev->m_angle.Set(0.5, 0.5 + 1.5 * ON_PI);
  rev->m_t = rev->m_angle;
  const double a0 = 1.0, a1 = 3.0, len = rev->m_curve->Domain()[1];
  const ON_3dPoint p[4] = {rev->PointAt(a0, 0), rev->PointAt(a1, 0), rev->PointAt(a1, len),
                           rev->PointAt(a0, len)};
  auto brep = std::make_unique<ON_Brep>();
  for (const ON_3dPoint& q : p)
    brep->NewVertex(q, 0.0);
  auto arc_at = [&](double z, double r) {
    ON_Arc arc(
        ON_Circle(ON_Plane(ON_3dPoint(0, 0, z), ON_3dVector(1, 0, 0), ON_3dVector(0, 1, 0)), r),
        a1 - a0);
    arc.m_angle.Set(a0, a1);
    return new ON_ArcCurve(arc);
  };
  // Edge curves: bottom arc, line at a1, top arc, line at a0 (all from a0 to a1 or bottom up).
  const int c_bottom = brep->AddEdgeCurve(arc_at(0.0, 2.0));
  const int c_right = brep->AddEdgeCurve(new ON_LineCurve(p[1], p[2]));
  const int c_top = brep->AddEdgeCurve(arc_at(4.0, 3.0));
  const int c_left = brep->AddEdgeCurve(new ON_LineCurve(p[0], p[3]));
  ON_BrepEdge* e[4] = {&brep->NewEdge(brep->m_V[0], brep->m_V[1], c_bottom), nullptr, nullptr,
                       nullptr};
  const int e0 = e[0]->m_edge_index;
  const int e1 = brep->NewEdge(brep->m_V[1], brep->m_V[2], c_right).m_edge_index;
  const int e2 = brep->NewEdge(brep->m_V[3], brep->m_V[2], c_top).m_edge_index;
  const int e3 = brep->NewEdge(brep->m_V[0], brep->m_V[3], c_left).m_edge_index;
  ON_BrepFace& face = brep->NewFace(brep->AddSurface(rev.release()));
  ON_BrepLoop& loop = brep->NewLoop(ON_BrepLoop::outer, face);
  const ON_2dPoint uv[4] = {{a0, 0}, {a1, 0}, {a1, len}, {a0, len}};
  const int edge_of_side[4] = {e0, e1, e2, e3};
  const bool rev3d[4] = {false, false, true, true};
  for (int k = 0; k < 4; k++) {
    auto* c2 = new ON_LineCurve(ON_3dPoint(uv[k]), ON_3dPoint(uv[(k + 1) % 4]));
    c2->m_dim = 2;
    brep->NewTrim(brep->m_E[edge_of_side[k]], rev3d[k], loop, brep->AddTrimCurve(c2));
  }
  brep->SetTrimTypeFlags();
  return brep;
}

TEST(Brep, RevolutionFaceTrimsFollowTheNurbsFormInVersion2) {
  auto patch = MakeRevolutionPatch();
  ASSERT_TRUE(patch->IsValid());
  ExpectTrimsOnVertices(*patch);
  for (int version : {2, 3}) {
    SCOPED_TRACE(version);
    auto back = RoundTrip<ON_Brep>(*patch, version);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->IsValid());
    EXPECT_EQ(ON_NurbsSurface::Cast(back->m_S[0]) != nullptr, version == 2);
    ExpectEdgesMeetVertices(*back);
    ExpectTrimsOnVertices(*back);
  }
}

// An edge over part of a rational NURBS circle: its sub-curve has end weights other than 1,
// which version-2 readers cannot take; the written curve is the same arc with weights 1 there.
TEST(Brep, RationalSubCurveEdgeGetsEndWeightsOneInVersion2) {
  auto patch = MakeRevolutionPatch();
  ON_BrepEdge& bottom = patch->m_E[0];
  // A NURBS circle of radius 2 at z = 0, starting at angle 0; the edge uses angles a0..a1.
  ON_NurbsCurve* circle = new ON_NurbsCurve();
  ASSERT_GT(
      ON_ArcCurve(
          ON_Circle(ON_Plane(ON_3dPoint(0, 0, 0), ON_3dVector(1, 0, 0), ON_3dVector(0, 1, 0)), 2.0))
          .GetNurbForm(*circle),
      0);
  circle->SetDomain(0.0, 2.0 * ON_PI);
  const int c3 = patch->AddEdgeCurve(circle);
  // Parameters of the NURBS circle at the patch's corner angles 1 and 3.
  double t0 = 0.0, t1 = 0.0;
  for (int k = 0; k <= 200000; k++) {
    const double t = 2.0 * ON_PI * k / 200000;
    const ON_3dPoint p = circle->PointAt(t);
    if (p.DistanceTo(patch->m_V[0].point) < patch->m_V[0].point.DistanceTo(circle->PointAt(t0)))
      t0 = t;
    if (p.DistanceTo(patch->m_V[1].point) < patch->m_V[1].point.DistanceTo(circle->PointAt(t1)))
      t1 = t;
  }
  bottom.m_c3i = c3;
  ASSERT_TRUE(bottom.SetProxyCurve(circle, ON_Interval(t0, t1)));
  // Snap the vertices onto the sub-curve so that the brep is exact.
  patch->m_V[0].point = bottom.PointAtStart();
  patch->m_V[1].point = bottom.PointAtEnd();
  ON_NurbsCurve sub;
  ASSERT_GT(bottom.GetNurbForm(sub), 0);
  ASSERT_TRUE(sub.IsRational());
  ASSERT_NE(sub.Weight(0), 1.0);

  auto back = RoundTrip<ON_Brep>(*patch, 2);
  ASSERT_TRUE(back);
  const ON_NurbsCurve* written = ON_NurbsCurve::Cast(back->m_E[0].ProxyCurve());
  ASSERT_TRUE(written);
  EXPECT_EQ(written->Weight(0), 1.0);
  EXPECT_EQ(written->Weight(written->CVCount() - 1), 1.0);
  EXPECT_LT(written->PointAtStart().DistanceTo(patch->m_V[0].point), 1e-12);
  EXPECT_LT(written->PointAtEnd().DistanceTo(patch->m_V[1].point), 1e-12);
  double previous_angle = -1.0;
  for (int k = 0; k <= 16; k++) {
    const ON_3dPoint p = written->PointAt(written->Domain().ParameterAt(k / 16.0));
    EXPECT_NEAR(ON_3dVector(p.x, p.y, p.z).Length(), 2.0, 1e-12) << k;
    EXPECT_NEAR(p.z, 0.0, 1e-12);
    const double angle = std::atan2(p.y, p.x);
    EXPECT_GT(angle, previous_angle) << k; // still runs from a0 to a1 once
    previous_angle = angle;
  }
}

TEST(Brep, CopyIsDeepAndIndependent) {
  auto box = MakeBox();
  ON_Brep copy(*box);
  ON_Brep assigned;
  assigned = *box;
  for (const ON_Brep* b : {&copy, &assigned}) {
    ASSERT_TRUE(b->IsValid());
    for (int i = 0; i < b->m_C3.Count(); i++)
      EXPECT_NE(b->m_C3[i], box->m_C3[i]);
    for (int i = 0; i < b->m_E.Count(); i++) {
      EXPECT_EQ(b->m_E[i].ProxyCurve(), b->m_C3[b->m_E[i].m_c3i]);
      EXPECT_EQ(b->m_E[i].Brep(), b);
    }
    for (int i = 0; i < b->m_T.Count(); i++)
      EXPECT_EQ(b->m_T[i].ProxyCurve(), b->m_C2[b->m_T[i].m_c2i]);
    for (int i = 0; i < b->m_F.Count(); i++)
      EXPECT_EQ(b->m_F[i].ProxySurface(), b->m_S[b->m_F[i].m_si]);
  }
  // Moving and then destroying the original leaves both copies where they were.
  ON_Xform shift(1);
  shift.m_xform[0][3] = 100.0;
  box->Transform(shift);
  box.reset();
  for (const ON_Brep* b : {&copy, &assigned}) {
    ExpectEdgesMeetVertices(*b);
    EXPECT_EQ(b->m_V[1].point, kCorner[1]);
    EXPECT_LT(b->m_E[0].PointAtStart().DistanceTo(kCorner[b->m_E[0].m_vi[0]]), 1e-12);
  }
}

// Records whose indices point outside their arrays must be refused, never followed.
struct HostileCase {
  const char* name;
  void (*spoil)(ON_Brep&);
};

const HostileCase kHostile[] = {
    {"edge_curve", [](ON_Brep& b) { b.m_E[3].m_c3i = 12; }},
    {"edge_vertex", [](ON_Brep& b) { b.m_E[3].m_vi[1] = 8; }},
    {"edge_trim", [](ON_Brep& b) { b.m_E[3].m_ti[0] = 24; }},
    {"vertex_edge", [](ON_Brep& b) { b.m_V[2].m_ei[0] = -5; }},
    {"trim_curve", [](ON_Brep& b) { b.m_T[5].m_c2i = 1000000; }},
    {"trim_edge", [](ON_Brep& b) { b.m_T[5].m_ei = 12; }},
    {"trim_loop", [](ON_Brep& b) { b.m_T[5].m_li = 6; }},
    {"trim_vertex", [](ON_Brep& b) { b.m_T[5].m_vi[0] = -2; }},
    {"loop_trim", [](ON_Brep& b) { b.m_L[1].m_ti[2] = 24; }},
    {"loop_face", [](ON_Brep& b) { b.m_L[1].m_fi = 6; }},
    {"face_surface", [](ON_Brep& b) { b.m_F[4].m_si = 6; }},
    {"face_loop", [](ON_Brep& b) { b.m_F[4].m_li[0] = 99; }},
    {"own_index", [](ON_Brep& b) { b.m_F[4].m_face_index = 7; }},
};

TEST(Brep, HostileIndicesAreRefused) {
  for (const HostileCase& c : kHostile) {
    for (int version : {2, 3}) {
      SCOPED_TRACE(std::string(c.name) + " v" + std::to_string(version));
      // A brep read back from version 2 is written as it is, so the spoilt index reaches the
      // record in either version.
      std::unique_ptr<ON_Brep> box = MakeBox();
      if (version == 2) box = RoundTrip<ON_Brep>(*box, 2);
      ASSERT_TRUE(box);
      const std::vector<unsigned char> good = WriteRecord(*box, version);
      c.spoil(*box);
      EXPECT_FALSE(box->IsValid());
      const std::vector<unsigned char> bad = WriteRecord(*box, version);
      ASSERT_FALSE(bad.empty());
      std::unique_ptr<ON_Object> object;
      EXPECT_EQ(ReadRecord(good, version, object), 1);
      EXPECT_EQ(ReadRecord(bad, version, object), 0);
      EXPECT_EQ(object.get(), nullptr);
    }
  }
}

// Records of brep 3.0 and 3.1 end before the solid flag (3.0 also before the meshes); readers
// must take them, reading only what those versions hold.
TEST(Brep, OlderMinorVersionsRead) {
  auto box = MakeBox();
  const std::vector<unsigned char> bytes = WriteRecord(*box, 3);
  // Class chunk header (8), uuid chunk (28), data chunk header (8): then the version byte.
  const size_t version_byte = 8 + 28 + 8;
  ASSERT_EQ(bytes[version_byte], 0x32);
  for (unsigned char minor : {0, 1, 2}) {
    SCOPED_TRACE(static_cast<int>(minor));
    std::vector<unsigned char> older = bytes;
    older[version_byte] = static_cast<unsigned char>(0x30 | minor);
    std::unique_ptr<ON_Object> object;
    ASSERT_EQ(ReadRecord(older, 3, object), 1);
    const ON_Brep* brep = ON_Brep::Cast(object.get());
    ASSERT_TRUE(brep);
    EXPECT_TRUE(brep->IsValid());
    EXPECT_EQ(brep->m_F.Count(), 6);
    EXPECT_EQ(brep->m_is_solid, minor >= 2 ? 1 : 0);
  }
}

TEST(Brep, CutShortOrDamagedRecordsFailCleanly) {
  auto box = MakeBox();
  for (int version : {2, 3}) {
    const std::vector<unsigned char> bytes = WriteRecord(*box, version);
    ASSERT_FALSE(bytes.empty());
    for (size_t n = 0; n < bytes.size(); n += 3) {
      std::vector<unsigned char> cut(bytes.begin(), bytes.begin() + n);
      std::unique_ptr<ON_Object> object;
      EXPECT_NE(ReadRecord(cut, version, object), 1) << "cut at " << n;
    }
    // Flipping single bytes must never crash or read out of bounds; the result may be anything.
    for (size_t n = 0; n < bytes.size(); n += 5) {
      std::vector<unsigned char> damaged = bytes;
      damaged[n] ^= 0xA5;
      std::unique_ptr<ON_Object> object;
      const int rc = ReadRecord(damaged, version, object);
      if (rc == 1 && ON_Brep::Cast(object.get())) {
        EXPECT_TRUE(ON_Brep::Cast(object.get())->IndicesAreValid());
      }
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Surfaces

ON_NurbsSurface MakeBumpSurface(bool rational) {
  ON_NurbsSurface s(3, rational, 3, 2, 4, 3);
  s.MakeClampedUniformKnotVector(0, 1.0);
  s.MakeClampedUniformKnotVector(1, 0.5);
  for (int i = 0; i < 4; i++)
    for (int j = 0; j < 3; j++) {
      const double w = rational ? 1.0 + 0.25 * ((i + j) % 2) : 1.0;
      s.SetCV(i, j, ON_4dPoint(i * w, j * w, ((i == 1 && j == 1) ? 2.0 : 0.0) * w, w));
    }
  return s;
}

namespace {
// A degree-2 periodic curve over the given four control points (the first two repeat at the
// end) with uniform knots.
ON_NurbsCurve PeriodicCurve(const ON_3dPoint (&p)[4]) {
  ON_NurbsCurve c;
  c.Create(3, false, 3, 6);
  for (int i = 0; i < 6; i++)
    c.SetCV(i, p[i % 4]);
  for (int k = 0; k < c.KnotCount(); k++)
    c.SetKnot(k, k);
  return c;
}
} // namespace

// The closed-curve test that both legacy brep rebuilds use for the vertex rule.
TEST(LegacyBrepRebuild, ClosedCurveTestAndItsPeriodicShortcut) {
  const ON_3dPoint square[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  const ON_3dPoint collapsed[4] = {{2, 2, 0}, {2, 2, 0}, {2, 2, 0}, {2, 2, 0}};
  const ON_NurbsCurve periodic = PeriodicCurve(square);
  ASSERT_TRUE(periodic.IsPeriodic());
  const ON_NurbsCurve periodic_point = PeriodicCurve(collapsed);
  ASSERT_TRUE(periodic_point.IsPeriodic());
  const ON_3dPoint loop[5] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}};
  ON_NurbsCurve clamped_loop;
  clamped_loop.CreateClampedUniformNurbs(3, 2, 5, loop);
  ON_NurbsCurve open_polyline;
  open_polyline.CreateClampedUniformNurbs(3, 2, 4, loop);
  const ON_3dPoint tiny[3] = {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}};
  ON_NurbsCurve three_cvs;
  three_cvs.CreateClampedUniformNurbs(3, 2, 3, tiny);
  const ON_LineCurve line(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0));
  ON_PolyCurve gap;
  gap.Append(new ON_LineCurve(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0)));
  gap.Append(new ON_LineCurve(ON_3dPoint(1, 0.5, 0), ON_3dPoint(0, 0, 0)));

  const struct {
    const char* name;
    const ON_Curve* curve;
    bool closed;
  } cases[] = {
      {"periodic", &periodic, true},
      // Closed by its construction, even where it collapses onto one point.
      {"periodic collapsed onto a point", &periodic_point, true},
      {"clamped loop", &clamped_loop, true},
      {"open polyline", &open_polyline, false},
      {"fewer than four control points", &three_cvs, false},
      {"line", &line, false},
      {"poly-curve with a gap", &gap, false},
      {"null", nullptr, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.closed, ON_LegacyCurveIsClosed(c.curve)) << c.name;

  EXPECT_TRUE(ON_LegacySamePoint(ON_3dPoint(1e6, 0, 0), ON_3dPoint(1e6 + 1e-7, 0, 0)));
  EXPECT_FALSE(ON_LegacySamePoint(ON_3dPoint(1, 0, 0), ON_3dPoint(1 + 1e-9, 0, 0)));
  EXPECT_TRUE(ON_LegacySamePoint(ON_3dPoint(0, 0, 0), ON_3dPoint(0, 1e-10, 0)));

  ON_LegacyCornerSets sets(4);
  sets.Join(0, 1);
  sets.Join(2, 3);
  EXPECT_EQ(sets.Find(0), sets.Find(1));
  EXPECT_NE(sets.Find(1), sets.Find(2));
  sets.Join(1, 3);
  EXPECT_EQ(sets.Find(0), sets.Find(2));
}

TEST(Surfaces, NurbsSurfaceRoundTripsExactly) {
  for (bool rational : {false, true}) {
    const ON_NurbsSurface s = MakeBumpSurface(rational);
    ASSERT_TRUE(s.IsValid());
    for (int version : {2, 3}) {
      auto back = RoundTrip<ON_NurbsSurface>(s, version);
      ASSERT_TRUE(back);
      EXPECT_EQ(back->m_is_rat, s.m_is_rat);
      for (int dir = 0; dir < 2; dir++) {
        EXPECT_EQ(back->Order(dir), s.Order(dir));
        EXPECT_EQ(back->CVCount(dir), s.CVCount(dir));
        for (int k = 0; k < s.KnotCount(dir); k++)
          EXPECT_EQ(back->Knot(dir, k), s.Knot(dir, k));
      }
      EXPECT_EQ(back->PointAt(0.7, 0.3), s.PointAt(0.7, 0.3));
    }
  }
}

// Every surface class: its NURBS form (what version 2 gets) has the same points.
struct SurfaceCase {
  const char* name;
  std::unique_ptr<ON_Surface> (*make)();
};

const SurfaceCase kSurfaces[] = {
    {"plane",
     []() -> std::unique_ptr<ON_Surface> {
       auto p = std::make_unique<ON_PlaneSurface>(
           ON_Plane(ON_3dPoint(1, 2, 3), ON_3dVector(1, 1, 0), ON_3dVector(-1, 1, 1)));
       p->SetExtents(0, ON_Interval(-2, 5));
       p->SetExtents(1, ON_Interval(1, 3));
       p->SetDomain(0, 10, 20);
       return p;
     }},
    {"revolution",
     []() -> std::unique_ptr<ON_Surface> {
       auto r = std::make_unique<ON_RevSurface>();
       r->m_curve = new ON_LineCurve(ON_3dPoint(2, 0, 0), ON_3dPoint(3, 0, 4));
       r->m_axis = ON_Line(ON_3dPoint(0, 0, 0), ON_3dPoint(0, 0, 1));
       r->m_angle.Set(0.5, 0.5 + 1.5 * ON_PI);
       r->m_t = r->m_angle;
       return r;
     }},
    {"sphere_like_revolution",
     []() -> std::unique_ptr<ON_Surface> {
       auto r = std::make_unique<ON_RevSurface>();
       ON_Arc half(
           ON_Circle(ON_Plane(ON_3dPoint(0, 0, 0), ON_3dVector(0, 0, -1), ON_3dVector(1, 0, 0)),
                     2.0),
           ON_PI);
       r->m_curve = new ON_ArcCurve(half);
       r->m_axis = ON_Line(ON_3dPoint(0, 0, 0), ON_3dPoint(0, 0, 1));
       r->m_angle.Set(0.0, 2.0 * ON_PI);
       r->m_t = r->m_angle;
       r->m_bTransposed = true;
       return r;
     }},
    {"sum",
     []() -> std::unique_ptr<ON_Surface> {
       auto s = std::make_unique<ON_SumSurface>();
       s->m_curve[0] = new ON_LineCurve(ON_3dPoint(0, 0, 0), ON_3dPoint(3, 0, 1));
       s->m_curve[1] = new ON_LineCurve(ON_3dPoint(0, 0, 0), ON_3dPoint(0, 2, 1));
       s->m_basepoint = ON_3dVector(5, 5, 5);
       return s;
     }},
};

// Distance of p from the infinite line through the axis.
double AxisDistance(const ON_Line& axis, const ON_3dPoint& p) {
  ON_3dVector dir = axis.to - axis.from;
  dir.Unitize();
  return ON_CrossProduct(p - axis.from, dir).Length();
}

// The point of s at normalised parameters (a, b).
ON_3dPoint PointAtNormalised(const ON_Surface& s, double a, double b) {
  return s.PointAt(s.Domain(0).ParameterAt(a), s.Domain(1).ParameterAt(b));
}

TEST(Surfaces, NurbsFormsMatchTheSurface) {
  for (const SurfaceCase& c : kSurfaces) {
    SCOPED_TRACE(c.name);
    const char* c_name = c.name;
    std::unique_ptr<ON_Surface> s = c.make();
    ASSERT_TRUE(s->IsValid());
    ON_NurbsSurface nurbs;
    const int rc = s->GetNurbForm(nurbs);
    ASSERT_GT(rc, 0);
    ASSERT_TRUE(nurbs.IsValid());
    EXPECT_EQ(nurbs.Domain(0), s->Domain(0));
    EXPECT_EQ(nurbs.Domain(1), s->Domain(1));
    // Same corners always; same points everywhere where the parameterisation is the same.
    for (double a : {0.0, 1.0})
      for (double b : {0.0, 1.0})
        EXPECT_LT(PointAtNormalised(nurbs, a, b).DistanceTo(PointAtNormalised(*s, a, b)), 1e-12);
    if (rc == 1) {
      EXPECT_LT(PointAtNormalised(nurbs, 0.3, 0.8).DistanceTo(PointAtNormalised(*s, 0.3, 0.8)),
                1e-12);
    }
    // Around the axis the NURBS form keeps each profile point's distance from the axis (the
    // rational arcs are exact), and the poles of the sphere-like surface stay on the axis.
    if (const ON_RevSurface* r = ON_RevSurface::Cast(s.get())) {
      const int angle_dir = r->m_bTransposed ? 1 : 0;
      for (double c : {0.0, 0.3, 1.0}) {
        auto at = [&](double a) {
          return angle_dir == 0 ? PointAtNormalised(nurbs, a, c) : PointAtNormalised(nurbs, c, a);
        };
        const double radius = AxisDistance(r->m_axis, at(0.0));
        for (double a : {0.1, 0.45, 0.9})
          EXPECT_NEAR(AxisDistance(r->m_axis, at(a)), radius, 1e-12) << "a " << a << " c " << c;
        if (std::string(c_name) == "sphere_like_revolution") {
          EXPECT_NEAR(at(0.7).DistanceTo(ON_3dPoint(0, 0, 0)), 2.0, 1e-12);
        }
      }
    }
  }
}

TEST(Surfaces, RevolutionParametersMapOntoTheNurbsForm) {
  for (const SurfaceCase& c : kSurfaces) {
    const std::unique_ptr<ON_Surface> surface = c.make();
    const ON_RevSurface* r = ON_RevSurface::Cast(surface.get());
    if (!r) continue;
    SCOPED_TRACE(c.name);
    ON_NurbsSurface nurbs;
    ASSERT_EQ(r->GetNurbForm(nurbs), 2);
    for (double a : {0.0, 0.13, 0.5, 0.77, 1.0}) {
      for (double b : {0.0, 0.4, 1.0}) {
        const double s = r->Domain(0).ParameterAt(a), t = r->Domain(1).ParameterAt(b);
        double ns = 0.0, nt = 0.0;
        ASSERT_TRUE(r->GetNurbFormParameterFromSurfaceParameter(s, t, &ns, &nt));
        EXPECT_LT(nurbs.PointAt(ns, nt).DistanceTo(r->PointAt(s, t)), 1e-12) << a << " " << b;
      }
    }
  }
}

TEST(Surfaces, RoundTripsKeepClassInV3AndBecomeNurbsInV2) {
  for (const SurfaceCase& c : kSurfaces) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<ON_Surface> s = c.make();
    auto v3 = RoundTrip<ON_Surface>(*s, 3);
    ASSERT_TRUE(v3);
    EXPECT_STREQ(v3->ClassId()->ClassName(), s->ClassId()->ClassName());
    EXPECT_LT(PointAtNormalised(*v3, 0.3, 0.6).DistanceTo(PointAtNormalised(*s, 0.3, 0.6)), 1e-12);
    auto v2 = RoundTrip<ON_NurbsSurface>(*s, 2);
    ASSERT_TRUE(v2);
    EXPECT_LT(PointAtNormalised(*v2, 1.0, 1.0).DistanceTo(PointAtNormalised(*s, 1.0, 1.0)), 1e-12);
  }
}

TEST(Surfaces, CopiesOwnTheirCurves) {
  ON_RevSurface r;
  r.m_curve = new ON_LineCurve(ON_3dPoint(1, 0, 0), ON_3dPoint(1, 0, 1));
  ON_RevSurface copy(r);
  ASSERT_TRUE(copy.m_curve);
  EXPECT_NE(copy.m_curve, r.m_curve);
  ON_SumSurface sum;
  sum.m_curve[0] = new ON_LineCurve(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0));
  sum.m_curve[1] = new ON_LineCurve(ON_3dPoint(0, 0, 0), ON_3dPoint(0, 1, 0));
  ON_SumSurface sum_copy;
  sum_copy = sum;
  EXPECT_NE(sum_copy.m_curve[0], sum.m_curve[0]);
  EXPECT_EQ(sum_copy.PointAt(0.5, 0.5), sum.PointAt(0.5, 0.5));
}

TEST(Surfaces, NurbsSurfaceRecordWithForgedCountsIsRefused) {
  const ON_NurbsSurface s = MakeBumpSurface(false);
  std::vector<unsigned char> bytes = WriteRecord(s, 3);
  ASSERT_FALSE(bytes.empty());
  // The class data starts after the class chunk header (8), the uuid chunk (8 + 16 + 4) and
  // the data chunk header (8); then the version byte, dim, is_rat, orders and CV counts.
  const size_t data = 8 + 28 + 8;
  const size_t cv_count0 = data + 1 + 4 * 4;
  const int forged = 1 << 19;
  std::memcpy(&bytes[cv_count0], &forged, 4);
  std::unique_ptr<ON_Object> object;
  EXPECT_EQ(ReadRecord(bytes, 3, object), 0);
}

TEST(Surfaces, CurveOnSurfaceRoundTripsAndCopiesDeep) {
  ON_CurveOnSurface cos(new ON_LineCurve(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 1, 0)), nullptr,
                        new ON_NurbsSurface(MakeBumpSurface(false)));
  ON_LineCurve* c2 = ON_LineCurve::Cast(cos.m_c2);
  c2->m_dim = 2;
  ASSERT_TRUE(cos.IsValid());
  for (int version : {2, 3}) {
    auto back = RoundTrip<ON_CurveOnSurface>(cos, version);
    ASSERT_TRUE(back);
    EXPECT_LT(back->PointAt(0.5).DistanceTo(cos.PointAt(0.5)), 1e-12);
  }
  ON_CurveOnSurface copy(cos);
  EXPECT_NE(copy.m_s, cos.m_s);
  EXPECT_NE(copy.m_c2, cos.m_c2);
}

// ---------------------------------------------------------------------------------------------
// Shared samples and fixtures against the independent reader's dumps.

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Integer values of key after each occurrence of anchor, in file order (a small scan of the
// dump's fixed layout, not a JSON parser).
std::vector<int> ValuesAfter(const std::string& json, const std::string& anchor,
                             const std::string& key) {
  std::vector<int> values;
  for (size_t at = json.find(anchor); at != std::string::npos; at = json.find(anchor, at + 1)) {
    const size_t k = json.find("\"" + key + "\":", at);
    if (k == std::string::npos) break;
    values.push_back(std::atoi(json.c_str() + k + key.size() + 3));
  }
  return values;
}

struct Counts {
  int faces, edges, vertices, surfaces;
};

// Largest distance between a trim's start, taken through its face's surface, and its vertex.
double WorstTrimGap(const ON_Brep& b) {
  double worst = 0.0;
  for (int t = 0; t < b.m_T.Count(); t++) {
    const ON_BrepTrim& trim = b.m_T[t];
    const ON_Surface* s = trim.Face() ? trim.Face()->SurfaceOf() : nullptr;
    if (!s || !trim.ProxyCurve() || trim.m_vi[0] < 0) continue;
    const ON_3dPoint uv = trim.PointAtStart();
    worst = std::max(worst, s->PointAt(uv.x, uv.y).DistanceTo(b.m_V[trim.m_vi[0]].point));
  }
  return worst;
}

// A brep of a file written again in either version reads back with the same topology, and its
// trims meet its vertices no worse than before.
void ExpectRoundTripsKeepTheBrep(const ON_Brep& b) {
  const double gap = WorstTrimGap(b);
  for (int version : {2, 3}) {
    SCOPED_TRACE("written as version " + std::to_string(version));
    auto back = RoundTrip<ON_Brep>(b, version);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->IsValid());
    EXPECT_EQ(back->m_F.Count(), b.m_F.Count());
    EXPECT_EQ(back->m_E.Count(), b.m_E.Count());
    EXPECT_EQ(back->m_T.Count(), b.m_T.Count());
    EXPECT_EQ(back->m_V.Count(), b.m_V.Count());
    EXPECT_LE(WorstTrimGap(*back), gap + 1e-6);
  }
}

void CompareFile(const std::string& dir, const std::string& name, int& breps_checked) {
  const std::string base = std::string(BVK_TESTDATA_DIR) + "/" + dir + "/" + name;
  const std::string json = ReadText(base + ".json");
  ASSERT_FALSE(json.empty()) << base;
  ONX_Model model;
  EXPECT_TRUE(model.Read((base + ".3dm").c_str())) << base;

  std::vector<const ON_Brep*> breps;
  std::vector<const ON_NurbsSurface*> surfaces;
  for (int i = 0; i < model.m_object_table.Count(); i++) {
    const ON_Object* obj = model.m_object_table[i].m_object;
    if (const ON_Brep* b = ON_Brep::Cast(obj)) breps.push_back(b);
    if (const ON_NurbsSurface* s = ON_NurbsSurface::Cast(obj)) surfaces.push_back(s);
  }
  const std::string brep_anchor = "\"class\": \"Brep\"";
  const std::vector<int> faces = ValuesAfter(json, brep_anchor, "faceCount");
  const std::vector<int> edges = ValuesAfter(json, brep_anchor, "edgeCount");
  const std::vector<int> vertices = ValuesAfter(json, brep_anchor, "vertexCount");
  const std::vector<int> srfs = ValuesAfter(json, brep_anchor, "surfaceCount");
  ASSERT_EQ(breps.size(), faces.size()) << base;
  for (size_t i = 0; i < breps.size(); i++) {
    const ON_Brep& b = *breps[i];
    SCOPED_TRACE(base + " brep " + std::to_string(i));
    EXPECT_EQ(b.m_F.Count(), faces[i]);
    EXPECT_EQ(b.m_E.Count(), edges[i]);
    EXPECT_EQ(b.m_V.Count(), vertices[i]);
    EXPECT_EQ(b.m_S.Count(), srfs[i]);
    EXPECT_TRUE(b.IndicesAreValid());
    // What the importer takes of a brep: the NURBS form of every edge, ending where it does.
    for (int e = 0; e < b.m_E.Count(); e++) {
      const ON_BrepEdge& edge = b.m_E[e];
      if (!edge.ProxyCurve()) continue;
      ON_NurbsCurve nurbs;
      ASSERT_GT(edge.GetNurbForm(nurbs), 0) << "edge " << e;
      EXPECT_LT(nurbs.PointAtStart().DistanceTo(edge.PointAtStart()), 1e-9) << "edge " << e;
      EXPECT_LT(nurbs.PointAtEnd().DistanceTo(edge.PointAtEnd()), 1e-9) << "edge " << e;
    }
    ExpectRoundTripsKeepTheBrep(b);
    breps_checked++;
  }
  const std::string srf_anchor = "\"class\": \"NurbsSurface\"";
  const std::vector<int> du = ValuesAfter(json, srf_anchor, "degreeU");
  const std::vector<int> dv = ValuesAfter(json, srf_anchor, "degreeV");
  const std::vector<int> nu = ValuesAfter(json, srf_anchor, "cvCountU");
  const std::vector<int> nv = ValuesAfter(json, srf_anchor, "cvCountV");
  ASSERT_EQ(surfaces.size(), du.size()) << base;
  for (size_t i = 0; i < surfaces.size(); i++) {
    SCOPED_TRACE(base + " surface " + std::to_string(i));
    EXPECT_EQ(surfaces[i]->Degree(0), du[i]);
    EXPECT_EQ(surfaces[i]->Degree(1), dv[i]);
    EXPECT_EQ(surfaces[i]->CVCount(0), nu[i]);
    EXPECT_EQ(surfaces[i]->CVCount(1), nv[i]);
  }
}

TEST(BrepFiles, FixturesMatchTheIndependentReader) {
  if (!std::ifstream(std::string(BVK_TESTDATA_DIR) + "/fixtures/v2/brep_box.3dm"))
    GTEST_SKIP() << "shared 3DM fixtures not found in " << BVK_TESTDATA_DIR;
  int checked = 0;
  for (const char* dir : {"fixtures/v2", "fixtures/v3"})
    for (const char* name : {"brep_box", "brep_sphere", "nurbssurface", "extrusion", "all"})
      CompareFile(dir, name, checked);
  EXPECT_EQ(checked, 12);
}

// Files of breps (Rhino 2 legacy forms, Rhino 3 TL_Brep records), cut short at many places and
// with single bytes spoilt: the model read fails or succeeds, never crashes, and every brep it
// keeps has sound indices.
TEST(BrepFiles, DamagedBrepFilesReadSafely) {
  for (const char* sample : {"V2/v2_DeformSpheres.3dm", "V3/v3_DeformSpheres.3dm"}) {
    SCOPED_TRACE(sample);
    const std::string text = ReadText(std::string(BVK_TESTDATA_DIR) + "/samples/" + sample);
    if (text.empty()) GTEST_SKIP() << "shared 3DM samples not found in " << BVK_TESTDATA_DIR;
    const std::vector<unsigned char> bytes(text.begin(), text.end());
    auto read_and_check = [](const std::vector<unsigned char>& data) {
      ON_BinaryArchiveBuffer archive(ON::read3dm, data.data(), data.size());
      ONX_Model model;
      model.Read(archive);
      for (int i = 0; i < model.m_object_table.Count(); i++) {
        const ON_Brep* brep = ON_Brep::Cast(model.m_object_table[i].m_object);
        if (brep) {
          EXPECT_TRUE(brep->IndicesAreValid());
          for (int e = 0; e < brep->m_E.Count(); e++)
            brep->m_E[e].PointAtStart();
        }
      }
    };
    for (size_t n = 0; n < bytes.size(); n += 97)
      read_and_check(std::vector<unsigned char>(bytes.begin(), bytes.begin() + n));
    for (size_t n = 0; n < bytes.size(); n += 89) {
      std::vector<unsigned char> damaged = bytes;
      damaged[n] ^= 0x5A;
      read_and_check(damaged);
    }
  }
}

TEST(BrepFiles, SamplesMatchTheIndependentReader) {
  namespace fs = std::filesystem;
  const fs::path root = fs::path(BVK_TESTDATA_DIR) / "samples";
  if (!fs::exists(root / "V2"))
    GTEST_SKIP() << "shared 3DM samples not found in " << BVK_TESTDATA_DIR;
  int checked = 0;
  for (const char* dir : {"V2", "V3"}) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(root / dir))
      if (entry.path().extension() == ".3dm") names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    for (const std::string& name : names)
      CompareFile(std::string("samples/") + dir, name, checked);
  }
  // 510 breps: Rhino 2 legacy forms, Rhino 3 and toolkit 3.x forms.
  EXPECT_EQ(checked, 510);
}

// Rhino 2 stored the sides of an untrimmed patch a hair off the surface's domain; they must
// still count as the surface's sides, or the face no longer reads as the whole surface.
TEST(BrepFiles, LegacyUntrimmedPatchTrimsAreTheSurfaceSides) {
  const std::string path = std::string(BVK_TESTDATA_DIR) + "/samples/V2/v2_Patch.3dm";
  if (!std::ifstream(path)) GTEST_SKIP() << "shared 3DM samples not found in " << BVK_TESTDATA_DIR;
  ONX_Model model;
  ASSERT_TRUE(model.Read(path.c_str()));
  ASSERT_GT(model.m_object_table.Count(), 4);
  const ON_Brep* brep = ON_Brep::Cast(model.m_object_table[4].m_object);
  ASSERT_NE(brep, nullptr);
  ASSERT_EQ(brep->m_F.Count(), 1);
  ASSERT_EQ(brep->m_T.Count(), 4);
  std::vector<int> sides;
  for (int ti = 0; ti < brep->m_T.Count(); ti++)
    sides.push_back(brep->m_T[ti].m_iso);
  std::sort(sides.begin(), sides.end());
  const std::vector<int> want = {ON_Surface::W_iso, ON_Surface::S_iso, ON_Surface::E_iso,
                                 ON_Surface::N_iso};
  EXPECT_EQ(sides, want);
}

} // namespace
