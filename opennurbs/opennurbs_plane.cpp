// ON_Plane: construction from normals, frames, points and equations; evaluation.
#include "opennurbs_plane.h"

#include <cmath>

// Builds an origin with an orthonormal, right-handed frame from a normal, two directions, three
// points or an implicit equation, and evaluates points, projections and signed distances in it.
// Each Create method sets origin and all three axes, then calls UpdateEquation so that
// plane_equation follows the new zaxis and origin. Any code that changes origin or zaxis directly
// must call UpdateEquation afterwards, as SetOrigin and Flip do. Transform goes through
// CreateFromFrame, so a transformed frame is made orthonormal again.
const ON_Plane ON_Plane::World_xy;
const ON_Plane ON_xy_plane;
const ON_Plane ON_yz_plane(ON_3dPoint(0.0, 0.0, 0.0), ON_3dVector(0.0, 1.0, 0.0),
                           ON_3dVector(0.0, 0.0, 1.0));
const ON_Plane ON_zx_plane(ON_3dPoint(0.0, 0.0, 0.0), ON_3dVector(0.0, 0.0, 1.0),
                           ON_3dVector(1.0, 0.0, 0.0));

ON_Plane::ON_Plane()
    : origin(0.0, 0.0, 0.0), xaxis(1.0, 0.0, 0.0), yaxis(0.0, 1.0, 0.0), zaxis(0.0, 0.0, 1.0),
      plane_equation(0.0, 0.0, 1.0, 0.0) {}

ON_Plane::ON_Plane(const ON_3dPoint& P, const ON_3dVector& normal) {
  CreateFromNormal(P, normal);
}

ON_Plane::ON_Plane(const ON_3dPoint& P, const ON_3dVector& x_dir, const ON_3dVector& y_dir) {
  CreateFromFrame(P, x_dir, y_dir);
}

ON_Plane::ON_Plane(const ON_3dPoint& P, const ON_3dPoint& Q, const ON_3dPoint& R) {
  CreateFromPoints(P, Q, R);
}

ON_Plane::ON_Plane(const double equation[4]) {
  CreateFromEquation(equation);
}

// plane_equation is not compared; it is derived from zaxis and origin, which are.
bool ON_Plane::operator==(const ON_Plane& o) const {
  return origin == o.origin && xaxis == o.xaxis && yaxis == o.yaxis && zaxis == o.zaxis;
}

bool ON_Plane::CreateFromNormal(const ON_3dPoint& P, const ON_3dVector& N) {
  origin = P;
  zaxis = N;
  // The result only reports whether the normal had a usable length; a zero normal still sets the
  // other axes and the equation.
  const bool b = zaxis.Unitize();
  xaxis.PerpendicularTo(zaxis);
  xaxis.Unitize();
  yaxis = ON_CrossProduct(zaxis, xaxis);
  yaxis.Unitize();
  UpdateEquation();
  return b;
}

bool ON_Plane::CreateFromFrame(const ON_3dPoint& P, const ON_3dVector& X, const ON_3dVector& Y) {
  origin = P;
  xaxis = X;
  xaxis.Unitize();
  // Removes the part of Y along xaxis, so yaxis ends up perpendicular to xaxis even when y_dir was
  // not.
  yaxis = Y - ON_DotProduct(Y, xaxis) * xaxis;
  yaxis.Unitize();
  zaxis = ON_CrossProduct(xaxis, yaxis);
  // Fails when x_dir and y_dir are parallel or either is zero, because the remaining y part is
  // zero and so is the cross product.
  bool b = zaxis.Unitize();
  UpdateEquation();
  if (b) {
    b = IsValid();
    // y_dir must not be (nearly) parallel to x_dir
    if (b && std::fabs(Y * zaxis) > ON_SQRT_EPSILON * Y.Length()) b = false;
  }
  return b;
}

bool ON_Plane::CreateFromPoints(const ON_3dPoint& P, const ON_3dPoint& Q, const ON_3dPoint& R) {
  origin = P;
  // rc is false for collinear points. xaxis from Q - P is already perpendicular to the triangle's
  // normal, so it needs no correction.
  const bool rc = zaxis.PerpendicularTo(P, Q, R);
  xaxis = Q - P;
  xaxis.Unitize();
  yaxis = ON_CrossProduct(zaxis, xaxis);
  yaxis.Unitize();
  UpdateEquation();
  return rc;
}

bool ON_Plane::CreateFromEquation(const double e[4]) {
  zaxis.Set(e[0], e[1], e[2]);
  // The length is kept before unitizing because e[3] is scaled by the same factor. Example: e =
  // (0, 0, 2, -4) gives len 2, zaxis (0, 0, 1) and d = 2, so origin is (0, 0, 2), the point of the
  // plane nearest the world origin.
  const double len = zaxis.Length();
  const bool b = zaxis.Unitize();
  if (b) {
    const double d = -e[3] / len;
    origin = ON_3dPoint(d * zaxis.x, d * zaxis.y, d * zaxis.z);
  } else
    origin = ON_origin;
  xaxis.PerpendicularTo(zaxis);
  xaxis.Unitize();
  yaxis = ON_CrossProduct(zaxis, xaxis);
  yaxis.Unitize();
  UpdateEquation();
  return b;
}

bool ON_Plane::IsValid() const {
  if (!origin.IsValid() || !xaxis.IsValid() || !yaxis.IsValid() || !zaxis.IsValid()) return false;
  if (!plane_equation.IsValid() || !ON_IsValid(plane_equation.d)) return false;
  // Unit length and pairwise perpendicularity are each checked to within ON_SQRT_EPSILON.
  const double tol = ON_SQRT_EPSILON;
  if (std::fabs(xaxis.Length() - 1.0) > tol || std::fabs(yaxis.Length() - 1.0) > tol ||
      std::fabs(zaxis.Length() - 1.0) > tol)
    return false;
  if (std::fabs(xaxis * yaxis) > tol || std::fabs(yaxis * zaxis) > tol ||
      std::fabs(zaxis * xaxis) > tol)
    return false;
  // right handed
  return ON_CrossProduct(xaxis, yaxis) * zaxis > 0.0;
}

void ON_Plane::SetOrigin(const ON_3dPoint& P) {
  origin = P;
  UpdateEquation();
}

ON_3dPoint ON_Plane::PointAt(double s, double t) const {
  return origin + s * xaxis + t * yaxis;
}

ON_3dPoint ON_Plane::PointAt(double s, double t, double c) const {
  return origin + s * xaxis + t * yaxis + c * zaxis;
}

bool ON_Plane::ClosestPointTo(ON_3dPoint P, double* s, double* t) const {
  const ON_3dVector v = P - origin;
  // Projection onto the axes, so s and t are plane coordinates only while the frame is
  // orthonormal.
  if (s) *s = v * xaxis;
  if (t) *t = v * yaxis;
  return true;
}

ON_3dPoint ON_Plane::ClosestPointTo(ON_3dPoint P) const {
  double s = 0.0, t = 0.0;
  ClosestPointTo(P, &s, &t);
  return PointAt(s, t);
}

double ON_Plane::DistanceTo(const ON_3dPoint& P) const {
  // Signed: positive on the side zaxis points to. Stays a true distance only while zaxis is unit
  // length.
  return (P - origin) * zaxis;
}

bool ON_Plane::UpdateEquation() {
  plane_equation.x = zaxis.x;
  plane_equation.y = zaxis.y;
  plane_equation.z = zaxis.z;
  // d = -(N · origin), so ValueAt(origin) is 0.
  plane_equation.d = -(zaxis.x * origin.x + zaxis.y * origin.y + zaxis.z * origin.z);
  return plane_equation.IsValid();
}

bool ON_Plane::Transform(const ON_Xform& xform) {
  const ON_3dPoint O = xform * origin;
  // Maps the points origin + xaxis and origin + yaxis and subtracts the mapped origin, so the
  // directions come from the mapped points. CreateFromFrame then keeps x along the image of xaxis
  // and rebuilds y and z perpendicular to it.
  const ON_3dVector X = xform * ON_3dPoint(origin + xaxis) - O;
  const ON_3dVector Y = xform * ON_3dPoint(origin + yaxis) - O;
  return CreateFromFrame(O, X, Y);
}

bool ON_Plane::Flip() {
  const ON_3dVector v = xaxis;
  xaxis = yaxis;
  yaxis = v;
  // Swapping x and y alone would make the frame left handed; reversing z keeps x × y = z.
  zaxis = -zaxis;
  UpdateEquation();
  return true;
}
