// ON_PolyCurve: segment bookkeeping, evaluation, archive record and the joined NURBS form.
#include "opennurbs_polycurve.h"

#include <cmath>
#include <vector>

#include "opennurbs_archive.h"
#include "opennurbs_nurbscurve.h"

// Ties ON_PolyCurve to its class id with ON_Curve as its base class.
ON_OBJECT_IMPLEMENT(ON_PolyCurve, ON_Curve, "4ED7D4E0-E947-11d3-BFE5-0010830122F0");

// Rhino-internal class ids whose records hold poly-curve data.
static ON_ClassIdAlias s_old_poly_curve("EF638317-154B-11d4-8000-0010830122F0", "ON_PolyCurve");

// Reserves one more joint than segments, since n segments have n+1 joint parameters.
ON_PolyCurve::ON_PolyCurve(int capacity) : m_segment(capacity), m_t(capacity + 1) {}

void ON_PolyCurve::Destroy() {
  m_segment.Destroy();
  m_t.Destroy();
}

// Returns null when the index is out of range; the pointer stays held by m_segment.
ON_Curve* ON_PolyCurve::SegmentCurve(int segment_index) const {
  if (segment_index < 0 || segment_index >= m_segment.Count()) return nullptr;
  return m_segment[segment_index];
}

// Gives an empty interval when m_t has no entry at segment_index+1.
ON_Interval ON_PolyCurve::SegmentDomain(int segment_index) const {
  if (segment_index < 0 || segment_index + 1 >= m_t.Count()) return ON_Interval();
  return ON_Interval(m_t[segment_index], m_t[segment_index + 1]);
}

// The first segment starts at its own domain start, and each later one adds its domain length.
// Segments with domains [0,2] then [5,8] give m_t {0,2,5}. When m_t is out of step with m_segment,
// false is returned and the curve is not taken.
bool ON_PolyCurve::Append(ON_Curve* curve) {
  if (!curve) return false;
  const ON_Interval d = curve->Domain();
  if (m_segment.Count() == 0) {
    m_t.SetCount(0);
    m_t.Append(d[0]);
  } else if (m_t.Count() != m_segment.Count() + 1) {
    return false;
  }
  m_segment.Append(curve);
  m_t.Append(m_t[m_t.Count() - 1] + d.Length());
  return true;
}

// Extends the domain backward. m_t {0,2} with a curve of length 3 becomes {-3,0,2}. On an empty
// poly-curve this goes through Append instead.
bool ON_PolyCurve::Prepend(ON_Curve* curve) {
  if (!curve || m_t.Count() != m_segment.Count() + 1) return false;
  const ON_Interval d = curve->Domain();
  if (m_segment.Count() == 0) return Append(curve);
  m_segment.Insert(0, curve);
  m_t.Insert(0, m_t[0] - d.Length());
  return true;
}

// Needs at least one segment, every segment non-null and valid, and strictly increasing joints.
bool ON_PolyCurve::IsValid(ON_TextLog*) const {
  const int count = m_segment.Count();
  if (count < 1 || m_t.Count() != count + 1) return false;
  for (int i = 0; i < count; ++i) {
    if (!m_segment[i] || !m_segment[i]->IsValid() || !(m_t[i] < m_t[i + 1])) return false;
  }
  return true;
}

// Layout is the segment count, two ints, a box and the joint parameters, then each segment as a
// nested object. Read takes them in the same order, and a null segment makes writing fail.
bool ON_PolyCurve::Write(ON_BinaryArchive& file) const {
  const int count = m_segment.Count();
  bool rc = file.Write3dmChunkVersion(1, 0) && file.WriteInt(count) && file.WriteInt(0) &&
            file.WriteInt(0) && file.WriteBoundingBox(ON_BoundingBox()) && file.WriteArray(m_t);
  for (int i = 0; rc && i < count; ++i)
    rc = m_segment[i] && file.WriteObject(*m_segment[i]);
  return rc;
}

bool ON_PolyCurve::Read(ON_BinaryArchive& file) {
  Destroy();
  int major = 0, minor = 0, count = 0, reserved = 0;
  ON_BoundingBox bbox;
  bool rc = file.Read3dmChunkVersion(&major, &minor) && file.ReadInt(&count) &&
            file.ReadInt(&reserved) && file.ReadInt(&reserved) && file.ReadBoundingBox(bbox) &&
            file.ReadArray(m_t);
  // Every segment record takes more than its chunk header: refuse counts the chunk cannot hold.
  // (The parameter count is compared less one, so that no count read can overflow.)
  rc = rc && count >= 0 && m_t.Count() - 1 == count && file.CountFitsInChunk((size_t)count, 8);
  // Reserves only after the count has passed the checks above.
  if (rc) m_segment.Reserve(count);
  for (int i = 0; rc && i < count; ++i) {
    ON_Object* obj = nullptr;
    // Only a return of 1 from ReadObject counts as success.
    rc = file.ReadObject(&obj) == 1;
    ON_Curve* curve = ON_Curve::Cast(obj);
    if (!curve) {
      // A missing or non-curve segment breaks the chain.
      delete obj;
      rc = false;
      break;
    }
    // From here the poly-curve holds the segment read.
    m_segment.Append(curve);
  }
  if (!rc) return false;
  const int writer = file.ArchiveOpenNURBSVersion();
  // Nested poly-curves are flattened only for archives whose writer version is positive and below
  // this threshold.
  if (writer > 0 && writer < 200304080) FlattenNestedSegments();
  count = m_segment.Count();
  // Snap joint parameters that differ from the segments' own domains by rounding noise.
  for (int i = 1; i <= count; ++i) {
    const ON_Interval before = m_segment[i - 1]->Domain();
    const double s = before[1];
    if (m_t[i] == s) continue;
    double len = before.Length();
    if (i < count) {
      const ON_Interval after = m_segment[i]->Domain();
      // A joint between two segments is snapped only when the next segment starts at the same
      // value. The tolerance then uses the shorter of the two domain lengths.
      if (after[0] != s) continue;
      if (after.Length() < len) len = after.Length();
    }
    // For example, segment end 1.0, m_t[i] 1.0000000001 and length 1: the difference 1e-10 is
    // below 1.49e-8, so m_t[i] becomes 1.0.
    if (std::fabs(m_t[i] - s) <= len * ON_SQRT_EPSILON) m_t[i] = s;
  }
  return true;
}

void ON_PolyCurve::FlattenNestedSegments() {
  // Old writers could store poly-curves inside poly-curves; their segments are moved up here,
  // each mapped onto its part of the outer segment's parameter interval.
  ON_CurveArray segments;
  ON_SimpleArray<double> t;
  t.Append(m_t[0]);
  for (int i = 0; i < m_segment.Count(); ++i) {
    ON_PolyCurve* inner = ON_PolyCurve::Cast(m_segment[i]);
    // A segment that is not a poly-curve, or whose joints are out of step, is kept as it is with
    // its outer end parameter.
    if (!inner || inner->Count() < 1 || inner->m_t.Count() != inner->Count() + 1) {
      segments.Append(m_segment[i]);
      t.Append(m_t[i + 1]);
      continue;
    }
    // Recurses first, so deeper nesting is already flat when its segments are moved up.
    inner->FlattenNestedSegments();
    const ON_Interval outer(m_t[i], m_t[i + 1]);
    const ON_Interval d = inner->Domain();
    for (int k = 0; k < inner->Count(); ++k) {
      segments.Append(inner->m_segment[k]);
      // For an outer part [0,10] and inner joints {0,1,4}, inner joint 1 normalizes to 0.25 and
      // maps to 2.5. The last inner segment takes m_t[i+1] exactly, so no rounding drift reaches
      // the outer joint.
      t.Append(k + 1 == inner->Count()
                   ? m_t[i + 1]
                   : outer.ParameterAt(d.NormalizedParameterAt(inner->m_t[k + 1])));
    }
    inner->m_segment.SetCount(0); // its segments now belong to this curve
    delete inner;
  }
  m_segment.SetCount(0);
  m_segment.Append(segments.Count(), segments.Array());
  // After the pointers are copied into m_segment, the temporary list is emptied so m_segment is
  // the only array holding them.
  segments.SetCount(0);
  m_t = t;
}

bool ON_PolyCurve::Transform(const ON_Xform& xform) {
  bool rc = m_segment.Count() > 0;
  for (int i = 0; i < m_segment.Count(); ++i)
    rc = m_segment[i] && m_segment[i]->Transform(xform) && rc;
  return rc;
}

int ON_PolyCurve::Dimension() const {
  // Uses the first segment's dimension, or 0 when there is none or it is null.
  return m_segment.Count() > 0 && m_segment[0] ? m_segment[0]->Dimension() : 0;
}

bool ON_PolyCurve::GetBBox(double* boxmin, double* boxmax, bool bGrowBox) const {
  bool rc = false;
  for (int i = 0; i < m_segment.Count(); ++i) {
    // The first segment that yields a box uses the caller's bGrowBox, and later ones grow it. The
    // result is true if any segment gave a box.
    if (m_segment[i] && m_segment[i]->GetBBox(boxmin, boxmax, bGrowBox || rc)) rc = true;
  }
  return rc;
}

ON_Interval ON_PolyCurve::Domain() const {
  // With fewer than two joints the domain is an empty interval.
  if (m_t.Count() < 2) return ON_Interval();
  return ON_Interval(m_t[0], m_t[m_t.Count() - 1]);
}

// Rescales joints linearly and leaves the segments' own domains alone. Domain [0,4] with joint 1
// set to (10,20) gives 10+1*10/4 = 12.5. The ends are set exactly.
bool ON_PolyCurve::SetDomain(double t0, double t1) {
  const ON_Interval d = Domain();
  if (!(t0 < t1) || !d.IsIncreasing()) return false;
  const int last = m_t.Count() - 1;
  for (int i = 1; i < last; ++i)
    m_t[i] = t0 + (m_t[i] - d[0]) * (t1 - t0) / d.Length();
  m_t[0] = t0;
  m_t[last] = t1;
  return true;
}

// Sums the segments' span counts, giving 0 if any segment is null.
int ON_PolyCurve::SpanCount() const {
  int count = 0;
  for (int i = 0; i < m_segment.Count(); ++i) {
    if (!m_segment[i]) return 0;
    count += m_segment[i]->SpanCount();
  }
  return count;
}

// s needs SpanCount()+1 entries. Interior span breaks are mapped into each segment's part of the
// domain. Each joint is written once as m_t[i+1], so shared ends are not repeated.
bool ON_PolyCurve::GetSpanVector(double* s) const {
  if (!s || m_segment.Count() < 1 || m_t.Count() != m_segment.Count() + 1) return false;
  int j = 0;
  s[j] = m_t[0];
  for (int i = 0; i < m_segment.Count(); ++i) {
    const ON_Curve* c = m_segment[i];
    const int spans = c ? c->SpanCount() : 0;
    std::vector<double> local(spans + 1);
    if (spans < 1 || !c->GetSpanVector(local.data())) return false;
    const ON_Interval d = c->Domain();
    const ON_Interval seg(m_t[i], m_t[i + 1]);
    for (int k = 1; k < spans; ++k)
      s[++j] = seg.ParameterAt(d.NormalizedParameterAt(local[k]));
    s[++j] = m_t[i + 1];
  }
  return true;
}

// Reports the highest degree among non-null segments.
int ON_PolyCurve::Degree() const {
  int degree = 0;
  for (int i = 0; i < m_segment.Count(); ++i)
    if (m_segment[i] && m_segment[i]->Degree() > degree) degree = m_segment[i]->Degree();
  return degree;
}

// At a joint, side < 0 stays on the segment before it and other sides move to the one after. With
// m_t {0,1,3}, t=1 gives 0 for side -1 and 1 for side 0. Values beyond either end clamp to the
// first or last segment, so t=5 gives 1.
int ON_PolyCurve::SegmentIndex(double t, int side) const {
  const int count = m_segment.Count();
  int i = 0;
  while (i < count - 1 && (side < 0 ? t > m_t[i + 1] : t >= m_t[i + 1]))
    ++i;
  return i;
}

bool ON_PolyCurve::Evaluate(double t, int der_count, int v_stride, double* v, int side,
                            int* hint) const {
  const int count = m_segment.Count();
  if (!v || count < 1 || m_t.Count() != count + 1) return false;
  const int i = SegmentIndex(t, side);
  if (hint) *hint = i;
  const ON_Curve* c = m_segment[i];
  if (!c) return false;
  const ON_Interval d = c->Domain();
  const ON_Interval seg(m_t[i], m_t[i + 1]);
  // Rejects a zero-length part, which would divide by zero in the mapping below.
  if (!(seg.Length() != 0.0)) return false;
  const double s = d.ParameterAt(seg.NormalizedParameterAt(t));
  if (!c->Evaluate(s, der_count, v_stride, v, side)) return false;
  // Derivatives scale with the ratio of the two parameter lengths.
  const double rate = d.Length() / seg.Length();
  double factor = 1.0;
  for (int k = 1; k <= der_count; ++k) {
    factor *= rate;
    for (int m = 0; m < c->Dimension(); ++m)
      v[k * v_stride + m] *= factor;
  }
  return true;
}

int ON_PolyCurve::IsPolyline(ON_SimpleArray<ON_3dPoint>* pline_points,
                             ON_SimpleArray<double>* pline_t) const {
  ON_SimpleArray<ON_3dPoint> points;
  ON_SimpleArray<double> params;
  for (int i = 0; i < m_segment.Count(); ++i) {
    ON_SimpleArray<ON_3dPoint> p;
    ON_SimpleArray<double> t;
    // Any segment that is not a polyline of at least two points makes the whole result 0.
    if (!m_segment[i] || m_segment[i]->IsPolyline(&p, &t) < 2) return 0;
    const ON_Interval d = m_segment[i]->Domain();
    const ON_Interval seg(m_t[i], m_t[i + 1]);
    // After the first segment, each segment's first point repeats the previous end and is dropped.
    for (int k = (i == 0 ? 0 : 1); k < p.Count(); ++k) {
      points.Append(p[k]);
      params.Append(seg.ParameterAt(d.NormalizedParameterAt(t[k])));
    }
  }
  if (points.Count() < 2) return 0;
  if (pline_points) *pline_points = points;
  if (pline_t) *pline_t = params;
  return points.Count();
}

// Reverses each segment, then the segment order, then negates the joints. m_t {0,1,3} becomes
// {-3,-1,0}.
bool ON_PolyCurve::Reverse() {
  const int count = m_segment.Count();
  if (count < 1 || m_t.Count() != count + 1) return false;
  for (int i = 0; i < count; ++i)
    if (!m_segment[i] || !m_segment[i]->Reverse()) return false;
  m_segment.Reverse();
  m_t.Reverse();
  for (int i = 0; i < m_t.Count(); ++i)
    m_t[i] = -m_t[i];
  return true;
}

bool ON_PolyCurve::SetStartPoint(ON_3dPoint start_point) {
  // Only the first segment changes; with no segments, SegmentCurve gets -1 and returns null, so
  // this returns false.
  ON_Curve* c = SegmentCurve(0);
  return c && c->SetStartPoint(start_point);
}

bool ON_PolyCurve::SetEndPoint(ON_3dPoint end_point) {
  ON_Curve* c = SegmentCurve(m_segment.Count() - 1);
  return c && c->SetEndPoint(end_point);
}

// Returns 0 if empty or any segment gives 0. It returns 2 if some segment gives 2 and none gives
// 0, and otherwise 1. A 1 after a 2 does not reset the result.
int ON_PolyCurve::HasNurbForm() const {
  int rc = m_segment.Count() > 0 ? 1 : 0;
  for (int i = 0; rc && i < m_segment.Count(); ++i) {
    const int r = m_segment[i] ? m_segment[i]->HasNurbForm() : 0;
    if (r == 0 || r == 2) rc = r;
  }
  return rc;
}

int ON_PolyCurve::GetNurbForm(ON_NurbsCurve& nurbs, double tolerance,
                              const ON_Interval* subdomain) const {
  const int count = m_segment.Count();
  if (count < 1 || m_t.Count() != count + 1) return 0;
  const ON_Interval domain = Domain();
  // The sub-domain must lie inside the domain and be increasing, or 0 is returned.
  const bool bTrim = subdomain && *subdomain != domain;
  if (bTrim && !((*subdomain)[0] >= domain[0] && (*subdomain)[1] <= domain[1] &&
                 (*subdomain)[0] < (*subdomain)[1]))
    return 0;
  ON_NurbsCurve result;
  int rc = 1;
  for (int i = 0; i < count; ++i) {
    // When trimming, segments wholly outside the sub-domain are skipped. For sub-domain [1,2], a
    // part [2,3] is left out.
    if (bTrim && (m_t[i + 1] <= (*subdomain)[0] || m_t[i] >= (*subdomain)[1])) continue;
    const ON_Curve* c = m_segment[i];
    ON_NurbsCurve piece;
    const int r = c ? c->GetNurbForm(piece, tolerance) : 0;
    // Each piece is reparameterized to its joints before joining.
    if (r == 0 || !piece.SetDomain(m_t[i], m_t[i + 1]) || !result.Append(piece)) return 0;
    if (r == 2) rc = 2;
  }
  if (bTrim && !result.Trim(*subdomain)) return 0;
  // nurbs is assigned only on success, so every failure path leaves it unchanged.
  nurbs = std::move(result);
  return rc;
}
