// ON_Mesh editing: setting vertices and faces, appending meshes, culling degenerate faces and
// unused vertices, splitting quads and face normals.
#include <vector>

#include "opennurbs_mesh.h"

namespace {

// Sets entry index of list, or appends it when index is the current count.
template <class A, class V> bool SetOrAppend(A& list, int index, const V& value) {
  // The index may equal the count, which appends; anything past it fails, so no gap can open. With
  // five entries, index 5 appends and index 6 returns false.
  if (index < 0 || index > list.Count()) return false;
  if (index == list.Count()) return list.Append(value);
  list[index] = value;
  return true;
}

// Keeps the entries of list whose keep flag is set, in order.
template <class A> void KeepEntries(A& list, const std::vector<int>& new_index) {
  // A list whose length differs from the old vertex count is left as it is, for example an absent
  // optional array of count 0. An entry is kept when its new index is zero or more.
  if (list.Count() != (int)new_index.size()) return;
  int count = 0;
  for (int i = 0; i < list.Count(); ++i)
    if (new_index[i] >= 0) list[count++] = list[i];
  list.SetCount(count);
}

} // namespace

bool ON_Mesh::SetVertex(int vertex_index, const ON_3dPoint& p) {
  // The cached topology maps and groups entries of m_V, so it is dropped before any vertex
  // changes.
  DestroyTopology();
  return SetOrAppend(m_V, vertex_index, ON_3fPoint((float)p.x, (float)p.y, (float)p.z));
}

bool ON_Mesh::SetVertex(int vertex_index, const ON_3fPoint& p) {
  DestroyTopology();
  return SetOrAppend(m_V, vertex_index, p);
}

bool ON_Mesh::SetVertexNormal(int vertex_index, const ON_3dVector& normal) {
  ON_3dVector n = normal;
  // The normal is unitized in double before it is narrowed to float. Normals and texture
  // coordinates keep the topology, because topology reads only m_V and m_F.
  n.Unitize();
  return SetOrAppend(m_N, vertex_index, ON_3fVector((float)n.x, (float)n.y, (float)n.z));
}

bool ON_Mesh::SetTextureCoord(int vertex_index, double s, double t) {
  return SetOrAppend(m_T, vertex_index, ON_2fPoint((float)s, (float)t));
}

bool ON_Mesh::SetTriangle(int face_index, int a, int b, int c) {
  DestroyTopology();
  // A triangle stores c twice, so ON_MeshFace::IsTriangle sees vi[2] == vi[3].
  const ON_MeshFace f = {{a, b, c, c}};
  return SetOrAppend(m_F, face_index, f);
}

bool ON_Mesh::SetQuad(int face_index, int a, int b, int c, int d) {
  DestroyTopology();
  const ON_MeshFace f = {{a, b, c, d}};
  return SetOrAppend(m_F, face_index, f);
}

bool ON_Mesh::Append(const ON_Mesh& mesh) {
  DestroyTopology();
  // Appending a mesh to itself works on a copy, so the source arrays do not grow while they are
  // being read.
  if (&mesh == this) {
    const ON_Mesh copy(mesh);
    return Append(copy);
  }
  const int vcount0 = m_V.Count();
  const int fcount0 = m_F.Count();
  const int vcount1 = mesh.m_V.Count();
  const int fcount1 = mesh.m_F.Count();
  if (vcount1 == 0 && fcount1 == 0) return true;
  // Optional per-vertex data survives when both parts have it (or this mesh is empty).
  auto merge = [](auto& mine, const auto& theirs, int count0, int count1) {
    // A part without vertices (or faces) takes any data; otherwise the data must be complete.
    const bool mine_has = count0 == 0 || mine.Count() == count0;
    // An example: this mesh has 4 vertices and 4 normals, the other has 3 vertices and no normals;
    // theirs_has is false, so m_N is destroyed.
    const bool theirs_has = count1 == 0 || theirs.Count() == count1;
    if (mine_has && theirs_has)
      mine.Append(theirs.Count(), theirs.Array());
    else
      mine.Destroy();
  };
  merge(m_N, mesh.m_N, vcount0, vcount1);
  merge(m_T, mesh.m_T, vcount0, vcount1);
  merge(m_S, mesh.m_S, vcount0, vcount1);
  merge(m_K, mesh.m_K, vcount0, vcount1);
  merge(m_C, mesh.m_C, vcount0, vcount1);
  // Face normals are checked against face counts, not vertex counts.
  merge(m_FN, mesh.m_FN, fcount0, fcount1);
  m_V.Append(vcount1, mesh.m_V.Array());
  m_F.Reserve(fcount0 + fcount1);
  for (int i = 0; i < fcount1; ++i) {
    ON_MeshFace f = mesh.m_F[i];
    // The other mesh's vertices follow this one's, so with 10 vertices here {0,1,2,2} becomes
    // {10,11,12,12}. The repeated fourth index shifts too, so a triangle stays a triangle.
    for (int& v : f.vi)
      v += vcount0;
    m_F.Append(f);
  }
  m_mesh_is_closed = -1;
  return true;
}

int ON_Mesh::CullDegenerateFaces() {
  DestroyTopology();
  const int vcount = m_V.Count();
  // Face normals move with the faces only when there is exactly one per face.
  const bool bFaceNormals = m_FN.Count() == m_F.Count();
  int kept = 0;
  for (int i = 0; i < m_F.Count(); ++i) {
    ON_MeshFace f = m_F[i];
    bool bad = false;
    for (int v : f.vi)
      bad = bad || v < 0 || v >= vcount;
    if (!bad) {
      // Corners that repeat (by index or by location) are dropped, keeping the cyclic order.
      int corners[4];
      int n = 0;
      // A triangle's fourth slot repeats its third, so only three corners are examined.
      const int count = f.IsTriangle() ? 3 : 4;
      for (int j = 0; j < count; ++j) {
        const int v = f.vi[j];
        bool repeat = false;
        for (int k = 0; k < n; ++k)
          repeat = repeat || corners[k] == v || m_V[corners[k]] == m_V[v];
        if (!repeat) corners[n++] = v;
      }
      bad = n < 3;
      if (!bad)
        f = n == 3 ? ON_MeshFace{{corners[0], corners[1], corners[2], corners[2]}}
                   : ON_MeshFace{{corners[0], corners[1], corners[2], corners[3]}};
    }
    if (bad) continue;
    // Kept faces slide down in place, and their normals shift in step.
    if (bFaceNormals) m_FN[kept] = m_FN[i];
    m_F[kept++] = f;
  }
  const int removed = m_F.Count() - kept;
  m_F.SetCount(kept);
  if (bFaceNormals) m_FN.SetCount(kept);
  return removed;
}

int ON_Mesh::CullUnusedVertices() {
  DestroyTopology();
  const int vcount = m_V.Count();
  // -1 marks an unused vertex. With 5 vertices and faces using 0, 2 and 4, new_index becomes
  // {0,-1,1,-1,2}, count is 3, and the call returns 2.
  std::vector<int> new_index(vcount, -1);
  for (int i = 0; i < m_F.Count(); ++i)
    for (int v : m_F[i].vi)
      if (v >= 0 && v < vcount) new_index[v] = 0;
  int count = 0;
  for (int i = 0; i < vcount; ++i)
    if (new_index[i] >= 0) new_index[i] = count++;
  if (count == vcount) return 0;
  for (int i = 0; i < m_F.Count(); ++i)
    for (int& v : m_F[i].vi)
      if (v >= 0 && v < vcount) v = new_index[v];
  KeepEntries(m_N, new_index);
  KeepEntries(m_T, new_index);
  KeepEntries(m_S, new_index);
  KeepEntries(m_K, new_index);
  KeepEntries(m_C, new_index);
  KeepEntries(m_V, new_index);
  return vcount - count;
}

bool ON_Mesh::Compact() {
  // Degenerate faces go first, so vertices that only they used are then culled as unused.
  CullDegenerateFaces();
  CullUnusedVertices();
  m_V.Shrink();
  m_F.Shrink();
  m_N.Shrink();
  m_FN.Shrink();
  m_T.Shrink();
  m_S.Shrink();
  m_K.Shrink();
  m_C.Shrink();
  return true;
}

bool ON_Mesh::ConvertQuadsToTriangles() {
  DestroyTopology();
  const int vcount = m_V.Count();
  const int fcount = m_F.Count();
  const bool bFaceNormals = m_FN.Count() == fcount;
  const int quads = QuadCount();
  if (quads == 0) return true;
  m_F.Reserve(fcount + quads);
  // The loop stops at the old face count, so the triangles appended here are never revisited.
  for (int i = 0; i < fcount; ++i) {
    ON_MeshFace f = m_F[i];
    // Quads that are not valid stay as quads.
    if (!f.IsQuad() || !f.IsValid(vcount)) continue;
    const double d02 = ON_3dPoint(m_V[f.vi[0]]).DistanceTo(ON_3dPoint(m_V[f.vi[2]]));
    const double d13 = ON_3dPoint(m_V[f.vi[1]]).DistanceTo(ON_3dPoint(m_V[f.vi[3]]));
    ON_MeshFace second;
    // A tie goes to the 0-2 diagonal. With d02 = 1.0 and d13 = 1.4 the faces are {0,1,2} and
    // {0,2,3}.
    if (d02 <= d13) {
      second = ON_MeshFace{{f.vi[0], f.vi[2], f.vi[3], f.vi[3]}};
      f = ON_MeshFace{{f.vi[0], f.vi[1], f.vi[2], f.vi[2]}};
    } else {
      second = ON_MeshFace{{f.vi[1], f.vi[2], f.vi[3], f.vi[3]}};
      f = ON_MeshFace{{f.vi[0], f.vi[1], f.vi[3], f.vi[3]}};
    }
    m_F[i] = f;
    m_F.Append(second);
    // The appended triangle inherits the quad's face normal.
    if (bFaceNormals) m_FN.Append(m_FN[i]);
  }
  return true;
}

bool ON_Mesh::ComputeFaceNormals() {
  const int vcount = m_V.Count();
  // Face normals are rebuilt from scratch, and an invalid face gets a zero vector.
  m_FN.SetCount(0);
  m_FN.Reserve(m_F.Count());
  for (int i = 0; i < m_F.Count(); ++i) {
    const ON_MeshFace& f = m_F[i];
    ON_3dVector n(0.0, 0.0, 0.0);
    if (f.IsValid(vcount)) {
      // The cross product of the diagonals serves triangles and quads alike.
      const ON_3dVector a = ON_3dPoint(m_V[f.vi[2]]) - ON_3dPoint(m_V[f.vi[0]]);
      // For a triangle vi[3] == vi[2], so b is the edge V2 - V1, and a × b is the triangle's
      // normal.
      const ON_3dVector b = ON_3dPoint(m_V[f.vi[3]]) - ON_3dPoint(m_V[f.vi[1]]);
      n = ON_CrossProduct(a, b);
      n.Unitize();
    }
    m_FN.Append(ON_3fVector((float)n.x, (float)n.y, (float)n.z));
  }
  return true;
}
