// ON_SurfaceProxy: forwarding to the referenced surface, with the parameters swapped when
// the proxy is transposed.
#include "opennurbs_surfaceproxy.h"

#include "opennurbs_nurbssurface.h"

// Makes one surface usable through another object without owning it: each query is forwarded to
// m_surface. When m_bTransposed is set, the direction index is flipped, evaluation swaps s and t,
// and NURBS forms and duplicates are transposed after they are made. With no referenced surface,
// every query reports failure or an empty result.
ON_OBJECT_IMPLEMENT(ON_SurfaceProxy, ON_Surface, "4ED7D4E2-E947-11d3-BFE5-0010830122F0");

void ON_SurfaceProxy::SetProxySurface(const ON_Surface* surface) {
  // Pointing the proxy at itself would make every forwarded call recurse endlessly, so it is
  // refused; a new surface also starts untransposed.
  m_surface = (surface == this) ? nullptr : surface;
  m_bTransposed = false;
}

bool ON_SurfaceProxy::IsValid(ON_TextLog* text_log) const {
  return m_surface && m_surface->IsValid(text_log);
}

int ON_SurfaceProxy::Dimension() const {
  return m_surface ? m_surface->Dimension() : 0;
}

bool ON_SurfaceProxy::GetBBox(double* boxmin, double* boxmax, bool bGrowBox) const {
  // The box is the same point set whether or not the proxy is transposed.
  return m_surface && m_surface->GetBBox(boxmin, boxmax, bGrowBox);
}

ON_Interval ON_SurfaceProxy::Domain(int dir) const {
  if (!m_surface || (dir != 0 && dir != 1)) return ON_Interval();
  // When transposed, direction 0 of the proxy is direction 1 of the referenced surface, so
  // Domain(0) returns the referenced surface's Domain(1).
  return m_surface->Domain(m_bTransposed ? 1 - dir : dir);
}

int ON_SurfaceProxy::SpanCount(int dir) const {
  if (!m_surface || (dir != 0 && dir != 1)) return 0;
  return m_surface->SpanCount(m_bTransposed ? 1 - dir : dir);
}

bool ON_SurfaceProxy::GetSpanVector(int dir, double* span_vector) const {
  if (!m_surface || (dir != 0 && dir != 1)) return false;
  return m_surface->GetSpanVector(m_bTransposed ? 1 - dir : dir, span_vector);
}

int ON_SurfaceProxy::Degree(int dir) const {
  if (!m_surface || (dir != 0 && dir != 1)) return 0;
  return m_surface->Degree(m_bTransposed ? 1 - dir : dir);
}

bool ON_SurfaceProxy::Evaluate(double s, double t, int der_count, int v_stride, double* v, int side,
                               int* hint) const {
  if (!m_surface) return false;
  if (m_bTransposed) return m_surface->Evaluate(t, s, der_count, v_stride, v, side, hint);
  return m_surface->Evaluate(s, t, der_count, v_stride, v, side, hint);
}

bool ON_SurfaceProxy::Transpose() {
  // Only the flag changes; the referenced surface, which the proxy does not own, stays as it is.
  m_bTransposed = !m_bTransposed;
  return true;
}

bool ON_SurfaceProxy::IsClosed(int dir) const {
  if (!m_surface || (dir != 0 && dir != 1)) return false;
  return m_surface->IsClosed(m_bTransposed ? 1 - dir : dir);
}

int ON_SurfaceProxy::GetNurbForm(ON_NurbsSurface& nurbs, double tolerance) const {
  if (!m_surface) return 0;
  const int rc = m_surface->GetNurbForm(nurbs, tolerance);
  // The referenced surface's form is in its own parameter order, so it is transposed to match the
  // proxy's order.
  if (rc > 0 && m_bTransposed) nurbs.Transpose();
  return rc;
}

int ON_SurfaceProxy::HasNurbForm() const {
  return m_surface ? m_surface->HasNurbForm() : 0;
}

ON_Surface* ON_SurfaceProxy::DuplicateSurface() const {
  if (!m_surface) return nullptr;
  // The result is a standalone copy of the referenced surface, owned by the caller, and not
  // another proxy.
  ON_Surface* copy = m_surface->DuplicateSurface();
  if (copy && m_bTransposed) copy->Transpose();
  return copy;
}
