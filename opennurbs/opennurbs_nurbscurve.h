// ON_NurbsCurve: a non-uniform rational B-spline curve with the toolkit's knot convention
// (order + cv_count - 2 stored knots; the two outermost textbook knots are not stored).
#pragma once

#include <vector>

#include "opennurbs_curve.h"

class ON_NurbsCurve : public ON_Curve {
  ON_OBJECT_DECLARE(ON_NurbsCurve);

public:
  ON_NurbsCurve();
  ON_NurbsCurve(int dimension, bool bIsRational, int order, int cv_count);
  ON_NurbsCurve(const ON_NurbsCurve& src);
  ON_NurbsCurve& operator=(const ON_NurbsCurve& src);
  ON_NurbsCurve(ON_NurbsCurve&& src) noexcept;
  ON_NurbsCurve& operator=(ON_NurbsCurve&& src) noexcept;
  ~ON_NurbsCurve() override;

  // Allocates room for the curve; knots and CVs are left zero.
  bool Create(int dimension, bool bIsRational, int order, int cv_count);
  // A clamped curve through the control points with knots 0, delta, 2*delta, ...
  bool CreateClampedUniformNurbs(int dimension, int order, int point_count, const ON_3dPoint* point,
                                 double knot_delta = 1.0);
  void Destroy();
  void EmptyCurve() { Destroy(); }

  bool IsValid(ON_TextLog* text_log = nullptr) const override;
  bool Write(ON_BinaryArchive& archive) const override;
  bool Read(ON_BinaryArchive& archive) override;
  bool Transform(const ON_Xform& xform) override;
  int Dimension() const override { return m_dim; }
  bool GetBBox(double* boxmin, double* boxmax, bool bGrowBox = false) const override;
  ON_Object* ArchiveSubstitute(int) const override { return nullptr; }

  ON_Interval Domain() const override;
  bool SetDomain(double t0, double t1) override;
  using ON_Curve::SetDomain;
  int SpanCount() const override;
  bool GetSpanVector(double* span_vector) const override;
  int Degree() const override { return m_order - 1; }
  bool Evaluate(double t, int der_count, int v_stride, double* v, int side = 0,
                int* hint = nullptr) const override;

  bool IsLinear(double tolerance = ON_ZERO_TOLERANCE) const override;
  bool IsArc(const ON_Plane* plane = nullptr, ON_Arc* arc = nullptr,
             double tolerance = ON_ZERO_TOLERANCE) const override;
  bool IsPlanar(ON_Plane* plane = nullptr, double tolerance = ON_ZERO_TOLERANCE) const override;
  int IsPolyline(ON_SimpleArray<ON_3dPoint>* pline_points = nullptr,
                 ON_SimpleArray<double>* pline_t = nullptr) const override;
  bool IsClosed() const override;
  bool IsPeriodic() const override;
  bool Reverse() override;
  bool SetStartPoint(ON_3dPoint start_point) override;
  bool SetEndPoint(ON_3dPoint end_point) override;

  int GetNurbForm(ON_NurbsCurve& nurbs, double tolerance = 0.0,
                  const ON_Interval* subdomain = nullptr) const override;
  int HasNurbForm() const override { return 1; }
  ON_Curve* DuplicateCurve() const override { return new ON_NurbsCurve(*this); }

  // Sizes and access.
  int Order() const { return m_order; }
  int CVCount() const { return m_cv_count; }
  int KnotCount() const;
  int CVSize() const { return m_is_rat ? m_dim + 1 : m_dim; }
  bool IsRational() const { return m_is_rat != 0; }
  double Knot(int knot_index) const;
  bool SetKnot(int knot_index, double knot_value);
  int KnotMultiplicity(int knot_index) const;
  double* CV(int cv_index) const;
  double Weight(int cv_index) const;
  bool SetWeight(int cv_index, double weight);
  bool SetCV(int cv_index, const ON_3dPoint& point); // weight 1 (Euclidean point)
  bool SetCV(int cv_index, const ON_4dPoint& point); // homogeneous point
  bool GetCV(int cv_index, ON_3dPoint& point) const; // Euclidean point
  bool GetCV(int cv_index, ON_4dPoint& point) const; // homogeneous point

  // Structure edits; each keeps the curve's shape.
  bool MakeRational();
  bool MakeNonRational(); // only when every weight is 1
  bool ChangeDimension(int desired_dimension);
  bool IsClamped(int end = 2) const; // end 0 start, 1 end, 2 both
  bool ClampEnd(int end);            // end 0 start, 1 end, 2 both
  bool InsertKnot(double knot_value, int knot_multiplicity);
  bool IncreaseDegree(int desired_degree);
  // Keeps the part over sub_domain (inside the domain, increasing) by knot insertion.
  bool Trim(const ON_Interval& sub_domain);
  // Joins next to the end of this curve (C0 joint); degrees, dimensions and rationality are
  // raised to the larger of the two. next's domain is shifted to follow this one's.
  bool Append(const ON_NurbsCurve& next);

  int m_dim = 0;
  int m_is_rat = 0;
  int m_order = 0;
  int m_cv_count = 0;
  int m_knot_capacity = 0; // 0 when m_knot is not owned by the curve
  double* m_knot = nullptr;
  int m_cv_stride = 0;
  int m_cv_capacity = 0; // 0 when m_cv is not owned by the curve
  double* m_cv = nullptr;

private:
  bool ReserveKnots(int knot_count);
  bool ReserveCVs(int double_count);
  void CopyFrom(const ON_NurbsCurve& src);
};

// Joins the curves end to start, as Append called on each in turn would, but in one pass: every
// curve is first raised to the highest degree, dimension and rationality among them, then the
// knots and control points are laid end to end. Linear in the total size, where a chain of
// Append calls copies the growing curve once per curve. The curves are changed on the way.
bool ON_JoinNurbsCurves(std::vector<ON_NurbsCurve>& curves, ON_NurbsCurve& joined);
