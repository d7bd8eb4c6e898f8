// Small helpers shared by the annotation, text-dot, instance and style classes (not public API).
#pragma once

#include "opennurbs_array.h"
#include "opennurbs_plane.h"
#include "opennurbs_point.h"
#include "opennurbs_string.h"
#include "opennurbs_xform.h"

namespace on_annot {

// The text without leading and trailing white space; empty for null.
ON_wString Trimmed(const wchar_t* text);

// The change of basis from plane coordinates (u, v, w) to world coordinates.
bool PlaneToWorld(const ON_Plane& plane, ON_Xform& xform);

// Box of the points (plane coordinates) placed in the plane; the plane origin alone when there
// are no points. bGrowBox enlarges the incoming box instead of replacing it.
bool GetPlanePointsBBox(const ON_Plane& plane, const ON_SimpleArray<ON_2dPoint>& points,
                        double* boxmin, double* boxmax, bool bGrowBox);
bool GetPointsBBox(const ON_3dPoint* points, int count, double* boxmin, double* boxmax,
                   bool bGrowBox);

// Magnitude above which a stored coordinate marks a damaged record.
constexpr double kCoordinateLimit = 1.0e150;

// True when the plane origin or a point has a coordinate beyond kCoordinateLimit (or NaN).
bool HasHugeCoordinate(const ON_Plane& plane, const ON_SimpleArray<ON_2dPoint>& points);

} // namespace on_annot
