// Helpers shared by the annotation, text-dot, instance and style classes.
#include "opennurbs_annotation_internal.h"

#include "opennurbs_bounding_box.h"

#include <cmath>

namespace on_annot {

namespace {

bool Huge(double v) {
  // Written as a negated <= so that NaN counts as huge. 1e150 itself passes; 1e151 does not.
  return !(std::fabs(v) <= kCoordinateLimit);
}

} // namespace

ON_wString Trimmed(const wchar_t* text) {
  ON_wString s(text ? text : L"");
  s.TrimLeftAndRight();
  return s;
}

// Column c holds axis c and column 3 holds the origin, so (u,v,w) maps to origin + u*xaxis +
// v*yaxis + w*zaxis. The matrix is filled even when the plane is invalid.
bool PlaneToWorld(const ON_Plane& plane, ON_Xform& xform) {
  const ON_3dVector* axes[3] = {&plane.xaxis, &plane.yaxis, &plane.zaxis};
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col)
      xform.m_xform[row][col] = (*axes[col])[row];
    xform.m_xform[row][3] = plane.origin[row];
  }
  xform.m_xform[3][0] = xform.m_xform[3][1] = xform.m_xform[3][2] = 0.0;
  xform.m_xform[3][3] = 1.0;
  return plane.IsValid();
}

bool GetPointsBBox(const ON_3dPoint* points, int count, double* boxmin, double* boxmax,
                   bool bGrowBox) {
  ON_BoundingBox box;
  // With bGrowBox set, the incoming arrays seed the box. If they form an invalid box, the first
  // point starts a new one.
  if (bGrowBox)
    box = ON_BoundingBox(ON_3dPoint(boxmin[0], boxmin[1], boxmin[2]),
                         ON_3dPoint(boxmax[0], boxmax[1], boxmax[2]));
  for (int i = 0; i < count; ++i)
    box.Set(points[i], box.IsValid());
  // With no points and no valid incoming box the result is false, and the output arrays are left
  // untouched.
  if (!box.IsValid()) return false;
  for (int i = 0; i < 3; ++i) {
    boxmin[i] = box.m_min[i];
    boxmax[i] = box.m_max[i];
  }
  return true;
}

bool GetPlanePointsBBox(const ON_Plane& plane, const ON_SimpleArray<ON_2dPoint>& points,
                        double* boxmin, double* boxmax, bool bGrowBox) {
  // The extra slot holds the plane origin, which is used when there are no points.
  ON_SimpleArray<ON_3dPoint> world(points.Count() + 1);
  if (points.Count() == 0) world.Append(plane.origin);
  for (int i = 0; i < points.Count(); ++i)
    world.Append(plane.PointAt(points[i].x, points[i].y));
  return GetPointsBBox(world.Array(), world.Count(), boxmin, boxmax, bGrowBox);
}

// Only the plane origin is checked, not its axes.
bool HasHugeCoordinate(const ON_Plane& plane, const ON_SimpleArray<ON_2dPoint>& points) {
  if (Huge(plane.origin.x) || Huge(plane.origin.y) || Huge(plane.origin.z)) return true;
  for (int i = 0; i < points.Count(); ++i) {
    if (Huge(points[i].x) || Huge(points[i].y)) return true;
  }
  return false;
}

} // namespace on_annot
