// ON_Mesh: archive round trips (compressed 3.x arrays, packed face indices of each width,
// the uncompressed 1.x layout), hostile counts, and the editing operations callers use.
#include <gtest/gtest.h>

#include <unistd.h>

#include <limits>
#include <new>
#include <string>

#include "address_limit.h"
#include "geom_test_util.h"

using geomtest::HandRecord;
using geomtest::ReadRecord;
using geomtest::RoundTrip;

namespace {

const char* kMeshUuid = "4ED7D4E4-E947-11d3-BFE5-0010830122F0";

// A strip of quads (and a closing triangle) over vertex_count vertices on a helix.
ON_Mesh StripMesh(int vertex_count, bool bExtras) {
  ON_Mesh m(vertex_count, vertex_count, bExtras, bExtras);
  for (int i = 0; i < vertex_count; ++i) {
    m.SetVertex(i, ON_3dPoint(std::cos(i * 0.1), std::sin(i * 0.1), i * 0.01));
    if (bExtras) {
      m.m_N.Append(ON_3fVector(0, 0, 1));
      m.m_T.Append(ON_2fPoint((float)i / vertex_count, 0.5f));
      m.m_K.Append(ON_SurfaceCurvature{i * 0.5, -1.0});
      m.m_C.Append(ON_Color((unsigned int)(i * 2654435761u) & 0xFFFFFF));
    }
  }
  int f = 0;
  for (int i = 0; i + 3 < vertex_count; i += 2)
    m.SetQuad(f++, i, i + 1, i + 3, i + 2);
  m.SetTriangle(f, 0, 1, vertex_count - 1);
  return m;
}

void ExpectSameMesh(const ON_Mesh& a, const ON_Mesh& b) {
  ASSERT_EQ(a.VertexCount(), b.VertexCount());
  ASSERT_EQ(a.FaceCount(), b.FaceCount());
  for (int i = 0; i < a.VertexCount(); ++i)
    ASSERT_TRUE(a.m_V[i] == b.m_V[i]) << "vertex " << i;
  for (int i = 0; i < a.FaceCount(); ++i)
    for (int j = 0; j < 4; ++j)
      ASSERT_EQ(a.m_F[i].vi[j], b.m_F[i].vi[j]) << "face " << i;
  ASSERT_EQ(a.m_N.Count(), b.m_N.Count());
  ASSERT_EQ(a.m_T.Count(), b.m_T.Count());
  ASSERT_EQ(a.m_K.Count(), b.m_K.Count());
  ASSERT_EQ(a.m_C.Count(), b.m_C.Count());
  for (int i = 0; i < a.m_K.Count(); ++i)
    ASSERT_EQ(a.m_K[i].k1, b.m_K[i].k1);
  for (int i = 0; i < a.m_C.Count(); ++i)
    ASSERT_EQ((unsigned int)a.m_C[i], (unsigned int)b.m_C[i]);
  for (int i = 0; i < a.m_T.Count(); ++i)
    ASSERT_TRUE(a.m_T[i].x == b.m_T[i].x && a.m_T[i].y == b.m_T[i].y);
}

struct MeshCase {
  const char* name;
  int vertex_count; // decides the packed index width (1, 2 or 4 bytes)
  bool extras;      // normals, texture coordinates, curvatures, colours
  int version;
};

class MeshRoundTrip : public ::testing::TestWithParam<MeshCase> {};

TEST_P(MeshRoundTrip, ReadsBackEveryArray) {
  const MeshCase& tc = GetParam();
  const ON_Mesh mesh = StripMesh(tc.vertex_count, tc.extras);
  ASSERT_TRUE(mesh.IsValid());
  const std::unique_ptr<ON_Object> back = RoundTrip(mesh, tc.version);
  ASSERT_TRUE(back);
  const ON_Mesh* m = ON_Mesh::Cast(back.get());
  ASSERT_TRUE(m);
  ExpectSameMesh(mesh, *m);
}

INSTANTIATE_TEST_SUITE_P(Layouts, MeshRoundTrip,
                         ::testing::Values(MeshCase{"bytes_stored_arrays_v3", 8, true, 3},
                                           MeshCase{"bytes_deflated_v3", 200, true, 3},
                                           MeshCase{"shorts_v3", 300, false, 3},
                                           MeshCase{"shorts_v2", 300, true, 2},
                                           MeshCase{"ints_v3", 70000, true, 3},
                                           MeshCase{"ints_v2", 70000, false, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MeshArchive, EmptyMeshRoundTrips) {
  const std::unique_ptr<ON_Object> back = RoundTrip(ON_Mesh(), 3);
  const ON_Mesh* m = ON_Mesh::Cast(back.get());
  ASSERT_TRUE(m);
  EXPECT_EQ(m->VertexCount(), 0);
  EXPECT_EQ(m->FaceCount(), 0);
}

// The header of a mesh record up to the face block, with the given version and counts.
bool WriteMeshHeader(ON_BinaryArchive& a, int major, int minor, int vcount, int fcount) {
  bool rc = a.Write3dmChunkVersion(major, minor) && a.WriteInt(vcount) && a.WriteInt(fcount);
  for (int i = 0; rc && i < 4; ++i)
    rc = a.WriteInterval(ON_Interval(ON_UNSET_VALUE, ON_UNSET_VALUE));
  const double scale[2] = {0, 0};
  const float boxes[16] = {1, 1, 1, -1, -1, -1, 1, 1, 1, -1, -1, -1, 1, 1, -1, -1};
  rc = rc && a.WriteDouble(2, scale) && a.WriteFloat(16, boxes) && a.WriteInt(-1);
  for (int i = 0; rc && i < 5; ++i)
    rc = a.WriteChar((unsigned char)0);
  return rc;
}

TEST(MeshArchive, ReadsTheUncompressedLayoutOfOldFiles) {
  const auto bytes = HandRecord(kMeshUuid, 2, [](ON_BinaryArchive& a) {
    ON_SimpleArray<ON_3fPoint> v;
    v.Append(ON_3fPoint(0, 0, 0));
    v.Append(ON_3fPoint(1, 0, 0));
    v.Append(ON_3fPoint(0, 1, 0));
    const unsigned char faces[4] = {0, 1, 2, 2};
    ON_SimpleArray<ON_3fVector> n;
    ON_SimpleArray<ON_2fPoint> t;
    ON_SimpleArray<ON_Color> c;
    c.Append(ON_Color(255, 0, 0));
    c.Append(ON_Color(0, 255, 0));
    c.Append(ON_Color(0, 0, 255));
    return WriteMeshHeader(a, 1, 2, 3, 1) && a.WriteInt(1) && a.WriteByte(4, faces) &&
           a.WriteArray(v) && a.WriteArray(n) && a.WriteArray(t) && a.WriteInt(0) &&
           a.WriteArray(c) && a.WriteInt(1);
  });
  const std::unique_ptr<ON_Object> back = ReadRecord(bytes, 2);
  const ON_Mesh* m = ON_Mesh::Cast(back.get());
  ASSERT_TRUE(m);
  EXPECT_EQ(m->VertexCount(), 3);
  ASSERT_EQ(m->FaceCount(), 1);
  EXPECT_EQ(m->m_F[0].vi[2], 2);
  EXPECT_EQ(m->m_V[1].x, 1.0f);
  EXPECT_EQ(m->m_C.Count(), 3);
  EXPECT_TRUE(m->m_packed_tex_rotate);
  EXPECT_TRUE(m->IsValid());
}

TEST(MeshArchive, HostileCountsAreRefused) {
  struct Case {
    const char* name;
    std::function<bool(ON_BinaryArchive&)> write;
  } cases[] = {
      {"face_count_beyond_chunk",
       [](ON_BinaryArchive& a) { return WriteMeshHeader(a, 3, 2, 3, 100000000) && a.WriteInt(4); }},
      {"negative_vertex_count",
       [](ON_BinaryArchive& a) { return WriteMeshHeader(a, 3, 2, -5, 0) && a.WriteInt(1); }},
      {"bad_face_index_size",
       [](ON_BinaryArchive& a) { return WriteMeshHeader(a, 3, 2, 3, 1) && a.WriteInt(3); }},
      {"vertex_buffer_size_disagrees_with_count",
       [](ON_BinaryArchive& a) {
         const float v[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
         const int faces[4] = {0, 1, 2, 2};
         return WriteMeshHeader(a, 3, 2, 50000000, 1) && a.WriteInt(4) && a.WriteInt(4, faces) &&
                a.WriteCompressedBuffer(sizeof(v), v);
       }},
  };
  for (const auto& tc : cases) {
    const auto bytes = HandRecord(kMeshUuid, 3, tc.write);
    ASSERT_FALSE(bytes.empty()) << tc.name;
    EXPECT_FALSE(ReadRecord(bytes, 3)) << tc.name;
  }
}

// ---------------------------------------------------------------------------------------------
// Editing

ON_Mesh Square() {
  ON_Mesh m;
  m.SetVertex(0, ON_3dPoint(0, 0, 0));
  m.SetVertex(1, ON_3dPoint(1, 0, 0));
  m.SetVertex(2, ON_3dPoint(1, 1, 0));
  m.SetVertex(3, ON_3dPoint(0, 1, 0));
  return m;
}

TEST(MeshEdit, SetVertexAndFacesAppendOrReplaceOnly) {
  ON_Mesh m(4, 4, false, false);
  EXPECT_TRUE(m.SetVertex(0, ON_3dPoint(0, 0, 0)));
  EXPECT_FALSE(m.SetVertex(2, ON_3dPoint(1, 1, 1))); // would leave a hole
  EXPECT_TRUE(m.SetVertex(1, ON_3dPoint(1, 0, 0)));
  EXPECT_TRUE(m.SetVertex(2, ON_3dPoint(0, 1, 0)));
  EXPECT_TRUE(m.SetTriangle(0, 0, 1, 2));
  EXPECT_EQ(m.m_F[0].vi[3], 2); // a triangle repeats its third index
  EXPECT_TRUE(m.IsValid());
  EXPECT_TRUE(m.SetTriangle(0, 0, 1, 7));
  EXPECT_FALSE(m.IsValid()); // index outside the vertex list
  EXPECT_FALSE(ON_Mesh().IsValid());
  EXPECT_TRUE(ON_Mesh::Cast(static_cast<ON_Object*>(&m)));
  ON_Point p;
  EXPECT_FALSE(ON_Mesh::Cast(static_cast<ON_Object*>(&p)));
}

TEST(MeshEdit, CompactRenumbersAndDropsUnusedVertices) {
  // OBJ-style "f 1 2 4 3" over four vertices, plus an unused fifth.
  ON_Mesh m = Square();
  m.SetVertex(4, ON_3dPoint(9, 9, 9));
  m.SetQuad(0, 0, 1, 3, 2);
  m.SetTriangle(1, 4, 4, 1); // degenerate: the only user of vertex 4
  ASSERT_TRUE(m.Compact());
  ASSERT_EQ(m.FaceCount(), 1);
  EXPECT_EQ(m.VertexCount(), 4);
  const int expected[4] = {0, 1, 3, 2};
  for (int j = 0; j < 4; ++j)
    EXPECT_EQ(m.m_F[0].vi[j], expected[j]);
}

TEST(MeshEdit, CullDegenerateFacesRepairsOrRemoves) {
  struct Case {
    const char* name;
    ON_MeshFace face;
    int kept;
    ON_MeshFace repaired;
  } cases[] = {
      {"valid_quad_kept", {{0, 1, 2, 3}}, 1, {{0, 1, 2, 3}}},
      {"quad_with_repeat_becomes_triangle", {{0, 1, 1, 3}}, 1, {{0, 1, 3, 3}}},
      {"triangle_with_repeat_removed", {{0, 0, 2, 2}}, 0, {{0, 0, 0, 0}}},
      {"index_out_of_range_removed", {{0, 1, 2, 9}}, 0, {{0, 0, 0, 0}}},
  };
  for (const Case& tc : cases) {
    ON_Mesh m = Square();
    m.m_F.Append(tc.face);
    EXPECT_EQ(m.CullDegenerateFaces(), 1 - tc.kept) << tc.name;
    ASSERT_EQ(m.FaceCount(), tc.kept) << tc.name;
    for (int j = 0; j < 4 && tc.kept; ++j)
      EXPECT_EQ(m.m_F[0].vi[j], tc.repaired.vi[j]) << tc.name;
  }
}

TEST(MeshEdit, QuadsBecomeTwoTrianglesEach) {
  ON_Mesh m = Square();
  m.SetVertex(4, ON_3dPoint(2, 0, 0));
  m.SetVertex(5, ON_3dPoint(2, 1, 0));
  m.SetQuad(0, 0, 1, 2, 3);
  m.SetQuad(1, 1, 4, 5, 2);
  m.SetTriangle(2, 0, 1, 3);
  ASSERT_TRUE(m.ConvertQuadsToTriangles());
  EXPECT_EQ(m.FaceCount(), 5);
  EXPECT_EQ(m.QuadCount(), 0);
  EXPECT_EQ(m.TriangleCount(), 5);
  EXPECT_TRUE(m.IsValid());
  // The first triangle of a quad stays in its place; the second is appended.
  EXPECT_EQ(m.m_F[0].vi[0], 0);
  EXPECT_EQ(m.m_F[2].vi[2], 3);
}

TEST(MeshEdit, AppendKeepsFrontAndShiftsIndices) {
  ON_Mesh a = Square();
  a.SetQuad(0, 0, 1, 2, 3);
  ON_Mesh b = Square();
  b.SetTriangle(0, 0, 1, 2);
  b.SetTriangle(1, 0, 2, 3);
  ASSERT_TRUE(a.Append(b));
  EXPECT_EQ(a.VertexCount(), 8);
  EXPECT_EQ(a.FaceCount(), 3);
  EXPECT_EQ(a.m_F[0].vi[3], 3);
  EXPECT_EQ(a.m_F[2].vi[0], 4);
  EXPECT_EQ(a.m_F[2].vi[2], 7);
  EXPECT_TRUE(a.IsValid());
}

} // namespace

namespace {

TEST(MeshArchive, DamagedRecordsFailCleanly) {
  const std::vector<unsigned char> bytes = geomtest::WriteRecord(StripMesh(200, true), 3);
  ASSERT_FALSE(bytes.empty());
  for (size_t n = 0; n < bytes.size(); n += 7) {
    const std::vector<unsigned char> prefix(bytes.begin(), bytes.begin() + n);
    EXPECT_FALSE(ReadRecord(prefix, 3)) << "prefix " << n;
  }
  for (size_t i = 0; i < bytes.size(); i += 3) {
    std::vector<unsigned char> bad = bytes;
    bad[i] ^= 0xA5;
    ReadRecord(bad, 3);
  }
}

} // namespace

namespace {

TEST(MeshTopology, SharedLocationsJoinAndSidesPointAlongTheFace) {
  // Two triangles of a unit square; the second uses its own copy of the corner (1, 1).
  ON_Mesh m = Square();
  m.SetVertex(4, ON_3dPoint(1, 1, 0));
  m.SetTriangle(0, 0, 1, 2);
  m.SetTriangle(1, 0, 4, 3);
  const ON_MeshTopology& top = m.Topology();
  ASSERT_TRUE(top.IsValid());
  // Locations in ascending x, y: (0,0) (0,1) (1,0) (1,1).
  ASSERT_EQ(top.TopVertexCount(), 4);
  EXPECT_EQ(top.m_topv[3].m_v_count, 2);
  EXPECT_EQ(top.m_topv_map[2], 3);
  EXPECT_EQ(top.m_topv_map[4], 3);
  ASSERT_EQ(top.TopEdgeCount(), 5);
  const int expected_edges[5][2] = {{0, 1}, {0, 2}, {0, 3}, {1, 3}, {2, 3}};
  for (int e = 0; e < 5; ++e) {
    EXPECT_EQ(top.m_tope[e].m_topvi[0], expected_edges[e][0]) << e;
    EXPECT_EQ(top.m_tope[e].m_topvi[1], expected_edges[e][1]) << e;
  }
  EXPECT_EQ(top.m_tope[2].m_topf_count, 2); // the shared diagonal
  // Each location lists the edges that end there, ascending.
  const std::vector<int> edges_at[4] = {{0, 1, 2}, {0, 3}, {1, 4}, {2, 3, 4}};
  for (int v = 0; v < 4; ++v) {
    const ON_MeshTopologyVertex& tv = top.m_topv[v];
    EXPECT_EQ(std::vector<int>(tv.m_topei, tv.m_topei + tv.m_tope_count), edges_at[v]) << v;
  }
  // Corner k of a face is the end of side k and lies at the face's vertex k.
  for (int f = 0; f < 2; ++f) {
    const ON_MeshTopologyFace& tf = top.m_topf[f];
    EXPECT_TRUE(tf.IsTriangle());
    for (int k = 0; k < 3; ++k) {
      const ON_MeshTopologyEdge& e = top.m_tope[tf.m_topei[k]];
      const int corner = tf.m_reve[k] ? e.m_topvi[0] : e.m_topvi[1];
      EXPECT_TRUE(top.TopVertexPoint(corner) == m.m_V[m.m_F[f].vi[k]]) << f << " " << k;
    }
  }
  EXPECT_EQ(top.m_topf[0].m_topei[3], top.m_topf[0].m_topei[2]);
  // Editing through the mesh drops the cached topology; copies start without one.
  const ON_Mesh copy(m);
  EXPECT_EQ(copy.Topology().TopVertexCount(), 4);
  m.SetVertex(5, ON_3dPoint(5, 5, 5));
  EXPECT_EQ(m.Topology().TopVertexCount(), 5);
}

} // namespace

namespace {

TEST(MeshTopology, DamagedVerticesAndFacesStillBuild) {
  ON_Mesh m = Square();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (int i = 0; i < 40; ++i)
    m.SetVertex(m.VertexCount(), ON_3fPoint(i % 3 ? nan : (float)i, 0.0f, i % 5 ? 0.0f : nan));
  m.SetQuad(0, 0, 1, 2, 3);
  m.SetTriangle(1, 4, 5, 6);
  m.SetTriangle(2, 0, 1, 99); // outside the vertex list
  const ON_MeshTopology& top = m.Topology();
  ASSERT_TRUE(top.IsValid());
  EXPECT_EQ(top.TopFaceCount(), 3);
  EXPECT_EQ(top.m_topf[2].m_topei[0], 0); // the unusable face gets zeros
  EXPECT_EQ(top.m_topf[2].m_topei[1], 0);
}

} // namespace

namespace {
// The child's side of the test below: 0 when the target kept its one vertex.
int AssignmentShortOfMemory(bool throwing) {
  ON_Mesh large;
  large.m_F.Append(ON_MeshFace{{0, 1, 2, 2}});
  large.m_V.SetCountForOverwrite(1 << 22); // the faces' copy fits, the vertices' does not
  ON_Mesh target;
  target.SetVertex(0, ON_3dPoint(1, 2, 3));
  if (!bvk_test::LimitAddressSpace(1 << 20)) return 100;
  const unsigned int failures = ON_OutOfMemoryCount();
  if (throwing) {
    const ON_OutOfMemoryThrows scope;
    try {
      target = large;
      return 101; // no exception
    } catch (const std::bad_alloc&) {
    }
  } else {
    target = large;
  }
  const bool kept =
      target.VertexCount() == 1 && target.FaceCount() == 0 && target.m_V[0] == ON_3fPoint(1, 2, 3);
  return kept && ON_OutOfMemoryCount() > failures ? 0 : 1;
}
} // namespace

// A mesh assignment that cannot have the memory for all of the copy changes nothing: the caller
// of a reader gets the mesh it had, not the new faces over its old vertices. Where growths
// throw, the exception leaves the mesh as it was too.
TEST(MeshEdit, AssignmentShortOfMemoryKeepsTheMesh) {
  BVK_SKIP_WITHOUT_ADDRESS_LIMIT();
  EXPECT_EXIT(_exit(AssignmentShortOfMemory(false)), testing::ExitedWithCode(0), "");
  EXPECT_EXIT(_exit(AssignmentShortOfMemory(true)), testing::ExitedWithCode(0), "");
}
