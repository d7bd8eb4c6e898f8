// Points, vectors and intervals in 2, 3 and 4 dimensions (double and float), their
// arithmetic, and the point and vector arrays.
#pragma once

#include <cmath>

#include "opennurbs_array.h"
#include "opennurbs_defines.h"

class ON_Xform;
class ON_BoundingBox;
class ON_2dVector;
class ON_3dVector;
class ON_3fPoint;
class ON_3fVector;
class ON_4dPoint;

// A parameter interval [m_t[0], m_t[1]]; it may be decreasing.
class ON_Interval {
public:
  // The default interval is [0,0], a valid singleton. Destroy or ON_EmptyInterval gives the empty
  // interval.
  ON_Interval() { m_t[0] = m_t[1] = 0.0; }
  ON_Interval(double t0, double t1) { Set(t0, t1); }

  // Any nonzero index, negative ones included, selects m_t[1]. Only 0 selects m_t[0].
  double& operator[](int i) { return m_t[i != 0 ? 1 : 0]; }
  double operator[](int i) const { return m_t[i != 0 ? 1 : 0]; }
  // Exact comparison of both ends, with no tolerance.
  bool operator==(const ON_Interval& o) const { return m_t[0] == o.m_t[0] && m_t[1] == o.m_t[1]; }
  bool operator!=(const ON_Interval& o) const { return !(*this == o); }

  // Sets both ends to ON_UNSET_VALUE, the state IsEmptyInterval tests for.
  void Destroy() { m_t[0] = m_t[1] = ON_UNSET_VALUE; }
  void Set(double t0, double t1) {
    m_t[0] = t0;
    m_t[1] = t1;
  }
  // Min and Max order the two ends, so they work for decreasing intervals too.
  double Min() const { return m_t[0] <= m_t[1] ? m_t[0] : m_t[1]; }
  double Max() const { return m_t[0] <= m_t[1] ? m_t[1] : m_t[0]; }
  double Mid() const { return 0.5 * (m_t[0] + m_t[1]); }
  // The length is signed: [5,2] has length -3.
  double Length() const { return m_t[1] - m_t[0]; }

  double ParameterAt(double normalized_parameter) const;
  double NormalizedParameterAt(double interval_parameter) const;

  // These four shape tests also require IsValid, so an interval that fails IsValid passes none of
  // them.
  bool IsIncreasing() const { return m_t[0] < m_t[1] && IsValid(); }
  bool IsDecreasing() const { return m_t[0] > m_t[1] && IsValid(); }
  bool IsInterval() const { return m_t[0] != m_t[1] && IsValid(); }
  bool IsSingleton() const { return m_t[0] == m_t[1] && IsValid(); }
  // Only both ends unset count as empty. A single unset end makes the interval invalid but not
  // empty.
  bool IsEmptyInterval() const { return m_t[0] == ON_UNSET_VALUE && m_t[1] == ON_UNSET_VALUE; }
  bool IsValid() const { return ON_IsValid(m_t[0]) && ON_IsValid(m_t[1]); }
  bool Includes(double t, bool bTestOpenInterval = false) const;

  bool MakeIncreasing();
  void Swap();
  void Reverse();

  // m_t[0] is the start and m_t[1] the end, in either order.
  double m_t[2];
};

class ON_2dPoint {
public:
  // x and y must stay first and adjacent, because operator double* hands out &x as a two-element
  // array.
  double x, y;

  ON_2dPoint() : x(0.0), y(0.0) {}
  ON_2dPoint(double xx, double yy) : x(xx), y(yy) {}
  // A null pointer gives (0,0). Otherwise two doubles are read.
  explicit ON_2dPoint(const double* p) : x(p ? p[0] : 0.0), y(p ? p[1] : 0.0) {}
  explicit ON_2dPoint(const ON_2dVector& v);

  // Indices below 1 select x, and all others select y.
  double& operator[](int i) { return i <= 0 ? x : y; }
  double operator[](int i) const { return i <= 0 ? x : y; }
  operator double*() { return &x; }
  operator const double*() const { return &x; }

  void Set(double xx, double yy) {
    x = xx;
    y = yy;
  }
  void Zero() { x = y = 0.0; }
  bool IsValid() const { return ON_IsValid(x) && ON_IsValid(y); }
  double DistanceTo(const ON_2dPoint& p) const;

  ON_2dPoint operator*(double d) const { return ON_2dPoint(x * d, y * d); }
  ON_2dPoint operator/(double d) const { return ON_2dPoint(x / d, y / d); }
  // Point plus point is allowed here, while point minus point yields an ON_2dVector.
  ON_2dPoint operator+(const ON_2dPoint& p) const { return ON_2dPoint(x + p.x, y + p.y); }
  ON_2dPoint operator+(const ON_2dVector& v) const;
  ON_2dVector operator-(const ON_2dPoint& p) const;
  ON_2dPoint operator-(const ON_2dVector& v) const;
  ON_2dPoint& operator*=(double d) {
    x *= d;
    y *= d;
    return *this;
  }
  ON_2dPoint& operator+=(const ON_2dVector& v);
  ON_2dPoint& operator-=(const ON_2dVector& v);
  // Exact comparison of both coordinates, with no tolerance.
  bool operator==(const ON_2dPoint& p) const { return x == p.x && y == p.y; }
  bool operator!=(const ON_2dPoint& p) const { return !(*this == p); }
};

class ON_2dVector {
public:
  double x, y;

  ON_2dVector() : x(0.0), y(0.0) {}
  ON_2dVector(double xx, double yy) : x(xx), y(yy) {}
  explicit ON_2dVector(const ON_2dPoint& p) : x(p.x), y(p.y) {}

  double& operator[](int i) { return i <= 0 ? x : y; }
  double operator[](int i) const { return i <= 0 ? x : y; }

  void Set(double xx, double yy) {
    x = xx;
    y = yy;
  }
  void Zero() { x = y = 0.0; }
  bool IsValid() const { return ON_IsValid(x) && ON_IsValid(y); }
  // This is an exact test, so a tiny nonzero vector is not zero.
  bool IsZero() const { return x == 0.0 && y == 0.0; }
  double Length() const;
  // The squares are summed directly, while Length goes through ON_Length2d.
  double LengthSquared() const { return x * x + y * y; }
  bool Unitize();

  ON_2dVector operator-() const { return ON_2dVector(-x, -y); }
  ON_2dVector operator*(double d) const { return ON_2dVector(x * d, y * d); }
  ON_2dVector operator/(double d) const { return ON_2dVector(x / d, y / d); }
  double operator*(const ON_2dVector& v) const { return x * v.x + y * v.y; }
  ON_2dVector operator+(const ON_2dVector& v) const { return ON_2dVector(x + v.x, y + v.y); }
  ON_2dVector operator-(const ON_2dVector& v) const { return ON_2dVector(x - v.x, y - v.y); }
  ON_2dVector& operator*=(double d) {
    x *= d;
    y *= d;
    return *this;
  }
  bool operator==(const ON_2dVector& v) const { return x == v.x && y == v.y; }
  bool operator!=(const ON_2dVector& v) const { return !(*this == v); }
};

class ON_3dPoint {
public:
  // x, y, z stay adjacent and in this order, because operator double* and the pointer constructor
  // treat them as a three-double array.
  double x, y, z;

  ON_3dPoint() : x(0.0), y(0.0), z(0.0) {}
  ON_3dPoint(double xx, double yy, double zz) : x(xx), y(yy), z(zz) {}
  // A null pointer gives the origin. Otherwise three doubles are read.
  explicit ON_3dPoint(const double* p) : x(p ? p[0] : 0.0), y(p ? p[1] : 0.0), z(p ? p[2] : 0.0) {}
  explicit ON_3dPoint(const float* p);
  // This conversion is implicit, so a 2-D point converts with z = 0 wherever an ON_3dPoint is
  // expected.
  ON_3dPoint(const ON_2dPoint& p) : x(p.x), y(p.y), z(0.0) {}
  ON_3dPoint(const ON_3fPoint& p);
  explicit ON_3dPoint(const ON_4dPoint& p); // divides by w when w != 0
  explicit ON_3dPoint(const ON_3dVector& v);

  // Index 0 or less selects x, 1 selects y, and anything else selects z.
  double& operator[](int i) { return i <= 0 ? x : (i == 1 ? y : z); }
  double operator[](int i) const { return i <= 0 ? x : (i == 1 ? y : z); }
  operator double*() { return &x; }
  operator const double*() const { return &x; }

  void Set(double xx, double yy, double zz) {
    x = xx;
    y = yy;
    z = zz;
  }
  void Zero() { x = y = z = 0.0; }
  bool IsValid() const { return ON_IsValid(x) && ON_IsValid(y) && ON_IsValid(z); }
  bool IsZero() const { return x == 0.0 && y == 0.0 && z == 0.0; }
  double DistanceTo(const ON_3dPoint& p) const;
  double MaximumCoordinate() const;
  void Transform(const ON_Xform& xform);

  ON_3dPoint operator*(double d) const { return ON_3dPoint(x * d, y * d, z * d); }
  ON_3dPoint operator/(double d) const { return ON_3dPoint(x / d, y / d, z / d); }
  ON_3dPoint operator+(const ON_3dPoint& p) const { return ON_3dPoint(x + p.x, y + p.y, z + p.z); }
  ON_3dPoint operator+(const ON_3dVector& v) const;
  ON_3dVector operator-(const ON_3dPoint& p) const;
  ON_3dPoint operator-(const ON_3dVector& v) const;
  // Point times vector is the dot product of the coordinates.
  double operator*(const ON_3dVector& v) const;
  ON_3dPoint& operator*=(double d) {
    x *= d;
    y *= d;
    z *= d;
    return *this;
  }
  // Multiplies by the reciprocal 1/d instead of dividing each coordinate.
  ON_3dPoint& operator/=(double d) { return *this *= (1.0 / d); }
  ON_3dPoint& operator+=(const ON_3dPoint& p) {
    x += p.x;
    y += p.y;
    z += p.z;
    return *this;
  }
  ON_3dPoint& operator+=(const ON_3dVector& v);
  ON_3dPoint& operator-=(const ON_3dVector& v);
  // Exact comparison of all three coordinates, with no tolerance.
  bool operator==(const ON_3dPoint& p) const { return x == p.x && y == p.y && z == p.z; }
  bool operator!=(const ON_3dPoint& p) const { return !(*this == p); }
};

class ON_3dVector {
public:
  // These fields are laid out like ON_3dPoint, so operator double* exposes them as three adjacent
  // doubles.
  double x, y, z;

  ON_3dVector() : x(0.0), y(0.0), z(0.0) {}
  ON_3dVector(double xx, double yy, double zz) : x(xx), y(yy), z(zz) {}
  explicit ON_3dVector(const double* p) : x(p ? p[0] : 0.0), y(p ? p[1] : 0.0), z(p ? p[2] : 0.0) {}
  // Point-to-vector conversion is explicit, while 2-D and float vectors convert implicitly.
  explicit ON_3dVector(const ON_3dPoint& p) : x(p.x), y(p.y), z(p.z) {}
  // Implicit widening with z = 0, so ON_2dVector arguments are accepted where an ON_3dVector is
  // expected.
  ON_3dVector(const ON_2dVector& v) : x(v.x), y(v.y), z(0.0) {}
  ON_3dVector(const ON_3fVector& v);

  double& operator[](int i) { return i <= 0 ? x : (i == 1 ? y : z); }
  double operator[](int i) const { return i <= 0 ? x : (i == 1 ? y : z); }
  operator double*() { return &x; }
  operator const double*() const { return &x; }

  void Set(double xx, double yy, double zz) {
    x = xx;
    y = yy;
    z = zz;
  }
  void Zero() { x = y = z = 0.0; }
  bool IsValid() const { return ON_IsValid(x) && ON_IsValid(y) && ON_IsValid(z); }
  bool IsZero() const { return x == 0.0 && y == 0.0 && z == 0.0; }
  bool IsUnitVector() const;
  double Length() const;
  // The squares are summed directly, while Length goes through ON_Length3d.
  double LengthSquared() const { return x * x + y * y + z * z; }
  double MaximumCoordinate() const;
  // Negates in place, while unary operator- returns a negated copy.
  void Reverse() {
    x = -x;
    y = -y;
    z = -z;
  }
  void Transform(const ON_Xform& xform); // ignores the translation column

  // Scales to length 1; a zero or non-finite vector becomes (0,0,0) and false is returned.
  bool Unitize();

  // Sets this to a vector perpendicular to v (not unitized); false when v is zero.
  bool PerpendicularTo(const ON_3dVector& v);
  // Sets this to the unit normal of triangle P0,P1,P2 (right-hand rule). A degenerate
  // triangle (coincident corners, zero area) leaves (0,0,0) and returns false.
  bool PerpendicularTo(const ON_3dPoint& P0, const ON_3dPoint& P1, const ON_3dPoint& P2);

  // +1 parallel, -1 anti-parallel, 0 neither (or a zero vector).
  int IsParallelTo(const ON_3dVector& v, double angle_tolerance = ON_DEFAULT_ANGLE_TOLERANCE) const;
  // The tolerance is an angle passed to std::sin and std::cos, so it is in radians.
  bool IsPerpendicularTo(const ON_3dVector& v,
                         double angle_tolerance = ON_DEFAULT_ANGLE_TOLERANCE) const;

  ON_3dVector operator-() const { return ON_3dVector(-x, -y, -z); }
  ON_3dVector operator*(double d) const { return ON_3dVector(x * d, y * d, z * d); }
  ON_3dVector operator/(double d) const { return ON_3dVector(x / d, y / d, z / d); }
  // Vector times vector is the dot product, the same sum as ON_DotProduct.
  double operator*(const ON_3dVector& v) const { return x * v.x + y * v.y + z * v.z; }
  double operator*(const ON_3dPoint& p) const { return x * p.x + y * p.y + z * p.z; }
  ON_3dVector operator+(const ON_3dVector& v) const {
    return ON_3dVector(x + v.x, y + v.y, z + v.z);
  }
  // Vector plus point gives a point, matching point plus vector.
  ON_3dPoint operator+(const ON_3dPoint& p) const { return ON_3dPoint(x + p.x, y + p.y, z + p.z); }
  ON_3dVector operator-(const ON_3dVector& v) const {
    return ON_3dVector(x - v.x, y - v.y, z - v.z);
  }
  ON_3dVector& operator*=(double d) {
    x *= d;
    y *= d;
    z *= d;
    return *this;
  }
  ON_3dVector& operator/=(double d) { return *this *= (1.0 / d); }
  ON_3dVector& operator+=(const ON_3dVector& v) {
    x += v.x;
    y += v.y;
    z += v.z;
    return *this;
  }
  ON_3dVector& operator-=(const ON_3dVector& v) {
    x -= v.x;
    y -= v.y;
    z -= v.z;
    return *this;
  }
  bool operator==(const ON_3dVector& v) const { return x == v.x && y == v.y && z == v.z; }
  bool operator!=(const ON_3dVector& v) const { return !(*this == v); }
};

// Homogeneous point (x, y, z, w); the Euclidean point is (x/w, y/w, z/w).
class ON_4dPoint {
public:
  double x, y, z, w;

  // The default sets every coordinate to zero, including w. ON_3dPoint(ON_4dPoint) then skips the
  // division and gives (0,0,0).
  ON_4dPoint() : x(0.0), y(0.0), z(0.0), w(0.0) {}
  ON_4dPoint(double xx, double yy, double zz, double ww) : x(xx), y(yy), z(zz), w(ww) {}
  // A Euclidean point gets weight 1.
  ON_4dPoint(const ON_3dPoint& p) : x(p.x), y(p.y), z(p.z), w(1.0) {}
  // Reads four doubles in the order x, y, z, w. A null pointer gives all zeros.
  explicit ON_4dPoint(const double* p)
      : x(p ? p[0] : 0.0), y(p ? p[1] : 0.0), z(p ? p[2] : 0.0), w(p ? p[3] : 0.0) {}

  // Index 0 or less selects x, 1 selects y, 2 selects z, and anything else selects w.
  double& operator[](int i) { return i <= 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
  double operator[](int i) const { return i <= 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
  operator double*() { return &x; }
  operator const double*() const { return &x; }

  void Set(double xx, double yy, double zz, double ww) {
    x = xx;
    y = yy;
    z = zz;
    w = ww;
  }
  void Zero() { x = y = z = w = 0.0; }
  bool IsValid() const { return ON_IsValid(x) && ON_IsValid(y) && ON_IsValid(z) && ON_IsValid(w); }
  bool Normalize(); // scales so that |(x,y,z,w)| = 1
  void Transform(const ON_Xform& xform);

  // All four coordinates are scaled, w included. For nonzero d and w the Euclidean point stays the
  // same.
  ON_4dPoint operator*(double d) const { return ON_4dPoint(x * d, y * d, z * d, w * d); }
  // Adds raw homogeneous coordinates, weights included, so the result is not the sum of the
  // Euclidean points.
  ON_4dPoint operator+(const ON_4dPoint& p) const {
    return ON_4dPoint(x + p.x, y + p.y, z + p.z, w + p.w);
  }
  ON_4dPoint operator-(const ON_4dPoint& p) const {
    return ON_4dPoint(x - p.x, y - p.y, z - p.z, w - p.w);
  }
  bool operator==(const ON_4dPoint& p) const {
    return x == p.x && y == p.y && z == p.z && w == p.w;
  }
  bool operator!=(const ON_4dPoint& p) const { return !(*this == p); }
};

class ON_2fPoint {
public:
  float x, y;

  ON_2fPoint() : x(0.0f), y(0.0f) {}
  ON_2fPoint(float xx, float yy) : x(xx), y(yy) {}
  // Each coordinate is rounded from double to float.
  explicit ON_2fPoint(const ON_2dPoint& p) : x((float)p.x), y((float)p.y) {}

  float& operator[](int i) { return i <= 0 ? x : y; }
  float operator[](int i) const { return i <= 0 ? x : y; }
  void Set(float xx, float yy) {
    x = xx;
    y = yy;
  }
  bool operator==(const ON_2fPoint& p) const { return x == p.x && y == p.y; }
  bool operator!=(const ON_2fPoint& p) const { return !(*this == p); }
};

class ON_3fPoint {
public:
  float x, y, z;

  ON_3fPoint() : x(0.0f), y(0.0f), z(0.0f) {}
  ON_3fPoint(float xx, float yy, float zz) : x(xx), y(yy), z(zz) {}
  // Explicit narrowing: each coordinate is rounded from double to float.
  explicit ON_3fPoint(const ON_3dPoint& p) : x((float)p.x), y((float)p.y), z((float)p.z) {}

  float& operator[](int i) { return i <= 0 ? x : (i == 1 ? y : z); }
  float operator[](int i) const { return i <= 0 ? x : (i == 1 ? y : z); }
  // Exposes x, y, z as three adjacent floats.
  operator float*() { return &x; }
  operator const float*() const { return &x; }
  void Set(float xx, float yy, float zz) {
    x = xx;
    y = yy;
    z = zz;
  }
  void Zero() { x = y = z = 0.0f; }
  // Uses std::isfinite, so NaN and infinities fail. The double classes use ON_IsValid instead.
  bool IsValid() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }
  // The distance is returned in double precision.
  double DistanceTo(const ON_3fPoint& p) const;
  bool operator==(const ON_3fPoint& p) const { return x == p.x && y == p.y && z == p.z; }
  bool operator!=(const ON_3fPoint& p) const { return !(*this == p); }
};

class ON_3fVector {
public:
  float x, y, z;

  ON_3fVector() : x(0.0f), y(0.0f), z(0.0f) {}
  ON_3fVector(float xx, float yy, float zz) : x(xx), y(yy), z(zz) {}
  // Explicit narrowing: each coordinate is rounded to float.
  explicit ON_3fVector(const ON_3dVector& v) : x((float)v.x), y((float)v.y), z((float)v.z) {}

  float& operator[](int i) { return i <= 0 ? x : (i == 1 ? y : z); }
  float operator[](int i) const { return i <= 0 ? x : (i == 1 ? y : z); }
  void Set(float xx, float yy, float zz) {
    x = xx;
    y = yy;
    z = zz;
  }
  void Zero() { x = y = z = 0.0f; }
  // Computed in double through ON_Length3d.
  double Length() const;
  // Unitizes in double and rounds the result back to float. On failure, all three coordinates are
  // zero.
  bool Unitize();
  bool operator==(const ON_3fVector& v) const { return x == v.x && y == v.y && z == v.z; }
  bool operator!=(const ON_3fVector& v) const { return !(*this == v); }
};

class ON_2fVector {
public:
  float x, y;

  ON_2fVector() : x(0.0f), y(0.0f) {}
  ON_2fVector(float xx, float yy) : x(xx), y(yy) {}
  bool operator==(const ON_2fVector& v) const { return x == v.x && y == v.y; }
  bool operator!=(const ON_2fVector& v) const { return !(*this == v); }
};

inline ON_2dPoint::ON_2dPoint(const ON_2dVector& v) : x(v.x), y(v.y) {}
inline ON_2dPoint ON_2dPoint::operator+(const ON_2dVector& v) const {
  return ON_2dPoint(x + v.x, y + v.y);
}
inline ON_2dVector ON_2dPoint::operator-(const ON_2dPoint& p) const {
  return ON_2dVector(x - p.x, y - p.y);
}
inline ON_2dPoint ON_2dPoint::operator-(const ON_2dVector& v) const {
  return ON_2dPoint(x - v.x, y - v.y);
}
inline ON_2dPoint& ON_2dPoint::operator+=(const ON_2dVector& v) {
  x += v.x;
  y += v.y;
  return *this;
}
inline ON_2dPoint& ON_2dPoint::operator-=(const ON_2dVector& v) {
  x -= v.x;
  y -= v.y;
  return *this;
}

// Widens three floats to double. A null pointer gives the origin.
inline ON_3dPoint::ON_3dPoint(const float* p)
    : x(p ? (double)p[0] : 0.0), y(p ? (double)p[1] : 0.0), z(p ? (double)p[2] : 0.0) {}
// Widening from float to double is exact, so this implicit conversion loses nothing.
inline ON_3dPoint::ON_3dPoint(const ON_3fPoint& p) : x(p.x), y(p.y), z(p.z) {}
inline ON_3dPoint::ON_3dPoint(const ON_3dVector& v) : x(v.x), y(v.y), z(v.z) {}
inline ON_3dPoint ON_3dPoint::operator+(const ON_3dVector& v) const {
  return ON_3dPoint(x + v.x, y + v.y, z + v.z);
}
inline ON_3dVector ON_3dPoint::operator-(const ON_3dPoint& p) const {
  return ON_3dVector(x - p.x, y - p.y, z - p.z);
}
inline ON_3dPoint ON_3dPoint::operator-(const ON_3dVector& v) const {
  return ON_3dPoint(x - v.x, y - v.y, z - v.z);
}
inline double ON_3dPoint::operator*(const ON_3dVector& v) const {
  return x * v.x + y * v.y + z * v.z;
}
inline ON_3dPoint& ON_3dPoint::operator+=(const ON_3dVector& v) {
  x += v.x;
  y += v.y;
  z += v.z;
  return *this;
}
inline ON_3dPoint& ON_3dPoint::operator-=(const ON_3dVector& v) {
  x -= v.x;
  y -= v.y;
  z -= v.z;
  return *this;
}
// Implicit widening from float, exact like the ON_3fPoint conversion above.
inline ON_3dVector::ON_3dVector(const ON_3fVector& v) : x(v.x), y(v.y), z(v.z) {}

// A scalar on the left forwards to the member operator, so 2*p equals p*2.
inline ON_2dPoint operator*(double d, const ON_2dPoint& p) {
  return p * d;
}
inline ON_2dVector operator*(double d, const ON_2dVector& v) {
  return v * d;
}
inline ON_3dPoint operator*(double d, const ON_3dPoint& p) {
  return p * d;
}
inline ON_3dVector operator*(double d, const ON_3dVector& v) {
  return v * d;
}
inline ON_4dPoint operator*(double d, const ON_4dPoint& p) {
  return p * d;
}

ON_3dVector ON_CrossProduct(const ON_3dVector& a, const ON_3dVector& b);
double ON_DotProduct(const ON_3dVector& a, const ON_3dVector& b);
double ON_DotProduct(const ON_2dVector& a, const ON_2dVector& b);
double ON_CrossProduct(const ON_2dVector& a, const ON_2dVector& b); // z of the 3d product
// Length of (x, y, z) computed without overflow or underflow.
double ON_Length3d(double x, double y, double z);
// 2-D length with the same largest-magnitude scaling as ON_Length3d.
double ON_Length2d(double x, double y);
// Compares dim coordinates (divided by the weight when is_rat); -1, 0 or +1.
int ON_ComparePoint(int dim, bool is_rat, const double* a, const double* b);

extern const ON_3dPoint ON_origin;
extern const ON_3dVector ON_xaxis;
extern const ON_3dVector ON_yaxis;
extern const ON_3dVector ON_zaxis;
extern const ON_3dPoint ON_UNSET_POINT;
extern const ON_3dVector ON_UNSET_VECTOR;
// Both ends are unset, so IsEmptyInterval is true for it.
extern const ON_Interval ON_EmptyInterval;

// Each array wrapper converts to and from the ON_SimpleArray of the same element type, so plain
// arrays can be passed in and assigned.
class ON_2dPointArray : public ON_SimpleArray<ON_2dPoint> {
public:
  ON_2dPointArray() = default;
  // capacity is forwarded to the ON_SimpleArray constructor.
  explicit ON_2dPointArray(int capacity) : ON_SimpleArray<ON_2dPoint>(capacity) {}
  ON_2dPointArray(const ON_SimpleArray<ON_2dPoint>& a) : ON_SimpleArray<ON_2dPoint>(a) {}
  // Copies through ON_SimpleArray's assignment and returns this array, so assignments can be
  // chained.
  ON_2dPointArray& operator=(const ON_SimpleArray<ON_2dPoint>& a) {
    ON_SimpleArray<ON_2dPoint>::operator=(a);
    return *this;
  }
};

class ON_2fPointArray : public ON_SimpleArray<ON_2fPoint> {
public:
  ON_2fPointArray() = default;
  explicit ON_2fPointArray(int capacity) : ON_SimpleArray<ON_2fPoint>(capacity) {}
  ON_2fPointArray(const ON_SimpleArray<ON_2fPoint>& a) : ON_SimpleArray<ON_2fPoint>(a) {}
  ON_2fPointArray& operator=(const ON_SimpleArray<ON_2fPoint>& a) {
    ON_SimpleArray<ON_2fPoint>::operator=(a);
    return *this;
  }
};

// Only the 3-D double array adds geometry methods: bounding boxes and transforms.
class ON_3dPointArray : public ON_SimpleArray<ON_3dPoint> {
public:
  ON_3dPointArray() = default;
  explicit ON_3dPointArray(int capacity) : ON_SimpleArray<ON_3dPoint>(capacity) {}
  ON_3dPointArray(const ON_SimpleArray<ON_3dPoint>& a) : ON_SimpleArray<ON_3dPoint>(a) {}
  ON_3dPointArray& operator=(const ON_SimpleArray<ON_3dPoint>& a) {
    ON_SimpleArray<ON_3dPoint>::operator=(a);
    return *this;
  }
  // With bGrowBox true, the box already held in boxmin and boxmax is extended instead of replaced.
  bool GetBBox(double boxmin[3], double boxmax[3], bool bGrowBox = false) const;
  ON_BoundingBox BoundingBox() const;
  // Transforms every point in place.
  void Transform(const ON_Xform& xform);
};

// Float 3-D points use the same wrapper pattern with no geometry methods.
class ON_3fPointArray : public ON_SimpleArray<ON_3fPoint> {
public:
  ON_3fPointArray() = default;
  explicit ON_3fPointArray(int capacity) : ON_SimpleArray<ON_3fPoint>(capacity) {}
  ON_3fPointArray(const ON_SimpleArray<ON_3fPoint>& a) : ON_SimpleArray<ON_3fPoint>(a) {}
  ON_3fPointArray& operator=(const ON_SimpleArray<ON_3fPoint>& a) {
    ON_SimpleArray<ON_3fPoint>::operator=(a);
    return *this;
  }
};

// Homogeneous points use the same wrapper pattern, with no bounding box or transform here.
class ON_4dPointArray : public ON_SimpleArray<ON_4dPoint> {
public:
  ON_4dPointArray() = default;
  explicit ON_4dPointArray(int capacity) : ON_SimpleArray<ON_4dPoint>(capacity) {}
  ON_4dPointArray(const ON_SimpleArray<ON_4dPoint>& a) : ON_SimpleArray<ON_4dPoint>(a) {}
  ON_4dPointArray& operator=(const ON_SimpleArray<ON_4dPoint>& a) {
    ON_SimpleArray<ON_4dPoint>::operator=(a);
    return *this;
  }
};

class ON_3dVectorArray : public ON_SimpleArray<ON_3dVector> {
public:
  ON_3dVectorArray() = default;
  explicit ON_3dVectorArray(int capacity) : ON_SimpleArray<ON_3dVector>(capacity) {}
  ON_3dVectorArray(const ON_SimpleArray<ON_3dVector>& a) : ON_SimpleArray<ON_3dVector>(a) {}
  ON_3dVectorArray& operator=(const ON_SimpleArray<ON_3dVector>& a) {
    ON_SimpleArray<ON_3dVector>::operator=(a);
    return *this;
  }
};

class ON_3fVectorArray : public ON_SimpleArray<ON_3fVector> {
public:
  ON_3fVectorArray() = default;
  explicit ON_3fVectorArray(int capacity) : ON_SimpleArray<ON_3fVector>(capacity) {}
  ON_3fVectorArray(const ON_SimpleArray<ON_3fVector>& a) : ON_SimpleArray<ON_3fVector>(a) {}
  ON_3fVectorArray& operator=(const ON_SimpleArray<ON_3fVector>& a) {
    ON_SimpleArray<ON_3fVector>::operator=(a);
    return *this;
  }
};
