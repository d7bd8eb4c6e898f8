// ON_Circle: a plane (centre at its origin) and a radius.
#pragma once

#include "opennurbs_plane.h"

class ON_NurbsCurve;

class ON_Circle {
public:
  ON_Circle(); // unit circle in the world XY plane
  ON_Circle(const ON_Plane& plane, double radius);
  ON_Circle(const ON_3dPoint& center, double radius);                        // parallel to world XY
  ON_Circle(const ON_Plane& plane, const ON_3dPoint& center, double radius); // parallel to plane
  ON_Circle(const ON_3dPoint& P, const ON_3dPoint& Q, const ON_3dPoint& R);  // through 3 points
  virtual ~ON_Circle() = default;
  ON_Circle(const ON_Circle&) = default;
  ON_Circle& operator=(const ON_Circle&) = default;

  bool Create(const ON_Plane& plane, double radius);
  bool Create(const ON_3dPoint& center, double radius);
  bool Create(const ON_Plane& plane, const ON_3dPoint& center, double radius);
  bool Create(const ON_3dPoint& P, const ON_3dPoint& Q, const ON_3dPoint& R);

  // Radius > 0 and a valid plane.
  bool IsValid() const;
  bool IsInPlane(const ON_Plane& plane, double tolerance = ON_ZERO_TOLERANCE) const;

  const ON_3dPoint& Center() const { return plane.origin; }
  const ON_3dVector& Normal() const { return plane.zaxis; }
  const ON_Plane& Plane() const { return plane; }
  double Radius() const { return radius; }
  double Diameter() const { return 2.0 * radius; }
  double Circumference() const;
  ON_BoundingBox BoundingBox() const;

  ON_3dPoint PointAt(double t) const; // t in radians from the x axis
  ON_3dVector DerivativeAt(int d, double t) const;
  ON_3dVector TangentAt(double t) const;
  bool ClosestPointTo(const ON_3dPoint& point, double* t) const;
  ON_3dPoint ClosestPointTo(const ON_3dPoint& point) const;
  bool Transform(const ON_Xform& xform);
  bool Rotate(double angle, const ON_3dVector& axis, const ON_3dPoint& center);
  bool Translate(const ON_3dVector& delta);
  bool Reverse(); // flips the plane so the circle runs the other way

  // Rational quadratic NURBS form (implemented with the curve classes).
  int GetNurbForm(ON_NurbsCurve& nurbs_curve) const;

  ON_Plane plane;
  double radius;
};
