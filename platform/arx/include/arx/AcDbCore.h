// Database objects of the host API stand-in: object ids, the object base with its open and
// close protocol, the entity and curve bases, object iterators and opening by id.
//
// Lifecycle kept by the stand-in (what the system's code relies on):
// - a new object is open for write from construction until close();
// - close() of a database-resident object ends that open; close() of an object appended to a
//   container (a vertex, a face record, an entity in a block record not yet in the table)
//   ends the open and the object lives on with its container; close() of a new object that
//   nothing owns deletes it;
// - deleting a resident object, closing an object that is not open, or changing an object
//   that is not open for write is a recorded contract breach (see arx/arxsim_host.h).
#pragma once

#include <string>
#include <vector>

#include "arx/AcCm.h"
#include "arx/AcGe.h"
#include "arx/AcRx.h"

class AcDbDatabase;
class AcDbObject;
class AcDbEntity;

namespace arxsim {
class DumpWriter;
struct Lifecycle;

// The stand-in's bookkeeping of one object; the host's own is not specified.
struct ObjectState {
  Adesk::Int64 id = 0;
  // The live objects in creation order (reports come in that order).
  AcDbObject* olderLive = nullptr;
  AcDbObject* newerLive = nullptr;
  const AcRxClass* cls = nullptr; // remembered for reports made while it is destroyed
  AcDbDatabase* database = nullptr;
  AcDbObject* container = nullptr;
  bool resident = false;
  bool writer = true;
  int readers = 0;
  bool erased = false;
  bool dying = false;
  bool leakReported = false;
  std::vector<AcDbObject*> children;
};
} // namespace arxsim

class ARXSIM_API AcDbObjectId {
public:
  AcDbObjectId() = default;
  static const AcDbObjectId kNull;

  bool isNull() const { return m_value == 0; }
  // Names a live object.
  bool isValid() const;
  bool isErased() const;
  AcDbDatabase* database() const;
  AcDbObjectId& setNull() {
    m_value = 0;
    return *this;
  }
  Adesk::IntPtr asOldId() const { return m_value; }
  AcDbObjectId& setFromOldId(Adesk::IntPtr value) {
    m_value = value;
    return *this;
  }
  bool operator==(const AcDbObjectId& o) const { return m_value == o.m_value; }
  bool operator!=(const AcDbObjectId& o) const { return m_value != o.m_value; }
  bool operator<(const AcDbObjectId& o) const { return m_value < o.m_value; }

private:
  Adesk::Int64 m_value = 0;
};

typedef AcArray<AcDbObjectId> AcDbObjectIdArray;

class ARXSIM_API AcDbObject : public AcRxObject, public AcHeapOperators {
  ARXSIM_DECLARE_MEMBERS(AcDbObject)
public:
  AcDbObject();
  ~AcDbObject() override;
  AcDbObject(const AcDbObject&) = delete;
  AcDbObject& operator=(const AcDbObject&) = delete;

  AcDbObjectId objectId() const;
  AcDbObjectId ownerId() const;
  AcDbDatabase* database() const { return m_state.database; }
  Acad::ErrorStatus close();
  Acad::ErrorStatus erase(bool erasing = true);
  bool isErased() const { return m_state.erased; }
  bool isReadEnabled() const { return m_state.readers > 0 || m_state.writer; }
  bool isWriteEnabled() const { return m_state.writer; }
  // Not yet part of a database or of a container.
  bool isNewObject() const { return !m_state.resident && m_state.container == nullptr; }
  Acad::ErrorStatus upgradeOpen();
  Acad::ErrorStatus downgradeOpen();
  // A breach is recorded when the object is not open as needed.
  Acad::ErrorStatus assertReadEnabled() const;
  Acad::ErrorStatus assertWriteEnabled() const;

  // Stand-in inspection: the object's values for the drawing dump.
  virtual void arxsimDump(arxsim::DumpWriter& out) const;

protected:
  // Appends a sub-object (vertex, face record, record, entity) owned from now on by this
  // object; it becomes resident with it.
  void adoptChild(AcDbObject* child);
  const std::vector<AcDbObject*>& children() const { return m_state.children; }
  std::vector<AcDbObjectId> childIds() const;

private:
  friend struct arxsim::Lifecycle;
  arxsim::ObjectState m_state;
};

class ARXSIM_API AcDbFullSubentPath {
public:
  AcDbFullSubentPath() = default;
};
extern ARXSIM_API const AcDbFullSubentPath kNullSubent;

class ARXSIM_API AcDbEntity : public AcDbObject {
  ARXSIM_DECLARE_MEMBERS(AcDbEntity)
public:
  AcDbEntity() = default;

  AcDbObjectId blockId() const { return ownerId(); }
  AcDbObjectId layerId() const;
  // A copy the caller frees with acutDelString (or free).
  ACHAR* layer() const;
  Acad::ErrorStatus setLayer(AcDbObjectId layer, bool doSubents = true);
  Acad::ErrorStatus setLayer(const ACHAR* layerName, bool doSubents = true);
  AcCmColor color() const;
  Adesk::UInt16 colorIndex() const;
  Acad::ErrorStatus setColor(const AcCmColor& color, bool doSubents = true);
  Acad::ErrorStatus setColorIndex(Adesk::UInt16 index, bool doSubents = true);
  Acad::ErrorStatus highlight(const AcDbFullSubentPath& path = kNullSubent,
                              bool highlightAll = false) const;
  Acad::ErrorStatus unhighlight(const AcDbFullSubentPath& path = kNullSubent,
                                bool highlightAll = false) const;
  bool arxsimIsHighlighted() const { return m_highlighted; }

  // Moves the entity; the default refuses.
  virtual Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform);
  // New entities that are not in any database; the default refuses.
  virtual Acad::ErrorStatus explode(AcDbVoidPtrArray& entitySet) const;

  void arxsimDump(arxsim::DumpWriter& out) const override;

protected:
  // Sub-entities (vertices) get the container's layer and colour.
  virtual void applyToSubents(const AcDbObjectId* layer, const AcCmColor* color);

private:
  friend struct arxsim::Lifecycle;
  AcDbObjectId m_layer;
  // New entities draw with their layer's colour.
  AcCmColor m_color = byLayer();
  mutable bool m_highlighted = false;
  static AcCmColor byLayer();
};

class ARXSIM_API AcDbCurve : public AcDbEntity {
  ARXSIM_DECLARE_MEMBERS(AcDbCurve)
public:
  virtual Adesk::Boolean isClosed() const { return false; }
  virtual Acad::ErrorStatus getStartParam(double& param) const;
  virtual Acad::ErrorStatus getEndParam(double& param) const;
  virtual Acad::ErrorStatus getStartPoint(AcGePoint3d& point) const;
  virtual Acad::ErrorStatus getEndPoint(AcGePoint3d& point) const;
  virtual Acad::ErrorStatus getPointAtParam(double param, AcGePoint3d& point) const;
  virtual Acad::ErrorStatus getDistAtParam(double param, double& dist) const;
};

// Walks the ids of a container's sub-objects as they were when the iterator was made.
class ARXSIM_API AcDbObjectIterator : public AcHeapOperators {
public:
  explicit AcDbObjectIterator(std::vector<AcDbObjectId> ids);
  virtual ~AcDbObjectIterator();
  bool done() const { return m_index >= m_ids.size(); }
  void start(bool atEnd = false) { m_index = atEnd ? (m_ids.empty() ? 0 : m_ids.size() - 1) : 0; }
  void step(bool backwards = false, bool skipDeleted = true);
  AcDbObjectId objectId() const { return done() ? AcDbObjectId::kNull : m_ids[m_index]; }

private:
  std::vector<AcDbObjectId> m_ids;
  size_t m_index = 0;
};

ARXSIM_API Acad::ErrorStatus acdbOpenAcDbObject(AcDbObject*& obj, AcDbObjectId id,
                                                AcDb::OpenMode mode, bool openErased = false);
ARXSIM_API Acad::ErrorStatus acdbOpenAcDbEntity(AcDbEntity*& ent, AcDbObjectId id,
                                                AcDb::OpenMode mode, bool openErased = false);

namespace arxsim {
// Opens the object when it is of the class (or derived from it); otherwise leaves it closed.
ARXSIM_API Acad::ErrorStatus openObject(AcDbObject*& obj, AcDbObjectId id, AcDb::OpenMode mode,
                                        bool openErased, const AcRxClass* cls);
} // namespace arxsim

// Opening with the class the caller expects: a wrong class answers eNotThatKindOfClass.
template <class T>
Acad::ErrorStatus acdbOpenObject(T*& obj, AcDbObjectId id, AcDb::OpenMode mode,
                                 bool openErased = false) {
  AcDbObject* raw = nullptr;
  obj = nullptr;
  Acad::ErrorStatus es = arxsim::openObject(raw, id, mode, openErased, T::desc());
  if (es == Acad::eOk) obj = static_cast<T*>(raw);
  return es;
}

// The same typed open under the name the system's code uses for sub-objects.
template <class T>
Acad::ErrorStatus acdbOpenAcDbObject(T*& obj, AcDbObjectId id, AcDb::OpenMode mode,
                                     bool openErased = false) {
  return acdbOpenObject(obj, id, mode, openErased);
}
