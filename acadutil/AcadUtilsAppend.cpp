// BVKAcadUtils: appending entities to model space or a block record, polyline and polyface
// sub-objects, polygon meshes turned into polyface meshes, block names, string-list search.
#include "AcadUtilsGuard.h"
#include "AcadObjectGuard.h"
#include "BVKAcadUtils.h"

Acad::ErrorStatus BVKAcadUtils::AppendEntity(AcDbEntity* entity, AcDbObjectId& id,
                                             AcDbBlockTableRecord* target) {
  return acadutil::Guard([&] { return AppendEntityUnguarded(entity, id, target); },
                         acadutil::OutOfMemory);
}

Acad::ErrorStatus BVKAcadUtils::AppendEntityUnguarded(AcDbEntity* entity, AcDbObjectId& id,
                                                      AcDbBlockTableRecord* target) {
  // A target stays open: its owner closes it.
  if (target) return target->appendAcDbEntity(id, entity);
  AcDbBlockTable* table = nullptr;
  Acad::ErrorStatus es =
      acdbHostApplicationServices()->workingDatabase()->getSymbolTable(table, AcDb::kForRead);
  if (es != Acad::eOk) return es;
  AcDbBlockTableRecord* modelSpace = nullptr;
  es = table->getAt(ACDB_MODEL_SPACE, modelSpace, AcDb::kForWrite);
  table->close();
  if (es != Acad::eOk) return es;
  es = modelSpace->appendAcDbEntity(id, entity);
  modelSpace->close();
  return es;
}

Acad::ErrorStatus BVKAcadUtils::AppendEntity(AcDbEntity* entity, AcDbBlockTableRecord* target) {
  AcDbObjectId id;
  return AppendEntity(entity, id, target);
}

Acad::ErrorStatus BVKAcadUtils::AddEntity(AcDbEntity* entity, const CString& layer,
                                          const AcCmColor& color, AcDbObjectId& id,
                                          AcDbBlockTableRecord* target) {
  Acad::ErrorStatus es = SetEntityLayerAndColor(entity, layer, color);
  if (es != Acad::eOk) return es;
  return AppendEntity(entity, id, target);
}

Acad::ErrorStatus BVKAcadUtils::AddEntity(AcDbEntity* entity, const CString& layer,
                                          const AcCmColor& color, AcDbBlockTableRecord* target) {
  AcDbObjectId id;
  return AddEntity(entity, layer, color, id, target);
}

Acad::ErrorStatus BVKAcadUtils::AddEntityRGB(AcDbEntity* entity, const CString& layer,
                                             const unsigned char rgb[3], AcDbObjectId& id,
                                             AcDbBlockTableRecord* target) {
  Acad::ErrorStatus es = SetEntityLayerAndRGB(entity, layer, rgb);
  if (es != Acad::eOk) return es;
  return AppendEntity(entity, id, target);
}

Acad::ErrorStatus BVKAcadUtils::AddEntityRGB(AcDbEntity* entity, const CString& layer,
                                             const unsigned char rgb[3],
                                             AcDbBlockTableRecord* target) {
  AcDbObjectId id;
  return AddEntityRGB(entity, layer, rgb, id, target);
}

// Each sub-object is closed whether or not the append took it: a refused one is new and
// unowned, so closing deletes it.
Acad::ErrorStatus BVKAcadUtils::AppendPolylineVertex(AcDb3dPolyline* polyline,
                                                     const AcGePoint3d& point) {
  return acadutil::Guard([&] { return AppendPolylineVertexUnguarded(polyline, point); },
                         acadutil::OutOfMemory);
}

Acad::ErrorStatus BVKAcadUtils::AppendPolylineVertexUnguarded(AcDb3dPolyline* polyline,
                                                              const AcGePoint3d& point) {
  AcDb3dPolylineVertex* vertex = new AcDb3dPolylineVertex(point);
  Acad::ErrorStatus es = polyline->appendVertex(vertex);
  vertex->close();
  return es;
}

Acad::ErrorStatus BVKAcadUtils::AppendPolyFaceVertex(AcDbPolyFaceMesh* mesh,
                                                     const AcGePoint3d& point) {
  return acadutil::Guard([&] { return AppendPolyFaceVertexUnguarded(mesh, point); },
                         acadutil::OutOfMemory);
}

Acad::ErrorStatus BVKAcadUtils::AppendPolyFaceVertexUnguarded(AcDbPolyFaceMesh* mesh,
                                                              const AcGePoint3d& point) {
  AcDbPolyFaceMeshVertex* vertex = new AcDbPolyFaceMeshVertex(point);
  Acad::ErrorStatus es = mesh->appendVertex(vertex);
  vertex->close();
  return es;
}

Acad::ErrorStatus BVKAcadUtils::AppendFaceRecord(AcDbPolyFaceMesh* mesh, short v0, short v1,
                                                 short v2, short v3) {
  return acadutil::Guard([&] { return AppendFaceRecordUnguarded(mesh, v0, v1, v2, v3); },
                         acadutil::OutOfMemory);
}

Acad::ErrorStatus BVKAcadUtils::AppendFaceRecordUnguarded(AcDbPolyFaceMesh* mesh, short v0,
                                                          short v1, short v2, short v3) {
  AcDbFaceRecord* face = new AcDbFaceRecord(v0, v1, v2, v3);
  Acad::ErrorStatus es = mesh->appendFaceRecord(face);
  face->close();
  return es;
}

namespace {

// Copies the source's vertices in its vertex order; answers how many it visited. A vertex that
// does not open is passed over (nothing is appended for it); the face numbers that follow then
// no longer match, and the host refuses the faces that name vertices beyond the count.
int CopyPolygonVertices(AcDbPolygonMesh* source, AcDbPolyFaceMesh* target) {
  AcDbObjectIterator* iterator = source->vertexIterator();
  int visited = 0;
  for (; !iterator->done(); iterator->step(), visited++) {
    AcDbPolygonMeshVertex* vertex = nullptr;
    if (acdbOpenObject(vertex, iterator->objectId(), AcDb::kForRead) != Acad::eOk) continue;
    AcadObjectGuard guard(vertex);
    BVKAcadUtils::AppendPolyFaceVertex(target, vertex->position());
  }
  delete iterator;
  return visited;
}

} // namespace

int BVKAcadUtils::PolygonMeshToPolyFaceMesh(AcDbPolygonMesh* source, AcDbPolyFaceMesh* target) {
  return acadutil::Guard([&] { return PolygonMeshToPolyFaceMeshUnguarded(source, target); },
                         acadutil::Zero);
}

int BVKAcadUtils::PolygonMeshToPolyFaceMeshUnguarded(AcDbPolygonMesh* source,
                                                     AcDbPolyFaceMesh* target) {
  const int held = CopyPolygonVertices(source, target);
  const int m = source->mSize();
  const int n = source->nSize();
  const bool closedM = source->isMClosed() == 1;
  const bool closedN = source->isNClosed() == 1;
  const int count = m * n;
  const int lastRow = (m - 1) * n;
  // Vertex (row r, column c) has the number r * n + c + 1; the statuses are not looked at.
  // The face of vertex k also names vertex k + 1 or a later one, so past the vertices the
  // mesh holds every face names one it lacks and the host would refuse it: the sizes are
  // claims (up to 32767 x 32767), and faces are made only as far as the vertices go.
  const int last = count < held ? count : held;
  for (int k = 1; k <= last; ++k) {
    const int row = (k - 1) / n;
    const int column = (k - 1) % n;
    if (row < m - 1 && column < n - 1) {
      AppendFaceRecord(target, short(k), short(k + 1), short(k + n + 1), short(k + n));
    } else if (row < m - 1 && column == n - 1 && closedN) {
      AppendFaceRecord(target, short(k), short(k - n + 1), short(k + 1), short(k + n));
    } else if (row == m - 1 && column < n - 1 && closedM) {
      AppendFaceRecord(target, short(k), short(k + 1), short(k - lastRow + 1), short(k - lastRow));
    }
  }
  if (closedM && closedN) AppendFaceRecord(target, short(n), short(count), short(lastRow + 1), 1);
  return 1;
}

Acad::ErrorStatus BVKAcadUtils::GetBlockName(const AcDbObjectId& blockId, CString& name) {
  return acadutil::Guard([&] { return GetBlockNameUnguarded(blockId, name); },
                         acadutil::OutOfMemory);
}

Acad::ErrorStatus BVKAcadUtils::GetBlockNameUnguarded(const AcDbObjectId& blockId, CString& name) {
  AcDbBlockTableRecord* record = nullptr;
  Acad::ErrorStatus es = acdbOpenObject(record, blockId, AcDb::kForRead);
  if (es != Acad::eOk) return es;
  AcadObjectGuard guard(record);
  ACHAR* copy = nullptr;
  es = record->getName(copy);
  if (es != Acad::eOk) return es;
  name = copy;
  acutDelString(copy);
  return Acad::eOk;
}

int BVKAcadUtils::Contains(const CStringArray& list, CString text) {
  for (int i = 0; i < static_cast<int>(list.GetSize()); ++i) {
    if (list[i].Compare(text) == 0) return i;
  }
  return -1;
}
