// bench_import: the import command on a generated model of mixed objects, through the host
// simulator in-process (see README.md). Reports objects per second and the peak memory.
#include <benchmark/benchmark.h>
#include <bvkui.h>
#include <bvkwin_registry.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "Host.h"
#include "demo_model.h"

namespace {

int ObjectCount() {
  const char* text = std::getenv("BVK_BENCH_OBJECTS");
  const int count = text ? std::atoi(text) : 0;
  return count > 0 ? count : 100000;
}

ON_Object* MixedObject(int i) {
  const double x = (i % 300) * 3.0, y = (i / 300) * 3.0;
  switch (i % 10) {
    case 0:
      return new ON_LineCurve(ON_3dPoint(x, y, 0), ON_3dPoint(x + 2, y + 1, 0.5));
    case 1:
    case 2: {
      ON_3dPointArray points;
      for (int k = 0; k < 6; k++) points.Append(ON_3dPoint(x + k * 0.3, y + (k % 2) * 0.4, 0));
      if (i % 10 == 2) points.Append(points[0]);
      return new ON_PolylineCurve(points);
    }
    case 3:
      return new ON_ArcCurve(ON_Arc(ON_3dPoint(x, y, 0), 1.0, 0.4 * ON_PI));
    case 4:
      return new ON_ArcCurve(ON_Circle(ON_3dPoint(x, y, 0), 0.8));
    case 5: {
      const ON_3dPoint cv[5] = {{x, y, 0}, {x + 1, y + 2, 0}, {x + 2, y - 1, 1}, {x + 3, y + 1, 0}, {x + 4, y, 0}};
      ON_NurbsCurve* curve = new ON_NurbsCurve();
      curve->CreateClampedUniformNurbs(3, 4, 5, cv);
      return curve;
    }
    case 6: {
      const ON_3dPoint cv[4] = {{x, y, 0}, {x + 1, y, 0}, {x + 2, y, 0}, {x + 3, y, 0}};
      ON_NurbsCurve* curve = new ON_NurbsCurve();
      curve->CreateClampedUniformNurbs(3, 4, 4, cv);
      return curve;
    }
    case 7:
      if (i % 500 == 7) return demo_model::NewBox(ON_3dPoint(x, y, 0), ON_3dPoint(x + 1, y + 1, 1));
      return new ON_Point(ON_3dPoint(x, y, 1));
    case 8: {
      ON_PolyCurve* chain = new ON_PolyCurve();
      chain->Append(new ON_LineCurve(ON_3dPoint(x, y, 0), ON_3dPoint(x + 1, y, 0)));
      chain->Append(new ON_LineCurve(ON_3dPoint(x + 1, y, 0), ON_3dPoint(x + 1, y + 1, 0)));
      chain->Append(new ON_LineCurve(ON_3dPoint(x + 1, y + 1, 0), ON_3dPoint(x, y + 1, 1)));
      return chain;
    }
    default: {
      ON_Mesh* mesh = demo_model::NewTwoTrianglesAndAQuad();
      ON_Xform shift;
      shift.Translation(x, y, 0);
      mesh->Transform(shift);
      return mesh;
    }
  }
}

const std::string& ModelPath() {
  static const std::string path = [] {
    const std::string file = "/tmp/bench_import_" + std::to_string(getpid()) + ".3dm";
    ONX_Model model;
    demo_model::AddLayer(model, L"Default", ON_Color(0, 0, 0));
    demo_model::AddLayer(model, L"Red", ON_Color(255, 0, 0));
    const int count = ObjectCount();
    for (int i = 0; i < count; i++) demo_model::AddObject(model, MixedObject(i), i % 2);
    if (!model.Write(file.c_str(), 3)) std::fprintf(stderr, "bench_import: cannot write %s\n", file.c_str());
    std::atexit([] { std::remove(ModelPath().c_str()); });
    return file;
  }();
  return path;
}

size_t ModelSpaceEntities(AcDbDatabase* db) {
  AcDbBlockTable* table = nullptr;
  if (db->getSymbolTable(table, AcDb::kForRead) != Acad::eOk) return 0;
  AcDbBlockTableRecord* model = nullptr;
  size_t count = 0;
  if (table->getAt(ACDB_MODEL_SPACE, model, AcDb::kForRead) == Acad::eOk) {
    count = model->arxsimEntityIds().size();
    model->close();
  }
  table->close();
  return count;
}

double PeakRssMB() {
  rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024.0;
}

void Import(benchmark::State& state, bool explode) {
  const std::string& path = ModelPath();
  const std::wstring widePath(path.begin(), path.end());
  const std::string registry = "/tmp/bench_import_registry_" + std::to_string(getpid());
  size_t entities = 0;
  for (auto _ : state) {
    bvkui::ResetAll();
    bvkwin::SetRegistryPath(registry);
    hostsim::Host host;
    bvkui::Script().FileDialog(widePath).Dialog(102, [explode](bvkui::DialogDriver& d) {
      d.Check(200, explode ? 1 : 0);
      d.Check(201, explode ? 1 : 0);
      d.Ok();
    });
    if (!host.Load(RAFTEL_PATH) || !host.Command(L"Raftel")) {
      state.SkipWithError("the import did not run cleanly");
      break;
    }
    entities = ModelSpaceEntities(host.Database());
    host.Unload();
  }
  std::remove(registry.c_str());
  state.SetItemsProcessed(state.iterations() * ObjectCount());
  state.counters["entities"] = static_cast<double>(entities);
  state.counters["peak_rss_MB"] = PeakRssMB();
}

}  // namespace

BENCHMARK_CAPTURE(Import, whole, false)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(Import, explode, true)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
