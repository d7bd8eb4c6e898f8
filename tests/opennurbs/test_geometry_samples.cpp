// The geometry of every V2/V3 sample and fixture: each curve's and each brep edge's NURBS
// form is valid and ends where the curve ends, the shape tests run, and each mesh builds its
// topology. Walks all files and reports every difference, not the first.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "opennurbs.h"
#include "testdata_config.h"

namespace fs = std::filesystem;

namespace {

std::vector<fs::path> SampleFiles() {
  std::vector<fs::path> files;
  const fs::path root(BVK_TESTDATA_DIR);
  for (const char* dir : {"samples/V2", "samples/V3", "fixtures/v2", "fixtures/v3"}) {
    const fs::path d = root / dir;
    if (!fs::is_directory(d)) continue;
    for (const auto& entry : fs::directory_iterator(d))
      if (entry.path().extension() == ".3dm") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

double Scale(const ON_3dPoint& p) {
  const double m = p.MaximumCoordinate();
  return m > 1.0 ? m : 1.0;
}

// Checks one curve's NURBS form against the curve; appends a line per problem.
void CheckCurve(const ON_Curve& curve, const std::string& where, std::ostringstream& problems) {
  if (curve.HasNurbForm() == 0) return;
  ON_NurbsCurve n;
  const int rc = curve.GetNurbForm(n);
  if (rc < 1 || !n.IsValid()) {
    problems << where << ": no valid NURBS form\n";
    return;
  }
  if (n.Domain() != curve.Domain()) problems << where << ": NURBS domain differs\n";
  const ON_3dPoint a = curve.PointAtStart();
  const ON_3dPoint b = curve.PointAtEnd();
  const double tol = 1e-9 * Scale(a);
  if (n.PointAtStart().DistanceTo(a) > tol || n.PointAtEnd().DistanceTo(b) > tol)
    problems << where << ": NURBS form ends elsewhere\n";
  // A form with the curve's own parameterisation agrees inside too (trims, knot insertion).
  for (int k = 1; rc == 1 && k < 8; ++k) {
    const double t = curve.Domain().ParameterAt(k / 8.0);
    if (n.PointAt(t).DistanceTo(curve.PointAt(t)) > tol) {
      problems << where << ": NURBS form leaves the curve at " << t << "\n";
      break;
    }
  }
  // The importer's tests must answer without failing on real data.
  ON_Arc arc;
  ON_SimpleArray<ON_3dPoint> points;
  if (n.IsLinear(1e-12) && a.DistanceTo(b) == 0.0)
    problems << where << ": linear with equal ends\n";
  if (n.IsArc(nullptr, &arc, 1e-12) && !arc.IsValid()) problems << where << ": invalid arc\n";
  const int count = n.IsPolyline(&points);
  if (count != 0 && (count < 2 || count != points.Count()))
    problems << where << ": polyline count " << count << "\n";
}

TEST(GeometrySamples, NurbsFormsAndTopologyOfEverySampleObject) {
  const std::vector<fs::path> files = SampleFiles();
  if (files.empty()) GTEST_SKIP() << "no shared 3DM test data under " << BVK_TESTDATA_DIR;
  std::ostringstream problems;
  int curves = 0, edges = 0, meshes = 0;
  for (const fs::path& file : files) {
    ONX_Model model;
    if (!model.Read(file.string().c_str()))
      continue; // reading itself is checked by the model's own tests
    for (int i = 0; i < model.m_object_table.Count(); ++i) {
      const ON_Object* obj = model.m_object_table[i].m_object;
      const std::string where = file.filename().string() + " object " + std::to_string(i);
      if (const ON_Curve* c = ON_Curve::Cast(obj)) {
        ++curves;
        CheckCurve(*c, where, problems);
      } else if (const ON_Brep* brep = ON_Brep::Cast(obj)) {
        for (int e = 0; e < brep->m_E.Count(); ++e) {
          const ON_BrepEdge& edge = brep->m_E[e];
          if (edge.m_edge_index < 0 || !edge.ProxyCurve()) continue;
          ++edges;
          CheckCurve(edge, where + " edge " + std::to_string(e), problems);
        }
      } else if (const ON_Mesh* mesh = ON_Mesh::Cast(obj)) {
        ++meshes;
        const ON_MeshTopology& top = mesh->Topology();
        if (mesh->VertexCount() > 0 && (!top.IsValid() || top.TopFaceCount() != mesh->FaceCount()))
          problems << where << ": mesh topology not built\n";
      }
    }
  }
  EXPECT_GT(curves + edges + meshes, 0);
  EXPECT_EQ(problems.str(), "");
}

} // namespace
