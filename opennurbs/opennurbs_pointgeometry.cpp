// ON_Point: archive record, box and transform of a point object.
#include "opennurbs_pointgeometry.h"

#include "opennurbs_archive.h"

// Ties ON_Point to its class id with ON_Geometry as its base class.
ON_OBJECT_IMPLEMENT(ON_Point, ON_Geometry, "C3101A1D-F157-11d3-BFE7-0010830122F0");

ON_Point& ON_Point::operator=(const ON_3dPoint& location) {
  point = location;
  return *this;
}

bool ON_Point::IsValid(ON_TextLog*) const {
  return point.IsValid();
}

// The record is chunk version 1.0 holding only the point, and Read accepts any minor version of
// major 1.
bool ON_Point::Write(ON_BinaryArchive& file) const {
  return file.Write3dmChunkVersion(1, 0) && file.WritePoint(point);
}

bool ON_Point::Read(ON_BinaryArchive& file) {
  int major = 0, minor = 0;
  return file.Read3dmChunkVersion(&major, &minor) && major == 1 && file.ReadPoint(point);
}

ON::object_type ON_Point::ObjectType() const {
  return ON::point_object;
}

// With bGrowBox each bound only moves outward: a boxmin x of 2 and a point x of 5 keep 2. Without
// it, both bounds become the point, here 5.
bool ON_Point::GetBBox(double* boxmin, double* boxmax, bool bGrowBox) const {
  if (!boxmin || !boxmax) return false;
  for (int i = 0; i < 3; ++i) {
    boxmin[i] = (bGrowBox && boxmin[i] < point[i]) ? boxmin[i] : point[i];
    boxmax[i] = (bGrowBox && boxmax[i] > point[i]) ? boxmax[i] : point[i];
  }
  return true;
}

bool ON_Point::Transform(const ON_Xform& xform) {
  point.Transform(xform);
  return true;
}
