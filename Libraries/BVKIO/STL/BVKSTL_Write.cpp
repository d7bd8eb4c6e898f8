// The writing half of BVKSTL: one mesh or the join of several as binary or ASCII STL.
//
// Faces that name a vertex outside the mesh's vertex list are not written, and the binary
// count is the number of facets actually written. The file replaces the target only when it
// is whole (bvkwin::AtomicFileWriter); a failed write answers 0 with the writer's message, like
// a file that does not open, and leaves the target as it was.
#include "StdAfx.h"

#include "BVKGeo.h"
#include "BVKSTL.h"
#include "BVKIOGuard.h"

#include <cstring>

namespace {

const char kBinaryHeader[] = "Binary STL file\nCreated by BVKIO (Kovrel Input Output Library)\n";

bool FaceInside(const ON_MeshFace& face, int vertexCount) {
  for (int index : face.vi)
    if (index < 0 || index >= vertexCount) return false;
  return true;
}

void PutFloats(unsigned char*& out, const ON_3dPoint& p) {
  const float xyz[3] = {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)};
  std::memcpy(out, xyz, sizeof xyz);
  out += sizeof xyz;
}

} // namespace

int BVKSTL::MeshToSTL(const ON_Mesh& mesh, CString path, int binary, CString& error) {
  return bvkio::Guard([&] { return MeshToSTLUnguarded(mesh, path, binary, error); },
                      [&] { return bvkio::Failed(0, error, "Unable to write to STL file"); });
}

int BVKSTL::MeshToSTLUnguarded(const ON_Mesh& mesh, CString path, int binary, CString& error) {
  bvkwin::AtomicFileWriter output;
  FILE* file = output.Open(path.GetString(), binary ? "wb" : "w");
  if (!file) {
    error = "Unable to write to STL file";
    return 0;
  }
  ON_Mesh copy(mesh);
  if (copy.QuadCount() > 0) copy.ConvertQuadsToTriangles();

  const int vertexCount = copy.VertexCount();
  const int faceCount = copy.FaceCount();
  if (binary) {
    unsigned char head[84] = {};
    std::memcpy(head, kBinaryHeader, sizeof kBinaryHeader - 1);
    std::int32_t written = 0;
    for (int i = 0; i < faceCount; ++i)
      if (FaceInside(copy.m_F[i], vertexCount)) ++written;
    std::memcpy(head + 80, &written, 4);
    std::fwrite(head, 1, sizeof head, file);
  } else {
    std::fputs("solid\n", file);
  }
  for (int i = 0; i < faceCount; ++i) {
    const ON_MeshFace& face = copy.m_F[i];
    if (!FaceInside(face, vertexCount)) continue;
    WriteFace(file, ON_3dPoint(copy.m_V[face.vi[0]]), ON_3dPoint(copy.m_V[face.vi[1]]),
              ON_3dPoint(copy.m_V[face.vi[2]]), binary);
  }
  if (!binary) std::fputs("endsolid\n", file);
  if (!output.Commit()) {
    error = "Unable to write to STL file";
    return 0;
  }
  return 1;
}

int BVKSTL::MeshToSTL(const ON_ClassArray<ON_Mesh>& meshes, CString path, int binary,
                      CString& error) {
  return bvkio::Guard([&] { return MeshToSTLUnguarded(meshes, path, binary, error); },
                      [&] { return bvkio::Failed(0, error, "Unable to write to STL file"); });
}

int BVKSTL::MeshToSTLUnguarded(const ON_ClassArray<ON_Mesh>& meshes, CString path, int binary,
                               CString& error) {
  if (meshes.Count() == 1) return MeshToSTL(meshes[0], path, binary, error);
  ON_Mesh joined;
  BVKMesh::Combine(meshes, joined);
  return MeshToSTL(joined, path, binary, error);
}

void BVKSTL::WriteFace(FILE* file, ON_3dPoint first, ON_3dPoint second, ON_3dPoint third,
                       int binary) {
  ON_3dVector normal;
  if (!normal.PerpendicularTo(first, second, third)) normal = ON_3dVector(0.0, 0.0, 0.0);
  normal = ON_3dVector(normal.x + 0.0, normal.y + 0.0, normal.z + 0.0); // no "-0.000000"
  if (binary) {
    unsigned char record[50];
    unsigned char* out = record;
    PutFloats(out, ON_3dPoint(normal));
    PutFloats(out, first);
    PutFloats(out, second);
    PutFloats(out, third);
    out[0] = out[1] = 0;
    std::fwrite(record, 1, sizeof record, file);
    return;
  }
  // Every value goes through a 32-bit float before it is printed.
  auto f = [](double v) { return static_cast<double>(static_cast<float>(v)); };
  // Room for twelve values of the largest float (47 characters each) and the words.
  char text[1024];
  const int n = std::snprintf(
      text, sizeof text,
      "  facet normal %f %f %f\n    outer loop\n      vertex %f %f %f\n      vertex %f %f %f\n"
      "      vertex %f %f %f\n    endloop\n  endfacet\n",
      f(normal.x), f(normal.y), f(normal.z), f(first.x), f(first.y), f(first.z), f(second.x),
      f(second.y), f(second.z), f(third.x), f(third.y), f(third.z));
  if (n > 0) std::fwrite(text, 1, static_cast<size_t>(n), file);
}
