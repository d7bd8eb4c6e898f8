// ON_NurbsCurve: storage, copying, archive reading and writing, evaluation and the structure
// edits (knot insertion, trimming, clamping, degree elevation, joining) its NURBS forms use.
#include "opennurbs_nurbscurve.h"

#include <cmath>
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "opennurbs_archive.h"
#include "opennurbs_knot.h"

ON_OBJECT_IMPLEMENT(ON_NurbsCurve, ON_Curve, "4ED7D4DD-E947-11d3-BFE5-0010830122F0");

// Rhino-internal class ids (old NURBS curve, TL_NurbsCurve) whose records hold NURBS curve data.
static ON_ClassIdAlias s_old_nurbs_curve("76A709D5-1550-11d4-8000-0010830122F0", "ON_NurbsCurve");
static ON_ClassIdAlias s_tl_nurbs_curve("5EAF1119-0B51-11d4-BFFE-0010830122F0", "ON_NurbsCurve");

namespace {

// Upper bound for the order, as for surfaces: far above any real curve (evaluation works on
// order x order tables, so a forged order of tens of thousands would take minutes and
// gigabytes), and with it every count sum below stays inside int.
constexpr int kMaxOrder = 64;

// A curve unpacked into plain vectors: what the structure edits work on before the result is
// stored back into the curve.
struct Spline {
  int dim = 0;
  bool rat = false;
  int order = 0;
  int n = 0;              // control point count
  std::vector<double> k;  // n + order - 2 knots
  std::vector<double> cv; // n * cvdim doubles, homogeneous when rational

  int cvdim() const { return rat ? dim + 1 : dim; }
  int degree() const { return order - 1; }
  double* CV(int i) { return cv.data() + (size_t)i * cvdim(); }
  const double* CV(int i) const { return cv.data() + (size_t)i * cvdim(); }
};

Spline Unpack(const ON_NurbsCurve& c) {
  Spline s;
  s.dim = c.m_dim;
  s.rat = c.m_is_rat != 0;
  s.order = c.m_order;
  s.n = c.m_cv_count;
  const int kc = ON_KnotCount(c.m_order, c.m_cv_count);
  s.k.assign(c.m_knot, c.m_knot + kc);
  const int cvdim = s.cvdim();
  s.cv.resize((size_t)s.n * cvdim);
  for (int i = 0; i < s.n; ++i)
    std::memcpy(s.CV(i), c.m_cv + (size_t)i * c.m_cv_stride, sizeof(double) * cvdim);
  return s;
}

bool Pack(const Spline& s, ON_NurbsCurve& c) {
  if (!c.Create(s.dim, s.rat, s.order, s.n)) return false;
  std::memcpy(c.m_knot, s.k.data(), sizeof(double) * s.k.size());
  std::memcpy(c.m_cv, s.cv.data(), sizeof(double) * s.cv.size());
  return true;
}

// Inserts t once into span i (knot[i+p-1] <= t <= knot[i+p]) by Boehm's rule.
void InsertOnce(Spline& s, int span, double t) {
  const int p = s.degree();
  const int cvdim = s.cvdim();
  std::vector<double> fresh((size_t)p * cvdim);
  for (int j = 1; j <= p; ++j) {
    // New point span+j blends old points span+j-1 and span+j.
    const int i = span + j;
    const double k0 = s.k[i - 1];
    const double k1 = s.k[i + p - 1];
    const double a = (k1 > k0) ? (t - k0) / (k1 - k0) : 0.0;
    const double* prev = s.CV(i - 1);
    const double* cur = s.CV(i);
    for (int m = 0; m < cvdim; ++m)
      fresh[(size_t)(j - 1) * cvdim + m] = (1.0 - a) * prev[m] + a * cur[m];
  }
  // Points 0..span stay, then the p new ones, then the old span+p .. n-1.
  s.cv.insert(s.cv.begin() + (size_t)(span + 1) * cvdim, (size_t)cvdim, 0.0);
  std::memcpy(s.CV(span + 1), fresh.data(), sizeof(double) * fresh.size());
  s.k.insert(s.k.begin() + span + p, t);
  s.n += 1;
}

int Multiplicity(const Spline& s, double t) {
  int m = 0;
  for (double x : s.k)
    if (x == t) ++m;
  return m;
}

int FirstIndexOf(const Spline& s, double t) {
  for (size_t i = 0; i < s.k.size(); ++i)
    if (s.k[i] == t) return (int)i;
  return -1;
}

// Raises the multiplicity of t to the degree; side < 0 takes the span on t's left.
void InsertToFullMultiplicity(Spline& s, double t, int side) {
  const int p = s.degree();
  for (int m = Multiplicity(s, t); m < p; ++m) {
    const int span = ON_NurbsSpanIndex(s.order, s.n, s.k.data(), t, side, 0);
    InsertOnce(s, span, t);
  }
}

// Where to cut for a trim at t: a knot within a hair of t (while the knot on t's other side
// is well away) is used instead, so that trimming never leaves an almost empty span. The cut
// knots are then given the value t.
double CutParameter(const Spline& s, double t) {
  bool have0 = false, have1 = false;
  double k0 = 0.0, k1 = 0.0;
  for (double x : s.k) {
    if (x <= t && (!have0 || x > k0)) {
      k0 = x;
      have0 = true;
    }
    if (x >= t && (!have1 || x < k1)) {
      k1 = x;
      have1 = true;
    }
  }
  if (!have0 || !have1) return t;
  const double tol = (std::fabs(k0) + std::fabs(k1)) * 4.0 * ON_SQRT_EPSILON;
  if (t - k0 <= tol && k1 - t > 16.0 * tol) return k0;
  if (k1 - t <= tol && t - k0 > 16.0 * tol) return k1;
  return t;
}

// Cuts the spline at t and keeps the part after it (t becomes the clamped start).
bool CutStart(Spline& s, double t) {
  double cut = CutParameter(s, t);
  if (cut >= s.k[(size_t)s.n - 1]) cut = t; // never snap onto the end of the domain
  InsertToFullMultiplicity(s, cut, 1);
  const int i0 = FirstIndexOf(s, cut);
  if (i0 < 0 || s.n - i0 < s.order) return false;
  s.k.erase(s.k.begin(), s.k.begin() + i0);
  s.cv.erase(s.cv.begin(), s.cv.begin() + (size_t)i0 * s.cvdim());
  s.n -= i0;
  for (int i = 0; i < s.degree(); ++i)
    s.k[i] = t;
  return true;
}

// Cuts the spline at t and keeps the part before it (t becomes the clamped end).
bool CutEnd(Spline& s, double t) {
  double cut = CutParameter(s, t);
  if (cut <= s.k[(size_t)s.order - 2]) cut = t; // never snap onto the start of the domain
  InsertToFullMultiplicity(s, cut, -1);
  const int j0 = FirstIndexOf(s, cut);
  const int new_n = j0 + 1;
  if (j0 < 0 || new_n < s.order || new_n > s.n) return false;
  s.k.resize((size_t)new_n + s.order - 2);
  s.cv.resize((size_t)new_n * s.cvdim());
  s.n = new_n;
  for (int i = 0; i < s.degree(); ++i)
    s.k[(size_t)j0 + i] = t;
  return true;
}

// Exact elevation by one degree: every distinct knot value (the textbook end knots included)
// gains one multiplicity, and each new control point is the average of the old span's blossom
// with one of its new knots left out. The spline must be clamped at both ends.
bool ElevateOnce(Spline& s) {
  const int p = s.degree();
  const int q = p + 1;
  std::vector<double> U;
  U.reserve(s.k.size() + 2);
  U.push_back(s.k.front());
  U.insert(U.end(), s.k.begin(), s.k.end());
  U.push_back(s.k.back());
  std::vector<double> V;
  V.reserve(U.size() * 2);
  for (size_t i = 0; i < U.size(); ++i) {
    V.push_back(U[i]);
    if (i + 1 == U.size() || U[i + 1] != U[i]) V.push_back(U[i]);
  }
  const int new_n = (int)V.size() - q - 1;
  const int cvdim = s.cvdim();
  std::vector<double> out((size_t)new_n * cvdim, 0.0);
  std::vector<double> args(p > 0 ? p : 1), value(cvdim);
  for (int j = 0; j < new_n; ++j) {
    // A non-empty span of the new spline where N_j is supported, inside the domain.
    int sp = -1;
    for (int c = (j > q ? j : q); c <= j + q && c <= new_n - 1; ++c) {
      if (V[c] < V[c + 1]) {
        sp = c;
        break;
      }
    }
    if (sp < 0) return false;
    const int old_span = ON_NurbsSpanIndex(s.order, s.n, s.k.data(), V[sp], 1, 0);
    const double* knots = s.k.data() + old_span;
    const double* cvs = s.CV(old_span);
    double* dst = out.data() + (size_t)j * cvdim;
    for (int leave = 0; leave <= p; ++leave) {
      int a = 0;
      for (int r = 0; r <= p; ++r)
        if (r != leave) args[a++] = V[j + 1 + r];
      if (p == 0) args[0] = 0.0;
      if (!ON_EvaluateNurbsBlossom(cvdim, s.order, cvdim, cvs, knots, args.data(), value.data()))
        return false;
      for (int m = 0; m < cvdim; ++m)
        dst[m] += value[m] / (p + 1);
    }
  }
  s.order += 1;
  s.n = new_n;
  s.k.assign(V.begin() + 1, V.end() - 1);
  s.cv.swap(out);
  return true;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Storage

ON_NurbsCurve::ON_NurbsCurve() = default;

ON_NurbsCurve::ON_NurbsCurve(int dimension, bool bIsRational, int order, int cv_count) {
  Create(dimension, bIsRational, order, cv_count);
}

ON_NurbsCurve::ON_NurbsCurve(const ON_NurbsCurve& src) : ON_Curve(src) {
  CopyFrom(src);
}

ON_NurbsCurve& ON_NurbsCurve::operator=(const ON_NurbsCurve& src) {
  if (this != &src) {
    ON_Curve::operator=(src);
    CopyFrom(src);
  }
  return *this;
}

ON_NurbsCurve::ON_NurbsCurve(ON_NurbsCurve&& src) noexcept : ON_Curve(src) {
  *this = std::move(src);
}

ON_NurbsCurve& ON_NurbsCurve::operator=(ON_NurbsCurve&& src) noexcept {
  if (this == &src) return *this;
  if (src.m_knot_capacity == 0 || src.m_cv_capacity == 0) {
    // Borrowed buffers are never handed on: copy them.
    CopyFrom(src);
    return *this;
  }
  ON_Curve::operator=(src);
  Destroy();
  m_dim = src.m_dim;
  m_is_rat = src.m_is_rat;
  m_order = src.m_order;
  m_cv_count = src.m_cv_count;
  m_knot_capacity = src.m_knot_capacity;
  m_knot = src.m_knot;
  m_cv_stride = src.m_cv_stride;
  m_cv_capacity = src.m_cv_capacity;
  m_cv = src.m_cv;
  src.m_knot = nullptr;
  src.m_cv = nullptr;
  src.m_knot_capacity = src.m_cv_capacity = 0;
  src.m_dim = src.m_is_rat = src.m_order = src.m_cv_count = src.m_cv_stride = 0;
  return *this;
}

ON_NurbsCurve::~ON_NurbsCurve() {
  Destroy();
}

void ON_NurbsCurve::Destroy() {
  if (m_knot_capacity > 0) ON_Free(m_knot);
  if (m_cv_capacity > 0) ON_Free(m_cv);
  m_knot = nullptr;
  m_cv = nullptr;
  m_knot_capacity = m_cv_capacity = 0;
  m_dim = m_is_rat = m_order = m_cv_count = m_cv_stride = 0;
}

bool ON_NurbsCurve::ReserveKnots(int knot_count) {
  if (knot_count <= m_knot_capacity && m_knot) return true;
  double* p = static_cast<double*>(
      ON_Realloc(m_knot_capacity > 0 ? m_knot : nullptr, sizeof(double) * (size_t)knot_count));
  if (!p) return false;
  m_knot = p;
  m_knot_capacity = knot_count;
  return true;
}

bool ON_NurbsCurve::ReserveCVs(int double_count) {
  if (double_count <= m_cv_capacity && m_cv) return true;
  double* p = static_cast<double*>(
      ON_Realloc(m_cv_capacity > 0 ? m_cv : nullptr, sizeof(double) * (size_t)double_count));
  if (!p) return false;
  m_cv = p;
  m_cv_capacity = double_count;
  return true;
}

bool ON_NurbsCurve::Create(int dimension, bool bIsRational, int order, int cv_count) {
  if (dimension < 1 || dimension > 64 || order < 2 || order > kMaxOrder || cv_count < order)
    return false;
  const int cvdim = dimension + (bIsRational ? 1 : 0);
  // Knots and CVs are counted in int: refuse sizes whose counts would not fit.
  if (cv_count > INT_MAX / cvdim || cv_count > INT_MAX - order) return false;
  if (m_knot_capacity == 0) m_knot = nullptr;
  if (m_cv_capacity == 0) m_cv = nullptr;
  if (!ReserveKnots(order + cv_count - 2) || !ReserveCVs(cv_count * cvdim)) return false;
  m_dim = dimension;
  m_is_rat = bIsRational ? 1 : 0;
  m_order = order;
  m_cv_count = cv_count;
  m_cv_stride = cvdim;
  std::memset(m_knot, 0, sizeof(double) * (size_t)(order + cv_count - 2));
  std::memset(m_cv, 0, sizeof(double) * (size_t)(cv_count * cvdim));
  return true;
}

void ON_NurbsCurve::CopyFrom(const ON_NurbsCurve& src) {
  if (src.m_order < 2 || src.m_cv_count < src.m_order || !src.m_knot || !src.m_cv) {
    Destroy();
    return;
  }
  // src may be a view of this curve's own buffers: copy out first.
  const Spline s = Unpack(src);
  Pack(s, *this);
}

bool ON_NurbsCurve::CreateClampedUniformNurbs(int dimension, int order, int point_count,
                                              const ON_3dPoint* point, double knot_delta) {
  if (dimension < 1 || dimension > 3 || !point || !Create(dimension, false, order, point_count))
    return false;
  if (!ON_MakeClampedUniformKnotVector(order, point_count, m_knot, knot_delta)) return false;
  for (int i = 0; i < point_count; ++i)
    SetCV(i, point[i]);
  return true;
}

int ON_NurbsCurve::KnotCount() const {
  return ON_KnotCount(m_order, m_cv_count);
}

double ON_NurbsCurve::Knot(int knot_index) const {
  if (!m_knot || knot_index < 0 || knot_index >= KnotCount()) return 0.0;
  return m_knot[knot_index];
}

bool ON_NurbsCurve::SetKnot(int knot_index, double knot_value) {
  if (!m_knot || knot_index < 0 || knot_index >= KnotCount()) return false;
  m_knot[knot_index] = knot_value;
  return true;
}

int ON_NurbsCurve::KnotMultiplicity(int knot_index) const {
  return ON_KnotMultiplicity(m_order, m_cv_count, m_knot, knot_index);
}

double* ON_NurbsCurve::CV(int cv_index) const {
  if (!m_cv || cv_index < 0 || cv_index >= m_cv_count) return nullptr;
  return m_cv + (size_t)cv_index * m_cv_stride;
}

double ON_NurbsCurve::Weight(int cv_index) const {
  const double* cv = CV(cv_index);
  return (cv && m_is_rat) ? cv[m_dim] : 1.0;
}

bool ON_NurbsCurve::SetWeight(int cv_index, double weight) {
  double* cv = CV(cv_index);
  if (!cv) return false;
  if (!m_is_rat) {
    if (weight == 1.0) return true;
    if (!MakeRational()) return false;
    cv = CV(cv_index);
  }
  cv[m_dim] = weight;
  return true;
}

bool ON_NurbsCurve::SetCV(int cv_index, const ON_3dPoint& point) {
  double* cv = CV(cv_index);
  if (!cv) return false;
  const double xyz[3] = {point.x, point.y, point.z};
  for (int m = 0; m < m_dim; ++m)
    cv[m] = m < 3 ? xyz[m] : 0.0;
  if (m_is_rat) cv[m_dim] = 1.0;
  return true;
}

bool ON_NurbsCurve::SetCV(int cv_index, const ON_4dPoint& point) {
  double* cv = CV(cv_index);
  if (!cv) return false;
  const double xyz[3] = {point.x, point.y, point.z};
  if (m_is_rat) {
    for (int m = 0; m < m_dim; ++m)
      cv[m] = m < 3 ? xyz[m] : 0.0;
    cv[m_dim] = point.w;
    return true;
  }
  if (point.w == 0.0) return false;
  for (int m = 0; m < m_dim; ++m)
    cv[m] = m < 3 ? xyz[m] / point.w : 0.0;
  return true;
}

bool ON_NurbsCurve::GetCV(int cv_index, ON_3dPoint& point) const {
  const double* cv = CV(cv_index);
  if (!cv) return false;
  const double w = m_is_rat ? cv[m_dim] : 1.0;
  if (w == 0.0) return false;
  point.x = cv[0] / w;
  point.y = m_dim > 1 ? cv[1] / w : 0.0;
  point.z = m_dim > 2 ? cv[2] / w : 0.0;
  return true;
}

bool ON_NurbsCurve::GetCV(int cv_index, ON_4dPoint& point) const {
  const double* cv = CV(cv_index);
  if (!cv) return false;
  point.x = cv[0];
  point.y = m_dim > 1 ? cv[1] : 0.0;
  point.z = m_dim > 2 ? cv[2] : 0.0;
  point.w = m_is_rat ? cv[m_dim] : 1.0;
  return true;
}

// ---------------------------------------------------------------------------------------------
// Validity, box, transform

bool ON_NurbsCurve::IsValid(ON_TextLog*) const {
  if (m_dim < 1 || m_order < 2 || m_cv_count < m_order || !m_knot || !m_cv) return false;
  if (m_cv_stride < CVSize()) return false;
  if (!ON_IsValidKnotVector(m_order, m_cv_count, m_knot)) return false;
  const int cv_size = CVSize();
  for (int i = 0; i < m_cv_count; ++i) {
    const double* cv = m_cv + (size_t)i * m_cv_stride;
    for (int m = 0; m < cv_size; ++m)
      if (!std::isfinite(cv[m])) return false;
    if (m_is_rat && cv[m_dim] == 0.0) return false;
  }
  return true;
}

bool ON_NurbsCurve::GetBBox(double* boxmin, double* boxmax, bool bGrowBox) const {
  if (!boxmin || !boxmax || m_cv_count < 1 || !m_cv) return false;
  // The curve lies inside the hull of its (Euclidean) control points.
  for (int i = 0; i < m_cv_count; ++i) {
    const double* cv = CV(i);
    const double w = m_is_rat ? cv[m_dim] : 1.0;
    if (w == 0.0) return false;
    for (int m = 0; m < m_dim; ++m) {
      const double x = cv[m] / w;
      if (!bGrowBox && i == 0) {
        boxmin[m] = boxmax[m] = x;
        continue;
      }
      if (x < boxmin[m]) boxmin[m] = x;
      if (x > boxmax[m]) boxmax[m] = x;
    }
  }
  return true;
}

bool ON_NurbsCurve::Transform(const ON_Xform& xform) {
  if (!m_cv || m_dim < 1) return false;
  for (int i = 0; i < m_cv_count; ++i) {
    double* cv = CV(i);
    const double w = m_is_rat ? cv[m_dim] : 1.0;
    double in[4] = {cv[0], m_dim > 1 ? cv[1] : 0.0, m_dim > 2 ? cv[2] : 0.0, w};
    double out[4];
    for (int r = 0; r < 4; ++r)
      out[r] = xform.m_xform[r][0] * in[0] + xform.m_xform[r][1] * in[1] +
               xform.m_xform[r][2] * in[2] + xform.m_xform[r][3] * in[3];
    if (!m_is_rat) {
      if (out[3] == 0.0) return false;
      for (int m = 0; m < 3; ++m)
        out[m] /= out[3];
    }
    for (int m = 0; m < m_dim && m < 3; ++m)
      cv[m] = out[m];
    if (m_is_rat) cv[m_dim] = out[3];
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Archive

bool ON_NurbsCurve::Write(ON_BinaryArchive& file) const {
  const bool bHasCurve = m_order >= 2 && m_cv_count >= m_order && m_knot && m_cv;
  const int knot_count = bHasCurve ? KnotCount() : 0;
  const int cv_count = bHasCurve ? m_cv_count : 0;
  const int cvdim = CVSize();
  bool rc = file.Write3dmChunkVersion(1, 0);
  rc = rc && file.WriteInt(m_dim) && file.WriteInt(m_is_rat) && file.WriteInt(m_order) &&
       file.WriteInt(m_cv_count);
  rc = rc && file.WriteInt(0) && file.WriteInt(0);
  rc = rc && file.WriteBoundingBox(ON_BoundingBox());
  rc = rc && file.WriteInt(knot_count);
  for (int i = 0; rc && i < knot_count; ++i)
    rc = file.WriteDouble(m_knot[i]);
  rc = rc && file.WriteInt(cv_count);
  for (int i = 0; rc && i < cv_count; ++i)
    rc = file.WriteDouble(cvdim, CV(i));
  return rc;
}

bool ON_NurbsCurve::Read(ON_BinaryArchive& file) {
  Destroy();
  int major = 0, minor = 0;
  if (!file.Read3dmChunkVersion(&major, &minor) || major != 1) return false;
  int dim = 0, is_rat = 0, order = 0, cv_count = 0, reserved = 0;
  bool rc = file.ReadInt(&dim) && file.ReadInt(&is_rat) && file.ReadInt(&order) &&
            file.ReadInt(&cv_count) && file.ReadInt(&reserved) && file.ReadInt(&reserved);
  ON_BoundingBox bbox;
  rc = rc && file.ReadBoundingBox(bbox);
  if (!rc) return false;
  int knot_count = 0;
  if (!file.ReadInt(&knot_count)) return false;
  if (order == 0 && cv_count == 0 && knot_count == 0) {
    // An empty curve: nothing but an empty CV count follows.
    int empty_cv_count = 0;
    return file.ReadInt(&empty_cv_count) && empty_cv_count == 0;
  }
  if (dim < 1 || dim > 64 || (is_rat != 0 && is_rat != 1) || order < 2 || order > kMaxOrder ||
      cv_count < order || cv_count > INT_MAX - order)
    return false;
  if (knot_count != 0 && knot_count != order + cv_count - 2) return false;
  const int cvdim = dim + is_rat;
  // Counts come from the file: make sure the chunk holds that many numbers before allocating.
  const size_t doubles = (size_t)knot_count + (size_t)cv_count * (size_t)cvdim;
  if (!file.CountFitsInChunk(doubles, sizeof(double)) || !Create(dim, is_rat != 0, order, cv_count))
    return false;
  rc = knot_count == 0 || file.ReadDouble(knot_count, m_knot);
  int stored_cv_count = 0;
  rc = rc && file.ReadInt(&stored_cv_count);
  if (rc && stored_cv_count > 0) rc = file.ReadDouble((size_t)cv_count * cvdim, m_cv);
  if (!rc) Destroy();
  return rc;
}

// ---------------------------------------------------------------------------------------------
// Domain and evaluation

ON_Interval ON_NurbsCurve::Domain() const {
  if (m_order < 2 || m_cv_count < m_order || !m_knot) return ON_Interval();
  return ON_Interval(m_knot[m_order - 2], m_knot[m_cv_count - 1]);
}

bool ON_NurbsCurve::SetDomain(double t0, double t1) {
  if (!(t0 < t1) || m_order < 2 || !m_knot) return false;
  const double d0 = m_knot[m_order - 2];
  const double d1 = m_knot[m_cv_count - 1];
  if (d0 == t0 && d1 == t1) return true;
  if (!(d0 < d1)) return false;
  // Knots in the first half map from the start, those in the second from the end, so that
  // both ends land exactly on t0 and t1.
  const double mid = 0.5 * (d0 + d1);
  const double scale = (t1 - t0) / (d1 - d0);
  const int count = KnotCount();
  for (int i = 0; i < count; ++i) {
    const double x = m_knot[i];
    m_knot[i] = (x <= mid) ? (x - d0) * scale + t0 : (x - d1) * scale + t1;
  }
  return true;
}

int ON_NurbsCurve::SpanCount() const {
  if (m_order < 2 || m_cv_count < m_order || !m_knot) return 0;
  int count = 0;
  for (int i = m_order - 2; i < m_cv_count - 1; ++i)
    if (m_knot[i] < m_knot[i + 1]) ++count;
  return count;
}

bool ON_NurbsCurve::GetSpanVector(double* s) const {
  if (!s || m_order < 2 || m_cv_count < m_order || !m_knot) return false;
  int j = 0;
  s[j++] = m_knot[m_order - 2];
  for (int i = m_order - 2; i < m_cv_count - 1; ++i)
    if (m_knot[i] < m_knot[i + 1]) s[j++] = m_knot[i + 1];
  return true;
}

bool ON_NurbsCurve::Evaluate(double t, int der_count, int v_stride, double* v, int side,
                             int* hint) const {
  if (m_order < 2 || m_cv_count < m_order || !m_knot || !m_cv) return false;
  const int span = ON_NurbsSpanIndex(m_order, m_cv_count, m_knot, t, side, hint ? *hint : 0);
  if (hint) *hint = span;
  return ON_EvaluateNurbsSpan(m_dim, m_is_rat != 0, m_order, m_knot + span, m_cv_stride, CV(span),
                              der_count, t, v_stride, v);
}

// ---------------------------------------------------------------------------------------------
// Structure edits

bool ON_NurbsCurve::MakeRational() {
  if (m_is_rat) return true;
  if (m_order < 2 || !m_cv) return false;
  Spline s = Unpack(*this);
  Spline r = s;
  r.rat = true;
  r.cv.assign((size_t)r.n * r.cvdim(), 0.0);
  for (int i = 0; i < s.n; ++i) {
    std::memcpy(r.CV(i), s.CV(i), sizeof(double) * s.dim);
    r.CV(i)[s.dim] = 1.0;
  }
  return Pack(r, *this);
}

bool ON_NurbsCurve::MakeNonRational() {
  if (!m_is_rat) return true;
  for (int i = 0; i < m_cv_count; ++i)
    if (Weight(i) != 1.0) return false;
  Spline s = Unpack(*this);
  Spline r = s;
  r.rat = false;
  r.cv.assign((size_t)r.n * r.cvdim(), 0.0);
  for (int i = 0; i < s.n; ++i)
    std::memcpy(r.CV(i), s.CV(i), sizeof(double) * s.dim);
  return Pack(r, *this);
}

bool ON_NurbsCurve::ChangeDimension(int desired_dimension) {
  if (desired_dimension < 1 || m_order < 2 || !m_cv) return false;
  if (desired_dimension == m_dim) return true;
  Spline s = Unpack(*this);
  Spline r = s;
  r.dim = desired_dimension;
  r.cv.assign((size_t)r.n * r.cvdim(), 0.0);
  const int keep = s.dim < r.dim ? s.dim : r.dim;
  for (int i = 0; i < s.n; ++i) {
    std::memcpy(r.CV(i), s.CV(i), sizeof(double) * keep);
    if (s.rat) r.CV(i)[r.dim] = s.CV(i)[s.dim];
  }
  return Pack(r, *this);
}

bool ON_NurbsCurve::IsClamped(int end) const {
  return ON_IsKnotVectorClamped(m_order, m_cv_count, m_knot, end);
}

bool ON_NurbsCurve::ClampEnd(int end) {
  if (!IsValid()) return false;
  // Nothing to cut at clamped ends: the curve stays as it is (it is repacked only where it is
  // spread out or a view of buffers it does not own, which repacking changes).
  if (IsClamped(end) && m_cv_stride == CVSize() && m_knot_capacity > 0 && m_cv_capacity > 0)
    return true;
  Spline s = Unpack(*this);
  const double d0 = s.k[s.order - 2];
  const double d1 = s.k[s.n - 1];
  bool rc = true;
  if ((end == 0 || end == 2) && !IsClamped(0)) rc = CutStart(s, d0);
  if (rc && (end == 1 || end == 2) && !ON_IsKnotVectorClamped(s.order, s.n, s.k.data(), 1))
    rc = CutEnd(s, d1);
  return rc && Pack(s, *this);
}

bool ON_NurbsCurve::InsertKnot(double knot_value, int knot_multiplicity) {
  if (!IsValid() || knot_multiplicity < 1 || knot_multiplicity > Degree()) return false;
  const ON_Interval d = Domain();
  if (!(knot_value > d[0] && knot_value < d[1])) return false;
  Spline s = Unpack(*this);
  for (int m = Multiplicity(s, knot_value); m < knot_multiplicity; ++m)
    InsertOnce(s, ON_NurbsSpanIndex(s.order, s.n, s.k.data(), knot_value, 1, 0), knot_value);
  return Pack(s, *this);
}

bool ON_NurbsCurve::IncreaseDegree(int desired_degree) {
  if (!IsValid() || desired_degree < Degree()) return false;
  if (desired_degree == Degree()) return true;
  if (!ClampEnd(2)) return false;
  Spline s = Unpack(*this);
  while (s.degree() < desired_degree)
    if (!ElevateOnce(s)) return false;
  return Pack(s, *this);
}

bool ON_NurbsCurve::Trim(const ON_Interval& sub_domain) {
  if (!IsValid()) return false;
  const ON_Interval d = Domain();
  double s0 = sub_domain[0] > d[0] ? sub_domain[0] : d[0];
  double s1 = sub_domain[1] < d[1] ? sub_domain[1] : d[1];
  if (!(s0 < s1)) return false;
  if (s0 == d[0] && s1 == d[1] && IsClamped(2)) return true;
  Spline s = Unpack(*this);
  if (!CutEnd(s, s1) || !CutStart(s, s0)) return false;
  return Pack(s, *this);
}

bool ON_NurbsCurve::Reverse() {
  if (m_order < 2 || m_cv_count < m_order || !m_knot || !m_cv) return false;
  const int cvdim = CVSize();
  std::vector<double> tmp(cvdim);
  for (int i = 0, j = m_cv_count - 1; i < j; ++i, --j) {
    std::memcpy(tmp.data(), CV(i), sizeof(double) * cvdim);
    std::memcpy(CV(i), CV(j), sizeof(double) * cvdim);
    std::memcpy(CV(j), tmp.data(), sizeof(double) * cvdim);
  }
  const int count = KnotCount();
  for (int i = 0, j = count - 1; i <= j; ++i, --j) {
    const double a = m_knot[i];
    const double b = m_knot[j];
    m_knot[i] = -b;
    m_knot[j] = -a;
  }
  return true;
}

bool ON_NurbsCurve::Append(const ON_NurbsCurve& next_curve) {
  if (!next_curve.IsValid()) return false;
  if (m_order < 2 || m_cv_count < m_order || !m_knot || !m_cv) {
    *this = next_curve;
    return true;
  }
  if (!IsValid()) return false;
  std::vector<ON_NurbsCurve> pair{*this, next_curve};
  ON_NurbsCurve joined;
  if (!ON_JoinNurbsCurves(pair, joined)) return false;
  *this = std::move(joined);
  return true;
}

bool ON_JoinNurbsCurves(std::vector<ON_NurbsCurve>& curves, ON_NurbsCurve& joined) {
  if (curves.empty()) return false;
  int degree = 0, dim = 0;
  bool rat = false;
  for (const ON_NurbsCurve& c : curves) {
    if (!c.IsValid()) return false;
    degree = std::max(degree, c.Degree());
    dim = std::max(dim, c.m_dim);
    rat = rat || c.m_is_rat != 0;
  }
  if (curves.size() == 1) {
    joined = curves[0];
    return true;
  }
  const size_t last = curves.size() - 1;
  for (size_t i = 0; i <= last; ++i) {
    ON_NurbsCurve& c = curves[i];
    bool rc = c.IncreaseDegree(degree) && c.ChangeDimension(dim) && (!rat || c.MakeRational());
    // Joints are clamped on both sides; the chain's own ends stay as they are.
    rc = rc && (i == 0 || c.ClampEnd(0)) && (i == last || c.ClampEnd(1));
    if (!rc) return false;
  }
  Spline acc = Unpack(curves[0]);
  const int cvdim = acc.cvdim();
  for (size_t i = 1; i <= last; ++i) {
    Spline nxt = Unpack(curves[i]);
    if (acc.rat) {
      // Scale the next curve's homogeneous points so the shared point carries one weight.
      const double w1 = acc.CV(acc.n - 1)[acc.dim];
      const double w0 = nxt.CV(0)[nxt.dim];
      if (w0 != w1 && w0 != 0.0) {
        const double f = w1 / w0;
        for (double& x : nxt.cv)
          x *= f;
      }
    }
    const double dk = acc.k[acc.n - 1] - nxt.k[nxt.order - 2];
    for (size_t j = (size_t)nxt.order - 1; j < nxt.k.size(); ++j)
      acc.k.push_back(nxt.k[j] + dk);
    acc.cv.insert(acc.cv.end(), nxt.cv.begin() + cvdim, nxt.cv.end());
    acc.n += nxt.n - 1;
  }
  return Pack(acc, joined);
}

int ON_NurbsCurve::GetNurbForm(ON_NurbsCurve& nurbs, double, const ON_Interval* subdomain) const {
  if (!IsValid()) return 0;
  if (&nurbs != this) nurbs = *this;
  if (subdomain && !nurbs.Trim(*subdomain)) return 0;
  return 1;
}
