// ON_CurveOnSurface: a 2-D curve in a surface's parameter space, with an optional 3-D curve;
// it owns all three pieces.
#pragma once

#include "opennurbs_curve.h"

class ON_Surface;

class ON_CurveOnSurface : public ON_Curve {
  ON_OBJECT_DECLARE(ON_CurveOnSurface);

public:
  ON_CurveOnSurface() = default;
  // Takes ownership of the pieces (c3 may be null).
  ON_CurveOnSurface(ON_Curve* c2, ON_Curve* c3, ON_Surface* s);
  ON_CurveOnSurface(const ON_CurveOnSurface& src);
  ON_CurveOnSurface& operator=(const ON_CurveOnSurface& src);
  ~ON_CurveOnSurface() override;

  void Destroy();

  bool IsValid(ON_TextLog* text_log = nullptr) const override;
  // Writes nothing (and fails) for an invalid curve, as the format expects.
  bool Write(ON_BinaryArchive& archive) const override;
  bool Read(ON_BinaryArchive& archive) override;
  bool Transform(const ON_Xform& xform) override;
  int Dimension() const override;
  // No NURBS form: version-2 archives keep the curve as it is.
  ON_Object* ArchiveSubstitute(int) const override { return nullptr; }

  ON_Interval Domain() const override;
  bool SetDomain(double t0, double t1) override;
  int SpanCount() const override;
  bool GetSpanVector(double* span_vector) const override;
  int Degree() const override;
  // Points of the surface at the 2-D curve's points.
  bool Evaluate(double t, int der_count, int v_stride, double* v, int side = 0,
                int* hint = nullptr) const override;
  bool Reverse() override;
  int HasNurbForm() const override { return 0; }
  ON_Curve* DuplicateCurve() const override { return new ON_CurveOnSurface(*this); }

  ON_Curve* m_c2 = nullptr;
  ON_Curve* m_c3 = nullptr;
  ON_Surface* m_s = nullptr;
};
