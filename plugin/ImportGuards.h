// Scoped guards of the import: a module's resources made current, and an opened host object
// closed, however the scope is left (an early return or an exception).
#pragma once

#include <afxwin.h>

#include "arx/arx.h"

// Pushes the resources at construction and pops them again at destruction.
class ResourceScope {
public:
  explicit ResourceScope(HINSTANCE resources) { acDocManagerPtr()->pushResourceHandle(resources); }
  ~ResourceScope() { acDocManagerPtr()->popResourceHandle(); }
  ResourceScope(const ResourceScope&) = delete;
  ResourceScope& operator=(const ResourceScope&) = delete;
};

// Closes an opened host object (a symbol table or record) at the end of the scope.
template <class T> class CloseOnExit {
public:
  explicit CloseOnExit(T* object) : m_object(object) {}
  ~CloseOnExit() { m_object->close(); }
  CloseOnExit(const CloseOnExit&) = delete;
  CloseOnExit& operator=(const CloseOnExit&) = delete;

private:
  T* m_object;
};
