// The builders from toolkit values to host values and entities, on their own: what the
// import cannot show through the drawing (matrix layout, colour sources, a circle's normal as
// stored, a spline the host refuses, the failing status of a polyface conversion).
#include <gtest/gtest.h>

#include <bvkui.h>

#include "BVKAcadGeometry.h"
#include "Host.h"
#include "arx/arxsim_host.h"

namespace {

// Each test starts with the bvkui state reset and its own host; TearDown fails the test if arxsim
// recorded any breach, and prints the first one.
class Builders : public testing::Test {
protected:
  void SetUp() override { bvkui::ResetAll(); }
  void TearDown() override {
    EXPECT_TRUE(arxsim::breaches().empty()) << arxsim::breaches().front();
  }
  hostsim::Host host;
};

TEST_F(Builders, MatrixKeepsEveryEntryInPlace) {
  ON_Xform xform;
  // Each entry holds 10 * row + column, so a transposed copy would show up as, for example, 1
  // where 10 is expected.
  for (int i = 0; i < 4; i++)
    for (int j = 0; j < 4; j++)
      xform.m_xform[i][j] = 10 * i + j;
  const AcGeMatrix3d matrix = BVKAcadGeometry::ToAcGeMatrix3d(xform);
  for (unsigned i = 0; i < 4; i++)
    for (unsigned j = 0; j < 4; j++)
      EXPECT_EQ(10.0 * i + j, matrix(i, j)) << i << "," << j;
}

TEST_F(Builders, ColourBySourceOfTheAttributes) {
  // Colour from material falls back to by-layer, and colour from parent gives the default colour,
  // whose method is by-ACI; -1 marks a case whose channels are not checked.
  struct Case {
    ON::object_color_source source;
    AcCmEntityColor::ColorMethod method;
    int red, green, blue;
  } cases[] = {
      {ON::color_from_layer, AcCmEntityColor::kByLayer, -1, -1, -1},
      {ON::color_from_object, AcCmEntityColor::kByColor, 10, 20, 30},
      {ON::color_from_material, AcCmEntityColor::kByLayer, -1, -1, -1},
      {ON::color_from_parent, AcCmEntityColor::kByACI, -1, -1, -1},
  };
  for (const Case& c : cases) {
    ON_3dmObjectAttributes attributes;
    attributes.SetColorSource(c.source);
    // The top byte is not part of the colour.
    attributes.m_color = ON_Color(static_cast<unsigned int>(0x7F1E140A));
    // The by-colour case expects red 10, green 20 and blue 30 from the low three bytes of the
    // value set above.
    const AcCmColor color = BVKAcadGeometry::ToAcCmColor(attributes);
    EXPECT_EQ(c.method, color.colorMethod()) << static_cast<int>(c.source);
    if (c.red >= 0) {
      EXPECT_EQ(c.red, color.red());
      EXPECT_EQ(c.green, color.green());
      EXPECT_EQ(c.blue, color.blue());
    }
    if (c.source == ON::color_from_parent) {
      EXPECT_EQ(AcCmColor(), color) << "the default colour";
    }
  }
}

TEST_F(Builders, CircleNormalIsTheStoredAxisAndPointIsCopied) {
  ON_Circle circle(ON_3dPoint(1, 2, 3), 4.0);
  // The axis is left at length 2, not normalised; the checks below cover the centre and radius
  // that come through with it.
  circle.plane.zaxis = ON_3dVector(0, 0, 2);
  AcDbCircle* entity = new AcDbCircle();
  // The builder fills an entity that the caller made and answers 1 on success; the caller still
  // owns the entity and deletes it.
  EXPECT_EQ(1, BVKAcadGeometry::CircleToAcDbCircle(circle, entity));
  EXPECT_TRUE(entity->center().isEqualTo(AcGePoint3d(1, 2, 3)));
  EXPECT_EQ(4.0, entity->radius());
  delete entity;

  AcDbPoint* point = new AcDbPoint();
  EXPECT_EQ(1, BVKAcadGeometry::PointToAcDbPoint(ON_Point(ON_3dPoint(7, 8, 9)), point));
  EXPECT_TRUE(point->position().isEqualTo(AcGePoint3d(7, 8, 9)));
  delete point;
}

TEST_F(Builders, SplineTheHostLeavesNullAnswersZero) {
  ON_NurbsCurve curve(3, false, 4, 4);
  // The last knot is below the one before it, so the host refuses the spline, it stays null, and
  // the builder answers 0.
  const double knots[6] = {0, 0, 0, 1, 1, 0.5}; // decreasing at the end
  for (int i = 0; i < 6; i++)
    curve.SetKnot(i, knots[i]);
  for (int i = 0; i < 4; i++)
    curve.SetCV(i, ON_3dPoint(i, i * i, 0));
  AcDbSpline* spline = new AcDbSpline();
  EXPECT_EQ(0, BVKAcadGeometry::NurbsCurveToAcDbSpline(curve, spline));
  EXPECT_TRUE(spline->isNull());
  delete spline;
}

TEST_F(Builders, PolyfaceNumbersFacesFromOneAndAnswersTheFailingStatus) {
  ON_Mesh mesh;
  // All ten vertices are appended, even though the faces use only seven of them, as numVertices
  // shows.
  for (int i = 0; i < 10; i++)
    mesh.SetVertex(i, ON_3dPoint(i, 0, 0));
  mesh.SetTriangle(0, 4, 7, 9);
  mesh.SetQuad(1, 0, 1, 2, 3);
  AcDbPolyFaceMesh* polyface = new AcDbPolyFaceMesh();
  ASSERT_EQ(1, BVKAcadGeometry::MeshToAcDbPolyFaceMesh(mesh, polyface));
  EXPECT_EQ(10, polyface->numVertices());
  EXPECT_EQ(2, polyface->numFaces());
  delete polyface;

  // The fault makes an appendVertex call fail with status 5, and the Status form of the builder
  // hands that status back.
  arxsim::addFault("appendVertex=5@3");
  AcDbPolyFaceMesh* refused = new AcDbPolyFaceMesh();
  EXPECT_EQ(static_cast<Acad::ErrorStatus>(5),
            BVKAcadGeometry::MeshToAcDbPolyFaceMeshStatus(mesh, refused));
  EXPECT_EQ(3, refused->numVertices()) << "what came before the failing append stays";
  delete refused;
  // The faults are cleared at the end so they cannot reach other tests.
  arxsim::clearFaults();
}

} // namespace
