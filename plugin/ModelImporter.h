// CModelImporter: one run of the import command. It asks for a 3DM file and the options, has
// the library read the file, then walks dimension styles, layers, block definitions and
// model objects, handing each object to the importer of its toolkit class.
#pragma once

#include <afxwin.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "arx/arx.h"
#include "opennurbs.h"

class CModelImporter {
public:
  CModelImporter();
  ~CModelImporter();
  CModelImporter(const CModelImporter&) = delete;
  CModelImporter& operator=(const CModelImporter&) = delete;

  // The whole run; true when every pass succeeded.
  bool Import();

  // The passes: 1 for success, 0 for a failure that stops the run (it has printed why).
  int ImportDimStyles();
  int ImportLayers();
  int ImportBlocks();
  int ImportObjects();

  // Hands the object to the importer of its class name; 0 for a name without one.
  int ImportObject(const ON_Object* object, const CString& layer, const AcCmColor& color);
  void ApplyTransform(AcDbEntity* entity);
  // The drawing layer of an object of the file: its layer's name when the layer pass found or
  // made that layer in the drawing, else "0" (a layer index outside the table, an empty name,
  // a name the drawing refuses), so that no object loses its entities to a missing layer.
  const CString& DrawingLayerName(const ON_3dmObjectAttributes& attributes) const;
  // Dimension values of the first annotation generation, from the toolkit's current settings.
  void ApplyAnnotationSettings(AcDbDimension* dimension, const ON_Annotation& annotation);

  // Importers: 1 when the object counts as imported, 0 when it counts as ignored.
  int ImportPoint(const ON_Object* object, const CString& layer, const AcCmColor& color);
  int ImportPointCloud(const ON_Object* object, const CString& layer, const AcCmColor& color);
  int ImportLineCurve(const ON_Object* object, const CString& layer, const AcCmColor& color);
  int ImportPolylineCurve(const ON_Object* object, const CString& layer, const AcCmColor& color);
  int ImportArcCurve(const ON_Object* object, const CString& layer, const AcCmColor& color);
  int ImportNurbsCurve(const ON_Object* object, const CString& layer, const AcCmColor& color);
  int ImportPolyCurve(const ON_Object* object, const CString& layer, const AcCmColor& color);
  int ImportBrep(const ON_Object* object, const CString& layer, const AcCmColor& color);
  int ImportMesh(const ON_Object* object, const CString& layer, const AcCmColor& color);
  int ImportTextEntity(const ON_Object* object, const CString& layer, const AcCmColor& color);
  int ImportLeader(const ON_Object* object, const CString& layer, const AcCmColor& color);
  int ImportRadialDimension(const ON_Object* object, const CString& layer, const AcCmColor& color);
  int ImportLinearDimension(const ON_Object* object, const CString& layer, const AcCmColor& color);
  int ImportAngularDimension(const ON_Object* object, const CString& layer, const AcCmColor& color);
  int ImportTextEntity2(const ON_Object* object, const CString& layer, const AcCmColor& color);
  int ImportLeader2(const ON_Object* object, const CString& layer, const AcCmColor& color);
  int ImportRadialDimension2(const ON_Object* object, const CString& layer, const AcCmColor& color);
  int ImportLinearDimension2(const ON_Object* object, const CString& layer, const AcCmColor& color);
  int ImportAngularDimension2(const ON_Object* object, const CString& layer,
                              const AcCmColor& color);
  int ImportTextDot(const ON_Object* object, const CString& layer, const AcCmColor& color);
  int ImportAnnotationTextDot(const ON_Object* object, const CString& layer,
                              const AcCmColor& color);
  int ImportAnnotationArrow(const ON_Object* object, const CString& layer, const AcCmColor& color);
  int ImportInstanceRef(const ON_Object* object, const CString& layer, const AcCmColor& color);

  int m_majorVersion;
  int m_minorVersion;
  int m_buildVersion;
  CString m_name;
  CString m_fullName;
  BOOL m_explodePolyCurves;
  BOOL m_explodeMeshes;
  BOOL m_explodeBlocks;
  ON_Xform m_xform;
  AcDbBlockTableRecord* m_targetBlock;
  AcDbObjectIdArray m_dimStyleIds;
  CStringArray m_blockNames;
  AcDbObjectIdArray m_blockIds;

private:
  // The drawing layer name for each layer of the file, by its index (see DrawingLayerName).
  CStringArray m_layerNames;
  typedef int (CModelImporter::*Importer)(const ON_Object*, const CString&, const AcCmColor&);

  // The part of the run that holds the plug-in's resources current.
  bool ImportWithOwnResources(const CString& path);
  // Transforms, appends with layer and colour, then closes the entity (deletes it when the
  // drawing refused it).
  void AddEntity(AcDbEntity* entity, const CString& layer, const AcCmColor& color);
  // The drawing's layer of that name, created when missing; found once per name and run.
  Acad::ErrorStatus LayerId(const CString& layer, AcDbObjectId& id);
  // Appends to the target block, else to model space (whose id is found once per run).
  Acad::ErrorStatus AppendToDrawing(AcDbEntity* entity);

  std::map<std::wstring, AcDbObjectId, std::less<>> m_layerIds;
  // The entry LayerId found last (end(): none yet).
  std::map<std::wstring, AcDbObjectId, std::less<>>::const_iterator m_lastLayer = m_layerIds.end();
  AcDbObjectId m_modelSpaceId;
  // The importer of each toolkit class met so far (null: none), decided once per class.
  std::vector<std::pair<const ON_ClassId*, Importer>> m_importers;
};
