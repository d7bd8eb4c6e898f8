// The one-shot converters: meshes, points, lines and polylines written as versions 2 and 3
// and read back through the library (classes as the version keeps them, coordinates, counts),
// _3DMToMesh's two forms and its failures, and the writers' answers.
#include "BVK3DM.h"
#include "bvkio_fixtures.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

using namespace bvkio_test;

namespace {

// Paths are widened before becoming CString, so the same helper serves every converter.
CString PathOf(const std::string& path) {
  return CString(Widen(path).c_str());
}

// Every scratch file gets the "convert_" prefix, so these names cannot clash with other tests'
// files.
std::string Scratch(const std::string& name) {
  return ScratchDir() + "/convert_" + name;
}

bool Exists(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0;
}

// A unit quad at height z (four vertices, one face), or a triangle when `triangle`.
ON_Mesh MeshAt(double z, bool triangle = false) {
  // Vertex 2 is (1, 1, z) in both forms, and the tests read it back to check which mesh arrived.
  ON_Mesh mesh;
  mesh.SetVertex(0, ON_3dPoint(0, 0, z));
  mesh.SetVertex(1, ON_3dPoint(1, 0, z));
  mesh.SetVertex(2, ON_3dPoint(1, 1, z));
  if (triangle) {
    mesh.SetTriangle(0, 0, 1, 2);
  } else {
    mesh.SetVertex(3, ON_3dPoint(0, 1, z));
    mesh.SetQuad(0, 0, 1, 2, 3);
  }
  return mesh;
}

ON_3dPointArray Points(std::initializer_list<ON_3dPoint> list) {
  ON_3dPointArray points;
  for (const ON_3dPoint& p : list)
    points.Append(p);
  return points;
}

// The answer is -1 when the file does not read. The read model stays on this file afterwards, and
// the polyline check in LinesAndPolylinesInBothVersions relies on that.
int ObjectsInFile(const std::string& path, std::vector<std::string>* classes = nullptr) {
  ON_3dmProperties properties;
  int count = -1;
  CString error;
  if (!BVK3DM::ReadStart(PathOf(path), properties, count, error)) return -1;
  for (int i = 0; classes && i < count; i++) {
    const std::wstring name = BVK3DM::ReadGetObjectClassName(i).GetString();
    classes->push_back(std::string(name.begin(), name.end()));
  }
  return count;
}

} // namespace

// ----- Meshes --------------------------------------------------------------------------------

TEST(MeshConverters, WrittenMeshesReadBackInBothVersions) {
  for (int version : {2, 3}) {
    const std::string one = Scratch("one_mesh_v" + std::to_string(version) + ".3dm");
    CString error = L"kept";
    // On success the writer leaves the caller's error text unchanged.
    ASSERT_EQ(BVK3DM::MeshTo3DM(MeshAt(1), PathOf(one), version, error), 1);
    EXPECT_STREQ(error.GetString(), L"kept");
    ON_Mesh back;
    ASSERT_EQ(BVK3DM::_3DMToMesh(PathOf(one), back, error), 1) << error.GetString();
    EXPECT_EQ(back.VertexCount(), 4);
    EXPECT_EQ(back.FaceCount(), 1);
    EXPECT_EQ(ON_3dPoint(back.m_V[2]), ON_3dPoint(1, 1, 1));

    ON_ClassArray<ON_Mesh> two;
    two.Append(MeshAt(1));
    two.Append(MeshAt(2, true));
    const struct {
      int combine;
      int objects;
    } cases[] = {{0, 2}, {1, 1}, {7, 1}};
    for (const auto& c : cases) {
      const std::string path = Scratch("two_meshes_" + std::to_string(c.combine) + "_v" +
                                       std::to_string(version) + ".3dm");
      ASSERT_EQ(BVK3DM::MeshTo3DM(two, PathOf(path), c.combine, version, error), 1);
      std::vector<std::string> classes;
      EXPECT_EQ(ObjectsInFile(path, &classes), c.objects) << c.combine;
      for (const std::string& name : classes)
        EXPECT_EQ(name, "ON_Mesh");
      ON_Mesh joined;
      ASSERT_EQ(BVK3DM::_3DMToMesh(PathOf(path), joined, error), 1);
      EXPECT_EQ(joined.VertexCount(), 7) << c.combine;
      EXPECT_EQ(joined.FaceCount(), 2) << c.combine;
      EXPECT_EQ(ON_3dPoint(joined.m_V[6]), ON_3dPoint(1, 1, 2)) << c.combine;
    }
    ON_ClassArray<ON_Mesh> single;
    single.Append(MeshAt(3));
    const std::string path = Scratch("single_v" + std::to_string(version) + ".3dm");
    ASSERT_EQ(BVK3DM::MeshTo3DM(single, PathOf(path), 0, version, error), 1);
    EXPECT_EQ(ObjectsInFile(path), 1);

    ON_ClassArray<ON_Mesh> none;
    // An empty array still writes the file. It replaces the earlier one with an archive of zero
    // objects.
    ASSERT_EQ(BVK3DM::MeshTo3DM(none, PathOf(path), 0, version, error), 1);
    EXPECT_EQ(ObjectsInFile(path), 0);
  }
}

TEST(MeshConverters, ArrayFormAppendsAndMeshFormReplacesOrAppends) {
  ON_ClassArray<ON_Mesh> two;
  two.Append(MeshAt(1));
  two.Append(MeshAt(2, true));
  const std::string path = Scratch("append.3dm");
  CString error;
  ASSERT_EQ(BVK3DM::MeshTo3DM(two, PathOf(path), 0, 3, error), 1);

  ON_ClassArray<ON_Mesh> meshes;
  meshes.Append(MeshAt(9, true));
  // The array form appends the file's meshes after the ones the caller already holds.
  ASSERT_EQ(BVK3DM::_3DMToMesh(PathOf(path), meshes, error), 1);
  ASSERT_EQ(meshes.Count(), 3);
  EXPECT_EQ(ON_3dPoint(meshes[0].m_V[0]), ON_3dPoint(0, 0, 9)) << "the caller's mesh stays first";
  EXPECT_EQ(meshes[1].VertexCount(), 4);
  EXPECT_EQ(meshes[2].VertexCount(), 3);

  // Several meshes join what the mesh held; one mesh replaces it.
  ON_Mesh mesh = MeshAt(9, true);
  // With two meshes in the file, the mesh form joins them onto the caller's triangle: 3 + 4 + 3 =
  // 10 vertices and 3 faces.
  ASSERT_EQ(BVK3DM::_3DMToMesh(PathOf(path), mesh, error), 1);
  EXPECT_EQ(mesh.VertexCount(), 10);
  EXPECT_EQ(mesh.FaceCount(), 3);
  const std::string one = Scratch("replace.3dm");
  // In the single-mesh form the third argument is the version, so 3 here means version 3.
  ASSERT_EQ(BVK3DM::MeshTo3DM(MeshAt(4), PathOf(one), 3, error), 1);
  mesh = MeshAt(9, true);
  // With one mesh in the file, its contents replace the caller's: 4 vertices, with vertex 0 at
  // height 4.
  ASSERT_EQ(BVK3DM::_3DMToMesh(PathOf(one), mesh, error), 1);
  EXPECT_EQ(mesh.VertexCount(), 4);
  EXPECT_EQ(ON_3dPoint(mesh.m_V[0]), ON_3dPoint(0, 0, 4));
}

// Each failure: 0 with its message, the caller's array and mesh unchanged.
TEST(MeshConverters, FailuresAnswerZeroWithTheirMessage) {
  const std::string missing = Scratch("missing.3dm");
  const std::string text = Scratch("text.3dm");
  std::ofstream(text) << "not a 3DM archive\n";
  ON_ClassArray<ON_Line> lines;
  lines.Append(ON_Line(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0)));
  const std::string curves = Scratch("curves.3dm");
  CString error;
  ASSERT_EQ(BVK3DM::WriteLinesTo3DMFile(PathOf(curves), 3, lines, error), 1);
  ON_ClassArray<ON_Mesh> two;
  two.Append(MeshAt(1));
  two.Append(MeshAt(2));
  const std::string whole = Scratch("whole.3dm");
  ASSERT_EQ(BVK3DM::MeshTo3DM(two, PathOf(whole), 0, 3, error), 1);
  std::string bytes;
  {
    std::ifstream in(whole, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Cut inside the object table: the first mesh may have been read, the file is still no
  // whole archive.
  const std::string cut = Scratch("cut.3dm");
  // Dropping the last 200 bytes cuts the file inside its object table.
  std::ofstream(cut, std::ios::binary) << bytes.substr(0, bytes.size() - 200);

  const struct {
    const char* name;
    std::string path;
    const wchar_t* message;
  } cases[] = {
      {"missing file", missing, L"Unable to read 3DM file"},
      {"empty path", "", L"Unable to read 3DM file"},
      {"not a 3DM file", text, L"Unable to read 3DM file"},
      {"cut short", cut, L"Unable to read 3DM file"},
      {"curves only", curves, L"3DM file does not contain a mesh"},
  };
  // Each case calls both forms. Each call must answer 0 with the case's message and leave the
  // caller's array of one mesh, or its mesh at height 6, as it was.
  for (const auto& c : cases) {
    ON_ClassArray<ON_Mesh> meshes;
    meshes.Append(MeshAt(5));
    ON_Mesh mesh = MeshAt(6);
    CString message = L"earlier";
    EXPECT_EQ(BVK3DM::_3DMToMesh(PathOf(c.path), meshes, message), 0) << c.name;
    EXPECT_STREQ(message.GetString(), c.message) << c.name;
    EXPECT_EQ(meshes.Count(), 1) << c.name;
    message = L"earlier";
    EXPECT_EQ(BVK3DM::_3DMToMesh(PathOf(c.path), mesh, message), 0) << c.name;
    EXPECT_STREQ(message.GetString(), c.message) << c.name;
    EXPECT_EQ(ON_3dPoint(mesh.m_V[0]), ON_3dPoint(0, 0, 6)) << c.name;
  }
}

// ----- Points, lines, polylines ----------------------------------------------------------------

TEST(PointConverters, PointsAndCloudsInBothVersions) {
  const ON_3dPointArray points =
      Points({ON_3dPoint(1, 2, 3), ON_3dPoint(4, 5, 6), ON_3dPoint(-7, 8.5, 0)});
  // Version 2 has no point clouds: a cloud is written as its points.
  const struct {
    int version, cloud;
    const char* objectClass;
    int objects, pointsOnly, all;
  } cases[] = {
      {3, 1, "ON_PointCloud", 1, 0, 3}, {3, 2, "ON_Point", 3, 3, 3}, {3, 0, "ON_Point", 3, 3, 3},
      {2, 1, "ON_Point", 3, 3, 3},      {2, 2, "ON_Point", 3, 3, 3},
  };
  for (const auto& c : cases) {
    const std::string what = "v" + std::to_string(c.version) + " cloud " + std::to_string(c.cloud);
    const std::string path =
        Scratch("points_" + std::to_string(c.version) + "_" + std::to_string(c.cloud) + ".3dm");
    CString error;
    ASSERT_EQ(BVK3DM::WritePointsTo3DMFile(PathOf(path), c.version, points, c.cloud, error), 1);
    std::vector<std::string> classes;
    EXPECT_EQ(ObjectsInFile(path, &classes), c.objects) << what;
    EXPECT_EQ(classes.empty() ? "" : classes[0], c.objectClass) << what;
    ON_3dPointArray only, all;
    all.Append(ON_3dPoint(0, 0, 0));
    // Flag 1 reads point objects only, so a cloud gives none. Flag 0 also reads the cloud's points
    // and appends them after the caller's (0, 0, 0).
    ASSERT_EQ(BVK3DM::ReadPointsFrom3DMFile(PathOf(path), 1, only, error), 1);
    ASSERT_EQ(BVK3DM::ReadPointsFrom3DMFile(PathOf(path), 0, all, error), 1);
    EXPECT_EQ(only.Count(), c.pointsOnly) << what;
    ASSERT_EQ(all.Count(), c.all + 1) << what;
    for (int i = 0; i < points.Count(); i++)
      EXPECT_EQ(all[i + 1], points[i]) << what << " point " << i;
  }
  // An empty cloud is one empty point cloud in version 3.
  const std::string empty = Scratch("empty_cloud.3dm");
  CString error;
  // Writing no points with the cloud flag in version 3 still gives one empty point-cloud object.
  ASSERT_EQ(BVK3DM::WritePointsTo3DMFile(PathOf(empty), 3, ON_3dPointArray(), 1, error), 1);
  std::vector<std::string> classes;
  EXPECT_EQ(ObjectsInFile(empty, &classes), 1);
  EXPECT_EQ(classes, std::vector<std::string>{"ON_PointCloud"});
}

TEST(CurveConverters, LinesAndPolylinesInBothVersions) {
  ON_ClassArray<ON_Line> lines;
  lines.Append(ON_Line(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 2, 3)));
  lines.Append(ON_Line(ON_3dPoint(-1, 0, 5), ON_3dPoint(4, 4, 4)));
  ON_ClassArray<ON_Polyline> polylines;
  polylines.Append(
      ON_Polyline(Points({ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0), ON_3dPoint(1, 1, 0)})));
  polylines.Append(ON_Polyline(Points({ON_3dPoint(5, 5, 5), ON_3dPoint(6, 5, 5)})));
  for (int version : {2, 3}) {
    const std::string v = std::to_string(version);
    const std::string linePath = Scratch("lines_v" + v + ".3dm");
    const std::string polyPath = Scratch("polylines_v" + v + ".3dm");
    CString error;
    ASSERT_EQ(BVK3DM::WriteLinesTo3DMFile(PathOf(linePath), version, lines, error), 1);
    ASSERT_EQ(BVK3DM::WritePolylinesTo3DMFile(PathOf(polyPath), version, polylines, error), 1);

    // Version 2 keeps curves as NURBS curves of degree 1: they come back as polylines.
    std::vector<std::string> classes;
    EXPECT_EQ(ObjectsInFile(linePath, &classes), 2);
    EXPECT_EQ(classes[0], version == 3 ? "ON_LineCurve" : "ON_NurbsCurve");
    ON_ClassArray<ON_Line> readLines;
    ASSERT_EQ(BVK3DM::ReadLinesFrom3DMFile(PathOf(linePath), readLines, error), 1);
    ON_ClassArray<ON_Polyline> lineForms;
    // In version 3 the polyline reader skips line curves. In version 2 it takes each degree-1
    // NURBS form as a two-point polyline, and the line reader finds nothing.
    ASSERT_EQ(BVK3DM::ReadPolylinesFrom3DMFile(PathOf(linePath), lineForms, error), 1);
    if (version == 3) {
      ASSERT_EQ(readLines.Count(), 2);
      EXPECT_EQ(lineForms.Count(), 0);
      for (int i = 0; i < 2; i++) {
        EXPECT_EQ(readLines[i].from, lines[i].from);
        EXPECT_EQ(readLines[i].to, lines[i].to);
      }
    } else {
      EXPECT_EQ(readLines.Count(), 0);
      ASSERT_EQ(lineForms.Count(), 2);
      for (int i = 0; i < 2; i++) {
        ASSERT_EQ(lineForms[i].Count(), 2);
        EXPECT_EQ(lineForms[i][0], lines[i].from);
        EXPECT_EQ(lineForms[i][1], lines[i].to);
      }
    }

    classes.clear();
    EXPECT_EQ(ObjectsInFile(polyPath, &classes), 2);
    EXPECT_EQ(classes[1], version == 3 ? "ON_PolylineCurve" : "ON_NurbsCurve");
    if (version == 3) {
      // Parameters 0..n-1: the curve is valid and its domain set.
      const ON_PolylineCurve curve = BVK3DM::ReadGetPolylineCurve(0);
      ASSERT_EQ(curve.m_t.Count(), 3);
      EXPECT_EQ(curve.m_t[2], 2.0);
      EXPECT_TRUE(curve.IsValid());
    }
    ON_ClassArray<ON_Polyline> readPolylines;
    // The preset polyline stays first, and the file's two polylines are appended after it.
    readPolylines.Append(ON_Polyline(Points({ON_3dPoint(9, 9, 9)})));
    ASSERT_EQ(BVK3DM::ReadPolylinesFrom3DMFile(PathOf(polyPath), readPolylines, error), 1);
    ASSERT_EQ(readPolylines.Count(), 3);
    for (int i = 0; i < 2; i++) {
      ASSERT_EQ(readPolylines[i + 1].Count(), polylines[i].Count());
      for (int k = 0; k < polylines[i].Count(); k++)
        EXPECT_EQ(readPolylines[i + 1][k], polylines[i][k]);
    }
  }
}

// A polyline curve, a NURBS curve of degree 1 with five control points and one of degree 2:
// two polylines, the second of five points.
TEST(CurveConverters, PolylineReaderTakesDegreeOneNurbsCurvesOnly) {
  // The model is built directly with the fixture helpers. Its three curves are a polyline curve, a
  // degree-1 NURBS curve and a degree-2 NURBS curve.
  ONX_Model model;
  model.m_layer_table.AppendNew().SetLayerName(L"Default");
  AddObject(model, new ON_PolylineCurve(Points({ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0)})),
            L"polyline", TestUuid(1, 0x60));
  auto* degreeOne = new ON_NurbsCurve;
  // The NURBS form of a five-point polyline has degree 1 and five control points.
  ON_PolylineCurve(Points({ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0), ON_3dPoint(1, 1, 0),
                           ON_3dPoint(2, 1, 0), ON_3dPoint(2, 2, 0)}))
      .GetNurbForm(*degreeOne);
  AddObject(model, degreeOne, L"degree 1", TestUuid(2, 0x60));
  auto* degreeTwo = new ON_NurbsCurve;
  // A circle's NURBS form has degree 2, so the polyline reader leaves it out.
  ON_ArcCurve(ON_Circle(ON_3dPoint(0, 0, 0), 2.0)).GetNurbForm(*degreeTwo);
  AddObject(model, degreeTwo, L"degree 2", TestUuid(3, 0x60));
  const std::string path = WriteModel(model, "convert_curves.3dm");
  ASSERT_FALSE(path.empty());
  ON_ClassArray<ON_Polyline> polylines;
  CString error;
  ASSERT_EQ(BVK3DM::ReadPolylinesFrom3DMFile(PathOf(path), polylines, error), 1);
  ASSERT_EQ(polylines.Count(), 2);
  // The second polyline comes from the degree-1 curve. Its point 3 is the control point (2, 1, 0).
  EXPECT_EQ(polylines[1].Count(), 5);
  EXPECT_EQ(polylines[1][3], ON_3dPoint(2, 1, 0));
  ON_ClassArray<ON_Line> lines;
  // None of the three curves is a line curve, so the line reader answers 1 with no lines.
  EXPECT_EQ(BVK3DM::ReadLinesFrom3DMFile(PathOf(path), lines, error), 1);
  EXPECT_EQ(lines.Count(), 0);
}

// These readers pass on ReadStart's own message, "Unable to read file", not _3DMToMesh's "Unable
// to read 3DM file".
TEST(CurveConverters, ReadersPassOnReadStartsFailure) {
  ON_ClassArray<ON_Line> lines;
  ON_ClassArray<ON_Polyline> polylines;
  ON_3dPointArray points;
  const CString missing = PathOf(Scratch("no_such.3dm"));
  CString error;
  EXPECT_EQ(BVK3DM::ReadLinesFrom3DMFile(missing, lines, error), 0);
  EXPECT_STREQ(error.GetString(), L"Unable to read file");
  // The error text is cleared so that each check sees only its own call's message.
  error.Empty();
  EXPECT_EQ(BVK3DM::ReadPolylinesFrom3DMFile(missing, polylines, error), 0);
  EXPECT_STREQ(error.GetString(), L"Unable to read file");
  error.Empty();
  EXPECT_EQ(BVK3DM::ReadPointsFrom3DMFile(missing, 0, points, error), 0);
  EXPECT_STREQ(error.GetString(), L"Unable to read file");
}

// ----- Writers' answers ------------------------------------------------------------------------

TEST(WriterAnswers, ATargetThatDoesNotOpenKeepsTheWriteModelAndNullGeometryIsRefused) {
  // A write model holding the layer "Marker" is written first. The checks below use it to show
  // what the failing converters leave behind.
  const std::string ok = Scratch("marker.3dm");
  ASSERT_EQ(BVK3DM::WriteStart(PathOf(ok), nullptr), 1);
  BVK3DM::WriteLayer(L"Marker", 0);
  ASSERT_EQ(BVK3DM::WriteEnd(3), 1);

  const CString bad = PathOf(Scratch("no/such/folder/out.3dm"));
  ON_ClassArray<ON_Line> lines;
  ON_ClassArray<ON_Polyline> polylines;
  ON_ClassArray<ON_Mesh> meshes;
  CString error = L"kept";
  // Every converter aimed at a folder that does not exist answers 0 and leaves the error text
  // unchanged.
  EXPECT_EQ(BVK3DM::WriteLinesTo3DMFile(bad, 3, lines, error), 0);
  EXPECT_EQ(BVK3DM::WritePolylinesTo3DMFile(bad, 3, polylines, error), 0);
  EXPECT_EQ(BVK3DM::WritePointsTo3DMFile(bad, 3, ON_3dPointArray(), 1, error), 0);
  EXPECT_EQ(BVK3DM::MeshTo3DM(meshes, bad, 1, 3, error), 0);
  EXPECT_EQ(BVK3DM::MeshTo3DM(MeshAt(0), bad, 3, error), 0);
  EXPECT_STREQ(error.GetString(), L"kept");
  // The layer is still found at index 0, so the failed converters did not replace the write model.
  EXPECT_EQ(BVK3DM::WriteGetLayerIndex(L"Marker", 0, 0), 0) << "the write model kept its layer";

  const std::string target = Scratch("null_geometry.3dm");
  // Null geometry is refused before anything is opened. No file appears and the write model keeps
  // its layer.
  EXPECT_EQ(BVK3DM::GeometryTo3DM(nullptr, PathOf(target), 3, error), 0);
  EXPECT_FALSE(Exists(target));
  EXPECT_EQ(BVK3DM::WriteGetLayerIndex(L"Marker", 0, 0), 0) << "nothing was opened";
}
