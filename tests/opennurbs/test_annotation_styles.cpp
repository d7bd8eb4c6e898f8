// Tests of ON_Font, ON_DimStyle, ON_3dmAnnotationSettings and ON_TextDot: defaults, class data
// of the minor versions other writers use, and round trips.
#include "annot_roundtrip.h"

#include <gtest/gtest.h>

#include <functional>

using annot_test::RoundTrip;

namespace {

// Copies the bytes written so far, so that a separate reading buffer can be built over them.
std::vector<unsigned char> Bytes(const ON_BinaryArchiveBuffer& out) {
  return std::vector<unsigned char>(out.Buffer(), out.Buffer() + out.SizeOfBuffer());
}

// Class data written by fill into a version 3 memory archive, then read by read.
template <class T>
bool ReadData(const std::function<void(ON_BinaryArchive&)>& fill, T& obj, int version = 3) {
  // Both buffers get the same archive version: the alignment test below shows that what is stored
  // and read back can depend on it.
  ON_BinaryArchiveBuffer out(ON::write3dm);
  out.SetArchive3dmVersion(version);
  fill(out);
  const std::vector<unsigned char> bytes = Bytes(out);
  ON_BinaryArchiveBuffer in(ON::read3dm, bytes.data(), bytes.size());
  in.SetArchive3dmVersion(version);
  return obj.Read(in);
}

// The face name is a fixed block of 64 16-bit units, 128 bytes. Each char is widened by its byte
// value, and the units after the name stay zero. The loop stops at the terminator or after 64
// units.
void WriteFace(ON_BinaryArchive& a, const char* face) {
  unsigned short units[64] = {};
  for (int i = 0; face[i] && i < 64; ++i)
    units[i] = static_cast<unsigned char>(face[i]);
  a.WriteShort(64, units);
}

} // namespace

// A default font has no face name and index -1, and IsValid is false for it.
TEST(Font, DefaultHasEmptyFaceName) {
  const ON_Font font;
  EXPECT_STREQ(font.FontFaceName(), L"");
  EXPECT_STREQ(font.FontName(), L"");
  EXPECT_EQ(font.FontIndex(), -1);
  EXPECT_EQ(font.FontWeight(), ON_Font::normal_weight);
  EXPECT_FALSE(font.IsItalic());
  EXPECT_DOUBLE_EQ(font.LinefeedRatio(), 1.6);
  EXPECT_FALSE(font.IsValid());
}

TEST(Font, RoundTripKeepsEveryField) {
  ON_Font font;
  font.SetFontName(L"Default");
  font.SetFontIndex(0);
  font.SetFontFaceName(L"Arial");
  font.SetBold(true);
  font.SetIsItalic(true);
  font.SetLinefeedRatio(1.25);
  EXPECT_TRUE(font.IsValid());
  auto back = RoundTrip<ON_Font>(font, 3);
  ASSERT_TRUE(back);
  EXPECT_STREQ(back->FontName(), L"Default");
  EXPECT_EQ(back->FontIndex(), 0);
  EXPECT_STREQ(back->FontFaceName(), L"Arial");
  EXPECT_TRUE(back->IsBold());
  EXPECT_TRUE(back->IsItalic());
  EXPECT_DOUBLE_EQ(back->LinefeedRatio(), 1.25);
}

TEST(Font, FaceNameIsAFixedBlockOf64Units) {
  ON_Font font;
  font.SetFontFaceName(L"Arial");
  ON_BinaryArchiveBuffer out(ON::write3dm);
  out.SetArchive3dmVersion(3);
  ASSERT_TRUE(font.Write(out));
  // version, index, empty name (count 0), 64 units, weight, italic, ratio.
  EXPECT_EQ(out.SizeOfBuffer(), 1u + 4 + 4 + 128 + 4 + 4 + 8);
  // The leading byte holds the chunk version; by the packing the settings test uses, where 0x12 is
  // 1.2, 0x11 is 1.1.
  EXPECT_EQ(out.Buffer()[0], 0x11);
}

// The face name holds 64 UTF-16 units: 70 x's are cut to 64, and a character needing two units at
// positions 64 and 65 is dropped whole rather than split.
TEST(Font, FaceNamesOutsideTheBasicPlaneAndLoneSurrogatesSurviveAndLongOnesAreCut) {
  struct Case {
    const char* what;
    std::wstring face;
    std::wstring expected;
  } cases[] = {
      {"supplementary character", std::wstring(L"A") + wchar_t(0x1F600) + L"B",
       std::wstring(L"A") + wchar_t(0x1F600) + L"B"},
      {"longer than 64 units", std::wstring(70, L'x'), std::wstring(64, L'x')},
      {"pair that would be split at the end", std::wstring(63, L'y') + wchar_t(0x10400),
       std::wstring(63, L'y')},
      // As every archive string: a lone surrogate is written back as the unit it was.
      {"lone surrogates", std::wstring(L"A") + wchar_t(0xD800) + L"B" + wchar_t(0xDC00),
       std::wstring(L"A") + wchar_t(0xD800) + L"B" + wchar_t(0xDC00)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ON_Font font;
    font.SetFontFaceName(c.face.c_str());
    auto back = RoundTrip<ON_Font>(font, 3);
    ASSERT_TRUE(back);
    EXPECT_EQ(std::wstring(back->FontFaceName()), c.expected);
  }
}

// Minor 0 ends after the face name, so the weight keeps its default. Minor 2 adds an id after the
// linefeed ratio, and that trailing field must not make the read fail.
TEST(Font, ReadsMinorZeroAndTwo) {
  ON_Font v10;
  ASSERT_TRUE(ReadData<ON_Font>(
      [](ON_BinaryArchive& a) {
        a.Write3dmChunkVersion(1, 0);
        a.WriteInt(3);
        a.WriteString(ON_wString(L"Old"));
        WriteFace(a, "Courier");
      },
      v10));
  EXPECT_EQ(v10.FontIndex(), 3);
  EXPECT_STREQ(v10.FontName(), L"Old");
  EXPECT_STREQ(v10.FontFaceName(), L"Courier");
  EXPECT_EQ(v10.FontWeight(), ON_Font::normal_weight);

  ON_Font v12;
  ASSERT_TRUE(ReadData<ON_Font>(
      [](ON_BinaryArchive& a) {
        a.Write3dmChunkVersion(1, 2);
        a.WriteInt(0);
        a.WriteString(ON_wString(L"ArialMT"));
        WriteFace(a, "Arial");
        a.WriteInt(700);
        a.WriteInt(0);
        a.WriteDouble(1.6);
        a.WriteUuid(ON_UuidFromString("4f0f51fb-35d0-4865-9998-6d2c6a99721d"));
      },
      v12));
  EXPECT_STREQ(v12.FontFaceName(), L"Arial");
  EXPECT_EQ(v12.FontWeight(), 700);

  ON_Font major2;
  // An unknown major version makes Read fail.
  EXPECT_FALSE(
      ReadData<ON_Font>([](ON_BinaryArchive& a) { a.Write3dmChunkVersion(2, 0); }, major2));
}

TEST(DimStyle, DefaultsAreTheDocumentedOnes) {
  const ON_DimStyle ds;
  EXPECT_STREQ(ds.Name(), L"Default");
  EXPECT_EQ(ds.Index(), -1);
  EXPECT_DOUBLE_EQ(ds.ExtExtension(), 0.5);
  EXPECT_DOUBLE_EQ(ds.ExtOffset(), 0.5);
  EXPECT_DOUBLE_EQ(ds.ArrowSize(), 1.0);
  EXPECT_DOUBLE_EQ(ds.CenterMark(), 0.5);
  EXPECT_DOUBLE_EQ(ds.TextGap(), 0.25);
  EXPECT_DOUBLE_EQ(ds.TextHeight(), 1.0);
  EXPECT_EQ(ds.TextAlignment(), ON::dtAboveLine);
  EXPECT_EQ(ds.ArrowType(), 0);
  EXPECT_EQ(ds.AngularUnits(), 0);
  EXPECT_EQ(ds.LengthFormat(), 0);
  EXPECT_EQ(ds.AngleFormat(), 0);
  EXPECT_EQ(ds.LengthResolution(), 2);
  EXPECT_EQ(ds.AngleResolution(), 2);
  EXPECT_EQ(ds.FontIndex(), -1);
  // IsValid depends on the table index, so the default style with index -1 fails it.
  EXPECT_FALSE(ds.IsValid()); // no table index yet
}

ON_DimStyle MakeStyle() {
  ON_DimStyle ds;
  // The name has leading and trailing spaces; the test below expects SetName to trim them.
  ds.SetName(L"  Oracle dimstyle ");
  ds.SetIndex(0);
  ds.SetExtExtension(0.75);
  ds.SetExtOffset(0.625);
  ds.SetArrowSize(1.5);
  ds.SetCenterMark(0.375);
  ds.SetTextGap(0.125);
  ds.SetTextHeight(2.5);
  ds.SetTextAlignment(ON::dtInLine);
  ds.SetArrowType(2);
  ds.SetAngularUnits(1);
  ds.SetLengthFormat(1);
  ds.SetAngleFormat(1);
  ds.SetLengthResolution(4);
  ds.SetAngleResolution(3);
  ds.SetFontIndex(1);
  return ds;
}

// Doubles are compared exactly because a round trip must reproduce them bit for bit, and
// MakeStyle's values are exact in binary.
void ExpectSameStyle(const ON_DimStyle& a, const ON_DimStyle& b) {
  EXPECT_STREQ(a.Name(), b.Name());
  EXPECT_EQ(a.Index(), b.Index());
  EXPECT_EQ(a.ExtExtension(), b.ExtExtension());
  EXPECT_EQ(a.ExtOffset(), b.ExtOffset());
  EXPECT_EQ(a.ArrowSize(), b.ArrowSize());
  EXPECT_EQ(a.CenterMark(), b.CenterMark());
  EXPECT_EQ(a.TextGap(), b.TextGap());
  EXPECT_EQ(a.TextHeight(), b.TextHeight());
  EXPECT_EQ(a.TextAlignment(), b.TextAlignment());
  EXPECT_EQ(a.ArrowType(), b.ArrowType());
  EXPECT_EQ(a.AngularUnits(), b.AngularUnits());
  EXPECT_EQ(a.LengthFormat(), b.LengthFormat());
  EXPECT_EQ(a.AngleFormat(), b.AngleFormat());
  EXPECT_EQ(a.LengthResolution(), b.LengthResolution());
  EXPECT_EQ(a.AngleResolution(), b.AngleResolution());
  EXPECT_EQ(a.FontIndex(), b.FontIndex());
}

TEST(DimStyle, RoundTripKeepsEveryValue) {
  const ON_DimStyle ds = MakeStyle();
  EXPECT_STREQ(ds.Name(), L"Oracle dimstyle");
  EXPECT_TRUE(ds.IsValid());
  auto back = RoundTrip<ON_DimStyle>(ds, 3);
  ASSERT_TRUE(back);
  ExpectSameStyle(ds, *back);
}

// The 1.0 fields in their file order: lengths' resolution before angles'.
void WriteStyle10(ON_BinaryArchive& a, const ON_DimStyle& ds, int major, int minor) {
  // After the index and name come five doubles, then eight ints. There is no text height, which
  // only starts at 1.1.
  a.Write3dmChunkVersion(major, minor);
  a.WriteInt(ds.m_dimstyle_index);
  a.WriteString(ds.m_dimstyle_name);
  for (double d :
       {ds.m_extextension, ds.m_extoffset, ds.m_arrowsize, ds.m_centermark, ds.m_textgap})
    a.WriteDouble(d);
  for (int i : {ds.m_textalign, ds.m_arrowtype, ds.m_angularunits, ds.m_lengthformat,
                ds.m_angleformat, ds.m_lengthresolution, ds.m_angleresolution, ds.m_fontindex})
    a.WriteInt(i);
}

TEST(DimStyle, ReadsOlderAndNewerMinorVersions) {
  const ON_DimStyle ds = MakeStyle();

  ON_DimStyle v10;
  ASSERT_TRUE(ReadData<ON_DimStyle>([&](ON_BinaryArchive& a) { WriteStyle10(a, ds, 1, 0); }, v10));
  // The two resolutions must land in the right fields even though they are written in the reverse
  // order of the style's getters.
  EXPECT_DOUBLE_EQ(v10.TextHeight(), 1.0); // not in 1.0: the default stays
  EXPECT_EQ(v10.LengthResolution(), 4);
  EXPECT_EQ(v10.AngleResolution(), 3);

  // A 1.5 record from a later writer: 1.1's text height, then fields this toolkit skips.
  ON_DimStyle v15;
  // The fields after the text height are ones this toolkit does not keep. The read must still
  // succeed, and every kept value must match MakeStyle.
  ASSERT_TRUE(ReadData<ON_DimStyle>(
      [&](ON_BinaryArchive& a) {
        WriteStyle10(a, ds, 1, 5);
        a.WriteDouble(ds.m_textheight);
        a.WriteDouble(1.0);                 // length factor
        a.WriteString(ON_wString(L"pre"));  // prefix
        a.WriteString(ON_wString(L"post")); // suffix
        a.WriteBool(false);
      },
      v15));
  ExpectSameStyle(ds, v15);

  ON_DimStyle major0;
  // An unknown major version makes Read fail.
  EXPECT_FALSE(
      ReadData<ON_DimStyle>([&](ON_BinaryArchive& a) { WriteStyle10(a, ds, 0, 1); }, major0));
}

TEST(DimStyle, FromAnnotationSettings) {
  ON_3dmAnnotationSettings s;
  s.m_dimexe = 2.0;
  s.m_dimexo = 3.0;
  s.m_arrowlength = 4.0;
  s.m_centermark = 5.0;
  s.m_textheight = 6.0;
  s.m_textalign = ON::dtHorizontal;
  s.m_resolution = 3;
  ON_DimStyle ds = MakeStyle();
  // Assigning settings replaces the style's values, its name included. The settings have no text
  // gap field, so the expected 1.5 comes from the assignment itself. The one resolution fills both
  // the length and the angle resolution.
  ds = s;
  EXPECT_STREQ(ds.Name(), L"Default");
  EXPECT_EQ(ds.ExtExtension(), 2.0);
  EXPECT_EQ(ds.ExtOffset(), 3.0);
  EXPECT_EQ(ds.ArrowSize(), 4.0);
  EXPECT_EQ(ds.CenterMark(), 5.0);
  EXPECT_EQ(ds.TextGap(), 1.5);
  EXPECT_EQ(ds.TextHeight(), 6.0);
  EXPECT_EQ(ds.TextAlignment(), ON::dtHorizontal);
  EXPECT_EQ(ds.LengthResolution(), 3);
  EXPECT_EQ(ds.AngleResolution(), 3);
}

TEST(AnnotationSettings, DefaultsAreOneForSizesAndZeroForFormats) {
  const ON_3dmAnnotationSettings s;
  for (double v : {s.m_dimscale, s.m_textheight, s.m_dimexe, s.m_dimexo, s.m_arrowlength,
                   s.m_arrowwidth, s.m_centermark})
    EXPECT_EQ(v, 1.0);
  for (int v : {s.m_arrowtype, s.m_angularunits, s.m_lengthformat, s.m_angleformat, s.m_textalign,
                s.m_resolution})
    EXPECT_EQ(v, 0);
  EXPECT_EQ(s.m_dimunits, ON::no_unit_system);
  EXPECT_TRUE(s.m_facename.IsEmpty());
}

// Version 2 stores alignment as a small code, and reading does not map it back: dtNormal and
// dtAboveLine both come back as 0, dtInLine as 1 and dtHorizontal as 2. Version 3 keeps the
// in-memory value.
TEST(AnnotationSettings, AlignmentIsTranslatedOnlyForVersion2) {
  struct Case {
    int in_memory;
    int stored_v2;
    int stored_v3;
  } cases[] = {
      {ON::dtNormal, 0, ON::dtNormal},
      {ON::dtHorizontal, 2, ON::dtHorizontal},
      {ON::dtAboveLine, 0, ON::dtAboveLine},
      {ON::dtInLine, 1, ON::dtInLine},
  };
  for (const Case& c : cases) {
    for (int version : {2, 3}) {
      SCOPED_TRACE(testing::Message() << "mode " << c.in_memory << " version " << version);
      ON_3dmAnnotationSettings s;
      s.m_textalign = c.in_memory;
      s.m_dimscale = 2.5;
      s.m_facename = L"Arial";
      ON_3dmAnnotationSettings back;
      ASSERT_TRUE(ReadData<ON_3dmAnnotationSettings>(
          [&](ON_BinaryArchive& a) { ASSERT_TRUE(s.Write(a)); }, back, version));
      EXPECT_EQ(back.m_textalign, version == 2 ? c.stored_v2 : c.stored_v3);
      EXPECT_EQ(back.m_dimscale, 2.5);
      EXPECT_STREQ(static_cast<const wchar_t*>(back.m_facename), L"Arial");
    }
  }
}

TEST(AnnotationSettings, LaterMinorVersionsAreRead) {
  ON_3dmAnnotationSettings s;
  s.m_resolution = 4;
  ON_3dmAnnotationSettings back;
  ASSERT_TRUE(ReadData<ON_3dmAnnotationSettings>(
      [&](ON_BinaryArchive& a) {
        // A real 1.1 body is written on its own, relabelled 1.2 in its leading byte, and given 18
        // zero bytes of later fields. It is then copied raw into the archive, and the reader must
        // step over those bytes.
        ON_BinaryArchiveBuffer body(ON::write3dm);
        body.SetArchive3dmVersion(3);
        s.Write(body);
        std::vector<unsigned char> bytes = Bytes(body);
        bytes[0] = 0x12; // 1.2, with 18 more bytes after the face name
        bytes.resize(bytes.size() + 18, 0);
        a.WriteByte(bytes.size(), bytes.data());
      },
      back));
  EXPECT_EQ(back.m_resolution, 4);
}

// A default dot has height 14, text "1" and the face "Arial bold". The round trip below sets an
// empty face and a display value and checks that both versions keep them, along with the point,
// text and height.
TEST(TextDot, DefaultsAndRoundTrip) {
  const ON_TextDot dflt;
  EXPECT_EQ(dflt.Height(), 14);
  EXPECT_STREQ(dflt.TextString(), L"1");
  EXPECT_STREQ(dflt.FontFace(), L"Arial bold");
  EXPECT_EQ(dflt.ObjectType(), ON::text_dot);

  ON_TextDot dot;
  dot.SetPoint(ON_3dPoint(3, 3, 0));
  dot.SetTextString(L"Oracle dot");
  dot.SetHeight(20);
  dot.SetFontFace(L"");
  dot.m_display = 5;
  EXPECT_TRUE(dot.IsValid());
  for (int version : {2, 3}) {
    SCOPED_TRACE(version);
    auto back = RoundTrip<ON_TextDot>(dot, version);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Point(), dot.Point());
    EXPECT_STREQ(back->TextString(), L"Oracle dot");
    EXPECT_EQ(back->Height(), 20);
    EXPECT_STREQ(back->FontFace(), L"");
    EXPECT_EQ(back->m_display, 5);
  }
}
