// ON_NurbsSurface: storage, evaluation, structure edits, tensor products and the archive
// record (chunk 1.0).
#include "opennurbs_nurbssurface.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "opennurbs_archive.h"
#include "opennurbs_knot.h"
#include "opennurbs_nurbscurve.h"

ON_OBJECT_IMPLEMENT(ON_NurbsSurface, ON_Surface, "4ED7D4DE-E947-11d3-BFE5-0010830122F0");

namespace {

// Upper bound for orders and per-direction CV counts read from files: far above any real
// surface, low enough that every size product below stays inside int.
constexpr int kMaxOrder = 64;
// Allows up to 2^20 CVs per direction. Create caps the product of both counts separately,
// computing it in long long.
constexpr int kMaxCVCount = 1 << 20;
// Create and Read share this dimension limit. It also keeps dim + is_rat small in every CV size
// product.
constexpr int kMaxDimension = 16;

// Direction indices are only 0 and 1. The accessors below return 0 or an empty value for any other
// direction.
bool DirOk(int dir) {
  return dir == 0 || dir == 1;
}

} // namespace

ON_NurbsSurface::ON_NurbsSurface() = default;

ON_NurbsSurface::ON_NurbsSurface(int dimension, bool bIsRational, int order0, int order1,
                                 int cv_count0, int cv_count1) {
  // The result of Create is dropped. On bad sizes or a failed allocation, the new surface is
  // simply empty, with null arrays and zero counts.
  Create(dimension, bIsRational, order0, order1, cv_count0, cv_count1);
}

ON_NurbsSurface::ON_NurbsSurface(const ON_NurbsSurface& src) : ON_Surface(src) {
  // The base copy runs first. CopyFrom then gives this object its own freshly allocated knots and
  // CVs.
  CopyFrom(src);
}

ON_NurbsSurface& ON_NurbsSurface::operator=(const ON_NurbsSurface& src) {
  // The self-check matters because CopyFrom starts with Destroy, which would free src's arrays
  // before reading them.
  if (this != &src) {
    ON_Surface::operator=(src);
    CopyFrom(src);
  }
  return *this;
}

namespace {
// Zero-filled knots or control points from the toolkit's storage; null when out of memory.
double* ZeroDoubles(int count) {
  void* p = ON_Malloc(sizeof(double) * (size_t)count);
  if (p) std::memset(p, 0, sizeof(double) * (size_t)count);
  return static_cast<double*>(p);
}
} // namespace

ON_NurbsSurface::~ON_NurbsSurface() {
  Destroy();
}

void ON_NurbsSurface::Destroy() {
  for (int dir = 0; dir < 2; dir++) {
    // Memory is freed only when a capacity is recorded; a pointer with zero capacity is just
    // reset. Every count returns to 0 so the surface reads as empty.
    if (m_knot_capacity[dir] > 0) ON_Free(m_knot[dir]);
    m_knot[dir] = nullptr;
    m_knot_capacity[dir] = 0;
    m_order[dir] = 0;
    m_cv_count[dir] = 0;
    m_cv_stride[dir] = 0;
  }
  if (m_cv_capacity > 0) ON_Free(m_cv);
  m_cv = nullptr;
  m_cv_capacity = 0;
  m_dim = 0;
  m_is_rat = 0;
}

bool ON_NurbsSurface::Create(int dimension, bool bIsRational, int order0, int order1, int cv_count0,
                             int cv_count1) {
  // Earlier contents are released first, so a failed Create leaves an empty surface.
  Destroy();
  // Each direction needs at least as many CVs as its order; for example, order 4 needs 4 or more
  // CVs.
  if (dimension < 1 || dimension > kMaxDimension || order0 < 2 || order1 < 2 ||
      order0 > kMaxOrder || order1 > kMaxOrder || cv_count0 < order0 || cv_count1 < order1 ||
      cv_count0 > kMaxCVCount || cv_count1 > kMaxCVCount)
    return false;
  const long long cvsize = dimension + (bIsRational ? 1 : 0);
  // This is computed in long long because two counts of up to 2^20 each would overflow int. The
  // cap of 2^28 doubles keeps m_cv_capacity and every CV offset inside int.
  const long long doubles = cvsize * cv_count0 * cv_count1;
  if (doubles > (1LL << 28)) return false;
  m_dim = dimension;
  m_is_rat = bIsRational ? 1 : 0;
  m_order[0] = order0;
  m_order[1] = order1;
  m_cv_count[0] = cv_count0;
  m_cv_count[1] = cv_count1;
  // CVs are stored row by row: the second index moves by one CV, the first by a whole row. For a
  // rational 3-D surface with 4 x 5 CVs, cvsize is 4, m_cv_stride is {20, 4}, and CV(2, 3) starts
  // at 2*20 + 3*4 = 52.
  m_cv_stride[1] = static_cast<int>(cvsize);
  m_cv_stride[0] = static_cast<int>(cvsize) * cv_count1;
  for (int dir = 0; dir < 2; dir++) {
    m_knot_capacity[dir] = ON_KnotCount(m_order[dir], m_cv_count[dir]);
    m_knot[dir] = ZeroDoubles(m_knot_capacity[dir]);
  }
  // Capacities are recorded for every array, so that when one allocation fails, Destroy below
  // frees the ones that succeeded.
  m_cv_capacity = static_cast<int>(doubles);
  m_cv = ZeroDoubles(m_cv_capacity);
  if (!m_knot[0] || !m_knot[1] || !m_cv) {
    Destroy();
    return false;
  }
  return true;
}

void ON_NurbsSurface::CopyFrom(const ON_NurbsSurface& src) {
  Destroy();
  // A source with any array missing leaves this surface empty.
  if (!src.m_cv || !src.m_knot[0] || !src.m_knot[1]) return;
  if (!Create(src.m_dim, src.m_is_rat != 0, src.m_order[0], src.m_order[1], src.m_cv_count[0],
              src.m_cv_count[1]))
    return;
  for (int dir = 0; dir < 2; dir++)
    std::copy(src.m_knot[dir], src.m_knot[dir] + KnotCount(dir), m_knot[dir]);
  const int cvsize = CVSize();
  // Copying CV by CV through CV() follows each surface's own strides, so the source layout need
  // not match the fresh row-major one.
  for (int i = 0; i < m_cv_count[0]; i++)
    for (int j = 0; j < m_cv_count[1]; j++)
      std::copy(src.CV(i, j), src.CV(i, j) + cvsize, CV(i, j));
}

int ON_NurbsSurface::Order(int dir) const {
  return DirOk(dir) ? m_order[dir] : 0;
}
int ON_NurbsSurface::CVCount(int dir) const {
  return DirOk(dir) ? m_cv_count[dir] : 0;
}
int ON_NurbsSurface::CVCount() const {
  return m_cv_count[0] * m_cv_count[1];
}

int ON_NurbsSurface::KnotCount(int dir) const {
  // Gives order + CV count - 2 knots; for example, order 4 with 7 CVs has 9 knots.
  return DirOk(dir) ? ON_KnotCount(m_order[dir], m_cv_count[dir]) : 0;
}

int ON_NurbsSurface::Degree(int dir) const {
  return DirOk(dir) ? m_order[dir] - 1 : 0;
}

double ON_NurbsSurface::Knot(int dir, int knot_index) const {
  // Out-of-range directions and indices read as 0.0 rather than failing.
  if (!DirOk(dir) || !m_knot[dir] || knot_index < 0 || knot_index >= KnotCount(dir)) return 0.0;
  return m_knot[dir][knot_index];
}

bool ON_NurbsSurface::SetKnot(int dir, int knot_index, double knot_value) {
  if (!DirOk(dir) || !m_knot[dir] || knot_index < 0 || knot_index >= KnotCount(dir)) return false;
  m_knot[dir][knot_index] = knot_value;
  return true;
}

bool ON_NurbsSurface::MakeClampedUniformKnotVector(int dir, double delta) {
  if (!DirOk(dir) || !m_knot[dir]) return false;
  return ON_MakeClampedUniformKnotVector(m_order[dir], m_cv_count[dir], m_knot[dir], delta);
}

double* ON_NurbsSurface::CV(int i, int j) const {
  // Returns null for any index outside the grid or when no CVs exist. The setters and getters
  // below rely on this to reject bad indices.
  if (!m_cv || i < 0 || j < 0 || i >= m_cv_count[0] || j >= m_cv_count[1]) return nullptr;
  return m_cv + static_cast<size_t>(i) * m_cv_stride[0] + static_cast<size_t>(j) * m_cv_stride[1];
}

double ON_NurbsSurface::Weight(int i, int j) const {
  const double* cv = CV(i, j);
  // Non-rational surfaces, and indices that CV() rejects, report weight 1.
  return (cv && m_is_rat) ? cv[m_dim] : 1.0;
}

bool ON_NurbsSurface::SetCV(int i, int j, const ON_3dPoint& point) {
  double* cv = CV(i, j);
  if (!cv) return false;
  const double xyz[3] = {point.x, point.y, point.z};
  // The current weight is kept and the point is stored premultiplied by it. For example, a
  // rational CV with weight 2 set to (1, 2, 3) becomes (2, 4, 6, 2). Coordinates past dim are
  // dropped, and dimensions above 3 get zeros.
  const double w = m_is_rat ? cv[m_dim] : 1.0;
  for (int k = 0; k < m_dim; k++)
    cv[k] = (k < 3 ? xyz[k] : 0.0) * w;
  return true;
}

bool ON_NurbsSurface::SetCV(int i, int j, const ON_4dPoint& point) {
  double* cv = CV(i, j);
  if (!cv) return false;
  const double xyzw[4] = {point.x, point.y, point.z, point.w};
  // Rational CVs take the homogeneous values unchanged. A non-rational CV stores the Euclidean
  // point: (2, 4, 6, 2) becomes (1, 2, 3), and weight 0 is refused.
  if (m_is_rat) {
    for (int k = 0; k < m_dim; k++)
      cv[k] = k < 3 ? xyzw[k] : 0.0;
    cv[m_dim] = point.w;
    return true;
  }
  if (point.w == 0.0) return false;
  for (int k = 0; k < m_dim; k++)
    cv[k] = (k < 3 ? xyzw[k] : 0.0) / point.w;
  return true;
}

bool ON_NurbsSurface::GetCV(int i, int j, ON_3dPoint& point) const {
  const double* cv = CV(i, j);
  if (!cv) return false;
  // Divides out the weight. Coordinates beyond dim stay 0, and a zero weight fails.
  const double w = m_is_rat ? cv[m_dim] : 1.0;
  if (w == 0.0) return false;
  double xyz[3] = {0.0, 0.0, 0.0};
  for (int k = 0; k < m_dim && k < 3; k++)
    xyz[k] = cv[k] / w;
  point = ON_3dPoint(xyz[0], xyz[1], xyz[2]);
  return true;
}

bool ON_NurbsSurface::GetCV(int i, int j, ON_4dPoint& point) const {
  const double* cv = CV(i, j);
  if (!cv) return false;
  double xyz[3] = {0.0, 0.0, 0.0};
  for (int k = 0; k < m_dim && k < 3; k++)
    xyz[k] = cv[k];
  // Coordinates come back as stored, already multiplied by the weight, with weight 1 for
  // non-rational surfaces.
  point = ON_4dPoint(xyz[0], xyz[1], xyz[2], m_is_rat ? cv[m_dim] : 1.0);
  return true;
}

bool ON_NurbsSurface::MakeRational() {
  if (m_is_rat) return true;
  if (!m_cv) return false;
  // The rational copy is built aside and then assigned, so a failed allocation leaves this surface
  // untouched. With weight 1, the homogeneous coordinates equal the old Euclidean ones.
  ON_NurbsSurface rational;
  if (!rational.Create(m_dim, true, m_order[0], m_order[1], m_cv_count[0], m_cv_count[1]))
    return false;
  for (int dir = 0; dir < 2; dir++)
    std::copy(m_knot[dir], m_knot[dir] + KnotCount(dir), rational.m_knot[dir]);
  for (int i = 0; i < m_cv_count[0]; i++) {
    for (int j = 0; j < m_cv_count[1]; j++) {
      std::copy(CV(i, j), CV(i, j) + m_dim, rational.CV(i, j));
      rational.CV(i, j)[m_dim] = 1.0;
    }
  }
  *this = rational;
  return true;
}

bool ON_NurbsSurface::IsValid(ON_TextLog*) const {
  if (m_dim < 1 || !m_cv) return false;
  for (int dir = 0; dir < 2; dir++) {
    if (m_order[dir] < 2 || m_cv_count[dir] < m_order[dir] || !m_knot[dir]) return false;
    if (!ON_IsValidKnotVector(m_order[dir], m_cv_count[dir], m_knot[dir])) return false;
  }
  // Only exact zero weights are rejected here.
  if (m_is_rat) {
    for (int i = 0; i < m_cv_count[0]; i++)
      for (int j = 0; j < m_cv_count[1]; j++)
        if (!(Weight(i, j) != 0.0)) return false;
  }
  return true;
}

ON_Interval ON_NurbsSurface::Domain(int dir) const {
  if (!DirOk(dir) || !m_knot[dir] || m_order[dir] < 2) return ON_Interval();
  // The domain runs from knot order-2 to knot cv_count-1. For order 4 with 7 CVs and knots
  // 0,0,0,1,2,3,4,4,4, that is [knot 2, knot 6] = [0, 4].
  return ON_Interval(m_knot[dir][m_order[dir] - 2], m_knot[dir][m_cv_count[dir] - 1]);
}

bool ON_NurbsSurface::SetDomain(int dir, double t0, double t1) {
  if (!DirOk(dir) || !m_knot[dir] || !(t0 < t1)) return false;
  const ON_Interval d = Domain(dir);
  const double d0 = d[0], d1 = d[1];
  if (!(d0 < d1)) return false;
  // Returning early keeps the knots bit-identical when the domain already matches.
  if (d0 == t0 && d1 == t1) return true;
  // Knots below the middle are mapped from the start and the rest from the end, so that both
  // domain ends come out exactly.
  const double mid = 0.5 * (d0 + d1);
  const double scale = (t1 - t0) / (d1 - d0);
  const int knot_count = KnotCount(dir);
  for (int k = 0; k < knot_count; k++) {
    double& x = m_knot[dir][k];
    // Mapping [0, 4] to [10, 12] gives scale 0.5 and mid 2. Knot 1 maps to 10.5, knot 3 maps to (3
    // - 4) * 0.5 + 12 = 11.5, and clamped end knots land exactly on 10 and 12.
    x = (x <= mid) ? (x - d0) * scale + t0 : (x - d1) * scale + t1;
  }
  return true;
}

int ON_NurbsSurface::SpanCount(int dir) const {
  if (!DirOk(dir) || !m_knot[dir]) return 0;
  int count = 0;
  // Counts strictly increasing knot pairs inside the domain, so repeated interior knots add
  // nothing. Order 4 with knots 0,0,0,1,2,3,4,4,4 gives 4 spans.
  for (int k = m_order[dir] - 2; k < m_cv_count[dir] - 1; k++)
    if (m_knot[dir][k] < m_knot[dir][k + 1]) count++;
  return count;
}

bool ON_NurbsSurface::GetSpanVector(int dir, double* span_vector) const {
  if (!DirOk(dir) || !m_knot[dir] || !span_vector) return false;
  const int first = m_order[dir] - 2;
  const int last = m_cv_count[dir] - 1;
  int n = 0;
  // The caller must supply SpanCount(dir) + 1 doubles: the domain start followed by the end of
  // each span, for example 0,1,2,3,4.
  span_vector[n++] = m_knot[dir][first];
  for (int k = first; k < last; k++)
    if (m_knot[dir][k] < m_knot[dir][k + 1]) span_vector[n++] = m_knot[dir][k + 1];
  return true;
}

bool ON_NurbsSurface::Evaluate(double s, double t, int der_count, int v_stride, double* v, int side,
                               int*) const {
  // Only positions are produced: any derivative request fails, and the hint is ignored. The whole
  // surface is validated on every call, which scans all weights when it is rational.
  if (der_count != 0 || !v || v_stride < m_dim || !IsValid()) return false;
  const int cvsize = CVSize();
  const int order0 = m_order[0], order1 = m_order[1];
  const int span0 = ON_NurbsSpanIndex(order0, m_cv_count[0], m_knot[0], s, side);
  // The same side is used in both directions to choose the span at a knot.
  const int span1 = ON_NurbsSpanIndex(order1, m_cv_count[1], m_knot[1], t, side);
  // First the order0 rows of the span in the second direction, then the column they give;
  // homogeneous coordinates are blended linearly and divided at the end.
  std::vector<double> column(static_cast<size_t>(order0) * cvsize);
  for (int r = 0; r < order0; r++) {
    // Row r of the span is walked along the second direction with stride m_cv_stride[1]. The knot
    // pointer is offset by the span index so the helper sees that span's knots.
    if (!ON_EvaluateNurbsSpan(cvsize, false, order1, m_knot[1] + span1, m_cv_stride[1],
                              CV(span0 + r, span1), 0, t, cvsize, &column[r * cvsize]))
      return false;
  }
  std::vector<double> point(cvsize);
  // The order0 partial results are contiguous, so the second pass uses cvsize as its stride.
  if (!ON_EvaluateNurbsSpan(cvsize, false, order0, m_knot[0] + span0, cvsize, column.data(), 0, s,
                            cvsize, point.data()))
    return false;
  const double w = m_is_rat ? point[m_dim] : 1.0;
  // A zero blended weight fails, and non-rational points use weight 1. Only the first m_dim
  // entries of v are written.
  if (w == 0.0) return false;
  for (int k = 0; k < m_dim; k++)
    v[k] = point[k] / w;
  return true;
}

bool ON_NurbsSurface::Transpose() {
  if (!m_cv) return false;
  // Built in a separate surface because orders, counts and strides all swap. The knot vectors
  // trade directions, and CV(i, j) moves to (j, i).
  ON_NurbsSurface t;
  if (!t.Create(m_dim, m_is_rat != 0, m_order[1], m_order[0], m_cv_count[1], m_cv_count[0]))
    return false;
  std::copy(m_knot[1], m_knot[1] + KnotCount(1), t.m_knot[0]);
  std::copy(m_knot[0], m_knot[0] + KnotCount(0), t.m_knot[1]);
  const int cvsize = CVSize();
  for (int i = 0; i < m_cv_count[0]; i++)
    for (int j = 0; j < m_cv_count[1]; j++)
      std::copy(CV(i, j), CV(i, j) + cvsize, t.CV(j, i));
  *this = t;
  return true;
}

bool ON_NurbsSurface::Reverse(int dir) {
  if (!DirOk(dir) || !m_cv || !m_knot[dir]) return false;
  const int knot_count = KnotCount(dir);
  double* knot = m_knot[dir];
  // Reversing and negating maps the domain [a, b] to [-b, -a], so knots 0,0,0,1,2,3,4,4,4 become
  // -4,-4,-4,-3,-2,-1,0,0,0.
  std::reverse(knot, knot + knot_count);
  for (int k = 0; k < knot_count; k++)
    knot[k] = -knot[k];
  const int cvsize = CVSize();
  const int n0 = m_cv_count[0], n1 = m_cv_count[1];
  for (int i = 0; i < n0; i++) {
    for (int j = 0; j < n1; j++) {
      // CV i pairs with n0-1-i in direction 0, and j pairs with n1-1-j in direction 1. With an odd
      // count, the middle row pairs with itself and stays put.
      const int i2 = dir == 0 ? n0 - 1 - i : i;
      const int j2 = dir == 1 ? n1 - 1 - j : j;
      // Each pair is swapped once: only from its first member.
      if ((dir == 0 && i >= i2) || (dir == 1 && j >= j2)) continue;
      std::swap_ranges(CV(i, j), CV(i, j) + cvsize, CV(i2, j2));
    }
  }
  return true;
}

bool ON_NurbsSurface::IsClosed(int dir) const {
  if (!DirOk(dir) || !IsValid()) return false;
  // Closed when the first and last rows of CVs coincide (clamped) or when the surface's
  // boundary points on both sides coincide at the span points of the other direction.
  const int other = 1 - dir;
  const ON_Interval d = Domain(dir);
  const ON_Interval od = Domain(other);
  // The loop includes both ends, so samples + 1 points are checked across the other direction's
  // domain; 4 CVs there give 9 intervals and 10 points.
  const int samples = 2 * m_cv_count[other] + 1;
  for (int k = 0; k <= samples; k++) {
    const double x = od.ParameterAt(static_cast<double>(k) / samples);
    const ON_3dPoint a = dir == 0 ? PointAt(d[0], x) : PointAt(x, d[0]);
    const ON_3dPoint b = dir == 0 ? PointAt(d[1], x) : PointAt(x, d[1]);
    const double pa[3] = {a.x, a.y, a.z}, pb[3] = {b.x, b.y, b.z};
    // The toolkit helper judges coincidence on 3-D points, so coordinates beyond the third are not
    // compared.
    if (!ON_PointsAreCoincident(3, pa, pb)) return false;
  }
  return true;
}

bool ON_NurbsSurface::GetBBox(double* boxmin, double* boxmax, bool bGrowBox) const {
  if (!m_cv || m_dim < 1 || !boxmin || !boxmax) return false;
  // The control hull holds the surface; this is the box the archive record carries, too.
  std::vector<double> lo(m_dim), hi(m_dim);
  bool first = true;
  for (int i = 0; i < m_cv_count[0]; i++) {
    for (int j = 0; j < m_cv_count[1]; j++) {
      const double* cv = CV(i, j);
      const double w = m_is_rat ? cv[m_dim] : 1.0;
      // CVs with zero weight are left out of the box.
      if (w == 0.0) continue;
      for (int k = 0; k < m_dim; k++) {
        const double x = cv[k] / w;
        if (first || x < lo[k]) lo[k] = x;
        if (first || x > hi[k]) hi[k] = x;
      }
      first = false;
    }
  }
  // If no CV is usable, the caller's box is not touched.
  if (first) return false;
  // The box grows only when asked and when the incoming box is valid, with min <= max in every
  // coordinate. Otherwise it is overwritten.
  bool grow = bGrowBox;
  for (int k = 0; k < m_dim && grow; k++)
    grow = boxmin[k] <= boxmax[k];
  for (int k = 0; k < m_dim; k++) {
    boxmin[k] = grow ? std::min(boxmin[k], lo[k]) : lo[k];
    boxmax[k] = grow ? std::max(boxmax[k], hi[k]) : hi[k];
  }
  return true;
}

bool ON_NurbsSurface::Transform(const ON_Xform& xform) {
  // Only 3-D surfaces are transformed.
  if (!m_cv || m_dim != 3) return false;
  for (int i = 0; i < m_cv_count[0]; i++) {
    for (int j = 0; j < m_cv_count[1]; j++) {
      double* cv = CV(i, j);
      // The matrix is applied to the homogeneous CV (x, y, z, w), so projective transforms change
      // rational weights.
      const double w = m_is_rat ? cv[3] : 1.0;
      double out[4];
      for (int r = 0; r < 4; r++)
        out[r] = xform.m_xform[r][0] * cv[0] + xform.m_xform[r][1] * cv[1] +
                 xform.m_xform[r][2] * cv[2] + xform.m_xform[r][3] * w;
      if (m_is_rat) {
        std::copy(out, out + 4, cv);
      } else {
        // A non-rational CV whose transformed weight is 0 stops the loop, and the CVs already
        // visited stay transformed.
        if (out[3] == 0.0) return false;
        for (int k = 0; k < 3; k++)
          cv[k] = out[k] / out[3];
      }
    }
  }
  return true;
}

int ON_NurbsSurface::GetNurbForm(ON_NurbsSurface& nurbs, double) const {
  // Copies itself into nurbs unless asked for itself. Returns 1 for a valid surface and 0
  // otherwise, making the copy either way.
  if (&nurbs != this) nurbs = *this;
  return IsValid() ? 1 : 0;
}

bool ON_NurbsSurface::CreateTensorProduct(const ON_NurbsCurve& curve_u,
                                          const ON_NurbsCurve& curve_v,
                                          const TensorCombine& combine) {
  if (!curve_u.IsValid() || !curve_v.IsValid() || !combine) return false;
  // The result is always 3-D, and rational when either curve is.
  const bool rational = curve_u.IsRational() || curve_v.IsRational();
  if (!Create(3, rational, curve_u.Order(), curve_v.Order(), curve_u.CVCount(), curve_v.CVCount()))
    return false;
  for (int k = 0; k < curve_u.KnotCount(); k++)
    m_knot[0][k] = curve_u.Knot(k);
  for (int k = 0; k < curve_v.KnotCount(); k++)
    m_knot[1][k] = curve_v.Knot(k);
  for (int i = 0; i < m_cv_count[0]; i++) {
    ON_3dPoint a;
    curve_u.GetCV(i, a);
    const double wa = curve_u.Weight(i);
    for (int j = 0; j < m_cv_count[1]; j++) {
      ON_3dPoint b;
      curve_v.GetCV(j, b);
      const ON_3dPoint c = combine(a, b);
      // The weights multiply and premultiply the combined point: wA = 2, wB = 3 and combine giving
      // (1, 0, 0) store (6, 0, 0, 6).
      const double w = wa * curve_v.Weight(j);
      double* cv = CV(i, j);
      cv[0] = c.x * (rational ? w : 1.0);
      cv[1] = c.y * (rational ? w : 1.0);
      cv[2] = c.z * (rational ? w : 1.0);
      if (rational) cv[3] = w;
    }
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Archive record: chunk 1.0 (the only version there is).

bool ON_NurbsSurface::Write(ON_BinaryArchive& archive) const {
  // An empty surface writes zero knot and CV counts instead of arrays.
  const bool has_data = m_cv && m_knot[0] && m_knot[1];
  // Header layout, which Read expects in the same order: version, dim, rational flag, two orders,
  // two CV counts, two reserved zeros and an empty bounding box.
  bool ok = archive.Write3dmChunkVersion(1, 0) && archive.WriteInt(m_dim) &&
            archive.WriteInt(m_is_rat) && archive.WriteInt(m_order[0]) &&
            archive.WriteInt(m_order[1]) && archive.WriteInt(m_cv_count[0]) &&
            archive.WriteInt(m_cv_count[1]) && archive.WriteInt(0) && archive.WriteInt(0) &&
            archive.WriteBoundingBox(ON_BoundingBox());
  for (int dir = 0; dir < 2 && ok; dir++) {
    const int knot_count = has_data ? KnotCount(dir) : 0;
    ok = archive.WriteInt(knot_count) && archive.WriteDouble(knot_count, m_knot[dir]);
  }
  const int cv_total = has_data ? CVCount() : 0;
  ok = ok && archive.WriteInt(cv_total);
  const int cvsize = CVSize();
  // CVs go out row-major by first index, cvsize doubles each, homogeneous as stored.
  for (int i = 0; i < m_cv_count[0] && ok && cv_total > 0; i++)
    for (int j = 0; j < m_cv_count[1] && ok; j++)
      ok = archive.WriteDouble(cvsize, CV(i, j));
  return ok;
}

bool ON_NurbsSurface::ReadKnots(ON_BinaryArchive& archive, int dir) {
  int knot_count = 0;
  if (!archive.ReadInt(&knot_count)) return false;
  // A zero count is accepted and leaves the knots that Create zeroed. Any other count must equal
  // KnotCount(dir) exactly.
  if (knot_count == 0) return true;
  if (knot_count != KnotCount(dir)) return false;
  return archive.ReadDouble(knot_count, m_knot[dir]);
}

bool ON_NurbsSurface::ReadCVs(ON_BinaryArchive& archive) {
  int cv_total = 0;
  if (!archive.ReadInt(&cv_total)) return false;
  // As with knots, a zero total keeps the zeroed CVs, and any other total must match the grid.
  if (cv_total == 0) return true;
  if (cv_total != CVCount()) return false;
  const int cvsize = CVSize();
  for (int i = 0; i < m_cv_count[0]; i++)
    for (int j = 0; j < m_cv_count[1]; j++)
      if (!archive.ReadDouble(cvsize, CV(i, j))) return false;
  return true;
}

bool ON_NurbsSurface::Read(ON_BinaryArchive& archive) {
  // Starts from empty so every failure below leaves an empty surface.
  Destroy();
  int major = 0, minor = 0;
  // Only major version 1 is read; the minor number is not checked.
  if (!archive.Read3dmChunkVersion(&major, &minor) || major != 1) return false;
  int dim = 0, is_rat = 0, order[2] = {0, 0}, cv_count[2] = {0, 0}, reserved = 0;
  ON_BoundingBox unused_box;
  bool ok = archive.ReadInt(&dim) && archive.ReadInt(&is_rat) && archive.ReadInt(&order[0]) &&
            archive.ReadInt(&order[1]) && archive.ReadInt(&cv_count[0]) &&
            archive.ReadInt(&cv_count[1]) && archive.ReadInt(&reserved) &&
            archive.ReadInt(&reserved) && archive.ReadBoundingBox(unused_box);
  // The flag must be exactly 0 or 1 because it is added to dim to give the CV size.
  if (!ok || (is_rat != 0 && is_rat != 1)) return false;
  // The sizes decide an allocation: the CVs alone need this many bytes, which the chunk must
  // still hold, so a forged count cannot make us allocate what the file does not contain.
  if (dim < 1 || dim > kMaxDimension || order[0] < 2 || order[1] < 2 || cv_count[0] < 1 ||
      cv_count[1] < 1 || cv_count[0] > kMaxCVCount || cv_count[1] > kMaxCVCount)
    return false;
  // For a rational 3-D surface with 4 x 5 CVs this is 80 doubles, so 640 bytes must remain in the
  // chunk before anything is allocated.
  const size_t doubles = static_cast<size_t>(dim + is_rat) * static_cast<size_t>(cv_count[0]) *
                         static_cast<size_t>(cv_count[1]);
  if (!archive.CountFitsInChunk(doubles, sizeof(double)) ||
      !Create(dim, is_rat != 0, order[0], order[1], cv_count[0], cv_count[1])) {
    Destroy();
    return false;
  }
  // Reads direction 0 knots, then direction 1 knots, then the CVs, matching Write.
  ok = ReadKnots(archive, 0) && ReadKnots(archive, 1) && ReadCVs(archive);
  if (!ok) Destroy();
  return ok;
}
