// The read model before any read: every table is empty, so every index is outside its table.
// A program of its own, because any earlier read in the process would fill the model.
#include "BVK3DM.h"

#include <gtest/gtest.h>

// Each table's size function is called through a pointer, so one loop covers all eight tables. The
// streamed label names the table that failed.
TEST(BeforeAnyRead, EveryTableIsEmpty) {
  struct Size {
    const char* table;
    int (*size)();
  };
  const Size sizes[] = {
      {"bitmaps", BVK3DM::ReadGetBitmapTableSize},
      {"dimension styles", BVK3DM::ReadGetDimStyleTableSize},
      {"fonts", BVK3DM::ReadGetFontTableSize},
      {"groups", BVK3DM::ReadGetGroupTableSize},
      {"instance definitions", BVK3DM::ReadGetInstanceDefinitionTableSize},
      {"layers", BVK3DM::ReadGetLayerTableSize},
      {"materials", BVK3DM::ReadGetMaterialTableSize},
      {"objects", BVK3DM::ReadGetObjectTableSize},
  };
  for (const Size& s : sizes)
    EXPECT_EQ(s.size(), 0) << s.table;
}

TEST(BeforeAnyRead, GettersAnswerTheirMissingValues) {
  // With an empty object table, index 0 is already outside it. The object getter answers null and
  // the class-name getter answers an empty name.
  EXPECT_EQ(BVK3DM::ReadGetObject(0), nullptr);
  EXPECT_TRUE(BVK3DM::ReadGetObjectClassName(0).IsEmpty());

  // The font getter never answers null here. Indices 0 and -1 give the same object, whose face
  // name matches a default-constructed font.
  ON_Font* font = BVK3DM::ReadGetFont(0);
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font, BVK3DM::ReadGetFont(-1));
  EXPECT_EQ(ON_wString(font->FontFaceName()), ON_wString(ON_Font().FontFaceName()));
  ASSERT_NE(BVK3DM::ReadGetDimStyle(0), nullptr);
  ASSERT_NE(BVK3DM::ReadGetBitmap(0), nullptr);

  // The layer comes back by value as a default layer: no name and the default index.
  ON_Layer layer = BVK3DM::ReadGetLayer(0);
  EXPECT_TRUE(layer.LayerName().IsEmpty());
  EXPECT_EQ(layer.m_layer_index, ON_Layer().m_layer_index);

  ON_3dmObjectAttributes attributes;
  CString error = L"before";
  ON_Point point(7, 8, 9);
  // The failed getter replaces the caller's error text but leaves the caller's point at (7, 8, 9).
  EXPECT_EQ(BVK3DM::ReadGetPoint(0, point, attributes, error), 0);
  EXPECT_STREQ(error.GetString(), L"Invalid object index");
  EXPECT_EQ(point.point, ON_3dPoint(7, 8, 9));
}

TEST(BeforeAnyRead, ReadEndAnswersOneAndChangesNothing) {
  // ReadEnd answers 1 even when nothing was read, and calling it twice leaves the empty model as
  // it was.
  EXPECT_EQ(BVK3DM::ReadEnd(), 1);
  EXPECT_EQ(BVK3DM::ReadEnd(), 1);
  EXPECT_EQ(BVK3DM::ReadGetObjectTableSize(), 0);
  EXPECT_EQ(BVK3DM::ReadGetObject(0), nullptr);
}
