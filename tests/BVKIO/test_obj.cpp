// BVKOBJ: reading into one mesh and into one mesh per group (tables of small files), writing
// OBJ and MTL (exact text, names, colours, failures), and both checked against assimp.
#include "BVKOBJ.h"
#include "fifo_feed.h"
#include "test_json.h"
#include "mesh_io_support.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace mesh_io_test;

namespace {

CString Path(const std::string& path) {
  return CString(path.c_str());
}

// Copies each CString element into a std::string, narrowing every character to char, so messages
// and names can be compared with plain literals; characters above 255 do not survive unchanged.
std::string Text(const CString& text) {
  std::string out;
  for (int i = 0; i < text.GetLength(); i++)
    out += static_cast<char>(text[i]);
  return out;
}

// Every call with the same name overwrites the same scratch file, so table cases can all reuse one
// name; a failed write is only a non-fatal expectation, so the path is still returned and the read
// that follows fails on its own.
std::string WriteFile(const std::string& name, const std::string& text) {
  const std::string path = Scratch(name);
  EXPECT_TRUE(WriteBytes(path, text));
  return path;
}

// A failed read reports the path, and the text ReadBytes filled in is still returned so the
// caller's comparison shows what differs.
std::string ReadFile(const std::string& path) {
  std::string text;
  EXPECT_TRUE(ReadBytes(path, text)) << path;
  return text;
}

// The faces as zero-based index lists ("0 1 2" or "0 1 3 2").
std::vector<std::string> Faces(const ON_Mesh& mesh) {
  std::vector<std::string> faces;
  for (int i = 0; i < mesh.FaceCount(); ++i) {
    // IsQuad decides whether a fourth index is printed, so a triangle reads as three numbers and a
    // quad as four; for example, the OBJ line "f 1 2 4 3" appears as "0 1 3 2".
    const ON_MeshFace& f = mesh.m_F[i];
    std::string text =
        std::to_string(f.vi[0]) + " " + std::to_string(f.vi[1]) + " " + std::to_string(f.vi[2]);
    if (f.IsQuad()) text += " " + std::to_string(f.vi[3]);
    faces.push_back(text);
  }
  return faces;
}

// The unit square's corners with no faces: OBJ indices 1 to 4 are (0,0), (1,0), (0,1) and (1,1).
// Cases append their own face and group lines after it.
const char kSquare[] = "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\n";

// The protected line helpers, for their own tests.
struct ObjLines : BVKOBJ {
  using BVKOBJ::GetLineGroupNames;
};

// Keeps the array's order and size, so one vector literal checks both the names and that nothing
// else (such as a leftover entry) remains.
std::vector<std::string> Names(const CStringArray& names) {
  std::vector<std::string> out;
  for (INT_PTR i = 0; i < names.GetSize(); i++)
    out.push_back(Text(names.GetAt(i)));
  return out;
}

} // namespace

TEST(ObjRead, SingleMeshTable) {
  // The comment holds "f 1 2 3" after 400 characters; the case expects only the one real face, so
  // that tail must stay part of the comment line.
  const std::string longComment = "# " + std::string(400, 'x') + " f 1 2 3\n";
  // Three hundred blanks put the vertex's numbers far into the line; the check at the end of this
  // test reads them back.
  const std::string longVertex = "v " + std::string(300, ' ') + "0 0 0\n";
  struct Case {
    const char* what;
    std::string text;
    int vertices;
    std::vector<std::string> faces;
  } cases[] = {
      {"a quad", std::string(kSquare) + "f 1 2 4 3\n", 4, {"0 1 3 2"}},
      {"slashed corners",
       std::string(kSquare) + "f 1/1/1 2/2/2 3/3/3\nf 1//1 2//2 3//3\n",
       3,
       {"0 1 2", "0 1 2"}},
      {"a fifth corner is ignored",
       std::string(kSquare) + "v 2 2 0\nf 1 2 4 3 5\n",
       4,
       {"0 1 3 2"}},
      {"short, relative and unknown corners are skipped",
       std::string(kSquare) + "f 1 2\nf -3 -2 -1\nf 1 2 9\nf 1 2 x\nf 0 1 2\nf 1 2 3\n",
       3,
       {"0 1 2"}},
      {"a face before its vertices", std::string("f 1 2 3\n") + kSquare, 3, {"0 1 2"}},
      {"vn, vt and v-tab are no vertices",
       "vn 0 0 1\nvt 0 0\nv\t5 5 5\n" + std::string(kSquare) + "f 1 2 3\n",
       3,
       {"0 1 2"}},
      {"long lines are one line each",
       longComment + longVertex + "v 1 0 0\nv 0 1 0\nf 1 2 3\n",
       3,
       {"0 1 2"}},
      {"an unused vertex is removed", std::string(kSquare) + "f 2 4 3\n", 3, {"0 2 1"}},
      {"CRLF line ends", "v 0 0 0\r\nv 1 0 0\r\nv 0 1 0\r\nf 1 2 3\r\n", 3, {"0 1 2"}},
  };
  // Each case writes "single.obj" again, so a case never sees an earlier case's file.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ON_Mesh mesh;
    CString error;
    ASSERT_EQ(BVKOBJ::OBJToMesh(Path(WriteFile("single.obj", c.text)), mesh, error), 1)
        << Text(error);
    // Vertices no face uses are dropped and the rest keep file order. For "an unused vertex is
    // removed", f 2 4 3 keeps OBJ vertices 2, 3 and 4 as 0, 1 and 2, so the face becomes "0 2 1".
    EXPECT_EQ(mesh.VertexCount(), c.vertices);
    EXPECT_EQ(Faces(mesh), c.faces);
  }
  // The long vertex line kept its three numbers.
  ON_Mesh mesh;
  CString error;
  ASSERT_EQ(
      BVKOBJ::OBJToMesh(Path(WriteFile("long.obj", longVertex + "v 1 0 0\nv 0 1 0\nf 1 2 3\n")),
                        mesh, error),
      1);
  // The table checks only counts; this checks that the "0 0 0" after the blanks still gives the
  // first vertex an x of 0.
  EXPECT_EQ(mesh.m_V[0].x, 0.0f);
}

TEST(ObjRead, SingleMeshFailuresLeaveTheMesh) {
  // The cube's 6 quads are checked after both failed reads, so neither failure may change or clear
  // the mesh.
  ON_Mesh mesh = Cube();
  CString error;
  // A file with vertices but no face line is read and then rejected with the geometry message.
  EXPECT_EQ(BVKOBJ::OBJToMesh(Path(WriteFile("nofaces.obj", kSquare)), mesh, error), 0);
  EXPECT_EQ(Text(error), "Mesh has invalid geometry");
  // A path inside a folder that does not exist gives the read message instead.
  EXPECT_EQ(BVKOBJ::OBJToMesh(Path(Scratch("none/such.obj")), mesh, error), 0);
  EXPECT_EQ(Text(error), "Unable to read OBJ file");
  EXPECT_EQ(mesh.QuadCount(), 6);
}

TEST(ObjRead, GroupedTable) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<int> faces; // per mesh appended, in order
  } cases[] = {
      {"one face under two names", std::string(kSquare) + "g A B\nf 1 2 3\n", {1, 1}},
      {"ungrouped faces come last",
       std::string(kSquare) + "f 1 2 3\ng A\nf 1 2 4 3\nf 2 4 3\n",
       {2, 1}},
      {"a group's stretches join",
       std::string(kSquare) + "g A\nf 1 2 3\ng B\nf 2 4 3\ng A\nf 1 2 4\n",
       {2, 1}},
      {"names are case-sensitive", std::string(kSquare) + "g a\nf 1 2 3\ng A\nf 1 2 3\n", {1, 1}},
      {"a trailing blank is no name", std::string(kSquare) + "g A\nf 1 2 3\ng A \nf 1 2 3\n", {2}},
      {"a group without faces gives no mesh", std::string(kSquare) + "g A\nf 1 2 3\ng B\n", {1}},
      {"a group line without names ungroups",
       std::string(kSquare) + "g A\nf 1 2 3\ng \nf 1 2 3\nf 2 4 3\n",
       {1, 2}},
      {"vertices only", kSquare, {}},
      {"a long group line",
       std::string(kSquare) + "g " + std::string(300, 'n') + " B\nf 1 2 3\n",
       {1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ON_ClassArray<ON_Mesh> meshes;
    // A mesh already in the array must stay first with its 6 quads; the reader only appends one
    // mesh per group and then one for ungrouped faces.
    meshes.Append(Cube());
    CString error;
    ASSERT_EQ(BVKOBJ::OBJToMesh(Path(WriteFile("grouped.obj", c.text)), meshes, error), 1);
    // Example "ungrouped faces come last": group A has the quad and f 2 4 3, the first face has no
    // group, so two meshes are appended with 2 and then 1 faces.
    ASSERT_EQ(meshes.Count(), static_cast<int>(c.faces.size()) + 1);
    EXPECT_EQ(meshes[0].QuadCount(), 6) << "what the array held stays first";
    for (size_t i = 0; i < c.faces.size(); ++i) {
      const ON_Mesh& m = meshes[static_cast<int>(i) + 1];
      EXPECT_EQ(m.FaceCount(), c.faces[i]) << i;
      // Each group mesh gets its own copy of every corner: a mesh of one quad and one triangle
      // holds 4 + 3 = 7 vertices.
      EXPECT_EQ(m.VertexCount(), 3 * m.TriangleCount() + 4 * m.QuadCount()) << "no shared vertex";
    }
  }
  ON_ClassArray<ON_Mesh> meshes;
  CString error;
  // The grouped reader gives the same message as the single reader for a missing file.
  EXPECT_EQ(BVKOBJ::OBJToMesh(Path(Scratch("none/such.obj")), meshes, error), 0);
  EXPECT_EQ(Text(error), "Unable to read OBJ file");
}

// A group line as read keeps its line break; the break is no part of the last name.
TEST(ObjRead, GroupNamesOfALine) {
  struct Case {
    const char* what;
    const TCHAR* line;
    std::vector<std::string> names;
  } cases[] = {
      {"two names and a line break", _T("g A B\n"), {"A", "B"}},
      {"a CR LF line end", _T("g A B\r\n"), {"A", "B"}},
      {"no line break", _T("g A"), {"A"}},
      {"runs of blanks and a trailing blank", _T("g  A   B \n"), {"A", "B"}},
      {"a group line without names", _T("g \n"), {}},
      {"too short to hold names", _T("g\n"), {}},
      {"a tab is part of a name", _T("g A\tB\n"), {"A\tB"}},
  };
  for (const Case& c : cases) {
    CStringArray names;
    // A stale entry is put in first; since no expected list contains "old", each case shows that
    // the helper empties the array before it adds names.
    names.Add(CString(_T("old")));
    // Called through ObjLines, whose using-declaration makes the protected helper reachable here.
    ObjLines::GetLineGroupNames(c.line, names);
    EXPECT_EQ(Names(names), c.names) << c.what;
  }
}

// Both readers pass over the file twice; a pipe is read once into memory for that.
TEST(ObjRead, ThroughAPipe) {
  // The face ends with CR LF, and one face is ungrouped and one is under A, so both readers'
  // splitting is exercised on the same text.
  const std::string text = std::string(kSquare) + "f 1 2 3\r\ng A\r\nf 2 4 3\r\n";
  {
    bvk_test::FifoFeed feed(Scratch("pipe_single.obj"), text);
    // The reader is given the same scratch path the feed was made with; Made must be true first or
    // the read would not be of the feed's text.
    ASSERT_TRUE(feed.Made());
    ON_Mesh mesh;
    CString error;
    ASSERT_EQ(BVKOBJ::OBJToMesh(Path(Scratch("pipe_single.obj")), mesh, error), 1) << Text(error);
    // The single reader ignores groups: f 2 4 3 becomes "1 3 2", and no vertex is dropped because
    // all four are used.
    EXPECT_EQ(Faces(mesh), (std::vector<std::string>{"0 1 2", "1 3 2"}));
  }
  {
    bvk_test::FifoFeed feed(Scratch("pipe_grouped.obj"), text);
    ASSERT_TRUE(feed.Made());
    ON_ClassArray<ON_Mesh> meshes;
    CString error;
    ASSERT_EQ(BVKOBJ::OBJToMesh(Path(Scratch("pipe_grouped.obj")), meshes, error), 1);
    ASSERT_EQ(meshes.Count(), 2) << "group A, then the ungrouped face";
    EXPECT_EQ(meshes[0].FaceCount(), 1);
    EXPECT_EQ(meshes[1].FaceCount(), 1);
  }
}

TEST(ObjWrite, OneTriangleWithoutAndWithMaterial) {
  // The folder and file names contain blanks; the expected material name "my-part.mtl" shows each
  // blank in the file name becoming '-'.
  const std::string dir = Scratch("obj folder");
  // Its result is not checked, so a folder already left by an earlier run does not stop the test.
  mkdir(dir.c_str(), 0700);
  const std::string path = dir + "/my part.obj";
  CString error;
  // Flag 0 writes no material: the expected text has neither an mtllib nor a usemtl line.
  ASSERT_EQ(BVKOBJ::MeshToOBJ(Triangle(), Path(path), 0, error), 1);
  const std::string header =
      "## Wavefront OBJ file\r\n## Created by Kovrel Geometry Library\r\n\r\n";
  const std::string vertices = "v 0.000000 0.000000 0.000000\r\nv 1.000000 0.000000 0.000000\r\n"
                               "v 0.000000 1.000000 0.000000\r\n";
  EXPECT_EQ(ReadFile(path), header + vertices + "g Object1\r\nf 1 2 3\r\n");

  // Flag 1 adds the mtllib line after the header, a usemtl line under the group, and the MTL file
  // next to the OBJ.
  ASSERT_EQ(BVKOBJ::MeshToOBJ(Triangle(), Path(path), 1, error), 1);
  EXPECT_EQ(ReadFile(path), header + "mtllib my-part.mtl\r\n" + vertices +
                                "g Object1\r\nusemtl Material1\r\nf 1 2 3\r\n");
  // A mesh without colours gives white ambient, diffuse and specular colours; this header ends
  // with two empty lines, unlike the empty file checked at the end of the next test.
  EXPECT_EQ(ReadFile(dir + "/my-part.mtl"),
            "## Wavefront MTL file\r\n## Created by Kovrel Geometry Library\r\n\r\n\r\n"
            "newmtl Material1\r\nKa 1.000000 1.000000 1.000000\r\nKd 1.000000 1.000000 1.000000\r\n"
            "Ks 1.000000 1.000000 1.000000\r\nTf 0.0000 0.0000 0.0000\r\nd 1.0000\r\nNs 0\r\n");
}

TEST(ObjWrite, GroupsColoursAndArrays) {
  ON_Mesh red = Triangle();
  // One colour for a three-vertex mesh becomes Material1's colour: 128 / 255 = 0.501961 in the
  // expected Ka and Kd.
  red.m_C.Append(ON_Color(255, 128, 0));
  ON_Mesh perVertex = Triangle();
  // As many colours as vertices; the expected Material2 is still white, so these colours do not
  // reach its material.
  for (int i = 0; i < 3; ++i)
    perVertex.m_C.Append(ON_Color(10, 20, 30));
  ON_ClassArray<ON_Mesh> two;
  two.Append(red);
  two.Append(perVertex);
  const std::string path = Scratch("two.obj");
  CString error;
  // Materials on, not combined: the second mesh's vertices are numbered after the first's, so its
  // face is "f 4 5 6".
  ASSERT_EQ(BVKOBJ::MeshToOBJ(two, Path(path), 1, 0, error), 1);
  const std::string obj = ReadFile(path), mtl = ReadFile(Scratch("two.mtl"));
  EXPECT_NE(obj.find("g Object1\r\nusemtl Material1\r\nf 1 2 3\r\ng Object2\r\nusemtl "
                     "Material2\r\nf 4 5 6\r\n"),
            std::string::npos);
  EXPECT_NE(
      mtl.find(
          "newmtl Material1\r\nKa 1.000000 0.501961 0.000000\r\nKd 1.000000 0.501961 0.000000\r\n"),
      std::string::npos);
  EXPECT_NE(mtl.find("newmtl Material2\r\nKa 1.000000 1.000000 1.000000\r\n"), std::string::npos);

  // Combined: the single writer's output for the join.
  ASSERT_EQ(BVKOBJ::MeshToOBJ(two, Path(path), 0, 1, error), 1);
  const std::string combined = ReadFile(path);
  EXPECT_NE(combined.find("g Object1\r\nf 1 2 3\r\nf 4 5 6\r\n"), std::string::npos);
  EXPECT_EQ(combined.find("Object2"), std::string::npos);

  // One mesh: the single writer, whatever the combine flag; a quad has four corners.
  ON_ClassArray<ON_Mesh> one;
  one.Append(GridMesh(1, 1, true));
  const std::string single = Scratch("single.obj");
  ASSERT_EQ(BVKOBJ::MeshToOBJ(GridMesh(1, 1, true), Path(single), 1, error), 1);
  ASSERT_EQ(BVKOBJ::MeshToOBJ(one, Path(path), 1, 0, error), 1);
  // The two files must be identical except for the mtllib name; the "single.mtl" found there (10
  // characters) is replaced by "two.mtl".
  EXPECT_EQ(ReadFile(path),
            ReadFile(single).replace(ReadFile(single).find("single.mtl"), 10, "two.mtl"));
  EXPECT_NE(ReadFile(path).find("f 1 2 4 3\r\n"), std::string::npos);

  // Empty: headers only.
  ON_ClassArray<ON_Mesh> none;
  // An empty array still succeeds and writes both headers, with the mtllib line because materials
  // are on.
  ASSERT_EQ(BVKOBJ::MeshToOBJ(none, Path(path), 1, 0, error), 1);
  EXPECT_EQ(ReadFile(path), "## Wavefront OBJ file\r\n## Created by Kovrel Geometry Library\r\n\r\n"
                            "mtllib two.mtl\r\n");
  EXPECT_EQ(ReadFile(Scratch("two.mtl")),
            "## Wavefront MTL file\r\n## Created by Kovrel Geometry Library\r\n\r\n");
}

TEST(ObjWrite, MaterialFileNames) {
  // A path without folder: the MTL file in the current folder.
  char before[4096];
  // The starting folder is saved so it can be restored after the bare-name case below.
  ASSERT_NE(getcwd(before, sizeof before), nullptr);
  // Inside the scratch folder, the bare name "part.obj" refers to a file there.
  ASSERT_EQ(chdir(Scratch("").c_str()), 0);
  CString name, error;
  ON_SimpleArray<ON_Color> colors;
  // With no folder in the path, the returned name is just "part.mtl" and the file lands in the
  // current folder.
  EXPECT_EQ(BVKOBJ::WriteMTLFile(CString("part.obj"), colors, name, error), 1);
  EXPECT_EQ(Text(name), "part.mtl");
  EXPECT_EQ(access("part.mtl", F_OK), 0);
  // The rest of the process runs from the folder it started in again.
  ASSERT_EQ(chdir(before), 0);

  // A long folder and name: no fixed-size buffer cuts them.
  std::string dir = Scratch("");
  // Three nested folders of 121 characters each plus a 200-character stem make a path of well over
  // 500 characters.
  for (int i = 0; i < 3; ++i) {
    dir += std::string(120, 'd') + std::to_string(i) + "/";
    mkdir(dir.c_str(), 0700);
  }
  const std::string stem(200, 's');
  const std::string path = dir + stem + " x.obj";
  ASSERT_EQ(BVKOBJ::MeshToOBJ(Triangle(), Path(path), 1, error), 1) << Text(error);
  // The mtllib line holds only the file name, with its blank turned into '-', not the long folder.
  EXPECT_NE(ReadFile(path).find("mtllib " + stem + "-x.mtl\r\n"), std::string::npos);
  EXPECT_EQ(access((dir + stem + "-x.mtl").c_str(), F_OK), 0);

  // The name is set before the file is opened, also when it fails.
  EXPECT_EQ(BVKOBJ::WriteMTLFile(Path(Scratch("none/a b.obj")), colors, name, error), 0);
  EXPECT_EQ(Text(error), "Unable to write to MTL file");
  EXPECT_EQ(Text(name), "a-b.mtl");
#ifdef _UNICODE
  // A character the 8-bit text cannot hold: replaced the same way in the file and the line.
  const std::string wideDir = Scratch("");
  CString widePath = CString(wideDir.c_str()) + CString(L"\x4e2d part.obj");
  ASSERT_EQ(BVKOBJ::MeshToOBJ(Triangle(), widePath, 1, error), 1);
  // The character outside the 8-bit range became '_', and the blank became '-' as before.
  EXPECT_EQ(access((wideDir + "_-part.mtl").c_str(), F_OK), 0);
#endif
}

TEST(ObjWrite, FailuresAnswerZeroWithTheMessage) {
  CString error;
  // With materials off, a missing folder gives the OBJ message.
  EXPECT_EQ(BVKOBJ::MeshToOBJ(Triangle(), Path(Scratch("none/x.obj")), 0, error), 0);
  EXPECT_EQ(Text(error), "Unable to write to OBJ file");
  // With materials on, the same path gives the MTL message.
  EXPECT_EQ(BVKOBJ::MeshToOBJ(Triangle(), Path(Scratch("none/x.obj")), 1, error), 0);
  EXPECT_EQ(Text(error), "Unable to write to MTL file");
  // /dev/full opens but every write to it fails, so this checks that failed writes, not only a
  // failed open, give the OBJ message.
  EXPECT_EQ(BVKOBJ::MeshToOBJ(LargeTorus(20000), Path("/dev/full"), 0, error), 0);
  EXPECT_EQ(Text(error), "Unable to write to OBJ file");
}

namespace {

// Colours of assimp's materials by name, from its JSON export.
std::map<std::string, std::vector<double>> AssimpDiffuse(const std::string& obj) {
  std::map<std::string, std::vector<double>> colours;
  const std::string json = obj + ".json";
  // Paths are quoted for the shell; the JSON file is written next to the OBJ.
  mesh_io_test::Run("assimp export '" + obj + "' '" + json + "' -fassjson");
  Json root;
  // If no JSON can be read the map stays empty, and the caller's size check then fails.
  if (!ReadJsonFile(json, root)) return colours;
  for (const Json& material : root.at("materials")) {
    std::string name;
    std::vector<double> diffuse;
    for (const Json& property : material.at("properties")) {
      const std::string key = property.at("key").get<std::string>();
      // A material without a name property is stored under the empty name, and a later material of
      // the same name overwrites an earlier one.
      if (key == "?mat.name") name = property.at("value").get<std::string>();
      if (key == "$clr.diffuse") diffuse = property.at("value").get<std::vector<double>>();
    }
    colours[name] = diffuse;
  }
  return colours;
}

} // namespace

TEST(ObjAssimp, WrittenFilesReadTheSame) {
  if (!HaveProgram("assimp")) GTEST_SKIP() << "assimp is not installed";
  ON_Mesh red = Cube();
  red.m_C.Append(ON_Color(255, 128, 0));
  ON_ClassArray<ON_Mesh> meshes;
  meshes.Append(red);
  meshes.Append(LargeTorus(500));
  // The same two meshes are written once without and once with materials.
  for (int withMtl : {0, 1}) {
    SCOPED_TRACE(withMtl);
    const std::string path = Scratch(withMtl ? "assimp_mtl.obj" : "assimp_plain.obj");
    CString error;
    // Not combined, so assimp must see two meshes named Object1 and Object2 in that order.
    ASSERT_EQ(BVKOBJ::MeshToOBJ(meshes, Path(path), withMtl, 0, error), 1);
    const AssimpSummary info = AssimpInfo(path);
    ASSERT_TRUE(info.ok);
    EXPECT_EQ(info.meshNames, (std::vector<std::string>{"Object1", "Object2"}));
    // The cube's 6 faces first, then the torus's own face count.
    EXPECT_EQ(info.meshFaces, (std::vector<int>{6, meshes[1].FaceCount()}));
    EXPECT_EQ(info.faces, 6 + meshes[1].FaceCount());
    if (!withMtl) continue;
    EXPECT_NE(std::find(info.materials.begin(), info.materials.end(), "Material1"),
              info.materials.end());
    EXPECT_NE(std::find(info.materials.begin(), info.materials.end(), "Material2"),
              info.materials.end());
    auto colours = AssimpDiffuse(path);
    ASSERT_EQ(colours["Material1"].size(), 3u);
    EXPECT_NEAR(colours["Material1"][0], 1.0, 1e-6);
    EXPECT_NEAR(colours["Material1"][1], 128 / 255.0, 1e-6);
    EXPECT_NEAR(colours["Material1"][2], 0.0, 1e-6);
    // An exact comparison works here because the written 1.000000 reads as exactly 1.
    EXPECT_EQ(colours["Material2"], (std::vector<double>{1, 1, 1}));
  }
}

TEST(ObjAssimp, FilesExportedByAssimpReadBack) {
  if (!HaveProgram("assimp")) GTEST_SKIP() << "assimp is not installed";
  // vt, vn and a/b/c corners in two groups, as assimp writes them.
  const std::string source = WriteFile(
      "assimp_source.obj",
      std::string(kSquare) +
          "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\nvn 0 0 1\ng first\n"
          "f 1/1/1 2/2/1 4/3/1\nf 1/1/1 4/3/1 3/4/1\ng second\nf 1/1/1 2/2/1 4/3/1 3/4/1\n");
  const std::string exported = Scratch("assimp_exported.obj");
  // assimp's own OBJ writer produces the file; the three checks below confirm that it holds
  // normals, texture coordinates and slashed corners, so the reads exercise those forms.
  mesh_io_test::Run("assimp export '" + source + "' '" + exported + "' -fobj");
  const std::string text = ReadFile(exported);
  EXPECT_NE(text.find("vn "), std::string::npos);
  EXPECT_NE(text.find("vt "), std::string::npos);
  EXPECT_NE(text.find("/"), std::string::npos);

  ON_Mesh mesh;
  CString error;
  ASSERT_EQ(BVKOBJ::OBJToMesh(Path(exported), mesh, error), 1) << Text(error);
  // Two triangles in "first" and a quad in "second" read back as three faces.
  EXPECT_EQ(mesh.FaceCount(), 3);
  ON_ClassArray<ON_Mesh> groups;
  ASSERT_EQ(BVKOBJ::OBJToMesh(Path(exported), groups, error), 1);
  // Group order follows the file: "first" with 2 faces, then "second" with 1.
  ASSERT_EQ(groups.Count(), 2);
  EXPECT_EQ(groups[0].FaceCount(), 2);
  EXPECT_EQ(groups[1].FaceCount(), 1);

  // A sample mesh through assimp's exporter keeps its face count.
  const std::vector<NamedMesh> samples = SampleMeshes();
  // Each sample goes through our writer, assimp's exporter and our reader in turn.
  for (const NamedMesh& m : samples) {
    SCOPED_TRACE(m.name);
    const std::string ours = Scratch("sample.obj"), theirs = Scratch("sample_assimp.obj");
    ASSERT_EQ(BVKOBJ::MeshToOBJ(m.mesh, Path(ours), 0, error), 1);
    mesh_io_test::Run("assimp export '" + ours + "' '" + theirs + "' -fobj");
    ON_Mesh read;
    ASSERT_EQ(BVKOBJ::OBJToMesh(Path(theirs), read, error), 1) << Text(error);
    ON_Mesh expected(m.mesh);
    // The count is taken from a compacted copy, so faces that Compact removes are not expected
    // back.
    expected.Compact();
    EXPECT_EQ(read.FaceCount(), expected.FaceCount());
  }
}
