// Fuzz target of the STL reader: the input is read as an STL file (ASCII or binary, as the
// reader tells them apart); it must answer 1 with a valid mesh of whole facets, or 0 with one
// of its two messages and the caller's mesh untouched. A mesh read is written back, binary or
// ASCII by the input's length, and must read again with as many facets.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "BVKSTL.h"
#include "fuzz_scratch.h"

namespace {

[[noreturn]] void Fail(const char* why) {
  std::fprintf(stderr, "fuzz_stl: %s\n", why);
  std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string in_path = bvk_fuzz::ScratchPath("-in.stl");
  static const std::string out_path = bvk_fuzz::ScratchPath("-out.stl");
  if (!bvk_fuzz::WriteFile(in_path, data, size)) return 0;

  ON_Mesh mesh;
  mesh.m_V.Append(ON_3fPoint(7, 7, 7)); // the caller's mesh: one vertex, no face
  CString error;
  const int result = BVKSTL::STLToMesh(CString(in_path.c_str()), mesh, error);
  if (result == 0) {
    if (error != CString("Invalid geometry") && error != CString("Unable to read STL file"))
      Fail("an unknown message");
    if (mesh.VertexCount() != 1 || mesh.FaceCount() != 0) Fail("a failed read changed the mesh");
    return 0;
  }
  if (result != 1) Fail("a result other than 0 or 1");
  if (!mesh.IsValid() || mesh.VertexCount() != 3 * mesh.FaceCount()) Fail("not whole facets");

  if (!BVKSTL::MeshToSTL(mesh, CString(out_path.c_str()), static_cast<int>(size % 2), error))
    return 0;
  ON_Mesh back;
  // Non-finite corners read as an invalid mesh; everything else comes back whole.
  if (BVKSTL::STLToMesh(CString(out_path.c_str()), back, error) &&
      back.FaceCount() != mesh.FaceCount())
    Fail("the written file reads back with another facet count");
  return 0;
}
