// The drawing database of the host API stand-in: layer, dimension-style and block tables,
// their records, and the application services that name the working database.
//
// Host behaviour kept here: record names compare case-insensitively; erased records are left
// out of look-ups unless asked for; a name that is empty or holds one of < > / \ " : ; ? * | , = `
// is refused (eInvalidSymbolTableName); a second record of a name is refused
// (eDuplicateRecordName).
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "arx/AcDbCore.h"

#define ACDB_MODEL_SPACE L"*Model_Space"
#define ACDB_PAPER_SPACE L"*Paper_Space"

class ARXSIM_API AcDbSymbolTableRecord : public AcDbObject {
  ARXSIM_DECLARE_MEMBERS(AcDbSymbolTableRecord)
public:
  AcDbSymbolTableRecord() = default;
  ~AcDbSymbolTableRecord() override;
  // A copy the caller frees with acutDelString (or free).
  Acad::ErrorStatus getName(ACHAR*& name) const;
  // The record's own text, valid while the record is open.
  Acad::ErrorStatus getName(const ACHAR*& name) const;
  Acad::ErrorStatus setName(const ACHAR* name);
  const std::wstring& arxsimName() const { return m_name; }
  void arxsimDump(arxsim::DumpWriter& out) const override;

private:
  friend struct arxsim::Lifecycle;
  std::wstring m_name;
};

class ARXSIM_API AcDbLayerTableRecord : public AcDbSymbolTableRecord {
  ARXSIM_DECLARE_MEMBERS(AcDbLayerTableRecord)
public:
  AcCmColor color() const;
  void setColor(const AcCmColor& color);
  bool isFrozen() const;
  Acad::ErrorStatus setIsFrozen(bool frozen);
  bool isLocked() const;
  void setIsLocked(bool locked);
  bool isOff() const;
  void setIsOff(bool off);
  void arxsimDump(arxsim::DumpWriter& out) const override;

private:
  static AcCmColor defaultColor();
  // A new layer is colour index 7, thawed, unlocked and on.
  AcCmColor m_color = defaultColor();
  bool m_frozen = false, m_locked = false, m_off = false;
};

// A dimension style record; a new record carries the host's imperial defaults.
class ARXSIM_API AcDbDimStyleTableRecord : public AcDbSymbolTableRecord {
  ARXSIM_DECLARE_MEMBERS(AcDbDimStyleTableRecord)
public:
  double dimasz() const { return m_dimasz; }
  double dimcen() const { return m_dimcen; }
  double dimexe() const { return m_dimexe; }
  double dimexo() const { return m_dimexo; }
  double dimgap() const { return m_dimgap; }
  double dimscale() const { return m_dimscale; }
  double dimtxt() const { return m_dimtxt; }
  int dimdec() const { return m_dimdec; }
  int dimadec() const { return m_dimadec; }
  int dimaunit() const { return m_dimaunit; }
  int dimtad() const { return m_dimtad; }
  bool dimtih() const { return m_dimtih; }
  bool dimtoh() const { return m_dimtoh; }
  Acad::ErrorStatus setDimasz(double v);
  Acad::ErrorStatus setDimcen(double v);
  Acad::ErrorStatus setDimexe(double v);
  Acad::ErrorStatus setDimexo(double v);
  Acad::ErrorStatus setDimgap(double v);
  Acad::ErrorStatus setDimscale(double v);
  Acad::ErrorStatus setDimtxt(double v);
  Acad::ErrorStatus setDimdec(int v);
  Acad::ErrorStatus setDimadec(int v);
  Acad::ErrorStatus setDimaunit(int v);
  Acad::ErrorStatus setDimtad(int v);
  Acad::ErrorStatus setDimtih(bool v);
  Acad::ErrorStatus setDimtoh(bool v);
  void arxsimDump(arxsim::DumpWriter& out) const override;

private:
  double m_dimasz = 0.18, m_dimcen = 0.09, m_dimexe = 0.18, m_dimexo = 0.0625, m_dimgap = 0.09;
  double m_dimscale = 1.0, m_dimtxt = 0.18;
  int m_dimdec = 4, m_dimadec = 0, m_dimaunit = 0, m_dimtad = 0;
  bool m_dimtih = true, m_dimtoh = true;
};

class AcDbBlockTableRecordIterator;

class ARXSIM_API AcDbBlockTableRecord : public AcDbSymbolTableRecord {
  ARXSIM_DECLARE_MEMBERS(AcDbBlockTableRecord)
public:
  // The entity belongs to the record from now on; the caller still closes it. A record that
  // is not yet in the block table keeps its entities until it is added (or deleted).
  Acad::ErrorStatus appendAcDbEntity(AcDbObjectId& id, AcDbEntity* entity);
  Acad::ErrorStatus appendAcDbEntity(AcDbEntity* entity);
  Acad::ErrorStatus newIterator(AcDbBlockTableRecordIterator*& iterator, bool atBeginning = true,
                                bool skipDeleted = true) const;
  std::vector<AcDbObjectId> arxsimEntityIds() const { return childIds(); }
};

class ARXSIM_API AcDbBlockTableRecordIterator : public AcHeapOperators {
public:
  explicit AcDbBlockTableRecordIterator(std::vector<AcDbObjectId> ids);
  ~AcDbBlockTableRecordIterator();
  void start(bool atBeginning = true) {
    m_index = atBeginning ? 0 : (m_ids.empty() ? 0 : m_ids.size() - 1);
  }
  bool done() const { return m_index >= m_ids.size(); }
  void step(bool forward = true, bool skipDeleted = true);
  Acad::ErrorStatus getEntityId(AcDbObjectId& id) const;
  Acad::ErrorStatus getEntity(AcDbEntity*& entity, AcDb::OpenMode mode,
                              bool openErased = false) const;

private:
  std::vector<AcDbObjectId> m_ids;
  size_t m_index = 0;
};

class ARXSIM_API AcDbSymbolTable : public AcDbObject {
  ARXSIM_DECLARE_MEMBERS(AcDbSymbolTable)
public:
  Acad::ErrorStatus getAt(const ACHAR* name, AcDbObjectId& id, bool getErased = false) const;
  bool has(const ACHAR* name) const;
  bool has(AcDbObjectId id) const;
  std::vector<AcDbObjectId> arxsimRecordIds() const { return childIds(); }

protected:
  Acad::ErrorStatus addRecord(AcDbObjectId* id, AcDbSymbolTableRecord* record);
  Acad::ErrorStatus openRecord(const ACHAR* name, AcDbObject*& record, AcDb::OpenMode mode,
                               bool openErased) const;
  // The kind of record the table holds, and its name for fault points ("LayerTable", ...).
  virtual const AcRxClass* recordClass() const = 0;
  virtual const char* faultName() const = 0;

private:
  friend struct arxsim::Lifecycle;
  friend class AcDbSymbolTableRecord;
  AcDbSymbolTableRecord* find(const ACHAR* name, bool includeErased) const;
  // The records by case-folded name, beside the table's list of records, so that a look-up
  // costs the same in a table of any size. Every record of the table is in it, erased or not;
  // a name can hold several records when some are erased.
  void indexRecord(AcDbSymbolTableRecord* record);
  void unindexRecord(AcDbSymbolTableRecord* record);
  std::unordered_map<std::wstring, std::vector<AcDbSymbolTableRecord*>> m_byFoldedName;
};

#define ARXSIM_SYMBOL_TABLE(TABLE, RECORD)                                                         \
  class ARXSIM_API TABLE : public AcDbSymbolTable {                                                \
    ARXSIM_DECLARE_MEMBERS(TABLE)                                                                  \
  public:                                                                                          \
    using AcDbSymbolTable::getAt;                                                                  \
    Acad::ErrorStatus getAt(const ACHAR* name, RECORD*& record, AcDb::OpenMode mode,               \
                            bool openErased = false) const {                                       \
      AcDbObject* raw = nullptr;                                                                   \
      record = nullptr;                                                                            \
      Acad::ErrorStatus es = openRecord(name, raw, mode, openErased);                              \
      if (es == Acad::eOk) record = static_cast<RECORD*>(raw);                                     \
      return es;                                                                                   \
    }                                                                                              \
    Acad::ErrorStatus add(RECORD* record) { return addRecord(nullptr, record); }                   \
    Acad::ErrorStatus add(AcDbObjectId& id, RECORD* record) { return addRecord(&id, record); }     \
                                                                                                   \
  protected:                                                                                       \
    const AcRxClass* recordClass() const override { return RECORD::desc(); }                       \
    const char* faultName() const override { return #TABLE; }                                      \
  };

ARXSIM_SYMBOL_TABLE(AcDbLayerTable, AcDbLayerTableRecord)
ARXSIM_SYMBOL_TABLE(AcDbDimStyleTable, AcDbDimStyleTableRecord)
ARXSIM_SYMBOL_TABLE(AcDbBlockTable, AcDbBlockTableRecord)

// One drawing. A default drawing holds layer "0", the dimension style "Standard" and the
// block records "*Model_Space" and "*Paper_Space".
class ARXSIM_API AcDbDatabase : public AcHeapOperators {
public:
  explicit AcDbDatabase(bool buildDefaultDrawing = true, bool noDocument = false);
  ~AcDbDatabase();
  AcDbDatabase(const AcDbDatabase&) = delete;
  AcDbDatabase& operator=(const AcDbDatabase&) = delete;

  Acad::ErrorStatus getSymbolTable(AcDbLayerTable*& table, AcDb::OpenMode mode);
  Acad::ErrorStatus getSymbolTable(AcDbDimStyleTable*& table, AcDb::OpenMode mode);
  Acad::ErrorStatus getSymbolTable(AcDbBlockTable*& table, AcDb::OpenMode mode);
  Acad::ErrorStatus getLayerTable(AcDbLayerTable*& table, AcDb::OpenMode mode) {
    return getSymbolTable(table, mode);
  }
  Acad::ErrorStatus getDimStyleTable(AcDbDimStyleTable*& table, AcDb::OpenMode mode) {
    return getSymbolTable(table, mode);
  }
  Acad::ErrorStatus getBlockTable(AcDbBlockTable*& table, AcDb::OpenMode mode) {
    return getSymbolTable(table, mode);
  }
  AcDbObjectId layerTableId() const;
  AcDbObjectId dimStyleTableId() const;
  AcDbObjectId blockTableId() const;
  AcDbObjectId layerZero() const { return m_layerZero; }
  // The current dimension style ("Standard").
  AcDbObjectId dimstyle() const { return m_standardStyle; }

private:
  friend struct arxsim::Lifecycle;
  AcDbLayerTable* m_layers = nullptr;
  AcDbDimStyleTable* m_dimStyles = nullptr;
  AcDbBlockTable* m_blocks = nullptr;
  AcDbObjectId m_layerZero, m_standardStyle;
};

class ARXSIM_API AcDbHostApplicationServices : public AcHeapOperators {
public:
  virtual ~AcDbHostApplicationServices();
  virtual AcDbDatabase* workingDatabase() const { return m_working; }
  void setWorkingDatabase(AcDbDatabase* db) { m_working = db; }

private:
  AcDbDatabase* m_working = nullptr;
};

// The process-wide services object; the host sets it up before any plug-in loads.
extern ARXSIM_API AcDbHostApplicationServices* s_pServices;
inline AcDbHostApplicationServices* acdbHostApplicationServices() {
  return s_pServices;
}
