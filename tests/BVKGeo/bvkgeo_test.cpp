// The geometry utility library: brep edge curves (sub-domains and reversed edges included),
// mesh building and combining, control-point polylines, patches, number and substring
// helpers, the angle about a normal and the progress window's counting.
#include <gtest/gtest.h>

#include <cmath>
#include <cwchar>

#include "BVKGeo.h"
#include "demo_model.h"

namespace {

// All three coordinates must agree within 1e-12. The label names the failing point in the output.
void ExpectPoint(const ON_3dPoint& expected, const ON_3dPoint& actual, const char* what) {
  EXPECT_NEAR(expected.x, actual.x, 1e-12) << what;
  EXPECT_NEAR(expected.y, actual.y, 1e-12) << what;
  EXPECT_NEAR(expected.z, actual.z, 1e-12) << what;
}

TEST(BVKBrep, BoxGivesOneCurvePerEdgeEndingAtItsVertices) {
  ON_Brep* box = demo_model::NewBox(ON_3dPoint(0, 0, 0), ON_3dPoint(4, 3, 2));
  ON_ClassArray<ON_NurbsCurve> curves;
  CString error;
  ASSERT_NE(0, BVKBrep::GetEdgeCurves(*box, curves, error));
  // A box has 12 edges, and curve i must run from edge i's first vertex to its second, so the
  // output keeps the brep's edge order and direction.
  ASSERT_EQ(12, curves.Count());
  for (int i = 0; i < 12; i++) {
    const ON_BrepEdge& edge = box->m_E[i];
    ExpectPoint(box->m_V[edge.m_vi[0]].point, curves[i].PointAtStart(), "start");
    ExpectPoint(box->m_V[edge.m_vi[1]].point, curves[i].PointAtEnd(), "end");
  }
  delete box;
}

TEST(BVKBrep, EdgeOverPartOfItsCurveAndReversedEdge) {
  ON_Brep brep;
  brep.NewVertex(ON_3dPoint(2, 0, 0), 0.0);
  brep.NewVertex(ON_3dPoint(5, 0, 0), 0.0);
  const int c3 = brep.AddEdgeCurve(
      new ON_LineCurve(ON_Line(ON_3dPoint(0, 0, 0), ON_3dPoint(10, 0, 0)), 0, 10));
  const ON_Interval part(2, 5);
  // Both edges use only the [2, 5] part of a 0–10 line. After Reverse the second edge must run
  // from 5 back to 2.
  brep.NewEdge(brep.m_V[0], brep.m_V[1], c3, &part);
  brep.NewEdge(brep.m_V[1], brep.m_V[0], c3, &part);
  ASSERT_TRUE(brep.m_E[1].Reverse());

  ON_ClassArray<ON_NurbsCurve> curves;
  CString error;
  ASSERT_NE(0, BVKBrep::GetEdgeCurves(brep, curves, error));
  ASSERT_EQ(2, curves.Count());
  ExpectPoint(ON_3dPoint(2, 0, 0), curves[0].PointAtStart(), "part start");
  ExpectPoint(ON_3dPoint(5, 0, 0), curves[0].PointAtEnd(), "part end");
  ExpectPoint(ON_3dPoint(5, 0, 0), curves[1].PointAtStart(), "reversed start");
  ExpectPoint(ON_3dPoint(2, 0, 0), curves[1].PointAtEnd(), "reversed end");
}

TEST(BVKBrep, EdgeWithoutACurveFailsAndLeavesTheArrayEmpty) {
  ON_Brep brep;
  brep.NewVertex(ON_3dPoint(0, 0, 0), 0.0);
  brep.NewVertex(ON_3dPoint(1, 0, 0), 0.0);
  const int c3 = brep.AddEdgeCurve(new ON_LineCurve(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0)));
  brep.NewEdge(brep.m_V[0], brep.m_V[1], c3);
  brep.NewEdge(brep.m_V[1], brep.m_V[0], c3);
  // The second edge loses its curve, so the call must fail, give no curves at all and leave an
  // error text.
  brep.m_E[1].SetProxyCurve(nullptr);
  ON_ClassArray<ON_NurbsCurve> curves;
  CString error;
  EXPECT_EQ(0, BVKBrep::GetEdgeCurves(brep, curves, error));
  EXPECT_EQ(0, curves.Count());
  EXPECT_FALSE(error.IsEmpty());
}

TEST(BVKMesh, AddAndCombineRenumberFacesPastEarlierVertices) {
  ON_ClassArray<ON_Mesh> meshes;
  BVKMesh::AddTriangle(meshes.AppendNew(), ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0),
                       ON_3dPoint(0, 1, 0));
  BVKMesh::AddQuad(meshes.AppendNew(), ON_3dPoint(0, 0, 1), ON_3dPoint(1, 0, 1),
                   ON_3dPoint(1, 1, 1), ON_3dPoint(0, 1, 1));
  BVKMesh::AddTriangle(meshes[1], ON_3dPoint(5, 5, 5), ON_3dPoint(6, 5, 5), ON_3dPoint(5, 6, 5));
  ON_Mesh all;
  ASSERT_NE(0, BVKMesh::Combine(meshes, all));
  ASSERT_EQ(10, all.VertexCount());
  ASSERT_EQ(3, all.FaceCount());
  // Triangles repeat their third index in the fourth slot. The first mesh brings 3 vertices, so
  // the quad's indices shift to 3–6. The quad's 4 vertices then push the triangle to 7–9, giving 3
  // + 4 + 3 = 10 vertices.
  const int expected[3][4] = {{0, 1, 2, 2}, {3, 4, 5, 6}, {7, 8, 9, 9}};
  for (int f = 0; f < 3; f++)
    for (int k = 0; k < 4; k++)
      EXPECT_EQ(expected[f][k], all.m_F[f].vi[k]) << f << " " << k;
  ON_Mesh none;
  // Combining no meshes gives an empty mesh.
  BVKMesh::Combine(ON_ClassArray<ON_Mesh>(), none);
  EXPECT_EQ(0, none.VertexCount());
}

TEST(BVKNurbsCurve, PolylineHoldsExactlyTheControlPointsOfEachCurve) {
  const ON_3dPoint first[4] = {{0, 0, 0}, {1, 2, 0}, {2, -1, 0}, {3, 0, 1}};
  const ON_3dPoint second[3] = {{5, 5, 5}, {6, 6, 6}, {7, 5, 5}};
  ON_NurbsCurve a, b;
  a.CreateClampedUniformNurbs(3, 4, 4, first);
  b.CreateClampedUniformNurbs(3, 3, 3, second);
  ON_Polyline polyline;
  ASSERT_NE(0, BVKNurbsCurve::CreatePolylineFromControlPoints(a, polyline));
  ASSERT_EQ(4, polyline.Count());
  ASSERT_NE(0, BVKNurbsCurve::CreatePolylineFromControlPoints(b, polyline));
  // The second call must replace the polyline's points rather than append, giving 3 points, not 4
  // + 3.
  ASSERT_EQ(3, polyline.Count()) << "one polyline serves several curves";
  for (int i = 0; i < 3; i++)
    ExpectPoint(second[i], polyline[i], "control point");
}

TEST(BVKNurbsSurface, PatchesHaveTheirCornersInBoundaryOrder) {
  ON_NurbsSurface quad;
  ASSERT_NE(0, BVKNurbsSurface::CreateQuad(quad, ON_3dPoint(0, 0, 0), ON_3dPoint(2, 0, 0),
                                           ON_3dPoint(2, 1, 0), ON_3dPoint(0, 1, 1)));
  // The corners come out in boundary order at (0,0), (1,0), (1,1) and (0,1) of the parameter
  // square.
  ExpectPoint(ON_3dPoint(2, 1, 0), quad.PointAt(1, 1), "third corner");
  ExpectPoint(ON_3dPoint(0, 1, 1), quad.PointAt(0, 1), "fourth corner");
  ON_NurbsSurface triangle;
  ASSERT_NE(0, BVKNurbsSurface::CreateTriangle(triangle, ON_3dPoint(0, 0, 0), ON_3dPoint(2, 0, 0),
                                               ON_3dPoint(2, 1, 0)));
  // A triangle patch repeats its third corner where a quad has its fourth.
  ExpectPoint(ON_3dPoint(2, 1, 0), triangle.PointAt(0, 1), "last corner repeated");
}

TEST(BVKGeoUtils, NumbersAndSubstrings) {
  struct Case {
    const wchar_t* text;
    double value;
  } cases[] = {{L"-2.5", -2.5},
               {L"12.75mm", 12.75},
               {L"  3e2,4", 300.0},
               {L"X10", 0.0},
               {L"", 0.0},
               // decimal numbers only: hex, infinity and nan forms stop after what is decimal
               {L"0X10", 0.0},
               {L"0x1A", 0.0},
               {L"inf", 0.0},
               {L"-INFINITY", 0.0},
               {L"nan", 0.0},
               {L"1e", 1.0},
               {L"2E+", 2.0},
               {L"-.5", -0.5},
               {L"+7.", 7.0},
               {L".", 0.0},
               {L"-", 0.0},
               {L"\t\n 4.25e-1Y", 0.425},
               {L"1.5e3.2", 1500.0},
               {L"12,5", 12.0},
               {L"1 2", 1.0}};
  for (const Case& c : cases) {
    std::wstring text = c.text;
    // Each case is parsed as both wide and 8-bit text with the same result. Leading spaces are
    // skipped, and parsing stops at the first character that cannot continue the number. For
    // example, "12,5" gives 12 because the comma is not a decimal separator.
    EXPECT_DOUBLE_EQ(c.value, BVKGeoUtils::StringToDouble(&text[0])) << bvkwin::Narrow(c.text);
    std::string narrow = bvkwin::Narrow(c.text);
    EXPECT_DOUBLE_EQ(c.value, BVKGeoUtils::StringToDouble(&narrow[0])) << narrow << " (8-bit)";
  }
  std::wstring huge = L"1e999";
  EXPECT_TRUE(std::isinf(BVKGeoUtils::StringToDouble(&huge[0]))) << "beyond the range";
  char small[16];
  // The start and end positions are inclusive: positions 3 to 5 of "G01X10Y20" give "X10". A start
  // past the text's end gives an empty string.
  BVKGeoUtils::SubString("G01X10Y20", 3, 5, small);
  EXPECT_STREQ("X10", small);
  wchar_t buffer[32];
  BVKGeoUtils::SubString(L"G01X10Y20", 3, 5, buffer);
  EXPECT_STREQ(L"X10", buffer);
  BVKGeoUtils::SubString(L"G01X10Y20", 6, 40, buffer);
  EXPECT_STREQ(L"Y20", buffer) << "ended early by the text's end";
  BVKGeoUtils::SubString(L"G01", 5, 8, buffer);
  EXPECT_STREQ(L"", buffer);
}

TEST(BVKVector, AngleIsCounterClockwiseAboutTheNormal) {
  const ON_3dVector x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
  // The angle goes counter-clockwise from the first vector to the second, seen from the normal's
  // side. Swapping the vectors or flipping the normal gives 2π minus the angle, for example 3π/2
  // instead of π/2. Parallel vectors of any length give 0.
  EXPECT_NEAR(0.5 * ON_PI, BVKVector::Angle(x, y, z, 0), 1e-12);
  EXPECT_NEAR(1.5 * ON_PI, BVKVector::Angle(y, x, z, 0), 1e-12);
  EXPECT_NEAR(1.5 * ON_PI, BVKVector::Angle(x, y, ON_3dVector(0, 0, -1), 0), 1e-12);
  EXPECT_NEAR(ON_PI, BVKVector::Angle(x, ON_3dVector(-1, 0, 0), z, 0), 1e-12);
  EXPECT_NEAR(0.0, BVKVector::Angle(x, ON_3dVector(2, 0, 0), z, 0), 1e-12);
}

TEST(BVKProgress, CountsStepsUpToItsMaximum) {
  BVKProgress progress(_T("Processing mesh"), _T(""), 0.0, 100.0, NULL);
  EXPECT_FALSE(progress.Started());
  progress.SetMax(3);
  progress.StartProgress();
  EXPECT_TRUE(progress.Started());
  for (int i = 0; i < 5; i++)
    progress.StepIt(1.0);
  // Five steps of 1 against a maximum of 3 stop at 3. Started() is true only between StartProgress
  // and EndProgress.
  EXPECT_DOUBLE_EQ(3.0, progress.Position());
  progress.EndProgress();
  EXPECT_FALSE(progress.Started());
}

} // namespace
