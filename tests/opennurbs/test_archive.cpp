// Tests of the archive: CRCs, chunk framing, primitives, strings, arrays, compressed buffers,
// class records, tables, the start section and end mark, a golden file, and damaged input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <zlib.h>

#include "opennurbs.h"
#include "scratch_dir.h"

namespace {
// Every fixture, slice and written archive in these tests is compared as a plain byte vector, so a
// failed EXPECT_EQ prints both sides byte by byte.
typedef std::vector<unsigned char> Bytes;

// Takes two hex digits at a time and stops when fewer than two characters remain, so a trailing
// odd digit is dropped. std::stoi throws on a pair that is not hex, which turns a typing mistake
// in a fixture into a test error, not a silent zero.
Bytes FromHex(const char* hex) {
  Bytes b;
  for (size_t i = 0; hex[i] && hex[i + 1]; i += 2)
    b.push_back((unsigned char)std::stoi(std::string(hex + i, 2), nullptr, 16));
  return b;
}

Bytes Written(const ON_BinaryArchiveBuffer& a) {
  // Copies what the buffer archive holds at the moment of the call, from Buffer() for
  // SizeOfBuffer() bytes, so writes made afterwards do not show in the returned vector.
  return Bytes(a.Buffer(), a.Buffer() + a.SizeOfBuffer());
}

// The 729-byte version-3 archive of the format notes (layer "Default", one point).
const char kGoldenHex[] = "33442047656f6d657472792046696c6520466f726d617420202020202020203301000000"
                          "540000002033444d20492f4f"
                          "2070726f636573736f723a204f70656e4e5552425320746f6f6c6b69742076657273696f"
                          "6e2032303034303531383020"
                          "28636f6d70696c6564206f6e204d61792031382032303034290a1a001400001010000000"
                          "260000a0bcf0f10bffffffff"
                          "00000000150000105c000000318000204400000066000000020000007b14ae47e17a843f"
                          "d5eb7bf3e9ceaa3f7b14ae47"
                          "e17a843f0000000003000000000000000000f03f0600000055006e006900740073000000"
                          "95651769380000a000000000"
                          "ffffffff000000001600001008000000ffffffff000000001000001008000000ffffffff"
                          "00000000110000108e000000"
                          "508000207e000000fa7f020072000000fbff0200140000001398809585e9d311bfe50010"
                          "830122f03b47071dfcff0200"
                          "46000000110000000000000000ffffffffffffffff000000000000000000000000000000"
                          "0000000000000000000000f0"
                          "3f08000000440065006600610075006c007400000001144d50ecff7f0280000000000000"
                          "0000ffffffff000000001800"
                          "001008000000ffffffff000000001900001008000000ffffffff00000000200000100800"
                          "0000ffffffff000000001200"
                          "001008000000ffffffff000000002100001008000000ffffffff0000000013000010c700"
                          "000070800020b70000007100"
                          "008201000000fa7f020049000000fbff0200140000001d1a10c357f1d311bfe700108301"
                          "22f04c5407a4fcff02001d00"
                          "000010000000000000f03f00000000000000400000000000000840e50b3c49ff7f028000"
                          "000000728000024a00000012"
                          "3c2d1e0f5a4b78698796a5b4c3d2e1f000000000ffffffff000000000000000000000000"
                          "00000000000000000000f03f"
                          "0100000000000000000000000000000000000000010cc3d0a87f00008200000000000000"
                          "00ffffffff00000000ff7f00"
                          "0004000000d9020000";

Bytes Slice(const Bytes& b, size_t from, size_t to) {
  // Half-open range [from, to) with no bounds check; callers must keep from <= to <= b.size().
  return Bytes(b.begin() + (long)from, b.begin() + (long)to);
}
} // namespace

// ---------------------------------------------------------------- CRCs

TEST(ArchiveCrc, Crc32MatchesZlibCheckValues) {
  // The standard CRC-32 check value for the nine ASCII digits, with a zero seed, which is how the
  // archive seeds each chunk.
  EXPECT_EQ(0xCBF43926u, ON_CRC32(0, 9, "123456789"));
  // A zero length leaves the seed unchanged, so the result is 0 and the one-character text is
  // never read.
  EXPECT_EQ(0u, ON_CRC32(0, 0, "x"));
  // Running form: the result of one call seeds the next.
  EXPECT_EQ(0xCBF43926u, ON_CRC32(ON_CRC32(0, 4, "1234"), 5, "56789"));
  // These are the sixteen uuid bytes that ClassUuidChunkBytes expects after its chunk header, so
  // the same CRC must trail them there in little-endian order.
  const Bytes uuid = FromHex("1d1a10c357f1d311bfe70010830122f0");
  EXPECT_EQ(0xA407544Cu, ON_CRC32(0, uuid.size(), uuid.data()));
}

// Every length from none to past the wide loops' strides, at every alignment, whole and in two
// pieces, agrees with zlib.
TEST(ArchiveCrc, Crc32AgreesWithZlibAtEveryLengthAndAlignment) {
  // Fills 1200 bytes from a fixed linear congruential sequence so every run checks the same data;
  // bits 16 to 23 are kept because the low bits of this recurrence repeat with short periods.
  Bytes data(1200);
  unsigned int seed = 12345;
  for (unsigned char& b : data) {
    seed = seed * 1103515245u + 12345u;
    b = (unsigned char)(seed >> 16);
  }
  // Offsets 0 to 7 move the start off any 8-byte alignment. Lengths step by 1 up to 600 and then
  // by 37, which keeps the run short while still reaching past 1190 bytes; n + offset <= size
  // keeps every span inside the data.
  for (size_t offset = 0; offset < 8; offset++)
    for (size_t n = 0; n + offset <= data.size(); n += (n < 600 ? 1 : 37)) {
      const unsigned char* p = data.data() + offset;
      // zlib's crc32 is the reference. The nonzero seed 0x1234 checks that the seed is carried in
      // as a running value and is not treated as a fresh start.
      const ON__UINT32 expected = (ON__UINT32)crc32(0x1234u, p, (uInt)n);
      ASSERT_EQ(expected, ON_CRC32(0x1234u, n, p)) << "length " << n << " offset " << offset;
      // Splitting at a third gives two pieces of different lengths and alignments. For n below 3
      // the first piece is empty, which also checks the zero-length call inside a running CRC.
      const size_t half = n / 3;
      ASSERT_EQ(expected, ON_CRC32(ON_CRC32(0x1234u, half, p), n - half, p + half))
          << "length " << n << " split at " << half;
    }
}

TEST(ArchiveCrc, Crc16PlainRemainderSeededWithOne) {
  const unsigned char zeros[2] = {0, 0};
  // Seeded with 1 and followed by two zero bytes, the CRC-16 comes out as the plain polynomial
  // remainder of the data. That remainder is what a version-1 writer stores after the body.
  const ON__UINT16 r = ON_CRC16(ON_CRC16(1, 9, "123456789"), 2, zeros);
  EXPECT_EQ(0x5E86, r);
  // The reader's rule: data plus the stored bytes (high byte first) leave zero.
  const unsigned char stored[2] = {(unsigned char)(r >> 8), (unsigned char)(r & 0xFF)};
  EXPECT_EQ(0, ON_CRC16(ON_CRC16(1, 9, "123456789"), 2, stored));
}

TEST(ArchiveCrc, Version1ChunksCheckCrc16WhenExactlyTwoBytesRemain) {
  const unsigned char body[3] = {'a', 'b', 'c'};
  const unsigned char zeros[2] = {0, 0};
  // The CRC is taken over the intact body. The damaged cases flip the body afterwards, so the
  // stored CRC no longer matches the body.
  const ON__UINT16 r = ON_CRC16(ON_CRC16(1, 3, body), 2, zeros);
  struct Case {
    const char* name;
    unsigned char flip; // xor into the last body byte
    size_t read;        // body bytes the reader consumes
    int bad_crc;
  };
  // The body is 3 bytes plus a 2-byte CRC, 5 in all. Reading 3 leaves exactly 2 when the chunk
  // closes, so the CRC is checked and the flip is counted. Reading only 2 leaves 3 bytes, so no
  // check is made and the damage passes unnoticed.
  const Case cases[] = {
      {"intact", 0, 3, 0},
      {"damaged", 1, 3, 1},
      {"damaged but read short", 1, 2, 0},
  };
  for (const Case& c : cases) {
    Bytes b = FromHex("0800010005000000"); // TCODE_LEGACY_CRV, length 5
    b.insert(b.end(), body, body + 3);
    // The flip goes in before the CRC bytes are appended, so it always lands on the last body byte
    // and never on the CRC.
    b.back() ^= c.flip;
    b.push_back((unsigned char)(r >> 8));
    b.push_back((unsigned char)(r & 0xFF));
    ON_BinaryArchiveBuffer a(ON::read, b.data(), b.size());
    // Version 1 makes the reader apply the 16-bit CRC rule shown here, not the 32-bit CRC trailer
    // used by version 3.
    a.SetArchive3dmVersion(1);
    unsigned int t = 0;
    int v = 0;
    unsigned char got[3];
    ASSERT_TRUE(a.BeginRead3dmChunk(&t, &v)) << c.name;
    ASSERT_TRUE(a.ReadByte(c.read, got)) << c.name;
    ASSERT_TRUE(a.EndRead3dmChunk()) << c.name;
    EXPECT_EQ(c.bad_crc, a.BadCRCCount()) << c.name;
    // AtEnd holds in every case, so EndRead3dmChunk skips any unread bytes, the CRC included,
    // whether or not it checked them.
    EXPECT_TRUE(a.AtEnd()) << c.name;
  }
}

// ---------------------------------------------------------------- chunks and primitives

TEST(ArchiveChunk, ClassUuidChunkBytes) {
  ON_BinaryArchiveBuffer w(ON::write);
  w.SetArchive3dmVersion(3);
  ASSERT_TRUE(w.BeginWrite3dmChunk(TCODE_OPENNURBS_CLASS_UUID, 0));
  // A version-3 chunk is a 4-byte typecode, a 4-byte length, the body and a 4-byte CRC-32. The 28
  // expected bytes are 8 header + 16 uuid + 4 CRC, and the length field counts the 20 bytes after
  // the header.
  ASSERT_TRUE(w.WriteUuid(ON_UuidFromString("C3101A1D-F157-11d3-BFE7-0010830122F0")));
  ASSERT_TRUE(w.EndWrite3dmChunk());
  EXPECT_EQ(FromHex("fbff0200140000001d1a10c357f1d311bfe70010830122f04c5407a4"), Written(w));
}

TEST(ArchiveChunk, CrcCoversOnlyDirectBytes) {
  ON_BinaryArchiveBuffer w(ON::write);
  w.SetArchive3dmVersion(3);
  ASSERT_TRUE(w.BeginWrite3dmChunk(TCODE_ANONYMOUS_CHUNK, 0));
  ASSERT_TRUE(w.WriteInt(7));
  ASSERT_TRUE(w.BeginWrite3dmChunk(TCODE_OPENNURBS_CLASS_DATA, 0));
  ASSERT_TRUE(w.WriteDouble(2.5));
  ASSERT_TRUE(w.EndWrite3dmChunk());
  ASSERT_TRUE(w.BeginWrite3dmChunk(TCODE_OBJECT_RECORD_TYPE, -5)); // short chunk
  ASSERT_TRUE(w.EndWrite3dmChunk());
  ASSERT_TRUE(w.WriteChar('z'));
  ASSERT_TRUE(w.EndWrite3dmChunk());
  const Bytes b = Written(w);
  // header 8 + int 4 + child (8 + 8 + 4) + short 8 + char 1 + crc 4
  ASSERT_EQ(45u, b.size());
  EXPECT_EQ(37u, b[4] | (b[5] << 8));
  const unsigned char direct[5] = {7, 0, 0, 0, 'z'};
  // The parent's CRC covers only its own bytes, the int 7 in little-endian order and the 'z'.
  // Nested chunks, their headers and their CRCs are left out: the child has its own CRC and the
  // short chunk has none.
  const ON__UINT32 crc = ON_CRC32(0, 5, direct);
  // The parent's CRC is the last four bytes, 41 to 44, least significant first.
  EXPECT_EQ(crc, (ON__UINT32)(b[41] | (b[42] << 8) | (b[43] << 16) | ((ON__UINT32)b[44] << 24)));

  ON_BinaryArchiveBuffer r(ON::read, b.data(), b.size());
  r.SetArchive3dmVersion(3);
  unsigned int t = 0;
  int v = 0;
  int i = 0;
  ASSERT_TRUE(r.BeginRead3dmChunk(&t, &v));
  EXPECT_EQ(TCODE_ANONYMOUS_CHUNK, t);
  ASSERT_TRUE(r.ReadInt(&i));
  ASSERT_TRUE(r.BeginRead3dmChunk(&t, &v));
  // The child's 8-byte body and 4-byte CRC go unread here, and its closing must still leave the
  // parent's running CRC untouched.
  ASSERT_TRUE(r.EndRead3dmChunk()); // skipped unread: no CRC check, no error
  ASSERT_TRUE(r.BeginRead3dmChunk(&t, &v));
  EXPECT_EQ(TCODE_OBJECT_RECORD_TYPE, t);
  EXPECT_EQ(-5, v);
  ASSERT_TRUE(r.EndRead3dmChunk());
  char c = 0;
  ASSERT_TRUE(r.ReadChar(&c));
  ASSERT_TRUE(r.EndRead3dmChunk());
  EXPECT_EQ(0, r.BadCRCCount());
  EXPECT_TRUE(r.AtEnd());

  // The same bytes with one direct byte changed: the mismatch is counted.
  Bytes bad = b;
  // Offset 40 is the 'z': 8 parent header + 4 int + 20 child + 8 short chunk.
  bad[40] = 'y';
  ON_BinaryArchiveBuffer r2(ON::read, bad.data(), bad.size());
  r2.SetArchive3dmVersion(3);
  ASSERT_TRUE(r2.BeginRead3dmChunk(&t, &v));
  ASSERT_TRUE(r2.ReadInt(&i));
  ASSERT_TRUE(r2.BeginRead3dmChunk(&t, &v));
  ASSERT_TRUE(r2.EndRead3dmChunk());
  ASSERT_TRUE(r2.BeginRead3dmChunk(&t, &v));
  ASSERT_TRUE(r2.EndRead3dmChunk());
  ASSERT_TRUE(r2.ReadChar(&c));
  ASSERT_TRUE(r2.EndRead3dmChunk());
  // A bad CRC is only counted. Every read and close before it still succeeds, so callers must
  // check BadCRCCount themselves.
  EXPECT_EQ(1, r2.BadCRCCount());
}

TEST(ArchiveChunk, ChildMustEndInsideParent) {
  // Parent of length 16 holding a child header that claims 100 bytes.
  const Bytes b = FromHex("008000401000000001000000640000000000000000000000");
  ON_BinaryArchiveBuffer r(ON::read, b.data(), b.size());
  r.SetArchive3dmVersion(3);
  unsigned int t = 0;
  int v = 0;
  ASSERT_TRUE(r.BeginRead3dmChunk(&t, &v));
  // A refused child leaves the parent as the only open chunk at depth 1, and the parent can still
  // be closed normally.
  EXPECT_FALSE(r.BeginRead3dmChunk(&t, &v));
  EXPECT_EQ(1, r.ChunkDepth());
  EXPECT_TRUE(r.EndRead3dmChunk());
  // A top-level length past the end of the data.
  const Bytes c = FromHex("0080004040000000");
  ON_BinaryArchiveBuffer r2(ON::read, c.data(), c.size());
  // A top-level chunk is refused when its declared length runs past the data, even without a
  // parent to compare against.
  EXPECT_FALSE(r2.BeginRead3dmChunk(&t, &v));
  // Reads never pass the chunk end.
  ON_BinaryArchiveBuffer r3(ON::read, b.data(), b.size());
  r3.SetArchive3dmVersion(3);
  ASSERT_TRUE(r3.BeginRead3dmChunk(&t, &v));
  double d[3];
  // The parent body holds 16 bytes, so 3 doubles (24 bytes) are refused and 2 (16 bytes) fit. That
  // the second read still fits shows the refused read consumed nothing.
  EXPECT_FALSE(r3.ReadDouble(3, d));
  EXPECT_TRUE(r3.ReadDouble(2, d));
}

TEST(ArchiveChunk, TheFirstFailureIsKeptWithItsChunkAndOffset) {
  // Parent 0x40008000 of length 16 holding a child header that claims 100 bytes.
  const Bytes b = FromHex("008000401000000001000000640000000000000000000000");
  ON_BinaryArchiveBuffer r(ON::read, b.data(), b.size());
  r.SetArchive3dmVersion(3);
  EXPECT_TRUE(r.FailureText().IsEmpty());
  unsigned int t = 0;
  int v = 0;
  ASSERT_TRUE(r.BeginRead3dmChunk(&t, &v));
  EXPECT_FALSE(r.BeginRead3dmChunk(&t, &v));
  // The failure names the child's typecode and offset 8, where the child header starts, just after
  // the parent's 8-byte header.
  EXPECT_EQ(0x00000001u, r.FailureTypecode());
  EXPECT_EQ(8u, r.FailureOffset());
  // "8 bytes left" is the parent's 16-byte body minus the 8-byte child header already read.
  EXPECT_STREQ("chunk length 100 runs past the end of its enclosing chunk (8 bytes left) in chunk "
               "0x00000001 at offset 8",
               r.FailureText().Array());
  // A later failure counts but does not replace the cause.
  double d[3];
  EXPECT_FALSE(r.ReadDouble(3, d));
  // The count reaches 2, the refused child plus this read, while the recorded offset and text stay
  // those of the first failure.
  EXPECT_EQ(2, r.ErrorCount());
  EXPECT_EQ(8u, r.FailureOffset());
  // A reader's own reason, in the innermost open chunk at the current position.
  ON_BinaryArchiveBuffer r2(ON::read, b.data(), b.size());
  r2.SetArchive3dmVersion(3);
  ASSERT_TRUE(r2.BeginRead3dmChunk(&t, &v));
  EXPECT_FALSE(r2.ReadDouble(3, d));
  // With no child read, position 8 is just past the parent header, and the failure is charged to
  // the parent as the innermost open chunk.
  EXPECT_STREQ("read past the end of its chunk in chunk 0x40008000 at offset 8",
               r2.FailureText().Array());
  ON_BinaryArchiveBuffer r3(ON::read, b.data(), b.size());
  // Fail returns false, so a reader can return its result directly. With no chunk open, the text
  // carries only the offset.
  EXPECT_FALSE(r3.Fail("nothing here"));
  EXPECT_STREQ("nothing here at offset 0", r3.FailureText().Array());
}

TEST(ArchiveChunk, TheGuardClosesWhatItHoldsOnEveryWayOut) {
  // Parent of length 16 holding two empty children.
  const Bytes b = FromHex("008000401000000001000000000000000000000000000000");
  ON_BinaryArchiveBuffer r(ON::read, b.data(), b.size());
  r.SetArchive3dmVersion(3);
  unsigned int t = 0;
  int v = 0;
  {
    // Chunks opened through Begin, or handed over with Opened after a direct BeginRead3dmChunk,
    // are held by the guard. Close ends the most recent one, and the guard's end closes whatever
    // is still held.
    ON_ReadChunkGuard guard(r);
    ASSERT_TRUE(guard.Begin(&t, &v));
    ASSERT_TRUE(guard.Begin(&t, &v));
    EXPECT_EQ(2, r.ChunkDepth());
    EXPECT_TRUE(guard.Close());
    EXPECT_EQ(1, r.ChunkDepth());
    ASSERT_TRUE(r.BeginRead3dmChunk(&t, &v));
    guard.Opened();
  }
  // Leaving the scope closed the adopted second child and the parent. Position 24 is the end of
  // the data, so each closing skipped to its chunk's end.
  EXPECT_EQ(0, r.ChunkDepth());
  EXPECT_EQ(24u, r.CurrentPosition());
  ON_ReadChunkGuard empty(r);
  EXPECT_FALSE(empty.Close());
  EXPECT_EQ(0, r.ErrorCount());
}

TEST(ArchivePrimitives, RoundTripAndLayout) {
  ON_BinaryArchiveBuffer w(ON::write);
  w.SetArchive3dmVersion(3);
  const wchar_t emoji[] = {L'U', (wchar_t)0x1F600, 0};
  ON_Plane plane(ON_3dPoint(1, 2, 3), ON_3dVector(0, 0, 1));
  const ON_Arc arc(plane, 2.0, 1.0);
  ON_Xform x;
  x.Rotation(0.3, ON_zaxis, ON_origin);
  ON_SimpleArray<int> ints;
  ints.Append(-1);
  ints.Append(9);
  ON_SimpleArray<ON_3fPoint> fpts;
  fpts.Append(ON_3fPoint(1, 2, 3));
  ON_ClassArray<ON_wString> names;
  names.Append(ON_wString(L"a"));
  names.Append(ON_wString());
  struct tm when;
  std::memset(&when, 0, sizeof(when));
  // tm_year counts years from 1900. The struct is zeroed first so every unset field writes as 0
  // and reads back predictably.
  when.tm_year = 104;
  when.tm_mday = 18;
  ASSERT_TRUE(w.WriteString(ON_wString(L"Units")));
  ASSERT_TRUE(w.WriteString(ON_wString()));
  ASSERT_TRUE(w.WriteString(ON_wString(emoji)));
  ASSERT_TRUE(w.WriteString(ON_String("abc")));
  ASSERT_TRUE(w.WriteBool(true));
  ASSERT_TRUE(w.WriteShort((short)-2));
  ASSERT_TRUE(w.WriteColor(ON_Color(1, 2, 3)));
  ASSERT_TRUE(w.WriteArc(arc));
  ASSERT_TRUE(w.WriteXform(x));
  ASSERT_TRUE(w.WriteBoundingBox(ON_BoundingBox()));
  ASSERT_TRUE(w.WriteArray(ints));
  ASSERT_TRUE(w.WriteArray(fpts));
  ASSERT_TRUE(w.WriteArray(names));
  ASSERT_TRUE(w.WriteTime(when));
  const Bytes b = Written(w);
  // "Units": count 6 includes the terminator; the empty string is a bare zero count.
  EXPECT_EQ(FromHex("0600000055006e00690074007300000000000000"), Slice(b, 0, 20));
  // U+1F600 is stored as a surrogate pair: 'U', D83D, DE00, 0.
  EXPECT_EQ(FromHex("0400000055003dd800de0000"), Slice(b, 20, 32));

  ON_BinaryArchiveBuffer r(ON::read, b.data(), b.size());
  r.SetArchive3dmVersion(3);
  ON_wString s1, s2, s3;
  ON_String s4;
  bool flag = false;
  short sh = 0;
  ON_Color col;
  ON_Arc arc2;
  ON_Xform x2;
  ON_BoundingBox box;
  ON_SimpleArray<int> ints2;
  ON_SimpleArray<ON_3fPoint> fpts2;
  ON_ClassArray<ON_wString> names2;
  struct tm when2;
  ASSERT_TRUE(r.ReadString(s1));
  ASSERT_TRUE(r.ReadString(s2));
  ASSERT_TRUE(r.ReadString(s3));
  ASSERT_TRUE(r.ReadString(s4));
  ASSERT_TRUE(r.ReadBool(&flag));
  ASSERT_TRUE(r.ReadShort(&sh));
  ASSERT_TRUE(r.ReadColor(col));
  ASSERT_TRUE(r.ReadArc(arc2));
  ASSERT_TRUE(r.ReadXform(x2));
  ASSERT_TRUE(r.ReadBoundingBox(box));
  ASSERT_TRUE(r.ReadArray(ints2));
  ASSERT_TRUE(r.ReadArray(fpts2));
  ASSERT_TRUE(r.ReadArray(names2));
  ASSERT_TRUE(r.ReadTime(when2));
  EXPECT_TRUE(r.AtEnd());
  EXPECT_TRUE(s1 == L"Units");
  EXPECT_TRUE(s2.IsEmpty());
  EXPECT_TRUE(s3 == emoji);
  EXPECT_STREQ("abc", s4.Array());
  EXPECT_TRUE(flag);
  EXPECT_EQ(-2, sh);
  // ON_Color keeps red in the low byte, so (1, 2, 3) reads back as 0x030201.
  EXPECT_EQ(0x030201u, (unsigned int)col);
  EXPECT_EQ(arc.plane, arc2.plane);
  EXPECT_EQ(arc.radius, arc2.radius);
  EXPECT_EQ(arc.m_angle, arc2.m_angle);
  EXPECT_EQ(x, x2);
  // A default bounding box is not valid, and the round trip keeps it that way.
  EXPECT_FALSE(box.IsValid());
  ASSERT_EQ(2, ints2.Count());
  EXPECT_EQ(-1, ints2[0]);
  ASSERT_EQ(1, fpts2.Count());
  EXPECT_EQ(ON_3fPoint(1, 2, 3), fpts2[0]);
  ASSERT_EQ(2, names2.Count());
  EXPECT_TRUE(names2[0] == L"a");
  EXPECT_EQ(104, when2.tm_year);
}

TEST(ArchivePrimitives, CountsLargerThanTheChunkAreRefusedBeforeAllocating) {
  struct Case {
    const char* name;
    const char* body_hex; // direct bytes of an anonymous chunk
  };
  // Each body is a count followed by a few bytes, far fewer than the count claims. The reader must
  // compare the count with the chunk's remaining bytes and refuse before it allocates.
  const Case cases[] = {
      {"double array", "ffffff7f000000000000f03f"},
      {"negative count", "ffffffff000000000000f03f"},
      {"wide string", "0000f000410000000000"},
      {"string count with high bits", "00000001410000000000"},
  };
  for (const Case& c : cases) {
    ON_BinaryArchiveBuffer w(ON::write);
    w.SetArchive3dmVersion(3);
    const Bytes body = FromHex(c.body_hex);
    ASSERT_TRUE(w.BeginWrite3dmChunk(TCODE_ANONYMOUS_CHUNK, 0));
    ASSERT_TRUE(w.WriteByte(body.size(), body.data()));
    ASSERT_TRUE(w.EndWrite3dmChunk());
    const Bytes b = Written(w);
    ON_BinaryArchiveBuffer r(ON::read, b.data(), b.size());
    r.SetArchive3dmVersion(3);
    unsigned int t = 0;
    int v = 0;
    ASSERT_TRUE(r.BeginRead3dmChunk(&t, &v)) << c.name;
    // Cases whose names mention "string" go through ReadString and the rest through ReadArray of
    // doubles.
    if (std::string(c.name).find("string") == std::string::npos) {
      ON_SimpleArray<double> a;
      EXPECT_FALSE(r.ReadArray(a)) << c.name;
      // Capacity 0 shows that no storage was reserved for the claimed count.
      EXPECT_EQ(0, a.Capacity()) << c.name;
    } else {
      ON_wString s;
      EXPECT_FALSE(r.ReadString(s)) << c.name;
      EXPECT_TRUE(s.IsEmpty()) << c.name;
    }
    // The chunk still closes after the refused read, skipping the unread body, and the error count
    // records the refusal.
    EXPECT_TRUE(r.EndRead3dmChunk()) << c.name;
    EXPECT_GT(r.ErrorCount(), 0) << c.name;
  }
}

// ---------------------------------------------------------------- compressed buffers

TEST(ArchiveCompressed, RoundTripStoredAndDeflated) {
  struct Case {
    const char* name;
    size_t size;
    int method;
  };
  // Method -1 means the method byte is not checked; an empty buffer writes none at offset 16. Up
  // to 128 bytes are stored (0), and from 129 bytes they are deflated (1).
  const Case cases[] = {{"empty", 0, -1},
                        {"one byte", 1, 0},
                        {"128 bytes", 128, 0},
                        {"129 bytes", 129, 1},
                        {"1 MB", 1 << 20, 1}};
  for (const Case& c : cases) {
    Bytes data(c.size);
    for (size_t i = 0; i < c.size; i++)
      data[i] = (unsigned char)((i * 7) ^ (i >> 9));
    ON_BinaryArchiveBuffer w(ON::write);
    w.SetArchive3dmVersion(3);
    ASSERT_TRUE(w.BeginWrite3dmChunk(TCODE_OPENNURBS_CLASS_DATA, 0));
    ASSERT_TRUE(w.WriteCompressedBuffer(c.size, data.data()));
    ASSERT_TRUE(w.EndWrite3dmChunk());
    const Bytes b = Written(w);
    if (c.method >= 0) {
      // Offset 16 = 8-byte chunk header + 4-byte uncompressed size + 4-byte CRC of the
      // uncompressed bytes.
      EXPECT_EQ(c.method, b[16]) << c.name; // after header, size and crc
    }
    ON_BinaryArchiveBuffer r(ON::read, b.data(), b.size());
    r.SetArchive3dmVersion(3);
    unsigned int t = 0;
    int v = 0;
    // Starting values that no success would leave, 99 and 1, show that both outputs are really
    // written.
    size_t n = 99;
    int failed_crc = 1;
    ASSERT_TRUE(r.BeginRead3dmChunk(&t, &v));
    ASSERT_TRUE(r.ReadCompressedBufferSize(&n)) << c.name;
    ASSERT_EQ(c.size, n) << c.name;
    // One spare byte keeps out.data() pointing at storage even when n is 0. Only the first n bytes
    // are compared.
    Bytes out(n + 1, 0xEE);
    ASSERT_TRUE(r.ReadCompressedBuffer(n, out.data(), &failed_crc)) << c.name;
    EXPECT_EQ(0, failed_crc) << c.name;
    EXPECT_TRUE(std::equal(data.begin(), data.end(), out.begin())) << c.name;
    ASSERT_TRUE(r.EndRead3dmChunk());
    EXPECT_EQ(0, r.BadCRCCount()) << c.name;
  }
}

TEST(ArchiveCompressed, DamageIsReportedOrRefused) {
  Bytes data(4000);
  for (size_t i = 0; i < data.size(); i++)
    data[i] = (unsigned char)(i % 251);
  ON_BinaryArchiveBuffer w(ON::write);
  w.SetArchive3dmVersion(3);
  ASSERT_TRUE(w.BeginWrite3dmChunk(TCODE_OPENNURBS_CLASS_DATA, 0));
  ASSERT_TRUE(w.WriteCompressedBuffer(data.size(), data.data()));
  ASSERT_TRUE(w.EndWrite3dmChunk());
  const Bytes good = Written(w);

  // The chunk is closed whether or not the reads worked, so bad_chunk_crc also reflects the
  // chunk's own CRC check.
  auto read = [](const Bytes& b, size_t* size, int* failed_crc, int* bad_chunk_crc) {
    ON_BinaryArchiveBuffer r(ON::read, b.data(), b.size());
    r.SetArchive3dmVersion(3);
    unsigned int t = 0;
    int v = 0;
    bool ok = r.BeginRead3dmChunk(&t, &v) && r.ReadCompressedBufferSize(size);
    if (ok) {
      Bytes out(*size);
      ok = r.ReadCompressedBuffer(*size, out.data(), failed_crc);
    }
    r.EndRead3dmChunk();
    *bad_chunk_crc = r.BadCRCCount();
    return ok;
  };
  size_t n = 0;
  int failed = 0, bad = 0;

  Bytes huge = good; // uncompressed size far beyond what the compressed bytes can give
  // Bytes 8 to 11 hold the uncompressed size, least significant first. This sets it to 0x7FFFFF00,
  // about 2 GB from a few hundred compressed bytes, which must be refused before any allocation; n
  // reads back as 0.
  huge[8] = 0x00;
  huge[9] = 0xFF;
  huge[10] = 0xFF;
  huge[11] = 0x7F;
  EXPECT_FALSE(read(huge, &n, &failed, &bad));
  EXPECT_EQ(0u, n);

  Bytes wrong_crc = good; // stored CRC of the uncompressed bytes
  // Damage to the stored CRC alone still gives a successful read, and the mismatch is reported
  // through failed_crc.
  wrong_crc[12] ^= 1;
  EXPECT_TRUE(read(wrong_crc, &n, &failed, &bad));
  EXPECT_EQ(1, failed);

  Bytes flipped = good; // a byte inside the deflate stream
  // Offset 40 lies past the method byte at 16, inside the deflate stream. The result is only
  // required to show the damage somehow: refused, a failed buffer CRC, or a bad chunk CRC.
  flipped[40] ^= 0x55;
  const bool ok = read(flipped, &n, &failed, &bad);
  EXPECT_TRUE(!ok || failed || bad > 0);

  Bytes method = good;
  // Method values other than the two above are refused.
  method[16] = 2;
  EXPECT_FALSE(read(method, &n, &failed, &bad));
}

// ---------------------------------------------------------------- class records

class ArchTestThing : public ON_Object {
  ON_OBJECT_DECLARE(ArchTestThing);

public:
  // Chunk version 1.0, then the name, the points and the floats as a compressed buffer. Read must
  // take them in the same order.
  bool Write(ON_BinaryArchive& a) const override {
    if (!a.Write3dmChunkVersion(1, 0) || !a.WriteString(m_name) || !a.WriteArray(m_points))
      return false;
    return a.WriteCompressedBuffer(sizeof(float) * (size_t)m_floats.Count(), m_floats.Array());
  }
  bool Read(ON_BinaryArchive& a) override {
    int major = 0, minor = 0;
    // Any major version other than 1 is refused; the minor version is read and not checked.
    if (!a.Read3dmChunkVersion(&major, &minor) || major != 1) return false;
    if (!a.ReadString(m_name) || !a.ReadArray(m_points)) return false;
    size_t n = 0;
    // A size that is not a whole number of floats is refused before SetCount, so the array is
    // sized only for whole values.
    if (!a.ReadCompressedBufferSize(&n) || n % sizeof(float) != 0) return false;
    m_floats.SetCount((int)(n / sizeof(float)));
    int failed = 0;
    // A mismatched CRC on the floats counts as a failed Read, not only as a reported one.
    return a.ReadCompressedBuffer(n, m_floats.Array(), &failed) && !failed;
  }
  ON_wString m_name;
  ON_3dPointArray m_points;
  ON_SimpleArray<float> m_floats;
};
// Registers the class under this uuid. A class record carrying the uuid is read back by creating
// an ArchTestThing and calling its Read.
ON_OBJECT_IMPLEMENT(ArchTestThing, ON_Object, "3C1B7F70-5E0A-4B7E-A0D2-6F55D2C90B01");

// Written as an ArchTestThing into archives of version 2.
class ArchTestNewThing : public ON_Object {
  ON_OBJECT_DECLARE(ArchTestNewThing);

public:
  bool Write(ON_BinaryArchive& a) const override { return a.WriteInt(m_value); }
  bool Read(ON_BinaryArchive& a) override { return a.ReadInt(&m_value); }
  // For archive versions up to 2 the object is written as a new ArchTestThing named "substitute";
  // for later versions it is written as itself.
  ON_Object* ArchiveSubstitute(int version) const override {
    if (version > 2) return nullptr;
    ArchTestThing* t = new ArchTestThing;
    t->m_name = L"substitute";
    return t;
  }
  int m_value = 0;
};
ON_OBJECT_IMPLEMENT(ArchTestNewThing, ON_Object, "3C1B7F70-5E0A-4B7E-A0D2-6F55D2C90B02");

class ArchTestUserData : public ON_UserData {
  ON_OBJECT_DECLARE(ArchTestUserData);

public:
  // Returning true makes this user data go into the archive with the object it is attached to.
  bool Archive() const override { return true; }
  bool Write(ON_BinaryArchive& a) const override { return a.WriteInt(m_payload); }
  bool Read(ON_BinaryArchive& a) override { return a.ReadInt(&m_payload); }
  int m_payload = 0;
};
ON_OBJECT_IMPLEMENT(ArchTestUserData, ON_UserData, "3C1B7F70-5E0A-4B7E-A0D2-6F55D2C90B03");

namespace {
ArchTestThing MakeThing() {
  // Five points (i, 2i, 3i) and 100 floats from 0 to 49.5 in steps of 0.5. The floats make a
  // 400-byte compressed buffer, which is past the 128-byte limit, so it is deflated.
  ArchTestThing t;
  t.m_name = L"thing";
  for (int i = 0; i < 5; i++)
    t.m_points.Append(ON_3dPoint(i, 2 * i, 3 * i));
  for (int i = 0; i < 100; i++)
    t.m_floats.Append(0.5f * (float)i);
  return t;
}

// Writes a class record by hand (for classes this toolkit does not know).
void WriteRawClassRecord(ON_BinaryArchive& w, const ON_UUID& class_uuid,
                         const ON_UUID& userdata_class) {
  // Return values are not checked here. A mistake in the hand-built record only shows when it is
  // read back.
  w.BeginWrite3dmChunk(TCODE_OPENNURBS_CLASS, 0);
  w.BeginWrite3dmChunk(TCODE_OPENNURBS_CLASS_UUID, 0);
  w.WriteUuid(class_uuid);
  w.EndWrite3dmChunk();
  w.BeginWrite3dmChunk(TCODE_OPENNURBS_CLASS_DATA, 0);
  // The class data is always MakeThing's bytes, so whatever uuid is written, a reader that knows
  // the class must find an ArchTestThing body.
  MakeThing().Write(w);
  w.EndWrite3dmChunk();
  if (!ON_UuidIsNil(userdata_class)) {
    ON_UUID item;
    ON_CreateUuid(item);
    w.BeginWrite3dmChunk(TCODE_OPENNURBS_CLASS_USERDATA, 0);
    // The user data record is chunk version 2.0. Its header chunk holds the user data class uuid,
    // a fresh item uuid, an int 1 and an identity transform, and the anonymous chunk after it is
    // the payload that ArchTestUserData::Read reads as the int 77.
    w.Write3dmChunkVersion(2, 0);
    w.BeginWrite3dmChunk(TCODE_OPENNURBS_CLASS_USERDATA_HEADER, 0);
    w.WriteUuid(userdata_class);
    w.WriteUuid(item);
    w.WriteInt(1);
    w.WriteXform(ON_Xform(1));
    w.EndWrite3dmChunk();
    w.BeginWrite3dmChunk(TCODE_ANONYMOUS_CHUNK, 0);
    w.WriteInt(77);
    w.EndWrite3dmChunk();
    w.EndWrite3dmChunk();
  }
  w.BeginWrite3dmChunk(TCODE_OPENNURBS_CLASS_END, 0);
  w.EndWrite3dmChunk();
  w.EndWrite3dmChunk();
}
} // namespace

TEST(ArchiveObject, RoundTripWithUserData) {
  ArchTestThing t = MakeThing();
  // AttachUserData takes the object into t, so the test does not delete it.
  ArchTestUserData* ud = new ArchTestUserData;
  // A fresh item uuid lets GetUserData find this exact piece after the read.
  ON_CreateUuid(ud->m_userdata_uuid);
  ud->m_payload = 1234;
  ASSERT_TRUE(t.AttachUserData(ud));
  ON_BinaryArchiveBuffer w(ON::write);
  w.SetArchive3dmVersion(3);
  ASSERT_TRUE(w.WriteObject(t));
  // A null object is written as a record of its own, and it reads back as success with a null
  // pointer.
  ASSERT_TRUE(w.WriteObject((const ON_Object*)nullptr));
  const Bytes b = Written(w);

  ON_BinaryArchiveBuffer r(ON::read, b.data(), b.size());
  r.SetArchive3dmVersion(3);
  ON_Object* obj = nullptr;
  ASSERT_EQ(1, r.ReadObject(&obj));
  ArchTestThing* back = ArchTestThing::Cast(obj);
  ASSERT_NE(nullptr, back);
  EXPECT_TRUE(back->m_name == L"thing");
  ASSERT_EQ(5, back->m_points.Count());
  EXPECT_EQ(ON_3dPoint(4, 8, 12), back->m_points[4]);
  ASSERT_EQ(100, back->m_floats.Count());
  EXPECT_EQ(49.5f, back->m_floats[99]);
  const ArchTestUserData* ud2 = ArchTestUserData::Cast(back->GetUserData(ud->m_userdata_uuid));
  ASSERT_NE(nullptr, ud2);
  EXPECT_EQ(1234, ud2->m_payload);
  delete obj;
  // The pointer starts non-null to show that ReadObject overwrites it with null. It points at the
  // stack object t, so it must not be deleted.
  ON_Object* null_obj = &t;
  EXPECT_EQ(1, r.ReadObject(&null_obj));
  EXPECT_EQ(nullptr, null_obj);
  EXPECT_TRUE(r.AtEnd());
  EXPECT_EQ(0, r.BadCRCCount());
}

TEST(ArchiveObject, UnknownClassesAndUserDataAreSkipped) {
  const ON_UUID unknown = ON_UuidFromString("3C1B7F70-5E0A-4B7E-A0D2-6F55D2C90BEE");
  const ON_UUID thing = ArchTestThing::m_ArchTestThing_class_id.Uuid();
  ON_BinaryArchiveBuffer w(ON::write);
  w.SetArchive3dmVersion(3);
  WriteRawClassRecord(w, unknown, ON_nil_uuid);
  WriteRawClassRecord(w, thing, unknown); // known object, unknown user data
  WriteRawClassRecord(w, thing, ArchTestUserData::m_ArchTestUserData_class_id.Uuid());
  const Bytes b = Written(w);

  ON_BinaryArchiveBuffer r(ON::read, b.data(), b.size());
  r.SetArchive3dmVersion(3);
  ON_Object* obj = nullptr;
  // An unknown class returns 3 with no object, and the whole record is skipped, since the next
  // record reads correctly.
  EXPECT_EQ(3, r.ReadObject(&obj));
  EXPECT_EQ(nullptr, obj);
  ASSERT_EQ(1, r.ReadObject(&obj));
  ASSERT_NE(nullptr, ArchTestThing::Cast(obj));
  // User data of an unknown class is dropped while its object is still read.
  EXPECT_EQ(nullptr, obj->FirstUserData());
  delete obj;
  ASSERT_EQ(1, r.ReadObject(&obj));
  ASSERT_NE(nullptr, obj->FirstUserData());
  // The raw record's anonymous chunk carried 77, which is now the payload.
  EXPECT_EQ(77, ArchTestUserData::Cast(obj->FirstUserData())->m_payload);
  delete obj;
  EXPECT_TRUE(r.AtEnd());
}

TEST(ArchiveObject, AliasUuidReadsAsTargetClass) {
  const ON_UUID alias = ON_UuidFromString("3C1B7F70-5E0A-4B7E-A0D2-6F55D2C90BAA");
  // Maps the alias uuid to the class named "ArchTestThing", so a record carrying only the alias is
  // read as that class.
  ON_ClassId::AddAlias(alias, "ArchTestThing");
  ON_BinaryArchiveBuffer w(ON::write);
  w.SetArchive3dmVersion(3);
  WriteRawClassRecord(w, alias, ON_nil_uuid);
  const Bytes b = Written(w);
  ON_BinaryArchiveBuffer r(ON::read, b.data(), b.size());
  r.SetArchive3dmVersion(3);
  ON_Object* obj = nullptr;
  ASSERT_EQ(1, r.ReadObject(&obj));
  EXPECT_NE(nullptr, ArchTestThing::Cast(obj));
  delete obj;
}

TEST(ArchiveObject, SubstituteIsWrittenForOlderVersions) {
  struct Case {
    int version;
    const ON_ClassId* expected;
  };
  // Version 2 reads back as ArchTestThing because the substitute was written in its place; version
  // 3 keeps ArchTestNewThing.
  const Case cases[] = {{2, &ArchTestThing::m_ArchTestThing_class_id},
                        {3, &ArchTestNewThing::m_ArchTestNewThing_class_id}};
  for (const Case& c : cases) {
    ArchTestNewThing n;
    n.m_value = 5;
    ON_BinaryArchiveBuffer w(ON::write);
    w.SetArchive3dmVersion(c.version);
    ASSERT_TRUE(w.WriteObject(n));
    const Bytes b = Written(w);
    ON_BinaryArchiveBuffer r(ON::read, b.data(), b.size());
    r.SetArchive3dmVersion(c.version);
    ON_Object* obj = nullptr;
    ASSERT_EQ(1, r.ReadObject(&obj)) << c.version;
    EXPECT_TRUE(obj->ClassId()->Uuid() == c.expected->Uuid()) << c.version;
    delete obj;
  }
}

// ---------------------------------------------------------------- tables, start section, end mark

TEST(ArchiveTable, EmptyTableBytesAndSearch) {
  ON_BinaryArchiveBuffer w(ON::write);
  ASSERT_TRUE(w.Write3dmStartSection(3, "app comment\n"));
  ASSERT_TRUE(w.BeginWrite3dmTable(TCODE_LAYER_TABLE));
  ASSERT_TRUE(w.EndWrite3dmTable(TCODE_LAYER_TABLE));
  ASSERT_TRUE(w.BeginWrite3dmTable(TCODE_OBJECT_TABLE));
  ASSERT_TRUE(w.EndWrite3dmTable(TCODE_OBJECT_TABLE));
  ASSERT_TRUE(w.Write3dmEndMark());
  const Bytes b = Written(w);
  // The end mark is the last 12 bytes and each empty table takes 16, so the layer table starts 12
  // + 16 + 16 = 44 bytes from the end.
  const size_t table_at = b.size() - 12 - 32;
  EXPECT_EQ(FromHex("1100001008000000ffffffff00000000"), Slice(b, table_at, table_at + 16));

  ON_BinaryArchiveBuffer r(ON::read, b.data(), b.size());
  int version = 0;
  ON_String comment;
  ASSERT_TRUE(r.Read3dmStartSection(&version, comment));
  EXPECT_EQ(3, version);
  // The caller's comment comes first, followed by the toolkit's own line.
  EXPECT_EQ(0u,
            std::string(comment.Array())
                .find("app comment\n 3DM I/O processor: OpenNURBS toolkit version 200405180 ("));
  // The object table is not next: it is found by walking the top-level chunks.
  ASSERT_TRUE(r.BeginRead3dmTable(TCODE_OBJECT_TABLE));
  ASSERT_TRUE(r.EndRead3dmTable(TCODE_OBJECT_TABLE));
  // No font table was written, so the search for it fails.
  EXPECT_FALSE(r.BeginRead3dmTable(TCODE_FONT_TABLE));
  size_t length = 0;
  ASSERT_TRUE(r.Read3dmEndMark(&length));
  // The end mark records the archive's total length, its own 12 bytes included.
  EXPECT_EQ(b.size(), length);
}

TEST(ArchiveStartSection, SignatureVersionsAndLeadingBytes) {
  struct Case {
    const char* name;
    std::string head;
    bool ok;
    int version;
    const char* failure = ""; // the failure's text, where the case shows one
  };
  // The comment chunk is appended after the 32-character signature, whose last character is the
  // version. In the successful cases its text reads back as "hi".
  const std::string comment = std::string("\x01\x00\x00\x00\x03\x00\x00\x00hi\x1a", 11);
  // Leading bytes before the signature are skipped, and "X" in the version place reads as version
  // 2. A version outside 1 to 3, a signature without a comment chunk, or no signature at all is
  // refused.
  const Case cases[] = {
      {"version 2", "3D Geometry File Format        2" + comment, true, 2},
      {"leading junk", "JUNK3D Geometry File Format        3" + comment, true, 3},
      {"old X", "3D Geometry File Format        X" + comment, true, 2},
      {"not a number", "3D Geometry File Format       3a" + comment, false, 0},
      {"zero", "3D Geometry File Format        0" + comment, false, 0},
      {"version 50", "3D Geometry File Format       50" + comment, false, 50,
       "archive version 5 is not one this toolkit reads (1 to 3)"},
      {"version 80 after leading bytes", "JUNK3D Geometry File Format       80" + comment, false,
       80, "archive version 8 is not one this toolkit reads (1 to 3)"},
      {"no comment", "3D Geometry File Format        3", false, 3},
      {"not 3dm", "hello world, this is not a 3dm archive at all", false, 0, "not a 3DM file"},
      {"shorter than a signature", "3D Geometry", false, 0, "not a 3DM file"},
  };
  for (const Case& c : cases) {
    ON_BinaryArchiveBuffer r(ON::read, c.head.data(), c.head.size());
    int version = -1;
    ON_String text;
    EXPECT_EQ(c.ok, r.Read3dmStartSection(&version, text)) << c.name;
    EXPECT_EQ(c.version, version) << c.name;
    if (c.ok) {
      EXPECT_STREQ("hi", text.Array()) << c.name;
    }
    // An empty failure means the case does not check the text.
    if (*c.failure) {
      EXPECT_STREQ(c.failure, r.FailureText().Array()) << c.name;
    }
  }
}

namespace {
bool IsContainer(unsigned int t) {
  // Tables are recognised by their high 16 bits; records and class chunks are also opened. Every
  // other chunk is treated as a leaf, and its body is read.
  return (t & 0xFFFF0000u) == TCODE_TABLE || t == TCODE_LAYER_RECORD || t == TCODE_OBJECT_RECORD ||
         t == TCODE_OPENNURBS_CLASS || t == TCODE_OPENNURBS_CLASS_USERDATA;
}

// Opens every chunk inside the current one, reading leaf bodies so that CRCs are checked.
bool WalkChildren(ON_BinaryArchive& a, size_t crc_size, std::vector<unsigned int>* seen) {
  // crc_size is the parent's trailing CRC. The loop stops when only those bytes remain, because
  // they are not a chunk.
  while (a.RemainingBytes() > crc_size) {
    unsigned int t = 0;
    int v = 0;
    if (!a.BeginRead3dmChunk(&t, &v)) return false;
    if (seen) seen->push_back(t);
    // A child carries a CRC only when the CRC bit is set and it is not a short chunk, whose value
    // takes the place of a length.
    const size_t child_crc = (t & TCODE_CRC) && !(t & TCODE_SHORT) ? 4 : 0;
    bool ok = true;
    if (!(t & TCODE_SHORT)) {
      if (IsContainer(t))
        ok = WalkChildren(a, child_crc, seen);
      else {
        // For a long chunk v is the length. Reading all of it except the CRC leaves exactly the
        // CRC, so EndRead3dmChunk checks it; a chunk skipped unread would not be checked.
        std::vector<unsigned char> body((ON__UINT32)v - child_crc);
        ok = a.ReadByte(body.size(), body.data());
      }
    }
    // The chunk is closed before ok is tested, so a failure inside still leaves the depth
    // balanced.
    if (!a.EndRead3dmChunk() || !ok) return false;
  }
  return true;
}

// A whole-archive walk: start section, every top-level chunk, and an end mark that states
// the archive's true length.
bool WalkArchive(const Bytes& b, int* bad_crc, std::vector<unsigned int>* seen) {
  ON_BinaryArchiveBuffer r(ON::read, b.data(), b.size());
  int version = 0;
  ON_String comment;
  if (!r.Read3dmStartSection(&version, comment)) return false;
  bool ended = false;
  while (!r.AtEnd() && !ended) {
    unsigned int t = 0;
    int v = 0;
    // Peeking leaves the end mark unread, so Read3dmEndMark gets it whole.
    if (!r.PeekAt3dmChunkType(&t, &v)) return false;
    if (t == TCODE_ENDOFFILE) {
      size_t length = 0;
      // The stored length must match the real size, so a truncated or padded archive fails even
      // when every chunk reads.
      if (!r.Read3dmEndMark(&length) || length != b.size()) return false;
      ended = true;
      continue;
    }
    if (!r.BeginRead3dmChunk(&t, &v)) return false;
    if (seen) seen->push_back(t);
    const bool ok = WalkChildren(r, 0, seen);
    if (!r.EndRead3dmChunk() || !ok) return false;
  }
  if (bad_crc) *bad_crc = r.BadCRCCount();
  // Success needs both the end mark and nothing after it.
  return ended && r.AtEnd();
}
} // namespace

TEST(ArchiveGolden, ReadsTheReferenceFile) {
  const Bytes golden = FromHex(kGoldenHex);
  ASSERT_EQ(729u, golden.size());
  int bad_crc = -1;
  std::vector<unsigned int> seen;
  ASSERT_TRUE(WalkArchive(golden, &bad_crc, &seen));
  EXPECT_EQ(0, bad_crc);
  const unsigned int tables[] = {TCODE_PROPERTIES_TABLE, TCODE_SETTINGS_TABLE,
                                 TCODE_BITMAP_TABLE,     TCODE_MATERIAL_TABLE,
                                 TCODE_LAYER_TABLE,      TCODE_GROUP_TABLE,
                                 TCODE_FONT_TABLE,       TCODE_DIMSTYLE_TABLE,
                                 TCODE_LIGHT_TABLE,      TCODE_INSTANCE_DEFINITION_TABLE,
                                 TCODE_OBJECT_TABLE};
  size_t next = 0;
  // Checks that the eleven tables appear in this order among all seen typecodes, with other chunks
  // allowed between them.
  for (unsigned int t : seen)
    if (next < 11 && t == tables[next]) next++;
  EXPECT_EQ(11u, next); // every table, in order

  ON_BinaryArchiveBuffer r(ON::read, golden.data(), golden.size());
  int version = 0;
  ON_String comment;
  ASSERT_TRUE(r.Read3dmStartSection(&version, comment));
  EXPECT_EQ(3, version);
  EXPECT_STREQ(
      " 3DM I/O processor: OpenNURBS toolkit version 200405180 (compiled on May 18 2004)\n",
      comment.Array());
}

TEST(ArchiveGolden, WritesTheReferenceFileByteForByte) {
  const Bytes golden = FromHex(kGoldenHex);
  ON_BinaryArchiveBuffer w(ON::write);
  ASSERT_TRUE(w.Write3dmStartSection(3, nullptr));
  auto empty_table = [&](unsigned int t) {
    return w.BeginWrite3dmTable(t) && w.EndWrite3dmTable(t);
  };
  // Copies a byte range of the reference as a chunk body, for bodies this test does not build:
  // units, layer data, point data and attributes.
  auto raw = [&](size_t from, size_t to) { return w.WriteByte(to - from, golden.data() + from); };
  auto short_chunk = [&](unsigned int t, int v) {
    return w.BeginWrite3dmChunk(t, v) && w.EndWrite3dmChunk();
  };
  auto class_record = [&](const char* uuid, size_t data_from, size_t data_to) {
    return w.BeginWrite3dmChunk(TCODE_OPENNURBS_CLASS, 0) &&
           w.BeginWrite3dmChunk(TCODE_OPENNURBS_CLASS_UUID, 0) &&
           w.WriteUuid(ON_UuidFromString(uuid)) && w.EndWrite3dmChunk() &&
           w.BeginWrite3dmChunk(TCODE_OPENNURBS_CLASS_DATA, 0) && raw(data_from, data_to) &&
           w.EndWrite3dmChunk() && short_chunk(TCODE_OPENNURBS_CLASS_END, 0) &&
           w.EndWrite3dmChunk();
  };

  ASSERT_TRUE(w.BeginWrite3dmTable(TCODE_PROPERTIES_TABLE));
  // The short chunk's value is the toolkit version, which must equal the one stored in the
  // reference for the bytes to match.
  ASSERT_TRUE(short_chunk(TCODE_PROPERTIES_OPENNURBS_VERSION, ON::Version()));
  ASSERT_TRUE(w.EndWrite3dmTable(TCODE_PROPERTIES_TABLE));

  ASSERT_TRUE(w.BeginWrite3dmTable(TCODE_SETTINGS_TABLE));
  ASSERT_TRUE(w.BeginWrite3dmChunk(TCODE_SETTINGS_UNITSANDTOLS, 0) && raw(0xA4, 0xE4) &&
              w.EndWrite3dmChunk());
  ASSERT_TRUE(short_chunk(TCODE_SETTINGS_CURRENT_LAYER_INDEX, 0));
  ASSERT_TRUE(w.EndWrite3dmTable(TCODE_SETTINGS_TABLE));

  ASSERT_TRUE(empty_table(TCODE_BITMAP_TABLE));
  ASSERT_TRUE(empty_table(TCODE_MATERIAL_TABLE));

  ASSERT_TRUE(w.BeginWrite3dmTable(TCODE_LAYER_TABLE));
  ASSERT_TRUE(w.BeginWrite3dmChunk(TCODE_LAYER_RECORD, 0));
  ASSERT_TRUE(class_record("95809813-E985-11d3-BFE5-0010830122F0", 0x154, 0x196));
  ASSERT_TRUE(w.EndWrite3dmChunk());
  ASSERT_TRUE(w.EndWrite3dmTable(TCODE_LAYER_TABLE));

  // These tables are empty in the reference, each written as a table with only its end-of-table
  // chunk.
  for (unsigned int t : {TCODE_GROUP_TABLE, TCODE_FONT_TABLE, TCODE_DIMSTYLE_TABLE,
                         TCODE_LIGHT_TABLE, TCODE_INSTANCE_DEFINITION_TABLE})
    ASSERT_TRUE(empty_table(t));

  ASSERT_TRUE(w.BeginWrite3dmTable(TCODE_OBJECT_TABLE));
  ASSERT_TRUE(w.BeginWrite3dmChunk(TCODE_OBJECT_RECORD, 0));
  ASSERT_TRUE(short_chunk(TCODE_OBJECT_RECORD_TYPE, ON::point_object));
  ASSERT_TRUE(class_record("C3101A1D-F157-11d3-BFE7-0010830122F0", 0x242, 0x25B));
  ASSERT_TRUE(w.BeginWrite3dmChunk(TCODE_OBJECT_RECORD_ATTRIBUTES, 0) && raw(0x26F, 0x2B5) &&
              w.EndWrite3dmChunk());
  ASSERT_TRUE(short_chunk(TCODE_OBJECT_RECORD_END, 0));
  ASSERT_TRUE(w.EndWrite3dmChunk());
  ASSERT_TRUE(w.EndWrite3dmTable(TCODE_OBJECT_TABLE));
  ASSERT_TRUE(w.Write3dmEndMark());

  // The comment carries this build's compile date where the reference has "May 18 2004".
  Bytes expected = golden;
  const std::string text(golden.begin(), golden.end());
  // The reference's date text is replaced with __DATE__, which is always 11 characters, the same
  // width, so the size and every other offset stay as they are.
  const size_t date_at = text.find("compiled on ") + 12;
  ASSERT_NE(std::string::npos, date_at);
  std::memcpy(expected.data() + date_at, __DATE__, 11);
  const Bytes written = Written(w);
  ASSERT_EQ(expected.size(), written.size());
  for (size_t i = 0; i < expected.size(); i++)
    ASSERT_EQ(expected[i], written[i]) << "first difference at offset " << i;
}

// ---------------------------------------------------------------- damaged archives

namespace {
// A small archive: start section, a table of two object records and the end mark.
Bytes MakeFixture() {
  ON_BinaryArchiveBuffer w(ON::write);
  // Return values are not checked. EveryPrefixFailsCleanly first asserts that the full fixture
  // reads, which catches a bad write.
  w.Write3dmStartSection(3, nullptr);
  w.BeginWrite3dmTable(TCODE_OBJECT_TABLE);
  ArchTestThing t = MakeThing();
  for (int i = 0; i < 2; i++) {
    w.BeginWrite3dmChunk(TCODE_OBJECT_RECORD, 0);
    w.WriteObject(t);
    w.EndWrite3dmChunk();
  }
  w.EndWrite3dmTable(TCODE_OBJECT_TABLE);
  w.Write3dmEndMark();
  return Written(w);
}

// Reads the fixture as a model reader would; true only when everything is intact.
bool ReadFixture(const Bytes& b, int* objects) {
  *objects = 0;
  ON_BinaryArchiveBuffer r(ON::read, b.data(), b.size());
  int version = 0;
  ON_String comment;
  if (!r.Read3dmStartSection(&version, comment) || !r.BeginRead3dmTable(TCODE_OBJECT_TABLE))
    return false;
  bool ok = true;
  // The 100-pass cap ends the loop even if damaged bytes never produce the end-of-table chunk.
  for (int guard = 0; ok && guard < 100; guard++) {
    unsigned int t = 0;
    int v = 0;
    if (!r.BeginRead3dmChunk(&t, &v)) {
      ok = false;
      break;
    }
    if (t == TCODE_ENDOFTABLE) {
      r.EndRead3dmChunk();
      break;
    }
    ON_Object* obj = nullptr;
    // Only a record that reads as an ArchTestThing counts, so damage that swaps or loses a class
    // lowers the count below 2.
    if (t == TCODE_OBJECT_RECORD && r.ReadObject(&obj) == 1 && ArchTestThing::Cast(obj))
      (*objects)++;
    delete obj;
    ok = r.EndRead3dmChunk();
  }
  // ok is placed last so the table closing and the end mark are still read after an earlier
  // failure, and their own failures still count.
  ok = r.EndRead3dmTable(TCODE_OBJECT_TABLE) && ok;
  size_t length = 0;
  ok = r.Read3dmEndMark(&length) && length == b.size() && ok;
  // Intact means every step worked, no CRC was bad and both objects came back.
  return ok && r.BadCRCCount() == 0 && *objects == 2;
}
} // namespace

TEST(ArchiveDamage, EveryPrefixFailsCleanly) {
  const Bytes full = MakeFixture();
  int objects = 0;
  ASSERT_TRUE(ReadFixture(full, &objects));
  ASSERT_EQ(2, objects);
  // Every proper prefix, the empty one included, must fail both readers. At the least the end mark
  // is missing or does not state the prefix's length.
  for (size_t n = 0; n < full.size(); n++) {
    const Bytes prefix(full.begin(), full.begin() + (long)n);
    EXPECT_FALSE(ReadFixture(prefix, &objects)) << "prefix of " << n << " bytes";
    EXPECT_FALSE(WalkArchive(prefix, nullptr, nullptr)) << "prefix of " << n << " bytes";
  }
}

TEST(ArchiveDamage, SingleByteCorruptionsNeverCrash) {
  const Bytes full = MakeFixture();
  // Flips that may go unnoticed: the free comment text (bytes 40..123), the version digit,
  // the values of short chunks that carry none, and lengths/counts a class reader stops
  // short on (the chunk end is then skipped without a CRC check).
  int unnoticed_outside_comment = 0;
  for (size_t i = 0; i < full.size(); i++) {
    // Each byte is flipped three ways: lowest bit, highest bit and all bits.
    for (unsigned char mask : {0x01, 0x80, 0xFF}) {
      Bytes bad = full;
      bad[i] ^= mask;
      int objects = 0;
      const bool read = ReadFixture(bad, &objects);
      // The walk's result is ignored; it only has to finish without crashing on the damaged bytes.
      WalkArchive(bad, nullptr, nullptr);
      if (read && (i < 40 || i > 123)) unnoticed_outside_comment++;
    }
  }
  // At most 48 flips outside the comment may read as intact, the kinds listed above.
  EXPECT_LE(unnoticed_outside_comment, 48);
}

TEST(ArchiveFile, FileArchiveMatchesMemoryArchive) {
  const Bytes expected = MakeFixture();
  const std::string path = bvk_test::ScratchDir("opennurbs_tests") + "/core_archive_file.3dm";
  const std::wstring wpath(path.begin(), path.end());
  FILE* fp = ON::OpenFile(wpath.c_str(), L"wb");
  ASSERT_NE(nullptr, fp);
  {
    // The inner scope ends the file archive before CloseFile, so everything it holds back is in
    // the FILE first.
    ON_BinaryFile f(ON::write3dm, fp);
    ASSERT_TRUE(f.Write3dmStartSection(3, nullptr));
    ASSERT_TRUE(f.BeginWrite3dmTable(TCODE_OBJECT_TABLE));
    ArchTestThing t = MakeThing();
    for (int i = 0; i < 2; i++) {
      ASSERT_TRUE(f.BeginWrite3dmChunk(TCODE_OBJECT_RECORD, 0));
      ASSERT_TRUE(f.WriteObject(t));
      ASSERT_TRUE(f.EndWrite3dmChunk());
    }
    ASSERT_TRUE(f.EndWrite3dmTable(TCODE_OBJECT_TABLE));
    ASSERT_TRUE(f.Write3dmEndMark());
  }
  ON::CloseFile(fp);
  // An empty name and a null name each return null and open nothing.
  EXPECT_EQ(nullptr, ON::OpenFile(L"", L"rb"));
  EXPECT_EQ(nullptr, ON::OpenFile((const wchar_t*)nullptr, L"rb"));

  fp = ON::OpenFile(wpath.c_str(), L"rb");
  ASSERT_NE(nullptr, fp);
  // Ten spare bytes let a longer file show up as a size mismatch.
  Bytes got(expected.size() + 10);
  got.resize(std::fread(got.data(), 1, got.size(), fp));
  EXPECT_EQ(expected, got);
  // The same FILE is read again from its start, now through the archive.
  std::rewind(fp);
  {
    ON_BinaryFile f(ON::read3dm, fp);
    int version = 0;
    ON_String comment;
    ASSERT_TRUE(f.Read3dmStartSection(&version, comment));
    ASSERT_TRUE(f.BeginRead3dmTable(TCODE_OBJECT_TABLE));
    unsigned int t = 0;
    int v = 0;
    ASSERT_TRUE(f.BeginRead3dmChunk(&t, &v));
    ON_Object* obj = nullptr;
    EXPECT_EQ(1, f.ReadObject(&obj));
    EXPECT_NE(nullptr, ArchTestThing::Cast(obj));
    delete obj;
    EXPECT_TRUE(f.EndRead3dmChunk());
    EXPECT_EQ(0, f.BadCRCCount());
  }
  ON::CloseFile(fp);
  std::remove(path.c_str());
}

// ---------------------------------------------------------------- files: mapped reads, chunked
// writes

namespace {
std::string TempPath(const char* name) {
  // Each call names a file in the shared scratch folder. Tests that reuse a name remove the file
  // afterwards.
  return bvk_test::ScratchDir("opennurbs_tests") + "/" + name;
}

Bytes FileBytes(const std::string& path) {
  Bytes b;
  FILE* fp = std::fopen(path.c_str(), "rb");
  // An open failure gives an empty vector, which callers compare as a wrong result.
  if (!fp) return b;
  unsigned char chunk[65536];
  size_t n = 0;
  while ((n = std::fread(chunk, 1, sizeof(chunk), fp)) > 0)
    b.insert(b.end(), chunk, chunk + n);
  std::fclose(fp);
  return b;
}

bool PutFile(const std::string& path, const Bytes& b) {
  FILE* fp = std::fopen(path.c_str(), "wb");
  if (!fp) return false;
  const bool ok = std::fwrite(b.data(), 1, b.size(), fp) == b.size();
  // fclose is checked too, because buffered writes can first fail when the file is closed.
  return std::fclose(fp) == 0 && ok;
}

// Points, lines and a mesh (compressed buffers) on two layers; `clouds` point clouds of
// 60,000 points make the object table larger than the file writer keeps in memory at once.
void FillFileModel(ONX_Model& model, int clouds) {
  // Layer indexes 0 and 1 match the attributes' i % 2 below, so objects alternate between the two
  // layers.
  for (int i = 0; i < 2; i++) {
    ON_Layer layer;
    layer.SetLayerName(i == 0 ? L"Default" : L"Second");
    layer.SetLayerIndex(i);
    model.m_layer_table.Append(layer);
  }
  std::vector<ON_Object*> objects;
  for (int i = 0; i < 12; i++)
    objects.push_back(new ON_Point(ON_3dPoint(i, 2.0 * i, -i)));
  for (int i = 0; i < 12; i++)
    objects.push_back(new ON_LineCurve(ON_3dPoint(i, 0, 0), ON_3dPoint(i, 1.5, 3)));
  ON_Mesh* mesh = new ON_Mesh();
  for (int v = 0; v < 400; v++)
    mesh->SetVertex(v, ON_3dPoint(v % 20, v / 20, (v * 37) % 11));
  // Quads on a 20-wide grid: face f uses f, f + 1, f + 21 and f + 20. The largest index, 299 + 21
  // = 320, stays below the 400 vertices.
  for (int f = 0; f < 300; f++)
    mesh->SetQuad(f, f, f + 1, f + 21, f + 20);
  objects.push_back(mesh);
  unsigned int seed = 12345;
  for (int c = 0; c < clouds; c++) {
    // The capacity of 60000 is reserved up front. The same sequence as the CRC test gives every
    // run the same points.
    ON_PointCloud* cloud = new ON_PointCloud(60000);
    for (int p = 0; p < 60000; p++) {
      seed = seed * 1103515245u + 12345u;
      cloud->m_P.Append(ON_3dPoint(seed % 1000, (seed >> 8) % 997, p));
    }
    objects.push_back(cloud);
  }
  for (size_t i = 0; i < objects.size(); i++) {
    ONX_Model_Object& mo = model.m_object_table.AppendNew();
    mo.m_object = objects[i];
    // The model owns and deletes each object once it is appended.
    mo.m_bDeleteObject = true;
    mo.m_attributes.m_layer_index = (int)(i % 2);
  }
}

Bytes ModelBytes(ONX_Model& model) {
  ON_BinaryArchiveBuffer w(ON::write3dm);
  // An empty vector stands for failure, and callers assert it is not empty.
  if (!model.Write(w, 3, "file archive tests", nullptr)) return Bytes();
  return Written(w);
}
} // namespace

// Writing through a FILE gives the memory archive's bytes, also when the table is larger than
// what the writer holds back and when the FILE is closed before the archive goes (callers
// close it as soon as the model's Write returns).
TEST(ArchiveFile, ModelWrittenToAFileHasTheMemoryArchiveBytes) {
  struct Case {
    const char* name;
    int clouds;
    bool close_before_archive_goes;
  };
  const Case cases[] = {
      {"small", 0, false},
      {"smallClosedFirst", 0, true},
      {"tableLargerThanHeldBack", 4, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ONX_Model model;
    FillFileModel(model, c.clouds);
    const Bytes expected = ModelBytes(model);
    ASSERT_FALSE(expected.empty());
    const std::string path = TempPath("archive_file_write.3dm");
    FILE* fp = std::fopen(path.c_str(), "wb");
    ASSERT_NE(nullptr, fp);
    ON_BinaryFile* archive = new ON_BinaryFile(ON::write3dm, fp);
    EXPECT_TRUE(model.Write(*archive, 3, "file archive tests", nullptr));
    // Both orders are checked: closing the FILE first, or ending the archive first. The bytes must
    // be complete either way once the model's Write has returned.
    if (c.close_before_archive_goes) {
      std::fclose(fp);
      delete archive; // must not touch the closed FILE
    } else {
      delete archive;
      std::fclose(fp);
    }
    const Bytes got = FileBytes(path);
    EXPECT_EQ(expected.size(), got.size());
    EXPECT_TRUE(expected == got);
    std::remove(path.c_str());
  }
}

// The file's bytes reach the reader mapped, after leading bytes the FILE was already moved
// past, and through a pipe (read through stdio): each read gives the memory archive's model.
TEST(ArchiveFile, ModelReadFromAFileOrPipeMatchesTheMemoryArchive) {
  ONX_Model source;
  FillFileModel(source, 1);
  const Bytes archive_bytes = ModelBytes(source);
  ASSERT_FALSE(archive_bytes.empty());

  ONX_Model from_memory;
  {
    ON_BinaryArchiveBuffer r(ON::read3dm, archive_bytes.data(), archive_bytes.size());
    ASSERT_TRUE(from_memory.Read(r, nullptr));
  }
  // The model read back from memory is written again, and every read below is compared with that,
  // so only what a read keeps is compared.
  const Bytes expected = ModelBytes(from_memory);
  ASSERT_FALSE(expected.empty());

  struct Case {
    const char* name;
    size_t leading;    // bytes before the archive in the file
    bool skip_leading; // the FILE stands after them when the archive starts
    bool pipe;
  };
  const Case cases[] = {
      {"file", 0, false, false},
      {"leadingBytesFoundByTheReader", 70, false, false},
      {"fileAlreadyPastLeadingBytes", 5000, true, false},
      {"pipe", 0, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = TempPath("archive_file_read.3dm");
    // The leading 'j' bytes come before the signature. In the second case the reader skips them
    // itself; in the third the FILE is moved past them first.
    Bytes content(c.leading, 'j');
    content.insert(content.end(), archive_bytes.begin(), archive_bytes.end());
    ASSERT_TRUE(PutFile(path, content));
    // popen gives a stream that cannot seek, so the reader must take it through stdio reads.
    FILE* fp = c.pipe ? popen(("cat '" + path + "'").c_str(), "r") : std::fopen(path.c_str(), "rb");
    ASSERT_NE(nullptr, fp);
    if (c.skip_leading) {
      ASSERT_EQ(0, std::fseek(fp, (long)c.leading, SEEK_SET));
    }
    ONX_Model model;
    bool read = false;
    {
      ON_BinaryFile archive(ON::read3dm, fp);
      read = model.Read(archive, nullptr);
      // The position counts from the start of the FILE, leading bytes included, so it ends at the
      // content's full size.
      EXPECT_EQ(content.size(), archive.CurrentPosition());
      EXPECT_TRUE(archive.AtEnd());
    }
    if (c.pipe)
      pclose(fp);
    else {
      EXPECT_EQ((long)content.size(), std::ftell(fp)); // the FILE stands where reading ended
      std::fclose(fp);
    }
    EXPECT_TRUE(read);
    EXPECT_EQ(source.m_object_table.Count(), model.m_object_table.Count());
    // m_file_length is the archive's own length and leaves out the leading bytes.
    EXPECT_EQ(archive_bytes.size(), (size_t)model.m_file_length);
    EXPECT_TRUE(expected == ModelBytes(model));
    std::remove(path.c_str());
  }
}

// The archive object never touches the caller's FILE once it goes: a mapped read positions the
// FILE when the end mark has been read and not again, an unfinished write leaves nothing
// behind in the FILE, and a FILE closed before the archive goes is no concern of the archive
// (the address sanitizer build sees a touch of the closed FILE).
TEST(ArchiveFile, TheArchiveLeavesTheCallersFileAloneWhenItGoes) {
  const std::string folder = bvk_test::ScratchDir("archive_file");
  ASSERT_FALSE(folder.empty());
  const std::string path = folder + "/leave_alone.3dm";
  ONX_Model source;
  FillFileModel(source, 0);
  const Bytes archive_bytes = ModelBytes(source);
  ASSERT_TRUE(PutFile(path, archive_bytes));

  FILE* fp = std::fopen(path.c_str(), "rb");
  ASSERT_NE(nullptr, fp);
  {
    ON_BinaryFile archive(ON::read3dm, fp);
    ONX_Model model;
    ASSERT_TRUE(model.Read(archive, nullptr));
    // After the read the FILE stands at the end of the archive. The caller then moves it to 3, and
    // ending the archive must not move it back.
    EXPECT_EQ((long)archive_bytes.size(), std::ftell(fp)); // where the reading ended
    ASSERT_EQ(0, std::fseek(fp, 3, SEEK_SET));             // the caller moves on
  }
  EXPECT_EQ(3, std::ftell(fp));
  std::fclose(fp);

  fp = std::fopen(path.c_str(), "rb");
  ASSERT_NE(nullptr, fp);
  // This reader outlives its FILE, which is closed before delete, and delete must not touch it.
  ON_BinaryFile* reader = new ON_BinaryFile(ON::read3dm, fp);
  {
    ONX_Model model;
    EXPECT_TRUE(model.Read(*reader, nullptr));
  }
  std::fclose(fp);
  delete reader;

  fp = std::fopen(path.c_str(), "wb");
  ASSERT_NE(nullptr, fp);
  {
    ON_BinaryFile archive(ON::write3dm, fp);
    ASSERT_TRUE(archive.Write3dmStartSection(3, "unfinished"));
    ASSERT_TRUE(archive.BeginWrite3dmTable(TCODE_PROPERTIES_TABLE));
    ASSERT_TRUE(archive.BeginWrite3dmChunk(TCODE_PROPERTIES_NOTES, 0));
    ASSERT_TRUE(archive.WriteInt(7));
    // The FILE is flushed and rewound to 0 while the chunk and table are still open. Position 0
    // after the archive ends shows that ending it wrote nothing more into the FILE.
    ASSERT_EQ(0, std::fflush(fp));
    ASSERT_EQ(0, std::fseek(fp, 0, SEEK_SET));
  } // abandoned inside its table
  EXPECT_EQ(0, std::ftell(fp));
  std::fclose(fp);
}

// ---------------------------------------------------------------- CRC over a chunk's bytes

namespace {
// An archive over memory that lends none of its bytes: every read copies, so each chunk's
// CRC is taken field by field as the fields are read (as through stdio).
class CopyingArchive : public ON_BinaryArchive {
public:
  // Holds a reference to the bytes, so they must outlive the archive. Every Read copies into the
  // caller's buffer, so no chunk's bytes are ever taken as one span.
  CopyingArchive(const Bytes& b) : ON_BinaryArchive(ON::read3dm), m_b(b) {}
  size_t CurrentPosition() const override { return m_pos; }
  bool SeekFromCurrentPosition(int offset) override {
    // A backward seek past the start is refused. The rest goes through SeekFromStart, which allows
    // the end of the data exactly but nothing beyond it.
    if (offset < 0 && (size_t)(-(long long)offset) > m_pos) return false;
    return SeekFromStart((size_t)((long long)m_pos + offset));
  }
  bool SeekFromStart(size_t offset) override {
    if (offset > m_b.size()) return false;
    m_pos = offset;
    return true;
  }
  bool AtEnd() const override { return m_pos >= m_b.size(); }

protected:
  size_t Read(size_t count, void* p) override {
    // A position at or past the end yields 0 bytes, and a short read returns how many bytes it
    // copied.
    const size_t n = std::min(count, m_b.size() - std::min(m_pos, m_b.size()));
    if (n > 0) std::memcpy(p, m_b.data() + m_pos, n);
    m_pos += n;
    return n;
  }
  // Writes store nothing and Flush fails, so the archive serves reads only.
  size_t Write(size_t, const void*) override { return 0; }
  bool Flush() override { return false; }
  size_t ArchiveSize() const override { return m_b.size(); }

private:
  const Bytes& m_b;
  size_t m_pos = 0;
};

struct ReadOutcome {
  bool read = false;
  int bad_crc = 0;
  int objects = 0;
  // Two reads agree only when success, bad CRC count and object count all match.
  bool operator==(const ReadOutcome& o) const {
    return read == o.read && bad_crc == o.bad_crc && objects == o.objects;
  }
};

ReadOutcome ReadModelFrom(ON_BinaryArchive& archive) {
  ONX_Model model;
  ReadOutcome r;
  // The object count is taken even when Read fails, so partial reads are compared too.
  r.read = model.Read(archive, nullptr);
  r.bad_crc = archive.BadCRCCount();
  r.objects = model.m_object_table.Count();
  return r;
}
} // namespace

// A chunk's CRC taken in one pass over its bytes when it closes (memory and mapped files)
// finds exactly what the CRC taken field by field finds: the same damaged bytes give the same
// count of bad CRCs and the same model, for records, their sub-chunks and compressed buffers.
TEST(ArchiveDamage, CrcOverTheChunkFindsWhatTheCrcPerFieldFinds) {
  ONX_Model source;
  FillFileModel(source, 0);
  const Bytes good = ModelBytes(source);
  ASSERT_FALSE(good.empty());
  {
    ON_BinaryArchiveBuffer memory(ON::read3dm, good.data(), good.size());
    const ReadOutcome intact = ReadModelFrom(memory);
    EXPECT_TRUE(intact.read);
    EXPECT_EQ(0, intact.bad_crc);
    EXPECT_EQ(source.m_object_table.Count(), intact.objects);
  }
  int bad_crc_seen = 0;
  // Every fifth byte is flipped in turn, one bit each, and the bit moves with i % 8, so across the
  // file every bit position is hit.
  for (size_t i = 0; i < good.size(); i += 5) {
    Bytes bad = good;
    bad[i] ^= (unsigned char)(1u << (i % 8));
    ON_BinaryArchiveBuffer memory(ON::read3dm, bad.data(), bad.size());
    CopyingArchive copying(bad);
    // The same damaged bytes go through the buffer archive, which takes each chunk's CRC over its
    // span, and through CopyingArchive, which takes it field by field.
    const ReadOutcome span = ReadModelFrom(memory);
    const ReadOutcome per_field = ReadModelFrom(copying);
    EXPECT_TRUE(span == per_field)
        << "byte " << i << ": " << span.read << "/" << per_field.read << " read, " << span.bad_crc
        << "/" << per_field.bad_crc << " bad CRCs, " << span.objects << "/" << per_field.objects
        << " objects";
    if (span.bad_crc > 0) bad_crc_seen++;
  }
  // Most flips land in CRC-checked bytes: the comparison is not one of clean reads only.
  EXPECT_GT(bad_crc_seen, (int)(good.size() / 5 / 2));
}
