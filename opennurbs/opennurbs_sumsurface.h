// ON_SumSurface: the surface S(u, v) = curve0(u) + curve1(v) + basepoint; it owns both curves.
#pragma once

#include "opennurbs_surface.h"

// Declares the surface formed by adding two curves and a base vector, where each parameter
// direction is one curve's parameter and the surface owns both curves through m_curve.
class ON_Curve;

class ON_SumSurface : public ON_Surface {
  ON_OBJECT_DECLARE(ON_SumSurface);

public:
  ON_SumSurface() = default;
  ON_SumSurface(const ON_SumSurface& src);
  ON_SumSurface& operator=(const ON_SumSurface& src);
  ~ON_SumSurface() override;

  void Destroy();

  bool IsValid(ON_TextLog* text_log = nullptr) const override;
  bool Write(ON_BinaryArchive& archive) const override;
  bool Read(ON_BinaryArchive& archive) override;
  bool Transform(const ON_Xform& xform) override;
  int Dimension() const override;

  ON_Interval Domain(int dir) const override;
  bool SetDomain(int dir, double t0, double t1) override;
  int SpanCount(int dir) const override;
  bool GetSpanVector(int dir, double* span_vector) const override;
  int Degree(int dir) const override;
  // Only der_count 0 and dimensions 1 to 3 are accepted; side and hint are ignored.
  bool Evaluate(double s, double t, int der_count, int v_stride, double* v, int side = 0,
                int* hint = nullptr) const override;
  bool Transpose() override;
  bool Reverse(int dir) override;

  int GetNurbForm(ON_NurbsSurface& nurbs, double tolerance = 0.0) const override;
  int HasNurbForm() const override;
  // The copy constructor deep-copies both curves, so the duplicate owns curves of its own.
  ON_Surface* DuplicateSurface() const override { return new ON_SumSurface(*this); }

  ON_Curve* m_curve[2] = {nullptr, nullptr}; // owned
  // Added to every evaluated point; Transform rewrites it so that the translation part of a map is
  // applied only once.
  ON_3dVector m_basepoint;
  // A cached box, copied and archived as stored and reset to empty by Transform.
  ON_BoundingBox m_bbox;
};
