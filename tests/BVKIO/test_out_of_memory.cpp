// The format readers when memory runs out: each reads, in a child process whose address space
// cannot hold what the input needs, an input that once ended the process (a heap overflow in a
// failed array growth, or an exception through the library's interface). Each must answer 0
// with its message and leave the caller's container as its failure leaves it.
#include "HPGL/BVKHPGL.h"
#include "NC/BVKNC.h"
#include "OBJ/BVKOBJ.h"
#include "STL/BVKSTL.h"
#include "TXT/BVKTXT.h"
#include "address_limit.h"
#include "bvkio_fixtures.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace bvkio_test;

namespace {

const size_t kMB = size_t(1) << 20;

CString PathOf(const std::string& path) {
  return CString(path.c_str());
}

bool WriteFile(const std::string& path, const std::string& head, const std::string& repeated,
               size_t times, const std::string& tail) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  bool ok = std::fwrite(head.data(), 1, head.size(), file) == head.size();
  for (size_t i = 0; ok && i < times; i++)
    ok = std::fwrite(repeated.data(), 1, repeated.size(), file) == repeated.size();
  ok = ok && std::fwrite(tail.data(), 1, tail.size(), file) == tail.size();
  return std::fclose(file) == 0 && ok;
}

// A valid binary STL of 3,000,000 facets (150 MB).
std::string BinaryStl() {
  const std::string path = ScratchDir() + "/large.stl";
  std::string head(80, ' ');
  const std::uint32_t count = 3000000;
  head.append(reinterpret_cast<const char*>(&count), 4);
  const std::string facets(50 * 1000, '\0');
  return WriteFile(path, head, facets, count / 1000, "") ? path : std::string();
}

// One pen-down instruction of 3,000,000 coordinate pairs.
std::string LongPenDown() {
  const std::string path = ScratchDir() + "/pairs.plt";
  return WriteFile(path, "IN;PD", "1,2,", 3000000, "3,4;") ? path : std::string();
}

// One group line of 20,000 names and faces that go to every one of those groups.
std::string ManyGroups() {
  std::string head = "v 0 0 0\nv 1 0 0\nv 0 1 0\ng";
  for (int i = 0; i < 20000; i++)
    head += " g" + std::to_string(i);
  head += "\n";
  const std::string path = ScratchDir() + "/groups.obj";
  return WriteFile(path, head, "f 1 2 3\n", 1000, "") ? path : std::string();
}

// A line without end: every text reader runs out of memory on it.
std::string EndlessLine() {
  return "/dev/zero";
}

// What a reader answered, and whether the caller's container holds what its failure leaves.
struct Outcome {
  int result;
  CString error;
  bool kept;
};

Outcome ReadStl(const CString& path) {
  ON_Mesh mesh;
  mesh.SetVertex(0, ON_3dPoint(1, 2, 3));
  Outcome o{0, CString(), false};
  o.result = BVKSTL::STLToMesh(path, mesh, o.error);
  o.kept = mesh.VertexCount() == 1 && mesh.FaceCount() == 0 && mesh.m_V[0] == ON_3fPoint(1, 2, 3);
  return o;
}

Outcome ReadObj(const CString& path) {
  ON_Mesh mesh;
  mesh.SetVertex(0, ON_3dPoint(1, 2, 3));
  Outcome o{0, CString(), false};
  o.result = BVKOBJ::OBJToMesh(path, mesh, o.error);
  o.kept = mesh.VertexCount() == 1 && mesh.FaceCount() == 0;
  return o;
}

Outcome ReadObjGroups(const CString& path) {
  ON_ClassArray<ON_Mesh> meshes;
  meshes.AppendNew().SetVertex(0, ON_3dPoint(1, 2, 3));
  Outcome o{0, CString(), false};
  o.result = BVKOBJ::OBJToMesh(path, meshes, o.error);
  o.kept = meshes.Count() == 1 && meshes[0].VertexCount() == 1;
  return o;
}

Outcome ReadHpgl(const CString& path) {
  ON_ClassArray<ON_Line> lines;
  ON_ClassArray<ON_Circle> circles;
  lines.Append(ON_Line(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 1, 0)));
  circles.Append(ON_Circle(ON_3dPoint(0, 0, 0), 1.0));
  Outcome o{0, CString(), false};
  o.result = BVKHPGL::Read(path, 0, lines, circles, o.error);
  o.kept = lines.Count() == 1 && circles.Count() == 1;
  return o;
}

Outcome ReadNc(const CString& path) {
  ON_CurveArray curves;
  curves.Append(new ON_LineCurve(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0)));
  BVKNC reader;
  Outcome o{0, CString(), false};
  o.result = reader.Read(path, curves, o.error);
  o.kept = curves.Count() == 1;
  curves.Destroy();
  return o;
}

// The point reader empties the caller's array before it reads.
Outcome ReadPoints(const CString& path) {
  ON_ClassArray<BVK3dPoint> points;
  points.Append(BVK3dPoint());
  Outcome o{0, CString(), false};
  o.result = BVKTXT::Read(path, 0, CString(_T(",")), &points, o.error);
  o.kept = points.Count() == 0;
  return o;
}

struct Case {
  const char* name;
  std::string (*input)();
  size_t headroom; // what the address space may grow by while the reader runs
  Outcome (*read)(const CString& path);
  const TCHAR* message;
};

const Case kCases[] = {
    {"binaryStlOf150MB", BinaryStl, 250 * kMB, ReadStl, _T("Unable to read STL file")},
    {"stlWithoutLineEnd", EndlessLine, 64 * kMB, ReadStl, _T("Unable to read STL file")},
    {"objWithoutLineEnd", EndlessLine, 64 * kMB, ReadObj, _T("Unable to read OBJ file")},
    {"objOf20000Groups", ManyGroups, 250 * kMB, ReadObjGroups, _T("Unable to read OBJ file")},
    {"hpglPenDownOf3MPairs", LongPenDown, 250 * kMB, ReadHpgl, _T("Unable to read HPGL file")},
    {"ncWithoutLineEnd", EndlessLine, 64 * kMB, ReadNc, _T("Unable to read NC file")},
    {"pointsWithoutLineEnd", EndlessLine, 64 * kMB, ReadPoints, _T("Error reading point file")},
};

// The child's side: the exit code counts the broken expectations, each printed.
int ReadUnderTheLimit(const Case& c, const std::string& path) {
  ::setenv("temp", ScratchDir().c_str(), 1); // the HP-GL reader's command file
  if (!bvk_test::LimitAddressSpace(c.headroom)) return 100;
  const Outcome o = c.read(PathOf(path));
  int broken = 0;
  if (o.result != 0) std::fprintf(stderr, "%s: answered %d\n", c.name, o.result), broken++;
  if (o.error != c.message) std::fprintf(stderr, "%s: another message\n", c.name), broken++;
  if (!o.kept) std::fprintf(stderr, "%s: the caller's container changed\n", c.name), broken++;
  return broken;
}

} // namespace

TEST(OutOfMemory, ReadersAnswerTheirFailure) {
  BVK_SKIP_WITHOUT_ADDRESS_LIMIT();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string path = c.input();
    ASSERT_FALSE(path.empty());
    // _exit: the child must not run the atexit handlers that remove the scratch folder.
    EXPECT_EXIT(_exit(ReadUnderTheLimit(c, path)), testing::ExitedWithCode(0), "");
    if (path.rfind(ScratchDir(), 0) == 0) std::remove(path.c_str());
  }
}
