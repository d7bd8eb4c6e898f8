// Writing a model of BVK_BENCH_OBJECTS mixed objects (default 100,000; the import benchmark's
// model: points, lines, polylines, arcs, circles, NURBS curves, poly-curves, meshes, box breps
// and point clouds on six layers) as a version-3 file:
// - Sequence/mixed: the library's writing sequence, WriteStart, WriteLayer per layer,
//   WriteObject per object (each duplicated into the write model), WriteEnd (polish, write
//   to the new file beside the target, move it over the target);
// - ToolkitWrite/mixed: the toolkit's ONX_Model::Write of the same model to a file.
// Counter objects_per_second. The run ends with the ratio of the medians (goal: the sequence
// within 1.5 times the toolkit's write).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "BVK3DM.h"
#include "mixed_model.h"
#include "opennurbs.h"

namespace {

namespace fs = std::filesystem;

struct Settings {
  fs::path folder;
  ONX_Model* model = nullptr;
  int objects = 100000;
};
Settings g_settings;
std::map<std::string, std::vector<double>> g_seconds;

void Report(benchmark::State& state, const std::string& name, double seconds) {
  state.counters["objects_per_second"] = benchmark::Counter(
      static_cast<double>(g_settings.objects) * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate);
  g_seconds[name].push_back(seconds / static_cast<double>(state.iterations()));
}

void Sequence(benchmark::State& state) {
  const ONX_Model& model = *g_settings.model;
  const CString target((g_settings.folder / "sequence.3dm").c_str());
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    BVK3DM::WriteStart(target, nullptr);
    for (int i = 0; i < model.m_layer_table.Count(); i++) {
      const ON_Layer& layer = model.m_layer_table[i];
      BVK3DM::WriteLayer(CString(static_cast<const wchar_t*>(layer.LayerName())),
                         static_cast<unsigned int>(layer.Color()));
    }
    for (int i = 0; i < model.m_object_table.Count(); i++)
      BVK3DM::WriteObject(model.m_object_table[i].m_object, &model.m_object_table[i].m_attributes);
    if (!BVK3DM::WriteEnd(3)) state.SkipWithError("WriteEnd failed");
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  Report(state, "Sequence", seconds);
}

void ToolkitWrite(benchmark::State& state) {
  const std::string target = (g_settings.folder / "toolkit.3dm").string();
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (!g_settings.model->Write(target.c_str(), 3)) state.SkipWithError("Write failed");
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  Report(state, "ToolkitWrite", seconds);
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
  if (const char* n = std::getenv("BVK_BENCH_OBJECTS"))
    g_settings.objects = std::max(1, std::atoi(n));
  g_settings.folder =
      fs::temp_directory_path() / ("bvk_bench_write3dm_" + std::to_string(getpid()));
  fs::create_directories(g_settings.folder);
  const std::string source = (g_settings.folder / "mixed.3dm").string();
  ONX_Model model;
  if (!import_bench::WriteMixedModel(source, g_settings.objects) || !model.Read(source.c_str())) {
    std::fprintf(stderr, "cannot make the model in %s\n", g_settings.folder.c_str());
    return 1;
  }
  g_settings.model = &model;

  benchmark::RegisterBenchmark("Sequence/mixed", Sequence)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(3);
  benchmark::RegisterBenchmark("ToolkitWrite/mixed", ToolkitWrite)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(3);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  const double sequence = Median(g_seconds["Sequence"]);
  const double toolkit = Median(g_seconds["ToolkitWrite"]);
  if (sequence > 0 && toolkit > 0)
    std::printf("Sequence / ToolkitWrite = %.2f (goal: at most 1.5)\n", sequence / toolkit);
  std::error_code ec;
  fs::remove_all(g_settings.folder, ec);
  return 0;
}
