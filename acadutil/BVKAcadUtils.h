// BVKAcadUtils: small operations on the working drawing shared by the converters and the
// importers (layers, entity layer and colour, appending entities, vertices and face records,
// block names, erasing, highlighting, string-list search), the release check, the texts of
// the host's status codes, and letting the user select entities.
#pragma once

#include <afxwin.h>

#include "arx/arx.h"

class BVKAcadUtils {
public:
  // ---- Layers ----
  static Acad::ErrorStatus GetLayerId(const CString& name, BOOL create, AcDbObjectId& id);
  static Acad::ErrorStatus CreateLayer(const CString& name, AcDbObjectId& id, int rgb, BOOL frozen,
                                       BOOL locked, BOOL off);
  static Acad::ErrorStatus CreateLayer(const CString& name, int rgb, BOOL frozen, BOOL locked,
                                       BOOL off);
  static Acad::ErrorStatus GetLayerColorIndex(const CString& name, int& index);

  // ---- Entity properties ----
  static Acad::ErrorStatus SetEntityLayer(AcDbEntity* entity, const CString& layer);
  static Acad::ErrorStatus SetEntityRGB(AcDbEntity* entity, const unsigned char rgb[3]);
  static Acad::ErrorStatus SetEntityLayerAndColor(AcDbEntity* entity, const CString& layer,
                                                  const AcCmColor& color);
  static Acad::ErrorStatus SetEntityLayerAndRGB(AcDbEntity* entity, const CString& layer,
                                                const unsigned char rgb[3]);
  static Acad::ErrorStatus GetEntityLayerAndColor(const AcDbObjectId& id, CString& layer,
                                                  AcCmColor& color);
  static CString GetEntityClassName(const AcDbObjectId& id);
  static bool DeleteEntity(const AcDbObjectId& id);
  static void HighlightEntity(const AcDbObjectId& id);

  // ---- Appending ----
  static Acad::ErrorStatus AppendEntity(AcDbEntity* entity, AcDbObjectId& id,
                                        AcDbBlockTableRecord* target);
  static Acad::ErrorStatus AppendEntity(AcDbEntity* entity, AcDbBlockTableRecord* target);
  static Acad::ErrorStatus AddEntity(AcDbEntity* entity, const CString& layer,
                                     const AcCmColor& color, AcDbBlockTableRecord* target);
  static Acad::ErrorStatus AddEntity(AcDbEntity* entity, const CString& layer,
                                     const AcCmColor& color, AcDbObjectId& id,
                                     AcDbBlockTableRecord* target);
  static Acad::ErrorStatus AddEntityRGB(AcDbEntity* entity, const CString& layer,
                                        const unsigned char rgb[3], AcDbObjectId& id,
                                        AcDbBlockTableRecord* target);
  static Acad::ErrorStatus AddEntityRGB(AcDbEntity* entity, const CString& layer,
                                        const unsigned char rgb[3], AcDbBlockTableRecord* target);

  // ---- Sub-objects: each is created, appended and closed at once ----
  static Acad::ErrorStatus AppendPolylineVertex(AcDb3dPolyline* polyline, const AcGePoint3d& point);
  static Acad::ErrorStatus AppendPolyFaceVertex(AcDbPolyFaceMesh* mesh, const AcGePoint3d& point);
  static Acad::ErrorStatus AppendFaceRecord(AcDbPolyFaceMesh* mesh, short v0, short v1, short v2,
                                            short v3);

  // ---- Other ----
  static int PolygonMeshToPolyFaceMesh(AcDbPolygonMesh* source, AcDbPolyFaceMesh* target);
  static Acad::ErrorStatus GetBlockName(const AcDbObjectId& blockId, CString& name);
  static int Contains(const CStringArray& list, CString text);

  // ---- Release check ----
  static int GetAcadRelease();
  static bool CheckAcadRelease(int expected);
  static const CString AcadReleaseNames[8];

  // ---- Status texts ----
  // The status spelled out in words ("Null Object Id"); empty for a code the host does not
  // name.
  static CString GetErrorStatusText(Acad::ErrorStatus status);

  // ---- Selection: error receives a fixed message on the failure paths only ----
  // 1 when an object was picked, 0 when the user cancelled. Misses ask again.
  static int SelectEntity(const CString& prompt, int highlight, AcDbObjectId& id,
                          AcGePoint3d& pickPoint, CString& error);
  static int SelectEntity(const CString& prompt, int highlight, AcDbObjectId& id, CString& error);
  // As SelectEntity, asking again until an object of a listed class is picked.
  static int SelectEntityOfClass(const CString& prompt, int highlight,
                                 const CStringArray& classNames, AcDbObjectId& id,
                                 AcGePoint3d& pickPoint, CString& error);
  static int SelectEntityOfClass(const CString& prompt, int highlight,
                                 const CStringArray& classNames, AcDbObjectId& id, CString& error);
  static int SelectEntityOfClass(const CString& prompt, int highlight, const CString& className,
                                 AcDbObjectId& id, AcGePoint3d& pickPoint, CString& error);
  static int SelectEntityOfClass(const CString& prompt, int highlight, const CString& className,
                                 AcDbObjectId& id, CString& error);
  // Appends the positions of the selected points, in drawing order.
  static int SelectPoints(AcGePoint3dArray& points, CString& error);
  // Appends the ids of the selected objects (of the listed classes), in drawing order; 1 when
  // the array holds at least one id afterwards. Prompts are cut to 254 characters.
  static int SelectEntities(const CString& prompt, int highlight, const CStringArray& classNames,
                            AcDbObjectIdArray& ids, CString& error);
  static int SelectEntities(const CString& prompt, int highlight, AcDbObjectIdArray& ids,
                            CString& error);
  // Appends the points at evenly spaced parameters from the curve's start to its end, then
  // the end point. 0 with nothing appended for a spacing that is not above 0, a curve query
  // that fails, or a step too small to advance the parameter.
  static int DivideCurve(AcDbCurve* curve, double spacing, AcGePoint3dArray& points);

private:
  // The bodies of the functions above. Each of those runs its body behind the failure boundary
  // (AcadUtilsGuard.h): running out of memory gives its failure answer.
  static Acad::ErrorStatus GetLayerIdUnguarded(const CString& name, BOOL create, AcDbObjectId& id);
  static Acad::ErrorStatus GetLayerColorIndexUnguarded(const CString& name, int& index);
  static Acad::ErrorStatus SetEntityLayerUnguarded(AcDbEntity* entity, const CString& layer);
  static Acad::ErrorStatus SetEntityLayerAndColorUnguarded(AcDbEntity* entity, const CString& layer,
                                                           const AcCmColor& color);
  static Acad::ErrorStatus SetEntityLayerAndRGBUnguarded(AcDbEntity* entity, const CString& layer,
                                                         const unsigned char rgb[3]);
  static Acad::ErrorStatus GetEntityLayerAndColorUnguarded(const AcDbObjectId& id, CString& layer,
                                                           AcCmColor& color);
  static Acad::ErrorStatus CreateLayerUnguarded(const CString& name, AcDbObjectId& id, int rgb,
                                                BOOL frozen, BOOL locked, BOOL off);
  static CString GetEntityClassNameUnguarded(const AcDbObjectId& id);
  static bool DeleteEntityUnguarded(const AcDbObjectId& id);
  static void HighlightEntityUnguarded(const AcDbObjectId& id);
  static Acad::ErrorStatus AppendEntityUnguarded(AcDbEntity* entity, AcDbObjectId& id,
                                                 AcDbBlockTableRecord* target);
  static Acad::ErrorStatus AppendPolylineVertexUnguarded(AcDb3dPolyline* polyline,
                                                         const AcGePoint3d& point);
  static Acad::ErrorStatus AppendPolyFaceVertexUnguarded(AcDbPolyFaceMesh* mesh,
                                                         const AcGePoint3d& point);
  static Acad::ErrorStatus AppendFaceRecordUnguarded(AcDbPolyFaceMesh* mesh, short v0, short v1,
                                                     short v2, short v3);
  static Acad::ErrorStatus GetBlockNameUnguarded(const AcDbObjectId& blockId, CString& name);
  static int PolygonMeshToPolyFaceMeshUnguarded(AcDbPolygonMesh* source, AcDbPolyFaceMesh* target);
  static int GetAcadReleaseUnguarded();
  static bool CheckAcadReleaseUnguarded(int expected);
  static CString GetErrorStatusTextUnguarded(Acad::ErrorStatus status);
  static int SelectEntityUnguarded(const CString& prompt, int highlight, AcDbObjectId& id,
                                   AcGePoint3d& pickPoint, CString& error);
  static int SelectEntityOfClassUnguarded(const CString& prompt, int highlight,
                                          const CStringArray& classNames, AcDbObjectId& id,
                                          AcGePoint3d& pickPoint, CString& error);
  static int SelectEntityOfClassUnguarded(const CString& prompt, int highlight,
                                          const CString& className, AcDbObjectId& id,
                                          AcGePoint3d& pickPoint, CString& error);
  static int SelectPointsUnguarded(AcGePoint3dArray& points, CString& error);
  static int SelectEntitiesUnguarded(const CString& prompt, int highlight,
                                     const CStringArray& classNames, AcDbObjectIdArray& ids,
                                     CString& error);
  static int SelectEntitiesUnguarded(const CString& prompt, int highlight, AcDbObjectIdArray& ids,
                                     CString& error);
  static int DivideCurveUnguarded(AcDbCurve* curve, double spacing, AcGePoint3dArray& points);
};
