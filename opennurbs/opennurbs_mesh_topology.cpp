// ON_MeshTopology: topological vertices (vertex locations in ascending x, y, z order), edges
// (sorted by their two vertices) and faces with the side flags, as the SAT writer walks them.
#include <algorithm>
#include <numeric>

#include "opennurbs_mesh.h"

namespace {

struct SideRecord {
  int v0, v1, face; // v0 < v1
  bool operator<(const SideRecord& o) const {
    if (v0 != o.v0) return v0 < o.v0;
    if (v1 != o.v1) return v1 < o.v1;
    return face < o.face;
  }
};

// A total order on floats (NaN after everything, all NaNs equal), so that damaged vertex
// lists still sort safely.
int CompareCoordinate(float a, float b) {
  const bool na = a != a;
  const bool nb = b != b;
  if (na || nb) return na == nb ? 0 : (na ? 1 : -1);
  return a < b ? -1 : (b < a ? 1 : 0);
}

int ComparePoints(const ON_3fPoint& a, const ON_3fPoint& b) {
  int c = CompareCoordinate(a.x, b.x);
  if (c == 0) c = CompareCoordinate(a.y, b.y);
  if (c == 0) c = CompareCoordinate(a.z, b.z);
  return c;
}

bool UsableFace(const ON_MeshFace& f, int vcount) {
  for (int v : f.vi)
    if (v < 0 || v >= vcount) return false;
  if (f.vi[0] == f.vi[1] || f.vi[1] == f.vi[2] || f.vi[2] == f.vi[0]) return false;
  return f.IsTriangle() || (f.vi[3] != f.vi[0] && f.vi[3] != f.vi[1]);
}

} // namespace

void ON_MeshTopology::Destroy() {
  m_mesh = nullptr;
  m_topv_map.Destroy();
  m_topv.Destroy();
  m_tope.Destroy();
  m_topf.Destroy();
  m_vi_pool.clear();
  m_topei_pool.clear();
  m_topfi_pool.clear();
  m_bIsValid = false;
}

ON_3fPoint ON_MeshTopology::TopVertexPoint(int topv_index) const {
  if (!m_mesh || topv_index < 0 || topv_index >= m_topv.Count() || m_topv[topv_index].m_v_count < 1)
    return ON_3fPoint(0, 0, 0);
  return m_mesh->m_V[m_topv[topv_index].m_vi[0]];
}

bool ON_MeshTopology::Create(const ON_Mesh& mesh) {
  Destroy();
  m_mesh = &mesh;
  if (mesh.VertexCount() < 1) return false;
  if (!GroupVertices(mesh)) return false;
  CreateEdges(mesh);
  ListVertexEdges();
  if (!AssignFaceSides(mesh)) return false;
  ClearUnsidedFaces(mesh);
  m_bIsValid = true;
  return true;
}

void ON_MeshTopology::FaceCorners(const ON_MeshFace& face, int corners[4]) const {
  for (int k = 0; k < 4; ++k)
    corners[k] = m_topv_map[face.vi[k]];
}

// Mesh vertices grouped by exact location, the locations in ascending x, then y, then z.
bool ON_MeshTopology::GroupVertices(const ON_Mesh& mesh) {
  const int vcount = mesh.VertexCount();
  m_vi_pool.resize(vcount);
  std::iota(m_vi_pool.begin(), m_vi_pool.end(), 0);
  const ON_3fPoint* V = mesh.m_V.Array();
  std::stable_sort(m_vi_pool.begin(), m_vi_pool.end(), [V](int a, int b) {
    if (V[a].x != V[b].x) return V[a].x < V[b].x;
    if (V[a].y != V[b].y) return V[a].y < V[b].y;
    return V[a].z < V[b].z;
  });
  if (!m_topv_map.SetCount(vcount)) return false;
  const unsigned int failures = ON_OutOfMemoryCount();
  for (int i = 0; i < vcount;) {
    int j = i + 1;
    while (j < vcount && ComparePoints(V[m_vi_pool[j]], V[m_vi_pool[i]]) == 0)
      ++j;
    ON_MeshTopologyVertex& tv = m_topv.AppendNew();
    tv.m_v_count = j - i;
    tv.m_vi = m_vi_pool.data() + i;
    for (int k = i; k < j; ++k)
      m_topv_map[m_vi_pool[k]] = m_topv.Count() - 1;
    i = j;
  }
  if (ON_OutOfMemoryCount() != failures)
    return false; // a vertex is missing: indices would not hold
  return true;
}

// One edge per pair of topological vertices that a side of a usable face joins, in the order
// of the pair; each edge lists the faces of its sides.
void ON_MeshTopology::CreateEdges(const ON_Mesh& mesh) {
  const int vcount = mesh.VertexCount();
  const int fcount = mesh.FaceCount();
  std::vector<SideRecord> sides;
  if (m_topv.Count() >= 2 && fcount >= 1) {
    sides.reserve((size_t)fcount * 4);
    for (int f = 0; f < fcount; ++f) {
      const ON_MeshFace& face = mesh.m_F[f];
      if (!UsableFace(face, vcount)) continue;
      int T[4];
      FaceCorners(face, T);
      for (int j = 0; j < 4; ++j) {
        const int a = T[(j + 3) % 4];
        const int b = T[j];
        if (a != b) sides.push_back(SideRecord{a < b ? a : b, a < b ? b : a, f});
      }
    }
    std::sort(sides.begin(), sides.end());
  }
  m_topfi_pool.resize(sides.size());
  for (size_t i = 0; i < sides.size();) {
    size_t j = i;
    while (j < sides.size() && sides[j].v0 == sides[i].v0 && sides[j].v1 == sides[i].v1) {
      m_topfi_pool[j] = sides[j].face;
      ++j;
    }
    ON_MeshTopologyEdge& e = m_tope.AppendNew();
    e.m_topvi[0] = sides[i].v0;
    e.m_topvi[1] = sides[i].v1;
    e.m_topf_count = (int)(j - i);
    e.m_topfi = m_topfi_pool.data() + i;
    i = j;
  }
}

// Each topological vertex's edges, ascending.
void ON_MeshTopology::ListVertexEdges() {
  std::vector<int> edge_count(m_topv.Count(), 0);
  for (int e = 0; e < m_tope.Count(); ++e) {
    ++edge_count[m_tope[e].m_topvi[0]];
    ++edge_count[m_tope[e].m_topvi[1]];
  }
  m_topei_pool.resize((size_t)m_tope.Count() * 2);
  std::vector<size_t> start(m_topv.Count(), 0);
  size_t offset = 0;
  for (int v = 0; v < m_topv.Count(); ++v) {
    start[v] = offset;
    m_topv[v].m_tope_count = 0;
    m_topv[v].m_topei = m_topei_pool.data() + offset;
    offset += edge_count[v];
  }
  for (int e = 0; e < m_tope.Count(); ++e) {
    for (int end = 0; end < 2; ++end) {
      const int v = m_tope[e].m_topvi[end];
      m_topei_pool[start[v] + m_topv[v].m_tope_count++] = e;
    }
  }
}

// Each face's sides: which edge, and whether it runs against the side. A side no edge claims
// keeps -1.
bool ON_MeshTopology::AssignFaceSides(const ON_Mesh& mesh) {
  const int fcount = mesh.FaceCount();
  if (!m_topf.SetCount(fcount)) return false;
  for (int f = 0; f < fcount; ++f) {
    ON_MeshTopologyFace& tf = m_topf[f];
    for (int k = 0; k < 4; ++k) {
      tf.m_topei[k] = -1;
      tf.m_reve[k] = 0;
    }
  }
  for (int e = 0; e < m_tope.Count(); ++e) {
    const ON_MeshTopologyEdge& edge = m_tope[e];
    for (int i = 0; i < edge.m_topf_count; ++i) {
      const int f = edge.m_topfi[i];
      int T[4];
      FaceCorners(mesh.m_F[f], T);
      bool found = false;
      for (int flag = 0; flag < 2 && !found; ++flag) {
        for (int side = 0; side < 4 && !found; ++side) {
          int a = T[(side + 3) % 4];
          int b = T[side];
          if (flag) std::swap(a, b);
          if (edge.m_topvi[0] == a && edge.m_topvi[1] == b) {
            m_topf[f].m_topei[side] = e;
            m_topf[f].m_reve[side] = (char)flag;
            found = true;
          }
        }
      }
    }
  }
  return true;
}

// Faces whose sides did not come out as distinct edges get zeros; a triangle's fourth side
// repeats its third.
void ON_MeshTopology::ClearUnsidedFaces(const ON_Mesh& mesh) {
  for (int f = 0; f < m_topf.Count(); ++f) {
    ON_MeshTopologyFace& tf = m_topf[f];
    const int* ei = tf.m_topei;
    bool good = ei[0] >= 0 && ei[1] >= 0 && ei[2] >= 0 && ei[0] != ei[1] && ei[1] != ei[2] &&
                ei[0] != ei[2];
    if (good && mesh.m_F[f].IsTriangle()) {
      tf.m_topei[3] = tf.m_topei[2];
      tf.m_reve[3] = 0;
    } else if (good) {
      good = ei[3] >= 0 && ei[3] != ei[0] && ei[3] != ei[1] && ei[3] != ei[2];
    }
    if (!good) {
      for (int k = 0; k < 4; ++k) {
        tf.m_topei[k] = 0;
        tf.m_reve[k] = 0;
      }
    }
  }
}

const ON_MeshTopology& ON_Mesh::Topology() const {
  if (!m_top.top) m_top.top = std::make_unique<ON_MeshTopology>();
  if (!m_top.top->IsValid() || m_top.top->m_mesh != this) m_top.top->Create(*this);
  return *m_top.top;
}

void ON_Mesh::DestroyTopology() {
  m_top.top.reset();
}
