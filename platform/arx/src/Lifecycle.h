// Internal: the stand-in's registry of live objects and ids, and the steps that move an
// object between new, owned and resident.
#pragma once

#include <string>

#include "arx/AcDbTables.h"

namespace arxsim {

struct Lifecycle {
  static ObjectState& state(AcDbObject* o) { return o->m_state; }
  static const ObjectState& state(const AcDbObject* o) { return o->m_state; }
  static void registerLive(AcDbObject* o);
  static void unregisterLive(AcDbObject* o);
  static AcDbObject* byId(Adesk::Int64 id);
  static AcDbObjectId idOf(const AcDbObject* o);
  // Gives the object an id when it has none yet.
  static void assignId(AcDbObject* o);
  // Makes the object and its sub-objects part of the database.
  static void makeResident(AcDbObject* o, AcDbDatabase* db);
  // Adds the child under the container (resident with it, else owned by it).
  static void adopt(AcDbObject* container, AcDbObject* child);
  // Adds the record to the table and to its index by name.
  static void adoptRecord(AcDbSymbolTable* table, AcDbSymbolTableRecord* record);
  // Deletes a database's objects without breaches.
  static void destroyTree(AcDbObject* o);
  static AcDbLayerTable*& layers(AcDbDatabase* db) { return db->m_layers; }
  static AcDbDimStyleTable*& dimStyles(AcDbDatabase* db) { return db->m_dimStyles; }
  static AcDbBlockTable*& blocks(AcDbDatabase* db) { return db->m_blocks; }
  static AcDbObjectId& layerZero(AcDbDatabase* db) { return db->m_layerZero; }
  static AcDbObjectId& standardStyle(AcDbDatabase* db) { return db->m_standardStyle; }
  static AcDbObjectId& entityLayer(AcDbEntity* e) { return e->m_layer; }
  static std::wstring& recordName(AcDbSymbolTableRecord* r) { return r->m_name; }
  static std::string describe(const AcDbObject* o);
};

// Opens an object for the stand-in's own steps (no fault points).
Acad::ErrorStatus openState(AcDbObject* o, AcDb::OpenMode mode);
bool namesEqual(const std::wstring& a, const std::wstring& b);
ACHAR* newString(const std::wstring& text);
void countIterator(int delta);

} // namespace arxsim
