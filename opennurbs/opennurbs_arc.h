// ON_Arc: a circle with an increasing angle interval (radians, measured from the plane's x axis).
#pragma once

#include "opennurbs_circle.h"

class ON_Arc : public ON_Circle {
public:
  ON_Arc(); // full unit circle in world XY, angle [0, 2pi]
  ON_Arc(const ON_Circle& circle, double angle_radians);
  ON_Arc(const ON_Circle& circle, ON_Interval angle_interval_radians);
  ON_Arc(const ON_Plane& plane, double radius, double angle_radians);
  ON_Arc(const ON_3dPoint& center, double radius, double angle_radians);
  ON_Arc(const ON_Plane& plane, const ON_3dPoint& center, double radius, double angle_radians);
  ON_Arc(const ON_3dPoint& P, const ON_3dPoint& Q, const ON_3dPoint& R); // start, interior, end

  ON_Arc& operator=(const ON_Circle& circle); // full circle

  bool Create(const ON_Circle& circle, double angle_radians);
  bool Create(const ON_Circle& circle, ON_Interval angle_interval_radians);
  bool Create(const ON_Plane& plane, double radius, double angle_radians);
  bool Create(const ON_3dPoint& center, double radius, double angle_radians);
  bool Create(const ON_Plane& plane, const ON_3dPoint& center, double radius, double angle_radians);
  bool Create(const ON_3dPoint& P, const ON_3dPoint& Q, const ON_3dPoint& R);

  // A valid circle and an angle interval whose length is in (ON_ZERO_TOLERANCE, 2pi].
  bool IsValid() const;
  // | |angle| - 2pi | <= ON_ZERO_TOLERANCE.
  bool IsCircle() const;

  double AngleRadians() const { return m_angle[1] - m_angle[0]; }
  double AngleDegrees() const { return AngleRadians() * ON_RADIANS_TO_DEGREES; }
  ON_Interval Domain() const { return m_angle; }
  ON_Interval DomainRadians() const { return m_angle; }
  ON_Interval DomainDegrees() const;
  bool SetAngleRadians(double angle_radians);
  bool SetAngleIntervalRadians(ON_Interval angle_radians);
  bool SetAngleDegrees(double angle_degrees);

  ON_3dPoint StartPoint() const { return PointAt(m_angle[0]); }
  ON_3dPoint MidPoint() const { return PointAt(m_angle.Mid()); }
  ON_3dPoint EndPoint() const { return PointAt(m_angle[1]); }
  double Length() const { return fabs(AngleRadians() * radius); }
  ON_BoundingBox BoundingBox() const;
  bool ClosestPointTo(const ON_3dPoint& point, double* t) const;
  ON_3dPoint ClosestPointTo(const ON_3dPoint& point) const;
  bool Reverse();
  bool Transform(const ON_Xform& xform);

  // Rational quadratic NURBS form (implemented with the curve classes).
  int GetNurbForm(ON_NurbsCurve& nurbs_curve) const;

  ON_Interval m_angle;
};
