// ONX_Model and its table classes: writing and reading back in memory (every table, versions 2
// and 3), the failures a read must report while keeping the partial model, the uuid and name
// look-ups with the lazily rebuilt index, Polish and Audit.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "opennurbs_archive.h"
#include "opennurbs_extensions.h"
#include "opennurbs_pointcloud.h"
#include "opennurbs_pointgeometry.h"
#include "opennurbs_textlog.h"

// A geometry class of the tests only, so that object records do not depend on any particular
// geometry class of the toolkit.
class TestMarker : public ON_Geometry {
  // ON_OBJECT_DECLARE here and ON_OBJECT_IMPLEMENT below give the class its Cast and a class uuid,
  // which the archive stores with each object so a reader can create a TestMarker again.
  ON_OBJECT_DECLARE(TestMarker);

public:
  // The record is a chunk version of 1.0 followed by m_value. The object-table test below expects
  // these bytes as 0x10 then the four bytes of the value.
  bool Write(ON_BinaryArchive& archive) const override {
    return archive.Write3dmChunkVersion(1, 0) && archive.WriteInt(m_value);
  }
  // Any major version other than 1 makes the read fail, and the minor version is ignored. Because
  // of &&, m_value is read only after the version check passes.
  bool Read(ON_BinaryArchive& archive) override {
    int major = 0, minor = 0;
    return archive.Read3dmChunkVersion(&major, &minor) && major == 1 && archive.ReadInt(&m_value);
  }
  ON::object_type ObjectType() const override { return ON::point_object; }
  // The only payload. The tests give the two objects of FillModel the values 7 and 8 so that each
  // one can be told apart after a read.
  int m_value = 0;
};
// This uuid text must match kMarkerClassUuid, which the tests use to find the class id in a
// written file.
ON_OBJECT_IMPLEMENT(TestMarker, ON_Geometry, "5B1D8A20-3C55-4E8B-9E4A-7A0F1C2D3E4F");

namespace {
using Bytes = std::vector<unsigned char>;

// The same text as in ON_OBJECT_IMPLEMENT above. UnknownClassesAreSkippedAndTheReadSucceeds
// searches for it in the written bytes.
const char* kMarkerClassUuid = "5B1D8A20-3C55-4E8B-9E4A-7A0F1C2D3E4F";

ON_UUID Uuid(const char* text) {
  return ON_UuidFromString(text);
}

// The buffer is copied out even when Write fails, so a failed write is observable through the
// bytes. AFatalAuditWritesNothing expects them to be empty.
bool WriteModel(ONX_Model& model, int version, Bytes& bytes) {
  ON_BinaryArchiveBuffer archive(ON::write3dm);
  const bool ok = model.Write(archive, version);
  bytes.assign(archive.Buffer(), archive.Buffer() + archive.SizeOfBuffer());
  return ok;
}

// With no log pointer the read takes no log at all. With one, each wide character of the log is
// narrowed to a char, which only keeps ASCII messages intact. The tests compare only ASCII text.
bool ReadModel(const Bytes& bytes, ONX_Model& model, std::string* error_log = nullptr) {
  ON_BinaryArchiveBuffer archive(ON::read3dm, bytes.data(), bytes.size());
  if (!error_log) return model.Read(archive);
  ON_wString text;
  ON_TextLog log(text);
  const bool ok = model.Read(archive, &log);
  // The caller's string is cleared after the read, so any earlier content never survives. The
  // successful-read test relies on this when it starts with "untouched".
  error_log->clear();
  for (int i = 0; i < text.Length(); i++)
    error_log->push_back(static_cast<char>(text[i]));
  return ok;
}

// The entry owns the new marker because m_bDeleteObject is set. Callers pass the attributes by
// value, so the uuid can be nil, repeated or chosen by the test.
void AddMarker(ONX_Model& model, int value, const ON_3dmObjectAttributes& attributes) {
  TestMarker* marker = new TestMarker;
  marker->m_value = value;
  ONX_Model_Object& mo = model.m_object_table.AppendNew();
  mo.m_object = marker;
  mo.m_bDeleteObject = true;
  mo.m_attributes = attributes;
}

// The stored layer index need not equal the table position. AFatalAuditWritesNothing makes them
// differ on purpose.
ON_Layer MakeLayer(const wchar_t* name, ON_Color color, int index) {
  ON_Layer layer;
  layer.SetLayerName(name);
  layer.SetColor(color);
  layer.SetLayerIndex(index);
  return layer;
}

// A model with something in every table the writer stores.
void FillModel(ONX_Model& model) {
  model.m_properties.m_Application.m_application_name = L"model tests";
  model.m_properties.m_Notes.m_notes = L"notes";
  model.m_properties.m_RevisionHistory.NewRevision(L"tester");
  model.m_settings.m_ModelUnitsAndTolerances.m_unit_system = ON::inches;
  model.m_settings.m_ModelUnitsAndTolerances.m_absolute_tolerance = 0.125;

  // A 5 by 3 image at 24 bits. Each byte is filled with i * 7 truncated to a byte, so a reader
  // that reorders or drops bytes fails the m_bits comparison.
  ON_WindowsBitmap* bitmap = new ON_WindowsBitmap;
  bitmap->Create(5, 3, 24);
  for (size_t i = 0; i < bitmap->m_bits.size(); i++)
    bitmap->m_bits[i] = static_cast<unsigned char>(i * 7);
  model.m_bitmap_table.Append(bitmap);
  // 300 bytes of one value. The existing comment says this size is large enough to take the
  // deflated path.
  ON_EmbeddedBitmap* embedded = new ON_EmbeddedBitmap;
  embedded->m_bitmap_filename = L"image.png";
  embedded->m_buffer.assign(300, 0x5A); // large enough to be deflated
  model.m_bitmap_table.Append(embedded);

  ON_Material& material = model.m_material_table.AppendNew();
  material.SetMaterialName(L"steel");
  material.m_diffuse = ON_Color(10, 20, 30, 0);
  material.m_shine = 12.5;
  material.m_material_id = Uuid("11111111-2222-3333-4444-555555555555");

  // Four layers whose indexes equal their table positions: plain, hidden, locked, and both. The
  // round trip then checks LayerIndex() == i and each flag.
  model.m_layer_table.Append(MakeLayer(L"Default", ON_Color(0, 0, 0, 0), 0));
  ON_Layer hidden = MakeLayer(L"Hidden", ON_Color(0, 255, 0, 0), 1);
  hidden.SetVisible(false);
  model.m_layer_table.Append(hidden);
  ON_Layer locked = MakeLayer(L"Locked", ON_Color(0, 0, 255, 0), 2);
  locked.SetLocked(true);
  model.m_layer_table.Append(locked);
  // The name holds a character outside the Basic Multilingual Plane, so the encoding of wide names
  // is checked on the round trip.
  ON_Layer both = MakeLayer(L"Hidden and locked \U0001F600", ON_Color(1, 2, 3, 0), 3);
  both.SetVisible(false);
  both.SetLocked(true);
  model.m_layer_table.Append(both);

  // Group index 0 is the one both markers join through AddToGroup(0), and ExpectSameAttributes
  // compares those group lists.
  ON_Group& group = model.m_group_table.AppendNew();
  group.SetGroupName(L"pair");
  group.SetGroupIndex(0);

  ONX_Model_RenderLight& light = model.m_light_table.AppendNew();
  light.m_light.SetStyle(ON::world_spot_light);
  light.m_light.SetLightName(L"spot");
  light.m_light.m_location = ON_3dPoint(1, 2, 3);
  light.m_light.m_diffuse = ON_Color(0, 0, 255, 0);
  light.m_attributes.m_uuid = Uuid("22222222-2222-3333-4444-555555555555");

  // Almost every attribute gets a non-default value, so a field dropped by either writer version
  // shows up. The layer index 2 points at the "Locked" layer.
  ON_3dmObjectAttributes a;
  a.m_uuid = Uuid("33333333-2222-3333-4444-555555555555");
  a.m_name = L"first";
  a.m_url = L"http://example.org";
  a.m_layer_index = 2;
  a.m_material_index = 0;
  a.m_color = ON_Color(200, 100, 50, 0);
  a.SetColorSource(ON::color_from_object);
  a.SetMode(ON::locked_object);
  a.SetLinetypeSource(ON::linetype_from_object);
  a.SetMaterialSource(ON::material_from_object);
  a.m_wire_density = 4;
  a.m_object_decoration = 0x18;
  a.AddToGroup(0);
  AddMarker(model, 7, a);
  // The second object keeps default values except for its uuid, its hidden mode, its visibility
  // and its group.
  ON_3dmObjectAttributes b;
  b.m_uuid = Uuid("44444444-2222-3333-4444-555555555555");
  b.SetMode(ON::hidden_object);
  b.m_bVisible = false;
  b.AddToGroup(0);
  AddMarker(model, 8, b);

  // A user-data entry is only a uuid and a byte string. The round trip compares both.
  ONX_Model_UserData& user = model.m_userdata_table.AppendNew();
  user.m_uuid = Uuid("55555555-2222-3333-4444-555555555555");
  user.m_goo = {1, 2, 3, 4, 5};
}

// The attributes are compared field by field. For the strings, Compare returning 0 means equal.
void ExpectSameAttributes(const ON_3dmObjectAttributes& a, const ON_3dmObjectAttributes& b) {
  EXPECT_EQ(a.m_uuid, b.m_uuid);
  EXPECT_EQ(0, a.m_name.Compare(b.m_name));
  EXPECT_EQ(0, a.m_url.Compare(b.m_url));
  EXPECT_EQ(a.m_layer_index, b.m_layer_index);
  EXPECT_EQ(a.m_material_index, b.m_material_index);
  EXPECT_EQ(static_cast<unsigned int>(a.m_color), static_cast<unsigned int>(b.m_color));
  EXPECT_EQ(a.ColorSource(), b.ColorSource());
  EXPECT_EQ(a.Mode(), b.Mode());
  EXPECT_EQ(a.LinetypeSource(), b.LinetypeSource());
  EXPECT_EQ(a.MaterialSource(), b.MaterialSource());
  EXPECT_EQ(a.m_wire_density, b.m_wire_density);
  EXPECT_EQ(a.m_object_decoration, b.m_object_decoration);
  EXPECT_EQ(a.m_bVisible, b.m_bVisible);
  ASSERT_EQ(a.m_group.Count(), b.m_group.Count());
  for (int i = 0; i < a.m_group.Count(); i++)
    EXPECT_EQ(a.m_group[i], b.m_group[i]);
}

// Offset of the first occurrence of needle in bytes, or npos.
size_t Find(const Bytes& bytes, const void* needle, size_t size, size_t from = 0) {
  const unsigned char* n = static_cast<const unsigned char*>(needle);
  for (size_t i = from; i + size <= bytes.size(); i++) {
    if (0 == std::memcmp(bytes.data() + i, n, size)) return i;
  }
  return std::string::npos;
}
} // namespace

// The same model is written and read at version 3 and then at version 2. SCOPED_TRACE tags each
// failure with its version.
TEST(ModelWrite, EveryTableReadsBackAsWritten) {
  for (int version : {3, 2}) {
    SCOPED_TRACE(version);
    ONX_Model model;
    FillModel(model);
    Bytes bytes;
    ASSERT_TRUE(WriteModel(model, version, bytes));
    ONX_Model back;
    ASSERT_TRUE(ReadModel(bytes, back));
    // m_3dm_file_version reports the version the file was written with, not the toolkit's own
    // version.
    EXPECT_EQ(version, back.m_3dm_file_version);
    EXPECT_EQ(ON::Version(), back.m_3dm_opennurbs_version);
    EXPECT_NE(std::string::npos, std::string(back.m_sStartSectionComments).find("200405180"));
    EXPECT_EQ(0, back.m_crc_error_count);

    EXPECT_EQ(0, back.m_properties.m_Application.m_application_name.Compare(L"model tests"));
    EXPECT_EQ(0, back.m_properties.m_Notes.m_notes.Compare(L"notes"));
    EXPECT_EQ(1, back.m_properties.m_RevisionHistory.m_revision_count);
    EXPECT_EQ(0, back.m_properties.m_RevisionHistory.m_sCreatedBy.Compare(L"tester"));
    EXPECT_EQ(ON::inches, back.m_settings.m_ModelUnitsAndTolerances.m_unit_system);
    EXPECT_EQ(0.125, back.m_settings.m_ModelUnitsAndTolerances.m_absolute_tolerance);

    // Both bitmap classes must come back as their own types, and in the order they were appended.
    ASSERT_EQ(2, back.m_bitmap_table.Count());
    const ON_WindowsBitmap* bitmap = ON_WindowsBitmap::Cast(back.m_bitmap_table[0]);
    ASSERT_NE(nullptr, bitmap);
    EXPECT_EQ(5, bitmap->Width());
    EXPECT_EQ(3, bitmap->Height());
    // The pixels are compared against the original model's bitmap, not against the values written
    // in FillModel.
    EXPECT_EQ(ON_WindowsBitmap::Cast(model.m_bitmap_table[0])->m_bits, bitmap->m_bits);
    const ON_EmbeddedBitmap* embedded = ON_EmbeddedBitmap::Cast(back.m_bitmap_table[1]);
    ASSERT_NE(nullptr, embedded);
    EXPECT_EQ(300u, embedded->m_buffer.size());
    EXPECT_EQ(0, embedded->m_bitmap_filename.Compare(L"image.png"));

    ASSERT_EQ(1, back.m_material_table.Count());
    EXPECT_EQ(0, back.m_material_table[0].MaterialName().Compare(L"steel"));
    EXPECT_EQ(ON_Color(10, 20, 30, 0), back.m_material_table[0].m_diffuse);
    EXPECT_EQ(12.5, back.m_material_table[0].m_shine);
    EXPECT_EQ(model.m_material_table[0].m_material_id, back.m_material_table[0].m_material_id);

    ASSERT_EQ(4, back.m_layer_table.Count());
    for (int i = 0; i < 4; i++) {
      const ON_Layer& a = model.m_layer_table[i];
      const ON_Layer& b = back.m_layer_table[i];
      EXPECT_EQ(0, a.LayerName().Compare(b.LayerName())) << i;
      EXPECT_EQ(a.Color(), b.Color()) << i;
      EXPECT_EQ(i, b.LayerIndex());
      EXPECT_EQ(a.IsVisible(), b.IsVisible()) << i;
      EXPECT_EQ(a.IsLocked(), b.IsLocked()) << i;
      EXPECT_EQ(a.Mode(), b.Mode()) << i;
    }

    ASSERT_EQ(1, back.m_group_table.Count());
    EXPECT_EQ(0, back.m_group_table[0].GroupName().Compare(L"pair"));

    ASSERT_EQ(1, back.m_light_table.Count());
    EXPECT_EQ(ON::world_spot_light, back.m_light_table[0].m_light.Style());
    EXPECT_EQ(0, back.m_light_table[0].m_light.LightName().Compare(L"spot"));
    EXPECT_EQ(ON_3dPoint(1, 2, 3), back.m_light_table[0].m_light.m_location);
    EXPECT_EQ(model.m_light_table[0].m_attributes.m_uuid,
              back.m_light_table[0].m_attributes.m_uuid);

    // The objects come back as TestMarker, so the class registered above is found on read.
    // m_bDeleteObject is true, so the read model owns them.
    ASSERT_EQ(2, back.m_object_table.Count());
    for (int i = 0; i < 2; i++) {
      const TestMarker* marker = TestMarker::Cast(back.m_object_table[i].m_object);
      ASSERT_NE(nullptr, marker);
      EXPECT_EQ(7 + i, marker->m_value);
      EXPECT_TRUE(back.m_object_table[i].m_bDeleteObject);
      ExpectSameAttributes(model.m_object_table[i].m_attributes,
                           back.m_object_table[i].m_attributes);
    }

    ASSERT_EQ(1, back.m_userdata_table.Count());
    EXPECT_EQ(model.m_userdata_table[0].m_uuid, back.m_userdata_table[0].m_uuid);
    EXPECT_EQ(model.m_userdata_table[0].m_goo, back.m_userdata_table[0].m_goo);
  }
}

// Any version other than 2 is written as 3. The case table shows this for 0, 1 and 5.
TEST(ModelWrite, VersionTwoIsKeptAndEveryOtherVersionGivesThree) {
  const struct {
    const char* name;
    int asked;
    int written;
  } cases[] = {{"two", 2, 2}, {"three", 3, 3}, {"zero", 0, 3}, {"five", 5, 3}, {"one", 1, 3}};
  for (const auto& c : cases) {
    ONX_Model model;
    // Polish first gives the empty model its default layer before the write.
    model.Polish();
    Bytes bytes;
    ASSERT_TRUE(WriteModel(model, c.asked, bytes)) << c.name;
    ASSERT_GE(bytes.size(), 32u);
    // The first 32 bytes are the 31-character signature, padded with spaces, followed by one
    // version digit.
    EXPECT_EQ(std::string("3D Geometry File Format        ") + char('0' + c.written),
              std::string(bytes.begin(), bytes.begin() + 32))
        << c.name;
  }
}

TEST(ModelWrite, AnEmptyPolishedModelHoldsTheDefaultLayerAndNoObject) {
  ONX_Model model;
  model.Polish();
  Bytes bytes;
  ASSERT_TRUE(WriteModel(model, 2, bytes));
  ONX_Model back;
  ASSERT_TRUE(ReadModel(bytes, back));
  EXPECT_EQ(2, back.m_3dm_file_version);
  ASSERT_EQ(1, back.m_layer_table.Count());
  EXPECT_EQ(0, back.m_layer_table[0].LayerName().Compare(L"Default"));
  EXPECT_EQ(0, back.m_layer_table[0].LayerIndex());
  EXPECT_EQ(0, back.m_object_table.Count());
  // m_file_length records the number of bytes that were read, which here is the whole buffer.
  EXPECT_EQ(bytes.size(), back.m_file_length);

  // Polish adds no font or dimension style: a version-3 file of an empty model holds none.
  ASSERT_TRUE(WriteModel(model, 3, bytes));
  ASSERT_TRUE(ReadModel(bytes, back));
  EXPECT_EQ(0, back.m_font_table.Count());
  EXPECT_EQ(0, back.m_dimstyle_table.Count());
}

// Each table's code is searched for as its four in-memory bytes. The version-2 file must contain
// none of them, while the version-3 file must contain each and read back one entry per table.
TEST(ModelWrite, VersionTwoHasNoFontDimStyleOrDefinitionTable) {
  ONX_Model model;
  model.m_font_table.Append(new ON_Font);
  model.m_dimstyle_table.Append(new ON_DimStyle);
  model.m_idef_table.AppendNew().SetName(L"block");
  model.Polish();
  Bytes v2, v3;
  ASSERT_TRUE(WriteModel(model, 2, v2));
  ASSERT_TRUE(WriteModel(model, 3, v3));
  for (unsigned int tcode :
       {TCODE_FONT_TABLE, TCODE_DIMSTYLE_TABLE, TCODE_INSTANCE_DEFINITION_TABLE}) {
    EXPECT_EQ(std::string::npos, Find(v2, &tcode, 4)) << std::hex << tcode;
    EXPECT_NE(std::string::npos, Find(v3, &tcode, 4)) << std::hex << tcode;
  }
  ONX_Model back;
  ASSERT_TRUE(ReadModel(v3, back));
  EXPECT_EQ(1, back.m_font_table.Count());
  EXPECT_EQ(1, back.m_dimstyle_table.Count());
  ASSERT_EQ(1, back.m_idef_table.Count());
  EXPECT_STREQ(L"block", back.m_idef_table[0].Name());
}

// A layer stored with index 5 at position 0 makes Audit return a negative value. With that, Write
// fails before any byte reaches the buffer.
TEST(ModelWrite, AFatalAuditWritesNothing) {
  ONX_Model model;
  model.m_layer_table.Append(MakeLayer(L"Walls", ON_Color(1, 2, 3, 0), 5));
  EXPECT_LT(model.Audit(false), 0);
  EXPECT_FALSE(model.IsValid());
  Bytes bytes;
  EXPECT_FALSE(WriteModel(model, 3, bytes));
  EXPECT_TRUE(bytes.empty());

  int repairs = 0;
  // A repairing audit counts a single repair, sets the layer index back to its position 0, and the
  // write then succeeds.
  EXPECT_GE(model.Audit(true, &repairs), 0);
  EXPECT_EQ(1, repairs);
  EXPECT_EQ(0, model.m_layer_table[0].LayerIndex());
  EXPECT_TRUE(WriteModel(model, 3, bytes));
}

// Polish adds the Default layer only when the layer table is empty. It gives fresh, distinct uuids
// only to objects with a nil uuid and leaves set uuids alone.
TEST(ModelPolish, AddsTheDefaultLayerAndFreshIdsOnlyWhereMissing) {
  ONX_Model model;
  ON_3dmObjectAttributes kept;
  kept.m_uuid = Uuid("66666666-2222-3333-4444-555555555555");
  AddMarker(model, 1, ON_3dmObjectAttributes());
  AddMarker(model, 2, kept);
  AddMarker(model, 3, ON_3dmObjectAttributes());
  // This lookup builds the uuid index while two ids are still nil. The later lookups show that
  // Polish leaves an index that finds the new ids, even though the object count stayed at 3.
  EXPECT_EQ(1, model.ObjectIndex(kept.m_uuid)); // builds the uuid index before Polish
  model.Polish();
  ASSERT_EQ(1, model.m_layer_table.Count());
  EXPECT_EQ(0, model.m_layer_table[0].LayerName().Compare(L"Default"));
  EXPECT_EQ(kept.m_uuid, model.m_object_table[1].m_attributes.m_uuid);
  const ON_UUID a = model.m_object_table[0].m_attributes.m_uuid;
  const ON_UUID c = model.m_object_table[2].m_attributes.m_uuid;
  EXPECT_FALSE(ON_UuidIsNil(a));
  EXPECT_FALSE(ON_UuidIsNil(c));
  EXPECT_NE(a, c);
  // The ids Polish gave are found although the table's size did not change.
  EXPECT_EQ(0, model.ObjectIndex(a));
  EXPECT_EQ(2, model.ObjectIndex(c));

  ONX_Model with_layer;
  with_layer.m_layer_table.Append(MakeLayer(L"Walls", ON_Color(1, 2, 3, 0), 0));
  with_layer.Polish();
  ASSERT_EQ(1, with_layer.m_layer_table.Count());
  EXPECT_EQ(0, with_layer.m_layer_table[0].LayerName().Compare(L"Walls"));
}

// A nil uuid is never found. With a repeated uuid the lower table index is returned, here 1 rather
// than 2.
TEST(ModelLookup, ObjectIndexByUuid) {
  ONX_Model model;
  ON_3dmObjectAttributes a;
  a.m_uuid = Uuid("77777777-2222-3333-4444-555555555555");
  AddMarker(model, 1, ON_3dmObjectAttributes()); // nil uuid
  AddMarker(model, 2, a);
  AddMarker(model, 3, a); // the same uuid again: the earlier entry wins
  EXPECT_EQ(-1, model.ObjectIndex(ON_nil_uuid));
  EXPECT_EQ(1, model.ObjectIndex(a.m_uuid));
  EXPECT_EQ(-1, model.ObjectIndex(Uuid("88888888-2222-3333-4444-555555555555")));

  // The index follows the table when its size changes.
  ON_3dmObjectAttributes b;
  b.m_uuid = Uuid("88888888-2222-3333-4444-555555555555");
  AddMarker(model, 4, b);
  EXPECT_EQ(3, model.ObjectIndex(b.m_uuid));
  // After Remove(1) the second entry with uuid a moves from index 2 to 1, and b moves from 3 to 2.
  // The index follows the table, so both lookups give the shifted positions.
  model.m_object_table.Remove(1);
  EXPECT_EQ(1, model.ObjectIndex(a.m_uuid));
  EXPECT_EQ(2, model.ObjectIndex(b.m_uuid));
}

// Names match without regard to case, and the first match in table order wins, so "BLOCK 1" finds
// index 0, not 1. Empty and null names return -1, as do nil or unknown uuids.
TEST(ModelLookup, InstanceDefinitionByUuidAndByNameWithoutRegardToCase) {
  ONX_Model model;
  const wchar_t* names[] = {L"Block 1", L"BLOCK 1", L"Other"};
  for (int i = 0; i < 3; i++) {
    ON_InstanceDefinition& idef = model.m_idef_table.AppendNew();
    idef.SetName(names[i]);
    idef.SetUuid(Uuid(i == 0 ? "99999999-0000-0000-0000-000000000001"
                             : (i == 1 ? "99999999-0000-0000-0000-000000000002"
                                       : "99999999-0000-0000-0000-000000000003")));
  }
  const struct {
    const char* name;
    const wchar_t* query;
    int expected;
  } by_name[] = {{"exact", L"Block 1", 0},      {"other case finds the first", L"BLOCK 1", 0},
                 {"lower case", L"block 1", 0}, {"third", L"OTHER", 2},
                 {"no match", L"Block 2", -1},  {"empty", L"", -1},
                 {"null", nullptr, -1}};
  for (const auto& c : by_name)
    EXPECT_EQ(c.expected, model.IDefIndex(c.query)) << c.name;
  EXPECT_EQ(1, model.IDefIndex(Uuid("99999999-0000-0000-0000-000000000002")));
  EXPECT_EQ(-1, model.IDefIndex(ON_nil_uuid));
  EXPECT_EQ(-1, model.IDefIndex(Uuid("99999999-0000-0000-0000-000000000009")));
}

// Copying an owning entry duplicates the object: a new pointer holds the same value. Copying a
// non-owning entry shares the pointer and stays non-owning. `marker` stays owned by `owner` alone.
TEST(ModelObject, CopiesDuplicateAnOwnedObject) {
  ONX_Model_Object owner;
  TestMarker* marker = new TestMarker;
  marker->m_value = 5;
  owner.m_object = marker;
  owner.m_bDeleteObject = true;
  ONX_Model_Object copy(owner);
  ASSERT_NE(nullptr, copy.m_object);
  EXPECT_NE(owner.m_object, copy.m_object);
  EXPECT_EQ(5, TestMarker::Cast(copy.m_object)->m_value);

  ONX_Model_Object borrower;
  borrower.m_object = marker;
  ONX_Model_Object shared(borrower);
  EXPECT_EQ(marker, shared.m_object);
  EXPECT_FALSE(shared.m_bDeleteObject);
}

// Destroy clears every table and the properties, and sets the unit system back to millimeters. A
// uuid that FillModel used is no longer found afterwards.
TEST(ModelDestroy, EmptiesEveryTable) {
  ONX_Model model;
  FillModel(model);
  model.Destroy();
  EXPECT_EQ(0, model.m_bitmap_table.Count());
  EXPECT_EQ(0, model.m_material_table.Count());
  EXPECT_EQ(0, model.m_layer_table.Count());
  EXPECT_EQ(0, model.m_group_table.Count());
  EXPECT_EQ(0, model.m_light_table.Count());
  EXPECT_EQ(0, model.m_object_table.Count());
  EXPECT_EQ(0, model.m_userdata_table.Count());
  EXPECT_TRUE(model.m_properties.m_Application.m_application_name.IsEmpty());
  EXPECT_EQ(ON::millimeters, model.m_settings.m_ModelUnitsAndTolerances.m_unit_system);
  EXPECT_EQ(-1, model.ObjectIndex(Uuid("33333333-2222-3333-4444-555555555555")));
}

namespace {
// A written v3 model with two layers and two objects, for damage tests.
Bytes SampleArchive() {
  // EXPECT_TRUE is used instead of ASSERT_TRUE because ASSERT_* cannot be used in a function that
  // returns a value.
  ONX_Model model;
  FillModel(model);
  Bytes bytes;
  EXPECT_TRUE(WriteModel(model, 3, bytes));
  return bytes;
}
} // namespace

// Each damaged file must make Read return false. Whatever the read had reached must stay in the
// model, and the log must carry a message, a chunk code and an offset range.
TEST(ModelRead, FailuresAreReportedAndThePartialModelKept) {
  const Bytes good = SampleArchive();
  const unsigned int layer_table = TCODE_LAYER_TABLE;
  const size_t layer_offset = Find(good, &layer_table, 4);
  const unsigned int object_table = TCODE_OBJECT_TABLE;
  const size_t object_offset = Find(good, &object_table, 4);
  ASSERT_NE(std::string::npos, layer_offset);
  ASSERT_NE(std::string::npos, object_offset);
  // The "Locked" layer's name, inside the layer table's CRC-checked class data.
  const char16_t locked_name[] = u"Locked";
  const size_t name_offset = Find(good, locked_name, 12, layer_offset);
  ASSERT_NE(std::string::npos, name_offset);

  // The first marker's class data: version 1.0, then its value 7.
  const unsigned char marker_data[5] = {0x10, 7, 0, 0, 0};
  const size_t marker_offset = Find(good, marker_data, 5, object_offset);
  ASSERT_NE(std::string::npos, marker_offset);

  const size_t end = good.size();
  // kWholeFile in first and last marks a failure with no offset: the log must then be exactly the
  // message and a newline.
  const size_t whole = ON_BinaryArchive::kWholeFile;
  // The error log names what failed, the chunk it failed in (0: none) and an offset in
  // [first, last], or no offset for a failure of the whole file.
  const struct {
    const char* name;
    Bytes bytes;
    int min_layers; // what the partial model must still hold
    int min_objects;
    const char* what;
    unsigned int tcode;
    size_t first, last;
  } cases[] = {
      {"no signature",
       [&] {
         Bytes b = good;
         // Changing the first byte breaks the signature, so nothing is read.
         b[0] = 'X';
         return b;
       }(),
       0, 0, "not a 3DM file", 0, whole, whole},
      {"version 0",
       [&] {
         Bytes b = good;
         // Byte 31 is the version digit of the 32-byte header. The expected offset of 24 for
         // version 0 comes from the case table.
         b[31] = '0';
         return b;
       }(),
       0, 0, "archive version 0", 0, 24, 24},
      {"version 4",
       [&] {
         Bytes b = good;
         b[31] = '4';
         return b;
       }(),
       0, 0, "archive version 4 is not one this toolkit reads (1 to 3)", 0, whole, whole},
      {"version 50: a version 5 file",
       [&] {
         Bytes b = good;
         // Bytes 30 and 31 become "50", and the test expects the log to report this as version 5.
         b[30] = '5';
         b[31] = '0';
         return b;
       }(),
       0, 0, "archive version 5 is not one this toolkit reads (1 to 3)", 0, whole, whole},
      {"cut in the object table", Bytes(good.begin(), good.begin() + object_offset + 40), 4, 0,
       "runs past the end of the file", TCODE_OBJECT_TABLE, object_offset, object_offset},
      {"cut before the end mark", Bytes(good.begin(), good.end() - 12), 4, 2,
       "the file ends before its end mark", 0, end - 12, end - 12},
      {"crc error in a layer record",
       [&] {
         Bytes b = good;
         // Flipping bit 0x20 turns the ASCII letter of the name's first UTF-16 unit into the other
         // case. The chunk's CRC then fails at an offset between the layer table's start and the
         // name.
         b[name_offset] ^= 0x20;
         return b;
       }(),
       4, 2, "CRC mismatch", TCODE_OPENNURBS_CLASS_DATA, layer_offset, name_offset},
      {"crc error in an object record",
       [&] {
         Bytes b = good;
         // The byte after the version byte is the low byte of the value 7. Setting it to 9 breaks
         // that object chunk's CRC.
         b[marker_offset + 1] = 9;
         return b;
       }(),
       4, 2, "CRC mismatch", TCODE_OPENNURBS_CLASS_DATA, object_offset, marker_offset},
      {"empty", Bytes(), 0, 0, "not a 3DM file", 0, whole, whole},
  };
  for (const auto& c : cases) {
    ONX_Model model;
    std::string log;
    EXPECT_FALSE(ReadModel(c.bytes, model, &log)) << c.name;
    EXPECT_GE(model.m_layer_table.Count(), c.min_layers) << c.name;
    EXPECT_GE(model.m_object_table.Count(), c.min_objects) << c.name;

    EXPECT_NE(std::string::npos, log.find(c.what)) << c.name << ": " << log;
    char chunk[32];
    // The chunk text must appear exactly when the case names a chunk code, and it is formatted as
    // eight upper-case hex digits.
    std::snprintf(chunk, sizeof(chunk), " in chunk 0x%08X ", c.tcode);
    EXPECT_EQ(c.tcode != 0, log.find(chunk) != std::string::npos) << c.name << ": " << log;
    const size_t at = log.rfind(" at offset ");
    if (c.first == whole) {
      EXPECT_EQ(std::string(c.what) + "\n", log) << c.name;
      continue;
    }
    ASSERT_NE(std::string::npos, at) << c.name << ": " << log;
    // The number is parsed from just after the last " at offset ", which is 11 characters long.
    const size_t offset = std::stoul(log.substr(at + 11));
    EXPECT_GE(offset, c.first) << c.name << ": " << log;
    EXPECT_LE(offset, c.last) << c.name << ": " << log;
    EXPECT_EQ('\n', log.back()) << c.name;
  }
}

TEST(ModelRead, ASuccessfulReadLeavesTheErrorLogEmptyAndAFileThatDoesNotOpenIsNamed) {
  ONX_Model model;
  std::string log = "untouched";
  EXPECT_TRUE(ReadModel(SampleArchive(), model, &log));
  // ReadModel always clears the string, so an empty log here means the successful read wrote
  // nothing to it.
  EXPECT_TRUE(log.empty()) << log;

  ON_wString text;
  ON_TextLog error_log(text);
  // When the path cannot be opened, the log holds "cannot open" followed by the path and a
  // newline.
  EXPECT_FALSE(model.Read("/nonexistent/folder/model.3dm", &error_log));
  EXPECT_STREQ(L"cannot open /nonexistent/folder/model.3dm\n", text.Array());
}

TEST(ModelRead, EveryTruncationFailsCleanly) {
  const Bytes good = SampleArchive();
  // Every prefix length from 0 up to one short of the full size must make the read fail.
  for (size_t n = 0; n < good.size(); n++) {
    ONX_Model model;
    EXPECT_FALSE(ReadModel(Bytes(good.begin(), good.begin() + n), model)) << n;
  }
}

TEST(ModelRead, UnknownClassesAreSkippedAndTheReadSucceeds) {
  Bytes bytes = SampleArchive();
  const ON_UUID marker = Uuid(kMarkerClassUuid);
  // The first occurrence of the marker's class uuid belongs to the first object record, since the
  // objects come after every other table.
  const size_t first = Find(bytes, &marker, sizeof(marker));
  ASSERT_NE(std::string::npos, first);
  // Another class uuid for the first object (the chunk's CRC must follow the change).
  bytes[first] ^= 0xFF;
  const ON__UINT32 crc = ON_CRC32(0, sizeof(ON_UUID), bytes.data() + first);
  std::memcpy(bytes.data() + first + sizeof(ON_UUID), &crc, 4);
  ONX_Model model;
  EXPECT_TRUE(ReadModel(bytes, model));
  // The record with the unknown class is skipped, and the read still succeeds. Only the second
  // marker, value 8, remains.
  ASSERT_EQ(1, model.m_object_table.Count());
  EXPECT_EQ(8, TestMarker::Cast(model.m_object_table[0].m_object)->m_value);
}

TEST(ModelRead, SingleByteCorruptionsNeverCrash) {
  const Bytes good = SampleArchive();
  for (size_t i = 0; i < good.size(); i++) {
    Bytes b = good;
    // Every byte is damaged in turn, and the result is ignored: the test only requires that each
    // read returns.
    b[i] ^= 0x5A;
    ONX_Model model;
    ReadModel(b, model); // either result is acceptable; it must return
  }
  SUCCEED();
}

TEST(ModelRead, AFileThatDoesNotOpenLeavesTheModelAsItWas) {
  ONX_Model model;
  FillModel(model);
  // Both the narrow and the wide path overloads must fail to open without changing FillModel's 4
  // layers and 2 objects.
  EXPECT_FALSE(model.Read("/nonexistent/folder/model.3dm"));
  EXPECT_FALSE(model.Read(L"/nonexistent/folder/model.3dm"));
  EXPECT_EQ(4, model.m_layer_table.Count());
  EXPECT_EQ(2, model.m_object_table.Count());
}

// Each case gives Audit one non-fatal problem. Warning code 1 is a nil object id, 2 a repeated id,
// and 4 a layer index outside the table. One repairing audit fixes it, and a later audit reports
// 0.
TEST(ModelAudit, NonFatalProblemsAreCountedAndRepaired) {
  const ON_UUID same = Uuid("12121212-2222-3333-4444-555555555555");
  const struct {
    const char* name;
    ON_UUID first_id;
    ON_UUID second_id;
    int second_layer;
    int expected_code;
  } cases[] = {
      {"nil object id", ON_nil_uuid, Uuid("13131313-2222-3333-4444-555555555555"), 0, 1},
      {"repeated object id", same, same, 0, 2},
      {"layer index outside the table", same, Uuid("14141414-2222-3333-4444-555555555555"), 7, 4},
  };
  for (const auto& c : cases) {
    ONX_Model model;
    model.m_layer_table.Append(MakeLayer(L"Default", ON_Color(0u), 0));
    ON_3dmObjectAttributes a, b;
    a.m_uuid = c.first_id;
    b.m_uuid = c.second_id;
    b.m_layer_index = c.second_layer;
    AddMarker(model, 1, a);
    AddMarker(model, 2, b);
    ON_SimpleArray<int> warnings;
    EXPECT_EQ(1, model.Audit(false, nullptr, nullptr, &warnings)) << c.name;
    ASSERT_EQ(1, warnings.Count()) << c.name;
    EXPECT_EQ(c.expected_code, warnings[0]) << c.name;
    int repairs = 0;
    EXPECT_EQ(1, model.Audit(true, &repairs)) << c.name;
    EXPECT_EQ(1, repairs) << c.name;
    EXPECT_EQ(0, model.Audit(false)) << c.name;
  }
}

// An entry without an object and layer names that are empty or repeated without regard to case
// give warnings 3, 5 and 6, in table order. A repairing audit counts no repairs and leaves them.
TEST(ModelAudit, MissingObjectsAndLayerNamesAreWarnedInTableOrderAndNotRepaired) {
  ONX_Model model;
  model.m_layer_table.Append(MakeLayer(L"Walls", ON_Color(0u), 0));
  model.m_layer_table.Append(MakeLayer(L"", ON_Color(0u), 1));
  model.m_layer_table.Append(MakeLayer(L"WALLS", ON_Color(0u), 2));
  ONX_Model_Object& empty = model.m_object_table.AppendNew();
  empty.m_attributes.m_uuid = Uuid("18181818-2222-3333-4444-555555555555");
  for (bool repair : {false, true}) {
    ON_SimpleArray<int> warnings;
    // Starting repairs at -1 shows that Audit writes 0 there rather than leaving it untouched.
    int repairs = -1;
    EXPECT_EQ(3, model.Audit(repair, &repairs, nullptr, &warnings)) << repair;
    EXPECT_EQ(0, repairs) << repair;
    ASSERT_EQ(3, warnings.Count()) << repair;
    EXPECT_EQ(3, warnings[0]) << repair; // the entry without an object
    EXPECT_EQ(5, warnings[1]) << repair; // the layer without a name
    EXPECT_EQ(6, warnings[2]) << repair; // "WALLS" repeats "Walls"
  }
}

// Each case builds a bitmap record by hand and reads it back through ReadCompressed.
TEST(ModelBitmap, PaletteLengthsOfOldAndNewWritersAreBothRead) {
  // 8-bit images: old writers leave biClrUsed 0 and mean a full palette of 256 entries, others
  // store no palette; palette and pixels may also come as two buffers.
  const int kPixels = 16;
  const struct {
    const char* name;
    int clr_used;
    std::vector<size_t> buffers;
    bool ok;
    size_t palette_bytes;
  } cases[] = {
      {"full palette implied", 0, {1024 + kPixels}, true, 1024},
      {"no palette", 0, {kPixels}, true, 0},
      {"stated palette", 4, {16 + kPixels}, true, 16},
      {"two buffers", 0, {1024, kPixels}, true, 1024},
      {"sizes that fit no reading", 0, {kPixels + 3}, false, 0},
  };
  for (const auto& c : cases) {
    ON_BinaryArchiveBuffer out(ON::write3dm);
    out.SetArchive3dmVersion(3);
    // The header fields are written in the order of a BITMAPINFOHEADER: size 40, width 4 and
    // height 4, then 1 plane and 8 bits per pixel. A 4 by 4 image at 8 bits needs kPixels bytes of
    // pixels.
    const int header[3] = {40, 4, 4};
    ASSERT_TRUE(out.WriteInt(3, header));
    ASSERT_TRUE(out.WriteShort(static_cast<short>(1)) && out.WriteShort(static_cast<short>(8)));
    // The fields after the bit count are compression, image size kPixels, two resolutions,
    // biClrUsed and the important-colour count. Only biClrUsed changes between cases.
    const int rest[6] = {0, kPixels, 0, 0, c.clr_used, 0};
    ASSERT_TRUE(out.WriteInt(6, rest));
    // Each size in the list becomes its own compressed buffer. "two buffers" sends the palette and
    // the pixels separately.
    for (size_t size : c.buffers) {
      const Bytes data(size, 0x11);
      ASSERT_TRUE(out.WriteCompressedBuffer(size, data.data()));
    }
    const Bytes bytes(out.Buffer(), out.Buffer() + out.SizeOfBuffer());
    ON_BinaryArchiveBuffer in(ON::read3dm, bytes.data(), bytes.size());
    in.SetArchive3dmVersion(3);
    ON_WindowsBitmap bitmap;
    EXPECT_EQ(c.ok, bitmap.ReadCompressed(in)) << c.name;
    if (!c.ok) continue;
    EXPECT_EQ(c.palette_bytes, bitmap.m_palette.size()) << c.name;
    EXPECT_EQ(static_cast<size_t>(kPixels), bitmap.SizeofImage()) << c.name;
    EXPECT_EQ(8, bitmap.BitsPerPixel()) << c.name;
  }
}

// A material whose index differs from its position gives warning 7, which is not fatal.
TEST(ModelAudit, MaterialNumbersAreWarningsAndSelfPlacingDefinitionsAreFatal) {
  ONX_Model model;
  model.Polish();
  model.m_material_table.AppendNew().SetMaterialIndex(3);
  ON_SimpleArray<int> warnings;
  EXPECT_EQ(1, model.Audit(false, nullptr, nullptr, &warnings));
  ASSERT_EQ(1, warnings.Count());
  EXPECT_EQ(7, warnings[0]);

  const ON_UUID idef_id = Uuid("15151515-2222-3333-4444-555555555555");
  const ON_UUID member_id = Uuid("16161616-2222-3333-4444-555555555555");
  // The definition lists member_id as a member, and that object is an instance reference back to
  // the same definition. Audit must then return a negative value. Pointing the reference at
  // another uuid makes the audit non-fatal again.
  ON_InstanceDefinition& idef = model.m_idef_table.AppendNew();
  idef.SetName(L"loop");
  idef.SetUuid(idef_id);
  idef.m_object_uuid.Append(member_id);
  ON_InstanceRef* ref = new ON_InstanceRef;
  ref->m_instance_definition_uuid = idef_id;
  ONX_Model_Object& mo = model.m_object_table.AppendNew();
  mo.m_object = ref;
  mo.m_bDeleteObject = true;
  mo.m_attributes.m_uuid = member_id;
  mo.m_attributes.SetMode(ON::idef_object);
  EXPECT_LT(model.Audit(false), 0);
  ref->m_instance_definition_uuid = Uuid("17171717-2222-3333-4444-555555555555");
  EXPECT_GE(model.Audit(false), 0);
}

// For each case the same cloud is written at both versions. Version 2 stores one point object per
// cloud point, each with the cloud's uuid and name. An empty cloud gives no object. Version 3
// keeps one point cloud.
TEST(ModelWrite, VersionTwoWritesAPointCloudAsOnePointPerCloudPoint) {
  const struct {
    const char* name;
    int points;
  } cases[] = {{"three points", 3}, {"empty cloud", 0}};
  for (const auto& c : cases) {
    ONX_Model model;
    ON_PointCloud* cloud = new ON_PointCloud;
    for (int i = 0; i < c.points; i++)
      cloud->AppendPoint(ON_3dPoint(i, 2.0 * i, 0.5));
    ONX_Model_Object& mo = model.m_object_table.AppendNew();
    mo.m_object = cloud;
    mo.m_bDeleteObject = true;
    mo.m_attributes.m_uuid = Uuid("18181818-2222-3333-4444-555555555555");
    mo.m_attributes.m_name = L"cloud";
    model.Polish();
    Bytes v2, v3;
    ASSERT_TRUE(WriteModel(model, 2, v2)) << c.name;
    ASSERT_TRUE(WriteModel(model, 3, v3)) << c.name;
    ONX_Model back2, back3;
    ASSERT_TRUE(ReadModel(v2, back2)) << c.name;
    ASSERT_TRUE(ReadModel(v3, back3)) << c.name;
    // The number of version-2 objects equals the point count, and the points come back in the
    // cloud's order.
    ASSERT_EQ(c.points, back2.m_object_table.Count()) << c.name;
    for (int i = 0; i < c.points; i++) {
      const ON_Point* point = ON_Point::Cast(back2.m_object_table[i].m_object);
      ASSERT_NE(nullptr, point) << c.name;
      EXPECT_EQ(ON_3dPoint(i, 2.0 * i, 0.5), point->point) << c.name;
      EXPECT_EQ(mo.m_attributes.m_uuid, back2.m_object_table[i].m_attributes.m_uuid) << c.name;
      EXPECT_EQ(0, back2.m_object_table[i].m_attributes.m_name.Compare(L"cloud")) << c.name;
    }
    ASSERT_EQ(1, back3.m_object_table.Count()) << c.name;
    const ON_PointCloud* cloud3 = ON_PointCloud::Cast(back3.m_object_table[0].m_object);
    ASSERT_NE(nullptr, cloud3) << c.name;
    EXPECT_EQ(c.points, cloud3->PointCount()) << c.name;
  }
}
