// CModelImporter: the run of one import, its passes over dimension styles, layers and model
// objects, the class-name dispatcher and the current transform.
#include "ModelImporter.h"

#include <afxdlgs.h>

#include <cstring>

#include "BVK3DM.h"
#include "BVKAcadGeometry.h"
#include "BVKAcadUtils.h"
#include "ImportGuards.h"
#include "OptionsDlg.h"
#include "arx/AcExtensionModule.h"

AC_DECLARE_EXTENSION_MODULE(Raftel2007DLL)

CModelImporter::CModelImporter()
    : m_majorVersion(1), m_minorVersion(0), m_buildVersion(1), m_name(_T("Raftel for AutoCAD")),
      m_explodePolyCurves(FALSE), m_explodeMeshes(FALSE), m_explodeBlocks(FALSE), m_xform(1),
      m_targetBlock(NULL), m_dimStyleIds(0, 8), m_blockIds(0, 8) {
  m_fullName.Format(_T("%s version %d.%d.%d"), m_name.GetString(), m_majorVersion, m_minorVersion,
                    m_buildVersion);
}

CModelImporter::~CModelImporter() {
  m_dimStyleIds.setLogicalLength(0);
  m_blockIds.setLogicalLength(0);
  m_blockNames.RemoveAll();
}

bool CModelImporter::Import() {
  CFileDialog fileDialog(TRUE, _T("3dm"), NULL, 6, _T("Rhino 3DM Files (*.3dm)|*.3dm||"), NULL);
  if (fileDialog.DoModal() == IDCANCEL) {
    acutPrintf(_T("Failure [Command cancelled]\n"));
    return false;
  }
  const CString path = fileDialog.GetPathName();

  // The options dialog is the plug-in's own resource: it stays current until the run ends, on
  // every way out (the options dialog is gone by then: it lives inside the run).
  ResourceScope resources(Raftel2007DLL.ModuleResourceInstance());
  return ImportWithOwnResources(path);
}

bool CModelImporter::ImportWithOwnResources(const CString& path) {
  {
    COptionsDlg options(NULL);
    if (options.DoModal() == IDCANCEL) {
      acutPrintf(_T("Failure [Command cancelled]\n"));
      return false;
    }
    m_explodePolyCurves = options.m_explodePolyCurves;
    m_explodeMeshes = options.m_explodeMeshes;
    m_explodeBlocks = options.m_explodeBlocks;
  }

  ON_3dmProperties properties;
  CString error;
  if (!BVK3DM::ReadStart(path, properties, error)) {
    acutPrintf(_T("Failure [%s]\n"), error.GetString());
    return false;
  }

  if (!ImportDimStyles()) return false;
  if (!ImportLayers()) return false;
  if (!m_explodeBlocks && !ImportBlocks()) return false;
  if (!ImportObjects()) return false;

  BVK3DM::ReadEnd();
  return true;
}

namespace {

void SetNewDimStyleValues(const ON_DimStyle& style, AcDbDimStyleTableRecord* record) {
  record->setDimexe(style.ExtExtension());
  record->setDimexo(style.ExtOffset());
  record->setDimasz(style.ArrowSize());
  record->setDimcen(style.CenterMark());
  record->setDimgap(style.TextGap());
  record->setDimtxt(style.TextHeight());
  record->setDimdec(style.LengthResolution());
  record->setDimadec(style.AngleResolution());
  record->setDimaunit(style.AngularUnits() != 0 ? 3 : 0);
  // Text in the dimension line stays centred on it; every other placement goes above it.
  record->setDimtad(style.TextAlignment() == ON::dtInLine ? 0 : 1);
}

} // namespace

int CModelImporter::ImportDimStyles() {
  AcDbDimStyleTable* table = NULL;
  if (acdbHostApplicationServices()->workingDatabase()->getSymbolTable(table, AcDb::kForWrite) !=
      Acad::eOk) {
    acutPrintf(_T("Failure [Error opening the dimension style table]\n"));
    return 0;
  }
  const CloseOnExit<AcDbDimStyleTable> closeTable(table);

  for (int i = 0; i < BVK3DM::ReadGetDimStyleTableSize(); i++) {
    const ON_DimStyle* style = BVK3DM::ReadGetDimStyle(i);
    const CString name(style->Name());
    AcDbObjectId id;
    if (table->has(name)) {
      if (table->getAt(name, id, true) != Acad::eOk) {
        acutPrintf(_T("Failure [Error locating dimension style '%s']\n"), name.GetString());
        return 0;
      }
    } else {
      AcDbDimStyleTableRecord* record = new AcDbDimStyleTableRecord();
      record->setName(name);
      SetNewDimStyleValues(*style, record);
      if (table->add(id, record) == Acad::eOk) {
        record->close();
      } else {
        // A refused record still takes its place, so that later styles keep their index.
        delete record;
        id = AcDbObjectId::kNull;
      }
    }
    m_dimStyleIds.append(id);
  }
  return 1;
}

int CModelImporter::ImportLayers() {
  m_layerNames.RemoveAll();
  for (int i = 0; i < BVK3DM::ReadGetLayerTableSize(); i++) {
    const ON_Layer layer = BVK3DM::ReadGetLayer(i);
    int rgb = static_cast<int>(static_cast<unsigned int>(layer.Color()));
    // Black would vanish on the host's dark background.
    if (rgb == 0) rgb = 0xFFFFFF;
    const BOOL locked = layer.Mode() == ON::locked_layer ? TRUE : FALSE;
    const BOOL off = layer.IsVisible() ? FALSE : TRUE;
    const CString name(static_cast<const wchar_t*>(layer.LayerName()));
    // A layer the drawing already has, or has made now, takes the objects of the file's layer;
    // one the drawing refuses (an empty name, a name with ':') leaves them to the layer "0".
    const bool usable =
        !name.IsEmpty() && BVKAcadUtils::CreateLayer(name, rgb, FALSE, locked, off) == Acad::eOk;
    m_layerNames.Add(usable ? name : CString(_T("0")));
  }
  return 1;
}

const CString& CModelImporter::DrawingLayerName(const ON_3dmObjectAttributes& attributes) const {
  static const CString layerZero(_T("0"));
  const int index = attributes.m_layer_index;
  if (index < 0 || index >= m_layerNames.GetSize()) return layerZero;
  return m_layerNames[index];
}

int CModelImporter::ImportObjects() {
  int imported = 0;
  int ignored = 0;
  for (int i = 0; i < BVK3DM::ReadGetObjectTableSize(); i++) {
    const ON_3dmObjectAttributes attributes = BVK3DM::ReadGetObjectAttributes(i);
    // Members of instance definitions arrive with their definitions, not on their own.
    if (attributes.Mode() == ON::idef_object) continue;
    const CString& layerName = DrawingLayerName(attributes);
    const AcCmColor color = BVKAcadGeometry::ToAcCmColor(attributes);
    if (ImportObject(BVK3DM::ReadGetObject(i), layerName, color) == 1) {
      imported++;
    } else {
      ignored++;
    }
  }

  acutPrintf(_T("Successfully imported %d object(s)"), imported);
  if (ignored > 0) acutPrintf(_T(". %d object(s) were ignored"), ignored);
  acutPrintf(_T("\n"));
  return 1;
}

namespace {

struct ImporterEntry {
  const wchar_t* className;
  int (CModelImporter::*importer)(const ON_Object*, const CString&, const AcCmColor&);
};

const ImporterEntry kImporters[] = {
    {L"ON_Point", &CModelImporter::ImportPoint},
    {L"ON_PointCloud", &CModelImporter::ImportPointCloud},
    {L"ON_LineCurve", &CModelImporter::ImportLineCurve},
    {L"ON_PolylineCurve", &CModelImporter::ImportPolylineCurve},
    {L"ON_ArcCurve", &CModelImporter::ImportArcCurve},
    {L"ON_NurbsCurve", &CModelImporter::ImportNurbsCurve},
    {L"ON_PolyCurve", &CModelImporter::ImportPolyCurve},
    {L"ON_Brep", &CModelImporter::ImportBrep},
    {L"ON_Mesh", &CModelImporter::ImportMesh},
    {L"ON_TextEntity", &CModelImporter::ImportTextEntity},
    {L"ON_Leader", &CModelImporter::ImportLeader},
    {L"ON_RadialDimension", &CModelImporter::ImportRadialDimension},
    {L"ON_LinearDimension", &CModelImporter::ImportLinearDimension},
    {L"ON_AngularDimension", &CModelImporter::ImportAngularDimension},
    {L"ON_TextEntity2", &CModelImporter::ImportTextEntity2},
    {L"ON_Leader2", &CModelImporter::ImportLeader2},
    {L"ON_RadialDimension2", &CModelImporter::ImportRadialDimension2},
    {L"ON_LinearDimension2", &CModelImporter::ImportLinearDimension2},
    {L"ON_AngularDimension2", &CModelImporter::ImportAngularDimension2},
    {L"ON_TextDot", &CModelImporter::ImportTextDot},
    {L"ON_AnnotationTextDot", &CModelImporter::ImportAnnotationTextDot},
    {L"ON_AnnotationArrow", &CModelImporter::ImportAnnotationArrow},
    {L"ON_InstanceRef", &CModelImporter::ImportInstanceRef},
};

} // namespace

int CModelImporter::ImportObject(const ON_Object* object, const CString& layer,
                                 const AcCmColor& color) {
  if (object == NULL) return 0;
  // The class name, and so the importer, depends on the object's class alone.
  const ON_ClassId* classId = object->ClassId();
  Importer importer = NULL;
  bool known = false;
  for (const std::pair<const ON_ClassId*, Importer>& entry : m_importers) {
    if (entry.first == classId) {
      importer = entry.second;
      known = true;
      break;
    }
  }
  if (!known) {
    const CString className = BVK3DM::GetObjectClassName(object);
    for (const ImporterEntry& entry : kImporters) {
      if (!className.IsEmpty() && className == entry.className) {
        importer = entry.importer;
        break;
      }
    }
    m_importers.emplace_back(classId, importer);
  }
  return importer != NULL ? (this->*importer)(object, layer, color) : 0;
}

void CModelImporter::ApplyTransform(AcDbEntity* entity) {
  static const ON_Xform identity(1);
  // The usual case, the very bits of the identity, in one comparison; anything else is compared
  // value by value (-0.0 is 0.0 there).
  if (std::memcmp(m_xform.m_xform, identity.m_xform, sizeof(identity.m_xform)) == 0) return;
  bool isIdentity = true;
  for (int i = 0; i < 4; i++)
    for (int j = 0; j < 4; j++)
      if (m_xform.m_xform[i][j] != identity.m_xform[i][j]) isIdentity = false;
  if (isIdentity) return;
  entity->transformBy(BVKAcadGeometry::ToAcGeMatrix3d(m_xform));
}

// What BVKAcadUtils::AddEntity does, with the layer and model space found once per run
// instead of by name for every entity.
void CModelImporter::AddEntity(AcDbEntity* entity, const CString& layer, const AcCmColor& color) {
  ApplyTransform(entity);
  AcDbObjectId layerId;
  Acad::ErrorStatus es = LayerId(layer, layerId);
  if (es == Acad::eOk) es = entity->setLayer(layerId);
  if (es == Acad::eOk) es = entity->setColor(color);
  if (es == Acad::eOk) es = AppendToDrawing(entity);
  if (es == Acad::eOk) {
    entity->close();
  } else {
    delete entity;
  }
}

Acad::ErrorStatus CModelImporter::LayerId(const CString& layer, AcDbObjectId& id) {
  const std::wstring_view name(layer.GetString(), static_cast<size_t>(layer.GetLength()));
  // Entities come in runs on one layer (a cloud, a brep's edges): the last layer found first.
  if (m_lastLayer != m_layerIds.end() && m_lastLayer->first == name) {
    id = m_lastLayer->second;
    return Acad::eOk;
  }
  const auto found = m_layerIds.find(name);
  if (found != m_layerIds.end()) {
    m_lastLayer = found;
    id = found->second;
    return Acad::eOk;
  }
  const Acad::ErrorStatus es = BVKAcadUtils::GetLayerId(layer, TRUE, id);
  if (es == Acad::eOk) m_lastLayer = m_layerIds.emplace(std::wstring(name), id).first;
  return es;
}

Acad::ErrorStatus CModelImporter::AppendToDrawing(AcDbEntity* entity) {
  AcDbObjectId id;
  // A target stays open: its owner closes it.
  if (m_targetBlock != NULL) return m_targetBlock->appendAcDbEntity(id, entity);
  Acad::ErrorStatus es = Acad::eOk;
  if (m_modelSpaceId.isNull()) {
    AcDbBlockTable* table = NULL;
    es = acdbHostApplicationServices()->workingDatabase()->getSymbolTable(table, AcDb::kForRead);
    if (es != Acad::eOk) return es;
    {
      CloseOnExit<AcDbBlockTable> closeTable(table);
      es = table->getAt(ACDB_MODEL_SPACE, m_modelSpaceId);
    }
    if (es != Acad::eOk) {
      m_modelSpaceId = AcDbObjectId::kNull;
      return es;
    }
  }
  AcDbBlockTableRecord* modelSpace = NULL;
  es = acdbOpenObject(modelSpace, m_modelSpaceId, AcDb::kForWrite);
  if (es != Acad::eOk) return es;
  // Closed also when the append runs out of memory (the command's boundary answers for that).
  CloseOnExit<AcDbBlockTableRecord> closeModelSpace(modelSpace);
  return modelSpace->appendAcDbEntity(id, entity);
}
