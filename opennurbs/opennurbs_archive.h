// 3DM archive I/O: chunk typecodes, CRC functions, ON_BinaryArchive (chunks, CRCs,
// little-endian primitives, UTF-16 strings, arrays, compressed buffers, class records,
// tables, start section, end mark), ON_BinaryFile over a FILE* and ON_BinaryArchiveBuffer
// over memory.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <vector>

#include "opennurbs_arc.h"
#include "opennurbs_array.h"
#include "opennurbs_color.h"
#include "opennurbs_defines.h"
#include "opennurbs_line.h"
#include "opennurbs_object.h"
#include "opennurbs_string.h"
#include "opennurbs_uuid.h"

// Typecode bits.
#define TCODE_SHORT 0x80000000u
#define TCODE_CRC 0x00008000u
#define TCODE_CATEGORY_MASK 0x7FFF0000u
#define TCODE_LEGACY_GEOMETRY 0x00010000u
#define TCODE_OPENNURBS_OBJECT 0x00020000u
#define TCODE_GEOMETRY 0x00100000u
#define TCODE_ANNOTATION 0x00200000u
#define TCODE_DISPLAY 0x00400000u
#define TCODE_RENDER 0x00800000u
#define TCODE_INTERFACE 0x02000000u
#define TCODE_TOLERANCE 0x08000000u
#define TCODE_TABLE 0x10000000u
#define TCODE_TABLEREC 0x20000000u
#define TCODE_USER 0x40000000u

#define TCODE_COMMENTBLOCK 0x00000001u
#define TCODE_ENDOFFILE 0x00007FFFu
#define TCODE_ENDOFFILE_GOO 0x00007FFEu

#define TCODE_MATERIAL_TABLE 0x10000010u
#define TCODE_LAYER_TABLE 0x10000011u
#define TCODE_LIGHT_TABLE 0x10000012u
#define TCODE_OBJECT_TABLE 0x10000013u
#define TCODE_PROPERTIES_TABLE 0x10000014u
#define TCODE_SETTINGS_TABLE 0x10000015u
#define TCODE_BITMAP_TABLE 0x10000016u
#define TCODE_USER_TABLE 0x10000017u
#define TCODE_GROUP_TABLE 0x10000018u
#define TCODE_FONT_TABLE 0x10000019u
#define TCODE_DIMSTYLE_TABLE 0x10000020u
#define TCODE_INSTANCE_DEFINITION_TABLE 0x10000021u
#define TCODE_HATCHPATTERN_TABLE 0x10000022u
#define TCODE_LINETYPE_TABLE 0x10000023u
#define TCODE_OBSOLETE_LAYERSET_TABLE 0x10000024u
#define TCODE_TEXTURE_MAPPING_TABLE 0x10000025u
#define TCODE_HISTORYRECORD_TABLE 0x10000026u
#define TCODE_ENDOFTABLE 0xFFFFFFFFu

#define TCODE_PROPERTIES_REVISIONHISTORY 0x20008021u
#define TCODE_PROPERTIES_NOTES 0x20008022u
#define TCODE_PROPERTIES_PREVIEWIMAGE 0x20008023u
#define TCODE_PROPERTIES_APPLICATION 0x20008024u
#define TCODE_PROPERTIES_COMPRESSED_PREVIEWIMAGE 0x20008025u
#define TCODE_PROPERTIES_OPENNURBS_VERSION 0xA0000026u

#define TCODE_SETTINGS_UNITSANDTOLS 0x20008031u
#define TCODE_SETTINGS_RENDERMESH 0x20008032u
#define TCODE_SETTINGS_ANALYSISMESH 0x20008033u
#define TCODE_SETTINGS_ANNOTATION 0x20008034u
#define TCODE_SETTINGS_NAMED_CPLANE_LIST 0x20008035u
#define TCODE_SETTINGS_NAMED_VIEW_LIST 0x20008036u
#define TCODE_SETTINGS_VIEW_LIST 0x20008037u
#define TCODE_SETTINGS_CURRENT_LAYER_INDEX 0xA0000038u
#define TCODE_SETTINGS_CURRENT_MATERIAL_INDEX 0x20008039u
#define TCODE_SETTINGS_CURRENT_COLOR 0x2000803Au
#define TCODE_SETTINGS__NEVER__USE__THIS 0x2000803Eu
#define TCODE_SETTINGS_CURRENT_WIRE_DENSITY 0xA000003Cu
#define TCODE_SETTINGS_RENDER 0x2000803Du
#define TCODE_SETTINGS_GRID_DEFAULTS 0x2000803Fu
#define TCODE_SETTINGS_MODEL_URL 0x20008131u
#define TCODE_SETTINGS_CURRENT_FONT_INDEX 0xA0000132u
#define TCODE_SETTINGS_CURRENT_DIMSTYLE_INDEX 0xA0000133u
#define TCODE_SETTINGS_ATTRIBUTES 0x20008134u
#define TCODE_SETTINGS_PLUGINLIST 0x20008135u

#define TCODE_VIEW_RECORD 0x2000803Bu
#define TCODE_VIEW_CPLANE 0x2000813Bu
#define TCODE_VIEW_VIEWPORT 0x2000823Bu
#define TCODE_VIEW_SHOWCONGRID 0xA000033Bu
#define TCODE_VIEW_SHOWCONAXES 0xA000043Bu
#define TCODE_VIEW_SHOWWORLDAXES 0xA000053Bu
#define TCODE_VIEW_TRACEIMAGE 0x2000863Bu
#define TCODE_VIEW_WALLPAPER 0x2000873Bu
#define TCODE_VIEW_WALLPAPER_V3 0x2000874Bu
#define TCODE_VIEW_TARGET 0x2000883Bu
#define TCODE_VIEW_DISPLAYMODE 0xA000093Bu
#define TCODE_VIEW_NAME 0x20008A3Bu
#define TCODE_VIEW_POSITION 0x20008B3Bu
#define TCODE_VIEW_ATTRIBUTES 0x20008C3Bu

#define TCODE_BITMAP_RECORD 0x20008090u
#define TCODE_MATERIAL_RECORD 0x20008040u
#define TCODE_LAYER_RECORD 0x20008050u
#define TCODE_LIGHT_RECORD 0x20008060u
#define TCODE_LIGHT_RECORD_ATTRIBUTES 0x02008061u
#define TCODE_LIGHT_RECORD_END 0x8200006Fu
#define TCODE_USER_TABLE_UUID 0x20008080u
#define TCODE_USER_RECORD 0x20000081u
#define TCODE_GROUP_RECORD 0x20008073u
#define TCODE_FONT_RECORD 0x20008074u
#define TCODE_DIMSTYLE_RECORD 0x20008075u
#define TCODE_INSTANCE_DEFINITION_RECORD 0x20008076u
#define TCODE_HATCHPATTERN_RECORD 0x20008077u
#define TCODE_LINETYPE_RECORD 0x20008078u
#define TCODE_OBSOLETE_LAYERSET_RECORD 0x20008079u
#define TCODE_TEXTURE_MAPPING_RECORD 0x2000807Au
#define TCODE_HISTORYRECORD_RECORD 0x2000807Bu
#define TCODE_OBJECT_RECORD 0x20008070u
#define TCODE_OBJECT_RECORD_TYPE 0x82000071u
#define TCODE_OBJECT_RECORD_ATTRIBUTES 0x02008072u
#define TCODE_OBJECT_RECORD_ATTRIBUTES_USERDATA 0x02000073u
#define TCODE_OBJECT_RECORD_HISTORY 0x02008074u
#define TCODE_OBJECT_RECORD_HISTORY_HEADER 0x02008075u
#define TCODE_OBJECT_RECORD_HISTORY_DATA 0x02008076u
#define TCODE_OBJECT_RECORD_END 0x8200007Fu

#define TCODE_OPENNURBS_CLASS 0x00027FFAu
#define TCODE_OPENNURBS_CLASS_UUID 0x0002FFFBu
#define TCODE_OPENNURBS_CLASS_DATA 0x0002FFFCu
#define TCODE_OPENNURBS_CLASS_USERDATA 0x00027FFDu
#define TCODE_OPENNURBS_CLASS_USERDATA_HEADER 0x0002FFF9u
#define TCODE_OPENNURBS_CLASS_END 0x80027FFFu
#define TCODE_ANONYMOUS_CHUNK 0x40008000u

// Version-1 typecodes.
#define TCODE_OBJECT_UUID_V1 0x0002FFFDu
#define TCODE_RH_POINT 0x00100001u
#define TCODE_MESH_OBJECT 0x00100015u
#define TCODE_COMPRESSED_MESH_GEOMETRY 0x00100017u
#define TCODE_RH_SPOTLIGHT 0x00800001u
#define TCODE_LEGACY_ASM 0x00010001u
#define TCODE_LEGACY_PRT 0x00010002u
#define TCODE_LEGACY_SHL 0x00010003u
#define TCODE_LEGACY_FAC 0x00010004u
#define TCODE_LEGACY_BND 0x00010005u
#define TCODE_LEGACY_TRM 0x00010006u
#define TCODE_LEGACY_SRF 0x00010007u
#define TCODE_LEGACY_CRV 0x00010008u
#define TCODE_LEGACY_SPL 0x00010009u
#define TCODE_LEGACY_PNT 0x0001000Au
#define TCODE_STUFF 0x00000100u
#define TCODE_LEGACY_ASMSTUFF 0x00010101u
#define TCODE_LEGACY_PRTSTUFF 0x00010102u
#define TCODE_LEGACY_SHLSTUFF 0x00010103u
#define TCODE_LEGACY_FACSTUFF 0x00010104u
#define TCODE_LEGACY_BNDSTUFF 0x00010105u
#define TCODE_LEGACY_TRMSTUFF 0x00010106u
#define TCODE_LEGACY_SRFSTUFF 0x00010107u
#define TCODE_LEGACY_CRVSTUFF 0x00010108u
#define TCODE_LEGACY_SPLSTUFF 0x00010109u
#define TCODE_LEGACY_PNTSTUFF 0x0001010Au
#define TCODE_RHINOIO_OBJECT_NURBS_CURVE 0x00020008u
#define TCODE_RHINOIO_OBJECT_NURBS_SURFACE 0x00020009u
#define TCODE_RHINOIO_OBJECT_BREP 0x0002000Bu
#define TCODE_RHINOIO_OBJECT_DATA 0x0002FFFEu
#define TCODE_RHINOIO_OBJECT_END 0x0002FFFFu
#define TCODE_ANNOTATION_SETTINGS 0x00200001u
#define TCODE_TEXT_BLOCK 0x00200004u
#define TCODE_ANNOTATION_LEADER 0x00200005u
#define TCODE_LINEAR_DIMENSION 0x00200006u
#define TCODE_ANGULAR_DIMENSION 0x00200007u
#define TCODE_RADIAL_DIMENSION 0x00200008u
#define TCODE_NAME 0x02000001u
#define TCODE_NAMED_CPLANE 0x02000004u
#define TCODE_NAMED_VIEW 0x02000005u
#define TCODE_VIEWPORT 0x02000006u
#define TCODE_NOTES 0x0200000Fu
#define TCODE_UNIT_AND_TOLERANCES 0x02000010u
#define TCODE_SUMMARY 0x02000013u
#define TCODE_BITMAPPREVIEW 0x02000014u
#define TCODE_LAYER 0x00400010u
#define TCODE_LAYERNAME 0x00400011u
#define TCODE_RENDERMESHPARAMS 0x00400020u
#define TCODE_TEXTUREMAP 0x00400002u
#define TCODE_BUMPMAP 0x00400003u
#define TCODE_RENDER_MATERIAL_ID 0x00400007u
#define TCODE_XDATA 0x40000001u
#define TCODE_LAYERREF 0xA0000001u
#define TCODE_RGB 0x80400001u
#define TCODE_TRANSPARENCY 0x80400004u
#define TCODE_RGBDISPLAY 0x80400006u
#define TCODE_DISP_CPLINES 0x80400022u
#define TCODE_CURRENTLAYER 0x80400025u
#define TCODE_LAYERSTATE 0x80400033u

// CRC-32 as zlib computes it (start with 0; the result of one call seeds the next).
ON__UINT32 ON_CRC32(ON__UINT32 current_remainder, size_t sizeof_buffer, const void* buffer);
// Version-1 CRC-16: the plain-remainder loop of polynomial 0x1021 (chunks start with 1).
ON__UINT16 ON_CRC16(ON__UINT16 current_remainder, size_t sizeof_buffer, const void* buffer);

class ON_BinaryArchive {
public:
  explicit ON_BinaryArchive(ON::archive_mode mode);
  virtual ~ON_BinaryArchive();
  ON_BinaryArchive(const ON_BinaryArchive&) = delete;
  ON_BinaryArchive& operator=(const ON_BinaryArchive&) = delete;

  // Raw positioning; positions are absolute byte offsets.
  virtual size_t CurrentPosition() const = 0;
  virtual bool SeekFromCurrentPosition(int offset) = 0;
  virtual bool SeekFromStart(size_t offset) = 0;
  virtual bool AtEnd() const = 0;

  ON::archive_mode Mode() const { return m_mode; }
  bool ReadMode() const;
  bool WriteMode() const;
  // Version from the start section (1, 2, 3, ...); 0 before one was read or written.
  int Archive3dmVersion() const { return m_3dm_version; }
  // Sets the version when an archive holds records without a start section (e.g. tests).
  void SetArchive3dmVersion(int version) { m_3dm_version = version; }
  // Toolkit version that wrote the archive (from the properties), when the reader set it.
  int ArchiveOpenNURBSVersion() const { return m_3dm_opennurbs_version; }
  void SetArchiveOpenNURBSVersion(int v) { m_3dm_opennurbs_version = v; }
  // Offset of the start section (non-zero when the file carries leading bytes).
  size_t ArchiveStartOffset() const { return m_start_offset; }

  // Number of CRC mismatches met by EndRead3dmChunk so far.
  int BadCRCCount() const { return m_bad_crc_count; }
  // Number of failed reads/writes (out of bounds, bad framing, I/O errors) so far.
  int ErrorCount() const { return m_error_count; }

  // Records a failure and returns false, so that a reader can `return archive.Fail("...")`.
  // The first failure is kept with the typecode of the innermost open chunk (0 when none)
  // and the offset where it happened; later ones only count.
  bool Fail(const char* reason);
  // The same, for a failure found after the fact: its chunk typecode and offset are given.
  // kWholeFile for a failure of the whole file, not of one place in it (no archive, a version).
  bool FailAt(const char* reason, unsigned int tcode, size_t offset);
  static constexpr size_t kWholeFile = static_cast<size_t>(-1);
  // The failure of a start section whose archive version this toolkit does not read; `version`
  // as the file gives it (50, 60, ... for versions 5, 6, ...).
  bool FailUnreadVersion(int version);
  // The first failure or CRC mismatch, as recorded; an empty reason when there was none.
  const ON_String& FailureReason() const { return m_failure_reason; }
  unsigned int FailureTypecode() const { return m_failure_tcode; }
  size_t FailureOffset() const { return m_failure_offset; }
  // The first failure as one line: "<reason> in chunk 0x<typecode> at offset <n>" (without
  // the chunk when none was open, the reason alone for the whole file); empty when there was
  // none.
  ON_String FailureText() const;

  // Primitives. Every read is bounded by the innermost open chunk and by the archive end;
  // a read that would pass either fails without touching the output.
  bool ReadByte(size_t count, void* p);
  bool WriteByte(size_t count, const void* p);
  bool ReadBool(bool* b);
  bool WriteBool(bool b);
  bool ReadChar(size_t count, char* p);
  bool ReadChar(size_t count, unsigned char* p);
  bool ReadChar(char* p);
  bool ReadChar(unsigned char* p);
  bool WriteChar(size_t count, const char* p);
  bool WriteChar(size_t count, const unsigned char* p);
  bool WriteChar(char c);
  bool WriteChar(unsigned char c);
  bool ReadShort(size_t count, short* p);
  bool ReadShort(size_t count, unsigned short* p);
  bool ReadShort(short* p);
  bool ReadShort(unsigned short* p);
  bool WriteShort(size_t count, const short* p);
  bool WriteShort(size_t count, const unsigned short* p);
  bool WriteShort(short s);
  bool WriteShort(unsigned short s);
  bool ReadInt(size_t count, int* p);
  bool ReadInt(size_t count, unsigned int* p);
  bool ReadInt(int* p);
  bool ReadInt(unsigned int* p);
  bool WriteInt(size_t count, const int* p);
  bool WriteInt(size_t count, const unsigned int* p);
  bool WriteInt(int i);
  bool WriteInt(unsigned int i);
  // "long" is 4 bytes in archives.
  bool ReadLong(long* p);
  bool ReadLong(unsigned long* p);
  bool WriteLong(long l);
  bool WriteLong(unsigned long l);
  // "size" is a u32 in archives of versions 1-5.
  bool ReadSize(size_t* p);
  bool WriteSize(size_t sz);
  bool ReadFloat(size_t count, float* p);
  bool ReadFloat(float* p);
  bool WriteFloat(size_t count, const float* p);
  bool WriteFloat(float f);
  bool ReadDouble(size_t count, double* p);
  bool ReadDouble(double* p);
  bool WriteDouble(size_t count, const double* p);
  bool WriteDouble(double d);

  bool ReadColor(ON_Color& color);
  bool WriteColor(const ON_Color& color);
  bool ReadPoint(ON_2dPoint& p);
  bool ReadPoint(ON_3dPoint& p);
  bool ReadPoint(ON_4dPoint& p);
  bool WritePoint(const ON_2dPoint& p);
  bool WritePoint(const ON_3dPoint& p);
  bool WritePoint(const ON_4dPoint& p);
  bool ReadVector(ON_2dVector& v);
  bool ReadVector(ON_3dVector& v);
  bool WriteVector(const ON_2dVector& v);
  bool WriteVector(const ON_3dVector& v);
  bool ReadInterval(ON_Interval& i);
  bool WriteInterval(const ON_Interval& i);
  bool ReadXform(ON_Xform& x);
  bool WriteXform(const ON_Xform& x);
  bool ReadPlaneEquation(ON_PlaneEquation& e);
  bool WritePlaneEquation(const ON_PlaneEquation& e);
  bool ReadPlane(ON_Plane& plane);
  bool WritePlane(const ON_Plane& plane);
  bool ReadLine(ON_Line& line);
  bool WriteLine(const ON_Line& line);
  // Circle: plane, radius, then three points that are written for old readers and skipped.
  bool ReadCircle(ON_Circle& circle);
  bool WriteCircle(const ON_Circle& circle);
  bool ReadArc(ON_Arc& arc);
  bool WriteArc(const ON_Arc& arc);
  bool ReadBoundingBox(ON_BoundingBox& bbox);
  bool WriteBoundingBox(const ON_BoundingBox& bbox);
  bool ReadUuid(ON_UUID& uuid);
  bool WriteUuid(const ON_UUID& uuid);
  // struct tm as 8 ints; out-of-range fields fail the read.
  bool ReadTime(struct tm& t);
  bool WriteTime(const struct tm& t);

  // Strings: u32 count including the terminator (0 for an empty string), then the units.
  // Wide strings are stored as UTF-16.
  bool ReadStringSize(size_t* sizeof_string);
  bool ReadString(size_t length, char* p);
  bool ReadString(size_t length, unsigned char* p);
  bool ReadString(size_t length, unsigned short* p);
  bool ReadString(ON_String& s);
  bool ReadString(ON_wString& s);
  bool WriteString(const char* s);
  bool WriteString(const unsigned char* s);
  bool WriteString(const unsigned short* s);
  bool WriteString(const ON_String& s);
  bool WriteString(const ON_wString& s);

  // Arrays: i32 count then the elements. A negative count, or one whose elements cannot
  // fit in the rest of the chunk, is refused before anything is allocated.
  bool ReadArray(ON_SimpleArray<bool>& a);
  bool ReadArray(ON_SimpleArray<char>& a);
  bool ReadArray(ON_SimpleArray<short>& a);
  bool ReadArray(ON_SimpleArray<int>& a);
  bool ReadArray(ON_SimpleArray<float>& a);
  bool ReadArray(ON_SimpleArray<double>& a);
  bool ReadArray(ON_SimpleArray<ON_Color>& a);
  bool ReadArray(ON_SimpleArray<ON_2dPoint>& a);
  bool ReadArray(ON_SimpleArray<ON_3dPoint>& a);
  bool ReadArray(ON_SimpleArray<ON_4dPoint>& a);
  bool ReadArray(ON_SimpleArray<ON_2dVector>& a);
  bool ReadArray(ON_SimpleArray<ON_3dVector>& a);
  bool ReadArray(ON_SimpleArray<ON_Xform>& a);
  bool ReadArray(ON_SimpleArray<ON_2fPoint>& a);
  bool ReadArray(ON_SimpleArray<ON_3fPoint>& a);
  bool ReadArray(ON_SimpleArray<ON_2fVector>& a);
  bool ReadArray(ON_SimpleArray<ON_3fVector>& a);
  bool ReadArray(ON_SimpleArray<ON_UUID>& a);
  bool ReadArray(ON_SimpleArray<ON_Interval>& a);
  bool ReadArray(ON_ClassArray<ON_String>& a);
  bool ReadArray(ON_ClassArray<ON_wString>& a);
  bool WriteArray(const ON_SimpleArray<bool>& a);
  bool WriteArray(const ON_SimpleArray<char>& a);
  bool WriteArray(const ON_SimpleArray<short>& a);
  bool WriteArray(const ON_SimpleArray<int>& a);
  bool WriteArray(const ON_SimpleArray<float>& a);
  bool WriteArray(const ON_SimpleArray<double>& a);
  bool WriteArray(const ON_SimpleArray<ON_Color>& a);
  bool WriteArray(const ON_SimpleArray<ON_2dPoint>& a);
  bool WriteArray(const ON_SimpleArray<ON_3dPoint>& a);
  bool WriteArray(const ON_SimpleArray<ON_4dPoint>& a);
  bool WriteArray(const ON_SimpleArray<ON_2dVector>& a);
  bool WriteArray(const ON_SimpleArray<ON_3dVector>& a);
  bool WriteArray(const ON_SimpleArray<ON_Xform>& a);
  bool WriteArray(const ON_SimpleArray<ON_2fPoint>& a);
  bool WriteArray(const ON_SimpleArray<ON_3fPoint>& a);
  bool WriteArray(const ON_SimpleArray<ON_2fVector>& a);
  bool WriteArray(const ON_SimpleArray<ON_3fVector>& a);
  bool WriteArray(const ON_SimpleArray<ON_UUID>& a);
  bool WriteArray(const ON_SimpleArray<ON_Interval>& a);
  bool WriteArray(const ON_ClassArray<ON_String>& a);
  bool WriteArray(const ON_ClassArray<ON_wString>& a);

  // True when count elements of sizeof_element bytes fit in what remains of the innermost
  // open chunk (and of the archive). Readers check counts with it before allocating.
  bool CountFitsInChunk(size_t count, size_t sizeof_element) const;
  // Bytes left before the end of the innermost open long chunk (or of the archive).
  size_t RemainingBytes() const;

  // Compressed buffer: u32 size, u32 CRC-32 of the uncompressed bytes, u8 method
  // (0 stored, 1 deflated in an anonymous chunk). Read the size first, allocate, then read
  // the buffer. The size is refused when the stored or compressed bytes that follow could
  // not produce it. *bFailedCRC reports a mismatch of the uncompressed CRC; with a null
  // bFailedCRC that (redundant: the chunk CRC and zlib's own check cover the bytes) CRC is
  // not computed at all.
  bool WriteCompressedBuffer(size_t sizeof_inbuffer, const void* inbuffer);
  bool ReadCompressedBufferSize(size_t* sizeof_outbuffer);
  bool ReadCompressedBuffer(size_t sizeof_outbuffer, void* outbuffer, int* bFailedCRC);

  // Chunks. A long chunk's value is its length; a short chunk's value is its data. Every
  // Begin must be matched by an End. Reading: the header must fit in the parent chunk;
  // EndRead3dmChunk checks the CRC when exactly the CRC bytes remain unread (a mismatch
  // increments BadCRCCount()), and otherwise skips to the chunk end.
  bool BeginWrite3dmChunk(unsigned int tcode, int value);
  bool EndWrite3dmChunk();
  bool BeginRead3dmChunk(unsigned int* tcode, int* value);
  bool EndRead3dmChunk();
  // Reads the next chunk header and moves back; false at the end of the enclosing chunk.
  bool PeekAt3dmChunkType(unsigned int* tcode, int* value);
  // Walks top-level chunks from the start section (or from here) to one with typecode
  // tcode and leaves the archive at its header; false (position restored) when absent.
  bool Seek3dmChunkFromStart(unsigned int tcode);
  bool Seek3dmChunkFromCurrentPosition(unsigned int tcode);
  // Chunk version byte (major*16 + minor).
  bool Write3dmChunkVersion(int major_version, int minor_version);
  bool Read3dmChunkVersion(int* major_version, int* minor_version);
  // Typecode and length/value of the innermost open chunk; depth 0 means none is open.
  int ChunkDepth() const { return (int)m_chunks.size(); }
  unsigned int CurrentChunkTypecode() const;

  // Start section: 24-byte signature, 8-byte version, comment chunk.
  bool Write3dmStartSection(int version, const char* sStartSectionComment);
  bool Read3dmStartSection(int* version, ON_String& sStartSectionComment);

  // Tables: a long chunk of records closed by TCODE_ENDOFTABLE. BeginRead3dmTable enters the
  // table when it is next, or finds it by walking the top-level chunks; false when absent.
  bool BeginWrite3dmTable(unsigned int tcode);
  bool EndWrite3dmTable(unsigned int tcode);
  bool BeginRead3dmTable(unsigned int tcode);
  bool EndRead3dmTable(unsigned int tcode);

  // End mark: TCODE_ENDOFFILE holding the archive length. Read3dmEndMark is false when the
  // mark is absent or damaged (then *sizeof_archive is 0).
  bool Write3dmEndMark();
  bool Read3dmEndMark(size_t* sizeof_archive);

  // Class records. ReadObject returns 0 on failure, 1 when an object was read (*ppObject may
  // be null for a stored null object), 3 when the class is unknown (record skipped).
  // WriteObject writes obj.ArchiveSubstitute(version) instead when there is one.
  int ReadObject(ON_Object** ppObject);
  // Reads into an existing object: 1 ok, 2 stored class is not obj's class, 0 failure.
  int ReadObject(ON_Object& obj);
  bool WriteObject(const ON_Object* obj);
  bool WriteObject(const ON_Object& obj);

protected:
  // Raw I/O of the concrete archive; returns the number of bytes moved.
  virtual size_t Read(size_t count, void* p) = 0;
  virtual size_t Write(size_t count, const void* p) = 0;
  virtual bool Flush() = 0;
  // Size of the whole archive when known (reading), else 0.
  virtual size_t ArchiveSize() const { return 0; }
  // A reading archive that holds all its bytes in memory (a buffer, a mapped file) lends them
  // here with its position: fields, chunk headers and in-place spans are then read directly,
  // without a call per field, arrays are read in place and a chunk's CRC is computed in one
  // pass over its bytes when it closes (an archive that lends nothing is read through Read,
  // field by field). The position stays the archive's own (it moves it on seeks);
  // *lost, when given, turns true once the bytes can no longer be trusted (a mapped page that
  // vanished), and every read fails from then on. BeforeRecord() is called before a chunk
  // opens at the top two levels (a table or one of its records); such a chunk does not open
  // once an array growth failed since the archive was made (out of memory). ReadEnded() is
  // called once the end mark has been read.
  void LendReadBytes(const unsigned char* data, size_t size, size_t* position,
                     const std::atomic<bool>* lost);
  virtual void BeforeRecord() {}
  virtual void ReadEnded() {}

private:
  struct Chunk {
    unsigned int tcode = 0;
    int value = 0;
    size_t header_offset = 0; // position of the typecode
    size_t body_end = 0;      // one past the last body byte (long chunks)
    bool is_long = false;
    bool do_crc16 = false;
    bool do_crc32 = false;
    // The CRC is computed from the archive's bytes: those from crc_from to the next child
    // chunk (or to the chunk end) are not in crc16/crc32 yet. Else every field read adds its
    // bytes as it goes.
    bool crc_from_bytes = false;
    size_t crc_from = 0;
    // End of the innermost long chunk, this one included (or of the archive): reads stop there.
    size_t limit = SIZE_MAX;
    ON__UINT16 crc16 = 1;
    ON__UINT32 crc32 = 0;
  };

  // Reads count bytes of the innermost chunk into p (adding them to its CRC), or fails with
  // the reason. Bytes lent by the archive are copied inline; the rest is ReadCheckedSlow.
  bool ReadChecked(size_t count, void* p) {
    if (m_lent && p) {
      const size_t pos = *m_lent_position;
      const size_t limit = m_read_limit < m_lent_size ? m_read_limit : m_lent_size;
      if (pos <= limit && count <= limit - pos) {
        std::memcpy(p, m_lent + pos, count);
        // A mapped page that vanished under the copy left zeros: the slow path fails.
        if (!LentBytesLost()) {
          *m_lent_position = pos + count;
          if (m_field_crc) UpdateCrc(count, p);
          return true;
        }
      }
    }
    return ReadCheckedSlow(count, p);
  }
  bool ReadCheckedSlow(size_t count, void* p);
  const unsigned char* ReadSpan(size_t count);
  void UpdateCrc(size_t count, const void* p);
  void AddBytesToCrc(Chunk& c, size_t to) const;
  void PushChunk(const Chunk& c);
  void PopChunk();
  bool WriteChecked(size_t count, const void* p);
  bool ReadRaw(size_t count, void* p);
  bool WriteRaw(size_t count, const void* p);
  void NoteFailure(const char* reason, unsigned int tcode, size_t offset);
  bool ReadChunkHeader(unsigned int* tcode, int* value);
  bool SetChunkCrcMode(Chunk& c) const;
  size_t Limit() const;
  size_t Position() const { return m_lent ? *m_lent_position : CurrentPosition(); }
  const unsigned char* LentBytes(size_t offset, size_t count) const;
  bool LentBytesLost() const { return m_lent_lost && m_lent_lost->load(std::memory_order_relaxed); }
  bool ReadObjectUserData(ON_Object& obj);
  bool WriteObjectUserData(const ON_Object& obj);
  bool ReadObjectBody(ON_Object& obj);
  int ReadObjectHelper(ON_Object** ppObject, ON_Object* existing);
  bool ReadInflate(size_t sizeof_outbuffer, void* outbuffer, ON__UINT32* crc);
  bool WalkTopLevelTo(unsigned int tcode, size_t from);
  template <class T, class S>
  bool ReadPodArray(ON_SimpleArray<T>& a, bool (ON_BinaryArchive::*reader)(size_t, S*));

  ON::archive_mode m_mode;
  int m_3dm_version = 0;
  int m_3dm_opennurbs_version = 0;
  size_t m_start_offset = 0;
  int m_bad_crc_count = 0;
  int m_error_count = 0;
  ON_String m_failure_reason;
  unsigned int m_failure_tcode = 0;
  size_t m_failure_offset = 0;
  // The thread's count of allocation failures when the archive was made: a read that lost an
  // element to a failed growth stops at the next table or record.
  unsigned int m_out_of_memory = ON_OutOfMemoryCount();
  std::vector<Chunk> m_chunks;
  // The innermost chunk takes a CRC of each field as it is read or written.
  bool m_field_crc = false;
  // Where reads stop: the innermost long chunk's end (SIZE_MAX outside chunks).
  size_t m_read_limit = SIZE_MAX;
  // Bytes lent by the archive for reading (LendReadBytes).
  const unsigned char* m_lent = nullptr;
  size_t m_lent_size = 0;
  size_t* m_lent_position = nullptr;
  const std::atomic<bool>* m_lent_lost = nullptr;
};

// Closes, on every way out of a scope, the chunks it opened or was told were opened,
// innermost first. Close() closes one at once where its result matters.
class ON_ReadChunkGuard {
public:
  explicit ON_ReadChunkGuard(ON_BinaryArchive& archive) : m_archive(archive) {}
  ~ON_ReadChunkGuard();
  ON_ReadChunkGuard(const ON_ReadChunkGuard&) = delete;
  ON_ReadChunkGuard& operator=(const ON_ReadChunkGuard&) = delete;

  // BeginRead3dmChunk; the chunk is held when it opened.
  bool Begin(unsigned int* tcode, int* value);
  // Holds a chunk the caller opened itself.
  void Opened() { m_open++; }
  // Closes the innermost chunk held; false when none is held or the archive refuses.
  bool Close();

private:
  ON_BinaryArchive& m_archive;
  int m_open = 0;
};

// Archive over a C file. In read mode the file size bounds every read.
class ON_BinaryFile : public ON_BinaryArchive {
public:
  ON_BinaryFile(ON::archive_mode mode, FILE* fp = nullptr);
  ~ON_BinaryFile() override;

  size_t CurrentPosition() const override;
  bool SeekFromCurrentPosition(int offset) override;
  bool SeekFromStart(size_t offset) override;
  bool AtEnd() const override;

protected:
  size_t Read(size_t count, void* p) override;
  size_t Write(size_t count, const void* p) override;
  bool Flush() override;
  size_t ArchiveSize() const override { return m_file_size; }

private:
  // Reading a regular file serves the bytes from a read-only mapping of it; a stream that
  // cannot seek (a pipe) is read into memory once; a file that cannot be mapped is read
  // through stdio.
  void BeforeRecord() override;
  void ReadEnded() override;
  bool MapForReading();
  void ReleaseReadPages();
  void CopyStreamForReading();
  // Writing keeps the bytes of the open top-level chunk in memory, so filling in a chunk
  // length is a memory write and the file sees few, large writes.
  bool WritePending();
  bool WriteToFile(size_t offset, size_t count, const unsigned char* p);
  bool AfterSeek();

  FILE* m_fp;
  size_t m_position = 0;
  size_t m_file_size = 0;
  const unsigned char* m_map = nullptr; // the whole file, [0, m_file_size)
  size_t m_map_length = 0;
  bool m_mapped = false;                // m_map is a mapping, else it points into m_copy
  int m_guard = -1;                     // the mapping's guard against the file shrinking
  size_t m_released = 0;                // mapped pages before this were handed back
  std::vector<unsigned char> m_copy;    // a pipe's bytes
  std::vector<unsigned char> m_pending; // bytes from m_pending_start on, not yet in the file
  size_t m_pending_start = 0;
  size_t m_file_position = 0; // where the FILE stands, as left by this archive
};

// Archive over memory. Reading works in place on the caller's bytes (which must outlive the
// archive); writing appends to an internal buffer.
class ON_BinaryArchiveBuffer : public ON_BinaryArchive {
public:
  // Read mode over [buffer, buffer + sizeof_buffer).
  ON_BinaryArchiveBuffer(ON::archive_mode mode, const void* buffer, size_t sizeof_buffer);
  // Write mode into an internal, growing buffer.
  explicit ON_BinaryArchiveBuffer(ON::archive_mode mode);
  ~ON_BinaryArchiveBuffer() override;

  size_t CurrentPosition() const override { return m_position; }
  bool SeekFromCurrentPosition(int offset) override;
  bool SeekFromStart(size_t offset) override;
  bool AtEnd() const override { return m_position >= Size(); }

  // The bytes read from or written so far.
  const unsigned char* Buffer() const;
  size_t SizeOfBuffer() const { return Size(); }

protected:
  size_t Read(size_t count, void* p) override;
  size_t Write(size_t count, const void* p) override;
  bool Flush() override { return true; }
  size_t ArchiveSize() const override { return Size(); }

private:
  size_t Size() const { return m_read_data ? m_read_size : m_write_data.size(); }

  const unsigned char* m_read_data = nullptr;
  size_t m_read_size = 0;
  std::vector<unsigned char> m_write_data;
  size_t m_position = 0;
};
