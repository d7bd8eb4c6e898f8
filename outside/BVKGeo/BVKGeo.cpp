// The geometry utility library's operations (see BVKGeo.h).
#include "BVKGeo.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <cwchar>
#include <cwctype>

int BVKMesh::Combine(const ON_ClassArray<ON_Mesh>& meshes, ON_Mesh& result) {
  for (int m = 0; m < meshes.Count(); m++) {
    const ON_Mesh& part = meshes[m];
    const int base = result.VertexCount();
    for (int v = 0; v < part.VertexCount(); v++)
      result.m_V.Append(part.m_V[v]);
    for (int f = 0; f < part.FaceCount(); f++) {
      ON_MeshFace face = part.m_F[f];
      for (int k = 0; k < 4; k++)
        face.vi[k] += base;
      result.m_F.Append(face);
    }
  }
  return 1;
}

int BVKMesh::AddTriangle(ON_Mesh& mesh, const ON_3dPoint& a, const ON_3dPoint& b,
                         const ON_3dPoint& c) {
  const int base = mesh.VertexCount();
  mesh.SetVertex(base, a);
  mesh.SetVertex(base + 1, b);
  mesh.SetVertex(base + 2, c);
  return mesh.SetTriangle(mesh.FaceCount(), base, base + 1, base + 2) ? 1 : 0;
}

int BVKMesh::AddQuad(ON_Mesh& mesh, const ON_3dPoint& a, const ON_3dPoint& b, const ON_3dPoint& c,
                     const ON_3dPoint& d) {
  const int base = mesh.VertexCount();
  mesh.SetVertex(base, a);
  mesh.SetVertex(base + 1, b);
  mesh.SetVertex(base + 2, c);
  mesh.SetVertex(base + 3, d);
  return mesh.SetQuad(mesh.FaceCount(), base, base + 1, base + 2, base + 3) ? 1 : 0;
}

int BVKNurbsCurve::CreatePolylineFromControlPoints(const ON_NurbsCurve& curve,
                                                   ON_Polyline& polyline) {
  // The caller reuses one polyline for several curves: start it afresh every time.
  polyline.Empty();
  for (int i = 0; i < curve.CVCount(); i++) {
    ON_3dPoint point;
    if (!curve.GetCV(i, point)) return 0;
    polyline.Append(point);
  }
  return 1;
}

namespace {

// Degree-1 patch over [0,1] x [0,1]: corner a at (0,0), b at (1,0), c at (1,1), d at (0,1).
int BilinearPatch(ON_NurbsSurface& surface, const ON_3dPoint& a, const ON_3dPoint& b,
                  const ON_3dPoint& c, const ON_3dPoint& d) {
  if (!surface.Create(3, false, 2, 2, 2, 2)) return 0;
  for (int dir = 0; dir < 2; dir++) {
    surface.SetKnot(dir, 0, 0.0);
    surface.SetKnot(dir, 1, 1.0);
  }
  surface.SetCV(0, 0, a);
  surface.SetCV(1, 0, b);
  surface.SetCV(1, 1, c);
  surface.SetCV(0, 1, d);
  return 1;
}

} // namespace

int BVKNurbsSurface::CreateTriangle(ON_NurbsSurface& surface, const ON_3dPoint& a,
                                    const ON_3dPoint& b, const ON_3dPoint& c) {
  return BilinearPatch(surface, a, b, c, c);
}

int BVKNurbsSurface::CreateQuad(ON_NurbsSurface& surface, const ON_3dPoint& a, const ON_3dPoint& b,
                                const ON_3dPoint& c, const ON_3dPoint& d) {
  return BilinearPatch(surface, a, b, c, d);
}

int BVKBrep::GetEdgeCurves(const ON_Brep& brep, ON_ClassArray<ON_NurbsCurve>& curves,
                           CString& error) {
  const int start = curves.Count();
  // Room for every edge at once, so that the curves made so far are not moved as it grows.
  curves.Reserve(start + brep.m_E.Count());
  for (int i = 0; i < brep.m_E.Count(); i++) {
    const ON_BrepEdge& edge = brep.m_E[i];
    if (edge.m_edge_index < 0) continue;
    // The edge is a proxy: its NURBS form is the part of the 3-D curve the edge uses, turned
    // round when the edge runs against the curve.
    ON_NurbsCurve& curve = curves.AppendNew();
    if (edge.ProxyCurve() == nullptr || !edge.GetNurbForm(curve)) {
      error = _T("Unable to get the curve of a brep edge");
      curves.SetCount(start);
      return 0;
    }
  }
  return 1;
}

namespace {

// The decimal number that begins the text: blanks, an optional sign, digits with an optional
// fraction (at least one digit in all), then an exponent when digits follow its letter. Hex
// forms, "inf" and "nan" are not numbers here, so "0X10" is 0 followed by other text.
template <class Ch> double LeadingDecimal(const Ch* text) {
  if (text == nullptr) return 0.0;
  const auto at = [&](std::size_t i) { return static_cast<std::uint32_t>(text[i]); };
  const auto digit = [&](std::size_t i) { return at(i) >= '0' && at(i) <= '9'; };
  std::size_t i = 0;
  while (at(i) == ' ' || (at(i) >= '\t' && at(i) <= '\r'))
    i++;
  const std::size_t start = i;
  if (at(i) == '+' || at(i) == '-') i++;
  std::size_t digits = 0;
  while (digit(i))
    i++, digits++;
  if (at(i) == '.') {
    i++;
    while (digit(i))
      i++, digits++;
  }
  if (digits == 0) return 0.0;
  if (at(i) == 'e' || at(i) == 'E') {
    std::size_t e = i + 1;
    if (at(e) == '+' || at(e) == '-') e++;
    if (digit(e)) {
      while (digit(e))
        e++;
      i = e;
    }
  }
  // Only ASCII characters were accepted, so the narrow copy is exact; strtod then rounds it
  // correctly (an exponent beyond the range gives HUGE_VAL or 0).
  std::string number;
  number.reserve(i - start);
  for (std::size_t k = start; k < i; k++)
    number += static_cast<char>(at(k));
  return std::strtod(number.c_str(), nullptr);
}

template <class Ch> void CopyRange(const Ch* text, int first, int last, Ch* buffer) {
  if (buffer == nullptr) return;
  int n = 0;
  if (text != nullptr && first >= 0) {
    int length = 0;
    while (length <= last && text[length] != Ch(0))
      length++;
    for (int i = first; i <= last && i < length; i++)
      buffer[n++] = text[i];
  }
  buffer[n] = Ch(0);
}

} // namespace

double BVKGeoUtils::StringToDouble(wchar_t* text) {
  return LeadingDecimal(text);
}

double BVKGeoUtils::StringToDouble(char* text) {
  return LeadingDecimal(text);
}

void BVKGeoUtils::SubString(const char* text, int first, int last, char* buffer) {
  CopyRange(text, first, last, buffer);
}

void BVKGeoUtils::SubString(const wchar_t* text, int first, int last, wchar_t* buffer) {
  CopyRange(text, first, last, buffer);
}

double BVKVector::Angle(const ON_3dVector& from, const ON_3dVector& to, const ON_3dVector& normal,
                        int) {
  ON_3dVector n = normal;
  if (!n.Unitize()) return 0.0;
  // Project both onto the plane of the normal so that a tilt out of it does not count.
  ON_3dVector a = from - n * (from * n);
  ON_3dVector b = to - n * (to * n);
  if (!a.Unitize() || !b.Unitize()) return 0.0;
  double angle = std::atan2(ON_CrossProduct(a, b) * n, a * b);
  if (angle < 0.0) angle += 2.0 * ON_PI;
  if (angle >= 2.0 * ON_PI) angle = 0.0;
  return angle;
}

BVKProgress::BVKProgress(CString title, CString text, double minimum, double maximum, CWnd*)
    : m_title(title), m_text(text), m_minimum(minimum), m_maximum(maximum), m_position(minimum),
      m_started(false) {}

BVKProgress::~BVKProgress() {
  m_started = false;
}

void BVKProgress::SetMax(double maximum) {
  m_maximum = maximum;
}

void BVKProgress::StartProgress() {
  m_position = m_minimum;
  m_started = true;
}

void BVKProgress::StepIt(double step) {
  m_position += step;
  if (m_position > m_maximum) m_position = m_maximum;
}

void BVKProgress::EndProgress() {
  m_started = false;
}
