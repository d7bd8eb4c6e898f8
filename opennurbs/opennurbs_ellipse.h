// ON_Ellipse: a plane (centre at its origin) and the radii along its x and y axes.
#pragma once

#include "opennurbs_circle.h"

class ON_Ellipse {
public:
  ON_Ellipse(); // unit circle in world XY
  ON_Ellipse(const ON_Plane& plane, double radius0, double radius1);
  ON_Ellipse(const ON_Circle& circle);
  ON_Ellipse& operator=(const ON_Circle& circle);

  bool Create(const ON_Plane& plane, double radius0, double radius1);
  bool Create(const ON_Circle& circle);

  // A valid plane and both radii > ON_ZERO_TOLERANCE.
  bool IsValid() const;
  bool IsCircle() const;
  double Radius(int i) const { return radius[i <= 0 ? 0 : 1]; }
  const ON_3dPoint& Center() const { return plane.origin; }
  const ON_3dVector& Normal() const { return plane.zaxis; }
  const ON_Plane& Plane() const { return plane; }
  ON_3dPoint PointAt(double t) const;
  ON_3dVector DerivativeAt(int d, double t) const;
  bool Transform(const ON_Xform& xform);

  // Rational NURBS form of the whole ellipse (implemented with the curve classes).
  int GetNurbForm(ON_NurbsCurve& nurbs_curve) const;

  ON_Plane plane;
  double radius[2];
};
