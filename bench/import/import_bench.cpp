// The Raftel import through the host simulator, in-process: at start-up a version-3 model of
// BVK_BENCH_OBJECTS mixed objects (default 100,000) is written by the toolkit into a temporary
// folder; each iteration loads the plug-in into a fresh host, runs Raftel with the file dialog
// and the options dialog answered, and unloads. Only the command is timed. Counters:
// objects_per_second (objects of the model per second of command), peak_MB (the process's
// peak resident size during the command), growth_MB (that peak less the resident size before
// the command), imported (the summary line's count), entities (in model space afterwards:
// exploded poly-curves and meshes, box breps as twelve lines and clouds as points count singly)
// and command_cpu_ms (the command's own processor time, user and system, a mean per iteration).
// Import/mixed_warm is Import/mixed with the memory of the run before kept in the process.
// Beside it, ReadModel/mixed times the toolkit's read of the same file alone (the import's
// first step), with the same memory counters, so the two show how the import's time and
// memory split between reading the file and building the drawing.
// Import/layers_10000 and Import/layers_30000 import version-1 files of one point on each of
// that many layers (the drawing's layer table grows to that size); the run ends with the ratio
// of their processor times per layer, 1 when the cost per layer stays the same.
#include <benchmark/benchmark.h>
#include <bvk_cli.h>
#include <bvkui.h>
#include <bvkwin_registry.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#endif

#include <algorithm>
#include <climits>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Host.h"
#include "layer_model.h"
#include "mixed_model.h"
#include "opennurbs.h"

namespace {

// A generated file and the count of objects it holds.
struct Model {
  std::string path;
  int objects = 0;
};

struct Settings {
  std::string folder;
  Model mixed{std::string(), 100000};
  // The many-layer files, by layer count.
  Model layers[2] = {{std::string(), 10000}, {std::string(), 30000}};
};

Settings g_settings;
// The median processor time of the command of each many-layer import, for the ratio printed at
// the end (processor time, since the wall time of a loaded machine swings more than the ratio).
double g_layerCpuSeconds[2] = {0, 0};

// The resident sizes the kernel keeps for this process, in kilobytes; 0 when unknown.
long StatusKb(const char* key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  const std::string lead = std::string(key) + ":";
  while (std::getline(in, line)) {
    if (line.compare(0, lead.size(), lead) == 0) return std::atol(line.c_str() + lead.size());
  }
  return 0;
}

// Starts a new peak at the present resident size, so that the peak read after the command is
// the command's own. Answers false where the kernel refuses; the peak is then the process's.
bool ResetPeak() {
  std::ofstream out("/proc/self/clear_refs");
  out << "5";
  out.flush();
  return static_cast<bool>(out);
}

long PeakKb() {
  const long hwm = StatusKb("VmHWM");
  if (hwm > 0) return hwm;
  struct rusage usage = {};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

struct Switches {
  bool polycurves = false;
  bool meshes = false;
  // The memory the last run freed stays with the process (a host importing file after file)
  // instead of going back to the system before the run.
  bool warm = false;
};

long MinorFaults() {
  struct rusage usage = {};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

// The processor time this thread has used, in seconds.
double ThreadCpuSeconds() {
  timespec t = {};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

struct Run {
  double seconds = 0;
  double cpuSeconds = 0; // the command's own processor time: steadier than its wall time
  long faults = 0;       // minor page faults: pages touched for the first time
  long beforeKb = 0;
  long peakKb = 0;
  long imported = -1;
  size_t entities = 0;
  std::string failure;
};

// The count of "Successfully imported N object(s)", -1 when the line is missing.
long ImportedCount(const std::string& transcript) {
  const std::string lead = "Successfully imported ";
  const size_t at = transcript.rfind(lead);
  if (at == std::string::npos) return -1;
  return std::atol(transcript.c_str() + at + lead.size());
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

// The line that tells why a run failed: the command's "Failure [...]" line, else the last line.
std::string WhyLine(const std::string& transcript) {
  size_t at = transcript.rfind("Failure [");
  if (at == std::string::npos) {
    const size_t last = transcript.find_last_not_of('\n');
    if (last == std::string::npos) return std::string();
    const size_t before = transcript.rfind('\n', last);
    at = before == std::string::npos ? 0 : before + 1;
  }
  return transcript.substr(at, transcript.find('\n', at) - at);
}

// Gives what the last run freed back to the system: the heap's free pages and the toolkit's
// wholly free segments.
void TrimHeaps() {
  malloc_trim(0);
  ON_MemoryTrim();
}

Run ImportOnce(const Model& model, const Switches& switches) {
  bvkui::ResetAll();
  bvkwin::SetRegistryPath(g_settings.folder + "/registry");
  Run run;
  {
    hostsim::Host host;
    const std::string& path = model.path;
    bvkui::Script()
        .FileDialog(std::wstring(path.begin(), path.end()))
        .Dialog(102, [switches](bvkui::DialogDriver& d) {
          d.Check(200, switches.polycurves ? 1 : 0);
          d.Check(201, switches.meshes ? 1 : 0);
          d.Check(202, 0);
          d.Ok();
        });
    if (host.Load(RAFTEL_PATH)) {
      // What the last run freed goes back to the system, so it is not counted as this run's
      // (a warm run keeps it: the run then finds its pages touched already).
      if (!switches.warm) TrimHeaps();
      ResetPeak();
      run.beforeKb = StatusKb("VmRSS");
      const long faults = MinorFaults();
      const double cpuStart = ThreadCpuSeconds();
      const auto start = std::chrono::steady_clock::now();
      // Under callgrind with --instr-atstart=no, only the commands are counted.
      CALLGRIND_START_INSTRUMENTATION;
      host.Command(L"Raftel");
      CALLGRIND_STOP_INSTRUMENTATION;
      run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      run.cpuSeconds = ThreadCpuSeconds() - cpuStart;
      run.faults = MinorFaults() - faults;
      run.peakKb = PeakKb();
      run.entities = ModelSpaceEntities(host.Database());
      host.Unload();
    }
    host.Finish();
    run.imported = ImportedCount(host.Transcript());
    const std::vector<std::string> failures = host.Failures();
    if (!failures.empty()) run.failure = failures.front();
    if (run.failure.empty() && run.imported < 0)
      run.failure = "no summary line: " + WhyLine(host.Transcript());
  }
  if (!switches.warm) TrimHeaps();
  return run;
}

void BM_Import(benchmark::State& state, const Model* model, Switches switches,
               double* medianCpuSeconds) {
  long peakKb = 0, growthKb = 0, imported = 0, faults = 0;
  size_t entities = 0;
  double cpuSeconds = 0;
  std::vector<double> cpu;
  if (switches.warm) {
    const Run first = ImportOnce(*model, switches); // untimed: leaves the pages with the process
    if (!first.failure.empty()) {
      state.SkipWithError(first.failure.c_str());
      return;
    }
  }
  for (auto _ : state) {
    const Run run = ImportOnce(*model, switches);
    if (!run.failure.empty()) {
      state.SkipWithError(run.failure.c_str());
      break;
    }
    state.SetIterationTime(run.seconds);
    cpu.push_back(run.cpuSeconds);
    cpuSeconds += run.cpuSeconds;
    peakKb = std::max(peakKb, run.peakKb);
    growthKb = std::max(growthKb, run.peakKb - run.beforeKb);
    imported = run.imported;
    entities = run.entities;
    faults = run.faults;
  }
  if (medianCpuSeconds && !cpu.empty()) {
    std::sort(cpu.begin(), cpu.end());
    *medianCpuSeconds = cpu[cpu.size() / 2];
  }
  state.counters["command_cpu_ms"] =
      benchmark::Counter(1000 * cpuSeconds, benchmark::Counter::kAvgIterations);
  state.counters["page_faults"] = static_cast<double>(faults);
  state.counters["objects_per_second"] =
      benchmark::Counter(model->objects, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["peak_MB"] = peakKb / 1024.0;
  state.counters["growth_MB"] = growthKb / 1024.0;
  state.counters["imported"] = static_cast<double>(imported);
  state.counters["entities"] = static_cast<double>(entities);
}

// The toolkit's read of the model, as the library does it: a file archive into an ONX_Model;
// buffered, the file's bytes are read into memory first and the model from them.
Run ReadOnce(bool buffered) {
  Run run;
  TrimHeaps();
  ResetPeak();
  run.beforeKb = StatusKb("VmRSS");
  const auto start = std::chrono::steady_clock::now();
  {
    FILE* file = std::fopen(g_settings.mixed.path.c_str(), "rb");
    if (!file) {
      run.failure = "cannot open " + g_settings.mixed.path;
      return run;
    }
    ONX_Model model;
    bool read = false;
    if (buffered) {
      // As the toolkit would hold it: from its storage, not filled before the read.
      const size_t size = std::filesystem::file_size(g_settings.mixed.path);
      std::unique_ptr<unsigned char, void (*)(void*)> bytes(
          static_cast<unsigned char*>(ON_Malloc(size)), ON_Free);
      if (bytes && std::fread(bytes.get(), 1, size, file) == size) {
        ON_BinaryArchiveBuffer archive(ON::read3dm, bytes.get(), size);
        read = model.Read(archive, nullptr);
      }
    } else {
      ON_BinaryFile archive(ON::read3dm, file);
      read = model.Read(archive, nullptr);
    }
    std::fclose(file);
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.peakKb = PeakKb();
    run.imported = model.m_object_table.Count();
    if (!read) run.failure = "the toolkit could not read the model";
  }
  TrimHeaps();
  return run;
}

void BM_ReadModel(benchmark::State& state, bool buffered) {
  long peakKb = 0, growthKb = 0;
  for (auto _ : state) {
    const Run run = ReadOnce(buffered);
    if (!run.failure.empty()) {
      state.SkipWithError(run.failure.c_str());
      break;
    }
    state.SetIterationTime(run.seconds);
    peakKb = std::max(peakKb, run.peakKb);
    growthKb = std::max(growthKb, run.peakKb - run.beforeKb);
  }
  state.counters["objects_per_second"] =
      benchmark::Counter(g_settings.mixed.objects, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["peak_MB"] = peakKb / 1024.0;
  state.counters["growth_MB"] = growthKb / 1024.0;
}

// The model is written by a child process, so that building it never counts in this
// process's peak.
bool WriteModelInChild() {
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0)
    _exit(import_bench::WriteMixedModel(g_settings.mixed.path, g_settings.mixed.objects) ? 0 : 1);
  int status = 0;
  if (waitpid(child, &status, 0) != child) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool Prepare() {
  if (const char* objects = std::getenv("BVK_BENCH_OBJECTS"))
    g_settings.mixed.objects = std::max(1, std::atoi(objects));
  char pattern[] = "/tmp/bench_import_XXXXXX";
  const char* folder = mkdtemp(pattern);
  if (!folder) return false;
  g_settings.folder = folder;
  g_settings.mixed.path = g_settings.folder + "/mixed.3dm";
  for (Model& layers : g_settings.layers) {
    layers.path = g_settings.folder + "/layers_" + std::to_string(layers.objects) + ".3dm";
    if (!import_bench::WriteLayerModel(layers.path, layers.objects)) return false;
  }
  const auto start = std::chrono::steady_clock::now();
  if (!WriteModelInChild()) return false;
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::fprintf(stderr, "model: %d objects, %.1f MB, written in %.1f s\n", g_settings.mixed.objects,
               std::filesystem::file_size(g_settings.mixed.path) / (1024.0 * 1024.0), seconds);
  if (!ResetPeak())
    std::fprintf(stderr, "note: the kernel keeps one peak per process; peak_MB is the process's\n");
  return true;
}

const char kHelp[] =
    "usage: bench_import [BENCHMARK FLAGS]\n"
    "Times the Raftel import through the host simulator, in-process, of a generated model of\n"
    "mixed objects (Import/mixed, Import/mixed_warm, Import/mixed_exploded), the toolkit's\n"
    "read of the same file alone (ReadModel/mixed; ReadModel/mixed_buffered reads the file into\n"
    "memory first), and the import of version-1 files of one point on each of 10,000 and\n"
    "30,000 layers (Import/layers_10000, Import/layers_30000), with objects/s, memory and\n"
    "page-fault counters. Not a test.\n"
    "\n"
    "  -h, --help            print this help and exit\n"
    "  BVK_BENCH_OBJECTS=N   (environment) objects in the generated model, default 100000\n"
    "  BVK_BENCH_HEAP=host   (environment) leave the heap's trimming and large-block threshold\n"
    "                        as a host leaves them\n"
    "\n"
    "Google Benchmark's flags:\n";

} // namespace

int main(int argc, char** argv) {
  if (bvkcli::WantsHelp(argc, argv)) {
    std::fputs(kHelp, stdout);
    benchmark::PrintDefaultHelp();
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return bvkcli::kUsageError;
  // Large blocks from the heap and no automatic trimming, so that a warm run finds the pages
  // the last one freed; the other runs give them back on purpose (TrimHeaps).
  const char* heap = std::getenv("BVK_BENCH_HEAP");
  if (!heap || std::strcmp(heap, "host") != 0) {
    mallopt(M_MMAP_THRESHOLD, 256 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, INT_MAX);
  }
  if (!Prepare()) {
    std::fprintf(stderr, "bench_import: cannot write the model\n");
    return 1;
  }
  // Each import of the full model takes seconds: a few iterations give a steady figure.
  const Model* mixed = &g_settings.mixed;
  benchmark::RegisterBenchmark("Import/mixed", BM_Import, mixed, Switches(), nullptr)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond)
      ->Iterations(3);
  benchmark::RegisterBenchmark("Import/mixed_warm", BM_Import, mixed, Switches{false, false, true},
                               nullptr)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond)
      ->Iterations(3);
  benchmark::RegisterBenchmark("Import/mixed_exploded", BM_Import, mixed,
                               Switches{true, true, false}, nullptr)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond)
      ->Iterations(3);
  benchmark::RegisterBenchmark("ReadModel/mixed", BM_ReadModel, false)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond)
      ->Iterations(3);
  benchmark::RegisterBenchmark("ReadModel/mixed_buffered", BM_ReadModel, true)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond)
      ->Iterations(3);
  for (int i = 0; i < 2; i++) {
    const Model* layers = &g_settings.layers[i];
    const std::string name = "Import/layers_" + std::to_string(layers->objects);
    benchmark::RegisterBenchmark(name.c_str(), BM_Import, layers, Switches(), &g_layerCpuSeconds[i])
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Linear time keeps the time per layer; a look-up that walked the table would make it
  // three times as large at three times the layers.
  if (g_layerCpuSeconds[0] > 0 && g_layerCpuSeconds[1] > 0) {
    const double per[2] = {g_layerCpuSeconds[0] / g_settings.layers[0].objects,
                           g_layerCpuSeconds[1] / g_settings.layers[1].objects};
    std::printf("command processor time per layer, %d layers / %d layers (medians): %.2f\n",
                g_settings.layers[1].objects, g_settings.layers[0].objects, per[1] / per[0]);
  }
  std::filesystem::remove_all(g_settings.folder);
  return 0;
}
