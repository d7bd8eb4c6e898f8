// BVKSAT: meshes as ACIS SAT text of save version 400. Each mesh is one body of planar faces
// bounded by loops of straight edges, with partner coedges across shared mesh edges. Either
// MeshToSAT for a whole file, or the sequence WriteStart, WriteMeshToSATFile per body,
// WriteEnd over a file the caller opens in text mode.
#pragma once

#include "BVKIODefs.h"

#include <afxwin.h>
#include <cstdio>

#include "opennurbs.h"

class BVKProgress;

// One planar face of a body: its records, its sides and its plane.
struct BVKIO_API stSATPlanarFace {
  int m_quad;     // 1 for a quad, 0 for a triangle
  int m_face;     // record numbers of the face, the next face (-1 for the last),
  int m_nextFace; // its loop and its plane surface
  int m_loop;
  int m_surface;
  int m_coedge[4];   // coedge of sides 0-3; a triangle repeats its third
  int m_reversed[4]; // 1 when the side's edge runs against the side
  int m_edge[4];     // edge of sides 0-3; a triangle repeats its third
  ON_3dPoint m_corner[4];
  ON_3dVector m_normal;     // unit normal of the plane through corners 0, 1, 2 (or zero)
  ON_3dVector m_uDirection; // corner 1 minus corner 0
  int m_partner[4];         // partner coedge of each side, -1 for none
};

// One edge of a body: its record and its two vertex records.
struct BVKIO_API stSATEdge {
  int m_record;
  int m_vertex1;
  int m_vertex2;
};

class BVKIO_API BVKSAT {
public:
  BVKSAT();
  ~BVKSAT();
  BVKSAT& operator=(const BVKSAT&);

  // The three header lines, for `bodies` bodies. Returns 1.
  static int WriteStart(const CString& path, FILE* file, int bodies, CString& error);
  // The records of one body, numbered from `index`; on return `index` is the number after
  // the body's last record. A non-zero `progress` shows "Processing mesh". Returns 1.
  static int WriteMeshToSATFile(const ON_Mesh& mesh, FILE* file, int& index, int progress,
                                CString& error);
  // "End-of-ACIS-data" (no line end), then closes the file. Returns 1.
  static int WriteEnd(FILE* file, CString& error);
  // A whole file of one body. "Unable to write to file", also when a write or the close
  // fails.
  static int MeshToSAT(const ON_Mesh& mesh, CString path, int progress, CString& error);
  // One mesh: as above; otherwise the join of all meshes as one body. `unused` has no effect.
  static int MeshToSAT(const ON_ClassArray<ON_Mesh>& meshes, CString path, int unused, int progress,
                       CString& error);

protected:
  // Sides on one edge name each other as partners: two faces pair up, three or more form a
  // ring in face order; a side alone on its edge keeps -1.
  static void SetCoedgePartners(stSATPlanarFace*& faces, int count, int progress,
                                BVKProgress& window);
  // The coedge of the first face side on the edge record, or -1.
  static int GetCoedgeFromEdge(stSATPlanarFace*& faces, int count, int edge);
  // The first edge record that starts or ends at the vertex record, or -1.
  static int GetEdgeFromVertex(stSATEdge*& edges, int count, int vertex);

private:
  // The bodies of the functions above. Each of those runs its body behind the library's
  // failure boundary (BVKIOGuard.h): running out of memory gives its failure answer.
  static int WriteMeshToSATFileUnguarded(const ON_Mesh& mesh, FILE* file, int& index, int progress,
                                         CString& error);
  static int MeshToSATUnguarded(const ON_Mesh& mesh, CString path, int progress, CString& error);
  static int MeshToSATUnguarded(const ON_ClassArray<ON_Mesh>& meshes, CString path, int unused,
                                int progress, CString& error);
  static void SetCoedgePartnersUnguarded(stSATPlanarFace*& faces, int count, int progress,
                                         BVKProgress& window);
};
