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

const char kEndMark[] = "End-of-ACIS-data"; // the last line, without a line end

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

// The body as written: one vertex per location, the mesh's edges and the diagonals added to
// split quads, and the faces.
struct Body {
  std::vector<ON_3dPoint> locations;
  std::vector<BodyEdge> edges;
  std::vector<LogicalFace> faces;
};

// The mesh's edge between topological vertices a and b, or a new edge after the others.
int DiagonalEdge(const ON_MeshTopology& top, int a, int b, std::vector<BodyEdge>& edges) {
  const ON_MeshTopologyVertex& tv = top.m_topv[a];
  for (int i = 0; i < tv.m_tope_count; ++i) {
    const BodyEdge& e = edges[static_cast<size_t>(tv.m_topei[i])];
    if ((e.v1 == a && e.v2 == b) || (e.v1 == b && e.v2 == a)) return tv.m_topei[i];
  }
  edges.push_back(BodyEdge{std::min(a, b), std::max(a, b)});
  return static_cast<int>(edges.size()) - 1;
}

// A non-planar quad as two triangles over the diagonal from corner 0 to corner 2: corners 0,
// 1, 2 (sides: diagonal 2-0, quad sides 1 and 2), then 2, 3, 0 (diagonal 0-2, sides 3 and 0).
void AddSplitQuad(const ON_MeshTopology& top, const LogicalFace& quad, Body& body) {
  const int a = quad.corner[0], b = quad.corner[2];
  const int diagonal = DiagonalEdge(top, a, b, body.edges);
  const BodyEdge& d = body.edges[static_cast<size_t>(diagonal)];
  body.faces.push_back(LogicalFace{
      3, {SideFrom(diagonal, d, b), quad.side[1], quad.side[2]}, {a, quad.corner[1], b}});
  body.faces.push_back(LogicalFace{
      3, {SideFrom(diagonal, d, a), quad.side[3], quad.side[0]}, {b, quad.corner[3], a}});
}

// The locations and edges of the mesh's topology, then its faces: skipped (damaged), as they
// are, or split in two (non-planar quads).
Body CollectBody(const ON_MeshTopology& top) {
  Body body;
  const int V = top.TopVertexCount();
  const int meshEdges = top.TopEdgeCount();
  body.locations.resize(static_cast<size_t>(V));
  for (int k = 0; k < V; ++k)
    body.locations[static_cast<size_t>(k)] = ON_3dPoint(top.TopVertexPoint(k));
  body.edges.resize(static_cast<size_t>(meshEdges));
  for (int j = 0; j < meshEdges; ++j)
    body.edges[static_cast<size_t>(j)] =
        BodyEdge{top.m_tope[j].m_topvi[0], top.m_tope[j].m_topvi[1]};

  body.faces.reserve(static_cast<size_t>(top.TopFaceCount()));
  for (int f = 0; f < top.TopFaceCount(); ++f) {
    const ON_MeshTopologyFace& tf = top.m_topf[f];
    if (!FaceHasDistinctEdges(tf, meshEdges)) continue;
    LogicalFace face;
    face.sides = tf.IsQuad() ? 4 : 3;
    ON_3dPoint c[4];
    for (int k = 0; k < face.sides; ++k) {
      const BodyEdge& e = body.edges[static_cast<size_t>(tf.m_topei[k])];
      face.side[k] = PlanarSide{tf.m_topei[k], tf.m_reve[k] ? 1 : 0};
      face.corner[k] = tf.m_reve[k] ? e.v1 : e.v2;
      c[k] = body.locations[static_cast<size_t>(face.corner[k])];
    }
    if (face.sides == 3 || !IsNonPlanarQuad(c))
      body.faces.push_back(face);
    else
      AddSplitQuad(top, face, body);
  }
  return body;
}

// The record numbers of one body: the body record n and four more header records, then per
// face its face, loop and surface records and one coedge per side, then the edges, their
// curves, the vertices and their points.
struct Numbers {
  int body, faces, edges, vertices;
  int firstEdge, firstCurve, firstVertex, firstPoint;

  Numbers(int n, const Body& b)
      : body(n), faces(static_cast<int>(b.faces.size())), edges(static_cast<int>(b.edges.size())),
        vertices(static_cast<int>(b.locations.size())) {
    int sides = 0;
    for (const LogicalFace& face : b.faces)
      sides += face.sides;
    firstEdge = n + 5 + 3 * faces + sides;
    firstCurve = firstEdge + edges;
    firstVertex = firstCurve + edges;
    firstPoint = firstVertex + vertices;
  }
  int FirstFace() const { return body + 5; }
  int End() const { return firstPoint + vertices; }
};

// Steps the progress window once per record of a pass, when it is shown.
struct Progress {
  BVKProgress* window;
  void Step() const {
    if (window) window->StepIt(1.0);
  }
};

void WriteBodyHeader(RecordOut& out, const Numbers& at) {
  const int n = at.body;
  out.Put("-%d body $%d $%d $-1 $-1 #\n", n, n + 1, n + 2);
  out.Put("-%d name_attrib-gen-attrib $-1 $-1 $-1 $%d keep keep_kept ignore 4 Part #\n", n + 1, n);
  out.Put("-%d lump $%d $-1 $%d $%d #\n", n + 2, n + 3, n + 4, n);
  out.Put("-%d rgb_color-st-attrib $-1 $-1 $-1 $%d 0.75294117647058822 0.75294117647058822 "
          "0.75294117647058822 #\n",
          n + 3, n + 2);
  out.Put("-%d shell $-1 $-1 $-1 $%d $-1 $%d #\n", n + 4, at.faces > 0 ? at.FirstFace() : -1,
          n + 2);
}

// Pass 1: the face records, partners not yet set.
std::vector<stSATPlanarFace> FaceRecords(const Body& body, const Numbers& at,
                                         const Progress& progress) {
  std::vector<stSATPlanarFace> records(static_cast<size_t>(at.faces));
  for (int i = 0, r = at.FirstFace(); i < at.faces; ++i) {
    progress.Step();
    const LogicalFace& face = body.faces[static_cast<size_t>(i)];
    FillFaceRecord(records[static_cast<size_t>(i)], face, r, i == at.faces - 1, at.firstEdge,
                   body.locations);
    r += 3 + face.sides;
  }
  return records;
}

// Pass 2: face, loop, plane surface and coedges of each face.
void WriteFaces(RecordOut& out, const std::vector<stSATPlanarFace>& records, const Numbers& at,
                const Progress& progress) {
  for (const stSATPlanarFace& p : records) {
    progress.Step();
    const int s = p.m_quad ? 4 : 3;
    out.Put("-%d face $-1 $%d $%d $%d $-1 $%d forward single #\n", p.m_face, p.m_nextFace, p.m_loop,
            at.body + 4, p.m_surface);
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
}

// The coedge of the first face side on each edge: the choice of GetCoedgeFromEdge, in one pass.
std::vector<int> FirstCoedgeOfEachEdge(const std::vector<stSATPlanarFace>& records,
                                       const Numbers& at) {
  std::vector<int> coedge(static_cast<size_t>(at.edges), -1);
  for (const stSATPlanarFace& p : records) {
    for (int k = 0; k < (p.m_quad ? 4 : 3); ++k) {
      int& slot = coedge[static_cast<size_t>(p.m_edge[k] - at.firstEdge)];
      if (slot < 0) slot = p.m_coedge[k];
    }
  }
  return coedge;
}

// Pass 3: the edges. Answers the first edge at each vertex, the choice of GetEdgeFromVertex.
std::vector<int> WriteEdges(RecordOut& out, const Body& body, const std::vector<int>& coedge,
                            const Numbers& at, const Progress& progress) {
  std::vector<int> vertexEdge(static_cast<size_t>(at.vertices), -1);
  for (int j = 0; j < at.edges; ++j) {
    progress.Step();
    const BodyEdge& e = body.edges[static_cast<size_t>(j)];
    out.Put("-%d edge $-1 $%d $%d $%d $%d forward #\n", at.firstEdge + j, at.firstVertex + e.v1,
            at.firstVertex + e.v2, coedge[static_cast<size_t>(j)], at.firstCurve + j);
    for (int end : {e.v1, e.v2}) {
      int& slot = vertexEdge[static_cast<size_t>(end)];
      if (slot < 0) slot = at.firstEdge + j;
    }
  }
  return vertexEdge;
}

// Pass 4: the straight curves of the edges.
void WriteCurves(RecordOut& out, const Body& body, const Numbers& at, const Progress& progress) {
  for (int j = 0; j < at.edges; ++j) {
    progress.Step();
    const BodyEdge& e = body.edges[static_cast<size_t>(j)];
    const ON_3dPoint& from = body.locations[static_cast<size_t>(e.v1)];
    const ON_3dVector direction = body.locations[static_cast<size_t>(e.v2)] - from;
    out.Put("-%d straight-curve $-1 %f %f %f %f %f %f I I #\n", at.firstCurve + j, from.x, from.y,
            from.z, direction.x, direction.y, direction.z);
  }
}

// Passes 5 and 6: the vertices, then their points.
void WriteVertices(RecordOut& out, const Body& body, const std::vector<int>& vertexEdge,
                   const Numbers& at, const Progress& progress) {
  for (int k = 0; k < at.vertices; ++k) {
    progress.Step();
    out.Put("-%d vertex $-1 $%d $%d #\n", at.firstVertex + k, vertexEdge[static_cast<size_t>(k)],
            at.firstPoint + k);
  }
  for (int k = 0; k < at.vertices; ++k) {
    progress.Step();
    const ON_3dPoint& p = body.locations[static_cast<size_t>(k)];
    out.Put("-%d point $-1 %f %f %f #\n", at.firstPoint + k, p.x, p.y, p.z);
  }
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
  std::fputs(kEndMark, file);
  std::fclose(file);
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
  const Body body = CollectBody(mesh.Topology());
  const Numbers at(index, body);
  RecordOut out(file);
  WriteBodyHeader(out, at);

  BVKProgress window(_T("Processing mesh"), _T(""), 0.0, 100.0, NULL);
  if (progress) {
    window.SetMax(3.0 * at.faces + 2.0 * at.edges + 2.0 * at.vertices);
    window.StartProgress();
  }
  const Progress steps{progress ? &window : nullptr};
  std::vector<stSATPlanarFace> records = FaceRecords(body, at, steps);
  stSATPlanarFace* faceArray = records.data();
  SetCoedgePartners(faceArray, at.faces, progress, window);
  WriteFaces(out, records, at, steps);
  const std::vector<int> vertexEdge =
      WriteEdges(out, body, FirstCoedgeOfEachEdge(records, at), at, steps);
  WriteCurves(out, body, at, steps);
  WriteVertices(out, body, vertexEdge, at, steps);
  out.Flush();
  index = at.End();
  if (progress) window.EndProgress();
  return 1;
}

// The sequence over a file that replaces the target only when it is whole; a failed write
// answers 0 with the message of a file that does not open, and leaves the target as it was.
int BVKSAT::MeshToSAT(const ON_Mesh& mesh, CString path, int progress, CString& error) {
  return bvkio::Guard([&] { return MeshToSATUnguarded(mesh, path, progress, error); },
                      [&] { return bvkio::Failed(0, error, "Unable to write to file"); });
}

int BVKSAT::MeshToSATUnguarded(const ON_Mesh& mesh, CString path, int progress, CString& error) {
  bvkwin::AtomicFileWriter output;
  FILE* file = output.Open(path.GetString(), "w");
  if (!file) {
    error = "Unable to write to file";
    return 0;
  }
  int index = 0;
  WriteStart(path, file, 1, error);
  WriteMeshToSATFile(mesh, file, index, progress, error);
  std::fputs(kEndMark, file);
  if (!output.Commit()) {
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
