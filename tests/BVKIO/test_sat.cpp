// BVKSAT: the record layout of small meshes, the structural checker over generated and sample
// meshes, closed meshes, damaged faces, empty meshes, two bodies in one file, failures.
#include "BVKGeo.h"
#include "BVKSAT.h"
#include "mesh_io_support.h"
#include "sat_checker.h"

#include <gtest/gtest.h>

using namespace mesh_io_test;
using namespace sat_test;

namespace {

// Turns a std::string path into the CString that the BVKSAT calls take.
CString Path(const std::string& path) {
  return CString(path.c_str());
}

// Narrows each CString character to a char, so the library's error messages can be compared with
// plain string literals.
std::string Text(const CString& text) {
  std::string out;
  for (int i = 0; i < text.GetLength(); i++)
    out += static_cast<char>(text[i]);
  return out;
}

// Writes the mesh with MeshToSAT and checks the file's structure.
SatReport WriteAndCheck(const ON_Mesh& mesh, std::string* text = nullptr) {
  // Every call writes the same scratch name, so each call replaces the file left by the one
  // before.
  const std::string path = Scratch("mesh.sat");
  CString error;
  // MeshToSAT answers 1 on success. EXPECT rather than ASSERT lets the file still be read and
  // checked after a failed write, so the checker's errors also show.
  EXPECT_EQ(BVKSAT::MeshToSAT(mesh, Path(path), 0, error), 1);
  std::string bytes;
  EXPECT_TRUE(ReadBytes(path, bytes));
  if (text) *text = bytes;
  // The checker parses the whole file into numbered records and per-body counts. Its error list is
  // printed only when it finds a fault.
  SatReport report = CheckSat(bytes);
  EXPECT_TRUE(report.ok()) << report.Errors();
  return report;
}

// A record's number is its index in `records` (record 23 of a two-body file is the second body).
// `.at` throws on a number past the end instead of reading outside the vector.
const SatRecord& At(const SatReport& report, int number) {
  return report.records.at(static_cast<size_t>(number));
}

// Exposes the protected helpers to the tests.
struct SatHelpers : BVKSAT {
  using BVKSAT::GetCoedgeFromEdge;
  using BVKSAT::GetEdgeFromVertex;
  using BVKSAT::SetCoedgePartners;
};

// Every triangle uses vertices 0 and 1, so the edge between them carries one coedge per triangle.
// Third corners lie on the unit circle in the plane x = 0.5 at angles 0.5, 1.5, 2.5, … radians.
// For example, three triangles put their tips at distinct points, and no two faces coincide.
ON_Mesh Fan(int triangles) {
  // `triangles` triangles on the edge (0,0,0)-(1,0,0), each with its own third corner.
  ON_Mesh mesh;
  mesh.m_V.Append(ON_3fPoint(0, 0, 0));
  mesh.m_V.Append(ON_3fPoint(1, 0, 0));
  for (int i = 0; i < triangles; ++i) {
    const double a = 0.5 + i;
    mesh.m_V.Append(
        ON_3fPoint(0.5f, static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a))));
    mesh.SetTriangle(i, 0, 1, 2 + i);
  }
  return mesh;
}

} // namespace

// Vertices are numbered by location ((0,0,0), (0,1,0), (1,0,0)) and edges by their two
// vertices, so side 0 (from (0,1,0) to (0,0,0)) runs against its edge.
TEST(Sat, OneTriangleRecordByRecord) {
  // One triangle gives 23 records: five for body, name, lump, colour and shell; face, loop and
  // plane; and three each of coedges, edges, curves, vertices and points (5 + 3 + 5 × 3).
  std::string text;
  const SatReport report = WriteAndCheck(Triangle(), &text);
  ASSERT_EQ(report.records.size(), 23u);
  // The comparison starts at the body record, because the header before it holds a date that
  // differs on every run. That date is checked only by its length.
  const size_t start = text.find("-0 body");
  ASSERT_NE(start, std::string::npos);
  EXPECT_EQ(
      text.substr(start),
      "-0 body $1 $2 $-1 $-1 #\r\n"
      "-1 name_attrib-gen-attrib $-1 $-1 $-1 $0 keep keep_kept ignore 4 Part #\r\n"
      "-2 lump $3 $-1 $4 $0 #\r\n"
      "-3 rgb_color-st-attrib $-1 $-1 $-1 $2 0.75294117647058822 0.75294117647058822 "
      "0.75294117647058822 #\r\n"
      "-4 shell $-1 $-1 $-1 $5 $-1 $2 #\r\n"
      "-5 face $-1 $-1 $6 $4 $-1 $7 forward single #\r\n"
      "-6 loop $-1 $-1 $8 $5 #\r\n"
      "-7 plane-surface $-1 0.000000 0.000000 0.000000 0.000000 0.000000 1.000000 "
      "1.000000 0.000000 0.000000 forward_v I I I I #\r\n"
      "-8 coedge $-1 $9 $10 $-1 $11 reversed $6 $-1 #\r\n"
      "-9 coedge $-1 $10 $8 $-1 $12 forward $6 $-1 #\r\n"
      "-10 coedge $-1 $8 $9 $-1 $13 reversed $6 $-1 #\r\n"
      "-11 edge $-1 $17 $18 $8 $14 forward #\r\n"
      "-12 edge $-1 $17 $19 $9 $15 forward #\r\n"
      "-13 edge $-1 $18 $19 $10 $16 forward #\r\n"
      "-14 straight-curve $-1 0.000000 0.000000 0.000000 0.000000 1.000000 0.000000 I I #\r\n"
      "-15 straight-curve $-1 0.000000 0.000000 0.000000 1.000000 0.000000 0.000000 I I #\r\n"
      "-16 straight-curve $-1 0.000000 1.000000 0.000000 1.000000 -1.000000 0.000000 I I #\r\n"
      "-17 vertex $-1 $11 $20 #\r\n"
      "-18 vertex $-1 $11 $21 #\r\n"
      "-19 vertex $-1 $12 $22 #\r\n"
      "-20 point $-1 0.000000 0.000000 0.000000 #\r\n"
      "-21 point $-1 0.000000 1.000000 0.000000 #\r\n"
      "-22 point $-1 1.000000 0.000000 0.000000 #\r\n"
      "End-of-ACIS-data");
  // The header's first line is compared byte for byte, including its CRLF end: nine characters
  // plus two.
  EXPECT_EQ(text.substr(0, 11), "400 0 1 0\r\n");
  EXPECT_EQ(report.date.size(), 24u);
}

TEST(Sat, RecordCountsAndPartnersOfSmallMeshes) {
  // Triangles (0,1,2) and (1,3,2) share the edge between vertices 1 and 2, so that edge is the
  // only one with two coedges.
  ON_Mesh pair;
  pair.m_V.Append(ON_3fPoint(0, 0, 0));
  pair.m_V.Append(ON_3fPoint(1, 0, 0));
  pair.m_V.Append(ON_3fPoint(0, 1, 0));
  pair.m_V.Append(ON_3fPoint(1, 1, 0));
  pair.SetTriangle(0, 0, 1, 2);
  pair.SetTriangle(1, 1, 3, 2);
  struct Case {
    const char* what;
    ON_Mesh mesh;
    size_t records;
    int freeCoedges;
  } cases[] = {
      {"one quad", GridMesh(1, 1, true), 28, 4},
      {"two triangles on one edge", pair, 35, 4},
      {"tetrahedron", Tetrahedron(), 49, 0},
      {"cube of quads", Cube(), 5 + 6 * 3 + 24 + 12 * 2 + 8 * 2, 0},
  };
  // Record counts follow 5 fixed records + 3 per face + 1 per coedge + 2 per edge (edge and curve)
  // + 2 per vertex (vertex and point). The tetrahedron gives 5 + 12 + 12 + 12 + 8 = 49. Free
  // coedges are those without a partner: the pair's six less its two shared.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const SatReport report = WriteAndCheck(c.mesh);
    EXPECT_EQ(report.records.size(), c.records);
    ASSERT_EQ(report.bodies.size(), 1u);
    EXPECT_EQ(report.bodies[0].freeCoedges, c.freeCoedges);
  }
  // The quad's ring: coedges 8 to 11.
  const SatReport quad = WriteAndCheck(GridMesh(1, 1, true));
  // In the layout of the first test, a coedge's reference 1 is its next coedge, 2 its previous, 3
  // its partner and 4 its edge. The last coedge's next wraps to the first, and the first's
  // previous wraps to the last.
  EXPECT_EQ(Ref(At(quad, 11), 1), 8);
  EXPECT_EQ(Ref(At(quad, 8), 2), 11);
  // The shared edge: partners name each other; its edge record names the first triangle's.
  const SatReport two = WriteAndCheck(pair);
  // Only coedges with a partner (reference 3 not -1) are counted. Exactly the two on the shared
  // edge must have one, and each must point back to the other.
  int named = 0;
  for (const SatRecord& r : two.records) {
    if (r.kind != "coedge" || Ref(r, 3) < 0) continue;
    ++named;
    EXPECT_EQ(Ref(At(two, Ref(r, 3)), 3), r.number);
    const SatRecord& edge = At(two, Ref(r, 4));
    // An edge record's reference 3 is the coedge it names.
    EXPECT_LT(Ref(edge, 3), 12) << "the first triangle's coedges are 8 to 10";
  }
  EXPECT_EQ(named, 2);
}

// For a closed mesh V − E + F is 2 for a sphere-like surface and 0 for a torus. The tetrahedron
// gives 4 − 6 + 4 = 2 and the cube 8 − 12 + 6 = 2.
TEST(Sat, ClosedMeshesHaveNoFreeCoedgeAndTheirEulerCharacteristic) {
  struct Case {
    const char* what;
    ON_Mesh mesh;
    int euler;
  } cases[] = {
      {"tetrahedron", Tetrahedron(), 2}, {"cube", Cube(), 2}, {"torus", LargeTorus(2000), 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const SatReport report = WriteAndCheck(c.mesh);
    ASSERT_EQ(report.bodies.size(), 1u);
    const SatBody& b = report.bodies[0];
    EXPECT_EQ(b.freeCoedges, 0);
    EXPECT_EQ(b.vertices - b.edges + b.faces, c.euler);
  }
}

TEST(Sat, ThreeOrMoreFacesOnAnEdgeFormARing) {
  for (int n : {3, 4}) {
    SCOPED_TRACE(n);
    const SatReport report = WriteAndCheck(Fan(n));
    // The coedges on the shared edge, in face order, each naming the next, the last the first.
    std::vector<const SatRecord*> onEdge;
    // Set from whichever partnered coedge comes last. The loop below then requires every partnered
    // coedge to name this same edge.
    int sharedEdge = -1;
    for (const SatRecord& r : report.records)
      if (r.kind == "coedge" && Ref(r, 3) >= 0) {
        onEdge.push_back(&r);
        sharedEdge = Ref(r, 4);
      }
    ASSERT_EQ(onEdge.size(), static_cast<size_t>(n));
    for (size_t i = 0; i < onEdge.size(); ++i) {
      EXPECT_EQ(Ref(*onEdge[i], 4), sharedEdge);
      // The partners close a cycle rather than pairing up. With n = 3, coedge 0 names 1, 1 names
      // 2, and 2 names 0.
      EXPECT_EQ(Ref(*onEdge[i], 3), onEdge[(i + 1) % onEdge.size()]->number);
    }
  }
}

TEST(Sat, PartnerHelpersMatchTheLinearChoices) {
  // Three faces on edge 100, two on edge 101, one alone on 102; face 1 has two sides on 101.
  std::vector<stSATPlanarFace> faces(4);
  const int edges[4][4] = {
      {100, 101, 102, 102}, {101, 100, 101, 101}, {100, 103, 104, 104}, {105, 106, 107, 108}};
  for (int i = 0; i < 4; ++i) {
    faces[i].m_quad = i == 3;
    for (int k = 0; k < 4; ++k) {
      faces[i].m_edge[k] = edges[i][k];
      // Coedge numbers are 10 × face + side. A triangle's fourth slot repeats its third coedge and
      // third edge, so only face 3, the quad, has a distinct fourth coedge (33).
      faces[i].m_coedge[k] = 10 * i + (i == 3 || k < 3 ? k : 2);
    }
  }
  stSATPlanarFace* array = faces.data();
  // The partner pass takes a progress object, so one is constructed for the call.
  BVKProgress window(_T("Processing mesh"), _T(""), 0.0, 100.0, NULL);
  SatHelpers::SetCoedgePartners(array, 4, 0, window);
  // Edge 100 lies on face 0 side 0 (coedge 0), face 1 side 1 (coedge 11) and face 2 side 0 (coedge
  // 20). The partners run 0 → 11 → 20 → 0.
  EXPECT_EQ(faces[0].m_partner[0], 11); // 100: faces 0, 1, 2 in a ring
  EXPECT_EQ(faces[1].m_partner[1], 20);
  EXPECT_EQ(faces[2].m_partner[0], 0);
  EXPECT_EQ(faces[0].m_partner[1], 10); // 101: faces 0 and 1 (only face 1's first side)
  EXPECT_EQ(faces[1].m_partner[0], 1);
  // Face 1's second side on edge 101 gets no partner, because the pair on that edge is already
  // formed from coedges 1 and 10.
  EXPECT_EQ(faces[1].m_partner[2], -1);
  EXPECT_EQ(faces[0].m_partner[2], -1); // 102 alone
  // The search returns the coedge of the first face in array order that has the edge. A quad's
  // fourth side is searched too (108 gives 33). A count that stops before that face, or a count of
  // zero, gives -1.
  EXPECT_EQ(SatHelpers::GetCoedgeFromEdge(array, 4, 100), 0);
  EXPECT_EQ(SatHelpers::GetCoedgeFromEdge(array, 4, 108), 33);
  EXPECT_EQ(SatHelpers::GetCoedgeFromEdge(array, 3, 108), -1);
  EXPECT_EQ(SatHelpers::GetCoedgeFromEdge(array, 0, 100), -1);

  std::vector<stSATEdge> list = {{50, 7, 8}, {51, 8, 9}, {52, 9, 7}};
  stSATEdge* edgeArray = list.data();
  // Vertex 9 lies in the entries that start with 51 and 52. The earlier entry's first value is
  // returned, whichever end the vertex is at.
  EXPECT_EQ(SatHelpers::GetEdgeFromVertex(edgeArray, 3, 9), 51);
  EXPECT_EQ(SatHelpers::GetEdgeFromVertex(edgeArray, 3, 7), 50);
  EXPECT_EQ(SatHelpers::GetEdgeFromVertex(edgeArray, 3, 6), -1);
}

TEST(Sat, DamagedFacesAreSkippedAndNonPlanarQuadsSplit) {
  // Every face appended after the grid is damaged: one has two corners at one location, one
  // repeats a corner index, and one has indices past the vertex array. Only the grid's two quads
  // become faces.
  ON_Mesh mesh = GridMesh(2, 1, true);        // two planar quads over six vertices
  mesh.m_V.Append(ON_3fPoint(0, 0, 0));       // 6: at vertex 0's location
  mesh.SetQuad(mesh.FaceCount(), 0, 1, 4, 6); // collapsed: corners 0 and 6 coincide
  mesh.SetQuad(mesh.FaceCount(), 0, 1, 1, 3); // a repeated corner
  ON_MeshFace outside = {{0, 1, 77, 77}};
  mesh.m_F.Append(outside);
  const SatReport planar = WriteAndCheck(mesh);
  ASSERT_EQ(planar.bodies.size(), 1u);
  EXPECT_EQ(planar.bodies[0].faces, 2);

  // Lift one corner of the second quad: it becomes two triangles over a new diagonal edge.
  ON_Mesh bent = GridMesh(2, 1, true);
  bent.m_V[5].z = 0.5f;
  const SatReport split = WriteAndCheck(bent);
  ASSERT_EQ(split.bodies.size(), 1u);
  EXPECT_EQ(split.bodies[0].faces, 3);
  EXPECT_EQ(split.bodies[0].edges, 8);
  EXPECT_EQ(split.bodies[0].freeCoedges, 6);
  // A quad bent by less than the tolerance stays one face.
  ON_Mesh nearly = GridMesh(2, 1, true);
  nearly.m_V[5].z = 1e-7f;
  EXPECT_EQ(WriteAndCheck(nearly).bodies.at(0).faces, 2);
}

TEST(Sat, SharedLocationsUnusedVerticesAndEmptyMeshes) {
  ON_Mesh mesh = Triangle();
  // Five mesh vertices give four vertex records. Vertices 1 and 3 share a location, so they share
  // one record. The unused vertex still gets a record, whose edge reference (reference 1) is -1.
  mesh.m_V.Append(ON_3fPoint(1, 0, 0)); // the same location as vertex 1
  mesh.m_V.Append(ON_3fPoint(9, 9, 9)); // used by no face
  mesh.SetTriangle(1, 3, 0, 2);
  const SatReport report = WriteAndCheck(mesh);
  int vertices = 0, lonely = 0;
  for (const SatRecord& r : report.records) {
    if (r.kind != "vertex") continue;
    ++vertices;
    if (Ref(r, 1) == -1) ++lonely;
  }
  EXPECT_EQ(vertices, 4);
  EXPECT_EQ(lonely, 1);

  std::string text;
  // An empty mesh still writes the five fixed records. Its shell's face reference is -1.
  const SatReport empty = WriteAndCheck(ON_Mesh(), &text);
  EXPECT_EQ(empty.records.size(), 5u);
  EXPECT_NE(text.find("-4 shell $-1 $-1 $-1 $-1 $-1 $2 #"), std::string::npos);
}

TEST(Sat, TwoBodiesInSequenceKeepNumbering) {
  const std::string path = Scratch("two.sat");
  FILE* file = _tfopen(Path(path), _T("w"));
  ASSERT_NE(file, nullptr);
  CString error;
  int index = 0;
  // The header is given a body count of 2. `index` carries the next record number across the
  // calls, so the second body continues the numbering.
  EXPECT_EQ(BVKSAT::WriteStart(Path(path), file, 2, error), 1);
  EXPECT_EQ(BVKSAT::WriteMeshToSATFile(Triangle(), file, index, 1, error), 1);
  EXPECT_EQ(index, 23);
  EXPECT_EQ(BVKSAT::WriteMeshToSATFile(Cube(), file, index, 0, error), 1);
  // The cube adds 87 records: 5 + 6 × 3 + 24 + 12 × 2 + 8 × 2.
  EXPECT_EQ(index, 23 + 87);
  EXPECT_EQ(BVKSAT::WriteEnd(file, error), 1);
  std::string text;
  ASSERT_TRUE(ReadBytes(path, text));
  const SatReport report = CheckSat(text);
  EXPECT_TRUE(report.ok()) << report.Errors();
  EXPECT_EQ(report.headerBodies, 2);
  ASSERT_EQ(report.bodies.size(), 2u);
  EXPECT_EQ(At(report, 23).kind, "body");
  // The second body's records start at 23 (body, name, lump, colour), so the shell is 27 and its
  // first face is 28.
  EXPECT_EQ(Ref(At(report, 27), 3), 28); // the second shell's first face
}

TEST(Sat, ArraysAndFailures) {
  ON_ClassArray<ON_Mesh> two;
  two.Append(Triangle());
  two.Append(Cube());
  const SatReport joined = [&] {
    const std::string path = Scratch("joined.sat");
    CString error;
    // The meshes in the array are written as one body: 1 + 6 = 7 faces.
    EXPECT_EQ(BVKSAT::MeshToSAT(two, Path(path), 0, 0, error), 1);
    std::string text;
    ReadBytes(path, text);
    return CheckSat(text);
  }();
  EXPECT_TRUE(joined.ok()) << joined.Errors();
  ASSERT_EQ(joined.bodies.size(), 1u);
  EXPECT_EQ(joined.bodies[0].faces, 7);

  // One path fails when the file is opened. /dev/full opens but fails on write, so the error must
  // come from the writes or the close. Both report the same message.
  for (const std::string& path : {Scratch("no/folder.sat"), std::string("/dev/full")}) {
    SCOPED_TRACE(path);
    CString error;
    EXPECT_EQ(BVKSAT::MeshToSAT(LargeTorus(5000), Path(path), 0, error), 0);
    EXPECT_EQ(Text(error), "Unable to write to file");
  }
}

TEST(Sat, SampleMeshesPassTheChecker) {
  const std::vector<NamedMesh> meshes = SampleMeshes();
  // The samples are optional, so the test is skipped when none are found.
  if (meshes.empty()) GTEST_SKIP() << "the shared V1-V3 samples are absent";
  for (const NamedMesh& m : meshes) {
    SCOPED_TRACE(m.name);
    const SatReport report = WriteAndCheck(m.mesh);
    ASSERT_EQ(report.bodies.size(), 1u);
    EXPECT_GT(report.bodies[0].faces, 0);
  }
}
