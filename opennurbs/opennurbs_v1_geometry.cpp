// Version-1 archives: the legacy geometry records (NURBS spans, curves, surfaces, compressed
// meshes), the RhinoIO toolkit's curves and surfaces, the annotation records, and the small
// chunk and text helpers the version-1 readers share.
#include <cmath>
#include <memory>
#include <vector>

#include "opennurbs_annotation.h"
#include "opennurbs_archive.h"
#include "opennurbs_linecurve.h"
#include "opennurbs_mesh.h"
#include "opennurbs_nurbscurve.h"
#include "opennurbs_nurbssurface.h"
#include "opennurbs_polycurve.h"
#include "opennurbs_v1.h"

// ---------------------------------------------------------------- shared helpers

bool ON_V1_BeginFindChunk(ON_BinaryArchive& archive, unsigned int tcode, int* value) {
  // Every turn consumes at least a chunk header, so the walk ends with the enclosing chunk.
  for (;;) {
    // Each pass opens a chunk; the search fails when no further chunk can be opened.
    unsigned int t = 0;
    int v = 0;
    if (!archive.BeginRead3dmChunk(&t, &v)) return false;
    if (t == tcode) {
      // value is written only on a match.
      if (value) *value = v;
      return true;
    }
    // A chunk with another typecode is closed unread, which skips its body.
    if (!archive.EndRead3dmChunk()) return false;
  }
}

// text is emptied first, so a failed read leaves it empty.
bool ON_V1_ReadText(ON_BinaryArchive& archive, int length, ON_wString& text) {
  text.Empty();
  // Each character is one byte, so length bytes must fit in the chunk.
  if (length < 0 || !archive.CountFitsInChunk(static_cast<size_t>(length), 1)) return false;
  std::vector<unsigned char> bytes(static_cast<size_t>(length));
  if (length > 0 && !archive.ReadByte(bytes.size(), bytes.data())) return false;
  // Rhino 1 wrote the system's 8-bit code page; its first 256 code points are taken as is.
  for (unsigned char c : bytes) {
    // Reading stops at the first NUL, but all length bytes have already been consumed, so the
    // archive position stays correct.
    if (c == 0) break;
    // Each byte becomes the code point of the same value; for example, 0xE9 becomes U+00E9.
    const wchar_t w[2] = {static_cast<wchar_t>(c), 0};
    text += w;
  }
  return true;
}

// The int count comes first; a negative count fails inside ON_V1_ReadText.
bool ON_V1_ReadCountedText(ON_BinaryArchive& archive, ON_wString& text) {
  int length = 0;
  return archive.ReadInt(&length) && ON_V1_ReadText(archive, length, text);
}

namespace {

// ---------------------------------------------------------------- NURBS spans

// The knots of a span: the first value, the start clamp repeats, stored values up to knot
// cv_count-1, then either the end clamp repeats or the rest as stored.
bool ReadSpanKnots(ON_BinaryArchive& archive, int order, int cv_count, bool start_clamped,
                   bool end_clamped, double* knot) {
  // For example, with order 4, 5 CVs and both ends clamped, the 7 knots are built from 3 stored
  // values: knot[0]; knot[1] and knot[2] copied from it; knot[3] and knot[4] read; knot[5] and
  // knot[6] copied from knot[4].
  const int knot_count = order + cv_count - 2;
  int i = 0;
  if (!archive.ReadDouble(&knot[i++])) return false;
  // A start clamp fills knots 1 through order-2 from knot 0 without reading.
  if (start_clamped) {
    for (; i <= order - 2; i++)
      knot[i] = knot[0];
  }
  // Stored values continue up to index cv_count-1.
  for (; i < cv_count; i++)
    if (!archive.ReadDouble(&knot[i])) return false;
  // An end clamp repeats the last read knot for the rest.
  if (end_clamped) {
    for (; i < knot_count; i++)
      knot[i] = knot[i - 1];
    return true;
  }
  // Without an end clamp, the remaining knots are all stored.
  for (; i < knot_count; i++)
    if (!archive.ReadDouble(&knot[i])) return false;
  return true;
}

// One LEGACY_SPLSTUFF body as a NURBS curve (CVs made homogeneous when rational).
ON_NurbsCurve* ReadSpanStuff(ON_BinaryArchive& archive) {
  // Field order is dim, rational, order, CV count, closed and form, then the box; form is read but
  // not used.
  char dim = 0, rational = 0, order = 0;
  unsigned short cv_count = 0;
  unsigned char closed = 0, form = 0;
  if (!archive.ReadChar(&dim) || !archive.ReadChar(&rational) || !archive.ReadChar(&order) ||
      !archive.ReadShort(&cv_count) || !archive.ReadChar(&closed) || !archive.ReadChar(&form))
    return nullptr;
  // dim 2 or 3, rational 0 to 2, closed at most 2, and at least as many CVs as the order.
  if ((dim != 2 && dim != 3) || rational < 0 || rational > 2 || order < 2 || cv_count < order ||
      closed > 2)
    return nullptr;
  double box[6];
  // The box takes 2*dim doubles and is not used.
  if (!archive.ReadDouble(2 * static_cast<size_t>(dim), box)) return nullptr;
  bool start_clamped = false, end_clamped = false;
  // The clamp byte exists only when order > 2. Bit 0 clamps the start, and a value of 2 or more
  // clamps the end; for example, 3 clamps both and 2 only the end.
  if (order > 2) {
    char clamp = 0;
    if (!archive.ReadChar(&clamp)) return nullptr;
    start_clamped = (clamp & 1) != 0;
    end_clamped = clamp >= 2;
  }
  // A rational CV stores one extra weight.
  const int cv_size = dim + (rational ? 1 : 0);
  // At least one stored knot and every CV must still be in the chunk.
  if (!archive.CountFitsInChunk(static_cast<size_t>(cv_count) * cv_size + 1, sizeof(double)))
    return nullptr;
  std::unique_ptr<ON_NurbsCurve> curve(new ON_NurbsCurve());
  if (!curve->Create(dim, rational != 0, order, cv_count)) return nullptr;
  if (!ReadSpanKnots(archive, order, cv_count, start_clamped, end_clamped, curve->m_knot))
    return nullptr;
  for (int i = 0; i < cv_count; i++) {
    // CVs are read straight into the curve at its stride.
    double* cv = curve->m_cv + static_cast<size_t>(i) * curve->m_cv_stride;
    if (!archive.ReadDouble(static_cast<size_t>(cv_size), cv)) return nullptr;
    // Stored Euclidean (x, y[, z], w) whatever the kind says; the toolkit keeps w*x.
    if (rational) {
      // For example, a stored CV (1, 2) with weight 0.5 becomes (0.5, 1, 0.5).
      for (int k = 0; k < dim; k++)
        cv[k] *= cv[static_cast<int>(dim)];
    }
  }
  // Rhino 1.0 wrote some two-point lines with both knots negated.
  if (order == 2 && cv_count == 2 && curve->m_knot[0] > curve->m_knot[1]) {
    // For example, knots 0 and -2 become 0 and 2, which increase.
    curve->m_knot[0] = -curve->m_knot[0];
    curve->m_knot[1] = -curve->m_knot[1];
  }
  return curve.release();
}

// A non-rational two-point line span becomes a line curve over the span's domain.
ON_Curve* SpanToSegment(ON_NurbsCurve* span) {
  // Only a non-rational two-point span becomes a line; any other span is returned unchanged.
  if (span->m_order != 2 || span->m_cv_count != 2 || span->m_is_rat) return span;
  const double* a = span->m_cv;
  const double* b = span->m_cv + span->m_cv_stride;
  const bool three = span->m_dim == 3;
  const ON_3dPoint from(a[0], a[1], three ? a[2] : 0.0);
  const ON_3dPoint to(b[0], b[1], three ? b[2] : 0.0);
  // The line keeps the span's knot interval as its domain.
  ON_LineCurve* line = new ON_LineCurve(ON_Line(from, to), span->m_knot[0], span->m_knot[1]);
  line->m_t.Set(span->m_knot[0], span->m_knot[1]);
  // The span's dimension is kept, so a 2d trim span stays 2d.
  line->m_dim = span->m_dim;
  // The span is deleted, so the caller must use only the returned pointer.
  delete span;
  return line;
}

// Segments in order; a segment whose start differs from the last parameter is shifted on.
ON_Curve* JoinSegments(std::vector<ON_Curve*>& segments) {
  // Expects at least one segment. A single segment is returned as it is, without a poly-curve.
  if (segments.size() == 1) {
    ON_Curve* only = segments[0];
    segments.clear();
    return only;
  }
  ON_PolyCurve* poly = new ON_PolyCurve();
  for (size_t i = 0; i < segments.size(); i++) {
    const ON_Interval d = segments[i]->Domain();
    if (i == 0) {
      poly->m_t.Append(d[0]);
      poly->m_t.Append(d[1]);
    } else {
      const double last = *poly->m_t.Last();
      // For example, segments [0,1] then [0,2] give m_t {0,1,3}.
      poly->m_t.Append(d[0] == last ? d[1] : last + (d[1] - d[0]));
    }
    poly->m_segment.Append(segments[i]);
  }
  // Clearing the vector moves ownership into the poly-curve, so a later DeleteCurves on it frees
  // nothing twice.
  segments.clear();
  return poly;
}

void DeleteCurves(std::vector<ON_Curve*>& curves) {
  for (ON_Curve* c : curves)
    delete c;
  curves.clear();
}

} // namespace

// ---------------------------------------------------------------- curves and surfaces

ON_Curve* ON_V1_ReadCurveStuff(ON_BinaryArchive& archive) {
  // Field order is dim, closed, segment count, then the box.
  char dim = 0, closed = 0;
  short segment_count = 0;
  if (!archive.ReadChar(&dim) || !archive.ReadChar(&closed) || !archive.ReadShort(&segment_count))
    return nullptr;
  // closed may be -1 to 2, and at least one segment is required.
  if ((dim != 2 && dim != 3) || closed < -1 || closed > 2 || segment_count < 1) return nullptr;
  double box[6];
  if (!archive.ReadDouble(2 * static_cast<size_t>(dim), box)) return nullptr;
  // Each segment is at least a span chunk holding a stuff chunk: two headers.
  if (!archive.CountFitsInChunk(static_cast<size_t>(segment_count), 16)) return nullptr;
  std::vector<ON_Curve*> segments;
  // Any failure breaks out; the count check after the loop then discards the partial list.
  for (int i = 0; i < segment_count; i++) {
    ON_V1_ChunkGuard guard(archive);
    unsigned int tcode = 0;
    int length = 0;
    if (!archive.BeginRead3dmChunk(&tcode, &length)) break;
    guard.Opened();
    // Each segment must be the very next chunk, with LEGACY_SPL's code and a positive value;
    // unlike the stuff chunk, nothing is skipped to reach it.
    if (tcode != TCODE_LEGACY_SPL || length <= 0) break;
    if (!ON_V1_BeginFindChunk(archive, TCODE_LEGACY_SPLSTUFF)) break;
    guard.Opened();
    ON_NurbsCurve* span = ReadSpanStuff(archive);
    if (!span) break;
    segments.push_back(SpanToSegment(span));
    if (!guard.Close() || !guard.Close()) break;
  }
  // Every segment must have been read, or all of them are deleted.
  if (segments.size() != static_cast<size_t>(segment_count)) {
    DeleteCurves(segments);
    return nullptr;
  }
  return JoinSegments(segments);
}

// The curve chunk may be preceded by other chunks, which are skipped.
ON_Curve* ON_V1_FindAndReadCurve(ON_BinaryArchive& archive) {
  ON_V1_ChunkGuard guard(archive);
  if (!ON_V1_BeginFindChunk(archive, TCODE_LEGACY_CRV)) return nullptr;
  guard.Opened();
  if (!ON_V1_BeginFindChunk(archive, TCODE_LEGACY_CRVSTUFF)) return nullptr;
  guard.Opened();
  ON_Curve* curve = ON_V1_ReadCurveStuff(archive);
  if (curve && guard.Close() && guard.Close()) return curve;
  // A curve read successfully is still deleted if either chunk fails to close.
  delete curve;
  return nullptr;
}

// Field order is dim, form, the two degrees, span counts, rational kinds, closed and singular
// flags (each a pair), then the box.
ON_NurbsSurface* ON_V1_ReadSurfaceStuff(ON_BinaryArchive& archive) {
  char dim = 0, degree[2] = {0, 0}, rational[2] = {0, 0};
  unsigned char form = 0, closed[2] = {0, 0}, singular[2] = {0, 0};
  unsigned short spans[2] = {0, 0};
  if (!archive.ReadChar(&dim) || !archive.ReadChar(&form) || !archive.ReadChar(2, degree) ||
      !archive.ReadShort(2, spans) || !archive.ReadChar(2, rational) ||
      !archive.ReadChar(2, closed) || !archive.ReadChar(2, singular))
    return nullptr;
  if ((dim != 2 && dim != 3) || degree[0] < 1 || degree[1] < 1 || spans[0] < 1 || spans[1] < 1)
    return nullptr;
  if (closed[0] > 2 || closed[1] > 2 || singular[0] > 3 || singular[1] > 3) return nullptr;
  // The kind is the last of the two rational bytes that is 1 or 2; for example, {1,0} gives 1,
  // {1,2} gives 2 and {0,0} gives non-rational.
  int kind = 0;
  for (char r : rational) {
    if (r == 1 || r == 2) kind = r;
  }
  double box[6];
  if (!archive.ReadDouble(2 * static_cast<size_t>(dim), box)) return nullptr;
  int order[2], cv_count[2];
  for (int dir = 0; dir < 2; dir++) {
    // For example, degree 3 with 2 spans gives order 4 and 5 CVs, so 7 knots in that direction.
    order[dir] = degree[dir] + 1;
    cv_count[dir] = degree[dir] + spans[dir];
  }
  const int cv_size = dim + (kind ? 1 : 0);
  const size_t knot_total =
      static_cast<size_t>(order[0] + cv_count[0] - 2) + (order[1] + cv_count[1] - 2);
  const size_t cv_total = static_cast<size_t>(cv_count[0]) * cv_count[1] * cv_size;
  // All knots and CVs must fit before the surface is allocated.
  if (!archive.CountFitsInChunk(knot_total + cv_total, sizeof(double))) return nullptr;
  std::unique_ptr<ON_NurbsSurface> surface(new ON_NurbsSurface());
  if (!surface->Create(dim, kind != 0, order[0], order[1], cv_count[0], cv_count[1]))
    return nullptr;
  for (int dir = 0; dir < 2; dir++) {
    const size_t n = static_cast<size_t>(order[dir] + cv_count[dir] - 2);
    // Unlike spans, surfaces store every knot; the first direction comes first.
    if (!archive.ReadDouble(n, surface->m_knot[dir])) return nullptr;
  }
  // CVs are stored with the first direction outermost.
  for (int i = 0; i < cv_count[0]; i++) {
    for (int j = 0; j < cv_count[1]; j++) {
      double* cv = surface->m_cv + static_cast<size_t>(i) * surface->m_cv_stride[0] +
                   static_cast<size_t>(j) * surface->m_cv_stride[1];
      if (!archive.ReadDouble(static_cast<size_t>(cv_size), cv)) return nullptr;
      // Kind 1 is stored Euclidean; kind 2 already holds w*x.
      if (kind == 1) {
        for (int k = 0; k < dim; k++)
          cv[k] *= cv[static_cast<int>(dim)];
      }
    }
  }
  return surface.release();
}

// ---------------------------------------------------------------- meshes

ON_Mesh* ON_V1_ReadMeshGeometry(ON_BinaryArchive& archive) {
  // Field order is the counts, the normal and texture flags, then the box corners used to
  // dequantize.
  int vertex_count = 0, face_count = 0, has_normals = 0, has_tcs = 0;
  ON_3dPoint box_min, box_max;
  if (!archive.ReadInt(&vertex_count) || !archive.ReadInt(&face_count) ||
      !archive.ReadInt(&has_normals) || !archive.ReadInt(&has_tcs) || !archive.ReadPoint(box_min) ||
      !archive.ReadPoint(box_max))
    return nullptr;
  if (vertex_count <= 0 || face_count <= 0) return nullptr;
  // Below 65535 vertices, face indexes are stored as 16-bit values.
  const bool small_indices = vertex_count < 65535;
  const size_t n = static_cast<size_t>(vertex_count);
  const size_t m = static_cast<size_t>(face_count);
  // Each vertex takes 3 shorts (6 bytes) and each face 4 indexes (8 or 16 bytes), plus 3 normal
  // bytes and 4 texture bytes per vertex when present. For example, 100 vertices and 50
  // small-index faces with normals need 600 + 400 + 300 = 1300 bytes.
  size_t needed = n * 6 + m * (small_indices ? 8 : 16);
  if (has_normals) needed += n * 3;
  if (has_tcs) needed += n * 4;
  if (!archive.CountFitsInChunk(needed, 1)) return nullptr;

  std::unique_ptr<ON_Mesh> mesh(new ON_Mesh());
  std::vector<unsigned short> q(3 * n);
  if (!archive.ReadShort(q.size(), q.data())) return nullptr;
  // Each coordinate maps 0 to 65535 onto the box; for example, with x from 0 to 10, q = 65535
  // gives 10 and q = 0 gives 0.
  const ON_3dVector scale = (box_max - box_min) / 65535.0;
  mesh->m_V.Reserve(vertex_count);
  for (size_t i = 0; i < n; i++) {
    const double x = scale.x * q[3 * i] + box_min.x;
    const double y = scale.y * q[3 * i + 1] + box_min.y;
    const double z = scale.z * q[3 * i + 2] + box_min.z;
    mesh->m_V.Append(
        ON_3fPoint(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)));
  }
  // Four indexes per face.
  std::vector<int> fvi(4 * m);
  if (small_indices) {
    std::vector<unsigned short> s(4 * m);
    if (!archive.ReadShort(s.size(), s.data())) return nullptr;
    for (size_t i = 0; i < s.size(); i++)
      fvi[i] = s[i];
  } else if (!archive.ReadInt(fvi.size(), fvi.data())) {
    return nullptr;
  }
  mesh->m_F.Reserve(face_count);
  for (size_t f = 0; f < m; f++) {
    ON_MeshFace face;
    for (int k = 0; k < 4; k++) {
      face.vi[k] = fvi[4 * f + k];
      // Later code indexes the vertices with these: refuse what would point outside them.
      if (face.vi[k] < 0 || face.vi[k] >= vertex_count) return nullptr;
    }
    mesh->m_F.Append(face);
  }
  if (has_normals) {
    std::vector<char> c(3 * n);
    // Each normal component is a byte divided by 127, so 127 gives 1.0.
    if (!archive.ReadChar(c.size(), c.data())) return nullptr;
    mesh->m_N.Reserve(vertex_count);
    for (size_t i = 0; i < n; i++)
      mesh->m_N.Append(
          ON_3fVector(c[3 * i] / 127.0f, c[3 * i + 1] / 127.0f, c[3 * i + 2] / 127.0f));
  }
  if (has_tcs) {
    // Texture coordinates are shorts divided by 65535, giving 0 to 1.
    std::vector<unsigned short> t(2 * n);
    if (!archive.ReadShort(t.size(), t.data())) return nullptr;
    mesh->m_T.Reserve(vertex_count);
    for (size_t i = 0; i < n; i++)
      mesh->m_T.Append(ON_2fPoint(static_cast<float>(t[2 * i] / 65535.0),
                                  static_cast<float>(t[2 * i + 1] / 65535.0)));
  }
  return mesh.release();
}

// ---------------------------------------------------------------- RhinoIO objects

namespace {

// The version field of RhinoIO curve and surface data, without its "reversed" bit.
bool ReadRhinoIOVersion(ON_BinaryArchive& archive) {
  // For example, a stored 357 (0x100 + 101) counts as version 101.
  int version = 0;
  if (!archive.ReadInt(&version)) return false;
  version &= ~0x100;
  return version == 100 || version == 101;
}

} // namespace

// Field order is version, dim, rational, order, CV count and a flag that must be 0, then all knots
// and CVs.
ON_NurbsCurve* ON_V1_ReadRhinoIOCurveData(ON_BinaryArchive& archive) {
  int dim = 0, rational = 0, order = 0, cv_count = 0, flag = 0;
  if (!ReadRhinoIOVersion(archive) || !archive.ReadInt(&dim) || !archive.ReadInt(&rational) ||
      !archive.ReadInt(&order) || !archive.ReadInt(&cv_count) || !archive.ReadInt(&flag))
    return nullptr;
  if (dim < 1 || dim > 3 || (rational != 0 && rational != 1) || order < 2 || cv_count < order ||
      flag != 0)
    return nullptr;
  // Every knot is stored: order + cv_count - 2 values.
  const size_t knots = static_cast<size_t>(order) + cv_count - 2;
  const size_t cv_size = static_cast<size_t>(dim + rational);
  if (!archive.CountFitsInChunk(knots + cv_size * cv_count, sizeof(double))) return nullptr;
  std::unique_ptr<ON_NurbsCurve> curve(new ON_NurbsCurve());
  if (!curve->Create(dim, rational != 0, order, cv_count)) return nullptr;
  if (!archive.ReadDouble(knots, curve->m_knot)) return nullptr;
  for (int i = 0; i < cv_count; i++) {
    // CVs are stored as the toolkit keeps them, so weights are not multiplied in, unlike in
    // ReadSpanStuff.
    if (!archive.ReadDouble(cv_size, curve->m_cv + static_cast<size_t>(i) * curve->m_cv_stride))
      return nullptr;
  }
  return curve.release();
}

ON_NurbsSurface* ON_V1_ReadRhinoIOSurfaceData(ON_BinaryArchive& archive) {
  int dim = 0, rational = 0, order[2] = {0, 0}, cv_count[2] = {0, 0}, flag = 0;
  if (!ReadRhinoIOVersion(archive) || !archive.ReadInt(&dim) || !archive.ReadInt(&rational) ||
      !archive.ReadInt(2, order) || !archive.ReadInt(2, cv_count) || !archive.ReadInt(&flag))
    return nullptr;
  // dim 1 to 3, rational 0 or 1, and a zero flag.
  if (dim < 1 || dim > 3 || (rational != 0 && rational != 1) || flag != 0) return nullptr;
  for (int dir = 0; dir < 2; dir++) {
    if (order[dir] < 2 || cv_count[dir] < order[dir]) return nullptr;
  }
  const size_t cv_size = static_cast<size_t>(dim + rational);
  const size_t knots =
      static_cast<size_t>(order[0] + cv_count[0] - 2) + (order[1] + cv_count[1] - 2);
  // Checked in two steps so that the product cannot overflow.
  if (!archive.CountFitsInChunk(static_cast<size_t>(cv_count[0]) * cv_size, sizeof(double)) ||
      !archive.CountFitsInChunk(knots + static_cast<size_t>(cv_count[0]) * cv_size *
                                            static_cast<size_t>(cv_count[1]),
                                sizeof(double)))
    return nullptr;
  std::unique_ptr<ON_NurbsSurface> surface(new ON_NurbsSurface());
  if (!surface->Create(dim, rational != 0, order[0], order[1], cv_count[0], cv_count[1]))
    return nullptr;
  // Knots for the first direction come before the second.
  for (int dir = 0; dir < 2; dir++) {
    if (!archive.ReadDouble(static_cast<size_t>(order[dir] + cv_count[dir] - 2),
                            surface->m_knot[dir]))
      return nullptr;
  }
  // CVs are stored with the first direction outermost, read as they are.
  for (int i = 0; i < cv_count[0]; i++) {
    for (int j = 0; j < cv_count[1]; j++) {
      double* cv = surface->m_cv + static_cast<size_t>(i) * surface->m_cv_stride[0] +
                   static_cast<size_t>(j) * surface->m_cv_stride[1];
      if (!archive.ReadDouble(cv_size, cv)) return nullptr;
    }
  }
  return surface.release();
}

// ---------------------------------------------------------------- annotation records

namespace {

// Origin, x axis, y axis; huge values (never written on purpose) are replaced, the axes
// made unit and the normal recomputed.
bool ReadAnnotationPlane(ON_BinaryArchive& archive, ON_Plane& plane) {
  // Nine doubles: origin, x axis, y axis.
  double v[9];
  if (!archive.ReadDouble(9, v)) return false;
  const double huge = 1.0e10;
  const double x_default[3] = {1.0, 0.0, 0.0};
  const double y_default[3] = {0.0, 1.0, 0.0};
  for (int k = 0; k < 3; k++) {
    // For example, an origin coordinate of 1e12 becomes 0, and an out-of-range axis component
    // takes that component of the default axis.
    if (std::fabs(v[k]) > huge) v[k] = 0.0;
    if (std::fabs(v[3 + k]) > huge) v[3 + k] = x_default[k];
    if (std::fabs(v[6 + k]) > huge) v[6 + k] = y_default[k];
  }
  plane.origin = ON_3dPoint(v[0], v[1], v[2]);
  plane.xaxis = ON_3dVector(v[3], v[4], v[5]);
  plane.yaxis = ON_3dVector(v[6], v[7], v[8]);
  plane.xaxis.Unitize();
  plane.yaxis.Unitize();
  // The normal is always rebuilt from the two unitized axes, so any stored normal would play no
  // part.
  plane.zaxis = ON_CrossProduct(plane.xaxis, plane.yaxis);
  plane.zaxis.Unitize();
  plane.UpdateEquation();
  return true;
}

// count points of 3 doubles each, z dropped.
bool ReadPlanePoints(ON_BinaryArchive& archive, int count, ON_SimpleArray<ON_2dPoint>& points) {
  // Each point takes 24 bytes; a negative count is refused.
  if (count < 0 || !archive.CountFitsInChunk(static_cast<size_t>(count), 24)) return false;
  points.Empty();
  points.Reserve(count);
  for (int i = 0; i < count; i++) {
    double p[3];
    if (!archive.ReadDouble(3, p)) return false;
    // Only x and y are kept; the points lie in the annotation plane.
    points.Append(ON_2dPoint(p[0], p[1]));
  }
  return true;
}

// User text, default text, user-positioned flag, flags, by-object flag.
bool ReadDimensionTail(ON_BinaryArchive& archive, ON_Annotation& a) {
  // flags and by_object are read to stay in step with the record but are not applied.
  ON_wString user_text, default_text;
  int positioned = 0, flags = 0, by_object = 0;
  if (!ON_V1_ReadCountedText(archive, user_text) || !ON_V1_ReadCountedText(archive, default_text) ||
      !archive.ReadInt(&positioned) || !archive.ReadInt(&flags) || !archive.ReadInt(&by_object))
    return false;
  a.SetUserText(user_text);
  a.SetDefaultText(default_text);
  a.SetUserPositionedText(positioned);
  return true;
}

bool ReadTextBlock(ON_BinaryArchive& archive, ON_Object** object, bool* read_attributes) {
  int version = 0, type = 0;
  if (!archive.ReadInt(&version) || !archive.ReadInt(&type)) return false;
  // An unknown version is not a failure: the rest of the record is not read, and the caller still
  // reads the attributes.
  if (version != 1 && version != 2) return true; // unknown: no object, attributes still read
  ON_Plane plane;
  ON_wString text, face;
  int flags = 0, by_object = 0, weight = 0;
  double height = 0.0;
  if (!ReadAnnotationPlane(archive, plane) || !ON_V1_ReadCountedText(archive, text) ||
      !archive.ReadInt(&flags) || !archive.ReadInt(&by_object) ||
      !ON_V1_ReadCountedText(archive, face) || !archive.ReadInt(&weight) ||
      !archive.ReadDouble(&height))
    return false;
  // Version 1 has two further doubles, which are read and dropped.
  if (version == 1) {
    double stray[2];
    if (!archive.ReadDouble(2, stray)) return false;
  }
  // Empty text gives no object, and the caller is told not to read attributes.
  if (text.IsEmpty()) {
    *read_attributes = false;
    return true;
  }
  ON_TextEntity* entity = new ON_TextEntity();
  entity->SetType(ON::dtTextBlock);
  entity->SetPlane(plane);
  entity->SetUserText(text);
  entity->SetFaceName(face);
  entity->SetFontWeight(weight);
  entity->SetHeight(height);
  *object = entity;
  return true;
}

// Unlike text blocks, any version other than 1 fails the read.
bool ReadLeader(ON_BinaryArchive& archive, ON_Object** object, bool* read_attributes) {
  int version = 0, type = 0, flags = 0, by_object = 0, count = 0;
  ON_Plane plane;
  if (!archive.ReadInt(&version) || version != 1 || !archive.ReadInt(&type) ||
      !ReadAnnotationPlane(archive, plane) || !archive.ReadInt(&flags) ||
      !archive.ReadInt(&by_object) || !archive.ReadInt(&count))
    return false;
  ON_SimpleArray<ON_2dPoint> points;
  if (!ReadPlanePoints(archive, count, points)) return false;
  // Fewer than 2 points give no object and no attributes, though the points have already been
  // read.
  if (count < 2) {
    *read_attributes = false;
    return true;
  }
  ON_Leader* leader = new ON_Leader();
  leader->SetType(ON::dtLeader);
  leader->SetPlane(plane);
  leader->SetPoints(points);
  *object = leader;
  return true;
}

// A linear dimension always stores 11 points.
bool ReadLinear(ON_BinaryArchive& archive, ON_Object** object) {
  int version = 0, subtype = 0;
  ON_Plane plane;
  ON_SimpleArray<ON_2dPoint> points;
  if (!archive.ReadInt(&version) || version != 1 || !archive.ReadInt(&subtype) ||
      !ReadAnnotationPlane(archive, plane) || !ReadPlanePoints(archive, 11, points))
    return false;
  std::unique_ptr<ON_LinearDimension> dim(new ON_LinearDimension());
  // Subtypes 2, 3, 5 and 10 are linear; every other subtype is aligned.
  const bool linear = subtype == 2 || subtype == 3 || subtype == 5 || subtype == 10;
  dim->SetType(linear ? ON::dtDimLinear : ON::dtDimAligned);
  dim->SetPlane(plane);
  dim->SetPoints(points);
  // The object is handed out only after the tail is read; on failure the unique_ptr deletes it.
  if (!ReadDimensionTail(archive, *dim)) return false;
  *object = dim.release();
  return true;
}

// Angle, radius and four distances precede the 5 points; the distances are not used.
bool ReadAngular(ON_BinaryArchive& archive, ON_Object** object) {
  int version = 0, subtype = 0;
  ON_Plane plane;
  double angle = 0.0, radius = 0.0, distances[4];
  ON_SimpleArray<ON_2dPoint> points;
  if (!archive.ReadInt(&version) || version != 1 || !archive.ReadInt(&subtype) ||
      !ReadAnnotationPlane(archive, plane) || !archive.ReadDouble(&angle) ||
      !archive.ReadDouble(&radius) || !archive.ReadDouble(4, distances) ||
      !ReadPlanePoints(archive, 5, points))
    return false;
  std::unique_ptr<ON_AngularDimension> dim(new ON_AngularDimension());
  dim->SetType(ON::dtDimAngular);
  dim->SetPlane(plane);
  dim->SetAngle(angle);
  dim->SetRadius(radius);
  dim->SetPoints(points);
  if (!ReadDimensionTail(archive, *dim)) return false;
  *object = dim.release();
  return true;
}

// A radial dimension stores 5 points.
bool ReadRadial(ON_BinaryArchive& archive, ON_Object** object) {
  int version = 0, subtype = 0;
  ON_Plane plane;
  ON_SimpleArray<ON_2dPoint> points;
  if (!archive.ReadInt(&version) || version != 1 || !archive.ReadInt(&subtype) ||
      !ReadAnnotationPlane(archive, plane) || !ReadPlanePoints(archive, 5, points))
    return false;
  std::unique_ptr<ON_RadialDimension> dim(new ON_RadialDimension());
  // Other subtypes leave the type unset, which the object's validity check refuses.
  dim->SetType(subtype == 7 ? ON::dtDimDiameter : subtype == 8 ? ON::dtDimRadius : ON::dtNothing);
  dim->SetPlane(plane);
  dim->SetPoints(points);
  if (!ReadDimensionTail(archive, *dim)) return false;
  *object = dim.release();
  return true;
}

} // namespace

// Both outputs are set before any read, and every reader sets *object only on success, so a
// failure always leaves *object null.
bool ON_V1_ReadAnnotationRecord(ON_BinaryArchive& archive, unsigned int tcode, ON_Object** object,
                                bool* read_attributes) {
  *object = nullptr;
  *read_attributes = true;
  switch (tcode) {
  case TCODE_TEXT_BLOCK:
    return ReadTextBlock(archive, object, read_attributes);
  case TCODE_ANNOTATION_LEADER:
    return ReadLeader(archive, object, read_attributes);
  case TCODE_LINEAR_DIMENSION:
    return ReadLinear(archive, object);
  case TCODE_ANGULAR_DIMENSION:
    return ReadAngular(archive, object);
  case TCODE_RADIAL_DIMENSION:
    return ReadRadial(archive, object);
  default:
    // A typecode that is not one of the five annotation records is refused.
    return false;
  }
}
