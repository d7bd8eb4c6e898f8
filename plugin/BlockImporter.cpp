// CModelImporter: the block-definition pass (each instance definition of the file that the
// drawing lacks becomes a block record holding its members) and the importer of instance
// references (a block reference, or the definition's members placed by the reference's
// transform when blocks are exploded).
#include <cstring>
#include <map>
#include <vector>

#include "BVK3DM.h"
#include "BVKAcadGeometry.h"
#include "BVKAcadUtils.h"
#include "ImportGuards.h"
#include "ModelImporter.h"

namespace {

const TCHAR kExistingBlocksStart[] =
    _T("The current drawing already has the following block definitions:\n\n");
const TCHAR kExistingBlocksEnd[] = _T("\nThe new 3DM block definitions will be ignored. If the ")
                                   _T("3DM file contains instances of these blocks, ")
                                   _T("and the DWG and 3DM block definitions are not exactly the ")
                                   _T("same, the imported objects will not ")
                                   _T("represent the true geometry in the 3DM file. To avoid ")
                                   _T("conflict in block definitions, please import ")
                                   _T("this 3DM file into a new drawing.");

// The object of a member uuid, or null when no object of the file has it.
const ON_Object* MemberObject(const ON_UUID& uuid, int& index) {
  index = BVK3DM::ReadGetObjectIndex(uuid);
  if (index < 0) return NULL;
  return BVK3DM::ReadGetObject(index);
}

// Definitions whose members are being exploded right now, outermost first. A definition that
// places itself, directly or through others, would otherwise be exploded without end.
std::vector<ON_UUID>& DefinitionsBeingExploded() {
  static std::vector<ON_UUID> definitions;
  return definitions;
}

bool IsBeingExploded(const ON_UUID& uuid) {
  for (const ON_UUID& other : DefinitionsBeingExploded())
    if (other == uuid) return true;
  return false;
}

// Bounds of one exploded reference, far above any real model: how deep references may nest in
// the definitions it explodes, and how many objects it may explode to in all. Without them a
// chain of definitions overflows the stack, and definitions that each place the next twice
// double the work at every level (24 levels: 16 million objects).
const int kMaxExplodeDepth = 64;
const long long kMaxExplodedObjects = 1000000;

struct UuidLess {
  bool operator()(const ON_UUID& a, const ON_UUID& b) const {
    return std::memcmp(&a, &b, sizeof a) < 0;
  }
};

// Counts the objects that exploding a reference to the definition makes (a member reference
// counts its own definition's objects; a definition already on the path counts nothing, as the
// explode skips it). -1 when the nesting passes kMaxExplodeDepth or the count
// kMaxExplodedObjects. Each definition is counted once.
class ExplodeCounter {
public:
  long long Count(const ON_UUID& uuid, int depth) {
    if (depth > kMaxExplodeDepth) return -1;
    for (const ON_UUID& other : m_path)
      if (other == uuid) return 0;
    const auto known = m_known.find(uuid);
    if (known != m_known.end()) return known->second;
    const ON_InstanceDefinition definition = BVK3DM::ReadGetInstanceDefinition(uuid);
    m_path.push_back(uuid);
    long long total = 0;
    for (int k = 0; k < definition.m_object_uuid.Count() && total >= 0; k++) {
      int index = -1;
      const ON_Object* object = MemberObject(definition.m_object_uuid[k], index);
      const ON_InstanceRef* inner = ON_InstanceRef::Cast(object);
      const long long objects =
          inner ? Count(inner->m_instance_definition_uuid, depth + 1) : (object ? 1 : 0);
      total = objects < 0 || total + objects > kMaxExplodedObjects ? -1 : total + objects;
    }
    m_path.pop_back();
    m_known[uuid] = total;
    return total;
  }

private:
  std::vector<ON_UUID> m_path;
  std::map<ON_UUID, long long, UuidLess> m_known;
};

// Makes a new block record of the definition's members and adds it to the table. False (after
// the failure line) when a member uuid names no object; the unfinished record is discarded.
// A record the table refuses leaves a null id, so that later definitions keep their index.
bool ImportBlockDefinition(CModelImporter& importer, AcDbBlockTable* table,
                           const ON_InstanceDefinition& definition, const CString& name,
                           AcDbObjectId& id) {
  AcDbBlockTableRecord* record = new AcDbBlockTableRecord();
  record->setName(name);
  importer.m_targetBlock = record;

  for (int k = 0; k < definition.m_object_uuid.Count(); k++) {
    int index = -1;
    const ON_Object* object = MemberObject(definition.m_object_uuid[k], index);
    if (object == NULL) {
      acutPrintf(_T("Failure [Error reading object from block '%s']\n"), name.GetString());
      importer.m_targetBlock = NULL;
      delete record;
      return false;
    }
    // Members keep their own layer and colour; the block references place them.
    const ON_3dmObjectAttributes attributes = BVK3DM::ReadGetObjectAttributes(index);
    importer.ImportObject(object, importer.DrawingLayerName(attributes),
                          BVKAcadGeometry::ToAcCmColor(attributes));
  }

  importer.m_targetBlock = NULL;
  id = AcDbObjectId::kNull;
  if (table->add(id, record) == Acad::eOk) {
    record->close();
  } else {
    delete record;
    id = AcDbObjectId::kNull;
  }
  return true;
}

// Imports the definition's members with the reference's layer and colour, each placed by the
// current transform times the reference's. Members that cannot be imported are left out.
void ExplodeInstanceRef(CModelImporter& importer, const ON_InstanceRef& reference,
                        const ON_InstanceDefinition& definition, const CString& layer,
                        const AcCmColor& color) {
  const ON_UUID uuid = reference.m_instance_definition_uuid;
  if (IsBeingExploded(uuid)) return;
  DefinitionsBeingExploded().push_back(uuid);

  const ON_Xform outer = importer.m_xform;
  importer.m_xform = outer * reference.m_xform;
  for (int k = 0; k < definition.m_object_uuid.Count(); k++) {
    int index = -1;
    importer.ImportObject(MemberObject(definition.m_object_uuid[k], index), layer, color);
  }
  importer.m_xform = outer;

  DefinitionsBeingExploded().pop_back();
}

} // namespace

int CModelImporter::ImportBlocks() {
  CString warning(kExistingBlocksStart);
  bool listed = false;

  AcDbBlockTable* table = NULL;
  if (acdbHostApplicationServices()->workingDatabase()->getSymbolTable(table, AcDb::kForWrite) !=
      Acad::eOk) {
    acutPrintf(_T("Failure [Error opening the block table]\n"));
    return 0;
  }

  m_blockNames.RemoveAll();
  m_blockIds.setLogicalLength(0);

  {
    // The table is closed at the end of this scope, before the warning box is shown.
    const CloseOnExit<AcDbBlockTable> closeTable(table);
    for (int i = 0; i < BVK3DM::ReadGetInstanceDefinitionTableSize(); i++) {
      const ON_InstanceDefinition definition = BVK3DM::ReadGetInstanceDefinition(i);
      const CString name(definition.Name());
      AcDbObjectId id;
      if (table->has(name)) {
        warning += name;
        warning += _T("\n");
        listed = true;
        if (table->getAt(name, id, true) != Acad::eOk) {
          acutPrintf(_T("Failure [Error locating block '%s']\n"), name.GetString());
          return 0;
        }
      } else if (!ImportBlockDefinition(*this, table, definition, name, id)) {
        return 0;
      }
      m_blockNames.Add(name);
      m_blockIds.append(id);
    }
  }

  if (listed) {
    warning += kExistingBlocksEnd;
    MessageBox(adsw_acadMainWnd(), warning, m_fullName, MB_ICONWARNING | MB_OK);
  }
  return 1;
}

int CModelImporter::ImportInstanceRef(const ON_Object* object, const CString& layer,
                                      const AcCmColor& color) {
  const ON_InstanceRef* reference = ON_InstanceRef::Cast(object);
  if (reference == NULL) return 0;
  const ON_InstanceDefinition definition =
      BVK3DM::ReadGetInstanceDefinition(reference->m_instance_definition_uuid);

  if (m_explodeBlocks) {
    // A reference of the model (not one met while exploding) is checked against the bounds
    // first; past them it is left out whole and counted as ignored.
    if (DefinitionsBeingExploded().empty() &&
        ExplodeCounter().Count(reference->m_instance_definition_uuid, 1) < 0) {
      acutPrintf(_T("Failure [Block '%s' nests too deep or explodes to too many objects to be ")
                 _T("exploded]\n"),
                 CString(definition.Name()).GetString());
      return 0;
    }
    ExplodeInstanceRef(*this, *reference, definition, layer, color);
    return 1;
  }

  const CString name(definition.Name());
  const int found = BVKAcadUtils::Contains(m_blockNames, name);
  // A definition whose block the drawing refused has no block to point to either.
  if (found < 0 || m_blockIds[found].isNull()) {
    acutPrintf(_T("Failure [Unable to locate block '%s']\n"), name.GetString());
    return 0;
  }

  AcDbBlockReference* blockReference = new AcDbBlockReference();
  blockReference->setBlockTableRecord(m_blockIds[found]);
  blockReference->setBlockTransform(BVKAcadGeometry::ToAcGeMatrix3d(reference->m_xform));
  // The current transform is the identity whenever blocks are not exploded.
  if (BVKAcadUtils::AddEntity(blockReference, layer, color, m_targetBlock) == Acad::eOk) {
    blockReference->close();
  } else {
    delete blockReference;
  }
  return 1;
}
