// The per-class getters: which object-table entries each one copies, its failures ("Invalid
// object index", the caller's objects left alone), and the one-parameter forms.
#include "BVK3DM.h"
#include "bvkio_fixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

using namespace bvkio_test;

namespace {

// Every test starts from the basic fixture, read through its widened path with the three-parameter
// ReadStart. A failed read stops the test in SetUp.
class ClassGetters : public ::testing::Test {
protected:
  void SetUp() override {
    ON_3dmProperties properties;
    CString error;
    ASSERT_EQ(BVK3DM::ReadStart(CString(Widen(BasicFixture()).c_str()), properties, error), 1)
        << error.GetString();
  }
};

using Getter = std::function<int(int index, CString& error)>;

// Calls a four-parameter getter with an object of its class and fresh attributes.
template <class T> Getter Four(int (*getter)(int, T&, ON_3dmObjectAttributes&, CString&)) {
  // Four gives each getter the same call shape. Every call gets a new object and new attributes,
  // so output from one index cannot carry into the next.
  return [getter](int index, CString& error) {
    T object;
    ON_3dmObjectAttributes attributes;
    return getter(index, object, attributes, error);
  };
}

struct GetterCase {
  const char* name;
  Getter call;
  // For each getter, the indices it copies must answer 1 and every other index in the sweep must
  // answer 0.
  std::set<int> copies; // the basic fixture's objects it copies; every other index fails
};

// The point getter copies both the point and the annotation text dot, since a text dot is a kind
// of point. Most getters copy nothing from the basic fixture, so every index must fail for them.
std::vector<GetterCase> AllGetters() {
  return {
      {"ReadGetPoint", Four<ON_Point>(BVK3DM::ReadGetPoint), {kPoint, kAnnotationTextDot}},
      {"ReadGetPointCloud", Four<ON_PointCloud>(BVK3DM::ReadGetPointCloud), {}},
      {"ReadGetLineCurve", Four<ON_LineCurve>(BVK3DM::ReadGetLineCurve), {kLineCurve}},
      {"ReadGetPolylineCurve", Four<ON_PolylineCurve>(BVK3DM::ReadGetPolylineCurve), {}},
      {"ReadGetArcCurve", Four<ON_ArcCurve>(BVK3DM::ReadGetArcCurve), {}},
      {"ReadGetNurbsCurve", Four<ON_NurbsCurve>(BVK3DM::ReadGetNurbsCurve), {}},
      {"ReadGetCurveOnSurface", Four<ON_CurveOnSurface>(BVK3DM::ReadGetCurveOnSurface), {}},
      {"ReadGetPolyCurve", Four<ON_PolyCurve>(BVK3DM::ReadGetPolyCurve), {}},
      {"ReadGetPlaneSurface", Four<ON_PlaneSurface>(BVK3DM::ReadGetPlaneSurface), {}},
      {"ReadGetNurbsSurface", Four<ON_NurbsSurface>(BVK3DM::ReadGetNurbsSurface), {}},
      {"ReadGetRevSurface", Four<ON_RevSurface>(BVK3DM::ReadGetRevSurface), {}},
      {"ReadGetSumSurface", Four<ON_SumSurface>(BVK3DM::ReadGetSumSurface), {}},
      {"ReadGetBrep", Four<ON_Brep>(BVK3DM::ReadGetBrep), {}},
      {"ReadGetMesh", Four<ON_Mesh>(BVK3DM::ReadGetMesh), {kMesh}},
      {"ReadGetTextEntity", Four<ON_TextEntity>(BVK3DM::ReadGetTextEntity), {}},
      {"ReadGetLeader", Four<ON_Leader>(BVK3DM::ReadGetLeader), {}},
      {"ReadGetRadialDimension", Four<ON_RadialDimension>(BVK3DM::ReadGetRadialDimension), {}},
      {"ReadGetLinearDimension", Four<ON_LinearDimension>(BVK3DM::ReadGetLinearDimension), {}},
      {"ReadGetAngularDimension", Four<ON_AngularDimension>(BVK3DM::ReadGetAngularDimension), {}},
      {"ReadGetTextEntity2", Four<ON_TextEntity2>(BVK3DM::ReadGetTextEntity2), {}},
      {"ReadGetLeader2", Four<ON_Leader2>(BVK3DM::ReadGetLeader2), {}},
      {"ReadGetRadialDimension2", Four<ON_RadialDimension2>(BVK3DM::ReadGetRadialDimension2), {}},
      {"ReadGetLinearDimension2", Four<ON_LinearDimension2>(BVK3DM::ReadGetLinearDimension2), {}},
      {"ReadGetAngularDimension2",
       Four<ON_AngularDimension2>(BVK3DM::ReadGetAngularDimension2),
       {}},
      {"ReadGetTextDot", Four<ON_TextDot>(BVK3DM::ReadGetTextDot), {kTextDot}},
      {"ReadGetAnnotationTextDot",
       Four<ON_AnnotationTextDot>(BVK3DM::ReadGetAnnotationTextDot),
       {kAnnotationTextDot}},
      {"ReadGetAnnotationArrow", Four<ON_AnnotationArrow>(BVK3DM::ReadGetAnnotationArrow), {}},
      // An object-table index, whatever the definition table holds.
      {"ReadGetInstanceDefinition",
       Four<ON_InstanceDefinition>(BVK3DM::ReadGetInstanceDefinition),
       {}},
      {"ReadGetInstanceRef", Four<ON_InstanceRef>(BVK3DM::ReadGetInstanceRef), {kInstanceRef}},
  };
}

} // namespace

TEST_F(ClassGetters, EachGetterCopiesOnlyObjectsOfItsKind) {
  // The definition table must not be empty. Otherwise the empty copy set of
  // ReadGetInstanceDefinition would not show that it indexes the object table.
  ASSERT_GT(BVK3DM::ReadGetInstanceDefinitionTableSize(), 0);
  const int size = BVK3DM::ReadGetObjectTableSize();
  for (const GetterCase& g : AllGetters()) {
    SCOPED_TRACE(g.name);
    // The sweep runs from -1 to size inclusive, so both out-of-range ends are tried for every
    // getter.
    for (int index = -1; index <= size; index++) {
      // The error text is set in advance: success must leave it unchanged, and failure must
      // replace it with the index message.
      CString error = L"earlier message";
      const bool copies = g.copies.count(index) > 0;
      EXPECT_EQ(g.call(index, error), copies ? 1 : 0) << "index " << index;
      EXPECT_STREQ(error.GetString(), copies ? L"earlier message" : L"Invalid object index")
          << "index " << index;
    }
  }
}

TEST_F(ClassGetters, FailureLeavesTheCallersObjectAndAttributes) {
  // The failing indices are one below the table, one past its end, and an in-range object of the
  // wrong class (the mesh).
  const int indices[] = {-1, BVK3DM::ReadGetObjectTableSize(), kMesh};
  for (int index : indices) {
    ON_Point point(7, 8, 9);
    ON_3dmObjectAttributes attributes;
    attributes.m_name = L"mine";
    attributes.m_layer_index = 5;
    CString error;
    EXPECT_EQ(BVK3DM::ReadGetPoint(index, point, attributes, error), 0) << index;
    EXPECT_EQ(point.point, ON_3dPoint(7, 8, 9)) << index;
    EXPECT_EQ(attributes.m_name, ON_wString(L"mine")) << index;
    EXPECT_EQ(attributes.m_layer_index, 5) << index;
  }
}

TEST_F(ClassGetters, SuccessCopiesObjectAndAttributes) {
  ON_Point point;
  ON_3dmObjectAttributes attributes;
  CString error;
  ASSERT_EQ(BVK3DM::ReadGetPoint(kPoint, point, attributes, error), 1);
  EXPECT_EQ(point.point, ON_3dPoint(1, 2, 3));
  EXPECT_EQ(attributes.m_name, ON_wString(L"point"));
  EXPECT_EQ(attributes.m_layer_index, 1);
  // The fixture's uuid for this object is TestUuid(1 + kPoint).
  EXPECT_EQ(attributes.m_uuid, TestUuid(1 + kPoint));

  // A text dot is a point: the point part alone, then the whole dot.
  ASSERT_EQ(BVK3DM::ReadGetPoint(kAnnotationTextDot, point, attributes, error), 1);
  EXPECT_EQ(point.point, ON_3dPoint(4, 5, 6));
  EXPECT_EQ(attributes.m_name, ON_wString(L"annotation dot"));
  ON_AnnotationTextDot dot;
  ASSERT_EQ(BVK3DM::ReadGetAnnotationTextDot(kAnnotationTextDot, dot, attributes, error), 1);
  EXPECT_EQ(dot.point, ON_3dPoint(4, 5, 6));
  EXPECT_EQ(dot.m_text, ON_wString(L"dot"));
}

// The one-parameter forms return by value. For an index that fails, they return a
// default-constructed object, so its fields match a new one.
TEST_F(ClassGetters, OneParameterFormsCopyOrAnswerADefaultObject) {
  EXPECT_EQ(BVK3DM::ReadGetPoint(kPoint).point, ON_3dPoint(1, 2, 3));
  EXPECT_EQ(BVK3DM::ReadGetPoint(kAnnotationTextDot).point, ON_3dPoint(4, 5, 6));
  EXPECT_EQ(BVK3DM::ReadGetPoint(kMesh).point, ON_Point().point);
  EXPECT_EQ(BVK3DM::ReadGetPoint(-1).point, ON_Point().point);
  EXPECT_EQ(BVK3DM::ReadGetAnnotationTextDot(kAnnotationTextDot).m_text, ON_wString(L"dot"));
  EXPECT_TRUE(BVK3DM::ReadGetAnnotationTextDot(kPoint).m_text.IsEmpty());
  EXPECT_EQ(BVK3DM::ReadGetMesh(kMesh).VertexCount(), 4);
  EXPECT_EQ(BVK3DM::ReadGetMesh(kMesh).FaceCount(), 1);
  EXPECT_EQ(BVK3DM::ReadGetMesh(kPoint).VertexCount(), 0);
  EXPECT_EQ(BVK3DM::ReadGetMesh(kPoint).FaceCount(), 0);
  // One past the end of the table also gives an empty mesh.
  EXPECT_EQ(BVK3DM::ReadGetMesh(BVK3DM::ReadGetObjectTableSize()).VertexCount(), 0);
  EXPECT_EQ(ON_wString(BVK3DM::ReadGetTextDot(kTextDot).TextString()), ON_wString(L"label"));
  EXPECT_EQ(BVK3DM::ReadGetInstanceRef(kInstanceRef).m_instance_definition_uuid, TestUuid(101));
  // For a non-reference object, the instance reference comes back with a nil definition uuid.
  EXPECT_TRUE(ON_UuidIsNil(BVK3DM::ReadGetInstanceRef(kPoint).m_instance_definition_uuid));
  EXPECT_EQ(BVK3DM::ReadGetLineCurve(kLineCurve).PointAtEnd(), ON_3dPoint(1, 0, 0));
}

// Copies made before ReadEnd and before a new ReadStart keep their data: four vertices, vertex 2
// at (1, 1, 0), and fourth index 3 in face 0.
TEST_F(ClassGetters, CopiesOutliveTheReadModel) {
  ON_Mesh mesh;
  ON_3dmObjectAttributes attributes;
  CString error;
  ASSERT_EQ(BVK3DM::ReadGetMesh(kMesh, mesh, attributes, error), 1);
  ON_Mesh byValue = BVK3DM::ReadGetMesh(kMesh);
  EXPECT_EQ(BVK3DM::ReadEnd(), 1);
  ON_3dmProperties properties;
  ASSERT_EQ(BVK3DM::ReadStart(CString(Widen(PointsFixture("replacing.3dm", 3, 5)).c_str()),
                              properties, error),
            1);
  EXPECT_EQ(mesh.VertexCount(), 4);
  EXPECT_EQ(byValue.VertexCount(), 4);
  EXPECT_EQ(mesh.m_V[2], ON_3fPoint(1, 1, 0));
  EXPECT_EQ(byValue.m_F[0].vi[3], 3);
  EXPECT_EQ(attributes.m_name, ON_wString(L"mesh"));
  // The new file holds a different object at kMesh, so the mesh getter now refuses that index.
  EXPECT_EQ(BVK3DM::ReadGetMesh(kMesh, mesh, attributes, error), 0) << "object 2 is now a point";
}

// The library links its own copy of the toolkit; both copies share one storage, so
// a copy made by the library grows and is freed here.
TEST_F(ClassGetters, CopiesGrowAndDieInTheCallersModule) {
  ON_Mesh byValue = BVK3DM::ReadGetMesh(kMesh);
  ASSERT_EQ(byValue.VertexCount(), 4);
  const ON_3fPoint* made = byValue.m_V.Array();
  // The copy's vertex block is pooled exactly when this module pools memory. Appending to it and
  // deleting the library's duplicate both depend on the two toolkit copies sharing one storage.
  EXPECT_EQ(ON_MemoryIsPooledBlock(made), ON_MemoryPooled());
  for (int i = 0; i < 1000; i++)
    byValue.m_V.Append(ON_3fPoint((float)i, 0, 0)); // resized by this module's copy
  EXPECT_EQ(byValue.m_V[2], ON_3fPoint(1, 1, 0));
  EXPECT_EQ(byValue.m_V[1003], ON_3fPoint(999, 0, 0));
  // Duplicate runs in the library, and the delete below frees the result in this module.
  ON_Object* object = BVK3DM::ReadGetObject(kMesh)->Duplicate(); // made by the library's copy
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(ON_MemoryIsPooledBlock(object), ON_MemoryPooled());
  delete object;
}
