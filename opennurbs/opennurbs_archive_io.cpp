// ON_BinaryArchive sections built on chunks: compressed buffers, the start section, tables,
// the end mark, chunk searches and class records (objects with their user data); and the
// memory archive, ON_BinaryArchiveBuffer (the file archive is in opennurbs_binary_file.cpp).
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <zlib.h>

#include "opennurbs_archive.h"
#include "opennurbs_userdata.h"

namespace {
// Reads and writes the framed sections of a 3DM archive on top of the chunk layer: compressed
// buffers, the start section with its signature and version, top-level tables with their
// end-of-table marker, the end-of-file mark, and class records holding an object's class uuid,
// data and user data. Every section is built from nested chunks opened with BeginWrite3dmChunk,
// BeginRead3dmChunk or ON_ReadChunkGuard, so the top-level calls need m_chunks empty and each
// Begin is matched by an End before the next sibling. Reads look ahead and seek back rather than
// trust a stored size, so a damaged length is refused before any allocation.
// ON_BinaryArchiveBuffer keeps the bytes of a memory archive and shares its position with the base
// class.
const char kSignature[] = "3D Geometry File Format ";
const size_t kSignatureLength = 24;
// Read3dmStartSection stops searching for the signature once it has moved this many bytes past
// where it began, so an input that is not a 3DM file costs only a bounded scan.
const size_t kMaxLeadingJunk = 32u * 1024u * 1024u;
// Deflate cannot expand data by more than about 1032:1; anything beyond is a damaged size.
const size_t kMaxInflateRatio = 1100;

// Assembles a 32-bit value from four bytes stored least significant first; for example, bytes 01
// 02 00 00 give 0x201, which is 513.
ON__UINT32 LE32(const unsigned char* b) {
  return (ON__UINT32)b[0] | ((ON__UINT32)b[1] << 8) | ((ON__UINT32)b[2] << 16) |
         ((ON__UINT32)b[3] << 24);
}
} // namespace

// ---------------------------------------------------------------- compressed buffers

bool ON_BinaryArchive::WriteCompressedBuffer(size_t sizeof_inbuffer, const void* inbuffer) {
  if (!WriteMode()) return Fail("compressed buffer written in read mode");
  if (sizeof_inbuffer > UINT_MAX || (sizeof_inbuffer > 0 && !inbuffer))
    return Fail("compressed buffer too large");
  // The size is written even when it is zero, so a reader can always get it from
  // ReadCompressedBufferSize first; a zero size writes nothing more.
  if (!WriteSize(sizeof_inbuffer)) return false;
  if (sizeof_inbuffer == 0) return true;
  // The CRC covers the uncompressed input, so the reader checks it against the bytes it inflated,
  // not against the packed bytes.
  if (!WriteInt(ON_CRC32(0, sizeof_inbuffer, inbuffer))) return false;

  std::vector<unsigned char> packed;
  // Buffers of 128 bytes or fewer are stored as they are (method 0), and larger ones are deflated
  // at level 9 (method 1). For example, 100 bytes gives method 0 and 200 bytes gives method 1.
  unsigned char method = sizeof_inbuffer > 128 ? 1 : 0;
  if (method == 1) {
    // compressBound gives the worst-case deflated size, so compress2 has room for any input;
    // afterwards packed is shrunk to the size compress2 reports.
    uLongf packed_size = compressBound((uLong)sizeof_inbuffer);
    packed.resize(packed_size);
    if (compress2(packed.data(), &packed_size, (const Bytef*)inbuffer, (uLong)sizeof_inbuffer, 9) !=
        Z_OK)
      method = 0; // store the bytes when the compressor fails
    else
      packed.resize(packed_size);
  }
  if (!WriteChar(method)) return false;
  if (method == 0) return WriteByte(sizeof_inbuffer, inbuffer);
  // The deflated bytes sit in an anonymous chunk, so a reader learns their count from the chunk
  // length. ReadCompressedBufferSize and ReadInflate both depend on this framing.
  return BeginWrite3dmChunk(TCODE_ANONYMOUS_CHUNK, 0) && WriteByte(packed.size(), packed.data()) &&
         EndWrite3dmChunk();
}

bool ON_BinaryArchive::ReadCompressedBufferSize(size_t* sizeof_outbuffer) {
  if (!sizeof_outbuffer || !ReadSize(sizeof_outbuffer)) return false;
  const size_t n = *sizeof_outbuffer;
  // A zero size means the writer stored nothing after it, so there is nothing to check.
  if (n == 0) return true;
  // Look ahead (crc, method, and the anonymous chunk header) without consuming anything,
  // so that a damaged size is refused before the caller allocates for it.
  const size_t start = CurrentPosition();
  const size_t room = RemainingBytes();
  // h holds the 4-byte CRC and the method byte, then, for method 1, the 8-byte chunk header
  // (typecode, then length): 13 bytes in all.
  unsigned char h[13];
  bool ok = room >= 5 && ReadRaw(5, h);
  if (ok && h[4] == 0)
    ok = n <= room - 5;
  else if (ok && h[4] == 1) {
    ok = room >= 13 && ReadRaw(8, h + 5);
    if (ok) {
      // The chunk length includes a 4 bytes that follow the packed data, which ReadInflate takes
      // off the length, so a valid length is at least 4.
      const size_t length = LE32(h + 9);
      // n / kMaxInflateRatio <= length refuses sizes that no deflate stream of that length could
      // produce; for example, with length 1000, n may be at most 1,100,999.
      ok = LE32(h + 5) == TCODE_ANONYMOUS_CHUNK && length >= 4 && length <= room - 13 &&
           n / kMaxInflateRatio <= length;
    }
  } else
    ok = false;
  // The seek back happens whether or not the checks passed, so ReadCompressedBuffer starts again
  // at the CRC.
  SeekFromStart(start);
  // On refusal the size is set to zero, so a caller that ignores the return value allocates
  // nothing.
  if (!ok) {
    *sizeof_outbuffer = 0;
    return Fail("compressed buffer size does not fit the bytes that follow");
  }
  return true;
}

// Inflates the anonymous chunk that follows into outbuffer; *crc (when crc is not null)
// gets the CRC-32 of the inflated bytes, computed slice by slice while they are in cache.
bool ON_BinaryArchive::ReadInflate(size_t sizeof_outbuffer, void* outbuffer, ON__UINT32* crc) {
  ON_ReadChunkGuard chunk(*this);
  unsigned int tcode = 0;
  int value = 0;
  // From here on chunk.Close is reached on every path, whether inflation works or not, so the
  // anonymous chunk is always ended.
  if (!chunk.Begin(&tcode, &value)) return false;
  if (tcode != TCODE_ANONYMOUS_CHUNK || (ON__UINT32)value < 4)
    return Fail("compressed data is not in its anonymous chunk");
  // The chunk length counts 4 bytes beyond the packed data, so a value of 1004 means 1000 packed
  // bytes.
  const size_t packed_size = (ON__UINT32)value - 4;
  std::vector<unsigned char> copy;
  const unsigned char* packed = ReadSpan(packed_size);
  // When ReadSpan yields no pointer, the packed bytes are read into copy instead; either way
  // packed stays valid until inflation ends.
  if (!packed) {
    copy.resize(packed_size);
    if (!ReadByte(packed_size, copy.data())) return false;
    packed = copy.data();
  }

  z_stream zs;
  std::memset(&zs, 0, sizeof(zs));
  bool ok = inflateInit(&zs) == Z_OK;
  if (ok) {
    // Output comes out in 256 KiB slices, so each slice's CRC is computed while the slice is still
    // fresh; for example, 600 KiB comes out as 256, 256 and 88 KiB.
    const size_t kSlice = 256 * 1024;
    Bytef* out = (Bytef*)outbuffer;
    zs.next_in = const_cast<Bytef*>(packed);
    zs.avail_in = (uInt)packed_size;
    size_t done = 0;
    int rc = Z_OK;
    while (rc == Z_OK && done < sizeof_outbuffer) {
      const size_t slice = sizeof_outbuffer - done < kSlice ? sizeof_outbuffer - done : kSlice;
      zs.next_out = out + done;
      zs.avail_out = (uInt)slice;
      rc = inflate(&zs, Z_SYNC_FLUSH);
      const size_t produced = slice - zs.avail_out;
      if (crc) *crc = ON_CRC32(*crc, produced, out + done);
      done += produced;
      // Z_BUF_ERROR together with some output only means that this slice filled up, so the loop
      // goes on. With no progress it stays an error and the loop ends.
      if (rc == Z_BUF_ERROR && produced > 0) rc = Z_OK;
    }
    if (rc == Z_OK && done == sizeof_outbuffer) {
      // The stream must end exactly here: no further output, trailer intact.
      unsigned char extra = 0;
      // A one-byte scratch output checks for extra data. If inflate writes into it, the stream
      // holds more than the stated size and is treated as corrupt; otherwise Z_FINISH must report
      // Z_STREAM_END, which confirms the trailer.
      zs.next_out = &extra;
      zs.avail_out = 1;
      rc = inflate(&zs, Z_FINISH);
      if (zs.avail_out == 0) rc = Z_DATA_ERROR;
    }
    ok = rc == Z_STREAM_END && done == sizeof_outbuffer;
    inflateEnd(&zs);
  }
  // The failure is recorded, but the chunk is still closed so that the reader stays in step with
  // the framing.
  if (!ok) Fail("compressed data does not inflate to its stated size");
  return chunk.Close() && ok;
}

bool ON_BinaryArchive::ReadCompressedBuffer(size_t sizeof_outbuffer, void* outbuffer,
                                            int* bFailedCRC) {
  // bFailedCRC reports a checksum mismatch apart from the return value: the bytes can read
  // successfully yet differ from what was written.
  if (bFailedCRC) *bFailedCRC = false;
  if (!ReadMode()) return Fail("compressed buffer read in write mode");
  // A zero size, which is what ReadCompressedBufferSize reports for an empty buffer, matches a
  // writer that stored only the size.
  if (sizeof_outbuffer == 0) return true;
  if (!outbuffer || sizeof_outbuffer > UINT_MAX) return Fail("compressed buffer too large");
  unsigned int stored_crc = 0;
  unsigned char method = 0;
  if (!ReadInt(&stored_crc) || !ReadChar(&method)) return false;
  bool ok = false;
  ON__UINT32 crc = 0;
  if (method == 0) {
    ok = ReadByte(sizeof_outbuffer, outbuffer);
    // The CRC is computed only when the caller asks for the check.
    if (ok && bFailedCRC) crc = ON_CRC32(0, sizeof_outbuffer, outbuffer);
  } else if (method == 1)
    ok = ReadInflate(sizeof_outbuffer, outbuffer, bFailedCRC ? &crc : nullptr);
  else
    return Fail("unknown compression method");
  if (ok && bFailedCRC && crc != stored_crc) *bFailedCRC = true;
  return ok;
}

// ---------------------------------------------------------------- start section

bool ON_BinaryArchive::Write3dmStartSection(int version, const char* sStartSectionComment) {
  // Only versions 2 and 3 are written, and only at the top level, before any chunk.
  if (!WriteMode() || (version != 2 && version != 3) || !m_chunks.empty())
    return Fail("start section written in read mode or at a bad version");
  char header[33];
  // The header is 32 bytes: the 24-byte signature, then the version right-justified in 8 columns.
  // For example, version 3 gives seven spaces and then the digit 3. The terminator that snprintf
  // adds is not written.
  std::snprintf(header, sizeof(header), "%s%8d", kSignature, version);
  if (!WriteRaw(32, header)) return Fail("write error");
  m_3dm_version = version;
  // m_start_offset marks where the signature begins; Seek3dmChunkFromStart begins its search 32
  // bytes past it.
  m_start_offset = CurrentPosition() - 32;

  char processor[160];
  std::snprintf(processor, sizeof(processor),
                " 3DM I/O processor: OpenNURBS toolkit version %d (compiled on " __DATE__ ")\n",
                ON::Version());
  // The reader strips trailing 0x1A and zero bytes from this block, so these tail bytes never
  // reach the comment it returns.
  const unsigned char tail[2] = {0x1A, 0x00};
  const size_t comment_length = sStartSectionComment ? std::strlen(sStartSectionComment) : 0;
  // One TCODE_COMMENTBLOCK chunk holds the caller's comment, then the processor line, then the
  // tail.
  return BeginWrite3dmChunk(TCODE_COMMENTBLOCK, 0) &&
         WriteByte(comment_length, sStartSectionComment) &&
         WriteByte(std::strlen(processor), processor) && WriteByte(2, tail) && EndWrite3dmChunk();
}

bool ON_BinaryArchive::Read3dmStartSection(int* version, ON_String& sStartSectionComment) {
  sStartSectionComment.Empty();
  if (version) *version = 0;
  if (!ReadMode() || !m_chunks.empty()) return Fail("start section read in write mode");

  // Find the signature, allowing leading bytes (files wrapped in another container).
  const size_t origin = CurrentPosition();
  unsigned char b[32];
  if (!ReadRaw(32, b)) return FailAt("not a 3DM file", 0, kWholeFile);
  size_t offset = origin;
  while (0 != std::memcmp(b, kSignature, kSignatureLength)) {
    if (offset - origin >= kMaxLeadingJunk) return FailAt("not a 3DM file", 0, kWholeFile);
    std::memmove(b, b + 1, 31);
    if (!ReadRaw(1, b + 31)) return FailAt("not a 3DM file", 0, kWholeFile);
    offset++;
  }

  // Version: right-justified decimal in bytes 24..31.
  if (b[31] == 'X') b[31] = '2';
  size_t i = kSignatureLength;
  // Leading spaces are skipped, and every remaining byte must be a digit; for example, seven
  // spaces then "3" gives 3, while a space after a digit fails.
  while (i < 32 && b[i] == ' ')
    i++;
  if (i == 32) return FailAt("archive version missing", 0, offset + kSignatureLength);
  int v = 0;
  for (; i < 32; i++) {
    if (b[i] < '0' || b[i] > '9')
      return FailAt("archive version is not a number", 0, offset + kSignatureLength);
    v = v * 10 + (b[i] - '0');
  }
  if (v < 1) return FailAt("archive version 0", 0, offset + kSignatureLength);
  if (version) *version = v;
  m_3dm_version = v;
  // The version and offset are recorded before the version check below, so they are set even when
  // a newer version is refused.
  m_start_offset = offset;
  if (v >= 50) return FailUnreadVersion(v); // 8-byte chunk lengths from version 5 on

  ON_ReadChunkGuard chunk(*this);
  unsigned int tcode = 0;
  int length = 0;
  if (!chunk.Begin(&tcode, &length)) return false;
  if (tcode != TCODE_COMMENTBLOCK) return Fail("start section without its comment block");
  size_t n = (ON__UINT32)length;
  // The length is treated as unsigned, and text gets one extra zero byte so the buffer stays
  // terminated.
  std::vector<char> text(n + 1, 0);
  bool ok = ReadByte(n, text.data());
  // Trailing zero and 0x1A bytes are dropped; for example, a block of "ab" followed by 0x1A and 0
  // gives "ab".
  while (ok && n > 0 && (text[n - 1] == 0 || text[n - 1] == 0x1A))
    n--;
  if (ok) sStartSectionComment = ON_String(text.data(), (int)n);
  return chunk.Close() && ok;
}

// ---------------------------------------------------------------- searches and tables

bool ON_BinaryArchive::WalkTopLevelTo(unsigned int tcode, size_t from) {
  // Steps from header to header. Each chunk takes 8 header bytes plus, unless its typecode has
  // TCODE_SHORT set, its length value; for example, a long chunk of length 100 at offset 32 puts
  // the next header at 140.
  const size_t size = ArchiveSize();
  size_t pos = from;
  for (;;) {
    if (!SeekFromStart(pos)) return false;
    unsigned int t = 0;
    int v = 0;
    if (!ReadChunkHeader(&t, &v)) return false;
    // The position is put back on the header so that the caller's BeginRead3dmChunk reads it.
    if (t == tcode) return SeekFromStart(pos);
    // A zero typecode, or an end-of-table marker with a non-zero value, ends the walk as not
    // found.
    if (t == 0 || (t == TCODE_ENDOFTABLE && v != 0)) return false;
    size_t next = pos + 8;
    if ((t & TCODE_SHORT) == 0) next += (ON__UINT32)v;
    // next <= pos catches wraparound. A known archive size bounds the walk; with size 0, only a
    // failed seek or read ends it.
    if (next <= pos || (size > 0 && next > size)) return false;
    pos = next;
  }
}

bool ON_BinaryArchive::Seek3dmChunkFromStart(unsigned int tcode) {
  // Works only for an archive in read mode, at the top level, once a start section has set
  // m_3dm_version.
  if (!ReadMode() || !m_chunks.empty() || m_3dm_version < 1) return false;
  const size_t here = CurrentPosition();
  if (WalkTopLevelTo(tcode, m_start_offset + 32)) return true;
  // After a miss the position is restored, so a failed search leaves the reader where it was.
  SeekFromStart(here);
  return false;
}

bool ON_BinaryArchive::Seek3dmChunkFromCurrentPosition(unsigned int tcode) {
  if (!ReadMode()) return false;
  const size_t here = CurrentPosition();
  const size_t limit = RemainingBytes() + here;
  size_t pos = here;
  // The limit is the current position plus RemainingBytes, and the walk stops when fewer than 8
  // bytes remain for a header.
  while (limit - pos >= 8) {
    unsigned int t = 0;
    int v = 0;
    if (!SeekFromStart(pos) || !ReadChunkHeader(&t, &v)) break;
    if (t == tcode && SeekFromStart(pos)) {
      // The chunks stepped over are not the open chunk's own bytes: its CRC leaves them out,
      // as it leaves out a chunk that is read.
      if (!m_chunks.empty() && pos != here) {
        // The open chunk's CRC takes in the bytes from crc_from up to the starting position;
        // crc_from then jumps to the found header, so the chunks skipped over stay outside it.
        AddBytesToCrc(m_chunks.back(), here);
        m_chunks.back().crc_from = pos;
      }
      return true;
    }
    size_t next = pos + 8;
    if ((t & TCODE_SHORT) == 0) next += (ON__UINT32)v;
    if (next <= pos || next > limit) break;
    pos = next;
  }
  SeekFromStart(here);
  return false;
}

bool ON_BinaryArchive::BeginWrite3dmTable(unsigned int tcode) {
  // A table is a top-level chunk, and its typecode must not be a TCODE_SHORT one.
  if (!m_chunks.empty() || (tcode & TCODE_SHORT)) return Fail("table begun inside a chunk");
  return BeginWrite3dmChunk(tcode, 0);
}

bool ON_BinaryArchive::EndWrite3dmTable(unsigned int tcode) {
  if (m_chunks.size() != 1 || m_chunks.back().tcode != tcode)
    return Fail("table end without its table");
  // The empty TCODE_ENDOFTABLE chunk is written inside the table before the table is closed; in
  // the other order the marker would land at the top level.
  return BeginWrite3dmChunk(TCODE_ENDOFTABLE, 0) && EndWrite3dmChunk() && EndWrite3dmChunk();
}

bool ON_BinaryArchive::BeginRead3dmTable(unsigned int tcode) {
  if (!ReadMode() || !m_chunks.empty()) return Fail("table read inside a chunk");
  unsigned int t = 0;
  int v = 0;
  // If the reader already sits on this table's header, it is used as it is; otherwise the table is
  // searched for from the start of the archive.
  const bool here = PeekAt3dmChunkType(&t, &v) && t == tcode;
  if (!here && !Seek3dmChunkFromStart(tcode)) return false;
  if (!BeginRead3dmChunk(&t, &v)) return false;
  if (t != tcode) {
    Fail("table typecode changed under the reader");
    EndRead3dmChunk();
    return false;
  }
  return true;
}

bool ON_BinaryArchive::EndRead3dmTable(unsigned int tcode) {
  if (m_chunks.size() != 1 || m_chunks.back().tcode != tcode)
    return Fail("table end without its table");
  return EndRead3dmChunk();
}

bool ON_BinaryArchive::Write3dmEndMark() {
  if (!WriteMode() || !m_chunks.empty()) return Fail("end mark written inside a chunk");
  if (!BeginWrite3dmChunk(TCODE_ENDOFFILE, 0)) return false;
  // CurrentPosition is just past the end mark's chunk header, so the stored value is the position
  // 4 bytes beyond it.
  const size_t sizeof_archive = CurrentPosition() + 4;
  return WriteSize(sizeof_archive) && EndWrite3dmChunk() && Flush();
}

bool ON_BinaryArchive::Read3dmEndMark(size_t* sizeof_archive) {
  if (sizeof_archive) *sizeof_archive = 0;
  unsigned int t = 0;
  int v = 0;
  if (!ReadMode() || !m_chunks.empty() || !PeekAt3dmChunkType(&t, &v) || t != TCODE_ENDOFFILE)
    return false;
  if (!BeginRead3dmChunk(&t, &v)) return false;
  size_t n = 0;
  const bool ok = (ON__UINT32)v >= 4 && ReadSize(&n);
  if (ok && sizeof_archive) *sizeof_archive = n;
  if (!EndRead3dmChunk() || !ok) return false;
  // ReadEnded is called only after the end mark has been fully read and its chunk closed.
  ReadEnded();
  return true;
}

// ---------------------------------------------------------------- class records

bool ON_BinaryArchive::WriteObject(const ON_Object* obj) {
  if (obj) return WriteObject(*obj);
  // A null object: the class chunk holds only a nil class uuid.
  return BeginWrite3dmChunk(TCODE_OPENNURBS_CLASS, 0) &&
         BeginWrite3dmChunk(TCODE_OPENNURBS_CLASS_UUID, 0) && WriteUuid(ON_nil_uuid) &&
         EndWrite3dmChunk() && EndWrite3dmChunk();
}

bool ON_BinaryArchive::WriteObject(const ON_Object& obj) {
  // ArchiveSubstitute may give another object to write in obj's place for this version; it is
  // deleted at the end, whatever the outcome.
  ON_Object* substitute = obj.ArchiveSubstitute(m_3dm_version);
  const ON_Object& o = substitute ? *substitute : obj;
  const ON_ClassId* cid = o.ClassId();
  // An object with no class id, or with a nil class uuid, is refused, because a nil uuid is what
  // marks a null object.
  bool ok = cid && !ON_UuidIsNil(cid->Uuid());
  // The layout is a CLASS chunk holding CLASS_UUID, then CLASS_DATA, then any CLASS_USERDATA
  // chunks, then an empty CLASS_END; ReadObjectHelper expects this order.
  if (ok) ok = BeginWrite3dmChunk(TCODE_OPENNURBS_CLASS, 0);
  if (ok) {
    ok = BeginWrite3dmChunk(TCODE_OPENNURBS_CLASS_UUID, 0) && WriteUuid(cid->Uuid()) &&
         EndWrite3dmChunk();
    if (ok) {
      ok = BeginWrite3dmChunk(TCODE_OPENNURBS_CLASS_DATA, 0);
      if (ok) {
        ok = o.Write(*this);
        // The chunk is ended even when Write fails, so the chunk stack stays balanced; the same
        // holds for the outer chunk below.
        ok = EndWrite3dmChunk() && ok;
      }
    }
    if (ok) ok = WriteObjectUserData(o);
    if (ok) ok = BeginWrite3dmChunk(TCODE_OPENNURBS_CLASS_END, 0) && EndWrite3dmChunk();
    ok = EndWrite3dmChunk() && ok;
  }
  delete substitute;
  return ok ? true : Fail("object not written");
}

bool ON_BinaryArchive::WriteObjectUserData(const ON_Object& obj) {
  for (const ON_UserData* ud = obj.FirstUserData(); ud; ud = ud->Next()) {
    const ON_ClassId* cid = ud->ClassId();
    // Only data whose class a reader can create is worth saving.
    if (!ud->Archive() || !cid || ON_ClassId::ClassId(cid->Uuid()) == nullptr) continue;
    // Each piece holds version 2.1, then a header chunk, then the user data's own bytes in an
    // anonymous chunk.
    bool ok = BeginWrite3dmChunk(TCODE_OPENNURBS_CLASS_USERDATA, 0);
    if (!ok) return false;
    // Minor version 1 means the application uuid follows in the header; ReadObjectUserData reads
    // it only when minor is at least 1.
    ok = Write3dmChunkVersion(2, 1) &&
         BeginWrite3dmChunk(TCODE_OPENNURBS_CLASS_USERDATA_HEADER, 0) && WriteUuid(cid->Uuid()) &&
         WriteUuid(ud->m_userdata_uuid) && WriteInt(ud->m_userdata_copycount) &&
         WriteXform(ud->m_userdata_xform) && WriteUuid(ud->m_application_uuid) &&
         EndWrite3dmChunk();
    if (ok) {
      ok = BeginWrite3dmChunk(TCODE_ANONYMOUS_CHUNK, 0);
      if (ok) {
        ok = ud->Write(*this);
        ok = EndWrite3dmChunk() && ok;
      }
    }
    if (!EndWrite3dmChunk() || !ok) return false;
  }
  return true;
}

namespace {
// Holds the header fields until the class is looked up and an instance exists to receive them.
struct UserDataHeader {
  ON_UUID class_uuid = ON_nil_uuid;
  ON_UUID item_uuid = ON_nil_uuid;
  int copy_count = 0;
  ON_Xform xform;
  ON_UUID application_uuid = ON_nil_uuid;
};
} // namespace

// Reads one CLASS_USERDATA chunk body (the chunk is open). Unknown or damaged user data is
// dropped; the owner is never harmed. Returns false only when the framing is broken.
bool ON_BinaryArchive::ReadObjectUserData(ON_Object& obj) {
  int major = 0, minor = 0;
  if (!Read3dmChunkVersion(&major, &minor)) return false;
  UserDataHeader h;
  unsigned int t = 0;
  int v = 0;
  if (major == 2) {
    ON_ReadChunkGuard header(*this);
    if (!header.Begin(&t, &v)) return false;
    bool ok = t == TCODE_OPENNURBS_CLASS_USERDATA_HEADER && ReadUuid(h.class_uuid) &&
              ReadUuid(h.item_uuid) && ReadInt(&h.copy_count) && ReadXform(h.xform);
    if (ok && minor >= 1) ok = ReadUuid(h.application_uuid);
    // The header chunk is closed before its contents are judged, so even a bogus header leaves the
    // reader positioned on the data chunk that follows.
    if (!header.Close()) return false;
    if (!ok) return true; // bogus header: skip this piece
  } else if (major == 1) {
    // Version 1 keeps these fields directly in the user data chunk, with no header chunk and no
    // application uuid.
    if (!ReadUuid(h.class_uuid) || !ReadUuid(h.item_uuid) || !ReadInt(&h.copy_count) ||
        !ReadXform(h.xform))
      return false;
  } else
    return true; // unknown layout: skipped by the caller's chunk end

  ON_ReadChunkGuard data(*this);
  if (!data.Begin(&t, &v)) return false;
  if (t != TCODE_ANONYMOUS_CHUNK) return data.Close();
  const ON_ClassId* cid = ON_ClassId::ClassId(h.class_uuid);
  std::unique_ptr<ON_Object> created(
      (cid && cid->IsDerivedFrom(&ON_UserData::m_ON_UserData_class_id)) ? cid->Create() : nullptr);
  ON_UserData* ud = ON_UserData::Cast(created.get());
  if (!ud) return data.Close();
  ud->m_userdata_uuid = h.item_uuid;
  ud->m_application_uuid = h.application_uuid;
  ud->m_userdata_copycount = h.copy_count;
  ud->m_userdata_xform = h.xform;
  // A CRC failure counted during ud->Read marks the data as damaged even if Read returns true, so
  // that data is not attached.
  const int bad_crc_before = m_bad_crc_count;
  const bool read_ok = ud->Read(*this);
  // The data chunk is closed before attaching, so the reader ends up after it whatever the
  // outcome.
  if (!data.Close()) return false;
  if (read_ok && m_bad_crc_count == bad_crc_before && obj.AttachUserData(ud))
    created.release(); // the object owns it now
  return true;
}

// Returns 1 for an object read or a stored null object, 2 when the record's class is not
// existing's class, 3 for an unknown class, and 0 for a damaged record. For 2 and 3 the record is
// skipped by closing it.
int ON_BinaryArchive::ReadObjectHelper(ON_Object** ppObject, ON_Object* existing) {
  ON_ReadChunkGuard record(*this);
  unsigned int t = 0;
  int v = 0;
  if (!record.Begin(&t, &v)) return 0;
  if (t != TCODE_OPENNURBS_CLASS) {
    Fail("class record expected");
    return 0;
  }

  // Class uuid chunk: exactly 16 bytes plus the CRC.
  ON_UUID uuid = ON_nil_uuid;
  {
    ON_ReadChunkGuard id(*this);
    if (!id.Begin(&t, &v)) return 0;
    // A length of 20 is the 16 uuid bytes plus 4 bytes that the chunk length counts.
    const bool read = t == TCODE_OPENNURBS_CLASS_UUID && v == 20 && ReadUuid(uuid);
    if (!id.Close() || !read) {
      Fail("class uuid chunk damaged");
      return 0;
    }
  }
  if (ON_UuidIsNil(uuid)) return record.Close() ? 1 : 0; // a stored null object

  const ON_ClassId* cid = ON_ClassId::ClassId(uuid);
  if (!cid) return record.Close() ? 3 : 0; // a class this toolkit does not know

  std::unique_ptr<ON_Object> created;
  ON_Object* obj = existing;
  // With existing, the record must be exactly existing's class; its data is read into existing and
  // no new object is made.
  if (existing) {
    if (!existing->ClassId() || !(existing->ClassId()->Uuid() == cid->Uuid()))
      return record.Close() ? 2 : 0;
  } else {
    created.reset(cid->Create());
    obj = created.get();
    if (!obj) {
      Fail("class record of an abstract class");
      return 0;
    }
  }

  // Class data.
  bool ok = false;
  {
    ON_ReadChunkGuard data(*this);
    ok = data.Begin(&t, &v);
    if (ok) {
      const bool data_ok = t == TCODE_OPENNURBS_CLASS_DATA && obj->Read(*this);
      if (!data_ok) {
        char reason[160];
        std::snprintf(reason, sizeof(reason), "%s data not readable", cid->ClassName());
        NoteFailure(reason, CurrentChunkTypecode(), CurrentPosition()); // counted once below
      }
      // The data chunk is closed even when the class data failed, so the user data loop starts
      // after it.
      ok = data.Close() && data_ok;
    }
  }

  // User data until the class end mark.
  while (ok) {
    ON_ReadChunkGuard piece(*this);
    if (!piece.Begin(&t, &v)) {
      ok = false;
      break;
    }
    if (t == TCODE_OPENNURBS_CLASS_END) {
      piece.Close();
      break;
    }
    if (t == TCODE_OPENNURBS_CLASS_USERDATA && !ReadObjectUserData(*obj)) {
      ok = false;
      break;
    }
    if (!piece.Close()) ok = false;
  }

  const bool closed = record.Close();
  if (!ok || !closed) {
    Fail("class record damaged");
    return 0;
  }
  // On success, a newly created object passes to the caller. When existing was given, ppObject is
  // null and nothing is handed over; on failure created deletes the new object.
  if (ppObject) *ppObject = created ? created.release() : obj;
  return 1;
}

int ON_BinaryArchive::ReadObject(ON_Object** ppObject) {
  if (!ppObject) return 0;
  *ppObject = nullptr;
  if (!ReadMode()) return 0;
  return ReadObjectHelper(ppObject, nullptr);
}

int ON_BinaryArchive::ReadObject(ON_Object& obj) {
  if (!ReadMode()) return 0;
  return ReadObjectHelper(nullptr, &obj);
}

// ---------------------------------------------------------------- ON_BinaryArchiveBuffer

namespace {
// Copies from bytes held in memory at *pos in [data, data + size), for a memory archive that
// does not lend them (one opened for reading and writing).
size_t SpanRead(const unsigned char* data, size_t size, size_t* pos, size_t count, void* p) {
  // Returns the count actually copied, which is short at the end of the data; for example, size
  // 10, position 8 and count 5 copy 2 and leave the position at 10.
  if (!data || !p || *pos >= size) return 0;
  const size_t n = count < size - *pos ? count : size - *pos;
  std::memcpy(p, data + *pos, n);
  *pos += n;
  return n;
}
} // namespace

// With a buffer, the archive reads those bytes; m_read_size is 0 when buffer is null.
ON_BinaryArchiveBuffer::ON_BinaryArchiveBuffer(ON::archive_mode mode, const void* buffer,
                                               size_t sizeof_buffer)
    : ON_BinaryArchive(mode), m_read_data((const unsigned char*)buffer),
      m_read_size(buffer ? sizeof_buffer : 0) {
  if (!m_read_data) m_read_data = (const unsigned char*)""; // an empty, valid span
  // The base class gets the span together with the address of m_position, so its reads and this
  // class's seeks move one shared position.
  LendReadBytes(m_read_data, m_read_size, &m_position, nullptr);
}

// Without a buffer, written bytes collect in m_write_data.
ON_BinaryArchiveBuffer::ON_BinaryArchiveBuffer(ON::archive_mode mode) : ON_BinaryArchive(mode) {}

ON_BinaryArchiveBuffer::~ON_BinaryArchiveBuffer() = default;

const unsigned char* ON_BinaryArchiveBuffer::Buffer() const {
  // Gives the read bytes when there are any, and otherwise the bytes written so far.
  return m_read_data ? m_read_data : m_write_data.data();
}

bool ON_BinaryArchiveBuffer::SeekFromCurrentPosition(int offset) {
  // A backward offset larger than the position is refused; forward seeks are bounded by Size in
  // SeekFromStart.
  if (offset < 0 && (size_t)(-(long long)offset) > m_position) return false;
  return SeekFromStart((size_t)((long long)m_position + offset));
}

bool ON_BinaryArchiveBuffer::SeekFromStart(size_t offset) {
  // Seeking to Size itself is allowed, which places the position just past the last byte.
  if (offset > Size()) return false;
  m_position = offset;
  return true;
}

size_t ON_BinaryArchiveBuffer::Read(size_t count, void* p) {
  return SpanRead(m_read_data, m_read_size, &m_position, count, p);
}

size_t ON_BinaryArchiveBuffer::Write(size_t count, const void* p) {
  // Writing is refused in an archive built over a read buffer.
  if (m_read_data || !p) return 0;
  // The vector grows only to cover the write, and a write after a seek back overwrites in place;
  // for example, size 10, position 4 and count 3 keep the size at 10.
  if (m_position + count > m_write_data.size()) m_write_data.resize(m_position + count);
  std::memcpy(m_write_data.data() + m_position, p, count);
  m_position += count;
  return count;
}
