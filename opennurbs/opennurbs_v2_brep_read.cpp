// Reading the brep 2.x record ("legacy trimmed-face collection") that Rhino 2.0 wrote into
// version-2 archives, and rebuilding the current topology from it: edges, trim types, and the
// vertices, which the form does not store.
#include <algorithm>
#include <cmath>
#include <vector>

#include "opennurbs_archive.h"
#include "opennurbs_brep.h"
#include "opennurbs_brep_io.h"
#include "opennurbs_brep_rebuild.h"
#include "opennurbs_nurbscurve.h"
#include "opennurbs_nurbssurface.h"
#include "opennurbs_polycurve.h"

namespace {

struct LegacyTrim {
  int loop = -1;
  int edge = -1;
  bool rev3d = false;
  double tol3d = ON_UNSET_VALUE;
  double tol2d = ON_UNSET_VALUE;
};

struct LegacyLoop {
  int face = -1;
  int type = 0;
  std::vector<int> trims;
};

struct LegacyFace {
  bool rev = false;
  std::vector<int> loops;
};

// Reads one poly-curve body (no class record); a single segment replaces its poly-curve.
ON_Curve* ReadLegacyCurve(ON_BinaryArchive& archive) {
  ON_PolyCurve* poly = new ON_PolyCurve();
  if (!poly->Read(archive)) {
    delete poly;
    return nullptr;
  }
  if (poly->Count() != 1) return poly;
  ON_Curve* segment = poly->m_segment[0];
  poly->m_segment[0] = nullptr;
  delete poly;
  return segment;
}

// Rhino 2 stored trims along the sides of a surface a hair off the side (or off the straight
// line), so a side is recognised within a tolerance of the domain, not by exact equality; the
// reader of the stored form does the same, and "is the face the whole surface" depends on it.
ON_Surface::ISO LegacyTrimIso(const ON_Surface& surface, const ON_Curve& curve) {
  double lo[3] = {0.0, 0.0, 0.0}, hi[3] = {0.0, 0.0, 0.0};
  if (curve.Dimension() != 2 || !curve.GetBBox(lo, hi)) return ON_Surface::not_iso;
  const ON_Interval domain[2] = {surface.Domain(0), surface.Domain(1)};
  if (!domain[0].IsIncreasing() || !domain[1].IsIncreasing()) return ON_Surface::not_iso;
  const double width[2] = {hi[0] - lo[0], hi[1] - lo[1]};
  const double length[2] = {domain[0].Length(), domain[1].Length()};
  // The parameter the curve keeps (nearly) constant, relative to the domain's size.
  const int dir = width[0] * length[1] <= width[1] * length[0] ? 0 : 1;
  if (width[dir] > length[dir] / 32.0) return ON_Surface::not_iso;
  const ON_Interval& d = domain[dir];
  const double slack =
      length[dir] * 8.0 * ON_SQRT_EPSILON + (std::fabs(d[0]) + std::fabs(d[1])) * ON_EPSILON;
  ON_Surface::ISO iso = ON_Surface::not_iso;
  if (lo[dir] >= d[0] - slack && hi[dir] <= d[0] + slack)
    iso = dir == 0 ? ON_Surface::W_iso : ON_Surface::S_iso;
  else if (lo[dir] >= d[1] - slack && hi[dir] <= d[1] + slack)
    iso = dir == 0 ? ON_Surface::E_iso : ON_Surface::N_iso;
  else if (width[dir] <= slack)
    iso = dir == 0 ? ON_Surface::x_iso : ON_Surface::y_iso;
  if (iso == ON_Surface::not_iso) return iso;
  // A wiggle that stays inside the band is not an iso-curve: it must also be straight.
  if (!curve.IsLinear(std::max(width[dir], ON_ZERO_TOLERANCE))) return ON_Surface::not_iso;
  return iso;
}

class LegacyReader {
public:
  LegacyReader(ON_BinaryArchive& archive, ON_Brep& brep) : m_archive(archive), m_brep(brep) {}

  bool Read(int minor) {
    int outer_flag = 0;
    if (!m_archive.ReadInt(&m_face_count) || !m_archive.ReadInt(&m_edge_count) ||
        !m_archive.ReadInt(&m_loop_count) || !m_archive.ReadInt(&m_trim_count) ||
        !m_archive.ReadInt(&outer_flag))
      return false;
    if (m_face_count < 1 || m_edge_count < 1 || m_loop_count < 1 || m_trim_count < 1) return false;
    if (!m_archive.ReadPoint(m_brep.m_bbox.m_min) || !m_archive.ReadPoint(m_brep.m_bbox.m_max))
      return false;
    if (!ReadCurves(m_trim_count, m_brep.m_C2) || !ReadCurves(m_edge_count, m_brep.m_C3) ||
        !ReadSurfaces() || !ReadFaces())
      return false;
    if (!ON_LegacySkipInlineMeshes(m_archive, m_face_count)) return false;
    if (minor >= 1 && !ON_LegacySkipInlineMeshes(m_archive, m_face_count)) return false;
    if (!Build()) return false;
    m_brep.m_is_solid = (outer_flag == 1 && m_brep.IsSolid()) ? 1 : 0;
    return true;
  }

private:
  bool ReadCurves(int count, ON_CurveArray& curves) {
    // Every curve holds at least its header, so a forged count runs out of chunk first.
    for (int i = 0; i < count; i++) {
      ON_Curve* curve = ReadLegacyCurve(m_archive);
      if (!curve) return false;
      curves.Append(curve);
    }
    return true;
  }

  bool ReadSurfaces() {
    for (int i = 0; i < m_face_count; i++) {
      ON_NurbsSurface* surface = new ON_NurbsSurface();
      if (!surface->Read(m_archive)) {
        delete surface;
        return false;
      }
      m_brep.m_S.Append(surface);
    }
    return true;
  }

  bool ReadFaces() {
    for (int fi = 0; fi < m_face_count; fi++) {
      int legacy_index = 0, material = 0, rev = 0, face_type = 0, loop_count = 0;
      ON_3dPoint box_min, box_max;
      if (!m_archive.ReadInt(&legacy_index) || !m_archive.ReadInt(&material) ||
          !m_archive.ReadInt(&rev) || !m_archive.ReadInt(&face_type) ||
          !m_archive.ReadPoint(box_min) || !m_archive.ReadPoint(box_max) ||
          !m_archive.ReadInt(&loop_count) || loop_count < 1)
        return false;
      m_faces.emplace_back();
      m_faces.back().rev = rev != 0;
      for (int k = 0; k < loop_count; k++)
        if (!ReadLoop(fi)) return false;
    }
    return true;
  }

  bool ReadLoop(int fi) {
    int legacy_index = 0, type = 0, trim_count = 0;
    double box[4];
    if (!m_archive.ReadInt(&legacy_index) || !m_archive.ReadInt(&type) ||
        !m_archive.ReadDouble(4, box) || !m_archive.ReadInt(&trim_count) || trim_count < 1)
      return false;
    // The loops and trims are numbered on through all faces; each trim owns the 2-D curve of
    // its number, so there can be no more trims than curves.
    if (static_cast<int>(m_loops.size()) >= m_loop_count) return false;
    const int li = static_cast<int>(m_loops.size());
    m_loops.emplace_back();
    m_loops.back().face = fi;
    m_loops.back().type = type;
    m_faces[fi].loops.push_back(li);
    for (int k = 0; k < trim_count; k++)
      if (!ReadTrim(li)) return false;
    return true;
  }

  bool ReadTrim(int li) {
    int legacy_index = 0, twin = 0, edge = 0, rev3d = 0, gcon = 0, mono = 0;
    unsigned char owns_edge = 0;
    LegacyTrim t;
    if (!m_archive.ReadInt(&legacy_index) || !m_archive.ReadInt(&twin) ||
        !m_archive.ReadChar(&owns_edge) || !m_archive.ReadInt(&edge) ||
        !m_archive.ReadInt(&rev3d) || !m_archive.ReadInt(&gcon) || !m_archive.ReadInt(&mono) ||
        !m_archive.ReadDouble(&t.tol3d) || !m_archive.ReadDouble(&t.tol2d))
      return false;
    if (static_cast<int>(m_trims.size()) >= m_trim_count) return false;
    if (edge >= 0 && edge < m_edge_count)
      t.edge = edge;
    else if (owns_edge)
      return false; // claims an edge that does not exist
    t.loop = li;
    t.rev3d = rev3d != 0;
    m_loops[li].trims.push_back(static_cast<int>(m_trims.size()));
    m_trims.push_back(t);
    return true;
  }

  bool Build() {
    // Edges: one per 3-D curve, over all of it.
    for (int ei = 0; ei < m_edge_count; ei++) {
      ON_BrepEdge& e = m_brep.m_E.AppendNew();
      e.m_edge_index = ei;
      e.m_c3i = ei;
      e.m_brep = &m_brep;
      if (m_brep.m_C3[ei]) e.SetProxyCurve(m_brep.m_C3[ei]);
    }
    for (int fi = 0; fi < m_face_count; fi++) {
      ON_BrepFace& f = m_brep.NewFace(fi);
      f.m_bRev = m_faces[fi].rev;
    }
    for (size_t li = 0; li < m_loops.size(); li++) {
      const LegacyLoop& src = m_loops[li];
      ON_BrepLoop& l = m_brep.NewLoop(LoopType(src.type), m_brep.m_F[src.face]);
      (void)l;
    }
    for (size_t ti = 0; ti < m_trims.size(); ti++) {
      const LegacyTrim& src = m_trims[ti];
      ON_BrepTrim& t = m_brep.m_T.AppendNew();
      t.m_trim_index = static_cast<int>(ti);
      t.m_brep = &m_brep;
      t.m_c2i = static_cast<int>(ti);
      t.m_ei = src.edge;
      t.m_bRev3d = src.rev3d;
      t.m_li = src.loop;
      t.m_tolerance[0] = t.m_tolerance[1] = src.tol2d;
      t.m__legacy_2d_tol = src.tol2d;
      t.m__legacy_3d_tol = src.tol3d;
      if (m_brep.m_C2[ti]) t.SetProxyCurve(m_brep.m_C2[ti]);
      m_brep.m_L[src.loop].m_ti.Append(t.m_trim_index);
      if (src.edge >= 0) m_brep.m_E[src.edge].m_ti.Append(t.m_trim_index);
    }
    m_brep.SetTrimTypeFlags();
    BuildVertices();
    SetIsoFlags();
    return m_brep.IndicesAreValid() && ON_BrepArchiveIO::CurveDomainsIncrease(m_brep);
  }

  void SetIsoFlags() {
    for (int ti = 0; ti < m_brep.m_T.Count(); ti++) {
      ON_BrepTrim& trim = m_brep.m_T[ti];
      const ON_BrepFace* face = trim.Face();
      const ON_Surface* surface = face ? face->SurfaceOf() : nullptr;
      const ON_Curve* curve = trim.TrimCurveOf();
      trim.m_iso = surface && curve ? LegacyTrimIso(*surface, *curve) : ON_Surface::not_iso;
    }
  }

  static ON_BrepLoop::TYPE LoopType(int legacy_type) {
    switch (legacy_type) {
    case 0:
      return ON_BrepLoop::outer;
    case 1:
      return ON_BrepLoop::inner;
    case -1:
      return ON_BrepLoop::slit;
    default:
      return ON_BrepLoop::unknown;
    }
  }

  // Corners: trim t's start is 2t, its end 2t+1; edge e's ends follow after all trims.
  size_t TrimCorner(size_t t, int end) const { return 2 * t + static_cast<size_t>(end); }
  size_t EdgeEnd(int e, int end) const {
    return 2 * m_trims.size() + 2 * static_cast<size_t>(e) + static_cast<size_t>(end);
  }

  void BuildVertices() {
    const size_t trim_count = m_trims.size();
    ON_LegacyCornerSets groups(2 * trim_count + 2 * static_cast<size_t>(m_edge_count));
    for (const LegacyLoop& loop : m_loops) {
      const size_t n = loop.trims.size();
      for (size_t k = 0; k < n; k++)
        groups.Join(TrimCorner(loop.trims[k], 1), TrimCorner(loop.trims[(k + 1) % n], 0));
    }
    for (size_t t = 0; t < trim_count; t++) {
      const LegacyTrim& trim = m_trims[t];
      if (trim.edge < 0) {
        groups.Join(TrimCorner(t, 0), TrimCorner(t, 1));
        continue;
      }
      groups.Join(TrimCorner(t, 0), EdgeEnd(trim.edge, trim.rev3d ? 1 : 0));
      groups.Join(TrimCorner(t, 1), EdgeEnd(trim.edge, trim.rev3d ? 0 : 1));
    }
    // A closed edge has one vertex even when its two ends are otherwise apart.
    for (int e = 0; e < m_edge_count; e++) {
      if (m_brep.m_E[e].m_ti.Count() == 0) continue;
      if (groups.Find(EdgeEnd(e, 0)) != groups.Find(EdgeEnd(e, 1)) &&
          ON_LegacyCurveIsClosed(m_brep.m_C3[e]))
        groups.Join(EdgeEnd(e, 0), EdgeEnd(e, 1));
    }
    // Number the groups in the order the trims' starts are met.
    std::vector<int> vertex_of_group(groups.Size(), -1);
    for (size_t li = 0; li < m_loops.size(); li++) {
      for (int t : m_loops[li].trims) {
        const size_t g = groups.Find(TrimCorner(t, 0));
        if (vertex_of_group[g] < 0) vertex_of_group[g] = m_brep.NewVertex().m_vertex_index;
      }
    }
    std::vector<ON_3dPoint> sum(m_brep.m_V.Count(), ON_3dPoint(0.0, 0.0, 0.0));
    std::vector<int> hits(m_brep.m_V.Count(), 0);
    for (size_t t = 0; t < trim_count; t++) {
      ON_BrepTrim& trim = m_brep.m_T[static_cast<int>(t)];
      for (int end = 0; end < 2; end++)
        trim.m_vi[end] = vertex_of_group[groups.Find(TrimCorner(t, end))];
    }
    for (int e = 0; e < m_edge_count; e++) {
      ON_BrepEdge& edge = m_brep.m_E[e];
      if (edge.m_ti.Count() == 0) continue; // a curve no trim uses gets no vertices
      const ON_Curve* curve = m_brep.m_C3[e];
      for (int end = 0; end < 2; end++) {
        const int vi = vertex_of_group[groups.Find(EdgeEnd(e, end))];
        edge.m_vi[end] = vi;
        if (vi < 0) continue;
        if (end == 0 || edge.m_vi[0] != vi) m_brep.m_V[vi].m_ei.Append(e);
        if (curve) {
          sum[vi] += end == 0 ? curve->PointAtStart() : curve->PointAtEnd();
          hits[vi]++;
        }
      }
    }
    for (int vi = 0; vi < m_brep.m_V.Count(); vi++) {
      if (hits[vi] > 0)
        m_brep.m_V[vi].point = sum[vi] / static_cast<double>(hits[vi]);
      else
        m_brep.m_V[vi].point = SingularPoint(vi);
    }
  }

  // A vertex only singular trims reach: the surface point at such a trim's start.
  ON_3dPoint SingularPoint(int vi) const {
    for (int t = 0; t < m_brep.m_T.Count(); t++) {
      const ON_BrepTrim& trim = m_brep.m_T[t];
      if (trim.m_vi[0] != vi || !trim.ProxyCurve()) continue;
      const ON_BrepFace* face = trim.Face();
      const ON_Surface* surface = face ? face->SurfaceOf() : nullptr;
      if (!surface) continue;
      const ON_3dPoint uv = trim.PointAtStart();
      return surface->PointAt(uv.x, uv.y);
    }
    return ON_3dPoint(0.0, 0.0, 0.0);
  }

  ON_BinaryArchive& m_archive;
  ON_Brep& m_brep;
  int m_face_count = 0, m_edge_count = 0, m_loop_count = 0, m_trim_count = 0;
  std::vector<LegacyFace> m_faces;
  std::vector<LegacyLoop> m_loops;
  std::vector<LegacyTrim> m_trims;
};

} // namespace

bool ON_BrepArchiveIO::ReadLegacyV2(ON_BinaryArchive& archive, int minor, ON_Brep& brep) {
  LegacyReader reader(archive, brep);
  return reader.Read(minor);
}
