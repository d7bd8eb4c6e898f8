// BVKSTL: reading ASCII and binary files (also damaged ones), writing both forms, round trips
// of the sample meshes checked by admesh and assimp, and files those programs wrote.
#include "BVKSTL.h"
#include "fifo_feed.h"
#include "address_limit.h"
#include "mesh_io_support.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

using namespace mesh_io_test;

namespace {

using Facet = std::array<ON_3fPoint, 3>;

// The facets a mesh gives as STL: quads split as the writer splits them.
std::vector<Facet> ExpectedFacets(const ON_Mesh& mesh) {
  // The input is const, and ConvertQuadsToTriangles changes the mesh, so a copy is converted.
  ON_Mesh copy(mesh);
  copy.ConvertQuadsToTriangles();
  std::vector<Facet> facets;
  for (int i = 0; i < copy.FaceCount(); ++i) {
    const ON_MeshFace& f = copy.m_F[i];
    // A face with any index outside the vertex array is left out. The writer skips such faces too,
    // as the grid test below counts.
    bool inside = true;
    for (int v : f.vi)
      inside = inside && v >= 0 && v < copy.VertexCount();
    // After conversion a triangle's fourth index repeats its third, so only the first three
    // corners are taken.
    if (inside) facets.push_back({copy.m_V[f.vi[0]], copy.m_V[f.vi[1]], copy.m_V[f.vi[2]]});
  }
  return facets;
}

// Every facet k of `read` is the triangle (3k, 3k+1, 3k+2) at the expected corners, within
// `tolerance` (relative to the coordinate, with an absolute floor).
::testing::AssertionResult SameFacets(const std::vector<Facet>& expected, const ON_Mesh& read,
                                      double tolerance) {
  // The reader shares no vertices, so a file of n facets must give exactly 3n vertices.
  if (read.FaceCount() != static_cast<int>(expected.size()) ||
      read.VertexCount() != 3 * read.FaceCount())
    return ::testing::AssertionFailure()
           << "faces " << read.FaceCount() << ", vertices " << read.VertexCount()
           << ", expected facets " << expected.size();
  for (int k = 0; k < read.FaceCount(); ++k) {
    const ON_MeshFace& f = read.m_F[k];
    // Face k must use vertices 3k to 3k+2 in order. Its fourth index repeats the third, as in any
    // triangle face.
    if (f.vi[0] != 3 * k || f.vi[1] != 3 * k + 1 || f.vi[2] != 3 * k + 2 || f.vi[3] != 3 * k + 2)
      return ::testing::AssertionFailure() << "face " << k << " indices";
    for (int c = 0; c < 3; ++c) {
      const ON_3fPoint& a = expected[static_cast<size_t>(k)][static_cast<size_t>(c)];
      const ON_3fPoint& b = read.m_V[3 * k + c];
      const float pa[3] = {a.x, a.y, a.z}, pb[3] = {b.x, b.y, b.z};
      for (int i = 0; i < 3; ++i) {
        // Example: with tolerance 1e-6, an expected value of 1000 allows a difference of about
        // 1.001e-3, and 0 allows 1e-6. A tolerance of 0 demands exact equality.
        const double limit = tolerance * (1.0 + std::fabs(pa[i]));
        // The test is written as "not within", so a NaN read value fails instead of passing.
        if (!(std::fabs(static_cast<double>(pa[i]) - pb[i]) <= limit))
          return ::testing::AssertionFailure()
                 << "facet " << k << " corner " << c << ": " << pa[i] << " read as " << pb[i];
      }
    }
  }
  return ::testing::AssertionSuccess();
}

CString Path(const std::string& path) {
  return CString(path.c_str());
}

// Narrows each character to a char for comparing messages with ASCII literals.
std::string Utf8(const CString& text) {
  std::string out;
  for (int i = 0; i < text.GetLength(); i++)
    out += static_cast<char>(text[i]);
  return out;
}

// A mesh that the reader must leave alone on failure.
ON_Mesh Sentinel() {
  // A single quad: a successful read gives only triangles, so one face that is still a quad shows
  // the reader left the mesh untouched.
  return GridMesh(1, 1, true);
}

// The header is padded with spaces or cut to 80 bytes. Next comes the count as 4 bytes in host
// byte order. Each facet then takes 50 bytes: 12 floats (normal, then three corners) and 2
// attribute bytes. The count is written as given, apart from the facets, so a file can claim more
// or fewer facets than it holds. Two facets make 84 + 100 = 184 bytes, less `cutBytes` taken off
// the end.
std::string BinaryStl(int count, const std::vector<Facet>& facets, size_t cutBytes = 0,
                      const std::string& header = std::string(80, 'x')) {
  std::string bytes = header;
  bytes.resize(80, ' ');
  bytes.append(reinterpret_cast<const char*>(&count), 4);
  for (const Facet& f : facets) {
    // The normal is always (0, 0, 1); only the corners vary.
    float record[12] = {0, 0, 1};
    for (int c = 0; c < 3; ++c) {
      record[3 + 3 * c] = f[static_cast<size_t>(c)].x;
      record[4 + 3 * c] = f[static_cast<size_t>(c)].y;
      record[5 + 3 * c] = f[static_cast<size_t>(c)].z;
    }
    bytes.append(reinterpret_cast<const char*>(record), sizeof record);
    bytes.append(2, '\0');
  }
  bytes.resize(bytes.size() - cutBytes);
  return bytes;
}

const Facet kFacetA = {ON_3fPoint(0, 0, 0), ON_3fPoint(1, 0, 0), ON_3fPoint(0, 1, 0)};
const Facet kFacetB = {ON_3fPoint(1, 0, 0), ON_3fPoint(1, 1, 0), ON_3fPoint(0, 1, 0)};

// The default corners are those of kFacetA.
std::string AsciiFacet(const char* corners = "vertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\n") {
  return std::string("facet normal 0 0 1\nouter loop\n") + corners + "endloop\nendfacet\n";
}

// A binary file whose header and first normal hold text the ASCII test looks for: the size of a
// binary file of its count decides before any text is looked at.
std::string BinaryWithText(const char* header) {
  std::string bytes = BinaryStl(2, {kFacetA, kFacetB}, 0, header);
  // Offset 84 is the first facet's normal. The twelve-byte text exactly replaces its three floats.
  // The file is still 84 + 2 × 50 bytes, the size of a binary file of count 2.
  bytes.replace(84, 12, "\nfacet 0 0 1"); // the normal, which the reader does not use
  return bytes;
}

struct ReadCase {
  const char* what;
  std::string bytes;
  int result;
  int faces;           // on success
  const char* message; // on failure
};

} // namespace

TEST(StlRead, TableOfFiles) {
  const std::string longComment(300, 'c');
  const std::string longVertex = "vertex " + std::string(280, ' ') + "0 0 0\n";
  // Cases of note: capital keywords are not taken as ASCII, so the file is read as binary and
  // fails. Reading stops at the first endsolid. The first line is always taken as the solid line,
  // even when it holds a facet. A count of 1 over two facets reads one. Counts of 0, negative, or
  // larger than the file allows fail. So do a file one byte short in its last facet and 83 bytes,
  // which lack a full header and count.
  const ReadCase cases[] = {
      {"one ASCII facet", "solid t\n" + AsciiFacet() + "endsolid\n", 1, 1, ""},
      {"two facets sharing an edge keep six vertices",
       "solid t\n" + AsciiFacet() + AsciiFacet("vertex 1 0 0\nvertex 1 1 0\nvertex 0 1 0\n") +
           "endsolid\n",
       1, 2, ""},
      {"CRLF line ends and indentation",
       "solid t\r\n  facet normal 0 0 1\r\n    outer loop\r\n"
       "      vertex 0 0 0\r\n      vertex 1 0 0\r\n      vertex 0 1 0\r\n    endloop\r\n"
       "  endfacet\r\nendsolid t\r\n",
       1, 1, ""},
      {"capital keywords read as binary",
       "SOLID T\nFACET NORMAL 0 0 1\nOUTER LOOP\n"
       "VERTEX 0 0 0\nVERTEX 1 0 0\nVERTEX 0 1 0\nENDLOOP\nENDFACET\nENDSOLID\n",
       0, 0, "Invalid geometry"},
      {"facets after endsolid are not read",
       "solid a\n" + AsciiFacet() + "endsolid a\nsolid b\n" + AsciiFacet() + "endsolid b\n", 1, 1,
       ""},
      {"a facet on the first line is skipped with it", AsciiFacet() + AsciiFacet(), 1, 1, ""},
      {"300-character comment lines are one line each",
       "solid t\n" + longComment + "\n" + AsciiFacet() + longComment + " facet\n" + "endsolid\n", 1,
       1, ""},
      {"a 300-character corner line is one corner",
       "solid t\nfacet normal 0 0 1\nouter loop\n" + longVertex +
           "vertex 1 0 0\nvertex 0 1 0\nendloop\nendfacet\nendsolid\n",
       1, 1, ""},
      {"a text file without facet is read as binary", "solid t\nnothing here\nendsolid\n", 0, 0,
       "Invalid geometry"},
      {"a corner without three numbers fails",
       "solid t\n" + AsciiFacet("vertex 0 0 0\nvertex 1 0\nvertex 0 1 0\n") + "endsolid\n", 0, 0,
       "Invalid geometry"},
      {"a corner with a word for a number fails",
       "solid t\n" + AsciiFacet("vertex 0 0 0\nvertex 1 0 zero\nvertex 0 1 0\n") + "endsolid\n", 0,
       0, "Invalid geometry"},
      {"an ASCII facet cut short by the end fails",
       "solid t\n" + AsciiFacet() + "facet normal 0 0 1\nouter loop\nvertex 0 0 0\n", 0, 0,
       "Invalid geometry"},
      {"binary", BinaryStl(2, {kFacetA, kFacetB}), 1, 2, ""},
      {"binary with bytes after its facets", BinaryStl(1, {kFacetA, kFacetB}), 1, 1, ""},
      {"binary whose header begins with facet", BinaryWithText("facet normal 0 0 1\n"), 1, 2, ""},
      {"binary whose header is a solid line", BinaryWithText("solid name\nfacet x\n"), 1, 2, ""},
      {"binary count 0", BinaryStl(0, {kFacetA}), 0, 0, "Invalid geometry"},
      {"binary count with its top bit set", BinaryStl(-5, {kFacetA}), 0, 0, "Invalid geometry"},
      {"binary count beyond the file", BinaryStl(1000000000, {kFacetA, kFacetB}), 0, 0,
       "Invalid geometry"},
      {"binary cut short in its last facet", BinaryStl(2, {kFacetA, kFacetB}, 1), 0, 0,
       "Invalid geometry"},
      {"shorter than header and count", std::string(83, 'x'), 0, 0, "Invalid geometry"},
      {"empty file", "", 0, 0, "Invalid geometry"},
  };
  // Each case gets its own scratch file, numbered in table order.
  int n = 0;
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = Scratch("read_case_" + std::to_string(n++) + ".stl");
    ASSERT_TRUE(WriteBytes(path, c.bytes));
    ON_Mesh mesh = Sentinel();
    CString error;
    EXPECT_EQ(BVKSTL::STLToMesh(Path(path), mesh, error), c.result);
    if (c.result) {
      EXPECT_EQ(mesh.FaceCount(), c.faces);
      EXPECT_EQ(mesh.VertexCount(), 3 * c.faces);
      // Every success case holds facet A, and B second when it has two.
      const std::vector<Facet> expected =
          c.faces == 2 ? std::vector<Facet>{kFacetA, kFacetB} : std::vector<Facet>{kFacetA};
      // The ASCII cases hold small integers and the binary ones hold exact floats, so tolerance 0
      // applies.
      EXPECT_TRUE(SameFacets(expected, mesh, 0.0));
    } else {
      EXPECT_EQ(Utf8(error), c.message);
      // On failure the sentinel's one quad must still be there: one face, and it is a quad.
      EXPECT_EQ(mesh.FaceCount(), 1); // the caller's mesh is unchanged
      EXPECT_EQ(mesh.QuadCount(), 1);
    }
  }
}

TEST(StlRead, MissingFile) {
  ON_Mesh mesh = Sentinel();
  CString error;
  EXPECT_EQ(BVKSTL::STLToMesh(Path(Scratch("none/such.stl")), mesh, error), 0);
  // A file that cannot be opened has its own message, apart from the content errors.
  EXPECT_EQ(Utf8(error), "Unable to read STL file");
  EXPECT_EQ(mesh.QuadCount(), 1);
}

// A pipe is read once: no second open (which would wait for a writer for ever), no rewind.
TEST(StlRead, ThroughAPipe) {
  // A pipe reports no file size, so binary cannot be chosen by comparing sizes. The four bytes
  // after the binary facet also keep the length from matching a count of 1.
  const ReadCase cases[] = {
      {"ASCII", "solid t\n" + AsciiFacet() + AsciiFacet() + "endsolid\n", 1, 2, ""},
      {"binary", BinaryStl(2, {kFacetA, kFacetA}), 1, 2, ""},
      {"binary found by its missing facet lines", BinaryStl(1, {kFacetA}) + "tail", 1, 1, ""},
      {"nothing", "", 0, 0, "Invalid geometry"},
  };
  int n = 0;
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = Scratch("pipe_" + std::to_string(n++) + ".stl");
    bvk_test::FifoFeed feed(path, c.bytes);
    // The pipe must exist before the reader opens the path.
    ASSERT_TRUE(feed.Made());
    ON_Mesh mesh = Sentinel();
    CString error;
    EXPECT_EQ(BVKSTL::STLToMesh(Path(path), mesh, error), c.result) << Utf8(error);
    if (c.result)
      EXPECT_TRUE(SameFacets(std::vector<Facet>(static_cast<size_t>(c.faces), kFacetA), mesh, 0.0));
    else
      EXPECT_EQ(Utf8(error), c.message);
  }
}

// Telling ASCII from binary costs no memory in proportion to a line: 32 MB without a line
// break, read while the process may grow by 16 MB.
TEST(StlRead, FileWithoutLineBreaksTakesNoMemoryPerByte) {
  // The test needs a way to cap the process's growth, and is skipped where there is none.
  BVK_SKIP_WITHOUT_ADDRESS_LIMIT();
  const std::string path = Scratch("no_line_breaks.stl");
  // 32u << 20 is 32 MiB of 'x' with no line break. That is twice the 16 MiB growth allowed below,
  // so holding one whole line would exceed the cap.
  ASSERT_TRUE(WriteBytes(path, std::string(32u << 20, 'x')));
  // Builds a mesh before the cap, so the toolkit's own first allocations are not charged to the
  // read.
  ON_Mesh warm = Sentinel(); // the toolkit's storage is set up before the limit
  const std::string outcome = bvk_test::RunWithGrowthLimit(16u << 20, [&] {
    ON_Mesh mesh;
    CString error;
    // The child answers 0 only when the read fails with the geometry message. An outcome other
    // than "exit 0" means a wrong result or a run stopped by the cap.
    return BVKSTL::STLToMesh(Path(path), mesh, error) == 0 && Utf8(error) == "Invalid geometry" ? 0
                                                                                                : 1;
  });
  // The 32 MiB file is removed before the check, so a failure does not leave it behind.
  std::remove(path.c_str());
  EXPECT_EQ(outcome, "exit 0");
}

TEST(StlWrite, OneTriangleAscii) {
  const std::string path = Scratch("triangle_ascii.stl");
  CString error;
  ASSERT_EQ(BVKSTL::MeshToSTL(Triangle(), Path(path), 0, error), 1);
  std::string text;
  ASSERT_TRUE(ReadBytes(path, text));
  // ASCII output uses CRLF line ends, an unnamed solid, indentation by nesting, and six decimals
  // for every number.
  EXPECT_EQ(text, "solid\r\n"
                  "  facet normal 0.000000 0.000000 1.000000\r\n"
                  "    outer loop\r\n"
                  "      vertex 0.000000 0.000000 0.000000\r\n"
                  "      vertex 1.000000 0.000000 0.000000\r\n"
                  "      vertex 0.000000 1.000000 0.000000\r\n"
                  "    endloop\r\n"
                  "  endfacet\r\n"
                  "endsolid\r\n");
}

TEST(StlWrite, OneTriangleBinary) {
  const std::string path = Scratch("triangle_binary.stl");
  CString error;
  ASSERT_EQ(BVKSTL::MeshToSTL(Triangle(), Path(path), 1, error), 1);
  std::string bytes;
  ASSERT_TRUE(ReadBytes(path, bytes));
  // One facet: 80 header bytes + 4 count bytes + 50 facet bytes = 134.
  ASSERT_EQ(bytes.size(), 134u);
  const std::string header = "Binary STL file\nCreated by BVKIO (Kovrel Input Output Library)\n";
  EXPECT_EQ(bytes.substr(0, header.size()), header);
  // The header text is 63 bytes, and the remaining 17 up to 80 are zero.
  EXPECT_EQ(bytes.substr(header.size(), 80 - header.size()), std::string(17, '\0'));
  int count = 0;
  float values[12];
  std::memcpy(&count, bytes.data() + 80, 4);
  std::memcpy(values, bytes.data() + 84, sizeof values);
  EXPECT_EQ(count, 1);
  // The normal (0, 0, 1) comes first, then the triangle's corners (0,0,0), (1,0,0), (0,1,0).
  const float expected[12] = {0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0};
  for (int i = 0; i < 12; ++i)
    EXPECT_EQ(values[i], expected[i]) << i;
  EXPECT_EQ(bytes.substr(132), std::string(2, '\0'));
}

TEST(StlWrite, QuadsSplitDegenerateNormalAndFacesOutsideSkipped) {
  // Six quads split into 12 facets, plus the degenerate triangle, make 13. The faces with index 99
  // or -1 are skipped.
  ON_Mesh mesh = GridMesh(3, 2, true); // six quads: twelve facets
  mesh.m_V.Append(ON_3fPoint(5, 5, 5));
  mesh.SetTriangle(mesh.FaceCount(), 0, 0, 12); // two equal corners: normal (0, 0, 0)
  ON_MeshFace outside = {{0, 1, 99, 99}};
  mesh.m_F.Append(outside);
  ON_MeshFace negative = {{-1, 1, 2, 2}};
  mesh.m_F.Append(negative);
  const std::string path = Scratch("grid.stl");
  CString error;
  ASSERT_EQ(BVKSTL::MeshToSTL(mesh, Path(path), 1, error), 1);
  std::string bytes;
  ASSERT_TRUE(ReadBytes(path, bytes));
  int count = 0;
  std::memcpy(&count, bytes.data() + 80, 4);
  EXPECT_EQ(count, 13);
  // 84 + 50 × 13 = 734 bytes: no bytes beyond the counted facets.
  EXPECT_EQ(bytes.size(), 84u + 50u * 13u);
  float degenerateNormal[3];
  // Facet 6 is the degenerate triangle. The quads' first halves keep face slots 0 to 5, and their
  // second halves come after, in the same order ExpectedFacets builds.
  std::memcpy(degenerateNormal, bytes.data() + 84 + 50 * 6, sizeof degenerateNormal);
  EXPECT_EQ(degenerateNormal[0], 0.0f);
  EXPECT_EQ(degenerateNormal[1], 0.0f);
  EXPECT_EQ(degenerateNormal[2], 0.0f);

  ON_Mesh read;
  ASSERT_EQ(BVKSTL::STLToMesh(Path(path), read, error), 1);
  // Reading back with tolerance 0 confirms the skipped faces and the facet order, not just the
  // count.
  EXPECT_TRUE(SameFacets(ExpectedFacets(mesh), read, 0.0));
}

TEST(StlWrite, FailuresAnswerZeroWithTheMessage) {
  // Both the ASCII (0) and binary (1) writers must report the same message.
  for (int binary : {0, 1}) {
    SCOPED_TRACE(binary);
    CString error;
    EXPECT_EQ(BVKSTL::MeshToSTL(Triangle(), Path(Scratch("no/folder.stl")), binary, error), 0);
    EXPECT_EQ(Utf8(error), "Unable to write to STL file");
    // A full disk: the writes (or the close that flushes them) fail.
    error.Empty();
    // A 40 × 40 grid writes enough data that writing to /dev/full must fail on a write or on the
    // closing flush.
    EXPECT_EQ(BVKSTL::MeshToSTL(GridMesh(40, 40, false), Path("/dev/full"), binary, error), 0);
    EXPECT_EQ(Utf8(error), "Unable to write to STL file");
  }
}

TEST(StlWrite, ArrayOfOneIsTheSingleWriterAndTwoAreJoined) {
  ON_ClassArray<ON_Mesh> one;
  one.Append(Cube());
  CString error;
  const std::string single = Scratch("single.stl"), array = Scratch("array.stl");
  ASSERT_EQ(BVKSTL::MeshToSTL(Cube(), Path(single), 1, error), 1);
  ASSERT_EQ(BVKSTL::MeshToSTL(one, Path(array), 1, error), 1);
  std::string a, b;
  ASSERT_TRUE(ReadBytes(single, a));
  ASSERT_TRUE(ReadBytes(array, b));
  // An array of one mesh must give the single-mesh writer's file byte for byte.
  EXPECT_EQ(a, b);

  ON_ClassArray<ON_Mesh> two;
  two.Append(Cube());
  two.Append(Tetrahedron());
  ASSERT_EQ(BVKSTL::MeshToSTL(two, Path(array), 0, error), 1);
  ON_Mesh read;
  ASSERT_EQ(BVKSTL::STLToMesh(Path(array), read, error), 1);
  ON_Mesh joined = Cube();
  joined.Append(Tetrahedron());
  // Appending the tetrahedron after the cube gives the joined facet order. Tolerance 1e-6 allows
  // for the six decimals of ASCII.
  EXPECT_TRUE(SameFacets(ExpectedFacets(joined), read, 1e-6));
}

namespace {

// Writes `mesh` in both forms; admesh and assimp count its facets; it reads back the same.
void RoundTrip(const std::string& name, const ON_Mesh& mesh, bool outsideCheckers) {
  // The expected facets are computed once, and both forms are compared with them.
  const std::vector<Facet> expected = ExpectedFacets(mesh);
  for (int binary : {1, 0}) {
    SCOPED_TRACE(name + (binary ? " binary" : " ASCII"));
    // Each form gets its own file name, and each file is removed after its check.
    const std::string path = Scratch("round_trip" + std::string(binary ? "_b" : "_a") + ".stl");
    CString error;
    ASSERT_EQ(BVKSTL::MeshToSTL(mesh, Path(path), binary, error), 1);
    if (outsideCheckers && HaveProgram("admesh")) {
      // The outside programs are run only when installed, and only their facet counts are
      // compared.
      EXPECT_EQ(AdmeshFacets(path), FacetCount(mesh));
    }
    if (outsideCheckers && HaveProgram("assimp")) {
      const AssimpSummary info = AssimpInfo(path);
      EXPECT_TRUE(info.ok);
      EXPECT_EQ(info.faces, FacetCount(mesh));
    }
    ON_Mesh read;
    ASSERT_EQ(BVKSTL::STLToMesh(Path(path), read, error), 1) << Utf8(error);
    // Binary keeps the floats; ASCII keeps six decimals.
    EXPECT_TRUE(SameFacets(expected, read, binary ? 0.0 : 1e-6));
    std::remove(path.c_str());
  }
}

} // namespace

TEST(StlRoundTrip, SampleMeshes) {
  const std::vector<NamedMesh> meshes = SampleMeshes();
  if (meshes.empty()) GTEST_SKIP() << "the shared V1-V3 samples are absent";
  // Missing tools are reported on stdout, but the test still checks its own reading back.
  if (!HaveProgram("admesh")) std::printf("admesh is not installed: facet counts not checked\n");
  if (!HaveProgram("assimp")) std::printf("assimp is not installed: not read by assimp\n");
  for (const NamedMesh& m : meshes)
    RoundTrip(m.name, m.mesh, true);
}

TEST(StlRoundTrip, MillionTriangles) {
  // A million triangles checks both writers and the reader at scale. The outside tools also count
  // the facets.
  RoundTrip("torus", LargeTorus(1000000), true);
}

TEST(StlRoundTrip, FilesWrittenByAdmeshAndAssimp) {
  const ON_Mesh mesh = LargeTorus(2000);
  const int facets = FacetCount(mesh);
  const std::string source = Scratch("outside_source.stl");
  CString error;
  // The source is written in binary, and each installed tool rewrites it in its own ASCII and
  // binary forms.
  ASSERT_EQ(BVKSTL::MeshToSTL(mesh, Path(source), 1, error), 1);
  std::vector<std::pair<std::string, std::string>> made; // what, path
  if (HaveProgram("admesh")) {
    const std::string a = Scratch("admesh_ascii.stl"), b = Scratch("admesh_binary.stl");
    // Paths are put in single quotes for the shell.
    mesh_io_test::Run("admesh -c -a '" + a + "' -b '" + b + "' '" + source + "'");
    made.push_back({"admesh ASCII", a});
    made.push_back({"admesh binary", b});
  } else {
    std::printf("admesh is not installed: its files are not read\n");
  }
  if (HaveProgram("assimp")) {
    const std::string a = Scratch("assimp_ascii.stl"), b = Scratch("assimp_binary.stl");
    mesh_io_test::Run("assimp export '" + source + "' '" + a + "' -fstl");
    mesh_io_test::Run("assimp export '" + source + "' '" + b + "' -fstlb");
    made.push_back({"assimp ASCII", a});
    made.push_back({"assimp binary", b});
  } else {
    std::printf("assimp is not installed: its files are not read\n");
  }
  for (const auto& entry : made) {
    SCOPED_TRACE(entry.first);
    ON_Mesh read;
    ASSERT_EQ(BVKSTL::STLToMesh(Path(entry.second), read, error), 1) << Utf8(error);
    // Only the facet count is compared for these files.
    EXPECT_EQ(read.FaceCount(), facets);
  }
}
