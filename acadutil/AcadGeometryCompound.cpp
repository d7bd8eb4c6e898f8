// BVKAcadGeometry: 3D faces, 2D solids, polyface and polygon meshes, block references and the
// compound entities converted by exploding them, and the dispatcher that picks a conversion
// by the entity's run-time class name.
#include <cstdlib>
#include <vector>

#include "AcadUtilsGuard.h"
#include "AcadObjectGuard.h"
#include "BVKAcadGeometry.h"
#include "BVKAcadUtils.h"
#include "BVKGeo.h"

namespace {

// Parts of compound entities that are compound again are exploded again; a drawing whose
// parts nest deeper than this (or without end) is not followed further.
const int kMaxExplodeDepth = 16;

// Declared ahead because ExplodeToGeometry calls it for each exploded part; depth counts how many
// explodes lie above the entity.
int EntityToGeometry(AcDbEntity* entity, ON_SimpleArray<ON_Geometry*>& geometry,
                     const ON_ClassArray<ON_InstanceDefinition>& definitions, int depth);

ON_3dPoint ToPoint(const AcGePoint3d& point) {
  return BVKAcadGeometry::ToON3dPoint(point);
}

// A conversion that failed gives back what it appended to the caller's list: it answers 0
// and the list holds what it held.
int CurvesDropped(ON_ClassArray<ON_LineCurve>& curves, int count) noexcept {
  // Removes from the end until the count is back to its old value. For example, if a list held 3
  // curves and a failed conversion appended 2, Remove runs twice and 3 remain.
  while (curves.Count() > count)
    curves.Remove();
  return 0;
}

int GeometryDropped(ON_SimpleArray<ON_Geometry*>& geometry, int count) noexcept {
  // The list owns the objects appended after `count`, so each is deleted before SetCount forgets
  // it. With count 2 and 5 entries, [2], [3] and [4] are deleted; [0] and [1] are left as they
  // were.
  for (int i = count; i < geometry.Count(); i++)
    delete geometry[i];
  geometry.SetCount(count);
  return 0;
}

// The explode's parts, each disposed of when the holder ends (an empty entry is skipped).
class ExplodedParts {
public:
  // Deleting a null entry does nothing, which is why empty entries need no check here.
  ~ExplodedParts() {
    for (int i = 0; i < m_parts.length(); i++)
      delete static_cast<AcDbEntity*>(m_parts[i]);
  }
  Acad::ErrorStatus Explode(const AcDbEntity* entity) { return entity->explode(m_parts); }
  int Count() const { return m_parts.length(); }
  AcDbEntity* At(int i) const { return static_cast<AcDbEntity*>(m_parts[i]); }

private:
  AcDbVoidPtrArray m_parts;
};

// The line parts of the explode, in order; parts of other classes are passed over.
int ExplodeToLineCurves(AcDbEntity* entity, ON_ClassArray<ON_LineCurve>& curves) {
  ExplodedParts parts;
  // If the explode fails, nothing is appended and the answer is 0; the holder still frees whatever
  // parts it got.
  if (parts.Explode(entity) != Acad::eOk) return 0;
  for (int i = 0; i < parts.Count(); i++) {
    // cast answers null for any part that is not a line, so hatch pattern arcs and similar parts
    // are left out.
    AcDbLine* line = AcDbLine::cast(parts.At(i));
    if (line == nullptr) continue;
    ON_LineCurve curve;
    BVKAcadGeometry::AcDbLineToLineCurve(line, curve);
    curves.Append(curve);
  }
  // The answer is 1 whenever the explode succeeded, even if no part was a line.
  return 1;
}

// Every part of the explode through the dispatcher, one level deeper.
int ExplodeToGeometry(AcDbEntity* entity, ON_SimpleArray<ON_Geometry*>& geometry, int depth) {
  // The top-level callers pass depth 0, so nesting is followed through depth 15. At depth 16 the
  // entity is not exploded and its conversion answers 0.
  if (depth >= kMaxExplodeDepth) return 0;
  ExplodedParts parts;
  if (parts.Explode(entity) != Acad::eOk) return 0;
  // Parts are converted with no instance definitions, so a block reference found inside a solid,
  // body or region matches none and is not appended. Each part's own answer is ignored: one
  // failing part does not fail the others.
  const ON_ClassArray<ON_InstanceDefinition> noDefinitions;
  for (int i = 0; i < parts.Count(); i++) {
    if (parts.At(i) != nullptr) EntityToGeometry(parts.At(i), geometry, noDefinitions, depth + 1);
  }
  return 1;
}

// Converts into a new object of type T; appends it when the conversion answers 1 and the
// result is valid, else destroys it.
template <class T, class Entity, class Convert>
int AppendOne(AcDbEntity* entity, ON_SimpleArray<ON_Geometry*>& geometry, Convert convert) {
  // The static_cast relies on the dispatcher having matched the run-time class name to Entity.
  // Ownership passes to the list only on Append.
  T* object = new T();
  if (!convert(static_cast<Entity*>(entity), *object) || !object->IsValid()) {
    delete object;
    return 0;
  }
  geometry.Append(object);
  return 1;
}

int AppendLineCurves(const ON_ClassArray<ON_LineCurve>& curves,
                     ON_SimpleArray<ON_Geometry*>& geometry) {
  for (int i = 0; i < curves.Count(); i++) {
    // Invalid curves are skipped without notice, and the answer stays 1.
    if (curves[i].IsValid()) geometry.Append(new ON_LineCurve(curves[i]));
  }
  return 1;
}

int EntityToGeometry(AcDbEntity* entity, ON_SimpleArray<ON_Geometry*>& geometry,
                     const ON_ClassArray<ON_InstanceDefinition>& definitions, int depth) {
  using G = BVKAcadGeometry;
  // The comparison is by exact class name, so a class derived from one of these, under a name not
  // listed here, falls through to 0.
  const CString name = entity->isA()->name();
  if (name == _T("AcDbPoint"))
    return AppendOne<ON_Point, AcDbPoint>(entity, geometry, G::AcDbPointToPoint);
  if (name == _T("AcDbLine"))
    return AppendOne<ON_LineCurve, AcDbLine>(entity, geometry, G::AcDbLineToLineCurve);
  if (name == _T("AcDbRay"))
    return AppendOne<ON_LineCurve, AcDbRay>(entity, geometry, G::AcDbRayToLineCurve);
  if (name == _T("AcDbXline"))
    return AppendOne<ON_LineCurve, AcDbXline>(entity, geometry, G::AcDbXlineToLineCurve);
  if (name == _T("AcDbMline") || name == _T("AcDbHatch")) {
    ON_ClassArray<ON_LineCurve> curves;
    // An explode failure answers 0 before anything reaches `geometry`. Lines are collected in a
    // local list first and copied out only after the explode succeeded.
    if (!ExplodeToLineCurves(entity, curves)) return 0;
    return AppendLineCurves(curves, geometry);
  }
  if (name == _T("AcDbCircle"))
    return AppendOne<ON_ArcCurve, AcDbCircle>(entity, geometry, G::AcDbCircleToArcCurve);
  if (name == _T("AcDbArc"))
    return AppendOne<ON_ArcCurve, AcDbArc>(entity, geometry, G::AcDbArcToArcCurve);
  if (name == _T("AcDbEllipse"))
    return AppendOne<ON_NurbsCurve, AcDbEllipse>(entity, geometry, G::AcDbEllipseToNurbsCurve);
  if (name == _T("AcDbPolyline")) {
    return AppendOne<ON_PolylineCurve, AcDbPolyline>(entity, geometry,
                                                     G::AcDbPolylineToPolylineCurve);
  }
  if (name == _T("AcDb3dPolyline")) {
    return AppendOne<ON_PolylineCurve, AcDb3dPolyline>(entity, geometry,
                                                       G::AcDb3dPolylineToPolylineCurve);
  }
  if (name == _T("AcDbSpline"))
    return AppendOne<ON_NurbsCurve, AcDbSpline>(entity, geometry, G::AcDbSplineToNurbsCurve);
  if (name == _T("AcDbFace"))
    return AppendOne<ON_Mesh, AcDbFace>(entity, geometry, G::AcDbFaceToMesh);
  if (name == _T("AcDbPolyFaceMesh")) {
    // A lambda is needed because AcDbPolyFaceMeshToMesh is overloaded, and a template argument
    // cannot be deduced from an overloaded name; the lambda picks the two-argument form.
    return AppendOne<ON_Mesh, AcDbPolyFaceMesh>(
        entity, geometry,
        [](AcDbPolyFaceMesh* e, ON_Mesh& m) { return G::AcDbPolyFaceMeshToMesh(e, m); });
  }
  if (name == _T("AcDbPolygonMesh"))
    return AppendOne<ON_Mesh, AcDbPolygonMesh>(entity, geometry, G::AcDbPolygonMeshToMesh);
  if (name == _T("AcDbSolid"))
    return AppendOne<ON_NurbsSurface, AcDbSolid>(entity, geometry, G::AcDbSolidToNurbsSurface);
  // These are converted by exploding them at the current depth, so their parts count toward
  // kMaxExplodeDepth.
  if (name == _T("AcDb3dSolid") || name == _T("AcDbBody") || name == _T("AcDbRegion"))
    return ExplodeToGeometry(entity, geometry, depth);
  if (name == _T("AcDbBlockReference")) {
    // The definitions are captured by reference; the lambda lives only for this call.
    return AppendOne<ON_InstanceRef, AcDbBlockReference>(
        entity, geometry, [&definitions](AcDbBlockReference* e, ON_InstanceRef& r) {
          return G::AcDbBlockReferenceToInstanceRef(e, r, definitions);
        });
  }
  // Nothing of a text entity is read: it gives an empty text object.
  if (name == _T("AcDbText")) {
    // The answer is 1 even though no text or position is copied.
    geometry.Append(new ON_TextEntity2());
    return 1;
  }
  // Any other class answers 0 and appends nothing.
  return 0;
}

} // namespace

int BVKAcadGeometry::AcDbFaceToMesh(AcDbFace* entity, ON_Mesh& mesh) {
  return acadutil::Guard([&] { return AcDbFaceToMeshUnguarded(entity, mesh); }, acadutil::Zero);
}

int BVKAcadGeometry::AcDbFaceToMeshUnguarded(AcDbFace* entity, ON_Mesh& mesh) {
  AcGePoint3d corner[4];
  for (Adesk::UInt16 i = 0; i < 4; i++)
    entity->getVertexAt(i, corner[i]);
  ON_Mesh result;
  // A face whose third and fourth corners coincide is a triangle; otherwise it becomes a quad with
  // the corners in order 0, 1, 2, 3.
  if (corner[2] == corner[3]) {
    BVKMesh::AddTriangle(result, ToPoint(corner[0]), ToPoint(corner[1]), ToPoint(corner[2]));
  } else {
    BVKMesh::AddQuad(result, ToPoint(corner[0]), ToPoint(corner[1]), ToPoint(corner[2]),
                     ToPoint(corner[3]));
  }
  // The mesh is built in a local and assigned only at the end, so a throw before this point leaves
  // the caller's mesh as it was.
  mesh = result;
  return 1;
}

int BVKAcadGeometry::AcDbSolidToNurbsSurface(AcDbSolid* entity, ON_NurbsSurface& surface) {
  return acadutil::Guard([&] { return AcDbSolidToNurbsSurfaceUnguarded(entity, surface); },
                         acadutil::Zero);
}

int BVKAcadGeometry::AcDbSolidToNurbsSurfaceUnguarded(AcDbSolid* entity, ON_NurbsSurface& surface) {
  AcGePoint3d corner[4];
  for (Adesk::UInt16 i = 0; i < 4; i++)
    entity->getPointAt(i, corner[i]);
  if (corner[2] == corner[3]) {
    return BVKNurbsSurface::CreateTriangle(surface, ToPoint(corner[0]), ToPoint(corner[1]),
                                           ToPoint(corner[2]));
  }
  // A 2D solid lists its last two corners crosswise; the patch wants them along its boundary.
  return BVKNurbsSurface::CreateQuad(surface, ToPoint(corner[0]), ToPoint(corner[1]),
                                     ToPoint(corner[3]), ToPoint(corner[2]));
}

namespace {

// The vertices the mesh holds, counted up to `enough` (none is opened).
int HeldVertices(AcDbPolygonMesh* entity, int enough) {
  AcDbObjectIterator* iterator = entity->vertexIterator();
  int held = 0;
  // Counting stops at `enough`, so a mesh that holds more vertices than claimed is not walked to
  // its end.
  for (; !iterator->done() && held < enough; iterator->step())
    held++;
  delete iterator;
  return held;
}

// Cleans the assembled mesh and hands it over when it is valid.
int FinishMesh(ON_Mesh& assembled, ON_Mesh& result) {
  assembled.CullUnusedVertices();
  assembled.CullDegenerateFaces();
  assembled.Compact();
  // An invalid mesh answers 0 and leaves `result` untouched.
  if (!assembled.IsValid()) return 0;
  result = assembled;
  return 1;
}

} // namespace

int BVKAcadGeometry::AcDbPolyFaceMeshToMesh(AcDbPolyFaceMesh* entity, ON_Mesh& mesh,
                                            CString& error) {
  return acadutil::Guard([&] { return AcDbPolyFaceMeshToMeshUnguarded(entity, mesh, error); },
                         [&] { return acadutil::Failed(0, error, _T("Invalid mesh")); });
}

int BVKAcadGeometry::AcDbPolyFaceMeshToMeshUnguarded(AcDbPolyFaceMesh* entity, ON_Mesh& mesh,
                                                     CString& error) {
  const int faceCount = entity->numFaces();
  const int vertexCount = entity->numVertices();
  // Negative counts are clamped to 0 so they never become sizes to reserve.
  ON_Mesh assembled(faceCount > 0 ? faceCount : 0, vertexCount > 0 ? vertexCount : 0, false, false);
  bool complete = true;
  // The iterator yields the vertices first, then the face records.
  AcDbObjectIterator* iterator = entity->vertexIterator();
  int position = 0, face = 0;
  // `position` counts every record the iterator yields: the first vertexCount are vertices, and
  // every record after them is a face.
  for (; complete && !iterator->done(); iterator->step(), position++) {
    if (position < vertexCount) {
      AcDbPolyFaceMeshVertex* vertex = nullptr;
      if (acdbOpenAcDbObject(vertex, iterator->objectId(), AcDb::kForRead) != Acad::eOk) {
        complete = false;
        break;
      }
      AcadObjectGuard guard(vertex);
      assembled.SetVertex(position, ToPoint(vertex->position()));
      // A vertex record is finished here; the code below handles face records only.
      continue;
    }
    AcDbFaceRecord* record = nullptr;
    if (acdbOpenAcDbObject(record, iterator->objectId(), AcDb::kForRead) != Acad::eOk) {
      complete = false;
      break;
    }
    AcadObjectGuard guard(record);
    // 1-based vertex numbers whose sign marks an edge's visibility.
    int index[4];
    for (Adesk::UInt16 k = 0; k < 4; k++) {
      Adesk::Int16 number = 0;
      record->getVertexAt(k, number);
      // A vertex number of 3 or -3 gives index 2. An unused corner's 0 gives -1, which marks a
      // triangle below.
      index[k] = static_cast<Adesk::Int16>(std::abs(number) - 1);
    }
    if (index[3] == -1) {
      assembled.SetTriangle(face, index[0], index[1], index[2]);
    } else {
      assembled.SetQuad(face, index[0], index[1], index[2], index[3]);
    }
    face++;
  }
  delete iterator;
  // A sub-object that does not open leaves the mesh incomplete: never handed out as converted.
  if (!complete || !FinishMesh(assembled, mesh)) {
    error = _T("Invalid mesh");
    return 0;
  }
  return 1;
}

// The same conversion, with the error text discarded.
int BVKAcadGeometry::AcDbPolyFaceMeshToMesh(AcDbPolyFaceMesh* entity, ON_Mesh& mesh) {
  CString error;
  return AcDbPolyFaceMeshToMesh(entity, mesh, error);
}

int BVKAcadGeometry::AcDbPolygonMeshToMesh(AcDbPolygonMesh* entity, ON_Mesh& mesh) {
  return acadutil::Guard([&] { return AcDbPolygonMeshToMeshUnguarded(entity, mesh); },
                         acadutil::Zero);
}

int BVKAcadGeometry::AcDbPolygonMeshToMeshUnguarded(AcDbPolygonMesh* entity, ON_Mesh& mesh) {
  // The mesh has m rows of n columns.
  const int m = entity->mSize();
  const int n = entity->nSize();
  const bool closedM = entity->isMClosed() == 1;
  const bool closedN = entity->isNClosed() == 1;
  if (m <= 0 || n <= 0) return 0;
  // With both sizes at most 32767, the product stays below 2^30 and fits in an int.
  const int count = m * n;
  // The sizes are claims (up to 32767 x 32767): what the mesh holds is counted before anything
  // is reserved for it.
  if (HeldVertices(entity, count) < count) return 0;
  // Row r, column c is P[r * n + c]; at most count vertices are read.
  std::vector<ON_3dPoint> p;
  // The earlier count guarantees the mesh holds at least `count` vertices, so this reservation is
  // backed by data.
  p.reserve(static_cast<size_t>(count));
  bool complete = true;
  AcDbObjectIterator* iterator = entity->vertexIterator();
  for (; !iterator->done() && static_cast<int>(p.size()) < count; iterator->step()) {
    AcDbPolygonMeshVertex* vertex = nullptr;
    if (acdbOpenAcDbObject(vertex, iterator->objectId(), AcDb::kForRead) != Acad::eOk) {
      complete = false;
      break;
    }
    AcadObjectGuard guard(vertex);
    p.push_back(ToPoint(vertex->position()));
  }
  delete iterator;
  // A failed open, or fewer vertices than counted earlier, answers 0 with `mesh` unchanged.
  if (!complete || static_cast<int>(p.size()) < count) return 0;
  ON_Mesh assembled;
  for (int i = 0; i < count; i++) {
    // For example, with m = 3 and n = 4, i = 5 is row 1, column 1, and makes the quad p5, p6, p10,
    // p9.
    const int row = i / n;
    const int column = i % n;
    if (column < n - 1 && row < m - 1) {
      // Only cells with a right and a lower neighbour start an open quad; the last row and the
      // last column start none unless the mesh is closed in that direction.
      BVKMesh::AddQuad(assembled, p[i], p[i + 1], p[i + n + 1], p[i + n]);
    } else if (column == n - 1 && row < m - 1 && closedN) {
      // The quad that joins the end of the row to its start.
      BVKMesh::AddQuad(assembled, p[i], p[i - n + 1], p[i + 1], p[i + n]);
    } else if (row == m - 1 && column < n - 1 && closedM) {
      // The quad that joins the last row to the first.
      BVKMesh::AddQuad(assembled, p[i], p[i + 1], p[column + 1], p[column]);
    }
  }
  // When both directions are closed, the cell that joins the last column to the first and the last
  // row to the first is added once. For m = 3 and n = 4 this is p3, p11, p8, p0.
  if (closedM && closedN) BVKMesh::AddQuad(assembled, p[n - 1], p[count - 1], p[(m - 1) * n], p[0]);
  return FinishMesh(assembled, mesh);
}

int BVKAcadGeometry::AcDbBlockReferenceToInstanceRef(
    AcDbBlockReference* entity, ON_InstanceRef& reference,
    const ON_ClassArray<ON_InstanceDefinition>& definitions) {
  return acadutil::Guard(
      [&] { return AcDbBlockReferenceToInstanceRefUnguarded(entity, reference, definitions); },
      acadutil::Zero);
}

int BVKAcadGeometry::AcDbBlockReferenceToInstanceRefUnguarded(
    AcDbBlockReference* entity, ON_InstanceRef& reference,
    const ON_ClassArray<ON_InstanceDefinition>& definitions) {
  CString name;
  // If the block's name cannot be read, the answer is 0 and the reference is untouched.
  if (BVKAcadUtils::GetBlockName(entity->blockTableRecord(), name) != Acad::eOk) return 0;
  const ON_wString wanted(name.GetString());
  for (int i = 0; i < definitions.Count(); i++) {
    const wchar_t* candidate = definitions[i].Name();
    // A definition with no name compares as empty. The first definition whose name equals the
    // block's name is taken.
    if (ON_wString(candidate ? candidate : L"") != wanted) continue;
    // Transform and definition go together: a reference is never left half set.
    reference.m_xform = ToONXform(entity->blockTransform());
    reference.m_instance_definition_uuid = definitions[i].Uuid();
    return 1;
  }
  // If no definition matches, the answer is 0 and the reference is unchanged.
  return 0;
}

int BVKAcadGeometry::AcDbMlineToLineCurves(AcDbEntity* entity,
                                           ON_ClassArray<ON_LineCurve>& curves) {
  // The list's size is taken before the call, so a failure can shrink the list back to it.
  const int count = curves.Count();
  return acadutil::Guard([&] { return AcDbMlineToLineCurvesUnguarded(entity, curves); },
                         [&] { return CurvesDropped(curves, count); });
}

int BVKAcadGeometry::AcDbMlineToLineCurvesUnguarded(AcDbEntity* entity,
                                                    ON_ClassArray<ON_LineCurve>& curves) {
  // Multilines and hatches are handled the same way: only their line parts are kept.
  return ExplodeToLineCurves(entity, curves);
}

int BVKAcadGeometry::AcDbHatchToLineCurves(AcDbEntity* entity,
                                           ON_ClassArray<ON_LineCurve>& curves) {
  const int count = curves.Count();
  return acadutil::Guard([&] { return AcDbHatchToLineCurvesUnguarded(entity, curves); },
                         [&] { return CurvesDropped(curves, count); });
}

int BVKAcadGeometry::AcDbHatchToLineCurvesUnguarded(AcDbEntity* entity,
                                                    ON_ClassArray<ON_LineCurve>& curves) {
  return ExplodeToLineCurves(entity, curves);
}

int BVKAcadGeometry::AcDb3dSolidToGeometry(AcDbEntity* entity,
                                           ON_SimpleArray<ON_Geometry*>& geometry) {
  // Restoring the list to `count` on failure deletes only the objects this call added.
  const int count = geometry.Count();
  return acadutil::Guard([&] { return AcDb3dSolidToGeometryUnguarded(entity, geometry); },
                         [&] { return GeometryDropped(geometry, count); });
}

int BVKAcadGeometry::AcDb3dSolidToGeometryUnguarded(AcDbEntity* entity,
                                                    ON_SimpleArray<ON_Geometry*>& geometry) {
  // Each direct call starts at depth 0, so the explode limit counts from this entity.
  return ExplodeToGeometry(entity, geometry, 0);
}

int BVKAcadGeometry::AcDbBodyToGeometry(AcDbEntity* entity,
                                        ON_SimpleArray<ON_Geometry*>& geometry) {
  const int count = geometry.Count();
  return acadutil::Guard([&] { return AcDbBodyToGeometryUnguarded(entity, geometry); },
                         [&] { return GeometryDropped(geometry, count); });
}

int BVKAcadGeometry::AcDbBodyToGeometryUnguarded(AcDbEntity* entity,
                                                 ON_SimpleArray<ON_Geometry*>& geometry) {
  return ExplodeToGeometry(entity, geometry, 0);
}

int BVKAcadGeometry::AcDbRegionToGeometry(AcDbEntity* entity,
                                          ON_SimpleArray<ON_Geometry*>& geometry) {
  const int count = geometry.Count();
  return acadutil::Guard([&] { return AcDbRegionToGeometryUnguarded(entity, geometry); },
                         [&] { return GeometryDropped(geometry, count); });
}

int BVKAcadGeometry::AcDbRegionToGeometryUnguarded(AcDbEntity* entity,
                                                   ON_SimpleArray<ON_Geometry*>& geometry) {
  return ExplodeToGeometry(entity, geometry, 0);
}

int BVKAcadGeometry::AcDbEntityToGeometry(AcDbEntity* entity,
                                          ON_SimpleArray<ON_Geometry*>& geometry,
                                          const ON_ClassArray<ON_InstanceDefinition>& definitions) {
  // The public entry point. If a conversion fails part-way, GeometryDropped deletes everything
  // this call appended and leaves the caller's earlier entries in place.
  const int count = geometry.Count();
  return acadutil::Guard(
      [&] { return AcDbEntityToGeometryUnguarded(entity, geometry, definitions); },
      [&] { return GeometryDropped(geometry, count); });
}

int BVKAcadGeometry::AcDbEntityToGeometryUnguarded(
    AcDbEntity* entity, ON_SimpleArray<ON_Geometry*>& geometry,
    const ON_ClassArray<ON_InstanceDefinition>& definitions) {
  // The caller's definitions are used at this level only; parts reached through an explode get
  // none.
  return EntityToGeometry(entity, geometry, definitions, 0);
}
