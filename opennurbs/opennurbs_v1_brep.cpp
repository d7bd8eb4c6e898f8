// Version-1 archives: trimmed surfaces (LEGACY_FACSTUFF) and polysurfaces (LEGACY_SHLSTUFF)
// turned into ON_Brep — edges from the curve-carrying trims and the glue lists, trim types
// from the stored flags, vertices from the corners the loops and edges join — and the
// RhinoIO toolkit's brep record, which stores its topology as index arrays.
#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>
#include <vector>

#include "opennurbs_archive.h"
#include "opennurbs_brep.h"
#include "opennurbs_brep_io.h"
#include "opennurbs_nurbscurve.h"
#include "opennurbs_nurbssurface.h"
#include "opennurbs_polycurve.h"
#include "opennurbs_v1.h"

namespace {

// Trim flag bits of TRMSTUFF.
const int kTrimHasCurve3d = 1;
// Checked before kTrimMated in TrimType, so a trim with both bits counts as a seam. ReadFaceStuff
// glues the trims with this bit, and ReadShell glues those that have only the mated bit.
const int kTrimSeam = 2;
const int kTrimMated = 4;

// One trim as read. Its index in m_trims is also its index in the brep's m_T and m_C2, because
// ReadTrim appends exactly one 2d curve for each trim it keeps. edge stays -1 until the trim
// brings its own 3d curve or Glue hands it its mate's edge.
struct V1Trim {
  int flags = 0;
  bool reversed = false;
  // Build gives each edge the largest tol3d among the trims listed on it.
  double tol3d = 0.0;
  double tol2d = 0.0;
  int loop = -1;
  int edge = -1;
};

// type is the stored code -1, 0 or 1 (ReadLoop refuses anything else). trims holds m_trims indexes
// in stored order, which BuildVertices relies on to join each trim's end to the next trim's start.
struct V1Loop {
  int type = 0;
  int face = -1;
  std::vector<int> trims;
};

// Faces are appended right after their surface, so face i always uses surface i of the brep.
struct V1Face {
  bool flip = false;
  std::vector<int> loops;
};

// Disjoint sets over trim corners and edge ends.
class Corners {
public:
  // Every element starts as its own set, which is why each trim corner or edge end that is never
  // joined ends up with a vertex of its own.
  explicit Corners(size_t n) : m_parent(n) { std::iota(m_parent.begin(), m_parent.end(), 0); }
  // Path halving: each step points a node at its grandparent, so later searches get shorter. The
  // returned root names the whole set.
  size_t Find(size_t i) {
    while (m_parent[i] != i) {
      m_parent[i] = m_parent[m_parent[i]];
      i = m_parent[i];
    }
    return i;
  }
  // Hangs a's root under b's root. Joining two elements that already share a set writes the root
  // onto itself and changes nothing.
  void Join(size_t a, size_t b) { m_parent[Find(a)] = Find(b); }
  size_t Size() const { return m_parent.size(); }

private:
  std::vector<size_t> m_parent;
};

// Coordinates agree within an absolute 2^-32 or a relative 2^-42.
bool Coincide(const ON_3dPoint& a, const ON_3dPoint& b) {
  const double abs_tol = 1.0 / 4294967296.0;
  const double rel_tol = 1.0 / 4398046511104.0;
  for (int k = 0; k < 3; k++) {
    const double d = std::fabs(a[k] - b[k]);
    // A coordinate fails only when the difference exceeds both bounds, so the looser bound wins.
    // Near 1000 the relative bound (2000 × 2^-42 ≈ 4.5e-10) is looser than the absolute one; near
    // 0 the absolute one governs.
    if (d > abs_tol && d > (std::fabs(a[k]) + std::fabs(b[k])) * rel_tol) return false;
  }
  return true;
}

// Closed as the vertex rule needs it: the ends meet and the curve is not collapsed onto them
// at a third and two thirds of its domain; poly-curves also without gaps between segments.
bool IsClosedCurve(const ON_Curve* curve) {
  if (!curve) return false;
  if (const ON_PolyCurve* poly = ON_PolyCurve::Cast(curve)) {
    const int n = poly->Count();
    // A poly-curve of one segment is judged by that segment alone.
    if (n == 1) return IsClosedCurve(poly->SegmentCurve(0));
    // Each segment's end must meet the next one's start. Any gap, or a null segment, means the
    // poly-curve is not closed.
    for (int i = 0; i + 1 < n; i++) {
      const ON_Curve* a = poly->SegmentCurve(i);
      const ON_Curve* b = poly->SegmentCurve(i + 1);
      if (!a || !b || !Coincide(a->PointAtEnd(), b->PointAtStart())) return false;
    }
  } else if (const ON_NurbsCurve* nurbs = ON_NurbsCurve::Cast(curve)) {
    // A NURBS curve with fewer than four CVs is never taken as closed, even when its ends meet.
    if (nurbs->CVCount() < 4) return false;
  }
  const ON_Interval d = curve->Domain();
  const ON_3dPoint p0 = curve->PointAt(d[0]);
  if (!Coincide(p0, curve->PointAt(d[1]))) return false;
  // Sampling at a third and two thirds refuses a curve whose points all coincide with its start,
  // such as a collapsed edge, which would otherwise pass the end test.
  return !Coincide(p0, curve->PointAt(d.ParameterAt(1.0 / 3.0))) &&
         !Coincide(p0, curve->PointAt(d.ParameterAt(2.0 / 3.0)));
}

// Any code other than 0 or 1 gives slit. Since ReadLoop admits only -1, 0 and 1, in practice -1
// maps to slit.
ON_BrepLoop::TYPE LoopType(int stored) {
  switch (stored) {
  case 0:
    return ON_BrepLoop::outer;
  case 1:
    return ON_BrepLoop::inner;
  default:
    return ON_BrepLoop::slit;
  }
}

// Precedence is seam, then mated, then boundary, then singular. For example, flags 5 (curve bit
// plus mated bit) give mated, flags 1 give boundary and flags 0 give singular.
ON_BrepTrim::TYPE TrimType(int flags) {
  if (flags & kTrimSeam) return ON_BrepTrim::seam;
  if (flags & kTrimMated) return ON_BrepTrim::mated;
  if (flags & kTrimHasCurve3d) return ON_BrepTrim::boundary;
  return ON_BrepTrim::singular;
}

// Reads the legacy records of one trimmed surface or shell and builds the brep from them.
class V1BrepReader {
public:
  // The brep stays under m_brep until Build releases it, so any early return deletes the partly
  // built brep.
  explicit V1BrepReader(ON_BinaryArchive& archive) : m_archive(archive), m_brep(new ON_Brep()) {}

  // A single face: its stuff is read straight from the open chunk, then the topology is built.
  ON_Brep* ReadFace() {
    if (!ReadFaceStuff()) return nullptr;
    return Build();
  }

  // Field order is outer, face count, six box doubles, then the shell's glue list. After that come
  // the face records, each inside LEGACY_FAC then LEGACY_FACSTUFF; outer and box are read but not
  // used here.
  ON_Brep* ReadShell() {
    int outer = 0, face_count = 0;
    double box[6];
    std::vector<short> glue;
    if (!m_archive.ReadInt(&outer) || !m_archive.ReadInt(&face_count) ||
        !m_archive.ReadDouble(6, box) || !ReadGlue(glue))
      return nullptr;
    // Every face is at least two chunk headers.
    if (face_count < 1 || !m_archive.CountFitsInChunk(static_cast<size_t>(face_count), 16))
      return nullptr;
    // Both chunks of each face must close before the next face is looked for; a failure at any
    // step drops the whole shell.
    for (int i = 0; i < face_count; i++) {
      ON_V1_ChunkGuard guard(m_archive);
      if (!ON_V1_BeginFindChunk(m_archive, TCODE_LEGACY_FAC)) return nullptr;
      guard.Opened();
      if (!ON_V1_BeginFindChunk(m_archive, TCODE_LEGACY_FACSTUFF)) return nullptr;
      guard.Opened();
      if (!ReadFaceStuff() || !guard.Close() || !guard.Close()) return nullptr;
    }
    // Shell glue runs only after every face is in, starting from trim 0. It pairs the mated,
    // non-seam trims across faces, so the glue count must equal the number of such trims in the
    // whole shell.
    Glue(
        glue, [](int flags) { return (flags & kTrimSeam) == 0 && (flags & kTrimMated) != 0; }, 0);
    return Build();
  }

private:
  // A negative count is refused, and a count of 0 gives an empty list without reading further.
  bool ReadGlue(std::vector<short>& glue) {
    int count = 0;
    if (!m_archive.ReadInt(&count) || count < 0 ||
        !m_archive.CountFitsInChunk(static_cast<size_t>(count), sizeof(short)))
      return false;
    glue.resize(static_cast<size_t>(count));
    // The shorts are read only once the count is known to fit in what is left of the chunk.
    return count == 0 || m_archive.ReadShort(glue.size(), glue.data());
  }

  // Field order is flip, face type, boundary code, six box doubles, the face's glue list, then the
  // surface chunk and one chunk pair per loop. face_type and box are read but not used here.
  bool ReadFaceStuff() {
    int flip = 0, face_type = 0, boundary = 0;
    double box[6];
    std::vector<short> glue;
    if (!m_archive.ReadInt(&flip) || !m_archive.ReadInt(&face_type) ||
        !m_archive.ReadInt(&boundary) || !m_archive.ReadDouble(6, box) || !ReadGlue(glue))
      return false;
    // An even code would leave the face without its outer loop.
    if ((flip != 0 && flip != 1) || boundary < 1 || (boundary & 1) == 0) return false;
    // Integer halving of the odd code; for example, a boundary code of 5 gives 2 loops.
    const int loop_count = boundary / 2;
    // Each loop takes at least two chunk headers, 16 bytes.
    if (!m_archive.CountFitsInChunk(static_cast<size_t>(loop_count), 16)) return false;
    if (!ReadSurface()) return false;
    // The face index is taken after ReadSurface has appended the surface, which keeps face i and
    // surface i in step for Build's NewFace(fi).
    const int fi = static_cast<int>(m_faces.size());
    m_faces.emplace_back();
    m_faces.back().flip = flip == 1;
    // Face glue must only see this face's trims, so the trim count is noted before the loops are
    // read.
    const int first_trim = static_cast<int>(m_trims.size());
    for (int i = 0; i < loop_count; i++) {
      ON_V1_ChunkGuard guard(m_archive);
      if (!ON_V1_BeginFindChunk(m_archive, TCODE_LEGACY_BND)) return false;
      guard.Opened();
      if (!ON_V1_BeginFindChunk(m_archive, TCODE_LEGACY_BNDSTUFF)) return false;
      guard.Opened();
      if (!ReadLoop(fi) || !guard.Close() || !guard.Close()) return false;
    }
    // Within one face, seam trims are glued so that the two sides of a seam share one edge.
    Glue(
        glue, [](int flags) { return (flags & kTrimSeam) != 0; }, first_trim);
    return true;
  }

  // The surface sits inside LEGACY_SRF then LEGACY_SRFSTUFF. Other chunks before each are skipped.
  bool ReadSurface() {
    ON_V1_ChunkGuard guard(m_archive);
    if (!ON_V1_BeginFindChunk(m_archive, TCODE_LEGACY_SRF)) return false;
    guard.Opened();
    if (!ON_V1_BeginFindChunk(m_archive, TCODE_LEGACY_SRFSTUFF)) return false;
    guard.Opened();
    ON_NurbsSurface* surface = ON_V1_ReadSurfaceStuff(m_archive);
    if (!surface) return false;
    // Appended before the chunks close; if a close then fails, the caller gives up on the whole
    // brep.
    m_brep->m_S.Append(surface);
    return guard.Close() && guard.Close();
  }

  // Field order is trim count, loop type, then four doubles of 2d box. The box is read but not
  // used.
  bool ReadLoop(int fi) {
    int trim_count = 0, type = 0;
    double box[4];
    if (!m_archive.ReadInt(&trim_count) || !m_archive.ReadInt(&type) ||
        !m_archive.ReadDouble(4, box))
      return false;
    // Each trim is at least two chunk headers, so a count the chunk cannot hold is refused before
    // anything is allocated.
    if (trim_count < 1 || type < -1 || type > 1 ||
        !m_archive.CountFitsInChunk(static_cast<size_t>(trim_count), 16))
      return false;
    const int li = static_cast<int>(m_loops.size());
    m_loops.emplace_back();
    m_loops.back().type = type;
    m_loops.back().face = fi;
    // The loop is listed on its face before its trims are read, so loop order within a face is
    // file order.
    m_faces[static_cast<size_t>(fi)].loops.push_back(li);
    for (int i = 0; i < trim_count; i++) {
      ON_V1_ChunkGuard guard(m_archive);
      if (!ON_V1_BeginFindChunk(m_archive, TCODE_LEGACY_TRM)) return false;
      guard.Opened();
      if (!ON_V1_BeginFindChunk(m_archive, TCODE_LEGACY_TRMSTUFF)) return false;
      guard.Opened();
      if (!ReadTrim(li) || !guard.Close() || !guard.Close()) return false;
    }
    return true;
  }

  // Field order is a flag byte, reversed, then two ints and the 3d and 2d tolerances. After that
  // come the 2d curve and, if the curve bit is set, the 3d curve.
  bool ReadTrim(int li) {
    char flags = 0;
    int reversed = 0, gcon = 0, mono = 0;
    V1Trim t;
    if (!m_archive.ReadChar(&flags) || !m_archive.ReadInt(&reversed) || !m_archive.ReadInt(&gcon) ||
        !m_archive.ReadInt(&mono) || !m_archive.ReadDouble(&t.tol3d) ||
        !m_archive.ReadDouble(&t.tol2d))
      return false;
    // The cast through unsigned char keeps a byte with its top bit set positive; for example,
    // stored -128 becomes 128, not a negative int.
    t.flags = static_cast<unsigned char>(flags);
    t.reversed = reversed != 0;
    t.loop = li;
    // The 2d curve goes into m_C2 at the same index the trim will take in m_trims, so Build can
    // set m_c2i to the trim index.
    ON_Curve* curve2d = ON_V1_FindAndReadCurve(m_archive);
    if (!curve2d) return false;
    m_brep->m_C2.Append(curve2d);
    // Only a trim carrying a 3d curve creates an edge. The edge index is the m_C3 index and the
    // m_edge_trims index, which grow together.
    if (t.flags & kTrimHasCurve3d) {
      ON_Curve* curve3d = ON_V1_FindAndReadCurve(m_archive);
      if (!curve3d) return false;
      m_brep->m_C3.Append(curve3d);
      t.edge = m_brep->m_C3.Count() - 1;
      m_edge_trims.emplace_back();
    }
    const int ti = static_cast<int>(m_trims.size());
    // The trim that created the edge is always first in that edge's list; glued mates follow.
    if (t.edge >= 0) m_edge_trims[static_cast<size_t>(t.edge)].push_back(ti);
    m_trims.push_back(t);
    m_loops[static_cast<size_t>(li)].trims.push_back(ti);
    return true;
  }

  // Pairs trims of a glue list: of each pair, the one without an edge is given the other's.
  // Trims are taken from first_trim on in order; nothing is glued when the counts differ.
  template <class Pick> void Glue(const std::vector<short>& glue, Pick pick, int first_trim) {
    // Candidate trims in index order. A glue entry refers to a position in this list, not to a
    // trim index.
    std::vector<int> list;
    for (size_t ti = static_cast<size_t>(first_trim); ti < m_trims.size(); ti++) {
      if (pick(m_trims[ti].flags)) list.push_back(static_cast<int>(ti));
    }
    // If the file's glue count and the number of picked trims differ, no trim is glued.
    if (list.size() != glue.size()) return;
    const int n = static_cast<int>(list.size());
    for (int s = 0; s < n; s++) {
      const int g = glue[static_cast<size_t>(s)];
      // A glue entry outside the list is skipped, not refused.
      if (g < 0 || g >= n) continue;
      V1Trim& a = m_trims[static_cast<size_t>(list[static_cast<size_t>(s)])];
      V1Trim& b = m_trims[static_cast<size_t>(list[static_cast<size_t>(g)])];
      // Only a pair where exactly one side already has an edge is glued. A symmetric list {1, 0}
      // glues on its first entry; on the second, both trims have the edge and the pair is skipped,
      // so no trim is listed twice on an edge.
      if ((a.edge >= 0) == (b.edge >= 0)) continue;
      V1Trim& without = a.edge >= 0 ? b : a;
      const int edge = a.edge >= 0 ? a.edge : b.edge;
      without.edge = edge;
      m_edge_trims[static_cast<size_t>(edge)].push_back(
          &without == &a ? list[static_cast<size_t>(s)] : list[static_cast<size_t>(g)]);
    }
  }

  // Order matters: faces before loops (NewLoop needs the face), then edges and trims, and vertices
  // last because they come from the finished trim and edge links.
  ON_Brep* Build() {
    ON_Brep& brep = *m_brep;
    for (size_t fi = 0; fi < m_faces.size(); fi++) {
      // Face fi uses surface fi, which ReadFaceStuff guarantees.
      ON_BrepFace& f = brep.NewFace(static_cast<int>(fi));
      f.m_bRev = m_faces[fi].flip;
    }
    for (const V1Loop& loop : m_loops)
      brep.NewLoop(LoopType(loop.type), brep.m_F[loop.face]);
    // Edge ei uses 3d curve ei, with its trims in the order they were joined.
    for (size_t ei = 0; ei < m_edge_trims.size(); ei++) {
      ON_BrepEdge& e = brep.m_E.AppendNew();
      e.m_edge_index = static_cast<int>(ei);
      e.m_c3i = static_cast<int>(ei);
      e.m_brep = &brep;
      e.SetProxyCurve(brep.m_C3[static_cast<int>(ei)]);
      for (int ti : m_edge_trims[ei])
        e.m_ti.Append(ti);
    }
    // Trim ti uses 2d curve ti. Its edge may stay -1 when a mated trim's mate never arrived.
    for (size_t ti = 0; ti < m_trims.size(); ti++) {
      const V1Trim& src = m_trims[ti];
      ON_BrepTrim& t = brep.m_T.AppendNew();
      t.m_trim_index = static_cast<int>(ti);
      t.m_brep = &brep;
      t.m_c2i = static_cast<int>(ti);
      t.m_ei = src.edge;
      t.m_bRev3d = src.reversed;
      t.m_li = src.loop;
      t.m_type = TrimType(src.flags);
      // Both directions get the stored 2d tolerance.
      t.m_tolerance[0] = t.m_tolerance[1] = src.tol2d;
      t.m__legacy_2d_tol = src.tol2d;
      t.m__legacy_3d_tol = src.tol3d;
      t.m__legacy_flags = src.flags;
      t.SetProxyCurve(brep.m_C2[static_cast<int>(ti)]);
      // Trims are appended to their loop in m_trims order. A loop's trims are read one after
      // another, so this is the stored loop order.
      brep.m_L[src.loop].m_ti.Append(static_cast<int>(ti));
    }
    // For example, trims on one edge with tol3d 0.001 and 0.01 give the edge a tolerance of 0.01.
    for (size_t ei = 0; ei < m_edge_trims.size(); ei++) {
      double tol = 0.0;
      for (int ti : m_edge_trims[ei])
        tol = std::max(tol, m_trims[static_cast<size_t>(ti)].tol3d);
      brep.m_E[static_cast<int>(ei)].m_tolerance = tol;
    }
    BuildVertices();
    brep.SetTrimIsoFlags();
    // Any index or curve-domain problem drops the whole brep: null is returned, and m_brep still
    // owns and deletes it.
    if (!brep.IndicesAreValid() || !ON_BrepArchiveIO::CurveDomainsIncrease(brep)) return nullptr;
    return m_brep.release();
  }

  // Trim t's start is 2t and its end 2t+1. Edge ends follow all trim corners; for example, with 3
  // trims, trim 1's end is 3 and edge 0's start is 6.
  size_t TrimCorner(size_t t, int end) const { return 2 * t + static_cast<size_t>(end); }
  size_t EdgeEnd(size_t e, int end) const {
    return 2 * m_trims.size() + 2 * e + static_cast<size_t>(end);
  }

  // Corners joined by loop order, by the edge a trim runs along and by singular trims are one
  // vertex; so are the two ends of a closed edge. Vertices are numbered as the trims' starts
  // are met face by face, loop by loop.
  void BuildVertices() {
    ON_Brep& brep = *m_brep;
    const size_t edge_count = m_edge_trims.size();
    // One element per trim corner and per edge end.
    Corners corners(2 * m_trims.size() + 2 * edge_count);
    // Each trim's end joins the next trim's start, wrapping at the loop's end. A one-trim loop
    // joins its own end to its own start.
    for (const V1Loop& loop : m_loops) {
      const size_t n = loop.trims.size();
      for (size_t k = 0; k < n; k++)
        corners.Join(TrimCorner(static_cast<size_t>(loop.trims[k]), 1),
                     TrimCorner(static_cast<size_t>(loop.trims[(k + 1) % n]), 0));
    }
    // A trim with an edge joins its corners to that edge's ends.
    for (size_t t = 0; t < m_trims.size(); t++) {
      const V1Trim& trim = m_trims[t];
      if (trim.edge < 0) {
        // A singular trim collapses to a point; a mated trim whose mate never came is left
        // to the corners of its loop.
        if (TrimType(trim.flags) == ON_BrepTrim::singular)
          corners.Join(TrimCorner(t, 0), TrimCorner(t, 1));
        continue;
      }
      const size_t e = static_cast<size_t>(trim.edge);
      // A reversed trim runs against its edge, so its start meets the edge's end.
      corners.Join(TrimCorner(t, 0), EdgeEnd(e, trim.reversed ? 1 : 0));
      corners.Join(TrimCorner(t, 1), EdgeEnd(e, trim.reversed ? 0 : 1));
    }
    // A closed edge's ends are joined only if the trims have not already joined them.
    // IsClosedCurve keeps a collapsed curve from merging them.
    for (size_t e = 0; e < edge_count; e++) {
      if (corners.Find(EdgeEnd(e, 0)) != corners.Find(EdgeEnd(e, 1)) &&
          IsClosedCurve(brep.m_C3[static_cast<int>(e)]))
        corners.Join(EdgeEnd(e, 0), EdgeEnd(e, 1));
    }
    // vertex_of is indexed by set root; -1 means no vertex yet.
    std::vector<int> vertex_of(corners.Size(), -1);
    // Vertices are numbered in face, loop, trim order at trim starts. Every trim end is joined to
    // some trim start in its loop, so both ends of every trim get a vertex.
    for (const V1Face& face : m_faces) {
      for (int li : face.loops) {
        for (int t : m_loops[static_cast<size_t>(li)].trims) {
          const size_t g = corners.Find(TrimCorner(static_cast<size_t>(t), 0));
          if (vertex_of[g] < 0) vertex_of[g] = brep.NewVertex().m_vertex_index;
        }
      }
    }
    // Both ends of each trim look up the vertex of their set.
    for (size_t t = 0; t < m_trims.size(); t++) {
      ON_BrepTrim& trim = brep.m_T[static_cast<int>(t)];
      for (int end = 0; end < 2; end++)
        trim.m_vi[end] = vertex_of[corners.Find(TrimCorner(t, end))];
    }
    PlaceVertices(corners, vertex_of);
  }

  // Each vertex point is the average of the edge curve ends that meet at it.
  void PlaceVertices(Corners& corners, const std::vector<int>& vertex_of) {
    ON_Brep& brep = *m_brep;
    const int vertex_count = brep.m_V.Count();
    std::vector<ON_3dPoint> sum(static_cast<size_t>(vertex_count), ON_3dPoint(0.0, 0.0, 0.0));
    std::vector<int> hits(static_cast<size_t>(vertex_count), 0);
    for (size_t e = 0; e < m_edge_trims.size(); e++) {
      ON_BrepEdge& edge = brep.m_E[static_cast<int>(e)];
      const ON_Curve* curve = brep.m_C3[static_cast<int>(e)];
      for (int end = 0; end < 2; end++) {
        // An edge end whose set holds no trim start gets no vertex and adds nothing.
        const int vi = vertex_of[corners.Find(EdgeEnd(e, end))];
        edge.m_vi[end] = vi;
        if (vi < 0) continue;
        // An edge whose two ends share a vertex is listed on that vertex once, but both of its end
        // points count towards the average.
        if (end == 0 || edge.m_vi[0] != vi) brep.m_V[vi].m_ei.Append(static_cast<int>(e));
        sum[static_cast<size_t>(vi)] += end == 0 ? curve->PointAtStart() : curve->PointAtEnd();
        hits[static_cast<size_t>(vi)]++;
      }
    }
    // Vertex tolerance is the largest of its edges' tolerances and of the distances from the
    // averaged point to those edges' ends.
    for (int vi = 0; vi < vertex_count; vi++) {
      ON_BrepVertex& v = brep.m_V[vi];
      const size_t i = static_cast<size_t>(vi);
      // A vertex reached by no edge end, such as the corner of a singular trim, takes its point
      // from the surface instead.
      v.point = hits[i] > 0 ? sum[i] / static_cast<double>(hits[i]) : SingularPoint(vi);
      double tol = 0.0;
      for (int k = 0; k < v.m_ei.Count(); k++) {
        const ON_BrepEdge& edge = brep.m_E[v.m_ei[k]];
        const ON_Curve* curve = brep.m_C3[edge.m_c3i];
        tol = std::max(tol, edge.m_tolerance);
        if (edge.m_vi[0] == vi) tol = std::max(tol, v.point.DistanceTo(curve->PointAtStart()));
        if (edge.m_vi[1] == vi) tol = std::max(tol, v.point.DistanceTo(curve->PointAtEnd()));
      }
      v.m_tolerance = tol;
    }
  }

  // A vertex only singular trims reach: the surface point at the start of such a trim.
  ON_3dPoint SingularPoint(int vi) const {
    // Uses the loop's face index as the surface index, which holds because face i has surface i.
    const ON_Brep& brep = *m_brep;
    for (int t = 0; t < brep.m_T.Count(); t++) {
      const ON_BrepTrim& trim = brep.m_T[t];
      // Only a trim that starts at the vertex is used; the first such trim with a surface gives
      // the point.
      if (trim.m_vi[0] != vi) continue;
      const ON_Surface* surface = brep.m_S[brep.m_L[trim.m_li].m_fi];
      const ON_3dPoint uv = brep.m_C2[trim.m_c2i]->PointAtStart();
      if (surface) return surface->PointAt(uv.x, uv.y);
    }
    // The origin is returned when no trim starts at the vertex.
    return ON_3dPoint(0.0, 0.0, 0.0);
  }

  // Every read step works on this archive at its current position, so the calls must run in file
  // order.
  ON_BinaryArchive& m_archive;
  std::unique_ptr<ON_Brep> m_brep;
  std::vector<V1Face> m_faces;
  std::vector<V1Loop> m_loops;
  std::vector<V1Trim> m_trims;
  // Its size is the edge count; entry e holds the trims of edge e.
  std::vector<std::vector<int>> m_edge_trims; // per edge, its trims in the order they joined
};

} // namespace

// A new reader per call, so nothing is shared between faces read separately.
ON_Brep* ON_V1_ReadFaceStuff(ON_BinaryArchive& archive) {
  V1BrepReader reader(archive);
  return reader.ReadFace();
}

// All faces of the shell share one reader, so their trims, loops and edges end up in one brep.
ON_Brep* ON_V1_ReadShellStuff(ON_BinaryArchive& archive) {
  V1BrepReader reader(archive);
  return reader.ReadShell();
}

// ---------------------------------------------------------------- RhinoIO brep

namespace {

// True for 0 through count-1; count 0 admits nothing.
bool InRange(int i, int count) {
  return i >= 0 && i < count;
}

// An empty array always passes.
bool AllInRange(const ON_SimpleArray<int>& a, int count) {
  for (int k = 0; k < a.Count(); k++)
    if (!InRange(a[k], count)) return false;
  return true;
}

// A count of records that each take at least min_bytes.
bool ReadRecordCount(ON_BinaryArchive& archive, int* count, size_t min_bytes, int least = 0) {
  // Refuses a count below least, or one whose records at min_bytes each could not fit in the rest
  // of the chunk; for example, 10 records of 40 bytes need 400.
  return archive.ReadInt(count) && *count >= least &&
         archive.CountFitsInChunk(static_cast<size_t>(*count), min_bytes);
}

// One RhinoIO object chunk with the given typecode holding a data chunk.
template <class T, class Reader>
T* ReadRhinoIOChild(ON_BinaryArchive& archive, unsigned int tcode, Reader reader) {
  // The first chunk must carry tcode itself (nothing is skipped), while the data chunk inside it
  // may follow other chunks.
  ON_V1_ChunkGuard guard(archive);
  unsigned int t = 0;
  int v = 0;
  if (!archive.BeginRead3dmChunk(&t, &v)) return nullptr;
  guard.Opened();
  if (t != tcode || !ON_V1_BeginFindChunk(archive, TCODE_RHINOIO_OBJECT_DATA)) return nullptr;
  guard.Opened();
  T* object = reader(archive);
  // The object is returned only if both chunks close; otherwise it is deleted here.
  if (object && guard.Close() && guard.Close()) return object;
  delete object;
  return nullptr;
}

// Each of at least one curve is a segment count (4 bytes) followed by at least one chunk pair (16
// bytes).
bool ReadRhinoIOCurves(ON_BinaryArchive& archive, ON_CurveArray& curves) {
  int count = 0;
  if (!ReadRecordCount(archive, &count, 4 + 16, 1)) return false;
  for (int i = 0; i < count; i++) {
    int segment_count = 0;
    if (!ReadRecordCount(archive, &segment_count, 16, 1)) return false;
    std::unique_ptr<ON_PolyCurve> poly(new ON_PolyCurve());
    for (int s = 0; s < segment_count; s++) {
      ON_NurbsCurve* segment = ReadRhinoIOChild<ON_NurbsCurve>(
          archive, TCODE_RHINOIO_OBJECT_NURBS_CURVE, ON_V1_ReadRhinoIOCurveData);
      if (!segment) return false;
      // Parameters follow on from the last one. Segments [0,2] then [2,5] give m_t {0,2,5}, while
      // [0,2] then [0,3] give {0,2,5} through a shift; the segment's own domain is left as read.
      const ON_Interval d = segment->Domain();
      if (s == 0) {
        poly->m_t.Append(d[0]);
        poly->m_t.Append(d[1]);
      } else {
        const double last = *poly->m_t.Last();
        poly->m_t.Append(d[0] == last ? d[1] : last + (d[1] - d[0]));
      }
      poly->m_segment.Append(segment);
    }
    // A single segment is handed out alone, and the poly's pointer is cleared first so deleting
    // the poly leaves the segment alone.
    if (segment_count == 1) {
      curves.Append(poly->m_segment[0]);
      poly->m_segment[0] = nullptr;
      poly->m_segment.SetCount(0);
    } else {
      curves.Append(poly.release());
    }
  }
  return true;
}

class RhinoIOBrepReader {
public:
  explicit RhinoIOBrepReader(ON_BinaryArchive& archive) : m_a(archive), m_brep(new ON_Brep()) {}

  ON_Brep* Read() {
    int version = 0;
    // Only versions 100 and 101 are read.
    if (!m_a.ReadInt(&version) || (version != 100 && version != 101)) return nullptr;
    // Sections must come in this fixed order. Indexes between sections are checked by
    // IndicesAreValid at the end, since vertices and edges refer to arrays read after them.
    if (!ReadRhinoIOCurves(m_a, m_brep->m_C2) || !ReadRhinoIOCurves(m_a, m_brep->m_C3) ||
        !ReadSurfaces() || !ReadVertices() || !ReadEdges() || !ReadTrims() || !ReadLoops() ||
        !ReadFaces())
      return nullptr;
    ON_3dPoint box[2];
    // The two box corners are read to finish the record and are not used.
    if (!m_a.ReadPoint(box[0]) || !m_a.ReadPoint(box[1])) return nullptr;
    if (!m_brep->IndicesAreValid() || !ON_BrepArchiveIO::CurveDomainsIncrease(*m_brep))
      return nullptr;
    m_brep->SetTrimIsoFlags();
    return m_brep.release();
  }

private:
  bool ReadSurfaces() {
    int count = 0;
    if (!ReadRecordCount(m_a, &count, 16, 1)) return false;
    for (int i = 0; i < count; i++) {
      ON_NurbsSurface* s = ReadRhinoIOChild<ON_NurbsSurface>(
          m_a, TCODE_RHINOIO_OBJECT_NURBS_SURFACE, ON_V1_ReadRhinoIOSurfaceData);
      if (!s) return false;
      m_brep->m_S.Append(s);
    }
    return true;
  }

  bool ReadVertices() {
    int count = 0;
    // The stored index is read and ignored; vertices take their indexes from NewVertex order.
    if (!ReadRecordCount(m_a, &count, 40)) return false;
    for (int i = 0; i < count; i++) {
      int index = 0;
      ON_BrepVertex& v = m_brep->NewVertex();
      if (!m_a.ReadInt(&index) || !m_a.ReadPoint(v.point) || !m_a.ReadArray(v.m_ei) ||
          !m_a.ReadDouble(&v.m_tolerance))
        return false;
    }
    return true;
  }

  bool ReadEdges() {
    int count = 0;
    // The 3d curve index is range-checked before SetProxyCurve uses it; vertex and trim indexes
    // are left to IndicesAreValid.
    if (!ReadRecordCount(m_a, &count, 48)) return false;
    for (int i = 0; i < count; i++) {
      ON_BrepEdge& e = m_brep->m_E.AppendNew();
      e.m_edge_index = i;
      e.m_brep = m_brep.get();
      int index = 0;
      ON_Interval domain;
      if (!m_a.ReadInt(&index) || !m_a.ReadInt(&e.m_c3i) || !m_a.ReadInterval(domain) ||
          !m_a.ReadInt(2, e.m_vi) || !m_a.ReadArray(e.m_ti) || !m_a.ReadDouble(&e.m_tolerance))
        return false;
      if (!InRange(e.m_c3i, m_brep->m_C3.Count()) ||
          !e.SetProxyCurve(m_brep->m_C3[e.m_c3i], domain))
        return false;
    }
    return true;
  }

  bool ReadTrims() {
    int count = 0;
    // Each trim record takes at least 140 bytes. The two legacy points are read and not kept.
    if (!ReadRecordCount(m_a, &count, 140)) return false;
    for (int i = 0; i < count; i++) {
      ON_BrepTrim& t = m_brep->m_T.AppendNew();
      t.m_trim_index = i;
      t.m_brep = m_brep.get();
      int index = 0, reversed = 0, type = 0, iso = 0;
      ON_Interval domain;
      ON_3dPoint legacy[2];
      double legacy_tol[2];
      if (!m_a.ReadInt(&index) || !m_a.ReadInt(&t.m_c2i) || !m_a.ReadInterval(domain) ||
          !m_a.ReadInt(&t.m_ei) || !m_a.ReadInt(2, t.m_vi) || !m_a.ReadInt(&reversed) ||
          !m_a.ReadInt(&type) || !m_a.ReadInt(&iso) || !m_a.ReadInt(&t.m_li) ||
          !m_a.ReadDouble(2, t.m_tolerance) || !m_a.ReadPoint(legacy[0]) ||
          !m_a.ReadPoint(legacy[1]) || !m_a.ReadDouble(2, legacy_tol))
        return false;
      t.m_bRev3d = reversed != 0;
      // Stored codes run 1 to 4; for example, 3 gives seam and 5 gives unknown.
      static const ON_BrepTrim::TYPE types[] = {ON_BrepTrim::boundary, ON_BrepTrim::mated,
                                                ON_BrepTrim::seam, ON_BrepTrim::singular};
      // The stored iso code is not used; SetTrimIsoFlags recomputes it in Read.
      t.m_type = (type >= 1 && type <= 4) ? types[type - 1] : ON_BrepTrim::unknown;
      t.m__legacy_2d_tol = legacy_tol[0];
      t.m__legacy_3d_tol = legacy_tol[1];
      if (!InRange(t.m_c2i, m_brep->m_C2.Count()) ||
          !t.SetProxyCurve(m_brep->m_C2[t.m_c2i], domain))
        return false;
    }
    return true;
  }

  bool ReadLoops() {
    int count = 0;
    // Each loop record takes at least 16 bytes.
    if (!ReadRecordCount(m_a, &count, 16)) return false;
    for (int i = 0; i < count; i++) {
      ON_BrepLoop& l = m_brep->m_L.AppendNew();
      l.m_loop_index = i;
      l.m_brep = m_brep.get();
      int index = 0, type = 0;
      if (!m_a.ReadInt(&index) || !m_a.ReadArray(l.m_ti) || !m_a.ReadInt(&type) ||
          !m_a.ReadInt(&l.m_fi))
        return false;
      // Stored 1, 2 and 3 give outer, inner and slit; anything else gives unknown.
      static const ON_BrepLoop::TYPE types[] = {ON_BrepLoop::outer, ON_BrepLoop::inner,
                                                ON_BrepLoop::slit};
      l.m_type = (type >= 1 && type <= 3) ? types[type - 1] : ON_BrepLoop::unknown;
    }
    return true;
  }

  // Faces come last, so their surface and loop indexes can be checked here against complete
  // arrays.
  bool ReadFaces() {
    int count = 0;
    if (!ReadRecordCount(m_a, &count, 16)) return false;
    for (int i = 0; i < count; i++) {
      int index = 0, si = 0, reversed = 0;
      ON_SimpleArray<int> loops;
      if (!m_a.ReadInt(&index) || !m_a.ReadArray(loops) || !m_a.ReadInt(&si) ||
          !m_a.ReadInt(&reversed))
        return false;
      if (!InRange(si, m_brep->m_S.Count()) || !AllInRange(loops, m_brep->m_L.Count()))
        return false;
      // NewFace creates the face on surface si; its loop list is then replaced by the stored one.
      ON_BrepFace& f = m_brep->NewFace(si);
      f.m_li = loops;
      f.m_bRev = reversed != 0;
    }
    return true;
  }

  ON_BinaryArchive& m_a;
  std::unique_ptr<ON_Brep> m_brep;
};

} // namespace

// A fresh reader, so its brep is new and owned by the caller only when Read succeeds.
ON_Brep* ON_V1_ReadRhinoIOBrepData(ON_BinaryArchive& archive) {
  RhinoIOBrepReader reader(archive);
  return reader.Read();
}
