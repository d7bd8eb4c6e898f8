// Geometry values of the host API: points, vectors, 4 x 4 matrices, line and arc segments,
// point and knot arrays, and the global tolerance.
#pragma once

#include "arx/ArxBase.h"

class AcGeMatrix3d;
class AcGeVector3d;

class ARXSIM_API AcGeTol {
public:
  AcGeTol() = default;
  double equalPoint() const { return m_point; }
  double equalVector() const { return m_vector; }
  void setEqualPoint(double t) { m_point = t; }
  void setEqualVector(double t) { m_vector = t; }

private:
  // The host's documented defaults for comparing points and vectors.
  double m_point = 1e-10;
  double m_vector = 1e-12;
};

struct ARXSIM_API AcGeContext {
  static AcGeTol gTol;
};

class ARXSIM_API AcGePoint2d {
public:
  AcGePoint2d() = default;
  AcGePoint2d(double xx, double yy) : x(xx), y(yy) {}
  bool operator==(const AcGePoint2d& p) const;
  bool operator!=(const AcGePoint2d& p) const { return !(*this == p); }
  double x = 0.0, y = 0.0;
};

class ARXSIM_API AcGeVector3d {
public:
  AcGeVector3d() = default;
  AcGeVector3d(double xx, double yy, double zz) : x(xx), y(yy), z(zz) {}

  static const AcGeVector3d kIdentity;
  static const AcGeVector3d kXAxis;
  static const AcGeVector3d kYAxis;
  static const AcGeVector3d kZAxis;

  AcGeVector3d operator+(const AcGeVector3d& v) const { return {x + v.x, y + v.y, z + v.z}; }
  AcGeVector3d operator-(const AcGeVector3d& v) const { return {x - v.x, y - v.y, z - v.z}; }
  AcGeVector3d operator-() const { return {-x, -y, -z}; }
  AcGeVector3d operator*(double s) const { return {x * s, y * s, z * s}; }
  AcGeVector3d operator/(double s) const { return {x / s, y / s, z / s}; }
  AcGeVector3d& operator+=(const AcGeVector3d& v);
  AcGeVector3d& operator-=(const AcGeVector3d& v);
  AcGeVector3d& operator*=(double s);
  bool operator==(const AcGeVector3d& v) const { return isEqualTo(v); }
  bool operator!=(const AcGeVector3d& v) const { return !isEqualTo(v); }
  double operator[](unsigned i) const { return i == 0 ? x : (i == 1 ? y : z); }
  double& operator[](unsigned i) { return i == 0 ? x : (i == 1 ? y : z); }

  double length() const;
  double lengthSqrd() const { return x * x + y * y + z * z; }
  bool isZeroLength(const AcGeTol& tol = AcGeContext::gTol) const;
  bool isEqualTo(const AcGeVector3d& v, const AcGeTol& tol = AcGeContext::gTol) const;
  // Scales to unit length; a vector shorter than the tolerance is left as it is.
  AcGeVector3d& normalize(const AcGeTol& tol = AcGeContext::gTol);
  AcGeVector3d normal(const AcGeTol& tol = AcGeContext::gTol) const;
  double dotProduct(const AcGeVector3d& v) const { return x * v.x + y * v.y + z * v.z; }
  AcGeVector3d crossProduct(const AcGeVector3d& v) const;
  // Unsigned angle in [0, pi].
  double angleTo(const AcGeVector3d& v) const;
  // Counter-clockwise angle about the reference vector, in [0, 2 pi).
  double angleTo(const AcGeVector3d& v, const AcGeVector3d& reference) const;
  AcGeVector3d perpVector() const;
  AcGeVector3d& transformBy(const AcGeMatrix3d& m);
  AcGeVector3d& set(double xx, double yy, double zz);

  double x = 0.0, y = 0.0, z = 0.0;
};

inline AcGeVector3d operator*(double s, const AcGeVector3d& v) {
  return v * s;
}

class ARXSIM_API AcGePoint3d {
public:
  AcGePoint3d() = default;
  AcGePoint3d(double xx, double yy, double zz) : x(xx), y(yy), z(zz) {}

  static const AcGePoint3d kOrigin;

  AcGePoint3d operator+(const AcGeVector3d& v) const { return {x + v.x, y + v.y, z + v.z}; }
  AcGePoint3d operator-(const AcGeVector3d& v) const { return {x - v.x, y - v.y, z - v.z}; }
  AcGeVector3d operator-(const AcGePoint3d& p) const { return {x - p.x, y - p.y, z - p.z}; }
  AcGePoint3d& operator+=(const AcGeVector3d& v);
  AcGePoint3d& operator-=(const AcGeVector3d& v);
  // Equal within the global point tolerance.
  bool operator==(const AcGePoint3d& p) const { return isEqualTo(p); }
  bool operator!=(const AcGePoint3d& p) const { return !isEqualTo(p); }
  double operator[](unsigned i) const { return i == 0 ? x : (i == 1 ? y : z); }
  double& operator[](unsigned i) { return i == 0 ? x : (i == 1 ? y : z); }

  bool isEqualTo(const AcGePoint3d& p, const AcGeTol& tol = AcGeContext::gTol) const;
  double distanceTo(const AcGePoint3d& p) const { return (*this - p).length(); }
  AcGeVector3d asVector() const { return {x, y, z}; }
  AcGePoint3d& transformBy(const AcGeMatrix3d& m);
  AcGePoint3d& set(double xx, double yy, double zz);

  double x = 0.0, y = 0.0, z = 0.0;
};

// Row-major 4 x 4 matrix; translations stand in the last column.
class ARXSIM_API AcGeMatrix3d {
public:
  AcGeMatrix3d();

  static const AcGeMatrix3d kIdentity;

  double operator()(unsigned row, unsigned column) const { return entry[row][column]; }
  double& operator()(unsigned row, unsigned column) { return entry[row][column]; }
  AcGeMatrix3d operator*(const AcGeMatrix3d& m) const;
  AcGeMatrix3d& operator*=(const AcGeMatrix3d& m);
  bool operator==(const AcGeMatrix3d& m) const { return isEqualTo(m); }
  bool operator!=(const AcGeMatrix3d& m) const { return !isEqualTo(m); }

  AcGeMatrix3d& setToIdentity();
  AcGeMatrix3d& setToTranslation(const AcGeVector3d& v);
  AcGeMatrix3d& setToScaling(double scale, const AcGePoint3d& center = AcGePoint3d::kOrigin);
  AcGeMatrix3d& setToRotation(double angle, const AcGeVector3d& axis,
                              const AcGePoint3d& center = AcGePoint3d::kOrigin);
  static AcGeMatrix3d translation(const AcGeVector3d& v);
  static AcGeMatrix3d scaling(double scale, const AcGePoint3d& center = AcGePoint3d::kOrigin);
  static AcGeMatrix3d rotation(double angle, const AcGeVector3d& axis,
                               const AcGePoint3d& center = AcGePoint3d::kOrigin);

  bool isEqualTo(const AcGeMatrix3d& m, const AcGeTol& tol = AcGeContext::gTol) const;
  bool isIdentity() const { return isEqualTo(kIdentity); }
  // True when the linear part scales every direction by the same factor (rotations,
  // reflections and uniform scales); used where the host refuses other transforms.
  bool isUniScaledOrtho(const AcGeTol& tol = AcGeContext::gTol) const;
  // The uniform scale factor (the length of the first column's image).
  double scale() const;
  AcGeVector3d translation() const { return {entry[0][3], entry[1][3], entry[2][3]}; }

  double entry[4][4];
};

class ARXSIM_API AcGeLineSeg3d {
public:
  AcGeLineSeg3d() = default;
  AcGeLineSeg3d(const AcGePoint3d& a, const AcGePoint3d& b) : m_start(a), m_end(b) {}
  AcGePoint3d startPoint() const { return m_start; }
  AcGePoint3d endPoint() const { return m_end; }
  AcGeLineSeg3d& set(const AcGePoint3d& a, const AcGePoint3d& b);

private:
  AcGePoint3d m_start, m_end;
};

// Circular arc: centre, normal, reference direction, radius and an angle interval measured
// counter-clockwise about the normal from the reference direction.
class ARXSIM_API AcGeCircArc3d {
public:
  AcGeCircArc3d() = default;
  AcGeCircArc3d(const AcGePoint3d& center, const AcGeVector3d& normal, const AcGeVector3d& refVec,
                double radius, double startAngle, double endAngle);
  AcGePoint3d center() const { return m_center; }
  AcGeVector3d normal() const { return m_normal; }
  AcGeVector3d refVec() const { return m_ref; }
  double radius() const { return m_radius; }
  double startAng() const { return m_start; }
  double endAng() const { return m_end; }
  AcGePoint3d startPoint() const { return pointAt(m_start); }
  AcGePoint3d endPoint() const { return pointAt(m_end); }
  AcGePoint3d pointAt(double angle) const;

private:
  AcGePoint3d m_center;
  AcGeVector3d m_normal{0, 0, 1};
  AcGeVector3d m_ref{1, 0, 0};
  double m_radius = 0.0, m_start = 0.0, m_end = 0.0;
};

typedef AcArray<AcGePoint3d> AcGePoint3dArray;
typedef AcArray<AcGePoint2d> AcGePoint2dArray;
typedef AcArray<AcGeVector3d> AcGeVector3dArray;

// Knot values of a spline, with the tolerance within which two knots count as equal.
class ARXSIM_API AcGeKnotVector {
public:
  AcGeKnotVector() = default;
  explicit AcGeKnotVector(const AcGeDoubleArray& values, double tol = 1e-9);
  int length() const { return m_values.length(); }
  double operator[](int i) const { return m_values[i]; }
  double& operator[](int i) { return m_values[i]; }
  AcGeKnotVector& append(double value);
  double tolerance() const { return m_tol; }
  const AcGeDoubleArray& values() const { return m_values; }

private:
  AcGeDoubleArray m_values;
  double m_tol = 1e-9;
};

// The x axis of an object coordinate system by the host's arbitrary-axis rule: for a normal
// near the world z axis (both |x| and |y| below 1/64) the world y axis crossed with the
// normal, otherwise the world z axis crossed with it.
namespace arxsim {
ARXSIM_API AcGeVector3d arbitraryXAxis(const AcGeVector3d& normal);
} // namespace arxsim
