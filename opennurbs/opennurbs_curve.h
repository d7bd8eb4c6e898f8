// ON_Curve, the abstract base of every parametric curve, and ON_CurveArray, a list of curves
// that owns them.
#pragma once

#include "opennurbs_geometry.h"
#include "opennurbs_array.h"
#include "opennurbs_point.h"

class ON_Arc;
class ON_Line;
class ON_NurbsCurve;
class ON_Plane;

class ON_Curve : public ON_Geometry {
  ON_OBJECT_DECLARE(ON_Curve);

public:
  ON_Curve() = default;
  ~ON_Curve() override = default;
  ON_Curve(const ON_Curve&) = default;
  ON_Curve& operator=(const ON_Curve&) = default;

  ON::object_type ObjectType() const override;
  bool GetBBox(double* boxmin, double* boxmax, bool bGrowBox = false) const override;

  // Version-2 archives know no curve class but the NURBS curve: every other curve is written
  // as its NURBS form (or as itself when it has none).
  ON_Object* ArchiveSubstitute(int archive_version) const override;

  virtual ON_Interval Domain() const = 0;
  // Gives the curve a new parameter interval without changing its shape; t0 < t1 required.
  virtual bool SetDomain(double t0, double t1);
  bool SetDomain(ON_Interval domain);

  virtual int SpanCount() const = 0;
  // span_vector receives SpanCount() + 1 increasing parameters.
  virtual bool GetSpanVector(double* span_vector) const = 0;
  virtual int Degree() const = 0;

  // Evaluates the point and der_count derivatives at t into v (v_stride doubles apart).
  // side < 0 evaluates from the left at a span boundary; hint may speed up repeated calls.
  virtual bool Evaluate(double t, int der_count, int v_stride, double* v, int side = 0,
                        int* hint = nullptr) const = 0;

  ON_3dPoint PointAt(double t) const;
  ON_3dPoint PointAtStart() const;
  ON_3dPoint PointAtEnd() const;
  ON_3dVector DerivativeAt(double t) const;
  ON_3dVector TangentAt(double t) const;

  // Shape tests. A tolerance <= 0 means ON_ZERO_TOLERANCE.
  virtual bool IsLinear(double tolerance = ON_ZERO_TOLERANCE) const;
  virtual bool IsArc(const ON_Plane* plane = nullptr, ON_Arc* arc = nullptr,
                     double tolerance = ON_ZERO_TOLERANCE) const;
  virtual bool IsPlanar(ON_Plane* plane = nullptr, double tolerance = ON_ZERO_TOLERANCE) const;
  // Number of points when the curve is a polyline (>= 2), else 0. The points and the curve
  // parameters at them are returned when asked for.
  virtual int IsPolyline(ON_SimpleArray<ON_3dPoint>* pline_points = nullptr,
                         ON_SimpleArray<double>* pline_t = nullptr) const;
  virtual bool IsClosed() const;
  virtual bool IsPeriodic() const;

  virtual bool Reverse() = 0;
  // Moves the curve's start (end) to the point; false when the class cannot do that.
  virtual bool SetStartPoint(ON_3dPoint start_point);
  virtual bool SetEndPoint(ON_3dPoint end_point);

  // Fills nurbs with the curve's NURBS form over the whole domain or over subdomain.
  // Returns 0 on failure, 1 when the parameterisation matches the curve's, 2 when only the
  // shape matches.
  virtual int GetNurbForm(ON_NurbsCurve& nurbs, double tolerance = 0.0,
                          const ON_Interval* subdomain = nullptr) const;
  // 0 no NURBS form, 1 same parameterisation, 2 same shape only.
  virtual int HasNurbForm() const;
  // Returns a new NURBS curve (or fills the one given); null on failure.
  ON_NurbsCurve* NurbsCurve(ON_NurbsCurve* pNurbsCurve = nullptr, double tolerance = 0.0,
                            const ON_Interval* subdomain = nullptr) const;

  // The curve's class-specific copy; every concrete curve returns a new copy of itself.
  virtual ON_Curve* DuplicateCurve() const;

protected:
  // Samples the curve into a box; used by classes without an exact box.
  bool GetSampledBBox(double* boxmin, double* boxmax, bool bGrowBox) const;
};

// A list of curves that owns them: the destructor, Destroy and assignment delete the curves.
class ON_CurveArray : public ON_SimpleArray<ON_Curve*> {
public:
  ON_CurveArray() = default;
  explicit ON_CurveArray(int initial_capacity);
  ~ON_CurveArray();
  ON_CurveArray(const ON_CurveArray& src);
  ON_CurveArray& operator=(const ON_CurveArray& src);

  // Deletes every curve and empties the list.
  void Destroy();
  bool Duplicate(ON_CurveArray& dst) const;
  bool Write(ON_BinaryArchive& archive) const;
  bool Read(ON_BinaryArchive& archive);
};
