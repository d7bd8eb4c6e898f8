// AcadObjectGuard: closes an opened host object when the scope that opened it ends, so that
// every way out of a function closes what it opened.
#pragma once

#include "arx/arx.h"

class AcadObjectGuard {
public:
  explicit AcadObjectGuard(AcDbObject* object) : m_object(object) {}
  ~AcadObjectGuard() {
    if (m_object) m_object->close();
  }
  AcadObjectGuard(const AcadObjectGuard&) = delete;
  AcadObjectGuard& operator=(const AcadObjectGuard&) = delete;

  // Closes now; the status of the close.
  Acad::ErrorStatus Close() {
    AcDbObject* object = m_object;
    m_object = nullptr;
    return object ? object->close() : Acad::eOk;
  }

private:
  AcDbObject* m_object;
};
