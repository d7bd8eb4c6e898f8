// ON_Surface defaults shared by every surface class, and the owning ON_SurfaceArray.
#include "opennurbs_surface.h"

#include <algorithm>

#include "opennurbs_curve.h"
#include "opennurbs_knot.h"
#include "opennurbs_nurbssurface.h"

// Supplies the defaults every surface class inherits: point evaluation, a sampled bounding box, a
// sampled closed test, iso-curve classification and NURBS conversion, all built on the concrete
// class's Domain, SpanCount, GetSpanVector and Evaluate. NurbsSurface and ArchiveSubstitute go
// through the virtual GetNurbForm, which fails here unless a class overrides it. ON_SurfaceArray
// owns the non-null surfaces it holds: destroying, copying and assigning delete its old entries,
// and copies deep-copy through DuplicateSurface.
ON_VIRTUAL_OBJECT_IMPLEMENT(ON_Surface, ON_Geometry, "4ED7D4E1-E947-11d3-BFE5-0010830122F0");

ON::object_type ON_Surface::ObjectType() const {
  return ON::surface_object;
}

ON_Object* ON_Surface::ArchiveSubstitute(int archive_version) const {
  // Archives of version 3 and later need no substitute; older ones get a newly made NURBS form, or
  // null when the surface has none.
  if (archive_version >= 3) return nullptr;
  return NurbsSurface();
}

bool ON_Surface::SetDomain(int, double, double) {
  return false;
}

ON_3dPoint ON_Surface::PointAt(double s, double t) const {
  double v[3] = {0.0, 0.0, 0.0};
  // With a zeroed buffer and a stride of 3, a 1-D or 2-D surface comes back with its unused
  // coordinates at 0; a failed evaluation or a dimension above 3 gives a point with every
  // coordinate unset.
  if (Dimension() > 3 || !Evaluate(s, t, 0, 3, v))
    return ON_3dPoint(ON_UNSET_VALUE, ON_UNSET_VALUE, ON_UNSET_VALUE);
  return ON_3dPoint(v[0], v[1], v[2]);
}

bool ON_Surface::GetBBox(double* boxmin, double* boxmax, bool bGrowBox) const {
  const int dim = Dimension();
  if (dim < 1 || dim > 3 || !boxmin || !boxmax) return false;
  // Samples at the span points and between them: enough for the boxes a brep stores, which
  // readers recompute anyway.
  ON_SimpleArray<double> sv[2];
  for (int dir = 0; dir < 2; dir++) {
    // Each span is sampled at its start and its quarter points, and the domain end is added once:
    // 2 spans with span vector 0, 1, 3 give 0, 0.25, 0.5, 0.75, 1, 1.5, 2, 2.5, 3, nine values.
    const int spans = SpanCount(dir);
    if (spans < 1) return false;
    ON_SimpleArray<double> knots(spans + 1);
    if (!knots.SetCount(spans + 1) || !GetSpanVector(dir, knots.Array())) return false;
    for (int k = 0; k < spans; k++)
      for (int q = 0; q < 4; q++)
        sv[dir].Append(knots[k] + (knots[k + 1] - knots[k]) * q / 4.0);
    sv[dir].Append(knots[spans]);
  }
  // An incoming box is grown only if its min is not above its max in every coordinate; otherwise
  // the first sample replaces it, and every later sample grows the box.
  bool grow = bGrowBox;
  for (int k = 0; k < dim && grow; k++)
    grow = boxmin[k] <= boxmax[k];
  for (int i = 0; i < sv[0].Count(); i++) {
    for (int j = 0; j < sv[1].Count(); j++) {
      double v[3] = {0.0, 0.0, 0.0};
      // A failed evaluation stops the scan, leaving the box holding only the samples seen so far.
      if (!Evaluate(sv[0][i], sv[1][j], 0, 3, v)) return false;
      for (int k = 0; k < dim; k++) {
        boxmin[k] = grow ? std::min(boxmin[k], v[k]) : v[k];
        boxmax[k] = grow ? std::max(boxmax[k], v[k]) : v[k];
      }
      grow = true;
    }
  }
  return true;
}

bool ON_Surface::IsClosed(int dir) const {
  if (dir != 0 && dir != 1) return false;
  const ON_Interval d = Domain(dir);
  const ON_Interval od = Domain(1 - dir);
  // The two opposite sides must coincide at every sample (and the side must not be a point).
  for (int k = 0; k <= 8; k++) {
    // Nine samples, at eighths of the other parameter's domain, are compared across the two
    // opposite sides.
    const double x = od.ParameterAt(k / 8.0);
    const ON_3dPoint a = dir == 0 ? PointAt(d[0], x) : PointAt(x, d[0]);
    const ON_3dPoint b = dir == 0 ? PointAt(d[1], x) : PointAt(x, d[1]);
    const double pa[3] = {a.x, a.y, a.z}, pb[3] = {b.x, b.y, b.z};
    // An unset point means evaluation failed, and that counts as not closed.
    if (a.x == ON_UNSET_VALUE || !ON_PointsAreCoincident(3, pa, pb)) return false;
  }
  return true;
}

bool ON_Surface::IsPeriodic(int) const {
  return false;
}

ON_Surface::ISO ON_Surface::IsIsoparametric(const ON_Curve& curve,
                                            const ON_Interval* subdomain) const {
  // Only curves in the 2-D parameter plane can be iso curves.
  if (curve.Dimension() != 2) return not_iso;
  const ON_Interval cd = subdomain ? *subdomain : curve.Domain();
  const ON_3dPoint p0 = curve.PointAt(cd[0]);
  const ON_3dPoint p1 = curve.PointAt(cd[1]);
  double bmin[2] = {0.0, 0.0}, bmax[2] = {0.0, 0.0};
  if (!curve.GetBBox(bmin, bmax)) return not_iso;
  // An iso curve is constant in one parameter: its box has no width there.
  for (int dir = 0; dir < 2; dir++) {
    // Constancy is tested exactly, so a box that is flat only to within rounding does not count.
    if (bmin[dir] != bmax[dir]) continue;
    const double c = dir == 0 ? p0.x : p0.y;
    const double other0 = dir == 0 ? p0.y : p0.x;
    const double other1 = dir == 0 ? p1.y : p1.x;
    if (other0 == other1) continue; // a point, not a curve
    const ON_Interval d = Domain(dir);
    // The constant value is matched exactly against the domain ends: with Domain(0) = [0, 10], a
    // curve at x = 0 is W_iso, one at x = 10 is E_iso, and one at x = 4 is x_iso.
    if (c == d[0]) return dir == 0 ? W_iso : S_iso;
    if (c == d[1]) return dir == 0 ? E_iso : N_iso;
    return dir == 0 ? x_iso : y_iso;
  }
  return not_iso;
}

int ON_Surface::GetNurbForm(ON_NurbsSurface&, double) const {
  return 0;
}

int ON_Surface::HasNurbForm() const {
  return 0;
}

ON_NurbsSurface* ON_Surface::NurbsSurface(ON_NurbsSurface* pNurbsSurface, double tolerance) const {
  // A caller-supplied surface is filled and returned and is never deleted here, even on failure;
  // one made here is deleted when the conversion fails.
  ON_NurbsSurface* result = pNurbsSurface ? pNurbsSurface : new ON_NurbsSurface();
  if (GetNurbForm(*result, tolerance) > 0) return result;
  if (!pNurbsSurface) delete result;
  return nullptr;
}

ON_Surface* ON_Surface::DuplicateSurface() const {
  // Null when the duplicate is not a surface.
  return ON_Surface::Cast(DuplicateObject());
}

// ---------------------------------------------------------------------------------------------

ON_SurfaceArray::ON_SurfaceArray(int initial_capacity)
    : ON_SimpleArray<ON_Surface*>(initial_capacity) {}

ON_SurfaceArray::~ON_SurfaceArray() {
  Destroy();
}

// The base array starts empty, so Duplicate has nothing of its own to delete.
ON_SurfaceArray::ON_SurfaceArray(const ON_SurfaceArray& src) : ON_SimpleArray<ON_Surface*>() {
  src.Duplicate(*this);
}

ON_SurfaceArray& ON_SurfaceArray::operator=(const ON_SurfaceArray& src) {
  // The self check matters: Duplicate destroys the destination first, which would delete src's
  // surfaces before they were copied.
  if (this != &src) src.Duplicate(*this);
  return *this;
}

void ON_SurfaceArray::Destroy() {
  for (int i = 0; i < m_count; i++) {
    // Each entry is deleted through the base pointer, which reaches the concrete destructor
    // because ON_Surface's destructor is virtual.
    delete m_a[i];
    m_a[i] = nullptr;
  }
  Empty();
}

bool ON_SurfaceArray::Duplicate(ON_SurfaceArray& dst) const {
  dst.Destroy();
  dst.Reserve(Count());
  for (int i = 0; i < m_count; i++)
    dst.Append(m_a[i] ? m_a[i]->DuplicateSurface() : nullptr);
  return true;
}
