// The helpers the legacy brep readers share (opennurbs_brep_rebuild.h).
#include "opennurbs_brep_rebuild.h"

#include <cmath>
#include <numeric>

#include "opennurbs_archive.h"
#include "opennurbs_nurbscurve.h"
#include "opennurbs_polycurve.h"

// Each item starts as a set of its own, with itself as parent.
ON_LegacyCornerSets::ON_LegacyCornerSets(size_t n) : m_parent(n) {
  std::iota(m_parent.begin(), m_parent.end(), 0);
}

size_t ON_LegacyCornerSets::Find(size_t i) {
  while (m_parent[i] != i) {
    // Path halving links each visited item to its grandparent, which shortens later finds. For
    // example, the chain 3→2→1→0 becomes 3→1 and 1→0 after one Find(3).
    m_parent[i] = m_parent[m_parent[i]];
    i = m_parent[i];
  }
  return i;
}

bool ON_LegacySamePoint(const ON_3dPoint& a, const ON_3dPoint& b) {
  const double abs_tol = 1.0 / 4294967296.0;    // 2^-32
  const double rel_tol = 1.0 / 4398046511104.0; // 2^-42
  for (int k = 0; k < 3; k++) {
    const double d = std::fabs(a[k] - b[k]);
    // A coordinate differs only when the gap exceeds both bounds. For example, 1e6 against
    // 1e6+1e-7 gives a gap of 1e-7, which is above 2^-32 but below 2e6·2^-42 ≈ 4.5e-7, so the two
    // coordinates match.
    if (d > abs_tol && d > (std::fabs(a[k]) + std::fabs(b[k])) * rel_tol) return false;
  }
  return true;
}

bool ON_LegacyCurveIsClosed(const ON_Curve* curve) {
  if (!curve) return false;
  if (const ON_PolyCurve* poly = ON_PolyCurve::Cast(curve)) {
    const int n = poly->Count();
    // A poly-curve of one segment is judged by that segment's own rule.
    if (n == 1) return ON_LegacyCurveIsClosed(poly->SegmentCurve(0));
    for (int i = 0; i + 1 < n; i++) {
      const ON_Curve* a = poly->SegmentCurve(i);
      const ON_Curve* b = poly->SegmentCurve(i + 1);
      // With several segments, each segment's end must meet the next one's start. The poly-curve
      // then still goes through the generic end test below.
      if (!a || !b || !ON_LegacySamePoint(a->PointAtEnd(), b->PointAtStart())) return false;
    }
  } else if (const ON_NurbsCurve* nurbs = ON_NurbsCurve::Cast(curve)) {
    if (nurbs->CVCount() < 4) return false;
    if (nurbs->IsPeriodic()) return true;
  }
  const ON_Interval d = curve->Domain();
  const ON_3dPoint p0 = curve->PointAt(d[0]);
  if (!ON_LegacySamePoint(p0, curve->PointAt(d[1]))) return false;
  return !ON_LegacySamePoint(p0, curve->PointAt(d.ParameterAt(1.0 / 3.0))) &&
         !ON_LegacySamePoint(p0, curve->PointAt(d.ParameterAt(2.0 / 3.0)));
}

bool ON_LegacySkipInlineMeshes(ON_BinaryArchive& archive, int face_count) {
  for (int i = 0; i < face_count; i++) {
    unsigned char flag = 0;
    if (!archive.ReadChar(&flag) || flag > 1) return false;
    if (!flag) continue;
    ON_Object* mesh = nullptr;
    const int rc = archive.ReadObject(&mesh);
    // The mesh is discarded whether or not the read succeeded; only the return code decides
    // failure.
    delete mesh;
    if (rc == 0) return false;
  }
  return true;
}
