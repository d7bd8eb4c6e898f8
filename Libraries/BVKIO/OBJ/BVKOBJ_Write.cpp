// The writing half of BVKOBJ: meshes as one OBJ file, optionally with an MTL file beside it.
//
// The MTL file name is built without fixed-size buffers, so a path of any length works, and
// the "mtllib" line names exactly the file written: a character that the 8-bit text cannot
// hold is replaced by "_" in both. Faces that name a vertex outside their mesh are not
// written. The OBJ file and its MTL file replace their targets both or neither, and only when
// both were written whole (bvkwin::AtomicFileWriter); a failed write answers 0 with the
// message of the file that failed.
#include "StdAfx.h"

#include "BVKGeo.h"
#include "BVKOBJ.h"
#include "BVKIOGuard.h"

#include <string>
#include <vector>

namespace {

const char kObjHeader[] = "## Wavefront OBJ file\n## Created by Kovrel Geometry Library\n\n";
const char kMtlHeader[] = "## Wavefront MTL file\n## Created by Kovrel Geometry Library\n\n";

// The mesh's one vertex colour, else white.
ON_Color MaterialColor(const ON_Mesh& mesh) {
  return mesh.m_C.Count() == 1 ? mesh.m_C[0] : ON_Color(255, 255, 255);
}

bool IsSeparator(TCHAR c) {
  return c == _T('\\') || c == _T('/');
}

// The 8-bit bytes of a text whose characters all fit 8 bits.
std::string ToBytes(const CString& text) {
  std::string bytes;
  bytes.reserve(static_cast<size_t>(text.GetLength()));
  for (int i = 0; i < text.GetLength(); i++)
    bytes += static_cast<char>(static_cast<unsigned char>(text[i]));
  return bytes;
}

// Buffered "%f"/"%d" lines into one stream.
class TextOut {
public:
  explicit TextOut(FILE* file) : m_file(file) {}
  template <class... Args> void Line(const char* format, Args... args) {
    char text[256];
    const int n = std::snprintf(text, sizeof text, format, args...);
    if (n < 0) return;
    if (static_cast<size_t>(n) < sizeof text) {
      std::fwrite(text, 1, static_cast<size_t>(n), m_file);
      return;
    }
    std::string big(static_cast<size_t>(n) + 1, '\0');
    std::snprintf(&big[0], big.size(), format, args...);
    std::fwrite(big.data(), 1, static_cast<size_t>(n), m_file);
  }
  void Text(const char* text) { std::fputs(text, m_file); }
  void Text(const std::string& text) { std::fwrite(text.data(), 1, text.size(), m_file); }

private:
  FILE* m_file;
};

bool FaceInside(const ON_MeshFace& face, int vertexCount) {
  for (int index : face.vi)
    if (index < 0 || index >= vertexCount) return false;
  return true;
}

void WriteVertices(TextOut& out, const ON_Mesh& mesh) {
  for (int i = 0; i < mesh.VertexCount(); ++i) {
    const ON_3fPoint& p = mesh.m_V[i];
    out.Line("v %f %f %f\n", static_cast<double>(p.x), static_cast<double>(p.y),
             static_cast<double>(p.z));
  }
}

void WriteGroup(TextOut& out, const ON_Mesh& mesh, int number, bool withMaterial, int offset) {
  out.Line("g Object%d\n", number);
  if (withMaterial) out.Line("usemtl Material%d\n", number);
  const int vertexCount = mesh.VertexCount();
  for (int i = 0; i < mesh.FaceCount(); ++i) {
    const ON_MeshFace& f = mesh.m_F[i];
    if (!FaceInside(f, vertexCount)) continue;
    const int base = 1 + offset;
    if (f.IsTriangle())
      out.Line("f %d %d %d\n", f.vi[0] + base, f.vi[1] + base, f.vi[2] + base);
    else
      out.Line("f %d %d %d %d\n", f.vi[0] + base, f.vi[1] + base, f.vi[2] + base, f.vi[3] + base);
  }
}

const char kObjFailure[] = "Unable to write to OBJ file";
const char kMtlFailure[] = "Unable to write to MTL file";

// The OBJ file of `meshes` (pointers so that one mesh needs no copy): all vertices first,
// then one group per mesh; written into `output` and closed, not yet in the target's place.
bool WriteObj(const CString& path, const ON_Mesh* const* meshes, int count, bool withMaterial,
              const CString& mtlName, bvkwin::AtomicFileWriter& output) {
  FILE* file = output.Open(path.GetString(), "w");
  if (!file) return false;
  TextOut out(file);
  out.Text(kObjHeader);
  if (withMaterial) out.Text("mtllib " + ToBytes(mtlName) + "\n");
  for (int m = 0; m < count; ++m)
    WriteVertices(out, *meshes[m]);
  int offset = 0;
  for (int m = 0; m < count; ++m) {
    WriteGroup(out, *meshes[m], m + 1, withMaterial, offset);
    offset += meshes[m]->VertexCount();
  }
  return output.Close();
}

// The MTL file beside the OBJ path, one material per colour; `mtlName` receives its name
// before anything is opened. Written into `output` and closed, not yet in its place.
bool WriteMaterials(const CString& objPath, const ON_SimpleArray<ON_Color>& colors,
                    CString& mtlName, bvkwin::AtomicFileWriter& output) {
  // Drive ("X:") and directory (with its closing separator), then the file name without its
  // extension: blanks become "-", characters beyond 8 bits "_".
  int nameStart = objPath.GetLength() >= 2 && objPath[1] == _T(':') ? 2 : 0;
  for (int i = nameStart; i < objPath.GetLength(); i++)
    if (IsSeparator(objPath[i])) nameStart = i + 1;
  CString name = objPath.Mid(nameStart);
  const int dot = name.ReverseFind(_T('.'));
  if (dot >= 0) name = name.Left(dot);
  for (int i = 0; i < name.GetLength(); i++) {
    const unsigned code = static_cast<unsigned>(static_cast<std::make_unsigned_t<TCHAR>>(name[i]));
    if (name[i] == _T(' '))
      name.SetAt(i, _T('-'));
    else if (code > 0xFF)
      name.SetAt(i, _T('_'));
  }
  mtlName = name + _T(".mtl");
  const CString mtlPath = objPath.Left(nameStart) + mtlName;

  FILE* file = output.Open(mtlPath.GetString(), "w");
  if (!file) return false;
  TextOut out(file);
  out.Text(kMtlHeader);
  for (int n = 0; n < colors.Count(); ++n) {
    const double r = colors[n].Red() / 255.0;
    const double g = colors[n].Green() / 255.0;
    const double b = colors[n].Blue() / 255.0;
    out.Line("\nnewmtl Material%d\n", n + 1);
    out.Line("Ka %f %f %f\n", r, g, b);
    out.Line("Kd %f %f %f\n", r, g, b);
    out.Line("Ks %f %f %f\n", r, g, b);
    out.Text("Tf 0.0000 0.0000 0.0000\nd 1.0000\nNs 0\n");
  }
  return output.Close();
}

// The MTL file (with `colors`, when asked for) and the OBJ file: both are written whole before
// either takes its target's place, so a failure of either leaves both targets as they were.
int WriteFiles(const CString& path, const ON_Mesh* const* meshes, int count, bool withMaterial,
               const ON_SimpleArray<ON_Color>& colors, CString& error) {
  bvkwin::AtomicFileWriter mtl, obj;
  CString mtlName;
  if (withMaterial && !WriteMaterials(path, colors, mtlName, mtl)) {
    error = kMtlFailure;
    return 0;
  }
  if (!WriteObj(path, meshes, count, withMaterial, mtlName, obj)) {
    error = kObjFailure;
    return 0;
  }
  if (withMaterial && !mtl.Commit()) {
    error = kMtlFailure;
    return 0;
  }
  if (!obj.Commit()) {
    error = kObjFailure;
    return 0;
  }
  return 1;
}

} // namespace

int BVKOBJ::WriteMTLFile(CString objPath, const ON_SimpleArray<ON_Color>& colors, CString& mtlName,
                         CString& error) {
  return bvkio::Guard([&] { return WriteMTLFileUnguarded(objPath, colors, mtlName, error); },
                      [&] { return bvkio::Failed(0, error, kMtlFailure); });
}

int BVKOBJ::WriteMTLFileUnguarded(CString objPath, const ON_SimpleArray<ON_Color>& colors,
                                  CString& mtlName, CString& error) {
  bvkwin::AtomicFileWriter output;
  if (!WriteMaterials(objPath, colors, mtlName, output) || !output.Commit()) {
    error = kMtlFailure;
    return 0;
  }
  return 1;
}

int BVKOBJ::MeshToOBJ(const ON_Mesh& mesh, CString path, int writeMTL, CString& error) {
  return bvkio::Guard([&] { return MeshToOBJUnguarded(mesh, path, writeMTL, error); },
                      [&] { return bvkio::Failed(0, error, kObjFailure); });
}

int BVKOBJ::MeshToOBJUnguarded(const ON_Mesh& mesh, CString path, int writeMTL, CString& error) {
  ON_SimpleArray<ON_Color> colors;
  colors.Append(MaterialColor(mesh));
  const ON_Mesh* one = &mesh;
  return WriteFiles(path, &one, 1, writeMTL != 0, colors, error);
}

int BVKOBJ::MeshToOBJ(ON_ClassArray<ON_Mesh>& meshes, CString path, int writeMTL, int combine,
                      CString& error) {
  return bvkio::Guard([&] { return MeshToOBJUnguarded(meshes, path, writeMTL, combine, error); },
                      [&] { return bvkio::Failed(0, error, kObjFailure); });
}

int BVKOBJ::MeshToOBJUnguarded(ON_ClassArray<ON_Mesh>& meshes, CString path, int writeMTL,
                               int combine, CString& error) {
  if (meshes.Count() == 1) return MeshToOBJ(meshes[0], path, writeMTL, error);
  if (combine) {
    ON_Mesh joined;
    BVKMesh::Combine(meshes, joined);
    return MeshToOBJ(joined, path, writeMTL, error);
  }
  ON_SimpleArray<ON_Color> colors;
  std::vector<const ON_Mesh*> list;
  for (int m = 0; m < meshes.Count(); ++m) {
    colors.Append(MaterialColor(meshes[m]));
    list.push_back(&meshes[m]);
  }
  return WriteFiles(path, list.data(), static_cast<int>(list.size()), writeMTL != 0, colors, error);
}
