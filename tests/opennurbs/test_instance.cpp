// Tests of ON_InstanceDefinition and ON_InstanceRef: defaults, name trimming, class data of
// every minor version, damaged data, placement transforms.
#include "annot_roundtrip.h"

#include <gtest/gtest.h>

using annot_test::RoundTrip;
using annot_test::Uuid;

namespace {

// Sets every field to a value other than its default, so a comparison after copying or reading
// catches any field that was dropped; the two members also let ExpectSameDefinition catch a change
// of order.
ON_InstanceDefinition MakeDefinition() {
  ON_InstanceDefinition idef;
  idef.SetUuid(Uuid("0b5da841-dcd2-cb4f-8d21-6ab0baca95ee"));
  idef.SetName(L"Oracle block");
  idef.SetDescription(L"two members");
  idef.SetURL(L"http://example.invalid/block");
  idef.SetURL_Tag(L"the block");
  idef.m_object_uuid.Append(Uuid("35d52b8d-2d86-4447-b769-25750aeeb859"));
  idef.m_object_uuid.Append(Uuid("851f4635-5a59-c74e-bfad-033fac632060"));
  idef.SetBoundingBox(ON_BoundingBox(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 1, 0)));
  idef.m_idef_update_type = ON_InstanceDefinition::embedded_def;
  idef.m_source_archive = L"parts.3dm";
  return idef;
}

// Compares field by field. The ASSERT on the member count returns from this helper before the loop
// can index past the shorter list.
void ExpectSameDefinition(const ON_InstanceDefinition& a, const ON_InstanceDefinition& b) {
  EXPECT_EQ(a.Uuid(), b.Uuid());
  EXPECT_STREQ(a.Name(), b.Name());
  EXPECT_STREQ(a.Description(), b.Description());
  EXPECT_STREQ(a.URL(), b.URL());
  EXPECT_STREQ(a.URL_Tag(), b.URL_Tag());
  ASSERT_EQ(a.m_object_uuid.Count(), b.m_object_uuid.Count());
  for (int i = 0; i < a.m_object_uuid.Count(); ++i)
    EXPECT_EQ(a.m_object_uuid[i], b.m_object_uuid[i]) << "member " << i;
  EXPECT_EQ(a.m_bbox.m_min, b.m_bbox.m_min);
  EXPECT_EQ(a.m_bbox.m_max, b.m_bbox.m_max);
  EXPECT_EQ(a.m_idef_update_type, b.m_idef_update_type);
  // The casts make EXPECT_STREQ compare the two wide strings' text.
  EXPECT_STREQ(static_cast<const wchar_t*>(a.m_source_archive),
               static_cast<const wchar_t*>(b.m_source_archive));
}

// Class data of the given minor version as another writer would put it: the 1.0 fields, then
// whatever later minors add (here filler of the right size), which a reader must skip.
std::vector<unsigned char> DefinitionData(const ON_InstanceDefinition& idef, int minor,
                                          int member_count_override = -1) {
  // Writes the fields in the order the 1.0 reader expects, in an archive set to version 3 to match
  // ReadDefinitionData.
  ON_BinaryArchiveBuffer out(ON::write3dm);
  out.SetArchive3dmVersion(3);
  out.Write3dmChunkVersion(1, minor);
  out.WriteUuid(idef.m_uuid);
  // With an override, only a bare count is written and no uuids follow it, so the count claims
  // members that the rest of the data does not hold.
  if (member_count_override >= 0) {
    out.WriteInt(member_count_override);
  } else {
    out.WriteArray(idef.m_object_uuid);
  }
  out.WriteString(idef.m_name);
  out.WriteString(idef.m_description);
  out.WriteString(idef.m_url);
  out.WriteString(idef.m_url_tag);
  out.WriteBoundingBox(idef.m_bbox);
  out.WriteInt(static_cast<unsigned int>(idef.m_idef_update_type));
  out.WriteString(idef.m_source_archive);
  if (minor >= 1) {
    // Stands where minor 1 puts its 48 checksum bytes. It is not all zero, so a read passes only
    // if the reader steps over these bytes whatever they hold.
    const unsigned char checksum[48] = {7, 7, 7};
    out.WriteByte(sizeof checksum, checksum);
  }
  if (minor >= 2) out.WriteInt(2); // unit system
  if (minor >= 3) {
    out.WriteDouble(1.0);
    out.WriteBool(false);
  }
  // Copies the bytes out, because the buffer belongs to the archive object, which ends with this
  // function.
  return std::vector<unsigned char>(out.Buffer(), out.Buffer() + out.SizeOfBuffer());
}

bool ReadDefinitionData(const std::vector<unsigned char>& bytes, ON_InstanceDefinition& idef) {
  ON_BinaryArchiveBuffer in(ON::read3dm, bytes.data(), bytes.size());
  in.SetArchive3dmVersion(3);
  return idef.Read(in);
}

} // namespace

TEST(InstanceDefinition, DefaultIsEmptyNamedNilAndHasNoMembers) {
  const ON_InstanceDefinition idef;
  EXPECT_STREQ(idef.Name(), L"");
  EXPECT_TRUE(ON_UuidIsNil(idef.Uuid()));
  EXPECT_EQ(idef.m_object_uuid.Count(), 0);
  EXPECT_FALSE(idef.m_bbox.IsValid());
  EXPECT_EQ(idef.ObjectType(), ON::instance_definition);
  // A default definition has a nil uuid and an invalid box, while MakeDefinition's has both set,
  // so validity depends on those fields.
  EXPECT_FALSE(idef.IsValid()); // nil uuid, no box
  EXPECT_TRUE(MakeDefinition().IsValid());
}

TEST(InstanceDefinition, TextSettersDropSurroundingWhiteSpace) {
  ON_InstanceDefinition idef;
  idef.SetName(L"  Block 1\t");
  idef.SetDescription(L"\n about \r");
  // A null URL leaves an empty string rather than a null pointer.
  idef.SetURL(nullptr);
  EXPECT_STREQ(idef.Name(), L"Block 1");
  EXPECT_STREQ(idef.Description(), L"about");
  EXPECT_STREQ(idef.URL(), L"");
}

TEST(InstanceDefinition, CopyKeepsEverything) {
  const ON_InstanceDefinition idef = MakeDefinition();
  const ON_InstanceDefinition copy(idef);
  ExpectSameDefinition(idef, copy);
  // DuplicateObject hands back a new object that the unique_ptr then owns and frees.
  std::unique_ptr<ON_Object> dup(idef.DuplicateObject());
  ASSERT_TRUE(ON_InstanceDefinition::Cast(dup.get()));
  ExpectSameDefinition(idef, *ON_InstanceDefinition::Cast(dup.get()));
}

TEST(InstanceDefinition, RoundTripKeepsMembersInOrder) {
  const ON_InstanceDefinition idef = MakeDefinition();
  for (int version : {2, 3}) {
    SCOPED_TRACE(version);
    auto back = RoundTrip<ON_InstanceDefinition>(idef, version);
    ASSERT_TRUE(back);
    ExpectSameDefinition(idef, *back);
  }
}

// Write's output has the 1.0 fields of a minor-0 record, so the size difference is exactly the
// checksum. For example, if the minor-0 record is N bytes, Write gives N + 48 bytes and bytes N
// through N + 47 are all zero.
TEST(InstanceDefinition, WritesMinorOneWithZeroCheckSum) {
  const ON_InstanceDefinition idef = MakeDefinition();
  ON_BinaryArchiveBuffer out(ON::write3dm);
  out.SetArchive3dmVersion(3);
  ASSERT_TRUE(idef.Write(out));
  const unsigned char* data = out.Buffer();
  const size_t size = out.SizeOfBuffer();
  EXPECT_EQ(data[0], 0x11);
  // The 1.0 fields are those of a minor-0 record; 48 zero bytes follow them.
  const size_t v10 = DefinitionData(idef, 0).size();
  ASSERT_EQ(size, v10 + 48);
  for (size_t i = v10; i < size; ++i)
    EXPECT_EQ(data[i], 0) << "byte " << i;
}

TEST(InstanceDefinition, ReadsEveryMinorVersion) {
  const ON_InstanceDefinition idef = MakeDefinition();
  // Minor 6 writes the same extras as minor 3, because every extra is guarded by >=. A reader must
  // therefore accept a minor number above any it knows and still recover the 1.0 fields.
  for (int minor : {0, 1, 2, 3, 6}) {
    SCOPED_TRACE(minor);
    ON_InstanceDefinition back;
    ASSERT_TRUE(ReadDefinitionData(DefinitionData(idef, minor), back));
    ExpectSameDefinition(idef, back);
  }
}

TEST(InstanceDefinition, RefusesOtherMajorAndDamagedData) {
  const ON_InstanceDefinition idef = MakeDefinition();
  std::vector<unsigned char> bytes = DefinitionData(idef, 1);
  ON_InstanceDefinition back;

  std::vector<unsigned char> major2 = bytes;
  // The first byte holds the chunk version, 0x11 for the 1.1 record written above. 0x21 raises the
  // major to 2 and keeps the minor.
  major2[0] = 0x21;
  EXPECT_FALSE(ReadDefinitionData(major2, back));

  // A member count that the data cannot hold is refused before anything is allocated.
  EXPECT_FALSE(ReadDefinitionData(DefinitionData(idef, 1, 50000000), back));
  // The largest positive int, which can be accepted only if the count is checked against the bytes
  // that remain.
  EXPECT_FALSE(ReadDefinitionData(DefinitionData(idef, 1, 0x7FFFFFFF), back));

  // Every truncation inside the 1.0 fields fails; none reads past the end.
  const size_t v10 = DefinitionData(idef, 0).size();
  // Each prefix is shorter than the 1.0 fields, so every one ends inside them; n = 0 is an empty
  // buffer.
  for (size_t n = 0; n < v10; ++n) {
    std::vector<unsigned char> cut(bytes.begin(), bytes.begin() + n);
    EXPECT_FALSE(ReadDefinitionData(cut, back)) << "prefix " << n;
  }
}

TEST(InstanceRef, DefaultIsIdentityPlacementOfNothing) {
  const ON_InstanceRef ref;
  EXPECT_TRUE(ON_UuidIsNil(ref.m_instance_definition_uuid));
  EXPECT_TRUE(ref.m_xform.IsIdentity());
  EXPECT_FALSE(ref.m_bbox.IsValid());
  EXPECT_EQ(ref.ObjectType(), ON::instance_reference);
  EXPECT_FALSE(ref.IsValid());
}

TEST(InstanceRef, ValidityNeedsDefinitionAndInvertibleTransform) {
  ON_InstanceRef ref;
  ref.m_instance_definition_uuid = Uuid("0b5da841-dcd2-cb4f-8d21-6ab0baca95ee");
  EXPECT_TRUE(ref.IsValid());
  // A zero matrix with only the last diagonal entry set to 1 is singular, so the reference stops
  // being valid.
  ref.m_xform = ON_Xform(0);
  ref.m_xform.m_xform[3][3] = 1.0;
  EXPECT_FALSE(ref.IsValid());
}

TEST(InstanceRef, TransformAppliesAfterThePlacement) {
  ON_InstanceRef ref;
  ref.m_xform = ON_Xform(2); // scale by 2
  ON_Xform move(1);
  move.m_xform[0][3] = 40.0;
  // The move is applied on the left, after the placement. Applied the other way round, (1,0,0)
  // would move to (41,0,0) and then scale to (82,0,0).
  ASSERT_TRUE(ref.Transform(move));
  // (1,0,0) in the definition: scaled to (2,0,0), then moved to (42,0,0).
  const ON_3dPoint p = ref.m_xform * ON_3dPoint(1, 0, 0);
  EXPECT_DOUBLE_EQ(p.x, 42.0);
  EXPECT_DOUBLE_EQ(p.y, 0.0);
}

TEST(InstanceRef, RoundTripKeepsTransformRowByRow) {
  ON_InstanceRef ref;
  ref.m_instance_definition_uuid = Uuid("b0aaee69-4179-be4c-b21a-d51fbb363b5f");
  // The rows are in row-major order and map (x,y,z) to (50-2y, 5+2x, 2z), a turn of 90 degrees
  // about z with a scale of 2. Because the entries are unlike one another, a transposed write
  // would move the 50 into the bottom row and fail the check.
  const double rows[16] = {0, -2, 0, 50, 2, 0, 0, 5, 0, 0, 2, 0, 0, 0, 0, 1};
  ref.m_xform = ON_Xform(rows);
  // This is the image of the unit square under that matrix: (0,0) goes to (50,5), (1,0) to (50,7),
  // (0,1) to (48,5) and (1,1) to (48,7).
  ref.m_bbox = ON_BoundingBox(ON_3dPoint(48, 5, 0), ON_3dPoint(50, 7, 0));
  for (int version : {2, 3}) {
    SCOPED_TRACE(version);
    auto back = RoundTrip<ON_InstanceRef>(ref, version);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->m_instance_definition_uuid, ref.m_instance_definition_uuid);
    for (int i = 0; i < 16; ++i)
      EXPECT_EQ(back->m_xform.m_xform[i / 4][i % 4], rows[i]) << "entry " << i;
    EXPECT_EQ(back->m_bbox.m_min, ref.m_bbox.m_min);
    EXPECT_EQ(back->m_bbox.m_max, ref.m_bbox.m_max);
  }
}
