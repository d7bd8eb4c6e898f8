// ON_NurbsSurface: a tensor-product non-uniform rational B-spline surface with the toolkit's
// knot convention (order + cv_count - 2 stored knots in each direction).
#pragma once

#include <functional>

#include "opennurbs_surface.h"

class ON_NurbsCurve;

class ON_NurbsSurface : public ON_Surface {
  ON_OBJECT_DECLARE(ON_NurbsSurface);

public:
  ON_NurbsSurface();
  ON_NurbsSurface(int dimension, bool bIsRational, int order0, int order1, int cv_count0,
                  int cv_count1);
  ON_NurbsSurface(const ON_NurbsSurface& src);
  ON_NurbsSurface& operator=(const ON_NurbsSurface& src);
  ~ON_NurbsSurface() override;

  // Allocates room for the surface; knots and CVs are left zero.
  bool Create(int dimension, bool bIsRational, int order0, int order1, int cv_count0,
              int cv_count1);
  void Destroy();

  bool IsValid(ON_TextLog* text_log = nullptr) const override;
  bool Write(ON_BinaryArchive& archive) const override;
  bool Read(ON_BinaryArchive& archive) override;
  bool Transform(const ON_Xform& xform) override;
  int Dimension() const override { return m_dim; }
  bool GetBBox(double* boxmin, double* boxmax, bool bGrowBox = false) const override;
  ON_Object* ArchiveSubstitute(int) const override { return nullptr; }

  ON_Interval Domain(int dir) const override;
  bool SetDomain(int dir, double t0, double t1) override;
  int SpanCount(int dir) const override;
  bool GetSpanVector(int dir, double* span_vector) const override;
  int Degree(int dir) const override;
  bool Evaluate(double s, double t, int der_count, int v_stride, double* v, int side = 0,
                int* hint = nullptr) const override;
  bool Transpose() override;
  bool Reverse(int dir) override;
  bool IsClosed(int dir) const override;

  int GetNurbForm(ON_NurbsSurface& nurbs, double tolerance = 0.0) const override;
  int HasNurbForm() const override { return 1; }
  ON_Surface* DuplicateSurface() const override { return new ON_NurbsSurface(*this); }

  // Sizes and access; dir 0 is the first parameter, dir 1 the second.
  int Order(int dir) const;
  int CVCount(int dir) const;
  int CVCount() const;
  int KnotCount(int dir) const;
  int CVSize() const { return m_is_rat ? m_dim + 1 : m_dim; }
  bool IsRational() const { return m_is_rat != 0; }
  double Knot(int dir, int knot_index) const;
  bool SetKnot(int dir, int knot_index, double knot_value);
  // Clamped knots 0, delta, 2*delta, ... in one direction.
  bool MakeClampedUniformKnotVector(int dir, double delta = 1.0);
  double* CV(int i, int j) const;
  double Weight(int i, int j) const;
  bool SetCV(int i, int j, const ON_3dPoint& point); // weight 1 (Euclidean point)
  bool SetCV(int i, int j, const ON_4dPoint& point); // homogeneous point
  bool GetCV(int i, int j, ON_3dPoint& point) const; // Euclidean point
  bool GetCV(int i, int j, ON_4dPoint& point) const; // homogeneous point
  bool MakeRational();

  // Builds the tensor product of two NURBS curves: orders, knots and CV counts of curve_u in
  // the first direction and of curve_v in the second; CV(i, j) = combine(A_i, B_j) of the
  // curves' Euclidean CVs, with weight wA_i * wB_j when either curve is rational.
  using TensorCombine = std::function<ON_3dPoint(const ON_3dPoint&, const ON_3dPoint&)>;
  bool CreateTensorProduct(const ON_NurbsCurve& curve_u, const ON_NurbsCurve& curve_v,
                           const TensorCombine& combine);

  int m_dim = 0;
  int m_is_rat = 0;
  int m_order[2] = {0, 0};
  int m_cv_count[2] = {0, 0};
  int m_knot_capacity[2] = {0, 0};
  double* m_knot[2] = {nullptr, nullptr};
  int m_cv_stride[2] = {0, 0};
  int m_cv_capacity = 0;
  double* m_cv = nullptr;

private:
  void CopyFrom(const ON_NurbsSurface& src);
  bool ReadKnots(ON_BinaryArchive& archive, int dir);
  bool ReadCVs(ON_BinaryArchive& archive);
};
