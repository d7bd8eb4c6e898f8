// ON_Brep and its elements: deep copy with pointer fix-up, building functions, index and
// topology checks, trim flags, boxes and transforms. Archive forms live in opennurbs_brep_io.cpp
// and opennurbs_v2_brep_read.cpp.
#include "opennurbs_brep.h"

#include <algorithm>

// Each element is registered with its base: vertices as points, edges and trims as curve proxies,
// and faces as surface proxies. Loops and the brep itself are plain geometry.
ON_OBJECT_IMPLEMENT(ON_BrepVertex, ON_Point, "60B5DBC0-E660-11d3-BFE4-0010830122F0");
ON_OBJECT_IMPLEMENT(ON_BrepEdge, ON_CurveProxy, "60B5DBC1-E660-11d3-BFE4-0010830122F0");
ON_OBJECT_IMPLEMENT(ON_BrepTrim, ON_CurveProxy, "60B5DBC2-E660-11d3-BFE4-0010830122F0");
ON_OBJECT_IMPLEMENT(ON_BrepLoop, ON_Geometry, "60B5DBC3-E660-11d3-BFE4-0010830122F0");
ON_OBJECT_IMPLEMENT(ON_BrepFace, ON_SurfaceProxy, "60B5DBC4-E660-11d3-BFE4-0010830122F0");
ON_OBJECT_IMPLEMENT(ON_Brep, ON_Geometry, "60B5DBC5-E660-11d3-BFE4-0010830122F0");

// Rhino-internal brep classes whose records hold brep data: the old trimmed surface and the
// old b-rep (legacy form, version 2 archives) and TL_Brep (brep 3.x).
static const ON_ClassIdAlias s_old_trimmed_surface("0705FDEF-3E2A-11d4-800E-0010830122F0",
                                                   "ON_Brep");
// Each alias lets a record tagged with that class id be created and read as an ON_Brep.
static const ON_ClassIdAlias s_old_brep("2D4CFEDB-3E2A-11d4-800E-0010830122F0", "ON_Brep");
static const ON_ClassIdAlias s_tl_brep("F06FC243-A32A-4608-9DD8-A7D2C4CE2A36", "ON_Brep");

namespace {

// The range is half-open, [0, count), so a count of 0 rejects every index.
bool InRange(int i, int count) {
  return i >= 0 && i < count;
}
// -1 means "none" for a reference. For an element's own index, -1 marks an element that IsValid
// and SetTrimTypeFlags skip. Every other negative value is out of range.
bool NoneOrInRange(int i, int count) {
  return i == -1 || InRange(i, count);
}

// An empty array passes. Inside an index array, unlike a single reference, -1 is not accepted.
bool AllInRange(const ON_SimpleArray<int>& indices, int count) {
  for (int k = 0; k < indices.Count(); k++)
    if (!InRange(indices[k], count)) return false;
  return true;
}

// Points a proxy at a new curve while keeping its sub-domain, direction and own domain.
void RepointCurveProxy(ON_CurveProxy& proxy, const ON_Curve* curve) {
  // The sub-domain, the domain and the direction are read before SetProxyCurve so that they can be
  // restored after it.
  const ON_Interval proxy_domain = proxy.ProxyCurveDomain();
  const ON_Interval this_domain = proxy.Domain();
  const bool reversed = proxy.ProxyCurveIsReversed();
  // With no curve the proxy is detached, and the saved settings are dropped.
  if (!curve) {
    proxy.SetProxyCurve(nullptr);
    return;
  }
  proxy.SetProxyCurve(curve, proxy_domain);
  // The reversal is reapplied first and the proxy's own domain is set last, so its parameters
  // match the ones it had on the old curve.
  if (reversed) proxy.Reverse();
  proxy.SetDomain(this_domain[0], this_domain[1]);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Elements

bool ON_BrepVertex::IsValid(ON_TextLog*) const {
  // This checks the vertex alone. Whether m_vertex_index equals the vertex's array position is
  // checked by ON_Brep::IsValid.
  return m_vertex_index >= 0 && point.IsValid();
}

bool ON_BrepVertex::SetPoint(const ON_3dPoint& p) {
  point = p;
  // The point is stored even when it is invalid; the return value only reports whether it is
  // valid.
  return p.IsValid();
}

bool ON_BrepEdge::IsValid(ON_TextLog* text_log) const {
  // m_c3i only has to be non-negative here; it is checked against the brep's curve array in
  // ON_Brep::IsValid.
  return m_edge_index >= 0 && m_c3i >= 0 && ProxyCurve() && ON_CurveProxy::IsValid(text_log);
}

const ON_Curve* ON_BrepEdge::EdgeCurveOf() const {
  // The result is null when the element has no brep or its index is out of range; the curve slot
  // itself may also hold null.
  if (!m_brep || !InRange(m_c3i, m_brep->m_C3.Count())) return nullptr;
  return m_brep->m_C3[m_c3i];
}

bool ON_BrepTrim::IsValid(ON_TextLog* text_log) const {
  return m_trim_index >= 0 && m_c2i >= 0 && ProxyCurve() && ON_CurveProxy::IsValid(text_log);
}

ON_BrepLoop* ON_BrepTrim::Loop() const {
  if (!m_brep || !InRange(m_li, m_brep->m_L.Count())) return nullptr;
  return &m_brep->m_L[m_li];
}

ON_BrepFace* ON_BrepTrim::Face() const {
  const ON_BrepLoop* loop = Loop();
  // A face is reached through two links: the trim's m_li gives the loop, and the loop's m_fi gives
  // the face. If either link is missing, the result is null.
  return loop ? loop->Face() : nullptr;
}

ON_BrepEdge* ON_BrepTrim::Edge() const {
  if (!m_brep || !InRange(m_ei, m_brep->m_E.Count())) return nullptr;
  return &m_brep->m_E[m_ei];
}

const ON_Curve* ON_BrepTrim::TrimCurveOf() const {
  if (!m_brep || !InRange(m_c2i, m_brep->m_C2.Count())) return nullptr;
  return m_brep->m_C2[m_c2i];
}

bool ON_BrepLoop::IsValid(ON_TextLog*) const {
  // A loop needs at least one trim and a face.
  return m_loop_index >= 0 && m_ti.Count() > 0 && m_fi >= 0;
}

ON_BrepFace* ON_BrepLoop::Face() const {
  if (!m_brep || !InRange(m_fi, m_brep->m_F.Count())) return nullptr;
  return &m_brep->m_F[m_fi];
}

ON_BrepTrim* ON_BrepLoop::Trim(int loop_trim_index) const {
  if (!m_brep || !InRange(loop_trim_index, m_ti.Count())) return nullptr;
  const int ti = m_ti[loop_trim_index];
  // Two lookups: the position within the loop gives a trim index, which is then looked up in the
  // brep. Either one out of range gives null.
  return InRange(ti, m_brep->m_T.Count()) ? &m_brep->m_T[ti] : nullptr;
}

bool ON_BrepFace::IsValid(ON_TextLog* text_log) const {
  // A face needs a surface index and at least one loop.
  return m_face_index >= 0 && m_si >= 0 && m_li.Count() > 0 && ON_SurfaceProxy::IsValid(text_log);
}

ON_BrepLoop* ON_BrepFace::Loop(int face_loop_index) const {
  if (!m_brep || !InRange(face_loop_index, m_li.Count())) return nullptr;
  const int li = m_li[face_loop_index];
  return InRange(li, m_brep->m_L.Count()) ? &m_brep->m_L[li] : nullptr;
}

ON_BrepLoop* ON_BrepFace::OuterLoop() const {
  // Loops are searched in the face's order and the first outer one is returned. A face with only
  // inner loops gives null.
  for (int k = 0; k < m_li.Count(); k++) {
    ON_BrepLoop* loop = Loop(k);
    if (loop && loop->m_type == ON_BrepLoop::outer) return loop;
  }
  return nullptr;
}

const ON_Surface* ON_BrepFace::SurfaceOf() const {
  if (!m_brep || !InRange(m_si, m_brep->m_S.Count())) return nullptr;
  return m_brep->m_S[m_si];
}

// ---------------------------------------------------------------------------------------------
// Copy and destruction

ON_Brep::ON_Brep(const ON_Brep& src) : ON_Geometry(src) {
  *this = src;
}

ON_Brep& ON_Brep::operator=(const ON_Brep& src) {
  // Without this guard, Destroy would empty src before it was copied.
  if (this == &src) return *this;
  Destroy();
  ON_Geometry::operator=(src);
  m_C2 = src.m_C2; // the curve and surface arrays duplicate their members
  m_C3 = src.m_C3;
  m_S = src.m_S;
  m_V = src.m_V;
  m_E = src.m_E;
  m_T = src.m_T;
  m_L = src.m_L;
  m_F = src.m_F;
  m_bbox = src.m_bbox;
  m_is_solid = src.m_is_solid;
  // The copied elements still point at src's curves, surfaces and arrays.
  SetProxyPointers();
  return *this;
}

ON_Brep::~ON_Brep() {
  Destroy();
}

void ON_Brep::Destroy() {
  // Elements first: their proxies refer to the curves and surfaces.
  m_F.Destroy();
  m_L.Destroy();
  m_T.Destroy();
  m_E.Destroy();
  m_V.Destroy();
  m_S.Destroy();
  m_C3.Destroy();
  m_C2.Destroy();
  // The default box is invalid, so GetBBox falls back to the surfaces' boxes.
  m_bbox = ON_BoundingBox();
  // Zero is not one of the values IsSolid takes as settled, so it counts trims per edge instead.
  m_is_solid = 0;
}

// Every element gets m_brep = this. Edges, trims and faces are re-pointed by index, and a -1 or
// out-of-range index leaves them detached. The result is false if any index is neither -1 nor in
// range. Every element is still processed, because has is computed before the short-circuit.
bool ON_Brep::SetProxyPointers() {
  bool ok = true;
  for (int i = 0; i < m_E.Count(); i++) {
    ON_BrepEdge& edge = m_E[i];
    edge.m_brep = this;
    const bool has = InRange(edge.m_c3i, m_C3.Count());
    ok = ok && (has || edge.m_c3i == -1);
    RepointCurveProxy(edge, has ? m_C3[edge.m_c3i] : nullptr);
  }
  for (int i = 0; i < m_T.Count(); i++) {
    ON_BrepTrim& trim = m_T[i];
    trim.m_brep = this;
    const bool has = InRange(trim.m_c2i, m_C2.Count());
    ok = ok && (has || trim.m_c2i == -1);
    RepointCurveProxy(trim, has ? m_C2[trim.m_c2i] : nullptr);
  }
  // Loops hold no geometry, so they only need their brep pointer.
  for (int i = 0; i < m_L.Count(); i++)
    m_L[i].m_brep = this;
  for (int i = 0; i < m_F.Count(); i++) {
    ON_BrepFace& face = m_F[i];
    face.m_brep = this;
    const bool has = InRange(face.m_si, m_S.Count());
    ok = ok && (has || face.m_si == -1);
    // Transposition is saved and reapplied, as direction is for curves; faces keep no sub-domain
    // to restore.
    const bool transposed = face.ProxySurfaceIsTransposed();
    face.SetProxySurface(has ? m_S[face.m_si] : nullptr);
    if (transposed) face.Transpose();
  }
  return ok;
}

// ---------------------------------------------------------------------------------------------
// Index checks shared by the readers and IsValid

bool ON_Brep::IndicesAreValid() const {
  // Only ranges are checked here. IsValid depends on this check because it then indexes arrays
  // directly, for example m_C3[e.m_c3i] and m_T[e.m_ti[k]].
  const int c2 = m_C2.Count(), c3 = m_C3.Count(), sc = m_S.Count();
  const int vc = m_V.Count(), ec = m_E.Count(), tc = m_T.Count(), lc = m_L.Count(),
            fc = m_F.Count();
  for (int i = 0; i < vc; i++) {
    const ON_BrepVertex& v = m_V[i];
    if (!NoneOrInRange(v.m_vertex_index, vc) || !AllInRange(v.m_ei, ec)) return false;
  }
  for (int i = 0; i < ec; i++) {
    const ON_BrepEdge& e = m_E[i];
    if (!NoneOrInRange(e.m_edge_index, ec) || !NoneOrInRange(e.m_c3i, c3) ||
        !NoneOrInRange(e.m_vi[0], vc) || !NoneOrInRange(e.m_vi[1], vc) || !AllInRange(e.m_ti, tc))
      return false;
  }
  for (int i = 0; i < tc; i++) {
    const ON_BrepTrim& t = m_T[i];
    if (!NoneOrInRange(t.m_trim_index, tc) || !NoneOrInRange(t.m_c2i, c2) ||
        !NoneOrInRange(t.m_ei, ec) || !NoneOrInRange(t.m_vi[0], vc) ||
        !NoneOrInRange(t.m_vi[1], vc) || !NoneOrInRange(t.m_li, lc))
      return false;
  }
  for (int i = 0; i < lc; i++) {
    const ON_BrepLoop& l = m_L[i];
    if (!NoneOrInRange(l.m_loop_index, lc) || !AllInRange(l.m_ti, tc) || !NoneOrInRange(l.m_fi, fc))
      return false;
  }
  for (int i = 0; i < fc; i++) {
    const ON_BrepFace& f = m_F[i];
    if (!NoneOrInRange(f.m_face_index, fc) || !AllInRange(f.m_li, lc) || !NoneOrInRange(f.m_si, sc))
      return false;
  }
  return true;
}

bool ON_Brep::IsValid(ON_TextLog*) const {
  // A brep with no faces is invalid. The range check must run first, because the loops below index
  // arrays unchecked.
  if (m_F.Count() < 1 || !IndicesAreValid()) return false;
  for (int i = 0; i < m_V.Count(); i++)
    if (m_V[i].m_vertex_index != i && m_V[i].m_vertex_index != -1) return false;
  for (int i = 0; i < m_E.Count(); i++) {
    const ON_BrepEdge& e = m_E[i];
    // Elements whose own index is -1 are skipped entirely.
    if (e.m_edge_index == -1) continue;
    // A live edge needs a non-null curve that is exactly its proxy target, and two end vertices.
    // Every trim it lists must name this edge back.
    if (e.m_edge_index != i || e.m_c3i < 0 || !m_C3[e.m_c3i] || e.ProxyCurve() != m_C3[e.m_c3i] ||
        e.m_vi[0] < 0 || e.m_vi[1] < 0)
      return false;
    for (int k = 0; k < e.m_ti.Count(); k++)
      if (m_T[e.m_ti[k]].m_ei != i) return false;
  }
  for (int i = 0; i < m_T.Count(); i++) {
    const ON_BrepTrim& t = m_T[i];
    if (t.m_trim_index == -1) continue;
    // A live trim needs a loop and a 2d curve that is exactly its proxy target.
    if (t.m_trim_index != i || t.m_li < 0 || t.m_c2i < 0 || t.ProxyCurve() != m_C2[t.m_c2i])
      return false;
    if (t.m_ei >= 0) {
      // A trim's ends are its edge's ends, swapped when it runs against the edge.
      const ON_BrepEdge& e = m_E[t.m_ei];
      // Example: if the edge's vertices are {3, 7} and m_bRev3d is true, the trim's m_vi must be
      // {7, 3}.
      const int v0 = e.m_vi[t.m_bRev3d ? 1 : 0], v1 = e.m_vi[t.m_bRev3d ? 0 : 1];
      if (t.m_vi[0] != v0 || t.m_vi[1] != v1) return false;
    } else if (t.m_type != ON_BrepTrim::singular) {
      return false;
    }
  }
  for (int i = 0; i < m_L.Count(); i++) {
    const ON_BrepLoop& l = m_L[i];
    if (l.m_loop_index == -1) continue;
    // A live loop needs a face and at least one trim, and each of its trims must name this loop
    // back.
    if (l.m_loop_index != i || l.m_fi < 0 || l.m_ti.Count() < 1) return false;
    for (int k = 0; k < l.m_ti.Count(); k++)
      if (m_T[l.m_ti[k]].m_li != i) return false;
  }
  for (int i = 0; i < m_F.Count(); i++) {
    const ON_BrepFace& f = m_F[i];
    if (f.m_face_index == -1) continue;
    // A live face needs a non-null surface that is exactly its proxy target, and at least one
    // loop. Each loop it lists must name this face back.
    if (f.m_face_index != i || f.m_si < 0 || !m_S[f.m_si] || f.ProxySurface() != m_S[f.m_si] ||
        f.m_li.Count() < 1)
      return false;
    for (int k = 0; k < f.m_li.Count(); k++)
      if (m_L[f.m_li[k]].m_fi != i) return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Building

int ON_Brep::AddTrimCurve(ON_Curve* curve) {
  // A null curve returns -1. Otherwise the result is the new curve's index, which is passed to
  // NewTrim as c2i.
  if (!curve) return -1;
  m_C2.Append(curve);
  return m_C2.Count() - 1;
}

int ON_Brep::AddEdgeCurve(ON_Curve* curve) {
  // The returned index is the c3i argument for NewEdge.
  if (!curve) return -1;
  m_C3.Append(curve);
  return m_C3.Count() - 1;
}

int ON_Brep::AddSurface(ON_Surface* surface) {
  if (!surface) return -1;
  m_bbox.Destroy(); // the stored box no longer covers the brep
  m_S.Append(surface);
  return m_S.Count() - 1;
}

ON_BrepVertex& ON_Brep::NewVertex() {
  ON_BrepVertex& v = m_V.AppendNew();
  // The index equals the array position, as IsValid requires.
  v.m_vertex_index = m_V.Count() - 1;
  return v;
}

ON_BrepVertex& ON_Brep::NewVertex(ON_3dPoint vertex_point, double vertex_tolerance) {
  ON_BrepVertex& v = NewVertex();
  v.SetPoint(vertex_point);
  v.m_tolerance = vertex_tolerance;
  return v;
}

// Both vertices are taken by reference because each one's edge list gains the new index. A proxy
// is set only when c3i names an existing non-null curve. A null sub_domain means the whole curve.
ON_BrepEdge& ON_Brep::NewEdge(ON_BrepVertex& v0, ON_BrepVertex& v1, int c3i,
                              const ON_Interval* sub_domain, double edge_tolerance) {
  ON_BrepEdge& e = m_E.AppendNew();
  e.m_edge_index = m_E.Count() - 1;
  e.m_brep = this;
  e.m_c3i = c3i;
  e.m_vi[0] = v0.m_vertex_index;
  e.m_vi[1] = v1.m_vertex_index;
  e.m_tolerance = edge_tolerance;
  if (InRange(c3i, m_C3.Count()) && m_C3[c3i]) {
    const ON_Curve* curve = m_C3[c3i];
    if (sub_domain)
      e.SetProxyCurve(curve, *sub_domain);
    else
      e.SetProxyCurve(curve);
  }
  v0.m_ei.Append(e.m_edge_index);
  // A closed edge, where v0 and v1 are the same vertex, is listed only once on that vertex.
  if (&v1 != &v0) v1.m_ei.Append(e.m_edge_index);
  return e;
}

ON_BrepFace& ON_Brep::NewFace(int si) {
  ON_BrepFace& f = m_F.AppendNew();
  f.m_face_index = m_F.Count() - 1;
  f.m_brep = this;
  f.m_si = si;
  // The surface proxy is set only when si is in range; otherwise the face is left without one.
  if (InRange(si, m_S.Count())) f.SetProxySurface(m_S[si]);
  return f;
}

ON_BrepLoop& ON_Brep::NewLoop(ON_BrepLoop::TYPE loop_type, ON_BrepFace& face) {
  ON_BrepLoop& l = m_L.AppendNew();
  l.m_loop_index = m_L.Count() - 1;
  l.m_brep = this;
  l.m_type = loop_type;
  l.m_fi = face.m_face_index;
  // Loops join the face's list in creation order, which is the order OuterLoop searches.
  face.m_li.Append(l.m_loop_index);
  return l;
}

ON_BrepTrim& ON_Brep::NewTrim(ON_BrepEdge& edge, bool bRev3d, ON_BrepLoop& loop, int c2i) {
  ON_BrepTrim& t = m_T.AppendNew();
  t.m_trim_index = m_T.Count() - 1;
  t.m_brep = this;
  t.m_c2i = c2i;
  t.m_ei = edge.m_edge_index;
  t.m_bRev3d = bRev3d;
  // The trim's ends come from the edge, swapped when bRev3d is set; this is the same rule IsValid
  // checks.
  t.m_vi[0] = edge.m_vi[bRev3d ? 1 : 0];
  t.m_vi[1] = edge.m_vi[bRev3d ? 0 : 1];
  t.m_li = loop.m_loop_index;
  // Every trim starts as boundary; SetTrimTypeFlags reclassifies trims once their mates exist.
  t.m_type = ON_BrepTrim::boundary;
  if (InRange(c2i, m_C2.Count()) && m_C2[c2i]) t.SetProxyCurve(m_C2[c2i]);
  // Appending to both lists keeps the back-references that IsValid requires.
  edge.m_ti.Append(t.m_trim_index);
  loop.m_ti.Append(t.m_trim_index);
  return t;
}

ON_BrepTrim& ON_Brep::NewSingularTrim(const ON_BrepVertex& vertex, ON_BrepLoop& loop,
                                      ON_Surface::ISO iso, int c2i) {
  ON_BrepTrim& t = m_T.AppendNew();
  t.m_trim_index = m_T.Count() - 1;
  t.m_brep = this;
  t.m_c2i = c2i;
  // Both ends lie on the one vertex. The trim is added to no edge's list, and singular is the only
  // type that IsValid accepts without an edge.
  t.m_vi[0] = t.m_vi[1] = vertex.m_vertex_index;
  t.m_li = loop.m_loop_index;
  t.m_type = ON_BrepTrim::singular;
  t.m_iso = iso;
  if (InRange(c2i, m_C2.Count()) && m_C2[c2i]) t.SetProxyCurve(m_C2[c2i]);
  loop.m_ti.Append(t.m_trim_index);
  return t;
}

// Types are derived from the live trims of each trim's edge, and a trim with no edge becomes
// singular. Example: if an edge has trims 4 in loop 1 and 9 in loop 2, both are mated. If 4 and 5
// are both in loop 1, both are seams. A trim that is its edge's only live user is boundary.
void ON_Brep::SetTrimTypeFlags() {
  for (int i = 0; i < m_T.Count(); i++) {
    ON_BrepTrim& t = m_T[i];
    if (t.m_trim_index == -1) continue;
    const ON_BrepEdge* e = t.Edge();
    if (!e) {
      t.m_type = ON_BrepTrim::singular;
      continue;
    }
    int users = 0;
    bool same_loop = false;
    for (int k = 0; k < e->m_ti.Count(); k++) {
      const int other = e->m_ti[k];
      // Out-of-range trim indices and trims whose own index is -1 are not counted.
      if (!InRange(other, m_T.Count()) || m_T[other].m_trim_index == -1) continue;
      users++;
      if (other != i && m_T[other].m_li == t.m_li) same_loop = true;
    }
    if (same_loop)
      t.m_type = ON_BrepTrim::seam;
    else
      t.m_type = users > 1 ? ON_BrepTrim::mated : ON_BrepTrim::boundary;
  }
}

void ON_Brep::SetTrimIsoFlags() {
  for (int i = 0; i < m_T.Count(); i++) {
    ON_BrepTrim& t = m_T[i];
    const ON_BrepFace* face = t.Face();
    const ON_Surface* surface = face ? face->SurfaceOf() : nullptr;
    const ON_Curve* curve = t.TrimCurveOf();
    if (!surface || !curve) {
      t.m_iso = ON_Surface::not_iso;
      continue;
    }
    const ON_Interval sub = t.ProxyCurveDomain();
    // The proxy's sub-domain is passed, so only the part of the curve that the trim uses is
    // tested.
    t.m_iso = surface->IsIsoparametric(*curve, &sub);
  }
}

bool ON_Brep::IsManifold() const {
  // A live edge with more than two trims makes the brep non-manifold. A brep with no faces is also
  // not manifold.
  for (int i = 0; i < m_E.Count(); i++)
    if (m_E[i].m_edge_index != -1 && m_E[i].m_ti.Count() > 2) return false;
  return m_F.Count() > 0;
}

bool ON_Brep::IsSolid() const {
  // Values 1 and 2 mean solid and 3 means not solid. Any other value is worked out as follows:
  // every live edge must have exactly two trims, and a brep with no edges is not solid.
  if (m_is_solid == 1 || m_is_solid == 2) return true;
  if (m_is_solid == 3 || m_E.Count() == 0) return false;
  for (int i = 0; i < m_E.Count(); i++)
    if (m_E[i].m_edge_index != -1 && m_E[i].m_ti.Count() != 2) return false;
  return m_F.Count() > 0;
}

// ---------------------------------------------------------------------------------------------
// Geometry

ON::object_type ON_Brep::ObjectType() const {
  return ON::brep_object;
}

bool ON_Brep::GetBBox(double* boxmin, double* boxmax, bool bGrowBox) const {
  // A box read from the archive is the writer's box of the trimmed faces: tighter than the
  // surfaces' boxes, which bound the brep too (trimming only removes parts of them) and serve
  // when there is none.
  ON_BoundingBox box = m_bbox;
  // The surfaces are scanned only when the stored box is invalid. Union skips invalid boxes, so
  // starting from an invalid m_bbox works.
  bool any = box.IsValid();
  for (int i = 0; i < m_F.Count() && !any; i++) {
    const ON_Surface* s = m_F[i].SurfaceOf();
    if (m_F[i].m_face_index == -1 || !s) continue;
    double lo[3], hi[3];
    if (!s->GetBBox(lo, hi)) continue;
    box.Union(ON_BoundingBox(ON_3dPoint(lo), ON_3dPoint(hi)));
  }
  if (!box.IsValid()) return false;
  // The box grows only when the incoming box is ordered in all three coordinates. Example: an
  // incoming min (0,0,0) and max (-1,0,0) fails the test, so both corners are overwritten.
  bool grow =
      bGrowBox && boxmin[0] <= boxmax[0] && boxmin[1] <= boxmax[1] && boxmin[2] <= boxmax[2];
  for (int k = 0; k < 3; k++) {
    boxmin[k] = grow ? std::min(boxmin[k], box.m_min[k]) : box.m_min[k];
    boxmax[k] = grow ? std::max(boxmax[k], box.m_max[k]) : box.m_max[k];
  }
  return true;
}

// Edge curves, surfaces and vertex points are transformed; trim curves (m_C2) are left untouched.
// The loop continues after a failure and reports false. The box is then reset so that GetBBox
// rebuilds it from the transformed surfaces.
bool ON_Brep::Transform(const ON_Xform& xform) {
  bool ok = true;
  for (int i = 0; i < m_C3.Count(); i++)
    if (m_C3[i] && !m_C3[i]->Transform(xform)) ok = false;
  for (int i = 0; i < m_S.Count(); i++)
    if (m_S[i] && !m_S[i]->Transform(xform)) ok = false;
  for (int i = 0; i < m_V.Count(); i++)
    m_V[i].point = xform * m_V[i].point;
  m_bbox = ON_BoundingBox();
  return ok;
}
