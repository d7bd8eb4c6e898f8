// The tables of the read model: sizes, whole tables, entries by index with the answers for an
// index outside the table, and the look-ups by uuid and by name.
#include "BVK3DM.h"
#include "bvkio_fixtures.h"
#include "testdata_config.h"

#include <gtest/gtest.h>

#include <climits>

using namespace bvkio_test;

namespace {

// Every test starts from a fresh read of the basic fixture, so a change made by one test, such as
// the renamed font below, does not reach the next.
class ReadTables : public ::testing::Test {
protected:
  void SetUp() override {
    ON_3dmProperties properties;
    CString error;
    ASSERT_EQ(BVK3DM::ReadStart(CString(Widen(BasicFixture()).c_str()), properties, error), 1)
        << error.GetString();
  }
};

// Both neighbours of the table plus the extremes of int; for a table of 2 this gives -1, 2, 3,
// INT_MAX and INT_MIN.
std::vector<int> IndicesOutside(int size) {
  return {-1, size, size + 1, INT_MAX, INT_MIN};
}

} // namespace

TEST_F(ReadTables, SizesAndEntriesOfTheFile) {
  EXPECT_EQ(BVK3DM::ReadGetLayerTableSize(), 2);
  EXPECT_EQ(BVK3DM::ReadGetFontTableSize(), 2);
  EXPECT_EQ(BVK3DM::ReadGetDimStyleTableSize(), 1);
  EXPECT_EQ(BVK3DM::ReadGetInstanceDefinitionTableSize(), 3);
  EXPECT_EQ(BVK3DM::ReadGetBitmapTableSize(), 0);
  EXPECT_EQ(BVK3DM::ReadGetLayer(1).LayerName(), ON_wString(L"Walls"));
  EXPECT_EQ(ON_wString(BVK3DM::ReadGetFont(0)->FontFaceName()), ON_wString(L"Arial"));
  EXPECT_EQ(ON_wString(BVK3DM::ReadGetFont(1)->FontFaceName()), ON_wString(L"Courier New"));
  EXPECT_EQ(BVK3DM::ReadGetInstanceDefinition(2).m_name, ON_wString(L"Other"));
  EXPECT_EQ(BVK3DM::ReadGetObjectAttributes(kMesh).m_name, ON_wString(L"mesh"));
}

TEST_F(ReadTables, IndexOutsideEveryTableGivesItsMissingAnswer) {
  // The answers for index -1 are taken first, so every other index outside a table can be compared
  // with them by pointer.
  ON_Font* emptyFont = BVK3DM::ReadGetFont(-1);
  ON_DimStyle* emptyStyle = BVK3DM::ReadGetDimStyle(-1);
  ON_Bitmap* emptyBitmap = BVK3DM::ReadGetBitmap(-1);
  ASSERT_NE(emptyFont, nullptr);
  ASSERT_NE(emptyStyle, nullptr);
  ASSERT_NE(emptyBitmap, nullptr);
  EXPECT_TRUE(ON_wString(emptyFont->FontFaceName()).IsEmpty());
  EXPECT_EQ(emptyBitmap->SizeofImage(), 0u);
  // The empty answers are separate objects, not entries of the tables.
  EXPECT_NE(emptyFont, BVK3DM::ReadGetFont(0));
  EXPECT_NE(emptyFont, BVK3DM::ReadGetFont(1));
  EXPECT_NE(emptyStyle, BVK3DM::ReadGetDimStyle(0));

  for (int i : IndicesOutside(BVK3DM::ReadGetFontTableSize())) {
    SCOPED_TRACE(i);
    EXPECT_EQ(BVK3DM::ReadGetFont(i), emptyFont) << "every call gives the same empty font";
  }
  for (int i : IndicesOutside(BVK3DM::ReadGetDimStyleTableSize()))
    EXPECT_EQ(BVK3DM::ReadGetDimStyle(i), emptyStyle) << i;
  for (int i : IndicesOutside(BVK3DM::ReadGetBitmapTableSize()))
    EXPECT_EQ(BVK3DM::ReadGetBitmap(i), emptyBitmap) << i;
  for (int i : IndicesOutside(BVK3DM::ReadGetLayerTableSize())) {
    ON_Layer layer = BVK3DM::ReadGetLayer(i);
    EXPECT_TRUE(layer.LayerName().IsEmpty()) << i;
    // An index outside the layer table gives a layer whose index matches a default-constructed
    // ON_Layer.
    EXPECT_EQ(layer.m_layer_index, ON_Layer().m_layer_index) << i;
  }
  for (int i : IndicesOutside(BVK3DM::ReadGetInstanceDefinitionTableSize())) {
    ON_InstanceDefinition definition = BVK3DM::ReadGetInstanceDefinition(i);
    EXPECT_TRUE(definition.m_name.IsEmpty()) << i;
    EXPECT_TRUE(ON_UuidIsNil(definition.m_uuid)) << i;
    EXPECT_EQ(definition.m_object_uuid.Count(), 0) << i;
  }
  for (int i : IndicesOutside(BVK3DM::ReadGetGroupTableSize()))
    EXPECT_TRUE(BVK3DM::ReadGetGroup(i).GroupName().IsEmpty()) << i;
  for (int i : IndicesOutside(BVK3DM::ReadGetMaterialTableSize()))
    EXPECT_TRUE(BVK3DM::ReadGetMaterial(i).m_material_name.IsEmpty()) << i;
  // Outside the object table there is no object, no class name, and attributes with a nil uuid and
  // no name.
  for (int i : IndicesOutside(BVK3DM::ReadGetObjectTableSize())) {
    EXPECT_EQ(BVK3DM::ReadGetObject(i), nullptr) << i;
    EXPECT_TRUE(BVK3DM::ReadGetObjectClassName(i).IsEmpty()) << i;
    ON_3dmObjectAttributes attributes = BVK3DM::ReadGetObjectAttributes(i);
    EXPECT_TRUE(ON_UuidIsNil(attributes.m_uuid)) << i;
    EXPECT_TRUE(attributes.m_name.IsEmpty()) << i;
  }
}

// Each array is filled with junk first, so a call that appended instead of replacing would show
// too many entries; 3 junk fonts plus 2 read ones would give 5.
TEST_F(ReadTables, WholeTablesReplaceTheCallersContent) {
  ON_SimpleArray<ON_Font*> fonts;
  // The junk font is only pointed to and is never read through, so the local object is enough.
  ON_Font junk;
  for (int i = 0; i < 3; i++)
    fonts.Append(&junk);
  BVK3DM::ReadGetFontTable(fonts);
  ASSERT_EQ(fonts.Count(), 2);
  EXPECT_EQ(fonts[0], BVK3DM::ReadGetFont(0));
  EXPECT_EQ(fonts[1], BVK3DM::ReadGetFont(1));

  ON_SimpleArray<ON_DimStyle*> styles;
  styles.Append(nullptr);
  styles.Append(nullptr);
  BVK3DM::ReadGetDimStyleTable(styles);
  ASSERT_EQ(styles.Count(), 1);
  EXPECT_EQ(styles[0], BVK3DM::ReadGetDimStyle(0));

  ON_SimpleArray<ON_Bitmap*> bitmaps;
  bitmaps.Append(nullptr);
  BVK3DM::ReadGetBitmapTable(bitmaps);
  EXPECT_EQ(bitmaps.Count(), 0);

  // The layer table is handed back as copies, so the stale names must be gone and only the file's
  // two layers remain.
  ON_ClassArray<ON_Layer> layers;
  for (int i = 0; i < 3; i++)
    layers.AppendNew().SetLayerName(L"stale");
  BVK3DM::ReadGetLayerTable(layers);
  ASSERT_EQ(layers.Count(), 2);
  EXPECT_EQ(layers[0].LayerName(), ON_wString(L"Default"));
  EXPECT_EQ(layers[1].LayerName(), ON_wString(L"Walls"));

  ON_ClassArray<ON_InstanceDefinition> definitions;
  definitions.AppendNew().SetName(L"stale");
  BVK3DM::ReadGetInstanceDefinitionTable(definitions);
  ASSERT_EQ(definitions.Count(), 3);
  EXPECT_EQ(definitions[1].m_name, ON_wString(L"block 1"));

  ON_ClassArray<ON_Group> groups;
  groups.AppendNew();
  BVK3DM::ReadGetGroupTable(groups);
  EXPECT_EQ(groups.Count(), 0);
  ON_ClassArray<ON_Material> materials;
  materials.AppendNew();
  BVK3DM::ReadGetMaterialTable(materials);
  // The material count is not fixed by the basic fixture, so only agreement with the reported size
  // is checked.
  EXPECT_EQ(materials.Count(), BVK3DM::ReadGetMaterialTableSize());
}

// The font getters hand out pointers into the model itself, so a change through one pointer is
// seen by the next single look-up and by the whole table.
TEST_F(ReadTables, ChangesThroughAPointerStayInTheModel) {
  ON_Font* font = BVK3DM::ReadGetFont(0);
  font->SetFontFaceName(L"Changed Face");
  EXPECT_EQ(ON_wString(BVK3DM::ReadGetFont(0)->FontFaceName()), ON_wString(L"Changed Face"));
  ON_SimpleArray<ON_Font*> fonts;
  BVK3DM::ReadGetFontTable(fonts);
  EXPECT_EQ(ON_wString(fonts[0]->FontFaceName()), ON_wString(L"Changed Face"));
}

// From the cases, definition 0 is spelled "Block 1", definition 1 "block 1" and definition 2
// "Other". The match ignores case but covers the whole name, and the first match in table order
// wins, so both spellings give 0.
TEST_F(ReadTables, DefinitionLookUpByNameIgnoresCase) {
  struct Case {
    const char* what;
    const wchar_t* name;
    int index;
  };
  const Case cases[] = {
      {"exact", L"Block 1", 0},
      {"upper case finds the earlier of two", L"BLOCK 1", 0},
      {"the later one's own spelling still finds the earlier", L"block 1", 0},
      {"another definition", L"oTHER", 2},
      {"a prefix is no match", L"Block", -1},
      {"trailing space is no match", L"Block 1 ", -1},
      {"unknown", L"Nothing", -1},
      {"empty", L"", -1},
      {"null", nullptr, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(BVK3DM::ReadGetInstanceDefinitionIndex(c.name), c.index);
    ON_InstanceDefinition definition = BVK3DM::ReadGetInstanceDefinition(c.name);
    if (c.index < 0) {
      EXPECT_TRUE(definition.m_name.IsEmpty());
      EXPECT_TRUE(ON_UuidIsNil(definition.m_uuid));
    } else {
      EXPECT_EQ(definition.m_uuid, BVK3DM::ReadGetInstanceDefinition(c.index).m_uuid);
    }
  }
}

TEST_F(ReadTables, DefinitionLookUpByUuid) {
  struct Case {
    const char* what;
    ON_UUID uuid;
    int index;
  };
  // Definitions carry TestUuid(101) to TestUuid(103), while objects carry TestUuid(1 + index); the
  // two look-ups must not search each other's tables.
  const Case cases[] = {
      {"first", TestUuid(101), 0},
      {"second", TestUuid(102), 1},
      {"third", TestUuid(103), 2},
      {"an object's uuid is no definition", TestUuid(1 + kPoint), -1},
      {"unknown", TestUuid(200), -1},
      {"nil", ON_nil_uuid, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(BVK3DM::ReadGetInstanceDefinitionIndex(c.uuid), c.index);
    ON_InstanceDefinition definition = BVK3DM::ReadGetInstanceDefinition(c.uuid);
    if (c.index < 0) {
      EXPECT_TRUE(definition.m_name.IsEmpty());
      EXPECT_EQ(definition.m_object_uuid.Count(), 0);
    } else {
      EXPECT_EQ(definition.m_uuid, c.uuid);
      // Each definition in the basic fixture lists exactly one object uuid.
      EXPECT_EQ(definition.m_object_uuid.Count(), 1);
    }
  }
}

TEST_F(ReadTables, ObjectLookUpByUuid) {
  for (int i = 0; i < kBasicObjectCount; i++)
    EXPECT_EQ(BVK3DM::ReadGetObjectIndex(TestUuid(1 + i)), i);
  EXPECT_EQ(BVK3DM::ReadGetObjectIndex(TestUuid(101)), -1) << "a definition's uuid is no object";
  EXPECT_EQ(BVK3DM::ReadGetObjectIndex(ON_nil_uuid), -1);
}

// A sample written without object uuids: the nil uuid is still never looked up.
TEST(ReadGetObjectIndex, NilUuidIsNeverFoundEvenWhenAnObjectCarriesIt) {
  // The sample comes from the shared test data and the test is skipped when that file is absent.
  const std::string path = std::string(BVK_TESTDATA_DIR) + "/samples/V2/v2_my_mesh.3dm";
  std::string bytes;
  if (!ReadText(path, bytes)) GTEST_SKIP() << "shared sample absent: " << path;
  ON_3dmProperties properties;
  CString error;
  ASSERT_EQ(BVK3DM::ReadStart(CString(Widen(path).c_str()), properties, error), 1);
  ASSERT_GT(BVK3DM::ReadGetObjectTableSize(), 0);
  // This precondition shows that the first object really does carry the nil uuid, so the -1 below
  // comes from refusing nil rather than from finding no match.
  ASSERT_TRUE(ON_UuidIsNil(BVK3DM::ReadGetObjectAttributes(0).m_uuid));
  EXPECT_EQ(BVK3DM::ReadGetObjectIndex(ON_nil_uuid), -1);
}
