// The 8-bit build of the library: the same reading sequence over 8-bit paths and strings.
#include "BVK3DM.h"
#include "BVKIOUtils.h"
#include "bvkio_fixtures.h"

#include <gtest/gtest.h>

using namespace bvkio_test;

static_assert(sizeof(TCHAR) == 1, "the 8-bit build");

TEST(EightBit, ReadsAFileByAnEightBitPath) {
  ON_3dmProperties properties;
  int count = -1;
  CString error;
  ASSERT_EQ(BVK3DM::ReadStart(CString(BasicFixture().c_str()), properties, count, error), 1);
  EXPECT_EQ(count, kBasicObjectCount);
  EXPECT_STREQ(BVK3DM::ReadGetObjectClassName(kAnnotationTextDot).GetString(),
               "ON_AnnotationTextDot");
  EXPECT_EQ(BVK3DM::ReadGetInstanceDefinitionIndex(L"OTHER"), 2);

  EXPECT_EQ(BVK3DM::ReadStart(CString("/no/such/file.3dm"), properties, count, error), 0);
  EXPECT_STREQ(error.GetString(), "Unable to read file");
  EXPECT_EQ(BVK3DM::ReadGetObjectTableSize(), kBasicObjectCount);

  ON_Mesh mesh;
  ON_3dmObjectAttributes attributes;
  EXPECT_EQ(BVK3DM::ReadGetMesh(kPoint, mesh, attributes, error), 0);
  EXPECT_STREQ(error.GetString(), "Invalid object index");
}

TEST(EightBit, ContainsComparesEightBitText) {
  CStringArray list;
  list.Add("Walls");
  list.Add("walls");
  EXPECT_EQ(BVKIOUtils::Contains(list, CString("walls")), 1);
  EXPECT_EQ(BVKIOUtils::Contains(list, CString("WALLS")), -1);
}
