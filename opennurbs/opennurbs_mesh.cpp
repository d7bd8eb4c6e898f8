// ON_Mesh: construction, counts, box, transform and the archive record (chunk 1.x with plain
// arrays, 3.x with compressed arrays; 3.2 is written for archives of versions 2 and 3).
#include "opennurbs_mesh.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "opennurbs_archive.h"

ON_OBJECT_IMPLEMENT(ON_Mesh, ON_Geometry, "4ED7D4E4-E947-11d3-BFE5-0010830122F0");

// The archive code moves these arrays as raw runs of float, double, int or byte, so their layouts
// must be exactly packed. ReadFaces treats the face array as four ints per face, and
// ReadVertexArraysV1 reads two doubles per curvature.
static_assert(sizeof(ON_3fPoint) == 12 && sizeof(ON_3fVector) == 12, "packed float points");
static_assert(sizeof(ON_2fPoint) == 8 && sizeof(ON_SurfaceCurvature) == 16, "packed pairs");
static_assert(sizeof(ON_2dPoint) == 16 && sizeof(ON_Color) == 4, "packed values");
static_assert(sizeof(ON_MeshFace) == 16, "four ints per face");

// A triangle repeats its third index in the fourth slot. {0,1,2,2} is valid; {0,1,2,0} and
// {0,0,1,2} are not; any index outside [0, vertex_count) fails.
bool ON_MeshFace::IsValid(int vertex_count) const {
  for (int i = 0; i < 4; ++i)
    if (vi[i] < 0 || vi[i] >= vertex_count) return false;
  if (vi[0] == vi[1] || vi[1] == vi[2] || vi[2] == vi[0]) return false;
  return vi[2] == vi[3] || (vi[3] != vi[0] && vi[3] != vi[1]);
}

void ON_MeshFace::Flip() {
  // A triangle {a,b,c,c} becomes {a,c,b,b}, keeping the repeated fourth index. A quad {a,b,c,d}
  // becomes {a,d,c,b}. Either way vi[0] stays and the winding reverses.
  if (IsTriangle()) {
    const int a = vi[1];
    vi[1] = vi[2];
    vi[2] = vi[3] = a;
    return;
  }
  const int a = vi[1];
  vi[1] = vi[3];
  vi[3] = a;
}

// ---------------------------------------------------------------------------------------------

ON_Mesh::ON_Mesh() {
  EmptyDefaultValues();
}

// These are capacities only, and every count stays 0. Normals and texture coordinates are reserved
// only when asked, and HasVertexNormals stays false until m_N reaches m_V's count.
ON_Mesh::ON_Mesh(int initial_face_array_capacity, int initial_vertex_array_capacity,
                 bool bHasVertexNormals, bool bHasTextureCoordinates)
    : m_V(initial_vertex_array_capacity), m_F(initial_face_array_capacity) {
  EmptyDefaultValues();
  if (bHasVertexNormals) m_N.Reserve(initial_vertex_array_capacity);
  if (bHasTextureCoordinates) m_T.Reserve(initial_vertex_array_capacity);
}

ON_Mesh& ON_Mesh::operator=(const ON_Mesh& src) {
  if (this == &src) return *this;
  // The copy is made aside and taken over only once every array of it could be had.
  const unsigned int failures = ON_OutOfMemoryCount();
  ON_Mesh copy(src);
  // If building the copy raised the out-of-memory count, *this is returned unchanged; only that
  // counter tells the caller the assignment did nothing.
  if (ON_OutOfMemoryCount() != failures) return *this;
  ON_Geometry::operator=(src);
  // Topology describes the old arrays, so it is dropped before they are replaced.
  DestroyTopology();
  // Swapping takes the copy's buffers without copying again; the old arrays go into copy and are
  // freed with it.
  m_V.SwapContents(copy.m_V);
  m_F.SwapContents(copy.m_F);
  m_N.SwapContents(copy.m_N);
  m_FN.SwapContents(copy.m_FN);
  m_T.SwapContents(copy.m_T);
  m_S.SwapContents(copy.m_S);
  m_K.SwapContents(copy.m_K);
  m_C.SwapContents(copy.m_C);
  // The scalar state is taken from src directly, since the swaps only move arrays.
  for (int i = 0; i < 2; ++i) {
    m_packed_tex_domain[i] = src.m_packed_tex_domain[i];
    m_srf_domain[i] = src.m_srf_domain[i];
    m_srf_scale[i] = src.m_srf_scale[i];
  }
  m_packed_tex_rotate = src.m_packed_tex_rotate;
  m_mesh_is_closed = src.m_mesh_is_closed;
  return *this;
}

// Resets only the non-array state: domains to ON_UNSET_VALUE, scales 0, rotate off and closed -1,
// the value Read also gives any negative stored flag.
void ON_Mesh::EmptyDefaultValues() {
  for (int i = 0; i < 2; ++i) {
    m_packed_tex_domain[i].Set(ON_UNSET_VALUE, ON_UNSET_VALUE);
    m_srf_domain[i].Set(ON_UNSET_VALUE, ON_UNSET_VALUE);
    m_srf_scale[i] = 0.0;
  }
  m_packed_tex_rotate = false;
  m_mesh_is_closed = -1;
}

// Read calls this on entry, and again when its vertex arrays fail to read.
void ON_Mesh::Destroy() {
  DestroyTopology();
  m_V.Destroy();
  m_F.Destroy();
  m_N.Destroy();
  m_FN.Destroy();
  m_T.Destroy();
  m_S.Destroy();
  m_K.Destroy();
  m_C.Destroy();
  EmptyDefaultValues();
}

ON::object_type ON_Mesh::ObjectType() const {
  return ON::mesh_object;
}

// IsQuad decides; TriangleCount is the remainder, so every face that is not a quad counts as a
// triangle.
int ON_Mesh::QuadCount() const {
  int count = 0;
  for (int i = 0; i < m_F.Count(); ++i)
    if (m_F[i].IsQuad()) ++count;
  return count;
}

int ON_Mesh::TriangleCount() const {
  return m_F.Count() - QuadCount();
}

// Each Has* test needs at least one vertex (or face) and an array exactly that long; 5 normals for
// 8 vertices report false.
bool ON_Mesh::HasVertexNormals() const {
  return m_V.Count() > 0 && m_N.Count() == m_V.Count();
}
bool ON_Mesh::HasFaceNormals() const {
  return m_F.Count() > 0 && m_FN.Count() == m_F.Count();
}
bool ON_Mesh::HasTextureCoordinates() const {
  return m_V.Count() > 0 && m_T.Count() == m_V.Count();
}
bool ON_Mesh::HasSurfaceParameters() const {
  return m_V.Count() > 0 && m_S.Count() == m_V.Count();
}
bool ON_Mesh::HasPrincipalCurvatures() const {
  return m_V.Count() > 0 && m_K.Count() == m_V.Count();
}
bool ON_Mesh::HasVertexColors() const {
  return m_V.Count() > 0 && m_C.Count() == m_V.Count();
}

bool ON_Mesh::IsValid(ON_TextLog*) const {
  const int vcount = m_V.Count();
  const int fcount = m_F.Count();
  // A mesh needs at least one face and three vertices. Optional arrays must be empty or exactly as
  // long as the vertex array (face normals: the face array). The text log is not used.
  if (fcount < 1 || vcount < 3) return false;
  const int optional[5] = {m_N.Count(), m_T.Count(), m_S.Count(), m_K.Count(), m_C.Count()};
  for (int count : optional)
    if (count != 0 && count != vcount) return false;
  if (m_FN.Count() != 0 && m_FN.Count() != fcount) return false;
  for (int i = 0; i < fcount; ++i)
    if (!m_F[i].IsValid(vcount)) return false;
  for (int i = 0; i < vcount; ++i) {
    const ON_3fPoint& p = m_V[i];
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
  }
  return true;
}

// Without bGrowBox the first vertex seeds the box; with it, the box must already hold valid values
// to widen. Vertices (0,0,0) and (2,-1,5) give min (0,-1,0) and max (2,0,5). With no vertices the
// call returns false and leaves the box untouched.
bool ON_Mesh::GetBBox(double* boxmin, double* boxmax, bool bGrowBox) const {
  if (!boxmin || !boxmax || m_V.Count() < 1) return false;
  for (int k = 0; k < m_V.Count(); ++k) {
    const double p[3] = {m_V[k].x, m_V[k].y, m_V[k].z};
    for (int i = 0; i < 3; ++i) {
      if (k == 0 && !bGrowBox) {
        boxmin[i] = boxmax[i] = p[i];
        continue;
      }
      if (p[i] < boxmin[i]) boxmin[i] = p[i];
      if (p[i] > boxmax[i]) boxmax[i] = p[i];
    }
  }
  return true;
}

bool ON_Mesh::Transform(const ON_Xform& xform) {
  // Topology is dropped because vertex positions change.
  DestroyTopology();
  for (int i = 0; i < m_V.Count(); ++i) {
    // Points are transformed in double precision and rounded back to float. Surface parameters,
    // texture coordinates, curvatures and colours are not touched.
    ON_3dPoint p(m_V[i]);
    p.Transform(xform);
    m_V[i] = ON_3fPoint((float)p.x, (float)p.y, (float)p.z);
  }
  // Normals follow the linear part; they are unitized again afterwards.
  ON_3fVectorArray* normals[2] = {&m_N, &m_FN};
  for (ON_3fVectorArray* list : normals) {
    for (int i = 0; i < list->Count(); ++i) {
      ON_3dVector v((*list)[i]);
      v.Transform(xform);
      v.Unitize();
      (*list)[i] = ON_3fVector((float)v.x, (float)v.y, (float)v.z);
    }
  }
  // Always reports success.
  return true;
}

// ---------------------------------------------------------------------------------------------
// Archive

namespace {

// An unknown box: min above max.
void WriteFloatBox(ON_BinaryArchive& file, bool& rc, int dim, int count, const float* values,
                   int stride) {
  float box[2][3] = {{1.0f, 1.0f, 1.0f}, {-1.0f, -1.0f, -1.0f}};
  for (int i = 0; i < count; ++i) {
    const float* p = values + (size_t)i * stride;
    for (int m = 0; m < dim; ++m) {
      // The first value (i == 0) seeds both corners; later values only widen them.
      if (i == 0 || p[m] < box[0][m]) box[0][m] = p[m];
      if (i == 0 || p[m] > box[1][m]) box[1][m] = p[m];
    }
  }
  // rc carries the caller's status: once it is false nothing more is written, so calls can be
  // chained and checked once.
  rc = rc && file.WriteFloat(dim, box[0]) && file.WriteFloat(dim, box[1]);
}

// Inflates a compressed array straight into the destination; the stored size must be 0 or
// exactly count elements.
template <class T>
bool ReadCompressedArray(ON_BinaryArchive& file, ON_SimpleArray<T>& a, int count) {
  size_t size = 0;
  a.SetCount(0);
  if (!file.ReadCompressedBufferSize(&size)) return false;
  if (size == 0) return true;
  // 100 vertices of ON_3fPoint need exactly 1200 bytes. Any other nonzero size is refused before
  // memory is sized.
  if (size != (size_t)count * sizeof(T)) return false;
  a.SetCountForOverwrite(count); // the inflate fills every element
  if (a.Count() != count) return false;
  int bFailedCRC = 0;
  if (!file.ReadCompressedBuffer(size, a.Array(), &bFailedCRC)) {
    // A failed inflate frees the array, so no partly filled elements remain.
    a.Destroy();
    return false;
  }
  return true;
}

template <class T>
bool WriteCompressedArray(ON_BinaryArchive& file, const ON_SimpleArray<T>& a, int count) {
  // A count mismatch or an empty array is written as a zero-size buffer, which ReadCompressedArray
  // reads back as an empty array.
  if (a.Count() != count || count == 0) return file.WriteCompressedBuffer(0, nullptr);
  return file.WriteCompressedBuffer((size_t)count * sizeof(T), a.Array());
}

// Bytes per stored index, from the vertex count: 200 vertices give 1, 1000 give 2 and 70000 give
// 4. In a valid mesh every index is below vertex_count, so it fits.
int FaceIndexSize(int vertex_count) {
  if (vertex_count < 256) return 1;
  if (vertex_count < 65536) return 2;
  return 4;
}

} // namespace

bool ON_Mesh::WriteFaces(ON_BinaryArchive& file) const {
  const int fcount = m_F.Count();
  const int s = FaceIndexSize(m_V.Count());
  // The width is written even with no faces, so the reader always finds it before the count check.
  if (!file.WriteInt(s)) return false;
  if (fcount == 0) return true;
  // Four-byte indices go straight from the face array as fcount*4 ints.
  if (s == 4) return file.WriteInt((size_t)fcount * 4, &m_F[0].vi[0]);
  // Narrow indices are packed little-endian, one or two bytes each.
  std::vector<unsigned char> packed((size_t)fcount * 4 * s);
  unsigned char* out = packed.data();
  for (int i = 0; i < fcount; ++i) {
    for (int j = 0; j < 4; ++j) {
      // With s = 2, index 300 (0x12C) becomes bytes 0x2C, 0x01; with s = 1 only the low byte is
      // kept.
      const unsigned int v = (unsigned int)m_F[i].vi[j];
      *out++ = (unsigned char)(v & 0xFF);
      if (s == 2) *out++ = (unsigned char)((v >> 8) & 0xFF);
    }
  }
  return file.WriteByte(packed.size(), packed.data());
}

bool ON_Mesh::ReadFaces(ON_BinaryArchive& file, int fcount) {
  int s = 0;
  m_F.SetCount(0);
  // Only widths 1, 2 and 4 are accepted; anything else fails before the array is sized.
  if (!file.ReadInt(&s) || (s != 1 && s != 2 && s != 4)) return false;
  if (fcount == 0) return true;
  if (!file.CountFitsInChunk((size_t)fcount, (size_t)4 * s)) return false;
  m_F.SetCountForOverwrite(fcount); // the read fills every face
  if (m_F.Count() != fcount) return false;
  int* ints = &m_F[0].vi[0];
  const size_t n = (size_t)fcount * 4;
  // Read the packed bytes into the face array itself and widen them from the back, so that
  // no index is overwritten before it has been widened.
  unsigned char* bytes = reinterpret_cast<unsigned char*>(ints);
  if (!(s == 4 ? file.ReadInt(n, ints) : file.ReadByte(n * s, bytes))) {
    // Without this, a read that failed partway would leave faces full of unread bytes.
    m_F.Destroy(); // no face of unread bytes is left behind
    return false;
  }
  if (s == 4) return true;
  if (s == 1) {
    // Going from the back, the int of element i covers bytes 4i..4i+3, and every smaller element
    // needs only bytes below 2i (s = 2) or i (s = 1), so nothing unread is overwritten. With s = 2
    // and i = 1, bytes 2-3 are read and bytes 4-7 written.
    for (size_t i = n; i-- > 0;)
      ints[i] = bytes[i];
  } else {
    for (size_t i = n; i-- > 0;)
      ints[i] = (int)(bytes[2 * i] | (bytes[2 * i + 1] << 8));
  }
  return true;
}

// Layout 1 stores plain arrays: points, normals, texture coordinates, then an explicit curvature
// count, two doubles per curvature, and colours.
bool ON_Mesh::ReadVertexArraysV1(ON_BinaryArchive& file) {
  if (!file.ReadArray(m_V) || !file.ReadArray(m_N) || !file.ReadArray(m_T)) return false;
  int kcount = 0;
  if (!file.ReadInt(&kcount) || kcount < 0 || !file.CountFitsInChunk((size_t)kcount, 16))
    return false;
  m_K.SetCountForOverwrite(kcount);
  // kcount curvatures are read as one run of 2*kcount doubles starting at m_K[0].k1, which relies
  // on the packed size checked above. On failure m_K is freed.
  if (m_K.Count() != kcount || (kcount > 0 && !file.ReadDouble((size_t)kcount * 2, &m_K[0].k1))) {
    m_K.Destroy();
    return false;
  }
  return file.ReadArray(m_C);
}

// Each array is compressed, in the order WriteVertexArraysV3 uses; any of them may be stored
// empty. With vcount 0 no array is present, as Write emits none.
bool ON_Mesh::ReadVertexArraysV3(ON_BinaryArchive& file, int vcount, int minor_version) {
  if (vcount > 0) {
    // Vertices, unlike the other arrays, must not be empty: a zero-size point buffer with vcount >
    // 0 is refused.
    if (!ReadCompressedArray(file, m_V, vcount) || m_V.Count() != vcount) return false;
    if (!ReadCompressedArray(file, m_N, vcount) || !ReadCompressedArray(file, m_T, vcount) ||
        !ReadCompressedArray(file, m_K, vcount) || !ReadCompressedArray(file, m_C, vcount))
      return false;
  }
  if (minor_version >= 2) {
    int rotate = 0;
    if (!file.ReadInt(&rotate)) return false;
    m_packed_tex_rotate = rotate != 0;
  }
  if (minor_version >= 3) {
    // Later layouts: a texture mapping id, then the surface parameters. What follows (mapping
    // tag, cached flags) is not kept; the chunk end skips it.
    ON_UUID mapping_id;
    // The mapping id is read only to reach the surface parameters, then dropped.
    if (!file.ReadUuid(mapping_id)) return false;
    if (vcount > 0 && !ReadCompressedArray(file, m_S, vcount)) return false;
  }
  return true;
}

bool ON_Mesh::WriteVertexArraysV3(ON_BinaryArchive& file) const {
  const int vcount = m_V.Count();
  if (vcount == 0) return true;
  return WriteCompressedArray(file, m_V, vcount) && WriteCompressedArray(file, m_N, vcount) &&
         WriteCompressedArray(file, m_T, vcount) && WriteCompressedArray(file, m_K, vcount) &&
         WriteCompressedArray(file, m_C, vcount);
}

// Writes chunk 3.2 in the order Read follows for major 3: counts, domains, scales, three boxes,
// closed flag, five zero flags, faces, compressed vertex arrays, rotate flag. Surface parameters
// and face normals are not part of this record.
bool ON_Mesh::Write(ON_BinaryArchive& file) const {
  const int vcount = m_V.Count();
  const int fcount = m_F.Count();
  bool rc = file.Write3dmChunkVersion(3, 2) && file.WriteInt(vcount) && file.WriteInt(fcount);
  for (int i = 0; rc && i < 2; ++i)
    rc = file.WriteInterval(m_packed_tex_domain[i]);
  for (int i = 0; rc && i < 2; ++i)
    rc = file.WriteInterval(m_srf_domain[i]);
  rc = rc && file.WriteDouble(2, m_srf_scale);
  WriteFloatBox(file, rc, 3, vcount, vcount ? &m_V[0].x : nullptr, 3);
  // Normal and texture boxes are computed only when those arrays are complete; otherwise count 0
  // yields the unknown box.
  const int ncount = m_N.Count() == vcount ? vcount : 0;
  WriteFloatBox(file, rc, 3, ncount, ncount ? &m_N[0].x : nullptr, 3);
  const int tcount = m_T.Count() == vcount ? vcount : 0;
  WriteFloatBox(file, rc, 2, tcount, tcount ? &m_T[0].x : nullptr, 2);
  rc = rc && file.WriteInt(m_mesh_is_closed);
  // No mesh parameters and no curvature statistics are kept, so their flags are 0.
  const unsigned char none = 0;
  for (int i = 0; rc && i < 5; ++i)
    rc = file.WriteChar(none);
  rc = rc && WriteFaces(file) && WriteVertexArraysV3(file);
  rc = rc && file.WriteInt(m_packed_tex_rotate ? 1 : 0);
  return rc;
}

bool ON_Mesh::Read(ON_BinaryArchive& file) {
  // Read starts from an empty mesh, so the fields are only what this record provides.
  Destroy();
  int major = 0, minor = 0;
  if (!file.Read3dmChunkVersion(&major, &minor)) return false;
  if (major != 1 && major != 3)
    return true; // a layout this reader does not know: an empty mesh, the chunk is skipped
  int vcount = 0, fcount = 0;
  // Negative counts are refused before anything is sized from them.
  if (!file.ReadInt(&vcount) || !file.ReadInt(&fcount) || vcount < 0 || fcount < 0) return false;
  bool rc = true;
  for (int i = 0; rc && i < 2; ++i)
    rc = file.ReadInterval(m_packed_tex_domain[i]);
  for (int i = 0; rc && i < 2; ++i)
    rc = file.ReadInterval(m_srf_domain[i]);
  // Three boxes, 3+3 point floats, 3+3 normal floats and 2+2 texture floats, make 16 floats, read
  // and unused.
  float boxes[16];
  rc = rc && file.ReadDouble(2, m_srf_scale) && file.ReadFloat(16, boxes);
  int closed = -1;
  rc = rc && file.ReadInt(&closed);
  if (!rc) return false;
  // Old files mark "closed with duplicate vertices" as 2.
  m_mesh_is_closed = closed < 0 ? -1 : (closed == 0 ? 0 : 1);
  // Mesh parameters, then four curvature statistics: each present when its flag is set; they
  // are not kept, so their chunks are skipped whole.
  for (int i = 0; i < 5; ++i) {
    unsigned char flag = 0;
    if (!file.ReadChar(&flag)) return false;
    if (flag == 0) continue;
    unsigned int tcode = 0;
    int length = 0;
    // Each present chunk is opened and at once closed, which skips its contents; it must be an
    // anonymous chunk.
    if (!file.BeginRead3dmChunk(&tcode, &length)) return false;
    if (!file.EndRead3dmChunk() || tcode != TCODE_ANONYMOUS_CHUNK) return false;
  }
  // Faces come before the vertex arrays in both layouts.
  if (!ReadFaces(file, fcount)) return false;
  if (major == 1) {
    rc = ReadVertexArraysV1(file);
    if (rc && minor >= 2) {
      int rotate = 0;
      // Layout 1 has the rotate flag only from minor 2 on.
      rc = file.ReadInt(&rotate);
      m_packed_tex_rotate = rotate != 0;
    }
  } else {
    rc = ReadVertexArraysV3(file, vcount, minor);
  }
  // A failure in the vertex arrays clears the whole mesh, including the faces already read.
  if (!rc) Destroy();
  return rc;
}
