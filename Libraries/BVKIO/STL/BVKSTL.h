// BVKSTL: the library's STL interface. Reads an ASCII or binary STL file into one mesh, writes
// a mesh (or the join of several) as ASCII or binary STL, and asks for the file type in the
// "STL Export Options" dialog.
#pragma once

#include "BVKIODefs.h"

#include <afxwin.h>
#include <cstdio>

#include "opennurbs.h"

class BVKIO_API BVKSTL {
public:
  BVKSTL();
  ~BVKSTL();
  BVKSTL& operator=(const BVKSTL&);

  // Replaces `mesh` by the file's facets (three new vertices and one triangle each, in file
  // order); on failure the mesh is left as it was. "Unable to read STL file",
  // "Invalid geometry".
  static int STLToMesh(CString path, ON_Mesh& mesh, CString& error);
  // Binary when `binary` is non-zero, else ASCII; quads are written as two facets.
  // "Unable to write to STL file", also when a write or the close fails.
  static int MeshToSTL(const ON_Mesh& mesh, CString path, int binary, CString& error);
  // One mesh: as above; none or several: their join.
  static int MeshToSTL(const ON_ClassArray<ON_Mesh>& meshes, CString path, int binary,
                       CString& error);
  // 0 ASCII, 1 Binary. 0 when cancelled (the argument unchanged), else 1.
  static int GetSTLExportOptions(int& fileType);

protected:
  static int GetNumFacets(FILE* file);
  static void ReadBinarySTLFile(FILE* file, ON_Mesh& mesh);
  static void ReadAsciiSTLFile(FILE* file, int count, ON_Mesh& mesh);
  static void WriteFace(FILE* file, ON_3dPoint first, ON_3dPoint second, ON_3dPoint third,
                        int binary);

private:
  // The bodies of the functions above. Each of those runs its body behind the library's
  // failure boundary (BVKIOGuard.h): running out of memory gives its failure answer.
  static int STLToMeshUnguarded(CString path, ON_Mesh& mesh, CString& error);
  static int MeshToSTLUnguarded(const ON_Mesh& mesh, CString path, int binary, CString& error);
  static int MeshToSTLUnguarded(const ON_ClassArray<ON_Mesh>& meshes, CString path, int binary,
                                CString& error);
  static int GetSTLExportOptionsUnguarded(int& fileType);
  static int GetNumFacetsUnguarded(FILE* file);
  static void ReadBinarySTLFileUnguarded(FILE* file, ON_Mesh& mesh);
  static void ReadAsciiSTLFileUnguarded(FILE* file, int count, ON_Mesh& mesh);
};
