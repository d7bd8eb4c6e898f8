// Basic types of the host API stand-in: integer and boolean widths, the character type,
// open modes, the growable array used for ids, points and doubles, and the export macro.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "arx/AcadErrorStatus.h"

#define ARXSIM_API __attribute__((visibility("default")))

typedef wchar_t ACHAR;

namespace Adesk {
typedef int8_t Int8;
typedef int16_t Int16;
typedef int32_t Int32;
typedef int64_t Int64;
typedef uint8_t UInt8;
typedef uint16_t UInt16;
typedef uint32_t UInt32;
typedef int64_t LongPtr;
typedef int64_t IntPtr;
typedef bool Boolean;
const Boolean kFalse = false;
const Boolean kTrue = true;
} // namespace Adesk

namespace AcDb {
enum OpenMode { kForRead = 0, kForWrite = 1, kForNotify = 2 };
enum Poly3dType { k3dSimplePoly = 0, k3dQuadSplinePoly = 1, k3dCubicSplinePoly = 2 };
enum Vertex3dType { k3dSimpleVertex = 0, k3dControlVertex = 1, k3dFitVertex = 2 };
enum PolyMeshType {
  kSimpleMesh = 0,
  kQuadSurfaceMesh = 5,
  kCubicSurfaceMesh = 6,
  kBezierSurfaceMesh = 8
};
} // namespace AcDb

// A growable array with the host's names. The growth length is kept only because callers
// pass it; storage growth is the vector's business.
template <class T> class AcArray {
public:
  explicit AcArray(int physicalLength = 0, int growLength = 8) : m_growLength(growLength) {
    if (physicalLength > 0) m_items.reserve(static_cast<size_t>(physicalLength));
  }
  int length() const { return static_cast<int>(m_items.size()); }
  int logicalLength() const { return length(); }
  bool isEmpty() const { return m_items.empty(); }
  int growLength() const { return m_growLength; }
  AcArray& setGrowLength(int growLength) {
    m_growLength = growLength;
    return *this;
  }
  int physicalLength() const { return static_cast<int>(m_items.capacity()); }
  AcArray& setPhysicalLength(int n) {
    if (n > length()) m_items.reserve(static_cast<size_t>(n));
    return *this;
  }
  int append(const T& value) {
    m_items.push_back(value);
    return length() - 1;
  }
  AcArray& setLogicalLength(int n) {
    m_items.resize(n < 0 ? 0 : static_cast<size_t>(n));
    return *this;
  }
  AcArray& removeAll() {
    m_items.clear();
    return *this;
  }
  AcArray& removeAt(int i) {
    if (i >= 0 && i < length()) m_items.erase(m_items.begin() + i);
    return *this;
  }
  bool find(const T& value, int& index) const {
    for (int i = 0; i < length(); ++i) {
      if (m_items[static_cast<size_t>(i)] == value) {
        index = i;
        return true;
      }
    }
    return false;
  }
  bool contains(const T& value) const {
    int i = 0;
    return find(value, i);
  }
  T& at(int i) { return m_items.at(static_cast<size_t>(i)); }
  const T& at(int i) const { return m_items.at(static_cast<size_t>(i)); }
  T& operator[](int i) { return at(i); }
  const T& operator[](int i) const { return at(i); }
  T& first() { return at(0); }
  T& last() { return at(length() - 1); }
  const T* asArrayPtr() const { return m_items.data(); }

private:
  std::vector<T> m_items;
  int m_growLength;
};

typedef AcArray<void*> AcDbVoidPtrArray;
typedef AcArray<double> AcGeDoubleArray;
