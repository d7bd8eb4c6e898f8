// ON_PlaneSurface: evaluation through the extents mapping, NURBS form and the archive record
// (chunk 1.1; 1.0 files carry no extents).
#include "opennurbs_planesurface.h"

#include <algorithm>

#include "opennurbs_archive.h"
#include "opennurbs_nurbssurface.h"

// A rectangle of an ON_Plane. Each parameter's domain maps linearly onto an extents interval of
// plane x or y coordinates, and that coordinate is then evaluated on the plane. Transpose and
// Reverse change the plane's axes together with the intervals, so every point of the surface stays
// where it was. Writing stores chunk version 1.1 (plane, both domains, both extents). Reading a
// 1.0 record sets the extents equal to the domains, which makes the mapping the identity.
ON_OBJECT_IMPLEMENT(ON_PlaneSurface, ON_Surface, "4ED7D4DF-E947-11d3-BFE5-0010830122F0");

namespace {
// Valid surface directions are 0 (s, plane x) and 1 (t, plane y).
bool DirOk(int dir) {
  return dir == 0 || dir == 1;
}
} // namespace

ON_PlaneSurface::ON_PlaneSurface() : m_plane(ON_Plane::World_xy) {
  for (int dir = 0; dir < 2; dir++) {
    m_domain[dir].Set(0.0, 1.0);
    m_extents[dir].Set(0.0, 1.0);
  }
}

// Delegating first leaves both domains and extents at [0, 1] before the plane is replaced.
ON_PlaneSurface::ON_PlaneSurface(const ON_Plane& plane) : ON_PlaneSurface() {
  m_plane = plane;
}

bool ON_PlaneSurface::IsValid(ON_TextLog*) const {
  return m_plane.IsValid() && m_domain[0].IsIncreasing() && m_domain[1].IsIncreasing() &&
         m_extents[0].IsIncreasing() && m_extents[1].IsIncreasing();
}

ON_Interval ON_PlaneSurface::Domain(int dir) const {
  return DirOk(dir) ? m_domain[dir] : ON_Interval();
}

bool ON_PlaneSurface::SetDomain(int dir, double t0, double t1) {
  // !(t0 < t1) also rejects a NaN end as well as an empty or reversed interval.
  if (!DirOk(dir) || !(t0 < t1)) return false;
  m_domain[dir].Set(t0, t1);
  return true;
}

ON_Interval ON_PlaneSurface::Extents(int dir) const {
  return DirOk(dir) ? m_extents[dir] : ON_Interval();
}

bool ON_PlaneSurface::SetExtents(int dir, ON_Interval extents, bool bSyncDomain) {
  if (!DirOk(dir) || !extents.IsIncreasing()) return false;
  m_extents[dir] = extents;
  // With bSyncDomain the parameter equals the plane coordinate, which takes the identity path in
  // Evaluate.
  if (bSyncDomain) m_domain[dir] = extents;
  return true;
}

bool ON_PlaneSurface::GetSpanVector(int dir, double* span_vector) const {
  if (!DirOk(dir) || !span_vector) return false;
  span_vector[0] = m_domain[dir][0];
  span_vector[1] = m_domain[dir][1];
  return true;
}

bool ON_PlaneSurface::Evaluate(double s, double t, int der_count, int v_stride, double* v, int,
                               int*) const {
  // Only positions are produced; any request for derivatives fails.
  if (der_count != 0 || !v || v_stride < 3) return false;
  double xy[2];
  const double st[2] = {s, t};
  for (int dir = 0; dir < 2; dir++) {
    const ON_Interval& d = m_domain[dir];
    const ON_Interval& e = m_extents[dir];
    // Identity when domain and extents agree keeps evaluation exact for the common case.
    if (d == e) {
      xy[dir] = st[dir];
    } else {
      const double len = d[1] - d[0];
      if (len == 0.0) return false;
      // Linear map from domain to extents. Example: domain [0, 10], extents [2, 4] and s = 5 give
      // fraction 0.5 and plane x = 3.
      xy[dir] = e.ParameterAt((st[dir] - d[0]) / len);
    }
  }
  const ON_3dPoint p = m_plane.PointAt(xy[0], xy[1]);
  v[0] = p.x;
  v[1] = p.y;
  v[2] = p.z;
  return true;
}

bool ON_PlaneSurface::Transpose() {
  // Swapping x and y of the plane flips its normal; the surface keeps its points.
  std::swap(m_plane.xaxis, m_plane.yaxis);
  // Swapping x and y alone would make the frame left handed; reversing z keeps it right handed.
  m_plane.zaxis = -m_plane.zaxis;
  m_plane.UpdateEquation();
  std::swap(m_domain[0], m_domain[1]);
  std::swap(m_extents[0], m_extents[1]);
  return true;
}

bool ON_PlaneSurface::Reverse(int dir) {
  if (!DirOk(dir)) return false;
  // Negates and swaps the ends, so [a, b] becomes [-b, -a] and the new parameter -s names the old
  // point s.
  m_domain[dir].Set(-m_domain[dir][1], -m_domain[dir][0]);
  // The plane axis flips with the parameter so that the points stay where they were.
  if (dir == 0)
    m_plane.xaxis = -m_plane.xaxis;
  else
    m_plane.yaxis = -m_plane.yaxis;
  m_plane.zaxis = -m_plane.zaxis;
  m_plane.UpdateEquation();
  // Negating the extents together with the axis leaves the product coordinate × axis unchanged.
  // Example: x = 3 becomes -3 along -xaxis.
  m_extents[dir].Set(-m_extents[dir][1], -m_extents[dir][0]);
  return true;
}

bool ON_PlaneSurface::GetBBox(double* boxmin, double* boxmax, bool bGrowBox) const {
  // A rectangle: its four corners span its box exactly.
  bool grow =
      bGrowBox && boxmin[0] <= boxmax[0] && boxmin[1] <= boxmax[1] && boxmin[2] <= boxmax[2];
  for (int i = 0; i < 2; i++) {
    for (int j = 0; j < 2; j++) {
      const ON_3dPoint p = m_plane.PointAt(m_extents[0][i], m_extents[1][j]);
      const double c[3] = {p.x, p.y, p.z};
      for (int k = 0; k < 3; k++) {
        boxmin[k] = grow ? std::min(boxmin[k], c[k]) : c[k];
        boxmax[k] = grow ? std::max(boxmax[k], c[k]) : c[k];
      }
      grow = true;
    }
  }
  return true;
}

bool ON_PlaneSurface::Transform(const ON_Xform& xform) {
  // Works on a copy so that a failed transform leaves m_plane as it was.
  ON_Plane plane = m_plane;
  if (!plane.Transform(xform)) return false;
  m_plane = plane;
  return true;
}

int ON_PlaneSurface::GetNurbForm(ON_NurbsSurface& nurbs, double) const {
  if (!IsValid() || !nurbs.Create(3, false, 2, 2, 2, 2)) return 0;
  for (int dir = 0; dir < 2; dir++) {
    nurbs.SetKnot(dir, 0, m_domain[dir][0]);
    nurbs.SetKnot(dir, 1, m_domain[dir][1]);
  }
  // The four control points are the surface points at the domain corners, so the NURBS form
  // matches the plane's bilinear parameterisation.
  for (int i = 0; i < 2; i++)
    for (int j = 0; j < 2; j++)
      nurbs.SetCV(i, j, PointAt(m_domain[0][i], m_domain[1][j]));
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Archive record: 1.0 holds plane and domains, 1.1 adds the extents.

bool ON_PlaneSurface::Write(ON_BinaryArchive& archive) const {
  return archive.Write3dmChunkVersion(1, 1) && archive.WritePlane(m_plane) &&
         archive.WriteInterval(m_domain[0]) && archive.WriteInterval(m_domain[1]) &&
         archive.WriteInterval(m_extents[0]) && archive.WriteInterval(m_extents[1]);
}

bool ON_PlaneSurface::Read(ON_BinaryArchive& archive) {
  int major = 0, minor = 0;
  if (!archive.Read3dmChunkVersion(&major, &minor) || major != 1) return false;
  if (!archive.ReadPlane(m_plane) || !archive.ReadInterval(m_domain[0]) ||
      !archive.ReadInterval(m_domain[1]))
    return false;
  // A 1.0 record has no extents; setting them equal to the domains keeps its old points.
  if (minor < 1) {
    m_extents[0] = m_domain[0];
    m_extents[1] = m_domain[1];
    return true;
  }
  return archive.ReadInterval(m_extents[0]) && archive.ReadInterval(m_extents[1]);
}
