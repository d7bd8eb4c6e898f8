// ON_Geometry: class registration and the default box and transform behaviour.
#include "opennurbs_geometry.h"

ON_VIRTUAL_OBJECT_IMPLEMENT(ON_Geometry, ON_Object, "4ED7D4DA-E947-11d3-BFE5-0010830122F0");

// The base class has no box, so BoundingBox returns an invalid box for it.
bool ON_Geometry::GetBBox(double*, double*, bool) const {
  return false;
}

ON_BoundingBox ON_Geometry::BoundingBox() const {
  ON_BoundingBox box;
  double boxmin[3] = {0.0, 0.0, 0.0};
  double boxmax[3] = {0.0, 0.0, 0.0};
  // For Dimension() 2, GetBBox fills two entries and the z values stay 0.
  if (Dimension() < 1 || Dimension() > 3 || !GetBBox(boxmin, boxmax, false)) return box;
  box.m_min = ON_3dPoint(boxmin);
  box.m_max = ON_3dPoint(boxmax);
  return box;
}

bool ON_Geometry::Transform(const ON_Xform&) {
  return false;
}
