// Fuzz target of the OBJ reader: the input is read into one mesh and into one mesh per
// group. The single read answers 1 with a valid mesh or 0 with one of its two messages and
// the caller's mesh untouched; the grouped read answers 1, appending only valid meshes after
// what the array held.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "BVKOBJ.h"
#include "fuzz_scratch.h"

namespace {

[[noreturn]] void Fail(const char* why) {
  std::fprintf(stderr, "fuzz_obj: %s\n", why);
  std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string in_path = bvk_fuzz::ScratchPath("-in.obj");
  if (!bvk_fuzz::WriteFile(in_path, data, size)) return 0;
  const CString path(in_path.c_str());

  ON_Mesh mesh;
  mesh.m_V.Append(ON_3fPoint(7, 7, 7));
  CString error;
  const int result = BVKOBJ::OBJToMesh(path, mesh, error);
  if (result == 0) {
    if (error != CString("Mesh has invalid geometry") && error != CString("Unable to read OBJ file"))
      Fail("an unknown message");
    if (mesh.VertexCount() != 1 || mesh.FaceCount() != 0) Fail("a failed read changed the mesh");
  } else if (result != 1 || !mesh.IsValid()) {
    Fail("a single read answered neither 0 nor a valid mesh");
  }

  ON_ClassArray<ON_Mesh> meshes;
  meshes.AppendNew();
  if (BVKOBJ::OBJToMesh(path, meshes, error) != 1) Fail("the grouped read did not answer 1");
  if (meshes[0].VertexCount() != 0) Fail("the grouped read changed what the array held");
  for (int i = 1; i < meshes.Count(); ++i)
    if (!meshes[i].IsValid()) Fail("the grouped read appended an invalid mesh");
  return 0;
}
