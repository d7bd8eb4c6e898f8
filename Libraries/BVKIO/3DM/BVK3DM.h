// BVK3DM: the library's class of static functions for 3DM files. The reading half opens a
// file into the library's read model and hands out its tables and objects; the per-class
// getters copy an object of the read model as its own class. The writing half fills the
// library's write model step by step and writes it as an archive of version 2 or 3; the
// one-shot converters run either half in one call; Get3DMExportOptions asks for the version.
#pragma once

#include "BVKIODefs.h"

#include <afxwin.h>

#include "opennurbs.h"

class ON_Point;
class ON_PointCloud;
class ON_LineCurve;
class ON_PolylineCurve;
class ON_ArcCurve;
class ON_NurbsCurve;
class ON_CurveOnSurface;
class ON_PolyCurve;
class ON_PlaneSurface;
class ON_NurbsSurface;
class ON_RevSurface;
class ON_SumSurface;
class ON_Brep;
class ON_Mesh;
class ON_TextEntity;
class ON_Leader;
class ON_RadialDimension;
class ON_LinearDimension;
class ON_AngularDimension;
class ON_TextEntity2;
class ON_Leader2;
class ON_RadialDimension2;
class ON_LinearDimension2;
class ON_AngularDimension2;
class ON_TextDot;
class ON_AnnotationTextDot;
class ON_AnnotationArrow;
class ON_InstanceDefinition;
class ON_InstanceRef;
class ON_Bitmap;
class ON_DimStyle;
class ON_Font;
class ON_Group;
class ON_Layer;
class ON_Material;
class ON_Object;
class ON_3dmObjectAttributes;
class ON_3dmProperties;
class ON_Geometry;
class ON_Line;
class ON_Polyline;
class ON_3dPointArray;

class BVKIO_API BVK3DM {
public:
  BVK3DM();
  ~BVK3DM();
  BVK3DM& operator=(const BVK3DM&);

  // ----- Reading sequence: ReadStart, any getters, ReadEnd -----------------------------------
  // Pointers handed out stay valid until the next ReadStart whose file opens.
  static int ReadStart(const CString& path, ON_3dmProperties& properties, int& objectCount,
                       CString& error);
  static int ReadStart(const CString& path, ON_3dmProperties& properties, CString& error);
  static int ReadEnd();

  // Pointer tables: the read model's own objects; outside the table, the library's empty one.
  static void ReadGetBitmapTable(ON_SimpleArray<ON_Bitmap*>& table);
  static int ReadGetBitmapTableSize();
  static ON_Bitmap* ReadGetBitmap(int index);
  static void ReadGetDimStyleTable(ON_SimpleArray<ON_DimStyle*>& table);
  static int ReadGetDimStyleTableSize();
  static ON_DimStyle* ReadGetDimStyle(int index);
  static void ReadGetFontTable(ON_SimpleArray<ON_Font*>& table);
  static int ReadGetFontTableSize();
  static ON_Font* ReadGetFont(int index);

  // Value tables: copies; outside the table, a default-constructed entry.
  static void ReadGetGroupTable(ON_ClassArray<ON_Group>& table);
  static int ReadGetGroupTableSize();
  static ON_Group ReadGetGroup(int index);
  static void ReadGetInstanceDefinitionTable(ON_ClassArray<ON_InstanceDefinition>& table);
  static int ReadGetInstanceDefinitionTableSize();
  static ON_InstanceDefinition ReadGetInstanceDefinition(int index);
  static void ReadGetLayerTable(ON_ClassArray<ON_Layer>& table);
  static int ReadGetLayerTableSize();
  static ON_Layer ReadGetLayer(int index);
  static void ReadGetMaterialTable(ON_ClassArray<ON_Material>& table);
  static int ReadGetMaterialTableSize();
  static ON_Material ReadGetMaterial(int index);

  // Look-ups: -1 (or a default-constructed definition) when nothing matches.
  static int ReadGetInstanceDefinitionIndex(ON_UUID uuid);
  static int ReadGetInstanceDefinitionIndex(const wchar_t* name);
  static ON_InstanceDefinition ReadGetInstanceDefinition(ON_UUID uuid);
  static ON_InstanceDefinition ReadGetInstanceDefinition(const wchar_t* name);
  static int ReadGetObjectIndex(ON_UUID uuid);

  // Objects.
  static int ReadGetObjectTableSize();
  static const ON_Object* ReadGetObject(int index);
  static ON_3dmObjectAttributes ReadGetObjectAttributes(int index);
  static CString ReadGetObjectClassName(int index);
  static CString GetObjectClassName(const ON_Object* object);

  // ----- Per-class getters: a copy of the object at an object-table index ------------------
  // The four-parameter forms answer 0 with "Invalid object index" for an index outside the
  // table or an object of another class; the one-parameter forms then answer a
  // default-constructed object.
  static int ReadGetPoint(int index, ON_Point& object, ON_3dmObjectAttributes& attributes,
                          CString& error);
  static ON_Point ReadGetPoint(int index);
  static int ReadGetPointCloud(int index, ON_PointCloud& object, ON_3dmObjectAttributes& attributes,
                               CString& error);
  static ON_PointCloud ReadGetPointCloud(int index);
  static int ReadGetLineCurve(int index, ON_LineCurve& object, ON_3dmObjectAttributes& attributes,
                              CString& error);
  static ON_LineCurve ReadGetLineCurve(int index);
  static int ReadGetPolylineCurve(int index, ON_PolylineCurve& object,
                                  ON_3dmObjectAttributes& attributes, CString& error);
  static ON_PolylineCurve ReadGetPolylineCurve(int index);
  static int ReadGetArcCurve(int index, ON_ArcCurve& object, ON_3dmObjectAttributes& attributes,
                             CString& error);
  static ON_ArcCurve ReadGetArcCurve(int index);
  static int ReadGetNurbsCurve(int index, ON_NurbsCurve& object, ON_3dmObjectAttributes& attributes,
                               CString& error);
  static ON_NurbsCurve ReadGetNurbsCurve(int index);
  static int ReadGetCurveOnSurface(int index, ON_CurveOnSurface& object,
                                   ON_3dmObjectAttributes& attributes, CString& error);
  static ON_CurveOnSurface ReadGetCurveOnSurface(int index);
  static int ReadGetPolyCurve(int index, ON_PolyCurve& object, ON_3dmObjectAttributes& attributes,
                              CString& error);
  static ON_PolyCurve ReadGetPolyCurve(int index);
  static int ReadGetPlaneSurface(int index, ON_PlaneSurface& object,
                                 ON_3dmObjectAttributes& attributes, CString& error);
  static ON_PlaneSurface ReadGetPlaneSurface(int index);
  static int ReadGetNurbsSurface(int index, ON_NurbsSurface& object,
                                 ON_3dmObjectAttributes& attributes, CString& error);
  static ON_NurbsSurface ReadGetNurbsSurface(int index);
  static int ReadGetRevSurface(int index, ON_RevSurface& object, ON_3dmObjectAttributes& attributes,
                               CString& error);
  static ON_RevSurface ReadGetRevSurface(int index);
  static int ReadGetSumSurface(int index, ON_SumSurface& object, ON_3dmObjectAttributes& attributes,
                               CString& error);
  static ON_SumSurface ReadGetSumSurface(int index);
  static int ReadGetBrep(int index, ON_Brep& object, ON_3dmObjectAttributes& attributes,
                         CString& error);
  static ON_Brep ReadGetBrep(int index);
  static int ReadGetMesh(int index, ON_Mesh& object, ON_3dmObjectAttributes& attributes,
                         CString& error);
  static ON_Mesh ReadGetMesh(int index);
  static int ReadGetTextEntity(int index, ON_TextEntity& object, ON_3dmObjectAttributes& attributes,
                               CString& error);
  static ON_TextEntity ReadGetTextEntity(int index);
  static int ReadGetLeader(int index, ON_Leader& object, ON_3dmObjectAttributes& attributes,
                           CString& error);
  static ON_Leader ReadGetLeader(int index);
  static int ReadGetRadialDimension(int index, ON_RadialDimension& object,
                                    ON_3dmObjectAttributes& attributes, CString& error);
  static ON_RadialDimension ReadGetRadialDimension(int index);
  static int ReadGetLinearDimension(int index, ON_LinearDimension& object,
                                    ON_3dmObjectAttributes& attributes, CString& error);
  static ON_LinearDimension ReadGetLinearDimension(int index);
  static int ReadGetAngularDimension(int index, ON_AngularDimension& object,
                                     ON_3dmObjectAttributes& attributes, CString& error);
  static ON_AngularDimension ReadGetAngularDimension(int index);
  static int ReadGetTextEntity2(int index, ON_TextEntity2& object,
                                ON_3dmObjectAttributes& attributes, CString& error);
  static ON_TextEntity2 ReadGetTextEntity2(int index);
  static int ReadGetLeader2(int index, ON_Leader2& object, ON_3dmObjectAttributes& attributes,
                            CString& error);
  static ON_Leader2 ReadGetLeader2(int index);
  static int ReadGetRadialDimension2(int index, ON_RadialDimension2& object,
                                     ON_3dmObjectAttributes& attributes, CString& error);
  static ON_RadialDimension2 ReadGetRadialDimension2(int index);
  static int ReadGetLinearDimension2(int index, ON_LinearDimension2& object,
                                     ON_3dmObjectAttributes& attributes, CString& error);
  static ON_LinearDimension2 ReadGetLinearDimension2(int index);
  static int ReadGetAngularDimension2(int index, ON_AngularDimension2& object,
                                      ON_3dmObjectAttributes& attributes, CString& error);
  static ON_AngularDimension2 ReadGetAngularDimension2(int index);
  static int ReadGetTextDot(int index, ON_TextDot& object, ON_3dmObjectAttributes& attributes,
                            CString& error);
  static ON_TextDot ReadGetTextDot(int index);
  static int ReadGetAnnotationTextDot(int index, ON_AnnotationTextDot& object,
                                      ON_3dmObjectAttributes& attributes, CString& error);
  static ON_AnnotationTextDot ReadGetAnnotationTextDot(int index);
  static int ReadGetAnnotationArrow(int index, ON_AnnotationArrow& object,
                                    ON_3dmObjectAttributes& attributes, CString& error);
  static ON_AnnotationArrow ReadGetAnnotationArrow(int index);
  // An object-table index, unlike ReadGetInstanceDefinition(int) above.
  static int ReadGetInstanceDefinition(int index, ON_InstanceDefinition& object,
                                       ON_3dmObjectAttributes& attributes, CString& error);
  static int ReadGetInstanceRef(int index, ON_InstanceRef& object,
                                ON_3dmObjectAttributes& attributes, CString& error);
  static ON_InstanceRef ReadGetInstanceRef(int index);

  // ----- Writing sequence: WriteStart, any filling and look-up functions, WriteEnd ----------
  // No messages: each step reports by its result alone. Names compare exactly (case-sensitive).
  static int WriteStart(const CString& path, ON_3dmProperties* properties);
  static int WriteLayer(const CString& name, const unsigned long& colour);
  static int WriteGetLayerIndex(CString name, int create, unsigned long colour);
  static int WriteObject(const ON_Object* object, const ON_3dmObjectAttributes* attributes);
  static int WriteInstanceDefinition(const ON_InstanceDefinition& definition);
  static int WriteObjectToInstanceDefinition(const ON_Object* object,
                                             const ON_3dmObjectAttributes* attributes,
                                             int definitionIndex);
  static void WriteGetInstanceDefinitionTable(ON_ClassArray<ON_InstanceDefinition>& table);
  static int WriteGetInstanceDefinitionIndex(CString name);
  // The write model's own definition; valid until the next definition is written or the write
  // model is emptied. Null outside the table.
  static ON_InstanceDefinition* WriteGetInstanceDefinition(int index);
  static int WriteGetInstanceDefinition(CString name, ON_InstanceDefinition& definition);
  static int WriteEnd(int version);

  // ----- One-shot converters ---------------------------------------------------------------
  // The readers append to the caller's container; the writers replace the write model.
  static int _3DMToMesh(CString path, ON_ClassArray<ON_Mesh>& meshes, CString& error);
  static int _3DMToMesh(CString path, ON_Mesh& mesh, CString& error);
  static int MeshTo3DM(const ON_Mesh& mesh, CString path, int version, CString& error);
  static int MeshTo3DM(const ON_ClassArray<ON_Mesh>& meshes, CString path, int combine, int version,
                       CString& error);
  static int GeometryTo3DM(const ON_Geometry* geometry, CString path, int version, CString& error);
  static int ReadPointsFrom3DMFile(CString path, int pointsOnly, ON_3dPointArray& points,
                                   CString& error);
  static int WritePointsTo3DMFile(CString path, int version, const ON_3dPointArray& points,
                                  int cloud, CString& error);
  static int ReadLinesFrom3DMFile(CString path, ON_ClassArray<ON_Line>& lines, CString& error);
  static int WriteLinesTo3DMFile(CString path, int version, const ON_ClassArray<ON_Line>& lines,
                                 CString& error);
  static int ReadPolylinesFrom3DMFile(CString path, ON_ClassArray<ON_Polyline>& polylines,
                                      CString& error);
  static int WritePolylinesTo3DMFile(CString path, int version,
                                     const ON_ClassArray<ON_Polyline>& polylines, CString& error);

  // ----- The "3DM Export Options" dialog --------------------------------------------------
  // On entry `version` is the version to preselect (2, else 3); 1 with the chosen version when
  // the user confirmed, 0 when the user cancelled or the dialog could not be shown.
  static int Get3DMExportOptions(int& version);
};
