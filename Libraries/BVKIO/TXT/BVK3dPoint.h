// BVK3dPoint: a survey point, its coordinates, number and description.
#pragma once

#include "BVKIODefs.h"

#include <afxwin.h>

#include "opennurbs.h"

class BVKIO_API BVK3dPoint {
public:
  BVK3dPoint(); // the origin, number 0, no description
  BVK3dPoint(const ON_3dPoint& point, int number, const CString& description);
  BVK3dPoint(const BVK3dPoint& other);
  ~BVK3dPoint();
  void operator=(const BVK3dPoint& other);
  void Set(const ON_3dPoint& point, int number, const CString& description);

  ON_3dPoint m_point; // x = X or Easting, y = Y or Northing, z = Z or Elevation
  int m_number;
  CString m_description;

private:
  void SetDescription(const CString& description);
};
