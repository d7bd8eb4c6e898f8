// Internal: small steps shared by the entity classes (checked setters, transforms of
// points and normals, uniform-scale test).
#pragma once

#include "arx/AcDbEntities.h"

namespace arxsim {

template <class T> Acad::ErrorStatus setChecked(const AcDbObject* o, T& member, const T& value) {
  Acad::ErrorStatus es = o->assertWriteEnabled();
  if (es == Acad::eOk) member = value;
  return es;
}

template <class T> T getChecked(const AcDbObject* o, const T& member) {
  o->assertReadEnabled();
  return member;
}

// Normals are pseudo-vectors: a mirroring transform turns them around.
inline AcGeVector3d transformNormal(const AcGeVector3d& n, const AcGeMatrix3d& m) {
  AcGeVector3d out = n;
  out.transformBy(m);
  double det = m.entry[0][0] * (m.entry[1][1] * m.entry[2][2] - m.entry[1][2] * m.entry[2][1]) -
               m.entry[0][1] * (m.entry[1][0] * m.entry[2][2] - m.entry[1][2] * m.entry[2][0]) +
               m.entry[0][2] * (m.entry[1][0] * m.entry[2][1] - m.entry[1][1] * m.entry[2][0]);
  if (det < 0) out = -out;
  return out.normalize();
}

// Angle of a point about a centre in the object coordinate system of the normal, in [0, 2 pi).
double ocsAngle(const AcGePoint3d& center, const AcGeVector3d& normal, const AcGePoint3d& p);
AcGePoint3d ocsPoint(const AcGePoint3d& center, const AcGeVector3d& normal, double radius,
                     double angle);

} // namespace arxsim
