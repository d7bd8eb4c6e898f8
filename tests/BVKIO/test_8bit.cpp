// The 8-bit build of the library: the same reading sequence over 8-bit paths and strings.
#include "BVK3DM.h"
#include "BVKIOUtils.h"
#include "BVKOBJ.h"
#include "BVKSAT.h"
#include "BVKSTL.h"
#include "bvkio_fixtures.h"

#include <gtest/gtest.h>

using namespace bvkio_test;

// The tests below hand narrow literals straight to CString and compare results with narrow
// strings, so they only compile where TCHAR is one byte.
static_assert(sizeof(TCHAR) == 1, "the 8-bit build");

TEST(EightBit, ReadsAFileByAnEightBitPath) {
  ON_3dmProperties properties;
  int count = -1;
  CString error;
  // The four-parameter form of ReadStart also reports how many objects the file's object table
  // holds.
  ASSERT_EQ(BVK3DM::ReadStart(CString(BasicFixture().c_str()), properties, count, error), 1);
  EXPECT_EQ(count, kBasicObjectCount);
  EXPECT_STREQ(BVK3DM::ReadGetObjectClassName(kAnnotationTextDot).GetString(),
               "ON_AnnotationTextDot");
  EXPECT_EQ(BVK3DM::ReadGetInstanceDefinitionIndex(L"OTHER"), 2);

  // A failed ReadStart keeps the model of the earlier successful read: the object table still has
  // the basic fixture's size afterwards.
  EXPECT_EQ(BVK3DM::ReadStart(CString("/no/such/file.3dm"), properties, count, error), 0);
  EXPECT_STREQ(error.GetString(), "Unable to read file");
  EXPECT_EQ(BVK3DM::ReadGetObjectTableSize(), kBasicObjectCount);

  ON_Mesh mesh;
  ON_3dmObjectAttributes attributes;
  // The object at kPoint is not a mesh, so the mesh getter refuses it with the same message as an
  // index outside the table.
  EXPECT_EQ(BVK3DM::ReadGetMesh(kPoint, mesh, attributes, error), 0);
  EXPECT_STREQ(error.GetString(), "Invalid object index");
}

TEST(EightBit, ContainsComparesEightBitText) {
  CStringArray list;
  list.Add("Walls");
  list.Add("walls");
  // Contains compares case-sensitively. "walls" matches the second entry and answers 1, while
  // "WALLS" matches no entry and answers -1.
  EXPECT_EQ(BVKIOUtils::Contains(list, CString("walls")), 1);
  EXPECT_EQ(BVKIOUtils::Contains(list, CString("WALLS")), -1);
}

// The mesh formats over 8-bit paths: STL both ways, OBJ with its MTL name, SAT.
TEST(EightBit, MeshFormatsOverEightBitPaths) {
  const std::string dir = ScratchDir();
  ON_Mesh quad;
  quad.m_V.Append(ON_3fPoint(0, 0, 0));
  quad.m_V.Append(ON_3fPoint(1, 0, 0));
  quad.m_V.Append(ON_3fPoint(1, 1, 0));
  quad.m_V.Append(ON_3fPoint(0, 1, 0));
  quad.SetQuad(0, 0, 1, 2, 3);
  CString error;
  // The quad is written once with each value of the format flag. It comes back as two faces each
  // time, because the file keeps only triangles.
  for (int binary : {0, 1}) {
    const CString path((dir + "/eight bit.stl").c_str());
    ASSERT_EQ(BVKSTL::MeshToSTL(quad, path, binary, error), 1);
    ON_Mesh read;
    ASSERT_EQ(BVKSTL::STLToMesh(path, read, error), 1);
    EXPECT_EQ(read.FaceCount(), 2);
  }
  ON_Mesh read;
  EXPECT_EQ(BVKSTL::STLToMesh(CString((dir + "/none.stl").c_str()), read, error), 0);
  EXPECT_STREQ(error.GetString(), "Unable to read STL file");

  const CString obj((dir + "/eight bit.obj").c_str());
  ASSERT_EQ(BVKOBJ::MeshToOBJ(quad, obj, 1, error), 1);
  ASSERT_EQ(BVKOBJ::OBJToMesh(obj, read, error), 1);
  EXPECT_EQ(read.QuadCount(), 1);
  std::string text;
  ASSERT_TRUE(ReadText(dir + "/eight bit.obj", text));
  // The space in the OBJ file's name becomes a hyphen in the MTL name it refers to.
  EXPECT_NE(text.find("mtllib eight-bit.mtl"), std::string::npos);
  ON_ClassArray<ON_Mesh> groups;
  // The array form of OBJToMesh gives one mesh per group, and this file holds one.
  ASSERT_EQ(BVKOBJ::OBJToMesh(obj, groups, error), 1);
  ASSERT_EQ(groups.Count(), 1);

  const CString sat((dir + "/eight bit.sat").c_str());
  ASSERT_EQ(BVKSAT::MeshToSAT(quad, sat, 0, error), 1);
  ASSERT_TRUE(ReadText(dir + "/eight bit.sat", text));
  // The coedge record is matched word for word, so any change in the record numbering or field
  // order fails this check.
  EXPECT_NE(text.find("-11 coedge $-1 $8 $10"), std::string::npos);
  // The text must end with the end marker itself, with nothing after it.
  EXPECT_EQ(text.substr(text.size() - 16), "End-of-ACIS-data");
  // A folder that does not exist makes the SAT writer fail.
  EXPECT_EQ(BVKSAT::MeshToSAT(quad, CString((dir + "/no/x.sat").c_str()), 0, error), 0);
  EXPECT_STREQ(error.GetString(), "Unable to write to file");
}
