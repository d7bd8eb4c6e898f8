// ON_Xform: 4x4 transformation matrix acting on column vectors, translation in the last column.
#pragma once

#include "opennurbs_point.h"

class ON_Plane;

class ON_Xform {
public:
  double m_xform[4][4]; // [row][column]

  ON_Xform();               // identity
  explicit ON_Xform(int d); // d on the diagonal of the upper 3x3, 1 at [3][3], 0 elsewhere
  explicit ON_Xform(double d);
  explicit ON_Xform(const double m[4][4]);
  explicit ON_Xform(const double* m16); // 16 values, row after row

  double* operator[](int i) { return m_xform[i]; }
  const double* operator[](int i) const { return m_xform[i]; }

  // Product: (A * B) applied to p equals A applied to (B applied to p); B acts first.
  ON_Xform operator*(const ON_Xform& rhs) const;
  ON_3dPoint operator*(const ON_3dPoint& p) const; // divides by the computed w
  ON_4dPoint operator*(const ON_4dPoint& p) const;
  ON_3dVector operator*(const ON_3dVector& v) const; // no translation
  ON_Xform operator+(const ON_Xform& rhs) const;
  ON_Xform operator-(const ON_Xform& rhs) const;
  bool operator==(const ON_Xform& rhs) const;
  bool operator!=(const ON_Xform& rhs) const { return !(*this == rhs); }

  void Identity();
  void Zero();
  void Diagonal(double d);
  bool IsValid() const;
  // Every entry within zero_tolerance of the identity's (0: exact comparison).
  bool IsIdentity(double zero_tolerance = 0.0) const;
  bool IsZero() const;

  void Scale(double x_scale_factor, double y_scale_factor, double z_scale_factor);
  void Scale(const ON_3dPoint& fixed_point, double scale_factor);
  void Translation(const ON_3dVector& delta);
  void Translation(double dx, double dy, double dz);
  // Rotation by angle (radians) about axis through center, right-hand rule.
  void Rotation(double angle, ON_3dVector axis, ON_3dPoint center);
  void Rotation(double sin_angle, double cos_angle, ON_3dVector axis, ON_3dPoint center);
  // Maps plane0 onto plane1 (origin to origin, axes to axes).
  void Rotation(const ON_Plane& plane0, const ON_Plane& plane1);
  // Maps world coordinates to the frame's coordinates (and back).
  void ChangeBasis(const ON_Plane& plane0, const ON_Plane& plane1);

  double Determinant(double* min_pivot = nullptr) const;
  // Inverts in place; false (matrix unchanged) when singular.
  bool Invert(double* pivot = nullptr);
  ON_Xform Inverse(double* pivot = nullptr) const;
  void Transpose();
};
