// Knot-vector and span arithmetic of B-splines (see opennurbs_knot.h for the convention).
#include "opennurbs_knot.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <vector>

#include "opennurbs_defines.h"

// Returns 0 for an order below 2, for fewer control points than the order, or when order +
// cv_count would overflow an int; otherwise order 4 with 6 control points gives 4 + 6 - 2 = 8
// knots.
int ON_KnotCount(int order, int cv_count) {
  if (order < 2 || cv_count < order || cv_count > INT_MAX - order) return 0;
  return order + cv_count - 2;
}

// Returns 0 on bad input. Example: order 3, five control points, knots [0,0,1,2,3,3], so k =
// [0,1,2,3], n = 4 and last_span = 2. With t = 1.5 the search ends with lo = 1. With t = 2, side 0
// gives span 2 and side -1 gives span 1.
int ON_NurbsSpanIndex(int order, int cv_count, const double* knot, double t, int side, int hint) {
  const int last_span = cv_count - order;
  if (order < 2 || last_span < 0 || !knot) return 0;
  // Spans are addressed by their left knot knot[i+k-2]; search that sub-array.
  const double* k = knot + (order - 2);
  const int n = last_span + 2; // k[0] .. k[n-1] are the span boundaries
  int lo = 0;
  int hi = n - 1;
  // A hint is used as the search's lower bound only when it is a real span index whose left knot
  // does not lie past t; otherwise the search starts from span 0.
  if (hint > 0 && hint <= last_span && k[hint] <= t) lo = hint;
  // Find the largest i with k[i] <= t (side >= 0) or k[i] < t (side < 0), i in [0, n-2].
  while (hi - lo > 1) {
    const int mid = (lo + hi) / 2;
    const bool go_right = side < 0 ? (k[mid] < t) : (k[mid] <= t);
    if (go_right)
      lo = mid;
    else
      hi = mid;
  }
  int i = lo;
  if (i > last_span) i = last_span;
  // Step over empty spans toward the inside of the domain.
  while (i < last_span && !(k[i] < k[i + 1]))
    ++i;
  while (i > 0 && !(k[i] < k[i + 1]))
    --i;
  return i;
}

// Returns 0 for a null array or an index outside the knot count, including when the order and
// count are invalid. Example: knots [0,0,1,1,1,2] at index 3 give first = 2, last = 4 and
// multiplicity 3.
int ON_KnotMultiplicity(int order, int cv_count, const double* knot, int knot_index) {
  const int count = ON_KnotCount(order, cv_count);
  if (!knot || knot_index < 0 || knot_index >= count) return 0;
  const double value = knot[knot_index];
  int first = knot_index;
  while (first > 0 && knot[first - 1] == value)
    --first;
  int last = knot_index;
  while (last + 1 < count && knot[last + 1] == value)
    ++last;
  return last - first + 1;
}

// Because knots do not decrease, comparing only the first and last of the order - 1 knots at an
// end shows whether they are all equal. For example, with order 4 the start is clamped when
// knot[0] == knot[2].
bool ON_IsKnotVectorClamped(int order, int cv_count, const double* knot, int end) {
  if (order < 2 || cv_count < order || !knot) return false;
  const int count = order + cv_count - 2;
  bool start_ok = true;
  bool end_ok = true;
  if (end == 0 || end == 2) start_ok = knot[0] == knot[order - 2];
  if (end == 1 || end == 2) end_ok = knot[cv_count - 1] == knot[count - 1];
  return start_ok && end_ok;
}

// Needs degree 2 or more, at least 2*degree control points and a start that is not clamped. period
// is the domain length, from knot[degree-1] to knot[cv_count-1].
bool ON_IsKnotVectorPeriodic(int order, int cv_count, const double* knot) {
  const int degree = order - 1;
  if (degree < 2 || cv_count < 2 * degree || !knot) return false;
  if (ON_IsKnotVectorClamped(order, cv_count, knot, 0)) return false;
  const double period = knot[cv_count - 1] - knot[degree - 1];
  if (!(period > 0.0)) return false;
  // The tolerance scales with the period, so the test does not depend on the parameter scale.
  const double tol = period * ON_SQRT_EPSILON;
  // The knot spacing repeats one period later around both ends of the domain.
  for (int i = 0; i + cv_count - degree < order + cv_count - 2 && i < 2 * degree - 1; ++i) {
    const double shifted = knot[i + cv_count - degree] - knot[i];
    if (std::fabs(shifted - period) > tol) return false;
  }
  return true;
}

bool ON_IsValidKnotVector(int order, int cv_count, const double* knot) {
  if (order < 2 || cv_count < order || !knot) return false;
  const int count = order + cv_count - 2;
  for (int i = 0; i < count; ++i) {
    if (!std::isfinite(knot[i])) return false;
    if (i > 0 && knot[i] < knot[i - 1]) return false;
  }
  // No knot may be repeated more than degree times, and the domain must not be empty.
  for (int i = 0; i + order - 1 < count; ++i) {
    // knot[i+degree] must exceed knot[i]. With order 3, the knots [0,0,0,...] fail at i = 0.
    if (!(knot[i + order - 1] > knot[i])) return false;
  }
  return knot[order - 2] < knot[cv_count - 1];
}

// Rejects a delta that is not positive, including NaN. Example: order 4, 6 control points, delta
// 1: step = i - 2 clamped to [0,3], giving [0,0,0,1,2,3,3,3].
bool ON_MakeClampedUniformKnotVector(int order, int cv_count, double* knot, double delta) {
  if (order < 2 || cv_count < order || !knot || !(delta > 0.0)) return false;
  const int count = order + cv_count - 2;
  for (int i = 0; i < count; ++i) {
    int step = i - (order - 2);
    if (step < 0) step = 0;
    if (step > cv_count - order + 1) step = cv_count - order + 1;
    knot[i] = step * delta;
  }
  return true;
}

namespace {

// Zero-filled doubles for one evaluation: on the stack for the usual small orders, from the heap
// beyond that, so that evaluating a point allocates nothing.
template <std::size_t N> class ScratchDoubles {
public:
  // Only the first count entries are zero-filled. Callers must not index past count, because
  // operator[] does no bounds check.
  explicit ScratchDoubles(std::size_t count) : m_data(m_local) {
    if (count > N) {
      m_heap.assign(count, 0.0);
      m_data = m_heap.data();
    } else {
      std::fill(m_local, m_local + count, 0.0);
    }
  }
  // Copying is deleted because m_data may point into the object's own m_local. A copy would keep
  // pointing at the source's buffer.
  ScratchDoubles(const ScratchDoubles&) = delete;
  ScratchDoubles& operator=(const ScratchDoubles&) = delete;
  double* data() { return m_data; }
  double& operator[](std::size_t i) { return m_data[i]; }

private:
  double m_local[N];
  std::vector<double> m_heap;
  // Points at either m_local or m_heap's storage, chosen once in the constructor.
  double* m_data;
};

// Values and derivatives of the order nonzero basis functions on one span (the classic
// triangular scheme), ders[d*order + j] for d = 0..der_count, j = 0..degree.
bool BasisDerivatives(int order, const double* knot, double t, int der_count, double* ders) {
  // knot holds the span's 2p knots, and the span is [knot[p-1], knot[p]]. left[j] and right[j] are
  // distances from t to the knots j places before and after it. Index 0 of both is unused.
  const int p = order - 1;
  ScratchDoubles<64> ndu(static_cast<std::size_t>(order) * order);
  ScratchDoubles<16> left(order), right(order);
  auto NDU = [&](int r, int c) -> double& { return ndu[r * order + c]; };
  NDU(0, 0) = 1.0;
  for (int j = 1; j <= p; ++j) {
    left[j] = t - knot[p - j];
    right[j] = knot[p - 1 + j] - t;
    double saved = 0.0;
    for (int r = 0; r < j; ++r) {
      // The lower triangle of ndu stores knot differences knot[p+r] - knot[p-j+r], and the upper
      // triangle stores basis values. A zero difference, such as an empty span at j = 1, would
      // divide by zero, so the function fails instead.
      NDU(j, r) = right[r + 1] + left[j - r];
      if (NDU(j, r) == 0.0) return false;
      const double temp = NDU(r, j - 1) / NDU(j, r);
      NDU(r, j) = saved + right[r + 1] * temp;
      saved = left[j - r] * temp;
    }
    NDU(j, j) = saved;
  }
  // Column p of ndu holds the order nonzero basis values at t. These become derivative row 0.
  for (int j = 0; j <= p; ++j)
    ders[j] = NDU(j, p);
  // Derivatives above the degree are identically zero, so only n = min(der_count, p) rows are
  // computed. The zero-filled rows above n are written next.
  const int n = der_count < p ? der_count : p;
  for (int d = p + 1; d <= der_count; ++d)
    for (int j = 0; j <= p; ++j)
      ders[d * order + j] = 0.0;
  ScratchDoubles<32> a(2 * static_cast<std::size_t>(order));
  // a holds two rows of coefficients, selected by s1 and s2, which are swapped after each
  // derivative order. Row s1 is the previous order and row s2 the one being built.
  for (int r = 0; r <= p; ++r) {
    int s1 = 0, s2 = 1;
    a[0] = 1.0;
    for (int k = 1; k <= n; ++k) {
      double d = 0.0;
      const int rk = r - k, pk = p - k;
      if (r >= k) {
        a[s2 * order + 0] = a[s1 * order + 0] / NDU(pk + 1, rk);
        d = a[s2 * order + 0] * NDU(rk, pk);
      }
      const int j1 = rk >= -1 ? 1 : -rk;
      const int j2 = (r - 1 <= pk) ? k - 1 : p - r;
      for (int j = j1; j <= j2; ++j) {
        a[s2 * order + j] = (a[s1 * order + j] - a[s1 * order + j - 1]) / NDU(pk + 1, rk + j);
        d += a[s2 * order + j] * NDU(rk + j, pk);
      }
      if (r <= pk) {
        a[s2 * order + k] = -a[s1 * order + k - 1] / NDU(pk + 1, r);
        d += a[s2 * order + k] * NDU(r, pk);
      }
      ders[k * order + r] = d;
      std::swap(s1, s2);
    }
  }
  // Multiplies row k by p!/(p-k)!. For p = 3 the factors are 3, 6 and 6 for k = 1, 2 and 3.
  double factor = p;
  for (int k = 1; k <= n; ++k) {
    for (int j = 0; j <= p; ++j)
      ders[k * order + j] *= factor;
    factor *= (p - k);
  }
  return true;
}

// Each step keeps b equal to C(n-k+i, i), so no fractions build up. For n = 4 and k = 2, b goes 1
// → 3 → 6.
double Binomial(int n, int k) {
  double b = 1.0;
  for (int i = 1; i <= k; ++i)
    b = b * (n - k + i) / i;
  return b;
}

} // namespace

// Rejects an output stride shorter than dim. cv holds order points, each with dim+1 coordinates
// when rational, weight last.
bool ON_EvaluateNurbsSpan(int dim, bool is_rat, int order, const double* knot, int cv_stride,
                          const double* cv, int der_count, double t, int v_stride, double* v) {
  if (dim < 1 || order < 2 || !knot || !cv || !v || der_count < 0 || v_stride < dim) return false;
  const int cvdim = is_rat ? dim + 1 : dim;
  ScratchDoubles<64> ders(static_cast<std::size_t>(der_count + 1) * order);
  if (!BasisDerivatives(order, knot, t, der_count, ders.data())) return false;
  // Homogeneous derivatives first.
  ScratchDoubles<64> h(static_cast<std::size_t>(der_count + 1) * cvdim);
  for (int d = 0; d <= der_count; ++d) {
    for (int j = 0; j < order; ++j) {
      const double b = ders[d * order + j];
      const double* c = cv + j * cv_stride;
      for (int m = 0; m < cvdim; ++m)
        h[d * cvdim + m] += b * c[m];
    }
  }
  if (!is_rat) {
    for (int d = 0; d <= der_count; ++d)
      for (int m = 0; m < dim; ++m)
        v[d * v_stride + m] = h[d * cvdim + m];
    return true;
  }
  // w0 is the weight of the point itself. A zero weight leaves the rational point undefined and
  // fails.
  const double w0 = h[dim];
  if (w0 == 0.0) return false;
  // Quotient rule: C(d) = (A(d) - sum_{i=1..d} binom(d,i) w(i) C(d-i)) / w.
  for (int d = 0; d <= der_count; ++d) {
    for (int m = 0; m < dim; ++m) {
      double value = h[d * cvdim + m];
      for (int i = 1; i <= d; ++i)
        value -= Binomial(d, i) * h[i * cvdim + dim] * v[(d - i) * v_stride + m];
      v[d * v_stride + m] = value / w0;
    }
  }
  return true;
}

// Copies the order control points into scratch space so that cv is not changed.
bool ON_EvaluateNurbsBlossom(int cvdim, int order, int cv_stride, const double* cv,
                             const double* knot, const double* args, double* out) {
  if (cvdim < 1 || order < 2 || !cv || !knot || !args || !out) return false;
  const int p = order - 1;
  ScratchDoubles<64> d(static_cast<std::size_t>(order) * cvdim);
  for (int j = 0; j < order; ++j)
    for (int m = 0; m < cvdim; ++m)
      d[j * cvdim + m] = cv[j * cv_stride + m];
  // de Boor's triangle with a different argument at each level: at level r, point j
  // (r <= j <= p) blends points j-1 and j over the knot interval [knot[j-1], knot[j+p-r]].
  for (int r = 1; r <= p; ++r) {
    const double x = args[r - 1];
    // j runs downward so that d[j-1] still holds the previous level when d[j] is overwritten. For
    // order 2: a = (x - knot[0])/(knot[1] - knot[0]), and out = (1-a)·cv0 + a·cv1. A zero-length
    // knot interval fails.
    for (int j = p; j >= r; --j) {
      const double k0 = knot[j - 1];
      const double k1 = knot[j + p - r];
      const double span = k1 - k0;
      if (span == 0.0) return false;
      const double a = (x - k0) / span;
      for (int m = 0; m < cvdim; ++m)
        d[j * cvdim + m] = (1.0 - a) * d[(j - 1) * cvdim + m] + a * d[j * cvdim + m];
    }
  }
  for (int m = 0; m < cvdim; ++m)
    out[m] = d[p * cvdim + m];
  return true;
}

// Returns false for a non-positive dim or a null point.
bool ON_PointsAreCoincident(int dim, const double* a, const double* b) {
  if (dim < 1 || !a || !b) return false;
  for (int i = 0; i < dim; ++i) {
    // Each coordinate gets an absolute tolerance plus a part relative to the larger magnitude of
    // the pair, so large coordinates tolerate larger differences.
    const double scale = std::fabs(a[i]) > std::fabs(b[i]) ? std::fabs(a[i]) : std::fabs(b[i]);
    const double tol = ON_ZERO_TOLERANCE + scale * ON_SQRT_EPSILON * ON_SQRT_EPSILON;
    if (std::fabs(a[i] - b[i]) > tol) return false;
  }
  return true;
}
