// ON_PolylineCurve: evaluation, archive record and NURBS form of a polyline curve.
#include "opennurbs_polylinecurve.h"

#include "opennurbs_archive.h"
#include "opennurbs_nurbscurve.h"

// Ties ON_PolylineCurve to its class id with ON_Curve as its base class.
ON_OBJECT_IMPLEMENT(ON_PolylineCurve, ON_Curve, "4ED7D4E6-E947-11d3-BFE5-0010830122F0");

ON_PolylineCurve::ON_PolylineCurve(const ON_3dPointArray& points) {
  *this = points;
}

// Vertex i gets parameter i, so three points give m_t {0,1,2}. The dimension is reset to 3.
ON_PolylineCurve& ON_PolylineCurve::operator=(const ON_3dPointArray& points) {
  m_pline.SetCount(0);
  m_pline.Append(points.Count(), points.Array());
  m_t.SetCount(0);
  for (int i = 0; i < points.Count(); ++i)
    m_t.Append((double)i);
  m_dim = 3;
  return *this;
}

bool ON_PolylineCurve::IsValid(ON_TextLog*) const {
  const int count = m_pline.Count();
  // Also needs m_dim of 2 or 3.
  if (count < 2 || m_t.Count() != count || (m_dim != 2 && m_dim != 3)) return false;
  for (int i = 1; i < count; ++i)
    if (!(m_t[i] > m_t[i - 1])) return false;
  return true;
}

bool ON_PolylineCurve::Write(ON_BinaryArchive& file) const {
  // The parameter list is written as it is, even when it is empty.
  return file.Write3dmChunkVersion(1, 0) && file.WriteArray(m_pline) && file.WriteArray(m_t) &&
         file.WriteInt(m_dim);
}

bool ON_PolylineCurve::Read(ON_BinaryArchive& file) {
  int major = 0, minor = 0;
  m_pline.SetCount(0);
  m_t.SetCount(0);
  // Both arrays are cleared before the version check, so a rejected record leaves an empty curve.
  if (!file.Read3dmChunkVersion(&major, &minor) || major != 1) return false;
  const bool rc = file.ReadArray(m_pline) && file.ReadArray(m_t) && file.ReadInt(&m_dim);
  // A dimension other than 2 or 3 becomes 3, even when reading failed.
  if (m_dim != 2 && m_dim != 3) m_dim = 3;
  return rc;
}

bool ON_PolylineCurve::Transform(const ON_Xform& xform) {
  // Only vertices move; the parameters stay as they are.
  for (int i = 0; i < m_pline.Count(); ++i)
    m_pline[i].Transform(xform);
  return true;
}

bool ON_PolylineCurve::GetBBox(double* boxmin, double* boxmax, bool bGrowBox) const {
  if (!boxmin || !boxmax || m_pline.Count() < 1) return false;
  for (int k = 0; k < m_pline.Count(); ++k) {
    // Only the first m_dim coordinates are used, so for dimension 2 the box's z entries are left
    // untouched.
    for (int i = 0; i < m_dim; ++i) {
      const double x = m_pline[k][i];
      if (k == 0 && !bGrowBox) {
        boxmin[i] = boxmax[i] = x;
        continue;
      }
      if (x < boxmin[i]) boxmin[i] = x;
      if (x > boxmax[i]) boxmax[i] = x;
    }
  }
  return true;
}

ON_Interval ON_PolylineCurve::Domain() const {
  // A single parameter gives the degenerate interval [t,t].
  if (m_t.Count() < 1) return ON_Interval();
  return ON_Interval(m_t[0], m_t[m_t.Count() - 1]);
}

// Rescales parameters linearly. m_t {0,1,4} set to (0,8) gives {0,2,8}, with the ends set exactly.
bool ON_PolylineCurve::SetDomain(double t0, double t1) {
  const int count = m_t.Count();
  if (!(t0 < t1) || count < 2) return false;
  const double d0 = m_t[0];
  const double d1 = m_t[count - 1];
  if (!(d0 < d1)) return false;
  for (int i = 1; i < count - 1; ++i)
    m_t[i] = t0 + (m_t[i] - d0) * (t1 - t0) / (d1 - d0);
  m_t[0] = t0;
  m_t[count - 1] = t1;
  return true;
}

int ON_PolylineCurve::SpanCount() const {
  // Uses the smaller of the two counts, so spans never index past either array.
  const int count = m_t.Count() < m_pline.Count() ? m_t.Count() : m_pline.Count();
  return count > 1 ? count - 1 : 0;
}

bool ON_PolylineCurve::GetSpanVector(double* s) const {
  const int spans = SpanCount();
  if (!s || spans < 1) return false;
  // s needs SpanCount()+1 entries.
  for (int i = 0; i <= spans; ++i)
    s[i] = m_t[i];
  return true;
}

// For m_t {0,2}, a (0,0,0), b (4,0,0) and t=1: s=0.5 gives the point (2,0,0) and first derivative
// (2,0,0). Higher derivatives are 0.
bool ON_PolylineCurve::Evaluate(double t, int der_count, int v_stride, double* v, int side,
                                int* hint) const {
  const int spans = SpanCount();
  if (!v || spans < 1 || der_count < 0 || v_stride < m_dim) return false;
  // Segment i covers [m_t[i], m_t[i+1]]; at a vertex, side < 0 takes the segment before it.
  int i = 0;
  while (i < spans - 1 && (side < 0 ? t > m_t[i + 1] : t >= m_t[i + 1]))
    ++i;
  if (hint) *hint = i;
  const double dt = m_t[i + 1] - m_t[i];
  if (!(dt > 0.0)) return false;
  const ON_3dPoint& a = m_pline[i];
  const ON_3dPoint& b = m_pline[i + 1];
  // At the span's end the vertex b is returned exactly rather than interpolated.
  const double s = (t == m_t[i + 1]) ? 1.0 : (t - m_t[i]) / dt;
  for (int m = 0; m < m_dim; ++m) {
    v[m] = (s == 1.0) ? b[m] : a[m] + s * (b[m] - a[m]);
    for (int k = 1; k <= der_count; ++k)
      v[k * v_stride + m] = (k == 1) ? (b[m] - a[m]) / dt : 0.0;
  }
  return true;
}

bool ON_PolylineCurve::IsLinear(double tolerance) const {
  // Tests the degree-1 NURBS form for linearity.
  ON_NurbsCurve nurbs;
  return GetNurbForm(nurbs) && nurbs.IsLinear(tolerance);
}

// Always reports no arc.
bool ON_PolylineCurve::IsArc(const ON_Plane*, ON_Arc*, double) const {
  return false;
}

int ON_PolylineCurve::IsPolyline(ON_SimpleArray<ON_3dPoint>* points,
                                 ON_SimpleArray<double>* t) const {
  const int count = m_pline.Count();
  // Returns the full vertex and parameter lists only for a valid curve.
  if (count < 2 || !IsValid()) return 0;
  if (points) {
    points->SetCount(0);
    points->Append(count, m_pline.Array());
  }
  if (t) {
    t->SetCount(0);
    t->Append(count, m_t.Array());
  }
  return count;
}

bool ON_PolylineCurve::IsClosed() const {
  // Uses tolerance 0, so the first and last points must be exactly equal.
  return m_pline.IsClosed(0.0);
}

// Negating the reversed parameters keeps them increasing: {0,1,3} becomes {-3,-1,0}.
bool ON_PolylineCurve::Reverse() {
  m_pline.Reverse();
  m_t.Reverse();
  for (int i = 0; i < m_t.Count(); ++i)
    m_t[i] = -m_t[i];
  return true;
}

bool ON_PolylineCurve::SetStartPoint(ON_3dPoint start_point) {
  if (m_pline.Count() < 2) return false;
  // Moves only the vertex; its parameter is unchanged.
  m_pline[0] = start_point;
  return true;
}

bool ON_PolylineCurve::SetEndPoint(ON_3dPoint end_point) {
  if (m_pline.Count() < 2) return false;
  m_pline[m_pline.Count() - 1] = end_point;
  return true;
}

int ON_PolylineCurve::GetNurbForm(ON_NurbsCurve& nurbs, double,
                                  const ON_Interval* subdomain) const {
  const int count = m_pline.Count();
  if (count < 2 || m_t.Count() != count) return 0;
  const int dim = m_dim == 2 ? 2 : 3;
  // Order 2, non-rational: one control point per vertex, and knot i is the vertex parameter
  // m_t[i]. The tolerance is not used.
  if (!nurbs.Create(dim, false, 2, count)) return 0;
  for (int i = 0; i < count; ++i) {
    nurbs.m_knot[i] = m_t[i];
    nurbs.SetCV(i, m_pline[i]);
  }
  if (!nurbs.IsValid()) return 0;
  // Trims only when a sub-domain different from the domain is asked for.
  if (subdomain && *subdomain != Domain() && !nurbs.Trim(*subdomain)) return 0;
  return 1;
}
