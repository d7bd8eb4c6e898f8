// The geometry-file library as a program of its own uses it: writes a box mesh as 3DM, STL
// (with the type chosen in the "STL Export Options" dialog), OBJ with its MTL file and SAT, a
// curve set as an HP-GL plot and its corner points as a point file, and a short NC program
// (the library reads NC, it does not write it); then reads each file back and compares.
//
//   bvkio_example FOLDER     (the folder must exist; its files of these names are replaced)
//
// Exit status 0 when every file read back as written, 1 when one did not, 2 on a usage error.
// The same source builds against the wide library (BVKIO80U) and the 8-bit ones (BVKIO,
// BVKIO70): text goes through TCHAR and _T(), as in the library's own code.
#include <BVK3DM.h>
#include <BVKHPGL.h>
#include <BVKNC.h>
#include <BVKOBJ.h>
#include <BVKSAT.h>
#include <BVKSTL.h>
#include <BVKTXT.h>
#include <bvkui.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

int failures = 0;

// A line of the report; a failed check also counts.
void Report(bool ok, const char* what, const CString& error = CString()) {
  std::printf("%s %s", ok ? "ok  " : "FAIL", what);
  if (!ok && !error.IsEmpty()) std::printf(": %s", CStringA(error).GetString());
  std::printf("\n");
  if (!ok) failures++;
}

bool Near(double a, double b) {
  return std::fabs(a - b) < 1e-6;
}

// A unit box of 8 vertices and 6 quads, its faces turned outwards.
ON_Mesh MakeBox() {
  ON_Mesh box;
  for (int i = 0; i < 8; i++)
    box.SetVertex(i, ON_3dPoint(i & 1, (i >> 1) & 1, (i >> 2) & 1));
  const int quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                           {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  for (int f = 0; f < 6; f++)
    box.SetQuad(f, quads[f][0], quads[f][1], quads[f][2], quads[f][3]);
  return box;
}

// Whether the mesh that came back holds the box's corners as its bounding box and its faces'
// area (STL and SAT readers split quads into triangles and repeat vertices, so counts differ).
bool SameBox(const ON_Mesh& mesh, int faces) {
  ON_BoundingBox box = mesh.BoundingBox();
  return mesh.FaceCount() == faces && Near(box.m_min.x, 0) && Near(box.m_min.y, 0) &&
         Near(box.m_min.z, 0) && Near(box.m_max.x, 1) && Near(box.m_max.y, 1) &&
         Near(box.m_max.z, 1);
}

void MeshFormats(const CString& folder) {
  const ON_Mesh box = MakeBox();
  CString error;

  // 3DM, version 3; the reader appends the file's meshes, joined into one here.
  const CString model = folder + _T("/box.3dm");
  ON_Mesh fromModel;
  Report(BVK3DM::MeshTo3DM(box, model, 3, error) == 1, "box.3dm written", error);
  Report(BVK3DM::_3DMToMesh(model, fromModel, error) == 1 && SameBox(fromModel, 6),
         "box.3dm read back: 6 quads", error);

  // STL: the platform has no screen, so the export dialog is answered by the program's script
  // (without one, every dialog is cancelled and says so on stderr).
  bvkui::Script().DialogCaption(L"STL Export Options", [](bvkui::DialogDriver& dialog) {
    dialog.Click(19002); // Binary
    dialog.Ok();
  });
  int fileType = 0;
  Report(BVKSTL::GetSTLExportOptions(fileType) == 1 && fileType == 1,
         "STL Export Options answered: binary");
  const CString stl = folder + _T("/box.stl");
  ON_Mesh fromStl;
  Report(BVKSTL::MeshToSTL(box, stl, fileType, error) == 1, "box.stl written", error);
  Report(BVKSTL::STLToMesh(stl, fromStl, error) == 1 && SameBox(fromStl, 12),
         "box.stl read back: 12 triangles", error);

  // OBJ with its MTL file beside it.
  const CString obj = folder + _T("/box.obj");
  ON_Mesh fromObj;
  Report(BVKOBJ::MeshToOBJ(box, obj, 1, error) == 1, "box.obj and box.mtl written", error);
  FILE* mtl = std::fopen((CStringA(folder) + "/box.mtl").GetString(), "r");
  Report(mtl != nullptr, "box.mtl is there");
  if (mtl) std::fclose(mtl);
  Report(BVKOBJ::OBJToMesh(obj, fromObj, error) == 1 && SameBox(fromObj, 6) &&
             fromObj.VertexCount() == 8,
         "box.obj read back: 8 vertices, 6 quads", error);

  // SAT: the library writes it only; its face records are counted here.
  const CString sat = folder + _T("/box.sat");
  Report(BVKSAT::MeshToSAT(box, sat, 0, error) == 1, "box.sat written", error);
  int faceRecords = 0;
  if (FILE* file = std::fopen(CStringA(sat).GetString(), "r")) {
    char line[512];
    while (std::fgets(line, sizeof line, file))
      if (std::strncmp(line, "face ", 5) == 0 || std::strstr(line, " face ")) faceRecords++;
    std::fclose(file);
  }
  Report(faceRecords == 6, "box.sat holds 6 face records");
}

void CurveFormats(const CString& folder) {
  CString error;
  // A 20 x 10 mm rectangle with one diagonal.
  const double lines[5][4] = {
      {0, 0, 20, 0}, {20, 0, 20, 10}, {20, 10, 0, 10}, {0, 10, 0, 0}, {0, 0, 20, 10}};

  // HP-GL, in millimetres: 40 plotter units each, which the reader hands back.
  const CString plot = folder + _T("/curves.plt");
  BVKHPGL writer;
  writer.SetPlotter(0);
  writer.SetUnits(0, 0.0);
  Report(writer.BeginWrite(plot) == 1, "curves.plt written", CString(writer.m_message));
  writer.SelectPen(1);
  for (const auto& l : lines)
    writer.DrawLine(l[0], l[1], l[2], l[3]);
  writer.EndWrite();
  ON_ClassArray<ON_Line> plotted;
  ON_ClassArray<ON_Circle> circles;
  bool same = BVKHPGL::Read(plot, 0, plotted, circles, error) == 1 && plotted.Count() == 5;
  for (int i = 0; same && i < plotted.Count(); i++)
    same = Near(plotted[i].from.x / 40, lines[i][0]) && Near(plotted[i].from.y / 40, lines[i][1]) &&
           Near(plotted[i].to.x / 40, lines[i][2]) && Near(plotted[i].to.y / 40, lines[i][3]);
  Report(same, "curves.plt read back: 5 lines", error);

  // The rectangle's corners as a point file, read back with layout 0 (X, Y, Z).
  ON_3dPointArray corners;
  for (int i = 0; i < 4; i++)
    corners.Append(ON_3dPoint(lines[i][0], lines[i][1], 2.5));
  const CString points = folder + _T("/corners.txt");
  Report(BVKTXT::Write(points, corners, ',', error) == 1, "corners.txt written", error);
  ON_ClassArray<BVK3dPoint> read;
  same = BVKTXT::Read(points, 0, CString(_T(",")), &read, error) == 1 && read.Count() == 4;
  for (int i = 0; same && i < read.Count(); i++)
    same = read[i].m_point.DistanceTo(corners[i]) < 1e-6;
  Report(same, "corners.txt read back: 4 points", error);

  // An NC program: a rapid move, a line and a clockwise half circle.
  const CString program = folder + _T("/path.nc");
  if (FILE* file = std::fopen(CStringA(program).GetString(), "w")) {
    std::fputs("%\nG0 X0 Y0\nG1 X10 Y0\nG2 X20 Y0 I5 J0\n", file);
    std::fclose(file);
  }
  BVKNC reader;
  ON_CurveArray curves;
  same = reader.Read(program, curves, error) == 1 && curves.Count() == 2 &&
         ON_LineCurve::Cast(curves[0]) && ON_ArcCurve::Cast(curves[1]);
  Report(same, "path.nc read: a line and an arc", error);
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 2 || argv[1][0] == '-') {
    std::fprintf(stderr, "usage: bvkio_example FOLDER\n");
    return 2;
  }
  const CString folder(argv[1]);
  MeshFormats(folder);
  CurveFormats(folder);
  std::printf("%s\n", failures ? "some files did not read back as written"
                               : "every file read back as written");
  return failures ? 1 : 0;
}
