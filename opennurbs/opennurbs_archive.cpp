// ON_BinaryArchive core: bounded reads, CRC bookkeeping, chunks, little-endian primitives,
// strings and arrays.
#include "opennurbs_archive.h"

#include <climits>
#include <cstdio>
#include <cstring>

namespace {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
// Byte order is detected at compile time; a compiler without these macros treats the host as
// little-endian.
const bool kBigEndianHost = true;
#else
const bool kBigEndianHost = false;
#endif

// Archives are little-endian; on a big-endian host every element is byte-reversed.
void SwapElements(size_t count, size_t size, void* p) {
  // On little-endian hosts, and for single bytes, the stored order is already the host order, so
  // nothing is done.
  if (!kBigEndianHost || size < 2) return;
  unsigned char* b = (unsigned char*)p;
  for (size_t i = 0; i < count; i++, b += size)
    for (size_t lo = 0, hi = size - 1; lo < hi; lo++, hi--) {
      const unsigned char t = b[lo];
      b[lo] = b[hi];
      b[hi] = t;
    }
}

// The value is assembled from bytes with low byte first, so the result does not depend on host
// order.
ON__UINT32 LE32(const unsigned char* b) {
  return (ON__UINT32)b[0] | ((ON__UINT32)b[1] << 8) | ((ON__UINT32)b[2] << 16) |
         ((ON__UINT32)b[3] << 24);
}

void PutLE32(unsigned char* b, ON__UINT32 v) {
  b[0] = (unsigned char)(v & 0xFF);
  b[1] = (unsigned char)((v >> 8) & 0xFF);
  b[2] = (unsigned char)((v >> 16) & 0xFF);
  b[3] = (unsigned char)((v >> 24) & 0xFF);
}

// Records nest as deep as the objects in them (a poly-curve's segments are class records inside
// its own record), and reading them recurses: a bound far above any real file (which nests a
// dozen deep) keeps a forged nesting from exhausting the stack. A deeper chunk fails to read.
const size_t kMaxChunkDepth = 128;

// count * size without overflow; false when it would not fit in size_t.
bool Bytes(size_t count, size_t size, size_t* total) {
  // Comparing count with SIZE_MAX / size catches a product that would wrap before it is formed. A
  // size of 0 gives a total of 0.
  if (size != 0 && count > SIZE_MAX / size) return false;
  *total = count * size;
  return true;
}
} // namespace

ON_BinaryArchive::ON_BinaryArchive(ON::archive_mode mode) : m_mode(mode) {}

ON_BinaryArchive::~ON_BinaryArchive() = default;

bool ON_BinaryArchive::ReadMode() const {
  // readwrite counts as read mode here and as write mode below.
  return m_mode == ON::read || m_mode == ON::read3dm || m_mode == ON::readwrite;
}

bool ON_BinaryArchive::WriteMode() const {
  return m_mode == ON::write || m_mode == ON::write3dm || m_mode == ON::readwrite;
}

void ON_BinaryArchive::LendReadBytes(const unsigned char* data, size_t size, size_t* position,
                                     const std::atomic<bool>* lost) {
  // Bytes are lent only to a pure read archive given both data and a position. Otherwise all four
  // fields are cleared and ReadRaw goes back to Read.
  const bool lend = data && position && ReadMode() && !WriteMode();
  m_lent = lend ? data : nullptr;
  m_lent_size = lend ? size : 0;
  m_lent_position = lend ? position : nullptr;
  m_lent_lost = lend ? lost : nullptr;
}

const unsigned char* ON_BinaryArchive::LentBytes(size_t offset, size_t count) const {
  if (!m_lent) return nullptr;
  // The test is written as count > size − offset so that offset + count never has to be formed and
  // cannot overflow.
  if (offset > m_lent_size || count > m_lent_size - offset) return nullptr;
  return m_lent + offset;
}

bool ON_BinaryArchive::Fail(const char* reason) {
  // The failure is tagged with the innermost chunk's typecode and the current position.
  return FailAt(reason, CurrentChunkTypecode(), Position());
}

bool ON_BinaryArchive::FailAt(const char* reason, unsigned int tcode, size_t offset) {
  // The error count grows with every failure, while NoteFailure keeps only the first reason,
  // typecode and offset.
  m_error_count++;
  NoteFailure(reason, tcode, offset);
  return false;
}

bool ON_BinaryArchive::FailUnreadVersion(int version) {
  char reason[96];
  // Versions of 50 and above are shown divided by ten; for example, 60 is printed as 6.
  std::snprintf(reason, sizeof(reason), "archive version %d is not one this toolkit reads (1 to 3)",
                version >= 50 ? version / 10 : version);
  // kWholeFile as the offset makes FailureText print the reason alone, with no chunk or offset.
  return FailAt(reason, 0, kWholeFile);
}

void ON_BinaryArchive::NoteFailure(const char* reason, unsigned int tcode, size_t offset) {
  if (!m_failure_reason.IsEmpty())
    return; // the first failure is the cause; what follows is mostly its echo
  m_failure_reason = (reason && reason[0]) ? reason : "failed";
  m_failure_tcode = tcode;
  m_failure_offset = offset;
}

ON_String ON_BinaryArchive::FailureText() const {
  ON_String text;
  if (m_failure_reason.IsEmpty()) return text;
  // The text takes one of three forms: the reason alone for a whole-file failure, the reason with
  // chunk typecode and offset, or the reason with offset only when no chunk was open.
  if (m_failure_offset == kWholeFile)
    text = m_failure_reason;
  else if (m_failure_tcode != 0)
    text.Format("%s in chunk 0x%08X at offset %zu", m_failure_reason.Array(), m_failure_tcode,
                m_failure_offset);
  else
    text.Format("%s at offset %zu", m_failure_reason.Array(), m_failure_offset);
  return text;
}

ON_ReadChunkGuard::~ON_ReadChunkGuard() {
  // Every chunk the guard opened is ended, innermost first, so an early return from a reader still
  // leaves the archive's chunk stack balanced.
  while (m_open > 0)
    Close();
}

bool ON_ReadChunkGuard::Begin(unsigned int* tcode, int* value) {
  if (!m_archive.BeginRead3dmChunk(tcode, value)) return false;
  // Only successful begins are counted, so Close never ends a chunk that this guard did not open.
  m_open++;
  return true;
}

bool ON_ReadChunkGuard::Close() {
  if (m_open <= 0) return false;
  m_open--;
  return m_archive.EndRead3dmChunk();
}

// ---------------------------------------------------------------- bounds and raw I/O

size_t ON_BinaryArchive::Limit() const {
  // The innermost chunk's limit applies; with no chunk open, the archive size does. A size of 0
  // means the size is unknown and reads are unbounded.
  if (!m_chunks.empty()) return m_chunks.back().limit;
  const size_t size = ArchiveSize();
  return size > 0 ? size : SIZE_MAX;
}

size_t ON_BinaryArchive::RemainingBytes() const {
  const size_t pos = Position();
  const size_t limit = Limit();
  // A position already past the limit yields 0 rather than a wrapped difference.
  return pos < limit ? limit - pos : 0;
}

bool ON_BinaryArchive::CountFitsInChunk(size_t count, size_t sizeof_element) const {
  size_t total = 0;
  // A count whose byte size overflows size_t also counts as not fitting.
  return Bytes(count, sizeof_element, &total) && total <= RemainingBytes();
}

bool ON_BinaryArchive::ReadRaw(size_t count, void* p) {
  if (count == 0) return true;
  if (m_lent) {
    const size_t pos = *m_lent_position;
    // The bounds are checked without forming pos + count. The shared position is advanced so the
    // lender sees how far reading went.
    if (!p || pos > m_lent_size || count > m_lent_size - pos) return false;
    std::memcpy(p, m_lent + pos, count);
    *m_lent_position = pos + count;
    // Even after a successful copy, the read fails when LentBytesLost reports true.
    return !LentBytesLost();
  }
  return Read(count, p) == count;
}

bool ON_BinaryArchive::WriteRaw(size_t count, const void* p) {
  if (count == 0) return true;
  return Write(count, p) == count;
}

void ON_BinaryArchive::UpdateCrc(size_t count, const void* p) {
  // A CRC is updated per field only when m_field_crc is set. Chunks whose bytes are lent are
  // hashed by spans in AddBytesToCrc instead.
  if (!m_field_crc || count == 0) return;
  // m_field_crc is set only by PushChunk or PopChunk with a chunk open, so back() exists here.
  Chunk& c = m_chunks.back();
  if (c.do_crc32)
    c.crc32 = ON_CRC32(c.crc32, count, p);
  else if (c.do_crc16)
    c.crc16 = ON_CRC16(c.crc16, count, p);
}

// Adds the chunk's own bytes from c.crc_from up to to (a child's header or the CRC) to its CRC.
void ON_BinaryArchive::AddBytesToCrc(Chunk& c, size_t to) const {
  // Nothing is done when the chunk hashes per field or when no new bytes lie between crc_from and
  // to.
  if (!c.crc_from_bytes || to <= c.crc_from) return;
  const unsigned char* p = LentBytes(c.crc_from, to - c.crc_from);
  if (p && c.do_crc32)
    c.crc32 = ON_CRC32(c.crc32, to - c.crc_from, p);
  else if (p && c.do_crc16)
    c.crc16 = ON_CRC16(c.crc16, to - c.crc_from, p);
  // Advancing crc_from stops the same bytes from being hashed twice when a later child header or
  // the CRC closes the next span.
  c.crc_from = to;
}

void ON_BinaryArchive::PushChunk(const Chunk& c) {
  m_chunks.push_back(c);
  // m_read_limit mirrors the innermost chunk's limit, so it changes with every push and pop.
  m_read_limit = c.limit;
  // Per-field hashing applies only when the chunk carries a CRC and its body is not available as
  // lent bytes.
  m_field_crc = (c.do_crc32 || c.do_crc16) && !c.crc_from_bytes;
}

// Closes the innermost chunk; the parent's own bytes go on from where the archive now stands.
void ON_BinaryArchive::PopChunk() {
  m_chunks.pop_back();
  m_field_crc = false;
  // With no chunk left open, the read limit is unbounded.
  m_read_limit = m_chunks.empty() ? SIZE_MAX : m_chunks.back().limit;
  if (m_chunks.empty()) return;
  Chunk& parent = m_chunks.back();
  // The parent's span restarts after the child, so the child's header and body are left out of the
  // parent's CRC. Per-field mode behaves the same way, since UpdateCrc feeds only the innermost
  // chunk.
  parent.crc_from = Position();
  m_field_crc = (parent.do_crc32 || parent.do_crc16) && !parent.crc_from_bytes;
}

bool ON_BinaryArchive::ReadCheckedSlow(size_t count, void* p) {
  if (count == 0) return true;
  // Reading requires read mode and a destination buffer.
  if (!ReadMode() || !p) return Fail("read in write mode");
  // Reads are bounded by the innermost chunk's limit, so a field can never run into the next
  // chunk. The message tells a file end from a chunk end.
  if (count > RemainingBytes())
    return Fail(m_chunks.empty() ? "read past the end of the file"
                                 : "read past the end of its chunk");
  if (!ReadRaw(count, p)) return Fail("the file ends early");
  // The CRC covers the bytes exactly as stored, before any byte swap by the element readers.
  UpdateCrc(count, p);
  return true;
}

const unsigned char* ON_BinaryArchive::ReadSpan(size_t count) {
  // A read may not cross the chunk limit, and it fails without lent bytes. A nullptr result tells
  // callers to copy through ReadChecked instead.
  if (!ReadMode() || count > RemainingBytes()) return nullptr;
  if (!m_lent) return nullptr;
  const size_t pos = *m_lent_position;
  if (pos > m_lent_size || count > m_lent_size - pos || LentBytesLost()) return nullptr;
  const unsigned char* p = m_lent + pos;
  *m_lent_position = pos + count;
  // Span bytes still feed a per-field CRC, as if they had been read normally.
  UpdateCrc(count, p);
  return p;
}

bool ON_BinaryArchive::WriteChecked(size_t count, const void* p) {
  if (count == 0) return true;
  if (!WriteMode() || !p) return Fail("write in read mode");
  if (!WriteRaw(count, p)) return Fail("write error");
  // On big-endian hosts ON_WRITE_ELEMENTS swaps before calling here, so the CRC covers the
  // little-endian bytes that reach the file.
  UpdateCrc(count, p);
  return true;
}

// ---------------------------------------------------------------- primitives

bool ON_BinaryArchive::ReadByte(size_t count, void* p) {
  return ReadChecked(count, p);
}

bool ON_BinaryArchive::WriteByte(size_t count, const void* p) {
  return WriteChecked(count, p);
}

bool ON_BinaryArchive::ReadBool(bool* b) {
  unsigned char c = 0;
  if (!b || !ReadChecked(1, &c)) return false;
  // Any byte other than 0 or 1 fails, rather than being read as true.
  if (c > 1) return Fail("bool byte is neither 0 nor 1");
  *b = (c == 1);
  return true;
}

bool ON_BinaryArchive::WriteBool(bool b) {
  const unsigned char c = b ? 1 : 0;
  return WriteChecked(1, &c);
}

bool ON_BinaryArchive::ReadChar(size_t count, char* p) {
  return ReadChecked(count, p);
}
bool ON_BinaryArchive::ReadChar(size_t count, unsigned char* p) {
  return ReadChecked(count, p);
}
bool ON_BinaryArchive::ReadChar(char* p) {
  return ReadChecked(1, p);
}
bool ON_BinaryArchive::ReadChar(unsigned char* p) {
  return ReadChecked(1, p);
}
bool ON_BinaryArchive::WriteChar(size_t count, const char* p) {
  return WriteChecked(count, p);
}
bool ON_BinaryArchive::WriteChar(size_t count, const unsigned char* p) {
  return WriteChecked(count, p);
}
bool ON_BinaryArchive::WriteChar(char c) {
  return WriteChecked(1, &c);
}
bool ON_BinaryArchive::WriteChar(unsigned char c) {
  return WriteChecked(1, &c);
}

// Reads count elements of size bytes each, then puts them in host byte order.
#define ON_READ_ELEMENTS(count, p)                                                                 \
  do {                                                                                             \
    size_t total_ = 0;                                                                             \
    if (!Bytes((count), sizeof(*(p)), &total_)) return Fail("element count too large");            \
    if (!ReadChecked(total_, (p))) return false;                                                   \
    SwapElements((count), sizeof(*(p)), (p));                                                      \
    return true;                                                                                   \
  } while (0)

// Writes count elements of size bytes each in little-endian order.
#define ON_WRITE_ELEMENTS(count, p)                                                                \
  do {                                                                                             \
    size_t total_ = 0;                                                                             \
    if (!Bytes((count), sizeof(*(p)), &total_)) return Fail("element count too large");            \
    if (!kBigEndianHost) return WriteChecked(total_, (p));                                         \
    bool ok_ = true;                                                                               \
    for (size_t i_ = 0; ok_ && i_ < (count); i_++) {                                               \
      auto v_ = (p)[i_];                                                                           \
      SwapElements(1, sizeof(v_), &v_);                                                            \
      ok_ = WriteChecked(sizeof(v_), &v_);                                                         \
    }                                                                                              \
    return ok_;                                                                                    \
  } while (0)

bool ON_BinaryArchive::ReadShort(size_t count, short* p) {
  // ReadChecked hashes the raw bytes, and the bytes are swapped only afterwards; the same holds
  // for every ON_READ_ELEMENTS reader.
  ON_READ_ELEMENTS(count, p);
}
bool ON_BinaryArchive::ReadShort(size_t count, unsigned short* p) {
  ON_READ_ELEMENTS(count, p);
}
bool ON_BinaryArchive::ReadShort(short* p) {
  return ReadShort(1, p);
}
bool ON_BinaryArchive::ReadShort(unsigned short* p) {
  return ReadShort(1, p);
}
bool ON_BinaryArchive::WriteShort(size_t count, const short* p) {
  // On a big-endian host each element is swapped in a copy and written one at a time, so the
  // caller's array is left untouched.
  ON_WRITE_ELEMENTS(count, p);
}
bool ON_BinaryArchive::WriteShort(size_t count, const unsigned short* p) {
  ON_WRITE_ELEMENTS(count, p);
}
bool ON_BinaryArchive::WriteShort(short s) {
  return WriteShort(1, &s);
}
bool ON_BinaryArchive::WriteShort(unsigned short s) {
  return WriteShort(1, &s);
}

bool ON_BinaryArchive::ReadInt(size_t count, int* p) {
  ON_READ_ELEMENTS(count, p);
}
bool ON_BinaryArchive::ReadInt(size_t count, unsigned int* p) {
  ON_READ_ELEMENTS(count, p);
}
bool ON_BinaryArchive::ReadInt(int* p) {
  return ReadInt(1, p);
}
bool ON_BinaryArchive::ReadInt(unsigned int* p) {
  return ReadInt(1, p);
}
bool ON_BinaryArchive::WriteInt(size_t count, const int* p) {
  ON_WRITE_ELEMENTS(count, p);
}
bool ON_BinaryArchive::WriteInt(size_t count, const unsigned int* p) {
  ON_WRITE_ELEMENTS(count, p);
}
bool ON_BinaryArchive::WriteInt(int i) {
  return WriteInt(1, &i);
}
bool ON_BinaryArchive::WriteInt(unsigned int i) {
  return WriteInt(1, &i);
}

bool ON_BinaryArchive::ReadLong(long* p) {
  // A long is stored as four bytes, so on hosts with 64-bit long the stored int is sign-extended.
  int i = 0;
  if (!p || !ReadInt(&i)) return false;
  *p = i;
  return true;
}

bool ON_BinaryArchive::ReadLong(unsigned long* p) {
  unsigned int i = 0;
  if (!p || !ReadInt(&i)) return false;
  *p = i;
  return true;
}

bool ON_BinaryArchive::WriteLong(long l) {
  // Values outside the int range fail rather than being truncated into four bytes.
  if (l < INT_MIN || l > INT_MAX) return Fail("long value out of range");
  return WriteInt((int)l);
}

bool ON_BinaryArchive::WriteLong(unsigned long l) {
  if (l > UINT_MAX) return Fail("long value out of range");
  return WriteInt((unsigned int)l);
}

bool ON_BinaryArchive::ReadSize(size_t* p) {
  unsigned int u = 0;
  // Sizes are stored as unsigned 32-bit values and widened on reading.
  if (!p || !ReadInt(&u)) return false;
  *p = u;
  return true;
}

bool ON_BinaryArchive::WriteSize(size_t sz) {
  // A size_t above UINT_MAX fails rather than being truncated.
  if (sz > UINT_MAX) return Fail("size out of range");
  return WriteInt((unsigned int)sz);
}

bool ON_BinaryArchive::ReadFloat(size_t count, float* p) {
  ON_READ_ELEMENTS(count, p);
}
bool ON_BinaryArchive::ReadFloat(float* p) {
  return ReadFloat(1, p);
}
bool ON_BinaryArchive::WriteFloat(size_t count, const float* p) {
  ON_WRITE_ELEMENTS(count, p);
}
bool ON_BinaryArchive::WriteFloat(float f) {
  return WriteFloat(1, &f);
}
bool ON_BinaryArchive::ReadDouble(size_t count, double* p) {
  ON_READ_ELEMENTS(count, p);
}
bool ON_BinaryArchive::ReadDouble(double* p) {
  return ReadDouble(1, p);
}
bool ON_BinaryArchive::WriteDouble(size_t count, const double* p) {
  ON_WRITE_ELEMENTS(count, p);
}
bool ON_BinaryArchive::WriteDouble(double d) {
  return WriteDouble(1, &d);
}

#undef ON_READ_ELEMENTS
#undef ON_WRITE_ELEMENTS

bool ON_BinaryArchive::ReadColor(ON_Color& color) {
  unsigned int u = 0;
  if (!ReadInt(&u)) return false;
  // A colour is stored as the single unsigned int of ON_Color.
  color = ON_Color(u);
  return true;
}

bool ON_BinaryArchive::WriteColor(const ON_Color& color) {
  return WriteInt((unsigned int)color);
}

bool ON_BinaryArchive::ReadPoint(ON_2dPoint& p) {
  return ReadDouble(2, &p.x);
}
bool ON_BinaryArchive::ReadPoint(ON_3dPoint& p) {
  // The doubles are read straight into x, y and z; the static_asserts before the array readers
  // check that these types are exactly their scalars.
  return ReadDouble(3, &p.x);
}
bool ON_BinaryArchive::ReadPoint(ON_4dPoint& p) {
  return ReadDouble(4, &p.x);
}
bool ON_BinaryArchive::WritePoint(const ON_2dPoint& p) {
  return WriteDouble(2, &p.x);
}
bool ON_BinaryArchive::WritePoint(const ON_3dPoint& p) {
  return WriteDouble(3, &p.x);
}
bool ON_BinaryArchive::WritePoint(const ON_4dPoint& p) {
  return WriteDouble(4, &p.x);
}
bool ON_BinaryArchive::ReadVector(ON_2dVector& v) {
  return ReadDouble(2, &v.x);
}
bool ON_BinaryArchive::ReadVector(ON_3dVector& v) {
  return ReadDouble(3, &v.x);
}
bool ON_BinaryArchive::WriteVector(const ON_2dVector& v) {
  return WriteDouble(2, &v.x);
}
bool ON_BinaryArchive::WriteVector(const ON_3dVector& v) {
  return WriteDouble(3, &v.x);
}
bool ON_BinaryArchive::ReadInterval(ON_Interval& i) {
  return ReadDouble(2, i.m_t);
}
bool ON_BinaryArchive::WriteInterval(const ON_Interval& i) {
  return WriteDouble(2, i.m_t);
}
bool ON_BinaryArchive::ReadXform(ON_Xform& x) {
  // The 16 doubles are read in the row order of m_xform's memory.
  return ReadDouble(16, &x.m_xform[0][0]);
}
bool ON_BinaryArchive::WriteXform(const ON_Xform& x) {
  return WriteDouble(16, &x.m_xform[0][0]);
}

bool ON_BinaryArchive::ReadPlaneEquation(ON_PlaneEquation& e) {
  double v[4];
  if (!ReadDouble(4, v)) return false;
  // Four doubles in x, y, z, d order make up the equation.
  e = ON_PlaneEquation(v[0], v[1], v[2], v[3]);
  return true;
}

bool ON_BinaryArchive::WritePlaneEquation(const ON_PlaneEquation& e) {
  const double v[4] = {e.x, e.y, e.z, e.d};
  return WriteDouble(4, v);
}

bool ON_BinaryArchive::ReadPlane(ON_Plane& plane) {
  // A plane record is origin, x axis, y axis, z axis, then the equation. WritePlane writes the
  // same order.
  return ReadPoint(plane.origin) && ReadVector(plane.xaxis) && ReadVector(plane.yaxis) &&
         ReadVector(plane.zaxis) && ReadPlaneEquation(plane.plane_equation);
}

bool ON_BinaryArchive::WritePlane(const ON_Plane& plane) {
  return WritePoint(plane.origin) && WriteVector(plane.xaxis) && WriteVector(plane.yaxis) &&
         WriteVector(plane.zaxis) && WritePlaneEquation(plane.plane_equation);
}

bool ON_BinaryArchive::ReadLine(ON_Line& line) {
  return ReadPoint(line.from) && ReadPoint(line.to);
}

bool ON_BinaryArchive::WriteLine(const ON_Line& line) {
  return WritePoint(line.from) && WritePoint(line.to);
}

bool ON_BinaryArchive::ReadCircle(ON_Circle& circle) {
  ON_3dPoint ignored[3];
  // The three points that follow the radius are read to keep the layout and then discarded; only
  // plane and radius reach the circle.
  return ReadPlane(circle.plane) && ReadDouble(&circle.radius) && ReadPoint(ignored[0]) &&
         ReadPoint(ignored[1]) && ReadPoint(ignored[2]);
}

bool ON_BinaryArchive::WriteCircle(const ON_Circle& circle) {
  // The three points are derived from the circle at angles 0, π/2 and π. Readers here skip them,
  // so they only fill out the record's layout.
  return WritePlane(circle.plane) && WriteDouble(circle.radius) &&
         WritePoint(circle.PointAt(0.0)) && WritePoint(circle.PointAt(0.5 * ON_PI)) &&
         WritePoint(circle.PointAt(ON_PI));
}

bool ON_BinaryArchive::ReadArc(ON_Arc& arc) {
  // An arc record is a circle record followed by the angle interval.
  return ReadCircle(arc) && ReadInterval(arc.m_angle);
}

bool ON_BinaryArchive::WriteArc(const ON_Arc& arc) {
  return WriteCircle(arc) && WriteInterval(arc.m_angle);
}

bool ON_BinaryArchive::ReadBoundingBox(ON_BoundingBox& bbox) {
  return ReadPoint(bbox.m_min) && ReadPoint(bbox.m_max);
}

bool ON_BinaryArchive::WriteBoundingBox(const ON_BoundingBox& bbox) {
  return WritePoint(bbox.m_min) && WritePoint(bbox.m_max);
}

bool ON_BinaryArchive::ReadUuid(ON_UUID& uuid) {
  unsigned char b[16];
  if (!ReadChecked(16, b)) return false;
  uuid.Data1 = LE32(b);
  // Data1 to Data3 are stored little-endian and rebuilt byte by byte; Data4 is copied as raw
  // bytes.
  uuid.Data2 = (uint16_t)(b[4] | (b[5] << 8));
  uuid.Data3 = (uint16_t)(b[6] | (b[7] << 8));
  std::memcpy(uuid.Data4, b + 8, 8);
  return true;
}

bool ON_BinaryArchive::WriteUuid(const ON_UUID& uuid) {
  unsigned char b[16];
  PutLE32(b, uuid.Data1);
  b[4] = (unsigned char)(uuid.Data2 & 0xFF);
  b[5] = (unsigned char)(uuid.Data2 >> 8);
  b[6] = (unsigned char)(uuid.Data3 & 0xFF);
  b[7] = (unsigned char)(uuid.Data3 >> 8);
  std::memcpy(b + 8, uuid.Data4, 8);
  return WriteChecked(16, b);
}

bool ON_BinaryArchive::ReadTime(struct tm& t) {
  int v[8];
  if (!ReadInt(8, v)) return false;
  // seconds, minutes, hours, day of month, month, years since 1900, weekday, day of year
  static const int kMax[8] = {60, 60, 24, 31, 12, INT_MAX, 7, 366};
  // Each field except the year (index 5) must lie in 0 to its kMax entry. Any other value fails
  // the read.
  for (int i = 0; i < 8; i++)
    if (i != 5 && (v[i] < 0 || v[i] > kMax[i])) return Fail("time field out of range");
  // The struct is zeroed first, so members the record does not carry read as 0.
  std::memset(&t, 0, sizeof(t));
  t.tm_sec = v[0];
  t.tm_min = v[1];
  t.tm_hour = v[2];
  t.tm_mday = v[3];
  t.tm_mon = v[4];
  t.tm_year = v[5];
  t.tm_wday = v[6];
  t.tm_yday = v[7];
  return true;
}

bool ON_BinaryArchive::WriteTime(const struct tm& t) {
  static const int kMax[8] = {60, 60, 24, 31, 12, INT_MAX, 7, 366};
  int v[8] = {t.tm_sec, t.tm_min, t.tm_hour, t.tm_mday, t.tm_mon, t.tm_year, t.tm_wday, t.tm_yday};
  for (int i = 0; i < 8; i++)
    if (i != 5 && (v[i] < 0 || v[i] > kMax[i])) v[i] = 0;
  return WriteInt(8, v);
}

// ---------------------------------------------------------------- strings

bool ON_BinaryArchive::ReadStringSize(size_t* sizeof_string) {
  unsigned int n = 0;
  // The count is read unsigned, so it can never be negative. It includes the terminator.
  if (!sizeof_string || !ReadInt(&n)) return false;
  // Any bit of 0x0F000000 in the count fails. Counts up to 0x00FFFFFF, the writers' cap, never set
  // these bits.
  if (n & 0x0F000000u) return Fail("string length out of range");
  *sizeof_string = n;
  return true;
}

bool ON_BinaryArchive::ReadString(size_t length, char* p) {
  return ReadChar(length, p);
}
bool ON_BinaryArchive::ReadString(size_t length, unsigned char* p) {
  return ReadChar(length, p);
}
bool ON_BinaryArchive::ReadString(size_t length, unsigned short* p) {
  return ReadShort(length, p);
}

bool ON_BinaryArchive::ReadString(ON_String& s) {
  s.Empty();
  size_t n = 0;
  if (!ReadStringSize(&n)) return false;
  if (n == 0) return true;
  // The length is checked against the chunk before anything is allocated, so a forged count cannot
  // force a huge buffer.
  if (!CountFitsInChunk(n, 1)) return Fail("string longer than its chunk");
  char* dst = s.ReserveArray(n);
  (void)dst;
  // Setting the length to n lets ReadChar fill the whole buffer, terminator included.
  s.SetLength(n);
  if (!ReadChar(n, s.Array())) {
    s.Empty();
    return false;
  }
  // The string is cut at the first zero. A stored "abc" with n = 4 ends at length 3, and an
  // embedded zero also ends it.
  s.SetLength(strnlen(s.Array(), n));
  return true;
}

bool ON_BinaryArchive::ReadString(ON_wString& s) {
  s.Empty();
  size_t n = 0;
  if (!ReadStringSize(&n)) return false;
  if (n == 0) return true;
  // Each UTF-16 unit takes two bytes, so n units need 2n bytes in the chunk.
  if (!CountFitsInChunk(n, 2)) return Fail("string longer than its chunk");
  std::vector<unsigned char> copy;
  // Lent bytes are used in place; otherwise they are copied into a local buffer through the
  // checked read.
  const unsigned char* b = ReadSpan(2 * n);
  if (!b) {
    copy.resize(2 * n);
    if (!ReadChecked(2 * n, copy.data())) return false;
    b = copy.data();
  }
  // Units up to the first zero (the stored terminator is counted in n).
  std::vector<char16_t> units;
  units.reserve(n);
  for (size_t i = 0; i < n; i++) {
    // Each unit is rebuilt low byte first, independent of host order.
    const char16_t u = (char16_t)(b[2 * i] | (b[2 * i + 1] << 8));
    if (u == 0) break;
    units.push_back(u);
  }
  s = ON_UTF16ToWideString(units.data(), units.size());
  return true;
}

bool ON_BinaryArchive::WriteString(const char* s) {
  const size_t len = s ? std::strlen(s) : 0;
  // An empty or null string is written as a bare count of 0 with no terminator; ReadString returns
  // empty on 0.
  if (len == 0) return WriteInt(0);
  // The count includes the terminator. The cap keeps it clear of the bits ReadStringSize rejects.
  if (len + 1 > 0x00FFFFFFu) return Fail("string too long");
  // len + 1 bytes are written, so the string's own '\0' is stored too.
  return WriteInt((unsigned int)(len + 1)) && WriteChar(len + 1, s);
}

bool ON_BinaryArchive::WriteString(const unsigned char* s) {
  return WriteString((const char*)s);
}

bool ON_BinaryArchive::WriteString(const unsigned short* s) {
  size_t len = 0;
  // The length counts units up to the first zero; a null pointer gives 0.
  while (s && s[len])
    len++;
  if (len == 0) return WriteInt(0);
  if (len + 1 > 0x00FFFFFFu) return Fail("string too long");
  return WriteInt((unsigned int)(len + 1)) && WriteShort(len + 1, s);
}

bool ON_BinaryArchive::WriteString(const ON_String& s) {
  return WriteString(s.Array());
}

bool ON_BinaryArchive::WriteString(const ON_wString& s) {
  // The string is converted to UTF-16 first, so the count is in UTF-16 units whatever the width of
  // wchar_t.
  const std::u16string units = ON_WideStringToUTF16(s.Array(), (size_t)s.Length());
  if (units.empty()) return WriteInt(0);
  if (units.size() + 1 > 0x00FFFFFFu) return Fail("string too long");
  // The buffer is zero-filled, so its last two bytes form the stored terminator.
  std::vector<unsigned char> b(2 * (units.size() + 1), 0);
  for (size_t i = 0; i < units.size(); i++) {
    b[2 * i] = (unsigned char)(units[i] & 0xFF);
    b[2 * i + 1] = (unsigned char)(units[i] >> 8);
  }
  return WriteInt((unsigned int)(units.size() + 1)) && WriteChecked(b.size(), b.data());
}

// ---------------------------------------------------------------- arrays

// An array stored as its count and then its elements, each a run of scalars S (a point is
// three doubles): the count is checked against the chunk before anything is allocated, and the
// elements are read in one call straight into the array's storage.
template <class T, class S>
bool ON_BinaryArchive::ReadPodArray(ON_SimpleArray<T>& a,
                                    bool (ON_BinaryArchive::*reader)(size_t, S*)) {
  static_assert(sizeof(T) % sizeof(S) == 0, "an element is a whole run of scalars");
  a.Empty();
  int count = 0;
  if (!ReadInt(&count)) return false;
  // Negative counts, and counts whose bytes exceed the chunk, fail before allocation. For example,
  // 1000 ON_3dPoint need 24000 bytes left.
  if (count < 0 || !CountFitsInChunk((size_t)count, sizeof(T)))
    return Fail("array count longer than its chunk");
  if (count == 0) return true;
  // The contents stay uninitialized here because the single read overwrites all of them, and a
  // failed read empties the array.
  a.SetCountForOverwrite(count); // the read fills every element
  // A count that did not take means the allocation failed.
  if (a.Count() != count) return Fail("array too large");
  // One call reads count × scalars-per-element values. For example, 10 ON_Xform are 160 doubles,
  // each swapped separately by the scalar reader.
  if (!(this->*reader)((size_t)count * (sizeof(T) / sizeof(S)), (S*)(void*)a.Array())) {
    a.Empty();
    return false;
  }
  return true;
}

namespace {
// The writing side of ReadPodArray: the count, then every element's scalars in one call.
template <class S, class T>
bool WritePodArray(ON_BinaryArchive& ar, const ON_SimpleArray<T>& a,
                   bool (ON_BinaryArchive::*writer)(size_t, const S*)) {
  static_assert(sizeof(T) % sizeof(S) == 0, "an element is a whole run of scalars");
  const int count = a.Count();
  // The count is written as an int, and every scalar follows in one call; ReadPodArray expects
  // this layout.
  return ar.WriteInt(count) &&
         (ar.*writer)((size_t)count * (sizeof(T) / sizeof(S)), (const S*)(const void*)a.Array());
}

// The count, then each element through write_one (a callable taking one element), stopping at
// the first failure.
template <class A, class F> bool WriteEach(ON_BinaryArchive& ar, const A& a, F write_one) {
  if (!ar.WriteInt(a.Count())) return false;
  // Writing stops at the first element that fails; the bytes already written stay in the archive.
  for (int i = 0; i < a.Count(); i++)
    if (!write_one(a[i])) return false;
  return true;
}
} // namespace

// The stored layout of these arrays is their memory layout, so each type must be exactly its
// scalars.
static_assert(sizeof(ON_2dPoint) == 2 * sizeof(double) &&
                  sizeof(ON_3dPoint) == 3 * sizeof(double) &&
                  sizeof(ON_4dPoint) == 4 * sizeof(double) &&
                  sizeof(ON_2dVector) == 2 * sizeof(double) &&
                  sizeof(ON_3dVector) == 3 * sizeof(double) &&
                  sizeof(ON_Xform) == 16 * sizeof(double) &&
                  sizeof(ON_Interval) == 2 * sizeof(double),
              "stored as doubles");
// As with the doubles above, each float type's memory is its scalars and nothing more.
static_assert(sizeof(ON_2fPoint) == 2 * sizeof(float) && sizeof(ON_3fPoint) == 3 * sizeof(float) &&
                  sizeof(ON_2fVector) == 2 * sizeof(float) &&
                  sizeof(ON_3fVector) == 3 * sizeof(float),
              "stored as floats");

bool ON_BinaryArchive::ReadArray(ON_SimpleArray<double>& a) {
  return ReadPodArray<double, double>(a, &ON_BinaryArchive::ReadDouble);
}
bool ON_BinaryArchive::ReadArray(ON_SimpleArray<ON_2dPoint>& a) {
  return ReadPodArray<ON_2dPoint, double>(a, &ON_BinaryArchive::ReadDouble);
}
bool ON_BinaryArchive::ReadArray(ON_SimpleArray<ON_3dPoint>& a) {
  return ReadPodArray<ON_3dPoint, double>(a, &ON_BinaryArchive::ReadDouble);
}
bool ON_BinaryArchive::ReadArray(ON_SimpleArray<ON_4dPoint>& a) {
  return ReadPodArray<ON_4dPoint, double>(a, &ON_BinaryArchive::ReadDouble);
}
bool ON_BinaryArchive::ReadArray(ON_SimpleArray<ON_2dVector>& a) {
  return ReadPodArray<ON_2dVector, double>(a, &ON_BinaryArchive::ReadDouble);
}
bool ON_BinaryArchive::ReadArray(ON_SimpleArray<ON_3dVector>& a) {
  return ReadPodArray<ON_3dVector, double>(a, &ON_BinaryArchive::ReadDouble);
}
bool ON_BinaryArchive::ReadArray(ON_SimpleArray<ON_Xform>& a) {
  return ReadPodArray<ON_Xform, double>(a, &ON_BinaryArchive::ReadDouble);
}
bool ON_BinaryArchive::ReadArray(ON_SimpleArray<ON_Interval>& a) {
  return ReadPodArray<ON_Interval, double>(a, &ON_BinaryArchive::ReadDouble);
}
bool ON_BinaryArchive::ReadArray(ON_SimpleArray<float>& a) {
  return ReadPodArray<float, float>(a, &ON_BinaryArchive::ReadFloat);
}
bool ON_BinaryArchive::ReadArray(ON_SimpleArray<ON_2fPoint>& a) {
  return ReadPodArray<ON_2fPoint, float>(a, &ON_BinaryArchive::ReadFloat);
}
bool ON_BinaryArchive::ReadArray(ON_SimpleArray<ON_3fPoint>& a) {
  return ReadPodArray<ON_3fPoint, float>(a, &ON_BinaryArchive::ReadFloat);
}
bool ON_BinaryArchive::ReadArray(ON_SimpleArray<ON_2fVector>& a) {
  return ReadPodArray<ON_2fVector, float>(a, &ON_BinaryArchive::ReadFloat);
}
bool ON_BinaryArchive::ReadArray(ON_SimpleArray<ON_3fVector>& a) {
  return ReadPodArray<ON_3fVector, float>(a, &ON_BinaryArchive::ReadFloat);
}

bool ON_BinaryArchive::WriteArray(const ON_SimpleArray<double>& a) {
  return WritePodArray<double>(*this, a, &ON_BinaryArchive::WriteDouble);
}
bool ON_BinaryArchive::WriteArray(const ON_SimpleArray<ON_2dPoint>& a) {
  return WritePodArray<double>(*this, a, &ON_BinaryArchive::WriteDouble);
}
bool ON_BinaryArchive::WriteArray(const ON_SimpleArray<ON_3dPoint>& a) {
  return WritePodArray<double>(*this, a, &ON_BinaryArchive::WriteDouble);
}
bool ON_BinaryArchive::WriteArray(const ON_SimpleArray<ON_4dPoint>& a) {
  return WritePodArray<double>(*this, a, &ON_BinaryArchive::WriteDouble);
}
bool ON_BinaryArchive::WriteArray(const ON_SimpleArray<ON_2dVector>& a) {
  return WritePodArray<double>(*this, a, &ON_BinaryArchive::WriteDouble);
}
bool ON_BinaryArchive::WriteArray(const ON_SimpleArray<ON_3dVector>& a) {
  return WritePodArray<double>(*this, a, &ON_BinaryArchive::WriteDouble);
}
bool ON_BinaryArchive::WriteArray(const ON_SimpleArray<ON_Xform>& a) {
  return WritePodArray<double>(*this, a, &ON_BinaryArchive::WriteDouble);
}
bool ON_BinaryArchive::WriteArray(const ON_SimpleArray<ON_Interval>& a) {
  return WritePodArray<double>(*this, a, &ON_BinaryArchive::WriteDouble);
}
bool ON_BinaryArchive::WriteArray(const ON_SimpleArray<float>& a) {
  return WritePodArray<float>(*this, a, &ON_BinaryArchive::WriteFloat);
}
bool ON_BinaryArchive::WriteArray(const ON_SimpleArray<ON_2fPoint>& a) {
  return WritePodArray<float>(*this, a, &ON_BinaryArchive::WriteFloat);
}
bool ON_BinaryArchive::WriteArray(const ON_SimpleArray<ON_3fPoint>& a) {
  return WritePodArray<float>(*this, a, &ON_BinaryArchive::WriteFloat);
}
bool ON_BinaryArchive::WriteArray(const ON_SimpleArray<ON_2fVector>& a) {
  return WritePodArray<float>(*this, a, &ON_BinaryArchive::WriteFloat);
}
bool ON_BinaryArchive::WriteArray(const ON_SimpleArray<ON_3fVector>& a) {
  return WritePodArray<float>(*this, a, &ON_BinaryArchive::WriteFloat);
}

bool ON_BinaryArchive::ReadArray(ON_SimpleArray<bool>& a) {
  ON_SimpleArray<char> c;
  a.Empty();
  // A bool array is stored as a char array: a count, then one byte per element.
  if (!ReadArray(c)) return false;
  if (!a.SetCapacity(c.Count())) return Fail("out of memory");
  for (int i = 0; i < c.Count(); i++) {
    // Each byte must be 0 or 1; anything else empties the array and fails.
    if ((unsigned char)c[i] > 1) {
      a.Empty();
      return Fail("bool array byte is neither 0 nor 1");
    }
    a.Append(c[i] == 1);
  }
  return true;
}

bool ON_BinaryArchive::WriteArray(const ON_SimpleArray<bool>& a) {
  // WriteBool writes one byte per element after the count, giving the char-array layout ReadArray
  // expects.
  return WriteEach(*this, a, [this](bool b) { return WriteBool(b); });
}

bool ON_BinaryArchive::ReadArray(ON_SimpleArray<char>& a) {
  return ReadPodArray<char, char>(a, &ON_BinaryArchive::ReadChar);
}

bool ON_BinaryArchive::WriteArray(const ON_SimpleArray<char>& a) {
  return WritePodArray<char>(*this, a, &ON_BinaryArchive::WriteChar);
}

bool ON_BinaryArchive::ReadArray(ON_SimpleArray<short>& a) {
  return ReadPodArray<short, short>(a, &ON_BinaryArchive::ReadShort);
}

bool ON_BinaryArchive::WriteArray(const ON_SimpleArray<short>& a) {
  return WritePodArray<short>(*this, a, &ON_BinaryArchive::WriteShort);
}

bool ON_BinaryArchive::ReadArray(ON_SimpleArray<int>& a) {
  return ReadPodArray<int, int>(a, &ON_BinaryArchive::ReadInt);
}

bool ON_BinaryArchive::WriteArray(const ON_SimpleArray<int>& a) {
  return WritePodArray<int>(*this, a, &ON_BinaryArchive::WriteInt);
}

bool ON_BinaryArchive::ReadArray(ON_SimpleArray<ON_Color>& a) {
  static_assert(sizeof(ON_Color) == sizeof(unsigned int), "colour is one u32");
  ON_SimpleArray<int> v;
  a.Empty();
  // Colours are stored as an int array and reinterpreted as unsigned values.
  if (!ReadArray(v)) return false;
  if (!a.SetCapacity(v.Count())) return Fail("out of memory");
  for (int i = 0; i < v.Count(); i++)
    a.Append(ON_Color((unsigned int)v[i]));
  return true;
}

bool ON_BinaryArchive::WriteArray(const ON_SimpleArray<ON_Color>& a) {
  return WriteEach(*this, a, [this](const ON_Color& x) { return WriteColor(x); });
}

bool ON_BinaryArchive::ReadArray(ON_SimpleArray<ON_UUID>& a) {
  a.Empty();
  int count = 0;
  if (!ReadInt(&count)) return false;
  // Each UUID takes 16 bytes, so the count is checked against the chunk before reserving.
  if (count < 0 || !CountFitsInChunk((size_t)count, 16))
    return Fail("array count longer than its chunk");
  if (!a.SetCapacity(count)) return Fail("out of memory");
  for (int i = 0; i < count; i++) {
    ON_UUID u;
    if (!ReadUuid(u)) {
      a.Empty();
      return false;
    }
    a.Append(u);
  }
  return true;
}

bool ON_BinaryArchive::WriteArray(const ON_SimpleArray<ON_UUID>& a) {
  return WriteEach(*this, a, [this](const ON_UUID& x) { return WriteUuid(x); });
}

bool ON_BinaryArchive::ReadArray(ON_ClassArray<ON_String>& a) {
  a.Empty();
  int count = 0;
  if (!ReadInt(&count)) return false;
  if (count < 0 || !CountFitsInChunk((size_t)count, 4)) // each string holds at least its count
    return Fail("array count longer than its chunk");
  if (!a.Reserve(count)) return Fail("out of memory");
  for (int i = 0; i < count; i++)
    if (!ReadString(a.AppendNew())) {
      a.Empty();
      return false;
    }
  return true;
}

bool ON_BinaryArchive::WriteArray(const ON_ClassArray<ON_String>& a) {
  return WriteEach(*this, a, [this](const ON_String& x) { return WriteString(x); });
}

bool ON_BinaryArchive::ReadArray(ON_ClassArray<ON_wString>& a) {
  a.Empty();
  int count = 0;
  if (!ReadInt(&count)) return false;
  if (count < 0 || !CountFitsInChunk((size_t)count, 4))
    return Fail("array count longer than its chunk");
  // The four-byte-per-string minimum bounds the reservation by the chunk, just as in the ON_String
  // reader.
  if (!a.Reserve(count)) return Fail("out of memory");
  for (int i = 0; i < count; i++)
    if (!ReadString(a.AppendNew())) {
      a.Empty();
      return false;
    }
  return true;
}

bool ON_BinaryArchive::WriteArray(const ON_ClassArray<ON_wString>& a) {
  return WriteEach(*this, a, [this](const ON_wString& x) { return WriteString(x); });
}

// ---------------------------------------------------------------- chunks

bool ON_BinaryArchive::SetChunkCrcMode(Chunk& c) const {
  // Every chunk starts unchecked, with seeds of 1 for CRC-16 and 0 for CRC-32.
  c.do_crc16 = c.do_crc32 = false;
  c.crc16 = 1;
  c.crc32 = 0;
  // Short chunks never carry a CRC.
  if (!c.is_long) return true;
  if (m_3dm_version == 1) {
    // Version 1: CRC-16 on legacy geometry, the summary and the object uuid chunks.
    c.do_crc16 = (c.tcode & TCODE_LEGACY_GEOMETRY) != 0 || c.tcode == TCODE_SUMMARY ||
                 c.tcode == TCODE_OBJECT_UUID_V1;
    return true;
  }
  // Outside version 1, a chunk carries CRC-32 exactly when its typecode has the TCODE_CRC bit.
  c.do_crc32 = (c.tcode & TCODE_CRC) != 0;
  return true;
}

unsigned int ON_BinaryArchive::CurrentChunkTypecode() const {
  return m_chunks.empty() ? 0u : m_chunks.back().tcode;
}

bool ON_BinaryArchive::BeginWrite3dmChunk(unsigned int tcode, int value) {
  if (!WriteMode()) return Fail("chunk written in read mode");
  Chunk c;
  c.tcode = tcode;
  // A typecode with TCODE_SHORT stores a value in the header's second word; every other chunk
  // stores its body length there.
  c.is_long = (tcode & TCODE_SHORT) == 0;
  c.value = c.is_long ? 0 : value; // a long chunk's length is filled in by EndWrite3dmChunk
  // The header offset is kept so that EndWrite3dmChunk can seek back and patch in the length.
  c.header_offset = CurrentPosition();
  unsigned char h[8];
  PutLE32(h, tcode);
  PutLE32(h + 4, (ON__UINT32)c.value);
  if (!WriteRaw(8, h)) return Fail("chunk end without a begun chunk");
  SetChunkCrcMode(c);
  if (m_3dm_version == 1) c.do_crc16 = false; // this writer never produces version-1 CRCs
  // The body end is unknown while writing; the limit is not used in write mode.
  c.body_end = SIZE_MAX;
  PushChunk(c);
  return true;
}

bool ON_BinaryArchive::EndWrite3dmChunk() {
  if (!WriteMode() || m_chunks.empty()) return Fail("write error");
  // The chunk is copied before PopChunk removes it from the stack.
  const Chunk c = m_chunks.back();
  PopChunk();
  if (!c.is_long) return true;
  // The CRC is appended after the body and counts toward the stored length.
  if (c.do_crc32) {
    unsigned char b[4];
    PutLE32(b, c.crc32);
    if (!WriteRaw(4, b)) return Fail("chunk too long");
  }
  const size_t end = CurrentPosition();
  const size_t body_start = c.header_offset + 8;
  // The length is the bytes after the 8-byte header, CRC included. For example, a header at 100
  // and an end at 150 give 42. It must fit in an int.
  if (end < body_start || end - body_start > (size_t)INT_MAX) return Fail("write error");
  unsigned char len[4];
  PutLE32(len, (ON__UINT32)(end - body_start));
  // The archive seeks back to the length word, writes it, and returns to the end, so a long chunk
  // needs a seekable archive.
  if (!SeekFromStart(c.header_offset + 4) || !WriteRaw(4, len) || !SeekFromStart(end))
    return FailAt("chunk length not written", c.tcode, c.header_offset);
  return true;
}

bool ON_BinaryArchive::ReadChunkHeader(unsigned int* tcode, int* value) {
  unsigned char h[8];
  // The header goes through ReadRaw, so it feeds no CRC and calls no Fail. All 8 bytes must lie
  // inside the current limit.
  if (RemainingBytes() < 8 || !ReadRaw(8, h)) return false;
  *tcode = LE32(h);
  *value = (int)LE32(h + 4);
  return true;
}

bool ON_BinaryArchive::BeginRead3dmChunk(unsigned int* tcode, int* value) {
  if (!ReadMode()) return Fail("chunk read in write mode");
  // A deeper chunk fails here, before any header is read, which bounds the recursion of nested
  // readers.
  if (m_chunks.size() >= kMaxChunkDepth) return Fail("chunks nested too deeply");
  // Only at the top two levels: the read fails when ON_OutOfMemoryCount() differs from
  // m_out_of_memory, then BeforeRecord runs.
  if (m_chunks.size() <= 1) {
    if (ON_OutOfMemoryCount() != m_out_of_memory) return Fail("out of memory");
    BeforeRecord();
  }
  const size_t start = Position();
  unsigned int t = 0;
  int v = 0;
  if (!ReadChunkHeader(&t, &v)) {
    // The position is restored so the caller sees the archive where it was before the attempt.
    SeekFromStart(start);
    return Fail(m_chunks.empty() ? "chunk header cut short by the end of the file"
                                 : "chunk header cut short by the end of its enclosing chunk");
  }
  Chunk c;
  c.tcode = t;
  c.value = v;
  c.header_offset = start;
  // In version 1, a zero typecode is treated as short as well.
  c.is_long = (t & TCODE_SHORT) == 0 && !(m_3dm_version == 1 && t == 0);
  if (c.is_long) {
    // The length is unsigned on disk; it must end inside the enclosing chunk.
    const size_t length = (ON__UINT32)v;
    const size_t room = RemainingBytes();
    if (length > room) {
      SeekFromStart(start);
      char reason[128];
      std::snprintf(reason, sizeof(reason),
                    "chunk length %zu runs past the end of %s (%zu bytes left)", length,
                    m_chunks.empty() ? "the file" : "its enclosing chunk", room);
      return FailAt(reason, t, start);
    }
    // The body ends 8 + length bytes after the header starts.
    c.body_end = start + 8 + length;
  } else
    c.body_end = start + 8;
  // A short chunk has no body of its own, so it inherits the enclosing limit.
  c.limit = c.is_long ? c.body_end : Limit();
  SetChunkCrcMode(c);
  const size_t crc_size = c.do_crc32 ? 4 : 0;
  // A chunk checked by CRC-32 must be at least 4 bytes long to hold it.
  if (c.is_long && (size_t)(ON__UINT32)v < crc_size) {
    SeekFromStart(start);
    return FailAt("chunk too short for its CRC", t, start);
  }
  if (t == TCODE_ENDOFFILE && m_3dm_version == 1 && ArchiveSize() > 0 &&
      c.body_end != ArchiveSize())
    t = TCODE_ENDOFFILE_GOO; // version-1 files can carry a stray end mark mid-file
  if (c.is_long && (c.do_crc32 || c.do_crc16)) {
    // Where the archive holds its bytes, the CRC is taken over spans when they end, not per field.
    c.crc_from = start + 8;
    // Span hashing is used only when the whole body is available as lent bytes.
    c.crc_from_bytes = LentBytes(c.crc_from, c.body_end - c.crc_from) != nullptr;
  }
  if (!m_chunks.empty())
    AddBytesToCrc(m_chunks.back(), start); // the parent's own bytes end at this header
  PushChunk(c);
  // The typecode returned may be TCODE_ENDOFFILE_GOO rather than the stored one.
  if (tcode) *tcode = t;
  if (value) *value = v;
  return true;
}

bool ON_BinaryArchive::EndRead3dmChunk() {
  if (!ReadMode() || m_chunks.empty()) return Fail("chunk end without a begun chunk");
  Chunk& c = m_chunks.back();
  if (!c.is_long) {
    PopChunk();
    return true;
  }
  // PopChunk releases c: what the failures name is taken first.
  const unsigned int tcode = c.tcode;
  const size_t header_offset = c.header_offset;
  const size_t body_end = c.body_end;
  const size_t pos = Position();
  // A reader that ran past the body fails the chunk after it is popped.
  if (pos > body_end) {
    PopChunk();
    return FailAt("read past the end of the chunk", tcode, header_offset);
  }
  const char* failure = nullptr;
  // The CRC is checked only when the reader stopped exactly before it. If bytes were left unread,
  // no check is made and the seek below skips them.
  if (c.do_crc32 && pos + 4 == body_end) {
    // The chunk's remaining own bytes are hashed before the comparison.
    AddBytesToCrc(c, pos);
    unsigned char b[4];
    if (!ReadRaw(4, b))
      failure = "chunk CRC not readable";
    else if (LE32(b) != c.crc32) {
      m_bad_crc_count++;
      // A mismatch is counted and noted, but it does not make the call return false.
      NoteFailure("CRC mismatch", tcode, header_offset);
    }
  } else if (c.do_crc16 && pos + 2 == body_end) {
    AddBytesToCrc(c, pos);
    unsigned char b[2];
    if (!ReadRaw(2, b))
      failure = "chunk CRC not readable";
    else if (ON_CRC16(c.crc16, 2, b) != 0) {
      m_bad_crc_count++;
      NoteFailure("CRC mismatch", tcode, header_offset);
    }
  }
  // Any unread bytes are skipped by seeking to the body end, so the parent resumes just after this
  // chunk.
  if (!failure && Position() != body_end && !SeekFromStart(body_end))
    failure = "chunk end not reachable";
  PopChunk();
  return failure ? FailAt(failure, tcode, header_offset) : true;
}

bool ON_BinaryArchive::PeekAt3dmChunkType(unsigned int* tcode, int* value) {
  if (!ReadMode()) return false;
  // Only the header is peeked: the position is restored, no chunk is pushed and no CRC is touched.
  const size_t start = CurrentPosition();
  unsigned int t = 0;
  int v = 0;
  const bool ok = ReadChunkHeader(&t, &v);
  SeekFromStart(start);
  if (!ok) return false;
  if (tcode) *tcode = t;
  if (value) *value = v;
  return true;
}

bool ON_BinaryArchive::Write3dmChunkVersion(int major_version, int minor_version) {
  // Major and minor share one byte, four bits each. For example, 1.0 is stored as 0x10 (16), so
  // each must lie in 0 to 15.
  if (major_version < 0 || major_version > 15 || minor_version < 0 || minor_version > 15)
    return Fail("chunk version out of range");
  return WriteChar((unsigned char)(major_version * 16 + minor_version));
}

bool ON_BinaryArchive::Read3dmChunkVersion(int* major_version, int* minor_version) {
  unsigned char c = 0;
  if (!ReadChar(&c)) return false;
  // The high nibble gives the major version and the low nibble the minor one.
  if (major_version) *major_version = c >> 4;
  if (minor_version) *minor_version = c & 0x0F;
  return true;
}
