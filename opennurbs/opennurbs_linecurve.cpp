// ON_LineCurve: construction, evaluation, archive record and NURBS form of a line curve.
#include "opennurbs_linecurve.h"

#include <cmath>

#include "opennurbs_archive.h"
#include "opennurbs_nurbscurve.h"

ON_OBJECT_IMPLEMENT(ON_LineCurve, ON_Curve, "4ED7D4DB-E947-11d3-BFE5-0010830122F0");

namespace {
// Lines shorter than this get the unit domain instead of their length.
const double kShortLine = 2.3283064365386962890625e-10;

// Example: from (0,0,0) to (3,4,0) gives the domain [0,5]. Coincident ends give [0,1] so the
// domain stays increasing.
ON_Interval LengthDomain(const ON_Line& line) {
  const double length = line.from.DistanceTo(line.to);
  return ON_Interval(0.0, length > kShortLine ? length : 1.0);
}
} // namespace

ON_LineCurve::ON_LineCurve() : m_t(0.0, 1.0) {}

ON_LineCurve::ON_LineCurve(const ON_Line& line) : m_line(line), m_t(LengthDomain(line)) {}

ON_LineCurve::ON_LineCurve(const ON_3dPoint& from, const ON_3dPoint& to)
    : ON_LineCurve(ON_Line(from, to)) {}

// The domain is taken as given, with no check that t0 < t1.
ON_LineCurve::ON_LineCurve(const ON_Line& line, double t0, double t1) : m_line(line), m_t(t0, t1) {}

// Both the domain and m_dim are reset, so an earlier 2-D curve becomes 3-D.
ON_LineCurve& ON_LineCurve::operator=(const ON_Line& line) {
  m_line = line;
  m_t = LengthDomain(line);
  m_dim = 3;
  return *this;
}

bool ON_LineCurve::IsValid(ON_TextLog*) const {
  return m_t.IsIncreasing() && m_line.from.IsValid() && m_line.to.IsValid() &&
         m_line.from != m_line.to && (m_dim == 2 || m_dim == 3);
}

bool ON_LineCurve::Write(ON_BinaryArchive& file) const {
  return file.Write3dmChunkVersion(1, 0) && file.WriteLine(m_line) && file.WriteInterval(m_t) &&
         file.WriteInt(m_dim);
}

// An out-of-range dimension is replaced by 3 even when reading failed. The result still reports
// the failure.
bool ON_LineCurve::Read(ON_BinaryArchive& file) {
  int major = 0, minor = 0;
  if (!file.Read3dmChunkVersion(&major, &minor) || major != 1) return false;
  bool rc = file.ReadLine(m_line) && file.ReadInterval(m_t) && file.ReadInt(&m_dim);
  if (m_dim != 2 && m_dim != 3) m_dim = 3;
  return rc;
}

// The domain is left unchanged, so the parameter no longer matches the length after scaling.
bool ON_LineCurve::Transform(const ON_Xform& xform) {
  m_line.from.Transform(xform);
  m_line.to.Transform(xform);
  return true;
}

bool ON_LineCurve::GetBBox(double* boxmin, double* boxmax, bool bGrowBox) const {
  if (!boxmin || !boxmax) return false;
  // Only the first m_dim coordinates are set. When growing, each bound keeps the wider of the old
  // and new values.
  for (int i = 0; i < m_dim; ++i) {
    const double a = m_line.from[i] < m_line.to[i] ? m_line.from[i] : m_line.to[i];
    const double b = m_line.from[i] < m_line.to[i] ? m_line.to[i] : m_line.from[i];
    boxmin[i] = (bGrowBox && boxmin[i] < a) ? boxmin[i] : a;
    boxmax[i] = (bGrowBox && boxmax[i] > b) ? boxmax[i] : b;
  }
  return true;
}

bool ON_LineCurve::SetDomain(double t0, double t1) {
  // Rejects empty, reversed and NaN intervals.
  if (!(t0 < t1)) return false;
  m_t.Set(t0, t1);
  return true;
}

bool ON_LineCurve::GetSpanVector(double* s) const {
  if (!s) return false;
  s[0] = m_t[0];
  s[1] = m_t[1];
  return true;
}

// t maps linearly onto the segment. Example: domain [0,5] with the line from (0,0,0) to (3,4,0)
// gives the point (1.5,2,0) at t = 2.5, and the derivative (0.6,0.8,0) everywhere. Values outside
// the domain extrapolate, and the second and higher derivatives are zero.
bool ON_LineCurve::Evaluate(double t, int der_count, int v_stride, double* v, int, int*) const {
  if (!v || der_count < 0 || v_stride < m_dim) return false;
  const double length = m_t.Length();
  if (length == 0.0) return false;
  // Exactly the end point at the end of the domain.
  const double s = (t == m_t[1]) ? 1.0 : (t - m_t[0]) / length;
  const ON_3dPoint p = (t == m_t[1]) ? m_line.to : m_line.from + s * (m_line.to - m_line.from);
  const ON_3dVector d = (m_line.to - m_line.from) / length;
  for (int i = 0; i < m_dim; ++i)
    v[i] = p[i];
  for (int k = 1; k <= der_count; ++k)
    for (int i = 0; i < m_dim; ++i)
      v[k * v_stride + i] = (k == 1) ? d[i] : 0.0;
  return true;
}

// Ignores the tolerance; only validity decides.
bool ON_LineCurve::IsLinear(double) const {
  return IsValid();
}

bool ON_LineCurve::IsArc(const ON_Plane*, ON_Arc*, double) const {
  return false;
}

// Returns 2 for a valid line and 0 otherwise. Each array is filled only when given.
int ON_LineCurve::IsPolyline(ON_SimpleArray<ON_3dPoint>* points, ON_SimpleArray<double>* t) const {
  if (!IsValid()) return 0;
  if (points) {
    points->SetCount(0);
    points->Append(m_line.from);
    points->Append(m_line.to);
  }
  if (t) {
    t->SetCount(0);
    t->Append(m_t[0]);
    t->Append(m_t[1]);
  }
  return 2;
}

bool ON_LineCurve::Reverse() {
  const ON_3dPoint p = m_line.from;
  m_line.from = m_line.to;
  m_line.to = p;
  // Negating and swapping the domain keeps each point at the negated parameter. [0,5] becomes
  // [-5,0], and the old point at t is the new point at -t.
  m_t.Set(-m_t[1], -m_t[0]);
  return true;
}

// Neither end setter changes the domain.
bool ON_LineCurve::SetStartPoint(ON_3dPoint start_point) {
  m_line.from = start_point;
  return true;
}

bool ON_LineCurve::SetEndPoint(ON_3dPoint end_point) {
  m_line.to = end_point;
  return true;
}

// The result is degree 1, with two control points and two knots in the toolkit's convention. It
// returns 1 on success and 0 on failure.
int ON_LineCurve::GetNurbForm(ON_NurbsCurve& nurbs, double, const ON_Interval* subdomain) const {
  const int dim = m_dim == 2 ? 2 : 3;
  if (!nurbs.Create(dim, false, 2, 2)) return 0;
  ON_Interval t = m_t;
  // Example: domain [0,5] with subdomain [1,10] gives [1,5], and the control points become the
  // curve's points at 1 and 5.
  if (subdomain) {
    // Clip the requested part to the line's own domain.
    t.Set((*subdomain)[0] > m_t[0] ? (*subdomain)[0] : m_t[0],
          (*subdomain)[1] < m_t[1] ? (*subdomain)[1] : m_t[1]);
  }
  // A subdomain entirely outside the domain clips to an interval that is not increasing, which
  // takes this branch.
  if (!t.IsIncreasing() || !m_t.IsIncreasing()) {
    // A degenerate line still gets its end points, but the form is reported as failed.
    nurbs.m_knot[0] = 0.0;
    nurbs.m_knot[1] = 1.0;
    nurbs.SetCV(0, m_line.from);
    nurbs.SetCV(1, m_line.to);
    return 0;
  }
  nurbs.m_knot[0] = t[0];
  nurbs.m_knot[1] = t[1];
  nurbs.SetCV(0, PointAt(t[0]));
  nurbs.SetCV(1, PointAt(t[1]));
  return 1;
}
