// Geometry values of the host API stand-in: vector algebra, matrices, arcs and knots.
#include "arx/AcGe.h"

#include <cmath>

// The tolerance every default AcGeTol argument refers to; changing it changes every point, vector
// and matrix comparison that takes the default.
AcGeTol AcGeContext::gTol;

// kIdentity of a vector is the zero vector.
const AcGeVector3d AcGeVector3d::kIdentity(0, 0, 0);
const AcGeVector3d AcGeVector3d::kXAxis(1, 0, 0);
const AcGeVector3d AcGeVector3d::kYAxis(0, 1, 0);
const AcGeVector3d AcGeVector3d::kZAxis(0, 0, 1);
const AcGePoint3d AcGePoint3d::kOrigin(0, 0, 0);
// Built by the default constructor, which sets the identity.
const AcGeMatrix3d AcGeMatrix3d::kIdentity;

namespace {
const double kTwoPi = 6.283185307179586476925286766559;
}

// Equal when the Euclidean distance is within the point tolerance, not component by component.
bool AcGePoint2d::operator==(const AcGePoint2d& p) const {
  return std::hypot(x - p.x, y - p.y) <= AcGeContext::gTol.equalPoint();
}

AcGeVector3d& AcGeVector3d::operator+=(const AcGeVector3d& v) {
  x += v.x;
  y += v.y;
  z += v.z;
  return *this;
}

AcGeVector3d& AcGeVector3d::operator-=(const AcGeVector3d& v) {
  x -= v.x;
  y -= v.y;
  z -= v.z;
  return *this;
}

AcGeVector3d& AcGeVector3d::operator*=(double s) {
  x *= s;
  y *= s;
  z *= s;
  return *this;
}

double AcGeVector3d::length() const {
  return std::sqrt(lengthSqrd());
}

bool AcGeVector3d::isZeroLength(const AcGeTol& tol) const {
  return length() <= tol.equalVector();
}

bool AcGeVector3d::isEqualTo(const AcGeVector3d& v, const AcGeTol& tol) const {
  return (*this - v).length() <= tol.equalVector();
}

AcGeVector3d& AcGeVector3d::normalize(const AcGeTol& tol) {
  double len = length();
  if (len <= tol.equalVector()) return *this;
  return *this *= 1.0 / len;
}

AcGeVector3d AcGeVector3d::normal(const AcGeTol& tol) const {
  AcGeVector3d v(*this);
  return v.normalize(tol);
}

AcGeVector3d AcGeVector3d::crossProduct(const AcGeVector3d& v) const {
  return {y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x};
}

// atan2 of the cross length and the dot product needs no normalisation, since both carry the
// factor |a||b|, and it stays accurate near 0 and pi. A zero vector gives atan2(0, 0), which is 0.
double AcGeVector3d::angleTo(const AcGeVector3d& v) const {
  return std::atan2(crossProduct(v).length(), dotProduct(v));
}

double AcGeVector3d::angleTo(const AcGeVector3d& v, const AcGeVector3d& reference) const {
  AcGeVector3d cross = crossProduct(v);
  double angle = std::atan2(cross.length(), dotProduct(v));
  // The sign of the cross product along the reference picks the side. Example: x axis to y axis
  // with reference z gives pi/2; with reference -z it gives 3 pi/2.
  if (cross.dotProduct(reference) < 0.0) angle = kTwoPi - angle;
  // Keeps the result below 2 pi when the line above gives exactly 2 pi.
  if (angle >= kTwoPi) angle -= kTwoPi;
  return angle;
}

AcGeVector3d AcGeVector3d::perpVector() const {
  return arxsim::arbitraryXAxis(*this);
}

// Directions use only the upper 3 x 3 block: the translation column and the last row are ignored.
// The copy is needed because x is overwritten before y and z read it.
AcGeVector3d& AcGeVector3d::transformBy(const AcGeMatrix3d& m) {
  AcGeVector3d v(*this);
  x = m.entry[0][0] * v.x + m.entry[0][1] * v.y + m.entry[0][2] * v.z;
  y = m.entry[1][0] * v.x + m.entry[1][1] * v.y + m.entry[1][2] * v.z;
  z = m.entry[2][0] * v.x + m.entry[2][1] * v.y + m.entry[2][2] * v.z;
  return *this;
}

AcGeVector3d& AcGeVector3d::set(double xx, double yy, double zz) {
  x = xx;
  y = yy;
  z = zz;
  return *this;
}

AcGePoint3d& AcGePoint3d::operator+=(const AcGeVector3d& v) {
  x += v.x;
  y += v.y;
  z += v.z;
  return *this;
}

AcGePoint3d& AcGePoint3d::operator-=(const AcGeVector3d& v) {
  x -= v.x;
  y -= v.y;
  z -= v.z;
  return *this;
}

bool AcGePoint3d::isEqualTo(const AcGePoint3d& p, const AcGeTol& tol) const {
  return distanceTo(p) <= tol.equalPoint();
}

AcGePoint3d& AcGePoint3d::transformBy(const AcGeMatrix3d& m) {
  AcGePoint3d p(*this);
  // Homogeneous weight; affine matrices give 1. A zero weight is read as 1, so no division by zero
  // happens.
  double w = m.entry[3][0] * p.x + m.entry[3][1] * p.y + m.entry[3][2] * p.z + m.entry[3][3];
  if (w == 0.0) w = 1.0;
  x = (m.entry[0][0] * p.x + m.entry[0][1] * p.y + m.entry[0][2] * p.z + m.entry[0][3]) / w;
  y = (m.entry[1][0] * p.x + m.entry[1][1] * p.y + m.entry[1][2] * p.z + m.entry[1][3]) / w;
  z = (m.entry[2][0] * p.x + m.entry[2][1] * p.y + m.entry[2][2] * p.z + m.entry[2][3]) / w;
  return *this;
}

AcGePoint3d& AcGePoint3d::set(double xx, double yy, double zz) {
  x = xx;
  y = yy;
  z = zz;
  return *this;
}

AcGeMatrix3d::AcGeMatrix3d() {
  setToIdentity();
}

// Points transform as M times the column vector, so in (A * B) p the matrix B acts first.
AcGeMatrix3d AcGeMatrix3d::operator*(const AcGeMatrix3d& m) const {
  AcGeMatrix3d r;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      double sum = 0.0;
      for (int k = 0; k < 4; ++k)
        sum += entry[i][k] * m.entry[k][j];
      r.entry[i][j] = sum;
    }
  }
  return r;
}

AcGeMatrix3d& AcGeMatrix3d::operator*=(const AcGeMatrix3d& m) {
  // The product is built in a temporary before assigning, so m *= m reads unchanged entries.
  return *this = *this * m;
}

AcGeMatrix3d& AcGeMatrix3d::setToIdentity() {
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j)
      entry[i][j] = (i == j) ? 1.0 : 0.0;
  }
  return *this;
}

AcGeMatrix3d& AcGeMatrix3d::setToTranslation(const AcGeVector3d& v) {
  setToIdentity();
  entry[0][3] = v.x;
  entry[1][3] = v.y;
  entry[2][3] = v.z;
  return *this;
}

// Maps p to s p + c (1 - s), which leaves c fixed. Example: s = 2, c = (1, 0, 0): the point (1, 0,
// 0) maps to 2 - 1 = 1 and stays.
AcGeMatrix3d& AcGeMatrix3d::setToScaling(double s, const AcGePoint3d& c) {
  setToIdentity();
  for (int i = 0; i < 3; ++i) {
    entry[i][i] = s;
    entry[i][3] = c[static_cast<unsigned>(i)] * (1.0 - s);
  }
  return *this;
}

AcGeMatrix3d& AcGeMatrix3d::setToRotation(double angle, const AcGeVector3d& axis,
                                          const AcGePoint3d& c) {
  // Rodrigues' rotation matrix about the unit axis, counter-clockwise when looking down the axis
  // toward its base.
  AcGeVector3d u = axis.normal();
  double co = std::cos(angle), si = std::sin(angle), t = 1.0 - co;
  setToIdentity();
  entry[0][0] = t * u.x * u.x + co;
  entry[0][1] = t * u.x * u.y - si * u.z;
  entry[0][2] = t * u.x * u.z + si * u.y;
  entry[1][0] = t * u.x * u.y + si * u.z;
  entry[1][1] = t * u.y * u.y + co;
  entry[1][2] = t * u.y * u.z - si * u.x;
  entry[2][0] = t * u.x * u.z - si * u.y;
  entry[2][1] = t * u.y * u.z + si * u.x;
  entry[2][2] = t * u.z * u.z + co;
  // The centre is rotated about the origin while the translation column is still zero, and the
  // difference is written as the translation, so the centre stays fixed; the order of these steps
  // matters.
  AcGePoint3d moved = c;
  moved.transformBy(*this);
  AcGeVector3d shift = c - moved;
  entry[0][3] = shift.x;
  entry[1][3] = shift.y;
  entry[2][3] = shift.z;
  return *this;
}

AcGeMatrix3d AcGeMatrix3d::translation(const AcGeVector3d& v) {
  AcGeMatrix3d m;
  return m.setToTranslation(v);
}

AcGeMatrix3d AcGeMatrix3d::scaling(double s, const AcGePoint3d& c) {
  AcGeMatrix3d m;
  return m.setToScaling(s, c);
}

AcGeMatrix3d AcGeMatrix3d::rotation(double angle, const AcGeVector3d& axis, const AcGePoint3d& c) {
  AcGeMatrix3d m;
  return m.setToRotation(angle, axis, c);
}

// Absolute entry-by-entry comparison with the vector tolerance, translation column and last row
// included.
bool AcGeMatrix3d::isEqualTo(const AcGeMatrix3d& m, const AcGeTol& tol) const {
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      if (std::fabs(entry[i][j] - m.entry[i][j]) > tol.equalVector()) return false;
    }
  }
  return true;
}

// The columns are the images of the three axes; the test asks for equal lengths within a relative
// 1e-9 and pairwise dot products within 1e-9 times the squared length, so it does not depend on
// the size of the scale. Translation and the last row are ignored. Example: scaling by 2 gives
// columns of length 2 with zero dots, so true.
bool AcGeMatrix3d::isUniScaledOrtho(const AcGeTol& tol) const {
  AcGeVector3d c[3];
  for (int j = 0; j < 3; ++j)
    c[j] = AcGeVector3d(entry[0][j], entry[1][j], entry[2][j]);
  double l0 = c[0].length();
  if (l0 <= tol.equalVector()) return false;
  const double rel = 1e-9;
  for (int j = 1; j < 3; ++j) {
    if (std::fabs(c[j].length() - l0) > rel * l0) return false;
  }
  double sq = l0 * l0;
  return std::fabs(c[0].dotProduct(c[1])) <= rel * sq &&
         std::fabs(c[0].dotProduct(c[2])) <= rel * sq &&
         std::fabs(c[1].dotProduct(c[2])) <= rel * sq;
}

// Answers a length, so a reflection still reports a positive factor; the value stands for the
// whole matrix only when isUniScaledOrtho holds.
double AcGeMatrix3d::scale() const {
  return AcGeVector3d(entry[0][0], entry[1][0], entry[2][0]).length();
}

AcGeLineSeg3d& AcGeLineSeg3d::set(const AcGePoint3d& a, const AcGePoint3d& b) {
  m_start = a;
  m_end = b;
  return *this;
}

// Both directions are normalised but not made perpendicular; pointAt expects refVec to be
// perpendicular to normal already.
AcGeCircArc3d::AcGeCircArc3d(const AcGePoint3d& center, const AcGeVector3d& normal,
                             const AcGeVector3d& refVec, double radius, double startAngle,
                             double endAngle)
    : m_center(center), m_normal(normal.normal()), m_ref(refVec.normal()), m_radius(radius),
      m_start(startAngle), m_end(endAngle) {}

AcGePoint3d AcGeCircArc3d::pointAt(double angle) const {
  // normal x ref completes a right-handed frame, so angles grow counter-clockwise about the
  // normal: angle 0 gives centre + r ref, pi/2 gives centre + r (normal x ref).
  AcGeVector3d y = m_normal.crossProduct(m_ref);
  return m_center + m_ref * (m_radius * std::cos(angle)) + y * (m_radius * std::sin(angle));
}

AcGeKnotVector::AcGeKnotVector(const AcGeDoubleArray& values, double tol)
    : m_values(values), m_tol(tol) {}

// Appends as given: knots are neither sorted nor merged within the tolerance.
AcGeKnotVector& AcGeKnotVector::append(double value) {
  m_values.append(value);
  return *this;
}

namespace arxsim {

AcGeVector3d arbitraryXAxis(const AcGeVector3d& normal) {
  const double limit = 1.0 / 64.0;
  // The test runs on the unit normal, so the size of the input does not matter. Example: (0, 0, 5)
  // becomes (0, 0, 1), selects the world y axis and gives y x z = (1, 0, 0); a normal (1, 0, 0)
  // selects z and gives (0, 1, 0).
  AcGeVector3d n = normal.normal();
  AcGeVector3d world = (std::fabs(n.x) < limit && std::fabs(n.y) < limit) ? AcGeVector3d::kYAxis
                                                                          : AcGeVector3d::kZAxis;
  return world.crossProduct(n).normalize();
}

} // namespace arxsim
