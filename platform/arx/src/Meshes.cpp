// Mesh entities of the host API stand-in: polyface meshes with their vertices and face
// records, polygon meshes with their vertices, and 3D faces.
#include <cstdlib>

#include "EntityHelpers.h"
#include "arx/arxsim_host.h"

using arxsim::getChecked;
using arxsim::setChecked;

namespace {
// The cap applies to the vertex count, the face count and the absolute value of each face's vertex
// number, all checked in appendSub.
const int kMaxCount = 32767; // counts and vertex numbers are 16-bit
}

ARXSIM_DEFINE_MEMBERS(AcDbPolyFaceMeshVertex, AcDbVertex, "VERTEX")
ARXSIM_DEFINE_MEMBERS(AcDbFaceRecord, AcDbVertex, "VERTEX")
ARXSIM_DEFINE_MEMBERS(AcDbPolyFaceMesh, AcDbEntity, "POLYLINE")
ARXSIM_DEFINE_MEMBERS(AcDbPolygonMeshVertex, AcDbVertex, "VERTEX")
ARXSIM_DEFINE_MEMBERS(AcDbPolygonMesh, AcDbEntity, "POLYLINE")
ARXSIM_DEFINE_MEMBERS(AcDbFace, AcDbEntity, "3DFACE")

// ---- Polyface mesh ------------------------------------------------------------------------

AcGePoint3d AcDbPolyFaceMeshVertex::position() const {
  // Reads through getChecked. A read of a vertex that is not open records a breach but still
  // returns the stored position.
  return getChecked(this, m_position);
}

Acad::ErrorStatus AcDbPolyFaceMeshVertex::setPosition(const AcGePoint3d& p) {
  // setChecked stores the point only when the vertex is open for write. Otherwise the position
  // stays as it was and the error is returned.
  return setChecked(this, m_position, p);
}

Acad::ErrorStatus AcDbPolyFaceMeshVertex::transformBy(const AcGeMatrix3d& xform) {
  Acad::ErrorStatus es = assertWriteEnabled();
  if (es == Acad::eOk) m_position.transformBy(xform);
  return es;
}

void AcDbPolyFaceMeshVertex::arxsimDump(arxsim::DumpWriter& out) const {
  out.field("position", m_position);
}

// The four numbers are stored as given. They are checked only when the record is appended to a
// mesh.
AcDbFaceRecord::AcDbFaceRecord(Adesk::Int16 v0, Adesk::Int16 v1, Adesk::Int16 v2, Adesk::Int16 v3)
    : m_numbers{v0, v1, v2, v3} {}

// An index above 3 fails before any read check. Otherwise the number is written out even when the
// read check then fails, so the caller gets the value along with the error.
Acad::ErrorStatus AcDbFaceRecord::getVertexAt(Adesk::UInt16 index, Adesk::Int16& number) const {
  if (index > 3) return Acad::eInvalidIndex;
  number = m_numbers[index];
  return assertReadEnabled();
}

Acad::ErrorStatus AcDbFaceRecord::setVertexAt(Adesk::UInt16 index, Adesk::Int16 number) {
  if (index > 3) return Acad::eInvalidIndex;
  return setChecked(this, m_numbers[index], number);
}

// Writes the four numbers as one comma-joined field, for example "1,2,3,0".
void AcDbFaceRecord::arxsimDump(arxsim::DumpWriter& out) const {
  std::string text;
  for (int i = 0; i < 4; ++i)
    text += (i ? "," : "") + std::to_string(m_numbers[i]);
  out.field("face", text.c_str());
}

// Both vertex overloads and both face overloads come here. Checks run in this order: write access,
// null, an armed appendVertex fault, then that the sub-object is still new. Any refusal leaves the
// sub-object with the caller, changes no count and leaves id untouched.
Acad::ErrorStatus AcDbPolyFaceMesh::appendSub(AcDbObjectId* id, AcDbVertex* sub, bool isFace) {
  Acad::ErrorStatus es = assertWriteEnabled();
  if (es != Acad::eOk) return es;
  if (!sub) return Acad::eNullObjectPointer;
  es = arxsim::anyFaults() ? arxsim::faultAt("appendVertex") : Acad::eOk;
  if (es != Acad::eOk) return es;
  if (!sub->isNewObject()) return Acad::eAlreadyInDb;
  if (isFace) {
    auto* face = static_cast<AcDbFaceRecord*>(sub);
    // The face record is not open, so its numbers are read inside an inspection scope. That keeps
    // getVertexAt from recording a read breach.
    arxsim::InspectionScope quiet;
    for (Adesk::UInt16 i = 0; i < 4; ++i) {
      Adesk::Int16 n = 0;
      face->getVertexAt(i, n);
      // The first three numbers must be nonzero, and every number's absolute value must not exceed
      // the vertices appended so far. With 4 vertices, 1,2,-3,0 passes, while 1,2,5,0 fails on the
      // third corner.
      if ((n == 0 && i < 3) || std::abs(n) > m_vertices) return Acad::eInvalidFaceVertexIndex;
    }
    // The count rises only after all four numbers pass, so a refused face leaves the count
    // unchanged.
    if (m_faces >= kMaxCount) return Acad::eTooManyVertices;
    ++m_faces;
  } else {
    // All vertices must come before the first face record, because face numbers are checked
    // against the vertex count at the time they are appended.
    if (m_faces > 0) return Acad::eVertexAfterFace;
    if (m_vertices >= kMaxCount) return Acad::eTooManyVertices;
    ++m_vertices;
  }
  // adoptChild makes the sub-object resident when the mesh is, and otherwise only gives it an id.
  // Either way the id read on the next line is set.
  adoptChild(sub);
  if (id) *id = sub->objectId();
  return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyFaceMesh::appendVertex(AcDbPolyFaceMeshVertex* vertex) {
  return appendSub(nullptr, vertex, false);
}

Acad::ErrorStatus AcDbPolyFaceMesh::appendVertex(AcDbObjectId& id, AcDbPolyFaceMeshVertex* vertex) {
  return appendSub(&id, vertex, false);
}

Acad::ErrorStatus AcDbPolyFaceMesh::appendFaceRecord(AcDbFaceRecord* face) {
  return appendSub(nullptr, face, true);
}

Acad::ErrorStatus AcDbPolyFaceMesh::appendFaceRecord(AcDbObjectId& id, AcDbFaceRecord* face) {
  return appendSub(&id, face, true);
}

// The cap in appendSub keeps the count within the Int16 range of the result.
Adesk::Int16 AcDbPolyFaceMesh::numVertices() const {
  return static_cast<Adesk::Int16>(getChecked(this, m_vertices));
}

Adesk::Int16 AcDbPolyFaceMesh::numFaces() const {
  return static_cast<Adesk::Int16>(getChecked(this, m_faces));
}

// Returns a new iterator over a snapshot of the child ids: vertices and face records alike, in
// append order. The caller deletes it, and it counts as a live iterator until then.
AcDbObjectIterator* AcDbPolyFaceMesh::vertexIterator() const {
  assertReadEnabled();
  return new AcDbObjectIterator(childIds());
}

// Moves the vertices through their fields without opening them. Face records hold only vertex
// numbers, so they need no change.
Acad::ErrorStatus AcDbPolyFaceMesh::transformBy(const AcGeMatrix3d& xform) {
  Acad::ErrorStatus es = assertWriteEnabled();
  if (es != Acad::eOk) return es;
  for (AcDbObject* c : children()) {
    if (auto* v = AcDbPolyFaceMeshVertex::cast(c)) v->m_position.transformBy(xform);
  }
  return Acad::eOk;
}

// Vertices are numbered from v1 and faces from f1, in child order. Face numbers are read in an
// inspection scope because the records are not open.
void AcDbPolyFaceMesh::arxsimDump(arxsim::DumpWriter& out) const {
  AcDbEntity::arxsimDump(out);
  out.field("vertices", m_vertices);
  out.field("faces", m_faces);
  int v = 0, f = 0;
  for (AcDbObject* c : children()) {
    if (auto* vertex = AcDbPolyFaceMeshVertex::cast(c)) {
      out.field(("v" + std::to_string(++v)).c_str(), vertex->m_position);
    } else if (auto* face = AcDbFaceRecord::cast(c)) {
      arxsim::InspectionScope quiet;
      std::string text;
      for (Adesk::UInt16 i = 0; i < 4; ++i) {
        Adesk::Int16 n = 0;
        face->getVertexAt(i, n);
        text += (i ? "," : "") + std::to_string(n);
      }
      out.field(("f" + std::to_string(++f)).c_str(), text.c_str());
    }
  }
}

// ---- Polygon mesh -------------------------------------------------------------------------

AcGePoint3d AcDbPolygonMeshVertex::position() const {
  return getChecked(this, m_position);
}

Acad::ErrorStatus AcDbPolygonMeshVertex::setPosition(const AcGePoint3d& p) {
  return setChecked(this, m_position, p);
}

Acad::ErrorStatus AcDbPolygonMeshVertex::transformBy(const AcGeMatrix3d& xform) {
  Acad::ErrorStatus es = assertWriteEnabled();
  if (es == Acad::eOk) m_position.transformBy(xform);
  return es;
}

void AcDbPolygonMeshVertex::arxsimDump(arxsim::DumpWriter& out) const {
  out.field("position", m_position);
}

// The mesh type argument is not kept. Each point becomes a vertex child, adopted before close.
// close then finds a container and leaves the vertex alive instead of deleting it.
AcDbPolygonMesh::AcDbPolygonMesh(AcDb::PolyMeshType, Adesk::Int16 mSize, Adesk::Int16 nSize,
                                 const AcGePoint3dArray& vertices, Adesk::Boolean mClosed,
                                 Adesk::Boolean nClosed)
    : m_m(mSize), m_n(nSize), m_mClosed(mClosed), m_nClosed(nClosed) {
  for (int i = 0; i < vertices.length(); ++i) {
    AcDbPolygonMeshVertex* v = new AcDbPolygonMeshVertex(vertices[i]);
    adoptChild(v);
    v->close();
  }
}

Adesk::Int16 AcDbPolygonMesh::mSize() const {
  return getChecked(this, m_m);
}
Adesk::Int16 AcDbPolygonMesh::nSize() const {
  return getChecked(this, m_n);
}
Adesk::Boolean AcDbPolygonMesh::isMClosed() const {
  return getChecked(this, m_mClosed);
}
Adesk::Boolean AcDbPolygonMesh::isNClosed() const {
  return getChecked(this, m_nClosed);
}
// Sizes and closed flags are stored as given, without comparing them to the number of vertices
// held.
Acad::ErrorStatus AcDbPolygonMesh::setMSize(Adesk::Int16 m) {
  return setChecked(this, m_m, m);
}
Acad::ErrorStatus AcDbPolygonMesh::setNSize(Adesk::Int16 n) {
  return setChecked(this, m_n, n);
}
Acad::ErrorStatus AcDbPolygonMesh::makeMClosed() {
  return setChecked(this, m_mClosed, true);
}
Acad::ErrorStatus AcDbPolygonMesh::makeNClosed() {
  return setChecked(this, m_nClosed, true);
}

// Runs the same checks in the same order as the polyface append: write access, null, fault, new
// object.
Acad::ErrorStatus AcDbPolygonMesh::appendVertex(AcDbPolygonMeshVertex* vertex) {
  Acad::ErrorStatus es = assertWriteEnabled();
  if (es != Acad::eOk) return es;
  if (!vertex) return Acad::eNullObjectPointer;
  es = arxsim::anyFaults() ? arxsim::faultAt("appendVertex") : Acad::eOk;
  if (es != Acad::eOk) return es;
  if (!vertex->isNewObject()) return Acad::eAlreadyInDb;
  adoptChild(vertex);
  return Acad::eOk;
}

AcDbObjectIterator* AcDbPolygonMesh::vertexIterator() const {
  assertReadEnabled();
  return new AcDbObjectIterator(childIds());
}

// Moves only the polygon mesh vertex children, writing their fields without opening them.
Acad::ErrorStatus AcDbPolygonMesh::transformBy(const AcGeMatrix3d& xform) {
  Acad::ErrorStatus es = assertWriteEnabled();
  if (es != Acad::eOk) return es;
  for (AcDbObject* c : children()) {
    if (auto* v = AcDbPolygonMeshVertex::cast(c)) v->m_position.transformBy(xform);
  }
  return Acad::eOk;
}

// Vertex fields here are numbered from v0 in child order.
void AcDbPolygonMesh::arxsimDump(arxsim::DumpWriter& out) const {
  AcDbEntity::arxsimDump(out);
  out.field("m", int(m_m));
  out.field("n", int(m_n));
  out.field("mClosed", m_mClosed);
  out.field("nClosed", m_nClosed);
  int i = 0;
  for (AcDbObject* c : children()) {
    if (auto* v = AcDbPolygonMeshVertex::cast(c))
      out.field(("v" + std::to_string(i++)).c_str(), v->m_position);
  }
}

// ---- 3D face ------------------------------------------------------------------------------

AcDbFace::AcDbFace(const AcGePoint3d& p0, const AcGePoint3d& p1, const AcGePoint3d& p2,
                   const AcGePoint3d& p3, Adesk::Boolean e0, Adesk::Boolean e1, Adesk::Boolean e2,
                   Adesk::Boolean e3)
    : m_corners{p0, p1, p2, p3}, m_visible{e0, e1, e2, e3} {}

// The three-point form repeats the third point as the fourth corner, so a triangle is stored as
// four corners.
AcDbFace::AcDbFace(const AcGePoint3d& p0, const AcGePoint3d& p1, const AcGePoint3d& p2,
                   Adesk::Boolean e0, Adesk::Boolean e1, Adesk::Boolean e2, Adesk::Boolean e3)
    : m_corners{p0, p1, p2, p2}, m_visible{e0, e1, e2, e3} {}

// The index is checked first. The corner is copied out even if the read check then fails.
Acad::ErrorStatus AcDbFace::getVertexAt(Adesk::UInt16 index, AcGePoint3d& point) const {
  if (index > 3) return Acad::eInvalidIndex;
  point = m_corners[index];
  return assertReadEnabled();
}

Acad::ErrorStatus AcDbFace::setVertexAt(Adesk::UInt16 index, const AcGePoint3d& point) {
  if (index > 3) return Acad::eInvalidIndex;
  return setChecked(this, m_corners[index], point);
}

Acad::ErrorStatus AcDbFace::isEdgeVisibleAt(Adesk::UInt16 index, Adesk::Boolean& visible) const {
  if (index > 3) return Acad::eInvalidIndex;
  visible = m_visible[index];
  return assertReadEnabled();
}

// All four corners move, including a repeated third point, so a triangle stays a triangle.
Acad::ErrorStatus AcDbFace::transformBy(const AcGeMatrix3d& xform) {
  Acad::ErrorStatus es = assertWriteEnabled();
  if (es != Acad::eOk) return es;
  for (AcGePoint3d& p : m_corners)
    p.transformBy(xform);
  return Acad::eOk;
}

// Edge visibility is written as four characters, for example "1101" when only the third edge is
// hidden.
void AcDbFace::arxsimDump(arxsim::DumpWriter& out) const {
  AcDbEntity::arxsimDump(out);
  for (int i = 0; i < 4; ++i)
    out.field(("c" + std::to_string(i)).c_str(), m_corners[i]);
  std::string vis;
  for (int i = 0; i < 4; ++i)
    vis += m_visible[i] ? '1' : '0';
  out.field("visible", vis.c_str());
}
