// BVKAcadUtils: finding and creating layers, and an entity's layer and colour.
#include "AcadUtilsGuard.h"
#include "AcadObjectGuard.h"
#include "BVKAcadUtils.h"

namespace {

// Every table lookup and layer add in this file works on the host's working database at the time
// of the call, so switching drawings between calls changes which layers are seen.
AcDbDatabase* WorkingDatabase() {
  return acdbHostApplicationServices()->workingDatabase();
}

// What a new layer gets besides its name; none for a layer with the host's defaults.
struct LayerProperties {
  // Red is in the low byte, green in the next and blue in the third. For example, 0x102030 gives
  // red 0x30, green 0x20 and blue 0x10 when AddLayer unpacks it.
  int rgb;
  // AddLayer compares each flag with zero, so any nonzero BOOL counts as set.
  BOOL frozen, locked, off;
};

// The look-up: table opened for write, name looked up, table closed. Answers the open's
// status; any answer of the look-up other than 0 counts as missing.
Acad::ErrorStatus FindLayer(const CString& name, AcDbObjectId& id, bool& found) {
  AcDbLayerTable* table = nullptr;
  // found is cleared before the open, so a table that fails to open leaves it false along with the
  // error status.
  found = false;
  Acad::ErrorStatus es = WorkingDatabase()->getSymbolTable(table, AcDb::kForWrite);
  if (es != Acad::eOk) return es;
  // The guard closes the table on every return. The table is opened for write even though it is
  // only read here, so the open can fail when write access is refused.
  AcadObjectGuard tableGuard(table);
  found = table->getAt(name, id) == Acad::eOk;
  return Acad::eOk;
}

Acad::ErrorStatus AddLayer(const CString& name, AcDbObjectId& id,
                           const LayerProperties* properties) {
  AcDbLayerTable* table = nullptr;
  Acad::ErrorStatus es = WorkingDatabase()->getSymbolTable(table, AcDb::kForWrite);
  if (es != Acad::eOk) return es;
  AcadObjectGuard tableGuard(table);
  // The record is never deleted directly. Its guard closes it, which either hands it to the table
  // or deletes it if the table refused it.
  AcDbLayerTableRecord* record = new AcDbLayerTableRecord;
  // Closed before the table. A record the table refused is new and unowned: closing it
  // deletes it.
  AcadObjectGuard recordGuard(record);
  record->setName(name);
  if (properties) {
    AcCmColor color;
    // The AcCmColor setRGB call takes red, green and blue from the packed value in the same byte
    // order as the toolkit's own colours.
    color.setRGB(properties->rgb & 0xFF, (properties->rgb >> 8) & 0xFF,
                 (properties->rgb >> 16) & 0xFF);
    record->setColor(color);
    record->setIsFrozen(properties->frozen != 0);
    record->setIsLocked(properties->locked != 0);
    record->setIsOff(properties->off != 0);
  }
  // The add's status is the answer. Only on success does id name the new record. The closes run
  // afterwards, record first, and their statuses are dropped.
  return table->add(id, record);
}

} // namespace

Acad::ErrorStatus BVKAcadUtils::GetLayerId(const CString& name, BOOL create, AcDbObjectId& id) {
  // When the body runs out of memory, the answer is eOutOfMemory instead of an exception.
  return acadutil::Guard([&] { return GetLayerIdUnguarded(name, create, id); },
                         acadutil::OutOfMemory);
}

Acad::ErrorStatus BVKAcadUtils::GetLayerIdUnguarded(const CString& name, BOOL create,
                                                    AcDbObjectId& id) {
  bool found = false;
  Acad::ErrorStatus es = FindLayer(name, id, found);
  // An open failure returns its status. A found layer returns eOk, with id set by the lookup.
  if (es != Acad::eOk || found) return es;
  // Without create, a missing layer is reported as eNullObjectId, and nothing is added.
  if (!create) return Acad::eNullObjectId;
  // The new layer gets only a name, and everything else takes the host's defaults.
  return AddLayer(name, id, nullptr);
}

Acad::ErrorStatus BVKAcadUtils::CreateLayer(const CString& name, AcDbObjectId& id, int rgb,
                                            BOOL frozen, BOOL locked, BOOL off) {
  return acadutil::Guard([&] { return CreateLayerUnguarded(name, id, rgb, frozen, locked, off); },
                         acadutil::OutOfMemory);
}

Acad::ErrorStatus BVKAcadUtils::CreateLayerUnguarded(const CString& name, AcDbObjectId& id, int rgb,
                                                     BOOL frozen, BOOL locked, BOOL off) {
  bool found = false;
  Acad::ErrorStatus es = FindLayer(name, id, found);
  // An existing layer is returned as it is. Its colour and flags are not changed to the ones
  // passed in.
  if (es != Acad::eOk || found) return es;
  LayerProperties properties = {rgb, frozen, locked, off};
  return AddLayer(name, id, &properties);
}

Acad::ErrorStatus BVKAcadUtils::CreateLayer(const CString& name, int rgb, BOOL frozen, BOOL locked,
                                            BOOL off) {
  // This overload is for callers that do not need the id.
  AcDbObjectId id;
  return CreateLayer(name, id, rgb, frozen, locked, off);
}

Acad::ErrorStatus BVKAcadUtils::GetLayerColorIndex(const CString& name, int& index) {
  return acadutil::Guard([&] { return GetLayerColorIndexUnguarded(name, index); },
                         acadutil::OutOfMemory);
}

Acad::ErrorStatus BVKAcadUtils::GetLayerColorIndexUnguarded(const CString& name, int& index) {
  AcDbLayerTable* table = nullptr;
  Acad::ErrorStatus es = WorkingDatabase()->getSymbolTable(table, AcDb::kForRead);
  if (es != Acad::eOk) return es;
  AcadObjectGuard tableGuard(table);
  AcDbLayerTableRecord* record = nullptr;
  es = table->getAt(name, record, AcDb::kForRead);
  // A missing layer answers with the lookup's own status. The table guard still closes the table.
  if (es != Acad::eOk) return es;
  AcadObjectGuard recordGuard(record);
  // The index comes from the layer record's colour, read while both the table and the record are
  // open.
  index = record->color().colorIndex();
  return Acad::eOk;
}

Acad::ErrorStatus BVKAcadUtils::SetEntityLayer(AcDbEntity* entity, const CString& layer) {
  return acadutil::Guard([&] { return SetEntityLayerUnguarded(entity, layer); },
                         acadutil::OutOfMemory);
}

Acad::ErrorStatus BVKAcadUtils::SetEntityLayerUnguarded(AcDbEntity* entity, const CString& layer) {
  AcDbObjectId id;
  // create is TRUE, so naming an unknown layer adds it to the drawing before the entity is moved
  // onto it.
  Acad::ErrorStatus es = GetLayerId(layer, TRUE, id);
  if (es != Acad::eOk) return es;
  return entity->setLayer(id);
}

// Unlike its neighbours, this runs without Guard. rgb must hold three bytes in red, green, blue
// order.
Acad::ErrorStatus BVKAcadUtils::SetEntityRGB(AcDbEntity* entity, const unsigned char rgb[3]) {
  AcCmColor color;
  color.setColorMethod(AcCmEntityColor::kByColor);
  color.setRGB(rgb[0], rgb[1], rgb[2]);
  return entity->setColor(color);
}

Acad::ErrorStatus BVKAcadUtils::SetEntityLayerAndColor(AcDbEntity* entity, const CString& layer,
                                                       const AcCmColor& color) {
  return acadutil::Guard([&] { return SetEntityLayerAndColorUnguarded(entity, layer, color); },
                         acadutil::OutOfMemory);
}

Acad::ErrorStatus BVKAcadUtils::SetEntityLayerAndColorUnguarded(AcDbEntity* entity,
                                                                const CString& layer,
                                                                const AcCmColor& color) {
  AcDbObjectId id;
  // The layer comes first. A failed setLayer returns before the colour is touched, but a layer
  // created by GetLayerId stays in the drawing.
  Acad::ErrorStatus es = GetLayerId(layer, TRUE, id);
  if (es != Acad::eOk) return es;
  es = entity->setLayer(id);
  if (es != Acad::eOk) return es;
  return entity->setColor(color);
}

Acad::ErrorStatus BVKAcadUtils::SetEntityLayerAndRGB(AcDbEntity* entity, const CString& layer,
                                                     const unsigned char rgb[3]) {
  return acadutil::Guard([&] { return SetEntityLayerAndRGBUnguarded(entity, layer, rgb); },
                         acadutil::OutOfMemory);
}

Acad::ErrorStatus BVKAcadUtils::SetEntityLayerAndRGBUnguarded(AcDbEntity* entity,
                                                              const CString& layer,
                                                              const unsigned char rgb[3]) {
  AcDbObjectId id;
  Acad::ErrorStatus es = GetLayerId(layer, TRUE, id);
  if (es != Acad::eOk) return es;
  es = entity->setLayer(id);
  if (es != Acad::eOk) return es;
  // The colour is always set by value, whatever the layer's colour is.
  return SetEntityRGB(entity, rgb);
}

Acad::ErrorStatus BVKAcadUtils::GetEntityLayerAndColor(const AcDbObjectId& id, CString& layer,
                                                       AcCmColor& color) {
  return acadutil::Guard([&] { return GetEntityLayerAndColorUnguarded(id, layer, color); },
                         acadutil::OutOfMemory);
}

Acad::ErrorStatus BVKAcadUtils::GetEntityLayerAndColorUnguarded(const AcDbObjectId& id,
                                                                CString& layer, AcCmColor& color) {
  AcDbEntity* entity = nullptr;
  Acad::ErrorStatus es = acdbOpenAcDbEntity(entity, id, AcDb::kForRead);
  if (es != Acad::eOk) return es;
  AcadObjectGuard guard(entity);
  // The host hands out a copy of the layer name; it is ours to free.
  ACHAR* name = entity->layer();
  layer = name;
  acutDelString(name);
  color = entity->color();
  // Unlike the other readers, this one answers with the close's status, so a failed close is
  // reported even though layer and color are already filled.
  return guard.Close();
}

CString BVKAcadUtils::GetEntityClassName(const AcDbObjectId& id) {
  // An out-of-memory failure and an entity that does not open both answer an empty string.
  return acadutil::Guard([&] { return GetEntityClassNameUnguarded(id); }, [] { return CString(); });
}

CString BVKAcadUtils::GetEntityClassNameUnguarded(const AcDbObjectId& id) {
  AcDbEntity* entity = nullptr;
  if (acdbOpenAcDbEntity(entity, id, AcDb::kForRead) != Acad::eOk) return CString();
  AcadObjectGuard guard(entity);
  // The name is that of the entity's runtime class, which can be a subclass of what the caller
  // expects.
  return CString(entity->isA()->name());
}

bool BVKAcadUtils::DeleteEntity(const AcDbObjectId& id) {
  return acadutil::Guard([&] { return DeleteEntityUnguarded(id); }, [] { return false; });
}

bool BVKAcadUtils::DeleteEntityUnguarded(const AcDbObjectId& id) {
  ads_name name = {0, 0};
  // The object id is turned into the ads name that acdbEntDel takes. The answer is true only when
  // it reports RTNORM.
  acdbGetAdsName(name, id);
  return acdbEntDel(name) == RTNORM;
}

void BVKAcadUtils::HighlightEntity(const AcDbObjectId& id) {
  acadutil::Guard([&] { HighlightEntityUnguarded(id); }, acadutil::Nothing);
}

// A failed open does nothing. The entity is opened for read only, since highlighting changes the
// display and not the entity.
void BVKAcadUtils::HighlightEntityUnguarded(const AcDbObjectId& id) {
  AcDbEntity* entity = nullptr;
  if (acdbOpenAcDbEntity(entity, id, AcDb::kForRead) != Acad::eOk) return;
  AcadObjectGuard guard(entity);
  // With kNullSubent, the whole entity is highlighted rather than one part of it.
  entity->highlight(kNullSubent, false);
}
