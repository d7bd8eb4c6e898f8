// CModelImporter: the block-definition pass and the importers of instance references and
// annotations. Until they are built, the pass creates no blocks and these objects count as
// ignored.
#include "ModelImporter.h"

int CModelImporter::ImportBlocks() {
  m_blockNames.RemoveAll();
  m_blockIds.setLogicalLength(0);
  return 1;
}

#define BVK_IGNORED_IMPORTER(NAME)                                                   \
  int CModelImporter::NAME(const ON_Object*, const CString&, const AcCmColor&) { return 0; }

BVK_IGNORED_IMPORTER(ImportInstanceRef)
BVK_IGNORED_IMPORTER(ImportTextEntity)
BVK_IGNORED_IMPORTER(ImportLeader)
BVK_IGNORED_IMPORTER(ImportRadialDimension)
BVK_IGNORED_IMPORTER(ImportLinearDimension)
BVK_IGNORED_IMPORTER(ImportAngularDimension)
BVK_IGNORED_IMPORTER(ImportTextEntity2)
BVK_IGNORED_IMPORTER(ImportLeader2)
BVK_IGNORED_IMPORTER(ImportRadialDimension2)
BVK_IGNORED_IMPORTER(ImportLinearDimension2)
BVK_IGNORED_IMPORTER(ImportAngularDimension2)
BVK_IGNORED_IMPORTER(ImportTextDot)
BVK_IGNORED_IMPORTER(ImportAnnotationTextDot)
BVK_IGNORED_IMPORTER(ImportAnnotationArrow)
