// ON_RevSurface: evaluation by rotating the profile, NURBS form (tensor product of a unit arc
// and the profile) and the archive record (chunk 2.0 written; 1.0 and 2.0 read).
#include "opennurbs_revsurface.h"

#include <algorithm>
#include <cmath>

#include "opennurbs_arccurve.h"
#include "opennurbs_archive.h"
#include "opennurbs_curve.h"
#include "opennurbs_nurbscurve.h"
#include "opennurbs_nurbssurface.h"

ON_OBJECT_IMPLEMENT(ON_RevSurface, ON_Surface, "A16220D3-163B-11d4-8000-0010830122F0");

namespace {

// Arcs are split into 1, 2 or 4 rational quadratic spans, never 3; the small allowance above
// a quarter turn keeps a numerically exact quarter in one span.
int ArcSpanCount(double sweep) {
  const double h = (0.5 + 1.490116119385e-8) * ON_PI;
  if (sweep <= h) return 1;
  if (sweep <= 2.0 * h) return 2;
  return 4;
}

// The unit circle arc from angle 0 to sweep in the xy plane as a rational quadratic, knots in
// angle units. Returns false for sweeps outside (0, 2 pi].
bool UnitArcNurbs(double sweep, ON_NurbsCurve& arc) {
  if (!(sweep > 0.0) || sweep > 2.0 * ON_PI + ON_ZERO_TOLERANCE) return false;
  const int spans = ArcSpanCount(sweep);
  const int cv_count = 2 * spans + 1;
  if (!arc.Create(3, true, 3, cv_count)) return false;
  const double delta = sweep / spans;
  const double c = std::cos(0.5 * delta);
  for (int j = 0; j <= spans; j++) {
    const double a = j * delta;
    arc.SetCV(2 * j, ON_4dPoint(std::cos(a), std::sin(a), 0.0, 1.0));
    if (j == spans) break;
    const double m = a + 0.5 * delta;
    // The middle CV lies on the bisector at distance 1/c; stored homogeneous with weight c.
    arc.SetCV(2 * j + 1, ON_4dPoint(std::cos(m), std::sin(m), 0.0, c));
  }
  if (spans == 4 && std::fabs(sweep - 2.0 * ON_PI) <= ON_ZERO_TOLERANCE)
    arc.SetCV(cv_count - 1, ON_4dPoint(1.0, 0.0, 0.0, 1.0));
  int k = 0;
  arc.SetKnot(k++, 0.0);
  arc.SetKnot(k++, 0.0);
  for (int j = 1; j < spans; j++) {
    arc.SetKnot(k++, j * delta);
    arc.SetKnot(k++, j * delta);
  }
  arc.SetKnot(k++, sweep);
  arc.SetKnot(k++, sweep);
  return true;
}

// The parameter of an arc's NURBS form (domain set to the arc's domain) at the point of the arc
// at parameter a. Within each span the angle phi from the span's bisector and the span's
// normalised parameter x satisfy tan(phi / 2) = tan(delta / 4) * (2x - 1).
bool ArcNurbsParameter(const ON_Interval& domain, double sweep, double a, double& mapped) {
  const double len = domain.Length();
  if (!(len > 0.0) || !(sweep > 0.0)) return false;
  const int spans = ArcSpanCount(sweep);
  const double delta = sweep / spans;
  // Position counted in spans, kept inside the arc before it becomes an index (a NaN becomes
  // 0 on the way).
  const double u =
      std::min(static_cast<double>(spans), std::max(0.0, (a - domain[0]) / len * spans));
  const int k = std::min(spans - 1, static_cast<int>(std::floor(u)));
  const double phi = (u - k - 0.5) * delta;
  const double x = 0.5 * (std::tan(0.5 * phi) / std::tan(0.25 * delta) + 1.0);
  mapped = domain[0] + (k + x) * len / spans;
  return true;
}

// An orthonormal frame about the axis: z along it, x and y perpendicular.
struct AxisFrame {
  ON_3dPoint origin;
  ON_3dVector x, y, z;

  bool Set(const ON_Line& axis) {
    origin = axis.from;
    z = axis.to - axis.from;
    if (!z.Unitize()) return false;
    x.PerpendicularTo(z);
    if (!x.Unitize()) return false;
    y = ON_CrossProduct(z, x);
    return true;
  }
  ON_3dPoint ToLocal(const ON_3dPoint& p) const {
    const ON_3dVector d = p - origin;
    return ON_3dPoint(ON_DotProduct(d, x), ON_DotProduct(d, y), ON_DotProduct(d, z));
  }
  ON_3dPoint ToWorld(const ON_3dPoint& p) const { return origin + p.x * x + p.y * y + p.z * z; }
};

// Rotates (x, y) of a local point by the complex factor (c, s); c and s need not be unit.
ON_3dPoint Turn(const ON_3dPoint& p, double c, double s) {
  return ON_3dPoint(c * p.x - s * p.y, s * p.x + c * p.y, p.z);
}

} // namespace

ON_RevSurface::ON_RevSurface() : m_axis(ON_3dPoint(0, 0, 0), ON_3dPoint(0, 0, 1)) {
  m_angle.Set(0.0, 2.0 * ON_PI);
  m_t = m_angle;
}

ON_RevSurface::ON_RevSurface(const ON_RevSurface& src) : ON_Surface(src) {
  *this = src;
}

ON_RevSurface& ON_RevSurface::operator=(const ON_RevSurface& src) {
  if (this == &src) return *this;
  ON_Surface::operator=(src);
  ON_Curve* copy = src.m_curve ? src.m_curve->DuplicateCurve() : nullptr;
  delete m_curve;
  m_curve = copy;
  m_axis = src.m_axis;
  m_angle = src.m_angle;
  m_t = src.m_t;
  m_bTransposed = src.m_bTransposed;
  m_bbox = src.m_bbox;
  return *this;
}

ON_RevSurface::~ON_RevSurface() {
  Destroy();
}

void ON_RevSurface::Destroy() {
  delete m_curve;
  m_curve = nullptr;
}

bool ON_RevSurface::IsValid(ON_TextLog*) const {
  if (!m_curve || !m_curve->IsValid()) return false;
  if (!(m_axis.from != m_axis.to)) return false;
  const double sweep = m_angle.Length();
  return m_angle.IsIncreasing() && sweep <= 2.0 * ON_PI + ON_ZERO_TOLERANCE && m_t.IsIncreasing();
}

void ON_RevSurface::AngleAndProfileParams(double s, double t, double& a, double& c) const {
  a = m_bTransposed ? t : s;
  c = m_bTransposed ? s : t;
}

ON_Interval ON_RevSurface::Domain(int dir) const {
  if (dir != 0 && dir != 1) return ON_Interval();
  if (dir == AngleDir()) return m_t;
  return m_curve ? m_curve->Domain() : ON_Interval();
}

bool ON_RevSurface::SetDomain(int dir, double t0, double t1) {
  if ((dir != 0 && dir != 1) || !(t0 < t1)) return false;
  if (dir == AngleDir()) {
    m_t.Set(t0, t1);
    return true;
  }
  return m_curve && m_curve->SetDomain(t0, t1);
}

int ON_RevSurface::SpanCount(int dir) const {
  if (dir != 0 && dir != 1) return 0;
  if (dir == AngleDir()) return ArcSpanCount(m_angle.Length());
  return m_curve ? m_curve->SpanCount() : 0;
}

bool ON_RevSurface::GetSpanVector(int dir, double* span_vector) const {
  if ((dir != 0 && dir != 1) || !span_vector) return false;
  if (dir != AngleDir()) return m_curve && m_curve->GetSpanVector(span_vector);
  const int spans = SpanCount(dir);
  for (int k = 0; k <= spans; k++)
    span_vector[k] = m_t.ParameterAt(static_cast<double>(k) / spans);
  span_vector[spans] = m_t[1];
  return true;
}

int ON_RevSurface::Degree(int dir) const {
  if (dir != 0 && dir != 1) return 0;
  if (dir == AngleDir()) return 2;
  return m_curve ? m_curve->Degree() : 0;
}

bool ON_RevSurface::Evaluate(double s, double t, int der_count, int v_stride, double* v, int,
                             int*) const {
  if (der_count != 0 || !v || v_stride < 3 || !m_curve) return false;
  double a = 0.0, c = 0.0;
  AngleAndProfileParams(s, t, a, c);
  AxisFrame frame;
  if (!frame.Set(m_axis)) return false;
  const double len = m_t.Length();
  if (len == 0.0) return false;
  const double angle = m_angle.ParameterAt((a - m_t[0]) / len);
  const ON_3dPoint profile = m_curve->PointAt(c);
  const ON_3dPoint p =
      frame.ToWorld(Turn(frame.ToLocal(profile), std::cos(angle), std::sin(angle)));
  v[0] = p.x;
  v[1] = p.y;
  v[2] = p.z;
  return true;
}

bool ON_RevSurface::Transpose() {
  m_bTransposed = !m_bTransposed;
  return true;
}

bool ON_RevSurface::Reverse(int dir) {
  if (dir != 0 && dir != 1) return false;
  if (dir != AngleDir()) return m_curve && m_curve->Reverse();
  // Turning the other way about the reversed axis visits the same points backwards.
  m_angle.Set(-m_angle[1], -m_angle[0]);
  m_t.Set(-m_t[1], -m_t[0]);
  const ON_3dPoint from = m_axis.from;
  m_axis.from = m_axis.to;
  m_axis.to = from;
  return true;
}

bool ON_RevSurface::Transform(const ON_Xform& xform) {
  if (!m_curve || !m_curve->Transform(xform)) return false;
  m_axis.from = xform * m_axis.from;
  m_axis.to = xform * m_axis.to;
  m_bbox = ON_BoundingBox();
  return true;
}

int ON_RevSurface::HasNurbForm() const {
  return IsValid() ? 2 : 0;
}

int ON_RevSurface::GetNurbForm(ON_NurbsSurface& nurbs, double tolerance) const {
  if (!IsValid()) return 0;
  ON_NurbsCurve arc, profile;
  if (!UnitArcNurbs(m_angle.Length(), arc) || !arc.SetDomain(m_t[0], m_t[1])) return 0;
  if (m_curve->GetNurbForm(profile, tolerance) < 1 || !profile.ChangeDimension(3)) return 0;
  AxisFrame frame;
  if (!frame.Set(m_axis)) return 0;
  const double c0 = std::cos(m_angle[0]), s0 = std::sin(m_angle[0]);
  auto combine = [&](const ON_3dPoint& a, const ON_3dPoint& b) {
    const ON_3dPoint start = Turn(frame.ToLocal(b), c0, s0);
    return frame.ToWorld(Turn(start, a.x, a.y));
  };
  if (!nurbs.CreateTensorProduct(arc, profile, combine)) return 0;
  // Profile ends on the axis give poles: make every CV of that row the axis point exactly.
  const double pole_tol = 2.3283064365386963e-10;
  for (int end = 0; end < 2; end++) {
    const ON_3dPoint p = end == 0 ? m_curve->PointAtStart() : m_curve->PointAtEnd();
    const ON_3dPoint local = frame.ToLocal(p);
    if (std::hypot(local.x, local.y) > pole_tol) continue;
    const ON_3dPoint on_axis = frame.ToWorld(ON_3dPoint(0.0, 0.0, local.z));
    const int j = end == 0 ? 0 : nurbs.CVCount(1) - 1;
    for (int i = 0; i < nurbs.CVCount(0); i++)
      nurbs.SetCV(i, j, on_axis);
  }
  if (m_bTransposed) nurbs.Transpose();
  return 2;
}

bool ON_RevSurface::GetNurbFormParameterFromSurfaceParameter(double s, double t, double* nurbs_s,
                                                             double* nurbs_t) const {
  double a = 0.0, c = 0.0;
  AngleAndProfileParams(s, t, a, c);
  double mapped_a = a, mapped_c = c;
  if (!ArcNurbsParameter(m_t, m_angle.Length(), a, mapped_a)) return false;
  // An arc profile has the same kind of NURBS form; other profiles keep their parameter.
  if (const ON_ArcCurve* arc = ON_ArcCurve::Cast(m_curve))
    ArcNurbsParameter(arc->m_t, arc->m_arc.AngleRadians(), c, mapped_c);
  if (nurbs_s) *nurbs_s = m_bTransposed ? mapped_c : mapped_a;
  if (nurbs_t) *nurbs_t = m_bTransposed ? mapped_a : mapped_c;
  return true;
}

// ---------------------------------------------------------------------------------------------
// Archive record: 2.0 adds the angle parameter interval m_t to 1.0.

bool ON_RevSurface::Write(ON_BinaryArchive& archive) const {
  bool ok = archive.Write3dmChunkVersion(2, 0) && archive.WriteLine(m_axis) &&
            archive.WriteInterval(m_angle) && archive.WriteInterval(m_t) &&
            archive.WriteBoundingBox(m_bbox) && archive.WriteInt(m_bTransposed ? 1 : 0) &&
            archive.WriteChar(static_cast<char>(m_curve ? 1 : 0));
  if (ok && m_curve) ok = archive.WriteObject(*m_curve);
  return ok;
}

bool ON_RevSurface::Read(ON_BinaryArchive& archive) {
  Destroy();
  int major = 0, minor = 0;
  if (!archive.Read3dmChunkVersion(&major, &minor) || (major != 1 && major != 2)) return false;
  int transposed = 0;
  bool ok = archive.ReadLine(m_axis) && archive.ReadInterval(m_angle);
  if (ok && major >= 2)
    ok = archive.ReadInterval(m_t);
  else
    m_t.Set(m_angle.Min(), m_angle.Max());
  char has_curve = 0;
  ok = ok && archive.ReadBoundingBox(m_bbox) && archive.ReadInt(&transposed) &&
       archive.ReadChar(&has_curve);
  if (!ok) return false;
  m_bTransposed = transposed != 0;
  if (!has_curve) return true;
  ON_Object* object = nullptr;
  const int rc = archive.ReadObject(&object);
  if (rc == 3) return true; // a profile of a class this toolkit does not know: the surface has none
  if (rc != 1) {
    delete object;
    return false;
  }
  m_curve = ON_Curve::Cast(object);
  if (!m_curve) {
    delete object;
    return false;
  }
  return true;
}
