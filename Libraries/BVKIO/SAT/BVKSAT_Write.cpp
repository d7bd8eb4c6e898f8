// BVKSAT: the SAT writer. A mesh's topology gives the body's vertices (one per location),
// edges and planar faces; partner coedges join the faces on each edge.
//
// Beyond the plain record layout:
// - a mesh face whose corners do not give 3 or 4 distinct topological edges (a collapsed
//   quad, coincident corners, an index outside the vertex list) is not written; the face
//   counts and numbers are those of the faces written;
// - a quad whose fourth corner lies off the plane of the first three by more than a small
//   tolerance of its size is written as two triangles over the diagonal from corner 0 to
//   corner 2 (an edge of the mesh when it has one, else an extra edge after the mesh's);
// - a mesh without faces writes a shell with no face ($-1);
// - partners come from per-edge lists of the face sides, in face order, not from comparing
//   every face with every face: two faces name each other, three or more form a ring.
#include "StdAfx.h"

#include "BVKGeo.h"
#include "BVKSAT.h"
#include "BVKIOGuard.h"

#include <algorithm>
#include <charconv>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

// Records into a block buffer, handed to the stream a block at a time. Put takes a format
// of the C formatting rules with "%d", "%f" and "%s" only and gives the same text as printf
// ("%f": fixed notation, six decimals, correctly rounded), at a fraction of its cost.
class RecordOut {
public:
  explicit RecordOut(FILE* file) : m_file(file) { m_text.reserve(kBlock + 1024); }
  ~RecordOut() { Flush(); }
  template <class... Args> void Put(const char* format, const Args&... args) {
    const char* p = format;
    (Next(p, args), ...);
    m_text.append(p);
    if (m_text.size() >= kBlock) Flush();
  }
  void Flush() {
    if (!m_text.empty()) std::fwrite(m_text.data(), 1, m_text.size(), m_file);
    m_text.clear();
  }

private:
  // The literal text up to the next directive, then the value in its place.
  template <class T> void Next(const char*& p, const T& value) {
    const char* percent = std::strchr(p, '%');
    if (!percent) return;
    m_text.append(p, static_cast<size_t>(percent - p));
    p = percent + 2;
    Append(value);
  }
  void Append(int value) {
    char text[16];
    m_text.append(text,
                  static_cast<size_t>(std::to_chars(text, text + sizeof text, value).ptr - text));
  }
  void Append(double value) {
    char text[400]; // the longest double in fixed notation with six decimals fits
    const std::to_chars_result r =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6);
    m_text.append(text, static_cast<size_t>(r.ptr - text));
  }
  void Append(const char* value) { m_text.append(value); }

  static const size_t kBlock = 1 << 16;
  FILE* m_file;
  std::string m_text;
};

// One face as written: a triangle or quad of topological vertices and edges.
struct PlanarSide {
  int edge;     // index into the body's edges (the mesh's, then the extra diagonals)
  int reversed; // the edge runs against the side
};

struct LogicalFace {
  int sides;
  PlanarSide side[4];
  int corner[4]; // topological vertex at the end of each side
};

struct BodyEdge {
  int v1, v2; // topological vertices, start and end
};

bool FaceHasDistinctEdges(const ON_MeshTopologyFace& face, int edgeCount) {
  const int* e = face.m_topei;
  const int sides = face.IsQuad() ? 4 : 3;
  for (int k = 0; k < sides; ++k) {
    if (e[k] < 0 || e[k] >= edgeCount) return false;
    for (int j = 0; j < k; ++j)
      if (e[j] == e[k]) return false;
  }
  return true;
}

// The fourth corner off the plane of the first three by more than the tolerance: a small
// part of the face's size, and no less than the resolution of single-precision coordinates.
bool IsNonPlanarQuad(const ON_3dPoint c[4]) {
  const ON_Plane plane(c[0], c[1], c[2]);
  if (plane.zaxis.IsZero()) return false;
  const double size = std::max(c[0].DistanceTo(c[2]), c[1].DistanceTo(c[3]));
  double magnitude = 0.0;
  for (int k = 0; k < 4; ++k)
    magnitude = std::max({magnitude, std::fabs(c[k].x), std::fabs(c[k].y), std::fabs(c[k].z)});
  const double tolerance = 1.0e-5 * size + 4.0 * FLT_EPSILON * magnitude;
  return std::fabs(ON_DotProduct(c[3] - c[0], plane.zaxis)) > tolerance;
}

// The side that leaves topological vertex `from` over the edge.
PlanarSide SideFrom(int edge, const BodyEdge& e, int from) {
  return PlanarSide{edge, e.v1 == from ? 0 : 1};
}

void FillFaceRecord(stSATPlanarFace& record, const LogicalFace& face, int r, bool last,
                    int edgeBase, const std::vector<ON_3dPoint>& locations) {
  const int s = face.sides;
  record.m_quad = s == 4 ? 1 : 0;
  record.m_face = r;
  record.m_loop = r + 1;
  record.m_surface = r + 2;
  record.m_nextFace = last ? -1 : r + 3 + s;
  for (int k = 0; k < 4; ++k) {
    const int side = k < s ? k : s - 1;
    record.m_coedge[k] = r + 3 + side;
    record.m_reversed[k] = k < s ? face.side[k].reversed : 0;
    record.m_edge[k] = edgeBase + face.side[side].edge;
    record.m_corner[k] = locations[static_cast<size_t>(face.corner[side])];
    record.m_partner[k] = -1;
  }
  const ON_Plane plane(record.m_corner[0], record.m_corner[1], record.m_corner[2]);
  // A zero from the plane's arithmetic may carry a sign; "-0.000000" would be printed.
  record.m_normal = ON_3dVector(plane.zaxis.x + 0.0, plane.zaxis.y + 0.0, plane.zaxis.z + 0.0);
  record.m_uDirection = record.m_corner[1] - record.m_corner[0];
}

// Writes "End-of-ACIS-data" and closes; false when a write on the way or the close failed.
bool EndAndClose(FILE* file) {
  std::fputs("End-of-ACIS-data", file);
  const bool failed = std::ferror(file) != 0;
  return std::fclose(file) == 0 && !failed;
}

} // namespace

BVKSAT::BVKSAT() {}

BVKSAT::~BVKSAT() {}

BVKSAT& BVKSAT::operator=(const BVKSAT&) {
  return *this;
}

int BVKSAT::WriteStart(const CString&, FILE* file, int bodies, CString&) {
  char date[64] = "";
  const std::time_t now = std::time(nullptr);
  std::tm local;
  if (now != static_cast<std::time_t>(-1) && localtime_r(&now, &local))
    if (std::strftime(date, sizeof date, "%a %b %d %H:%M:%S %Y", &local) == 0) date[0] = '\0';
  std::fprintf(file, "400 0 %d 0\n", bodies);
  std::fprintf(file, "21 Kovrel SAT Translator 8 ACIS 4.0 %d %s\n",
               static_cast<int>(std::strlen(date)), date);
  std::fputs("1 9.9999999999999995e-007 1e-010\n", file);
  return 1;
}

int BVKSAT::WriteEnd(FILE* file, CString&) {
  EndAndClose(file);
  return 1;
}

// Running out of memory is the only way this step fails: its records are then not all
// written, and the error is the whole file's.
int BVKSAT::WriteMeshToSATFile(const ON_Mesh& mesh, FILE* file, int& index, int progress,
                               CString& error) {
  return bvkio::Guard(
      [&] { return WriteMeshToSATFileUnguarded(mesh, file, index, progress, error); },
      [&] { return bvkio::Failed(0, error, "Unable to write to file"); });
}

int BVKSAT::WriteMeshToSATFileUnguarded(const ON_Mesh& mesh, FILE* file, int& index, int progress,
                                        CString&) {
  const ON_MeshTopology& top = mesh.Topology();
  const int V = top.TopVertexCount();
  const int meshEdges = top.TopEdgeCount();
  std::vector<ON_3dPoint> locations(static_cast<size_t>(V));
  for (int k = 0; k < V; ++k)
    locations[static_cast<size_t>(k)] = ON_3dPoint(top.TopVertexPoint(k));
  std::vector<BodyEdge> edges(static_cast<size_t>(meshEdges));
  for (int j = 0; j < meshEdges; ++j)
    edges[static_cast<size_t>(j)] = BodyEdge{top.m_tope[j].m_topvi[0], top.m_tope[j].m_topvi[1]};

  // The faces as written: skipped, as they are, or split in two.
  std::vector<LogicalFace> faces;
  faces.reserve(static_cast<size_t>(top.TopFaceCount()));
  for (int f = 0; f < top.TopFaceCount(); ++f) {
    const ON_MeshTopologyFace& tf = top.m_topf[f];
    if (!FaceHasDistinctEdges(tf, meshEdges)) continue;
    LogicalFace face;
    face.sides = tf.IsQuad() ? 4 : 3;
    for (int k = 0; k < face.sides; ++k) {
      const BodyEdge& e = edges[static_cast<size_t>(tf.m_topei[k])];
      face.side[k] = PlanarSide{tf.m_topei[k], tf.m_reve[k] ? 1 : 0};
      face.corner[k] = tf.m_reve[k] ? e.v1 : e.v2;
    }
    ON_3dPoint c[4];
    for (int k = 0; k < face.sides; ++k)
      c[k] = locations[static_cast<size_t>(face.corner[k])];
    if (face.sides == 3 || !IsNonPlanarQuad(c)) {
      faces.push_back(face);
      continue;
    }
    // The diagonal from corner 0 to corner 2: the mesh's edge between them, or a new one.
    const int a = face.corner[0], b = face.corner[2];
    int diagonal = -1;
    const ON_MeshTopologyVertex& tv = top.m_topv[a];
    for (int i = 0; i < tv.m_tope_count && diagonal < 0; ++i) {
      const BodyEdge& e = edges[static_cast<size_t>(tv.m_topei[i])];
      if ((e.v1 == a && e.v2 == b) || (e.v1 == b && e.v2 == a)) diagonal = tv.m_topei[i];
    }
    if (diagonal < 0) {
      diagonal = static_cast<int>(edges.size());
      edges.push_back(BodyEdge{std::min(a, b), std::max(a, b)});
    }
    const BodyEdge& d = edges[static_cast<size_t>(diagonal)];
    // Corners 0, 1, 2 (sides: diagonal 2-0, quad sides 1 and 2), then 2, 3, 0 (diagonal 0-2,
    // quad sides 3 and 0).
    const LogicalFace first{
        3, {SideFrom(diagonal, d, b), face.side[1], face.side[2]}, {a, face.corner[1], b}};
    const LogicalFace second{
        3, {SideFrom(diagonal, d, a), face.side[3], face.side[0]}, {b, face.corner[3], a}};
    faces.push_back(first);
    faces.push_back(second);
  }

  const int n = index;
  const int F = static_cast<int>(faces.size());
  const int E = static_cast<int>(edges.size());
  int S = 0;
  for (const LogicalFace& face : faces)
    S += face.sides;
  const int E0 = n + 5 + 3 * F + S, C0 = E0 + E, V0 = C0 + E, P0 = V0 + V;

  RecordOut out(file);
  out.Put("-%d body $%d $%d $-1 $-1 #\n", n, n + 1, n + 2);
  out.Put("-%d name_attrib-gen-attrib $-1 $-1 $-1 $%d keep keep_kept ignore 4 Part #\n", n + 1, n);
  out.Put("-%d lump $%d $-1 $%d $%d #\n", n + 2, n + 3, n + 4, n);
  out.Put("-%d rgb_color-st-attrib $-1 $-1 $-1 $%d 0.75294117647058822 0.75294117647058822 "
          "0.75294117647058822 #\n",
          n + 3, n + 2);
  out.Put("-%d shell $-1 $-1 $-1 $%d $-1 $%d #\n", n + 4, F > 0 ? n + 5 : -1, n + 2);

  BVKProgress window(_T("Processing mesh"), _T(""), 0.0, 100.0, NULL);
  if (progress) {
    window.SetMax(3.0 * F + 2.0 * E + 2.0 * V);
    window.StartProgress();
  }
  auto step = [&]() {
    if (progress) window.StepIt(1.0);
  };

  // Pass 1: the face records.
  std::vector<stSATPlanarFace> records(static_cast<size_t>(F));
  for (int i = 0, r = n + 5; i < F; ++i) {
    step();
    FillFaceRecord(records[static_cast<size_t>(i)], faces[static_cast<size_t>(i)], r, i == F - 1,
                   E0, locations);
    r += 3 + faces[static_cast<size_t>(i)].sides;
  }
  stSATPlanarFace* faceArray = records.data();
  SetCoedgePartners(faceArray, F, progress, window);

  // Pass 2: face, loop, plane surface and coedges of each face.
  for (int i = 0; i < F; ++i) {
    step();
    const stSATPlanarFace& p = records[static_cast<size_t>(i)];
    const int s = p.m_quad ? 4 : 3;
    out.Put("-%d face $-1 $%d $%d $%d $-1 $%d forward single #\n", p.m_face, p.m_nextFace, p.m_loop,
            n + 4, p.m_surface);
    out.Put("-%d loop $-1 $-1 $%d $%d #\n", p.m_loop, p.m_coedge[0], p.m_face);
    out.Put("-%d plane-surface $-1 %f %f %f %f %f %f %f %f %f forward_v I I I I #\n", p.m_surface,
            p.m_corner[0].x, p.m_corner[0].y, p.m_corner[0].z, p.m_normal.x, p.m_normal.y,
            p.m_normal.z, p.m_uDirection.x, p.m_uDirection.y, p.m_uDirection.z);
    for (int k = 0; k < s; ++k) {
      out.Put("-%d coedge $-1 $%d $%d $%d $%d %s $%d $-1 #\n", p.m_coedge[k],
              p.m_coedge[(k + 1) % s], p.m_coedge[(k + s - 1) % s], p.m_partner[k], p.m_edge[k],
              p.m_reversed[k] ? "reversed" : "forward", p.m_loop);
    }
  }

  // The coedge of the first face side on each edge, and the first edge at each vertex: the
  // same choices as GetCoedgeFromEdge and GetEdgeFromVertex, in one pass each.
  std::vector<int> edgeCoedge(static_cast<size_t>(E), -1);
  for (const stSATPlanarFace& p : records) {
    for (int k = 0; k < (p.m_quad ? 4 : 3); ++k) {
      int& slot = edgeCoedge[static_cast<size_t>(p.m_edge[k] - E0)];
      if (slot < 0) slot = p.m_coedge[k];
    }
  }
  std::vector<stSATEdge> edgeRecords(static_cast<size_t>(E));
  std::vector<int> vertexEdge(static_cast<size_t>(V), -1);
  // Pass 3: edges.
  for (int j = 0; j < E; ++j) {
    step();
    const BodyEdge& e = edges[static_cast<size_t>(j)];
    out.Put("-%d edge $-1 $%d $%d $%d $%d forward #\n", E0 + j, V0 + e.v1, V0 + e.v2,
            edgeCoedge[static_cast<size_t>(j)], C0 + j);
    edgeRecords[static_cast<size_t>(j)] = stSATEdge{E0 + j, V0 + e.v1, V0 + e.v2};
    for (int end : {e.v1, e.v2})
      if (vertexEdge[static_cast<size_t>(end)] < 0) vertexEdge[static_cast<size_t>(end)] = E0 + j;
  }
  // Pass 4: straight curves.
  for (int j = 0; j < E; ++j) {
    step();
    const BodyEdge& e = edges[static_cast<size_t>(j)];
    const ON_3dPoint& from = locations[static_cast<size_t>(e.v1)];
    const ON_3dVector direction = locations[static_cast<size_t>(e.v2)] - from;
    out.Put("-%d straight-curve $-1 %f %f %f %f %f %f I I #\n", C0 + j, from.x, from.y, from.z,
            direction.x, direction.y, direction.z);
  }
  // Passes 5 and 6: vertices and points.
  for (int k = 0; k < V; ++k) {
    step();
    out.Put("-%d vertex $-1 $%d $%d #\n", V0 + k, vertexEdge[static_cast<size_t>(k)], P0 + k);
  }
  for (int k = 0; k < V; ++k) {
    step();
    const ON_3dPoint& p = locations[static_cast<size_t>(k)];
    out.Put("-%d point $-1 %f %f %f #\n", P0 + k, p.x, p.y, p.z);
  }
  out.Flush();
  index = P0 + V;
  if (progress) window.EndProgress();
  return 1;
}

int BVKSAT::MeshToSAT(const ON_Mesh& mesh, CString path, int progress, CString& error) {
  return bvkio::Guard([&] { return MeshToSATUnguarded(mesh, path, progress, error); },
                      [&] { return bvkio::Failed(0, error, "Unable to write to file"); });
}

int BVKSAT::MeshToSATUnguarded(const ON_Mesh& mesh, CString path, int progress, CString& error) {
  FILE* file = _tfopen(path, _T("w"));
  if (!file) {
    error = "Unable to write to file";
    return 0;
  }
  int index = 0;
  WriteStart(path, file, 1, error);
  WriteMeshToSATFile(mesh, file, index, progress, error);
  if (!EndAndClose(file)) {
    error = "Unable to write to file";
    return 0;
  }
  return 1;
}

int BVKSAT::MeshToSAT(const ON_ClassArray<ON_Mesh>& meshes, CString path, int unused, int progress,
                      CString& error) {
  return bvkio::Guard([&] { return MeshToSATUnguarded(meshes, path, unused, progress, error); },
                      [&] { return bvkio::Failed(0, error, "Unable to write to file"); });
}

int BVKSAT::MeshToSATUnguarded(const ON_ClassArray<ON_Mesh>& meshes, CString path, int,
                               int progress, CString& error) {
  if (meshes.Count() == 1) return MeshToSAT(meshes[0], path, progress, error);
  ON_Mesh joined;
  BVKMesh::Combine(meshes, joined);
  return MeshToSAT(joined, path, progress, error);
}

void BVKSAT::SetCoedgePartners(stSATPlanarFace*& faces, int count, int progress,
                               BVKProgress& window) {
  bvkio::Guard([&] { SetCoedgePartnersUnguarded(faces, count, progress, window); }, bvkio::Nothing);
}

void BVKSAT::SetCoedgePartnersUnguarded(stSATPlanarFace*& faces, int count, int progress,
                                        BVKProgress& window) {
  if (!faces || count < 1) return;
  // The face sides grouped by edge record, each group in face order (a stable sort of the
  // sides taken face by face). Of two sides of one face on the same edge only the first takes
  // part.
  struct Side {
    int edge, face, side;
  };
  std::vector<Side> sides;
  sides.reserve(static_cast<size_t>(count) * 4);
  for (int i = 0; i < count; ++i) {
    if (progress) window.StepIt(1.0);
    const int s = faces[i].m_quad ? 4 : 3;
    for (int k = 0; k < 4; ++k)
      faces[i].m_partner[k] = -1;
    for (int k = 0; k < s; ++k) {
      bool first = true;
      for (int j = 0; j < k; ++j)
        first = first && faces[i].m_edge[j] != faces[i].m_edge[k];
      if (first) sides.push_back(Side{faces[i].m_edge[k], i, k});
    }
  }
  std::stable_sort(sides.begin(), sides.end(),
                   [](const Side& a, const Side& b) { return a.edge < b.edge; });
  // Two sides name each other; more form a ring in face order.
  for (size_t first = 0; first < sides.size();) {
    size_t end = first + 1;
    while (end < sides.size() && sides[end].edge == sides[first].edge)
      ++end;
    const size_t m = end - first;
    if (m >= 2) {
      for (size_t t = 0; t < m; ++t) {
        const Side& from = sides[first + t];
        const Side& to = sides[first + (t + 1) % m];
        faces[from.face].m_partner[from.side] = faces[to.face].m_coedge[to.side];
      }
    }
    first = end;
  }
}

int BVKSAT::GetCoedgeFromEdge(stSATPlanarFace*& faces, int count, int edge) {
  if (!faces || count < 1) return -1;
  for (int i = 0; i < count; ++i) {
    const int sides = faces[i].m_quad ? 4 : 3;
    for (int k = 0; k < sides; ++k)
      if (faces[i].m_edge[k] == edge) return faces[i].m_coedge[k];
  }
  return -1;
}

int BVKSAT::GetEdgeFromVertex(stSATEdge*& edges, int count, int vertex) {
  if (!edges || count < 1) return -1;
  for (int j = 0; j < count; ++j)
    if (edges[j].m_vertex1 == vertex || edges[j].m_vertex2 == vertex) return edges[j].m_record;
  return -1;
}
