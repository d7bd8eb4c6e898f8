// ON_PlaneEquation and ON_Plane: an origin with an orthonormal frame and the implicit equation.
#pragma once

#include "opennurbs_bounding_box.h"
#include "opennurbs_xform.h"

// a*x + b*y + c*z + d = 0, stored as (x, y, z) = (a, b, c) and d.
class ON_PlaneEquation : public ON_3dVector {
public:
  double d;

  ON_PlaneEquation() : ON_3dVector(0.0, 0.0, 0.0), d(0.0) {}
  ON_PlaneEquation(double xx, double yy, double zz, double dd) : ON_3dVector(xx, yy, zz), d(dd) {}
  double ValueAt(const ON_3dPoint& P) const { return x * P.x + y * P.y + z * P.z + d; }
};

class ON_Plane {
public:
  ON_Plane(); // world XY plane
  ON_Plane(const ON_3dPoint& origin, const ON_3dVector& normal);
  ON_Plane(const ON_3dPoint& origin, const ON_3dVector& x_dir, const ON_3dVector& y_dir);
  ON_Plane(const ON_3dPoint& P, const ON_3dPoint& Q, const ON_3dPoint& R);
  explicit ON_Plane(const double equation[4]);

  bool operator==(const ON_Plane& other) const;
  bool operator!=(const ON_Plane& other) const { return !(*this == other); }

  // z = unit normal, x = PerpendicularTo(z) unitized, y = z x x.
  bool CreateFromNormal(const ON_3dPoint& origin, const ON_3dVector& normal);
  // x = unit x_dir; y = the part of y_dir perpendicular to x, unitized; z = x cross y.
  bool CreateFromFrame(const ON_3dPoint& origin, const ON_3dVector& x_dir,
                       const ON_3dVector& y_dir);
  // origin P, z = unit normal of triangle PQR (zero when collinear), x = unit (Q - P).
  bool CreateFromPoints(const ON_3dPoint& P, const ON_3dPoint& Q, const ON_3dPoint& R);
  bool CreateFromEquation(const double equation[4]);

  bool IsValid() const;
  const ON_3dPoint& Origin() const { return origin; }
  const ON_3dVector& Xaxis() const { return xaxis; }
  const ON_3dVector& Yaxis() const { return yaxis; }
  const ON_3dVector& Normal() const { return zaxis; }
  void SetOrigin(const ON_3dPoint& P);

  ON_3dPoint PointAt(double s, double t) const;
  ON_3dPoint PointAt(double s, double t, double c) const;
  bool ClosestPointTo(ON_3dPoint point, double* s, double* t) const;
  ON_3dPoint ClosestPointTo(ON_3dPoint point) const;
  double DistanceTo(const ON_3dPoint& point) const; // signed, along the z axis
  bool UpdateEquation();
  bool Transform(const ON_Xform& xform);
  bool Flip(); // swaps x and y, reverses z

  ON_3dPoint origin;
  ON_3dVector xaxis;
  ON_3dVector yaxis;
  ON_3dVector zaxis;
  ON_PlaneEquation plane_equation;

  static const ON_Plane World_xy;
};

extern const ON_Plane ON_xy_plane;
extern const ON_Plane ON_yz_plane;
extern const ON_Plane ON_zx_plane;
