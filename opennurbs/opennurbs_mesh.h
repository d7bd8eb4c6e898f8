// ON_Mesh: a polygon mesh of triangles and quads over single-precision vertices, with
// optional per-vertex normals, texture coordinates, surface parameters, curvatures and colours.
#pragma once

#include "opennurbs_color.h"
#include "opennurbs_geometry.h"
#include "opennurbs_point.h"

#include <memory>
#include <vector>

// Four vertex indices; a triangle repeats its third index in the fourth place.
struct ON_MeshFace {
  int vi[4];

  bool IsTriangle() const { return vi[2] == vi[3]; }
  bool IsQuad() const { return vi[2] != vi[3]; }
  // Indices inside [0, vertex_count) and the corners distinct.
  bool IsValid(int vertex_count) const;
  void Flip();
};

struct ON_SurfaceCurvature {
  double k1;
  double k2;
};

class ON_Mesh;

// All mesh vertices at one location.
struct ON_MeshTopologyVertex {
  int m_tope_count; // edges that start or end here, ascending
  const int* m_topei;
  int m_v_count; // mesh vertices at this location
  const int* m_vi;
};

// An edge always runs from the lower to the higher topological vertex index.
struct ON_MeshTopologyEdge {
  int m_topvi[2];
  int m_topf_count; // faces using the edge, ascending (a face may appear twice)
  const int* m_topfi;
};

// Side k of a face runs from corner k-1 (corner 3 for side 0) to corner k. m_reve[k] is set
// when the edge runs against the side. A triangle repeats its third edge as the fourth.
struct ON_MeshTopologyFace {
  int m_topei[4];
  char m_reve[4];
  bool IsTriangle() const { return m_topei[2] == m_topei[3] && m_topei[0] != m_topei[1]; }
  bool IsQuad() const { return m_topei[2] != m_topei[3]; }
  bool IsValid() const { return m_topei[0] != m_topei[1]; }
};

// The connectivity of a mesh's faces through shared vertex locations. Built from the mesh
// that owns it; the lists of vertices and edges point into the topology's own storage.
class ON_MeshTopology {
public:
  ON_MeshTopology() = default;
  ON_MeshTopology(const ON_MeshTopology&) = delete;
  ON_MeshTopology& operator=(const ON_MeshTopology&) = delete;

  bool Create(const ON_Mesh& mesh);
  void Destroy();
  bool IsValid() const { return m_bIsValid; }
  int TopVertexCount() const { return m_topv.Count(); }
  int TopEdgeCount() const { return m_tope.Count(); }
  int TopFaceCount() const { return m_topf.Count(); }
  ON_3fPoint TopVertexPoint(int topv_index) const;

  const ON_Mesh* m_mesh = nullptr;
  ON_SimpleArray<int> m_topv_map; // mesh vertex -> topological vertex
  ON_SimpleArray<ON_MeshTopologyVertex> m_topv;
  ON_SimpleArray<ON_MeshTopologyEdge> m_tope;
  ON_SimpleArray<ON_MeshTopologyFace> m_topf;

private:
  // The steps of Create, in order; each reads what the ones before it built. A step that
  // answers false could not get memory: Create fails.
  bool GroupVertices(const ON_Mesh& mesh);
  void CreateEdges(const ON_Mesh& mesh);
  void ListVertexEdges();
  bool AssignFaceSides(const ON_Mesh& mesh);
  void ClearUnsidedFaces(const ON_Mesh& mesh);
  // The topological vertices of a face's four corners.
  void FaceCorners(const ON_MeshFace& face, int corners[4]) const;

  bool m_bIsValid = false;
  std::vector<int> m_vi_pool;
  std::vector<int> m_topei_pool;
  std::vector<int> m_topfi_pool;
};

class ON_Mesh : public ON_Geometry {
  ON_OBJECT_DECLARE(ON_Mesh);

public:
  ON_Mesh();
  ON_Mesh(int initial_face_array_capacity, int initial_vertex_array_capacity,
          bool bHasVertexNormals, bool bHasTextureCoordinates);
  ON_Mesh(const ON_Mesh&) = default;
  // All or nothing: when memory runs out for an array of the copy, this mesh keeps what it
  // held (the failure is counted, see ON_OutOfMemoryCount).
  ON_Mesh& operator=(const ON_Mesh& src);
  ~ON_Mesh() override = default;

  void Destroy();
  void EmptyDefaultValues();

  // At least one face and three vertices, every face valid, and each optional per-vertex
  // array empty or as long as the vertex list.
  bool IsValid(ON_TextLog* text_log = nullptr) const override;
  bool Write(ON_BinaryArchive& archive) const override;
  bool Read(ON_BinaryArchive& archive) override;
  ON::object_type ObjectType() const override;
  int Dimension() const override { return 3; }
  bool GetBBox(double* boxmin, double* boxmax, bool bGrowBox = false) const override;
  bool Transform(const ON_Xform& xform) override;

  int VertexCount() const { return m_V.Count(); }
  int FaceCount() const { return m_F.Count(); }
  int QuadCount() const;
  int TriangleCount() const;
  bool HasVertexNormals() const;
  bool HasFaceNormals() const;
  bool HasTextureCoordinates() const;
  bool HasSurfaceParameters() const;
  bool HasPrincipalCurvatures() const;
  bool HasVertexColors() const;

  // Set an existing entry, or append when the index is the current count.
  bool SetVertex(int vertex_index, const ON_3dPoint& vertex_location);
  bool SetVertex(int vertex_index, const ON_3fPoint& vertex_location);
  bool SetVertexNormal(int vertex_index, const ON_3dVector& normal);
  bool SetTextureCoord(int vertex_index, double s, double t);
  bool SetTriangle(int face_index, int a, int b, int c);
  bool SetQuad(int face_index, int a, int b, int c, int d);

  // Adds the other mesh's vertices and faces after this one's (face indices shifted).
  // Optional per-vertex data survives only when both meshes have it.
  bool Append(const ON_Mesh& mesh);
  // Removes faces with an index outside the vertex list or fewer than three distinct
  // corners; a quad with one repeated corner becomes a triangle. Returns the number removed.
  int CullDegenerateFaces();
  // Removes vertices no face uses, renumbering the others in their order.
  int CullUnusedVertices();
  // Both culls, then trims the arrays.
  bool Compact();
  // Splits each valid quad along its shorter diagonal: the first triangle stays in place,
  // the second is appended at the end of the face list.
  bool ConvertQuadsToTriangles();
  bool ComputeFaceNormals();

  // Built on the first request and kept until DestroyTopology (or an edit made through the
  // mesh's own functions); copies of the mesh start without one.
  const ON_MeshTopology& Topology() const;
  void DestroyTopology();

  ON_3fPointArray m_V;
  ON_SimpleArray<ON_MeshFace> m_F;
  ON_3fVectorArray m_N;  // vertex normals
  ON_3fVectorArray m_FN; // face normals
  ON_2fPointArray m_T;   // texture coordinates
  ON_2dPointArray m_S;   // surface parameters
  ON_SimpleArray<ON_SurfaceCurvature> m_K;
  ON_SimpleArray<ON_Color> m_C;

  // Texture packing of meshes made from surfaces; unset for other meshes.
  ON_Interval m_packed_tex_domain[2];
  ON_Interval m_srf_domain[2];
  double m_srf_scale[2];
  bool m_packed_tex_rotate = false;
  // -1 unknown, 0 open, 1 closed.
  int m_mesh_is_closed = -1;

private:
  // Holds the cached topology; copying a mesh never copies it.
  struct TopologyCache {
    TopologyCache() = default;
    TopologyCache(const TopologyCache&) {}
    TopologyCache& operator=(const TopologyCache&) {
      top.reset();
      return *this;
    }
    std::unique_ptr<ON_MeshTopology> top;
  };
  mutable TopologyCache m_top;

  bool ReadFaces(ON_BinaryArchive& file, int face_count);
  bool WriteFaces(ON_BinaryArchive& file) const;
  bool ReadVertexArraysV1(ON_BinaryArchive& file);
  bool ReadVertexArraysV3(ON_BinaryArchive& file, int vertex_count, int minor_version);
  bool WriteVertexArraysV3(ON_BinaryArchive& file) const;
};
