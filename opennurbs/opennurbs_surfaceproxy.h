// ON_SurfaceProxy: a surface that forwards to a surface it does not own (brep faces use it).
#pragma once

#include "opennurbs_surface.h"

class ON_SurfaceProxy : public ON_Surface {
  ON_OBJECT_DECLARE(ON_SurfaceProxy);

public:
  ON_SurfaceProxy() = default;
  explicit ON_SurfaceProxy(const ON_Surface* surface) : m_surface(surface) {}
  ON_SurfaceProxy(const ON_SurfaceProxy&) = default;
  ON_SurfaceProxy& operator=(const ON_SurfaceProxy&) = default;
  ~ON_SurfaceProxy() override = default;

  void SetProxySurface(const ON_Surface* surface);
  const ON_Surface* ProxySurface() const { return m_surface; }
  bool ProxySurfaceIsTransposed() const { return m_bTransposed; }

  // A proxy has no archive form of its own: the surface it refers to is what is written.
  bool Write(ON_BinaryArchive&) const override { return false; }
  bool Read(ON_BinaryArchive&) override { return false; }
  bool IsValid(ON_TextLog* text_log = nullptr) const override;
  int Dimension() const override;
  bool GetBBox(double* boxmin, double* boxmax, bool bGrowBox = false) const override;
  // The referenced surface is not the proxy's to move.
  bool Transform(const ON_Xform&) override { return false; }

  ON_Interval Domain(int dir) const override;
  int SpanCount(int dir) const override;
  bool GetSpanVector(int dir, double* span_vector) const override;
  int Degree(int dir) const override;
  bool Evaluate(double s, double t, int der_count, int v_stride, double* v, int side = 0,
                int* hint = nullptr) const override;
  bool Transpose() override;
  bool Reverse(int) override { return false; }
  bool IsClosed(int dir) const override;

  int GetNurbForm(ON_NurbsSurface& nurbs, double tolerance = 0.0) const override;
  int HasNurbForm() const override;
  ON_Surface* DuplicateSurface() const override;

protected:
  const ON_Surface* m_surface = nullptr;
  bool m_bTransposed = false;
};
