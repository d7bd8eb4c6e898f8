// ON_Xform: products, point transforms, constructors of common transforms, inversion.
#include "opennurbs_xform.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "opennurbs_plane.h"

ON_Xform::ON_Xform() {
  Identity();
}

ON_Xform::ON_Xform(int d) {
  Diagonal((double)d);
}

ON_Xform::ON_Xform(double d) {
  Diagonal(d);
}

ON_Xform::ON_Xform(const double m[4][4]) {
  std::memcpy(m_xform, m, sizeof(m_xform));
}

// A null pointer gives the identity. Otherwise 16 doubles are copied row after row, so m16[4]
// lands at m_xform[1][0].
ON_Xform::ON_Xform(const double* m16) {
  if (m16)
    std::memcpy(m_xform, m16, sizeof(m_xform));
  else
    Identity();
}

void ON_Xform::Identity() {
  Diagonal(1.0);
}

void ON_Xform::Zero() {
  std::memset(m_xform, 0, sizeof(m_xform));
}

// Diagonal always puts 1 at [3][3], so ON_Xform(0) is not the zero matrix: it sends every point to
// the origin but keeps w. Only Zero() clears [3][3] too.
void ON_Xform::Diagonal(double d) {
  Zero();
  m_xform[0][0] = m_xform[1][1] = m_xform[2][2] = d;
  m_xform[3][3] = 1.0;
}

// Entry [i][j] is row i of this matrix dotted with column j of rhs. Every entry of p is
// overwritten, so its identity start has no effect.
ON_Xform ON_Xform::operator*(const ON_Xform& rhs) const {
  ON_Xform p;
  for (int i = 0; i < 4; i++)
    for (int j = 0; j < 4; j++)
      p.m_xform[i][j] = m_xform[i][0] * rhs.m_xform[0][j] + m_xform[i][1] * rhs.m_xform[1][j] +
                        m_xform[i][2] * rhs.m_xform[2][j] + m_xform[i][3] * rhs.m_xform[3][j];
  return p;
}

ON_3dPoint ON_Xform::operator*(const ON_3dPoint& p) const {
  const double x = m_xform[0][0] * p.x + m_xform[0][1] * p.y + m_xform[0][2] * p.z + m_xform[0][3];
  const double y = m_xform[1][0] * p.x + m_xform[1][1] * p.y + m_xform[1][2] * p.z + m_xform[1][3];
  const double z = m_xform[2][0] * p.x + m_xform[2][1] * p.y + m_xform[2][2] * p.z + m_xform[2][3];
  double w = m_xform[3][0] * p.x + m_xform[3][1] * p.y + m_xform[3][2] * p.z + m_xform[3][3];
  // The point is taken with w = 1. The computed w divides x, y, z except when it is exactly 1
  // (nothing to do) or 0, when x, y, z come back undivided.
  if (w != 0.0 && w != 1.0) {
    w = 1.0 / w;
    return ON_3dPoint(x * w, y * w, z * w);
  }
  return ON_3dPoint(x, y, z);
}

// Full homogeneous product with no division. With p.w = 0 the translation column contributes
// nothing.
ON_4dPoint ON_Xform::operator*(const ON_4dPoint& p) const {
  ON_4dPoint r;
  for (int i = 0; i < 4; i++)
    r[i] = m_xform[i][0] * p.x + m_xform[i][1] * p.y + m_xform[i][2] * p.z + m_xform[i][3] * p.w;
  return r;
}

ON_3dVector ON_Xform::operator*(const ON_3dVector& v) const {
  return ON_3dVector(m_xform[0][0] * v.x + m_xform[0][1] * v.y + m_xform[0][2] * v.z,
                     m_xform[1][0] * v.x + m_xform[1][1] * v.y + m_xform[1][2] * v.z,
                     m_xform[2][0] * v.x + m_xform[2][1] * v.y + m_xform[2][2] * v.z);
}

ON_Xform ON_Xform::operator+(const ON_Xform& rhs) const {
  ON_Xform r;
  for (int i = 0; i < 4; i++)
    for (int j = 0; j < 4; j++)
      r.m_xform[i][j] = m_xform[i][j] + rhs.m_xform[i][j];
  return r;
}

ON_Xform ON_Xform::operator-(const ON_Xform& rhs) const {
  ON_Xform r;
  for (int i = 0; i < 4; i++)
    for (int j = 0; j < 4; j++)
      r.m_xform[i][j] = m_xform[i][j] - rhs.m_xform[i][j];
  return r;
}

// Exact entry-by-entry comparison. A NaN entry makes a matrix unequal even to itself.
bool ON_Xform::operator==(const ON_Xform& rhs) const {
  for (int i = 0; i < 4; i++)
    for (int j = 0; j < 4; j++)
      if (m_xform[i][j] != rhs.m_xform[i][j]) return false;
  return true;
}

bool ON_Xform::IsValid() const {
  for (int i = 0; i < 4; i++)
    for (int j = 0; j < 4; j++)
      if (!ON_IsValid(m_xform[i][j])) return false;
  return true;
}

bool ON_Xform::IsIdentity(double zero_tolerance) const {
  for (int i = 0; i < 4; i++)
    for (int j = 0; j < 4; j++) {
      const double want = (i == j) ? 1.0 : 0.0;
      // Written as !(diff <= tolerance) so that a NaN entry fails. With tolerance 0 only exact
      // identity entries pass.
      if (!(std::fabs(m_xform[i][j] - want) <= zero_tolerance)) return false;
    }
  return true;
}

bool ON_Xform::IsZero() const {
  for (int i = 0; i < 4; i++)
    for (int j = 0; j < 4; j++)
      if (m_xform[i][j] != 0.0) return false;
  return true;
}

void ON_Xform::Scale(double sx, double sy, double sz) {
  Identity();
  m_xform[0][0] = sx;
  m_xform[1][1] = sy;
  m_xform[2][2] = sz;
}

void ON_Xform::Scale(const ON_3dPoint& fixed_point, double s) {
  Scale(s, s, s);
  // The column (1 - s) * fixed_point keeps fixed_point in place. For s = 2 and fixed point
  // (1,0,0), the point (2,0,0) goes to 2*2 - 1 = (3,0,0), and (1,0,0) stays at 2 - 1 = 1.
  m_xform[0][3] = (1.0 - s) * fixed_point.x;
  m_xform[1][3] = (1.0 - s) * fixed_point.y;
  m_xform[2][3] = (1.0 - s) * fixed_point.z;
}

void ON_Xform::Translation(const ON_3dVector& d) {
  Translation(d.x, d.y, d.z);
}

void ON_Xform::Translation(double dx, double dy, double dz) {
  Identity();
  m_xform[0][3] = dx;
  m_xform[1][3] = dy;
  m_xform[2][3] = dz;
}

void ON_Xform::Rotation(double angle, ON_3dVector axis, ON_3dPoint center) {
  Rotation(std::sin(angle), std::cos(angle), axis, center);
}

void ON_Xform::Rotation(double s, double c, ON_3dVector axis, ON_3dPoint center) {
  Identity();
  // A zero axis cannot be unitized, so the result stays the identity.
  if (!axis.Unitize()) return;
  // Rodrigues' formula: R = c*I + s*[axis]x + (1-c)*axis*axis^T, about center.
  const double t = 1.0 - c;
  const double x = axis.x, y = axis.y, z = axis.z;
  m_xform[0][0] = c + t * x * x;
  m_xform[0][1] = t * x * y - s * z;
  m_xform[0][2] = t * x * z + s * y;
  m_xform[1][0] = t * x * y + s * z;
  m_xform[1][1] = c + t * y * y;
  m_xform[1][2] = t * y * z - s * x;
  m_xform[2][0] = t * x * z - s * y;
  m_xform[2][1] = t * y * z + s * x;
  m_xform[2][2] = c + t * z * z;
  // rc = R * center uses only the 3x3 part. Setting the translation to center - rc gives R(p -
  // center) + center, so center is the fixed point of the rotation.
  const ON_3dVector rc = (*this) * ON_3dVector(center);
  m_xform[0][3] = center.x - rc.x;
  m_xform[1][3] = center.y - rc.y;
  m_xform[2][3] = center.z - rc.z;
}

void ON_Xform::Rotation(const ON_Plane& p0, const ON_Plane& p1) {
  // Columns of A are p0's axes: A maps plane coordinates to world; A^T the reverse.
  ON_Xform to_p0_coords(1), from_p1_coords(1), t0, t1;
  const ON_3dVector* a0[3] = {&p0.xaxis, &p0.yaxis, &p0.zaxis};
  const ON_3dVector* a1[3] = {&p1.xaxis, &p1.yaxis, &p1.zaxis};
  for (int i = 0; i < 3; i++)
    for (int j = 0; j < 3; j++) {
      to_p0_coords.m_xform[i][j] = (*a0[i])[j];
      from_p1_coords.m_xform[j][i] = (*a1[i])[j];
    }
  // The product maps p to p1.origin + B A^T (p - p0.origin), with B's columns p1's axes. p0.origin
  // goes to p1.origin and each p0 axis to the matching p1 axis. A^T undoes A only when p0's axes
  // are orthonormal.
  t0.Translation(-ON_3dVector(p0.origin));
  t1.Translation(ON_3dVector(p1.origin));
  *this = t1 * from_p1_coords * to_p0_coords * t0;
}

void ON_Xform::ChangeBasis(const ON_Plane& plane0, const ON_Plane& plane1) {
  // Coordinates relative to plane1 of a point given relative to plane0.
  ON_Xform to_world(1), to_plane1(1), t0, t1;
  const ON_3dVector* a0[3] = {&plane0.xaxis, &plane0.yaxis, &plane0.zaxis};
  const ON_3dVector* a1[3] = {&plane1.xaxis, &plane1.yaxis, &plane1.zaxis};
  for (int i = 0; i < 3; i++)
    for (int j = 0; j < 3; j++) {
      to_world.m_xform[j][i] = (*a0[i])[j];
      to_plane1.m_xform[i][j] = (*a1[i])[j];
    }
  // Applied right to left: plane0 coordinates become world vectors, plane0.origin is added,
  // plane1.origin subtracted, then rows of plane1's axes project. With plane0 the world frame and
  // plane1 world axes at (1,0,0), the point (3,0,0) becomes (2,0,0).
  t0.Translation(ON_3dVector(plane0.origin));
  t1.Translation(-ON_3dVector(plane1.origin));
  *this = to_plane1 * t1 * t0 * to_world;
}

// Reduces a copy to upper-triangular form with partial pivoting. The determinant is the product of
// the pivots, its sign flipped once per row swap.
double ON_Xform::Determinant(double* min_pivot) const {
  double a[4][4];
  std::memcpy(a, m_xform, sizeof(a));
  double det = 1.0;
  double minp = -1.0;
  for (int c = 0; c < 4; c++) {
    int p = c;
    for (int r = c + 1; r < 4; r++)
      if (std::fabs(a[r][c]) > std::fabs(a[p][c])) p = r;
    // An exact zero at the largest candidate means the whole column below the diagonal is zero, so
    // the matrix is singular: 0 is returned and min_pivot is set to 0.
    if (a[p][c] == 0.0) {
      if (min_pivot) *min_pivot = 0.0;
      return 0.0;
    }
    if (p != c) {
      for (int k = 0; k < 4; k++)
        std::swap(a[p][k], a[c][k]);
      det = -det;
    }
    const double piv = a[c][c];
    // min_pivot reports the smallest absolute pivot met, a measure of how near the matrix is to
    // singular.
    if (minp < 0.0 || std::fabs(piv) < minp) minp = std::fabs(piv);
    det *= piv;
    for (int r = c + 1; r < 4; r++) {
      const double f = a[r][c] / piv;
      for (int k = c; k < 4; k++)
        a[r][k] -= f * a[c][k];
    }
  }
  if (min_pivot) *min_pivot = minp;
  return det;
}

bool ON_Xform::Invert(double* pivot) {
  // Gauss-Jordan elimination with partial pivoting.
  double a[4][4], inv[4][4];
  std::memcpy(a, m_xform, sizeof(a));
  ON_Xform id(1);
  // inv starts as the identity and undergoes every row operation applied to a. Once a has become
  // the identity, inv holds the inverse.
  std::memcpy(inv, id.m_xform, sizeof(inv));
  double minp = -1.0;
  for (int c = 0; c < 4; c++) {
    int p = c;
    for (int r = c + 1; r < 4; r++)
      if (std::fabs(a[r][c]) > std::fabs(a[p][c])) p = r;
    // Written as !(> 0) so that a NaN pivot is also rejected. Returning here leaves m_xform
    // untouched, since only the copies were changed.
    if (!(std::fabs(a[p][c]) > 0.0)) {
      if (pivot) *pivot = 0.0;
      return false;
    }
    // Swapping both arrays keeps inv in step with a.
    if (p != c)
      for (int k = 0; k < 4; k++) {
        std::swap(a[p][k], a[c][k]);
        std::swap(inv[p][k], inv[c][k]);
      }
    const double piv = a[c][c];
    if (minp < 0.0 || std::fabs(piv) < minp) minp = std::fabs(piv);
    for (int k = 0; k < 4; k++) {
      a[c][k] /= piv;
      inv[c][k] /= piv;
    }
    for (int r = 0; r < 4; r++) {
      // Rows above and below the pivot are both cleared, so no back substitution follows. Rows
      // already 0 in this column are skipped.
      if (r == c || a[r][c] == 0.0) continue;
      const double f = a[r][c];
      for (int k = 0; k < 4; k++) {
        a[r][k] -= f * a[c][k];
        inv[r][k] -= f * inv[c][k];
      }
    }
  }
  std::memcpy(m_xform, inv, sizeof(inv));
  if (pivot) *pivot = minp;
  return true;
}

ON_Xform ON_Xform::Inverse(double* pivot) const {
  // If inversion fails, r is still a copy of this matrix, and only pivot, set to 0, tells the
  // caller.
  ON_Xform r(*this);
  r.Invert(pivot);
  return r;
}

void ON_Xform::Transpose() {
  // j starts past i, so each off-diagonal pair is swapped once. Visiting both [i][j] and [j][i]
  // would swap them back.
  for (int i = 0; i < 4; i++)
    for (int j = i + 1; j < 4; j++)
      std::swap(m_xform[i][j], m_xform[j][i]);
}
