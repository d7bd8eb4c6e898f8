// BVKOBJ: Wavefront OBJ files. The reading half takes vertex positions and faces of three or
// four corners into one mesh, or into one mesh per group; the writing half writes meshes as
// one OBJ file, optionally with an MTL file of plain colour materials beside it.
#pragma once

#include "BVKIODefs.h"

#include <afxwin.h>

#include "opennurbs.h"

class BVKIO_API BVKOBJ {
public:
  BVKOBJ();
  ~BVKOBJ();
  BVKOBJ& operator=(const BVKOBJ&);

  // ----- Reading -------------------------------------------------------------------------------
  // One mesh over the file's vertices; on failure the mesh is left as it was.
  // "Unable to read OBJ file", "Mesh has invalid geometry".
  static int OBJToMesh(CString path, ON_Mesh& mesh, CString& error);
  // One mesh per group (each face with vertices of its own), then the faces outside any
  // group, appended to `meshes` after what it holds. "Unable to read OBJ file"; once the file
  // has opened the result is 1.
  static int OBJToMesh(CString path, ON_ClassArray<ON_Mesh>& meshes, CString& error);

  // ----- Writing -------------------------------------------------------------------------------
  // Writes the MTL file beside the OBJ path, one material per colour; `mtlName` receives the
  // MTL file name (without folder) before the file is opened. "Unable to write to MTL file".
  static int WriteMTLFile(CString objPath, const ON_SimpleArray<ON_Color>& colors, CString& mtlName,
                          CString& error);
  // The mesh as group "Object1", with "Material1" when `writeMTL` is non-zero.
  // "Unable to write to OBJ file", or the MTL writer's message.
  static int MeshToOBJ(const ON_Mesh& mesh, CString path, int writeMTL, CString& error);
  // One mesh: as above. Otherwise one group (and material) per mesh, or with `combine`
  // non-zero the join of all meshes as one group.
  static int MeshToOBJ(ON_ClassArray<ON_Mesh>& meshes, CString path, int writeMTL, int combine,
                       CString& error);

protected:
  // The names of a group line (beginning with "g "), in their order on the line.
  static void GetLineGroupNames(const TCHAR* line, CStringArray& names);
  // Adds each name that `allNames` does not hold yet, in order.
  static void AddToGroupNames(const CStringArray& names, CStringArray& allNames);
  // 1 when the face line is accepted (a, b, c, d one-based; d -1 for a triangle), else 0.
  static int GetVertexNumbers(const TCHAR* line, int vertexCount, int& a, int& b, int& c, int& d);

private:
  // The bodies of the functions above. Each of those runs its body behind the library's
  // failure boundary (BVKIOGuard.h): running out of memory gives its failure answer.
  static int OBJToMeshUnguarded(CString path, ON_Mesh& mesh, CString& error);
  static int OBJToMeshUnguarded(CString path, ON_ClassArray<ON_Mesh>& meshes, CString& error);
  static int WriteMTLFileUnguarded(CString objPath, const ON_SimpleArray<ON_Color>& colors,
                                   CString& mtlName, CString& error);
  static int MeshToOBJUnguarded(const ON_Mesh& mesh, CString path, int writeMTL, CString& error);
  static int MeshToOBJUnguarded(ON_ClassArray<ON_Mesh>& meshes, CString path, int writeMTL,
                                int combine, CString& error);
  static void GetLineGroupNamesUnguarded(const TCHAR* line, CStringArray& names);
  static void AddToGroupNamesUnguarded(const CStringArray& names, CStringArray& allNames);
  static int GetVertexNumbersUnguarded(const TCHAR* line, int vertexCount, int& a, int& b, int& c,
                                       int& d);
};
