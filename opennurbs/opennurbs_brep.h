// ON_Brep, a boundary representation, and its parts: vertices, edges (proxies of 3-D
// curves), trims (proxies of 2-D curves), loops and faces (proxies of surfaces).
#pragma once

#include "opennurbs_curve.h"
#include "opennurbs_curveproxy.h"
#include "opennurbs_pointgeometry.h"
#include "opennurbs_surface.h"
#include "opennurbs_surfaceproxy.h"

class ON_Brep;
class ON_BrepEdge;
class ON_BrepFace;
class ON_BrepLoop;
class ON_BrepTrim;

class ON_BrepVertex : public ON_Point {
  ON_OBJECT_DECLARE(ON_BrepVertex);

public:
  ON_BrepVertex() = default;
  explicit ON_BrepVertex(int vertex_index) : m_vertex_index(vertex_index) {}
  ON_BrepVertex(const ON_BrepVertex&) = default;
  ON_BrepVertex& operator=(const ON_BrepVertex&) = default;
  ~ON_BrepVertex() override = default;

  bool IsValid(ON_TextLog* text_log = nullptr) const override;
  bool SetPoint(const ON_3dPoint& p);
  ON_3dPoint Point() const { return point; }
  int EdgeCount() const { return m_ei.Count(); }

  int m_vertex_index = -1;  // position in ON_Brep::m_V; -1 when deleted
  ON_SimpleArray<int> m_ei; // edges that start or end here
  double m_tolerance = ON_UNSET_VALUE;
};

class ON_BrepEdge : public ON_CurveProxy {
  ON_OBJECT_DECLARE(ON_BrepEdge);

public:
  ON_BrepEdge() = default;
  explicit ON_BrepEdge(int edge_index) : m_edge_index(edge_index) {}
  ON_BrepEdge(const ON_BrepEdge&) = default;
  ON_BrepEdge& operator=(const ON_BrepEdge&) = default;
  ~ON_BrepEdge() override = default;

  bool IsValid(ON_TextLog* text_log = nullptr) const override;
  ON_Brep* Brep() const { return m_brep; }
  // The brep's 3-D curve this edge uses, or null.
  const ON_Curve* EdgeCurveOf() const;
  int TrimCount() const { return m_ti.Count(); }

  int m_edge_index = -1;    // position in ON_Brep::m_E; -1 when deleted
  int m_c3i = -1;           // 3-D curve in ON_Brep::m_C3
  int m_vi[2] = {-1, -1};   // start and end vertex
  ON_SimpleArray<int> m_ti; // trims that use the edge
  double m_tolerance = ON_UNSET_VALUE;
  ON_Brep* m_brep = nullptr;
};

class ON_BrepTrim : public ON_CurveProxy {
  ON_OBJECT_DECLARE(ON_BrepTrim);

public:
  enum TYPE {
    unknown = 0,
    boundary = 1, // its edge has this trim only
    mated = 2,    // its edge joins two faces (or two places of one face)
    seam = 3,     // its edge is used twice by the same loop
    singular = 4, // no edge: the 2-D curve maps to a point of the surface
    trim_type_count = 5
  };

  ON_BrepTrim() = default;
  explicit ON_BrepTrim(int trim_index) : m_trim_index(trim_index) {}
  ON_BrepTrim(const ON_BrepTrim&) = default;
  ON_BrepTrim& operator=(const ON_BrepTrim&) = default;
  ~ON_BrepTrim() override = default;

  bool IsValid(ON_TextLog* text_log = nullptr) const override;
  ON_Brep* Brep() const { return m_brep; }
  ON_BrepLoop* Loop() const;
  ON_BrepFace* Face() const;
  ON_BrepEdge* Edge() const;
  // The brep's 2-D curve this trim uses, or null.
  const ON_Curve* TrimCurveOf() const;

  int m_trim_index = -1; // position in ON_Brep::m_T; -1 when deleted
  int m_c2i = -1;        // 2-D curve in ON_Brep::m_C2
  int m_ei = -1;         // edge, -1 for singular trims
  int m_vi[2] = {-1, -1};
  bool m_bRev3d = false; // runs against its edge
  TYPE m_type = unknown;
  ON_Surface::ISO m_iso = ON_Surface::not_iso;
  int m_li = -1; // loop
  double m_tolerance[2] = {ON_UNSET_VALUE, ON_UNSET_VALUE};
  ON_BoundingBox m_pbox; // box in the surface's parameter space
  double m__legacy_2d_tol = ON_UNSET_VALUE;
  double m__legacy_3d_tol = ON_UNSET_VALUE;
  int m__legacy_flags = 0;
  ON_Brep* m_brep = nullptr;
};

class ON_BrepLoop : public ON_Geometry {
  ON_OBJECT_DECLARE(ON_BrepLoop);

public:
  enum TYPE { unknown = 0, outer = 1, inner = 2, slit = 3, type_count = 4 };

  ON_BrepLoop() = default;
  explicit ON_BrepLoop(int loop_index) : m_loop_index(loop_index) {}
  ON_BrepLoop(const ON_BrepLoop&) = default;
  ON_BrepLoop& operator=(const ON_BrepLoop&) = default;
  ~ON_BrepLoop() override = default;

  bool IsValid(ON_TextLog* text_log = nullptr) const override;
  int Dimension() const override { return 2; }
  ON_Brep* Brep() const { return m_brep; }
  ON_BrepFace* Face() const;
  int TrimCount() const { return m_ti.Count(); }
  ON_BrepTrim* Trim(int loop_trim_index) const;

  int m_loop_index = -1;    // position in ON_Brep::m_L; -1 when deleted
  ON_SimpleArray<int> m_ti; // trims in order around the loop
  TYPE m_type = unknown;
  int m_fi = -1; // face
  ON_BoundingBox m_pbox;
  ON_Brep* m_brep = nullptr;
};

class ON_BrepFace : public ON_SurfaceProxy {
  ON_OBJECT_DECLARE(ON_BrepFace);

public:
  ON_BrepFace() = default;
  explicit ON_BrepFace(int face_index) : m_face_index(face_index) {}
  ON_BrepFace(const ON_BrepFace&) = default;
  ON_BrepFace& operator=(const ON_BrepFace&) = default;
  ~ON_BrepFace() override = default;

  bool IsValid(ON_TextLog* text_log = nullptr) const override;
  ON_Brep* Brep() const { return m_brep; }
  int LoopCount() const { return m_li.Count(); }
  ON_BrepLoop* Loop(int face_loop_index) const;
  ON_BrepLoop* OuterLoop() const;
  // The brep's surface this face uses, or null.
  const ON_Surface* SurfaceOf() const;

  int m_face_index = -1;    // position in ON_Brep::m_F; -1 when deleted
  ON_SimpleArray<int> m_li; // loops, the outer one first
  int m_si = -1;            // surface in ON_Brep::m_S
  bool m_bRev = false;      // the face's normal is opposite to the surface's
  int m_face_material_channel = 0;
  ON_UUID m_face_uuid = ON_nil_uuid;
  ON_BoundingBox m_bbox;
  ON_Brep* m_brep = nullptr;
};

class ON_BrepVertexArray : public ON_ObjectArray<ON_BrepVertex> {};
class ON_BrepEdgeArray : public ON_ObjectArray<ON_BrepEdge> {};
class ON_BrepTrimArray : public ON_ObjectArray<ON_BrepTrim> {};
class ON_BrepLoopArray : public ON_ObjectArray<ON_BrepLoop> {};
class ON_BrepFaceArray : public ON_ObjectArray<ON_BrepFace> {};

class ON_Brep : public ON_Geometry {
  ON_OBJECT_DECLARE(ON_Brep);

public:
  ON_Brep() = default;
  // Deep copies: the copy owns copies of every curve and surface, and every element's
  // proxy and back pointer refers to the copy.
  ON_Brep(const ON_Brep& src);
  ON_Brep& operator=(const ON_Brep& src);
  ~ON_Brep() override;

  static ON_Brep* New() { return new ON_Brep(); }
  void Destroy();

  bool IsValid(ON_TextLog* text_log = nullptr) const override;
  // Version 3 archives get the brep as it is; version 2 archives a copy whose edges and trims
  // use whole, unreversed NURBS curves and whose surfaces are NURBS surfaces.
  bool Write(ON_BinaryArchive& archive) const override;
  // Reads every brep form of version 2 and 3 archives. Every index inside the record is
  // checked; a record that refers outside its own arrays is a failed read.
  bool Read(ON_BinaryArchive& archive) override;
  ON::object_type ObjectType() const override;
  int Dimension() const override { return 3; }
  bool GetBBox(double* boxmin, double* boxmax, bool bGrowBox = false) const override;
  bool Transform(const ON_Xform& xform) override;
  ON_Object* ArchiveSubstitute(int) const override { return nullptr; }

  // Building. The Add functions take ownership and return the new index.
  int AddTrimCurve(ON_Curve* curve);
  int AddEdgeCurve(ON_Curve* curve);
  int AddSurface(ON_Surface* surface);
  ON_BrepVertex& NewVertex();
  ON_BrepVertex& NewVertex(ON_3dPoint vertex_point, double vertex_tolerance = ON_UNSET_VALUE);
  // An edge over the whole 3-D curve (or sub_domain of it) from v0 to v1.
  ON_BrepEdge& NewEdge(ON_BrepVertex& v0, ON_BrepVertex& v1, int c3i,
                       const ON_Interval* sub_domain = nullptr,
                       double edge_tolerance = ON_UNSET_VALUE);
  ON_BrepFace& NewFace(int si);
  ON_BrepLoop& NewLoop(ON_BrepLoop::TYPE loop_type, ON_BrepFace& face);
  // A trim of the loop over the whole 2-D curve c2i, used with edge (bRev3d: against it).
  ON_BrepTrim& NewTrim(ON_BrepEdge& edge, bool bRev3d, ON_BrepLoop& loop, int c2i);
  // A trim without an edge at a surface point (a pole).
  ON_BrepTrim& NewSingularTrim(const ON_BrepVertex& vertex, ON_BrepLoop& loop, ON_Surface::ISO iso,
                               int c2i);
  // Boundary, mated or seam from how many trims use each edge, and where.
  void SetTrimTypeFlags();
  // Iso flags of every trim from its 2-D curve and its face's surface.
  void SetTrimIsoFlags();

  // Topology questions.
  bool IsSolid() const;    // every edge is used by exactly two trims
  bool IsManifold() const; // no edge is used by more than two trims
  // Re-points every proxy and back pointer at this brep's own curves, surfaces and arrays.
  // Fails (leaving the proxies unset) when an index is outside its array.
  bool SetProxyPointers();
  // True when every index of every element lies inside the array it refers to (-1 allowed
  // where the format allows "none").
  bool IndicesAreValid() const;

  ON_CurveArray m_C2;  // 2-D trim curves
  ON_CurveArray m_C3;  // 3-D edge curves
  ON_SurfaceArray m_S; // surfaces of the faces
  ON_BrepVertexArray m_V;
  ON_BrepEdgeArray m_E;
  ON_BrepTrimArray m_T;
  ON_BrepLoopArray m_L;
  ON_BrepFaceArray m_F;
  ON_BoundingBox m_bbox;
  // 0 unknown, 1 solid with outward normals, 2 solid with inward normals, 3 not solid.
  int m_is_solid = 0;

private:
  friend class ON_BrepArchiveIO;
};
