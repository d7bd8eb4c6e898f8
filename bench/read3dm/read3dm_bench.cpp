// Reading 3DM archives from memory (ON_BinaryArchiveBuffer + ONX_Model::Read): the largest
// version 3 sample of the shared test data, when present, and a generated version 3 archive
// of meshes with compressed vertex arrays (about BVK_BENCH_MB megabytes, default 200, written
// by the toolkit at start-up). Beside each read, the zlib baseline for the same archive:
// inflating its compressed buffers with a CRC-32 of each result and a CRC-32 of the archive's
// bytes. The run ends with the ratios read time / baseline time of the generated archive.
#include <benchmark/benchmark.h>
#include <bvk_cli.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <malloc.h>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "compressed_buffers.h"
#include "opennurbs.h"

namespace {

struct Archive {
  std::string name;
  std::vector<unsigned char> bytes;
  std::vector<CompressedBuffer> buffers;
  size_t inflated_bytes = 0;
};

// A smooth surface over a grid with normals and texture coordinates, as a modeller meshes a
// surface; phase makes each mesh different.
std::unique_ptr<ON_Mesh> GridMesh(int n, double phase) {
  auto mesh = std::make_unique<ON_Mesh>((n - 1) * (n - 1), n * n, true, true);
  for (int j = 0; j < n; j++) {
    for (int i = 0; i < n; i++) {
      const double u = i * 0.02 + phase, v = j * 0.02 - phase;
      const double z = 3.0 * std::sin(u) * std::cos(v);
      const int k = j * n + i;
      mesh->SetVertex(k, ON_3dPoint(100.0 * i / n, 100.0 * j / n, z));
      ON_3dVector normal(-3.0 * std::cos(u) * std::cos(v), 3.0 * std::sin(u) * std::sin(v), 1.0);
      normal.Unitize();
      mesh->SetVertexNormal(k, normal);
      mesh->SetTextureCoord(k, double(i) / (n - 1), double(j) / (n - 1));
    }
  }
  int f = 0;
  for (int j = 0; j + 1 < n; j++) {
    for (int i = 0; i + 1 < n; i++) {
      const int k = j * n + i;
      mesh->SetQuad(f++, k, k + 1, k + n + 1, k + n);
    }
  }
  return mesh;
}

std::vector<unsigned char> WriteMeshes(const std::vector<std::unique_ptr<ON_Mesh>>& meshes,
                                       int count) {
  ONX_Model model;
  for (int i = 0; i < count; i++) {
    ONX_Model_Object& mo = model.m_object_table.AppendNew();
    mo.m_object = meshes[i % meshes.size()].get(); // not owned
    mo.m_bDeleteObject = false;
    ON_CreateUuid(mo.m_attributes.m_uuid);
  }
  model.Polish();
  ON_BinaryArchiveBuffer archive(ON::write3dm);
  if (!model.Write(archive, 3)) return {};
  return std::vector<unsigned char>(archive.Buffer(), archive.Buffer() + archive.SizeOfBuffer());
}

void FindBuffers(Archive& a) {
  a.buffers = FindCompressedBuffers(a.bytes.data(), a.bytes.size());
  a.inflated_bytes = 0;
  for (const CompressedBuffer& b : a.buffers)
    a.inflated_bytes += b.size;
}

// Meshes of 250 x 250 vertices (2-byte face indices) until the archive has about target bytes.
Archive GeneratedArchive(size_t target) {
  std::vector<std::unique_ptr<ON_Mesh>> meshes;
  for (int i = 0; i < 8; i++)
    meshes.push_back(GridMesh(250, 0.37 * i));
  const size_t empty = WriteMeshes(meshes, 0).size();
  const size_t two = WriteMeshes(meshes, 2).size();
  const size_t per_mesh = std::max<size_t>(1, (two - empty) / 2);
  const int count = static_cast<int>(std::max<size_t>(1, target / per_mesh));
  Archive a;
  a.name = "generated";
  a.bytes = WriteMeshes(meshes, count);
  FindBuffers(a);
  return a;
}

Archive LargestV3Sample() {
  namespace fs = std::filesystem;
  Archive a;
  std::error_code ec;
  fs::path best;
  uintmax_t best_size = 0;
  for (const auto& e : fs::directory_iterator(fs::path(BVK_TESTDATA_DIR) / "samples" / "V3", ec)) {
    if (e.path().extension() != ".3dm") continue;
    const uintmax_t size = e.file_size(ec);
    if (!ec && size > best_size) {
      best = e.path();
      best_size = size;
    }
  }
  if (best.empty()) return a;
  std::ifstream in(best, std::ios::binary);
  a.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  a.name = best.filename().string();
  FindBuffers(a);
  return a;
}

bool ReadOnce(const Archive* a, size_t& objects) {
  ON_BinaryArchiveBuffer archive(ON::read3dm, a->bytes.data(), a->bytes.size());
  ONX_Model model;
  if (!model.Read(archive)) return false;
  objects = static_cast<size_t>(model.m_object_table.Count());
  benchmark::DoNotOptimize(objects);
  return true;
}

// bFirstInProcess: before each read the allocator gives its free memory back to the system,
// so the read pays for fresh pages as the first read in a process does. Otherwise one
// untimed read first lets the allocator keep the pages (a program reading file after file).
void ReadArchive(benchmark::State& state, const Archive* a, bool bFirstInProcess) {
  size_t objects = 0;
  if (!bFirstInProcess && !ReadOnce(a, objects)) {
    state.SkipWithError("the archive does not read");
    return;
  }
  for (auto _ : state) {
    if (bFirstInProcess) {
      state.PauseTiming();
      malloc_trim(0);
      state.ResumeTiming();
    }
    if (!ReadOnce(a, objects)) {
      state.SkipWithError("the archive does not read");
      return;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * a->bytes.size()));
  state.counters["archive_MB"] = a->bytes.size() / 1e6;
  state.counters["objects"] = static_cast<double>(objects);
}

enum class Baseline { full, inflate_only, fresh_memory };

void BaselineBench(benchmark::State& state, const Archive* a, Baseline kind) {
  std::vector<unsigned char> scratch;
  for (auto _ : state) {
    if (kind == Baseline::fresh_memory) {
      state.PauseTiming();
      malloc_trim(0);
      state.ResumeTiming();
    }
    const uint32_t crc =
        ZlibBaseline(a->buffers, a->bytes.data(), a->bytes.size(), scratch,
                     kind != Baseline::inflate_only, kind == Baseline::fresh_memory);
    if (crc == 0) {
      state.SkipWithError("a buffer does not inflate");
      return;
    }
    benchmark::DoNotOptimize(crc);
  }
  // Per archive byte, so that the MB/s compare with the read's.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * a->bytes.size()));
  state.counters["buffers"] = static_cast<double>(a->buffers.size());
  state.counters["inflated_MB"] = a->inflated_bytes / 1e6;
}

// Console output plus, at the end, read time / baseline time for each archive.
class RatioReporter : public benchmark::ConsoleReporter {
public:
  RatioReporter() : ConsoleReporter(isatty(1) ? OO_ColorTabular : OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    // The median of repetitions when there are some, else the one run.
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const std::string& name = run.run_name.function_name;
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
        m_medians[name] = run.GetAdjustedRealTime();
      else if (run.run_type == Run::RT_Iteration)
        m_seconds[name] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const auto& [name, seconds] : m_medians)
      m_seconds[name] = seconds;
    // Only the generated archive is mostly compressed data; a sample's read is mostly parsing.
    const char* const pairs[][2] = {
        {"Read/generated", "ZlibBaseline/generated"},
        {"Read/generated", "ZlibInflateOnly/generated"},
        {"ReadFirstInProcess/generated", "ZlibBaseline/generated"},
        {"ReadFirstInProcess/generated", "ZlibBaselineFreshMemory/generated"}};
    for (const auto& pair : pairs) {
      const auto read = m_seconds.find(pair[0]);
      const auto base = m_seconds.find(pair[1]);
      if (read != m_seconds.end() && base != m_seconds.end() && base->second > 0)
        std::printf("%s / %s = %.2f\n", pair[0], pair[1], read->second / base->second);
    }
    std::printf("target: Read/generated within 1.3x of ZlibBaseline/generated\n");
  }

private:
  std::map<std::string, double> m_seconds;
  std::map<std::string, double> m_medians;
};

const char kHelp[] =
    "usage: bench_read3dm [BENCHMARK FLAGS]\n"
    "Times reads of 3DM archives from memory (the largest V3 sample of the shared test data,\n"
    "when present, and a generated archive of compressed meshes) against zlib's own inflate and\n"
    "CRC-32 of the same bytes, and prints the ratios. Not a test.\n"
    "\n"
    "  -h, --help       print this help and exit\n"
    "  BVK_BENCH_MB=N   (environment) size of the generated archive in MB, default 200\n"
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
  // Large blocks from the heap, and no automatic trimming: freed pages stay with the process
  // between reads unless a benchmark trims on purpose (the first-in-process variants).
  mallopt(M_MMAP_THRESHOLD, 256 * 1024 * 1024);
  mallopt(M_TRIM_THRESHOLD, INT_MAX);
  const char* mb = std::getenv("BVK_BENCH_MB");
  const size_t target = static_cast<size_t>((mb ? std::atof(mb) : 200.0) * 1e6);

  static std::vector<Archive> archives;
  archives.push_back(LargestV3Sample());
  if (archives.back().bytes.empty()) {
    std::printf("note: no V3 sample under %s; only the generated archive is read\n",
                BVK_TESTDATA_DIR);
    archives.pop_back();
  }
  const auto start = std::chrono::steady_clock::now();
  archives.push_back(GeneratedArchive(target));
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  std::printf("generated archive written and scanned in %.1f s\n", took.count());
  if (archives.back().bytes.empty()) {
    std::fprintf(stderr, "the generated archive could not be written\n");
    return 1;
  }
  for (const Archive& a : archives) {
    std::printf("%s: %.1f MB, %zu compressed buffers inflating to %.1f MB\n", a.name.c_str(),
                a.bytes.size() / 1e6, a.buffers.size(), a.inflated_bytes / 1e6);
    const Archive* p = &a;
    // A few iterations at least, also of a read that takes seconds.
    const double min_time = a.bytes.size() > 50000000 ? 5.0 : 0.5;
    benchmark::RegisterBenchmark(("Read/" + a.name).c_str(), ReadArchive, p, false)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(min_time)
        ->UseRealTime();
    benchmark::RegisterBenchmark(("ReadFirstInProcess/" + a.name).c_str(), ReadArchive, p, true)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(min_time)
        ->UseRealTime();
    benchmark::RegisterBenchmark(("ZlibBaseline/" + a.name).c_str(), BaselineBench, p,
                                 Baseline::full)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(min_time)
        ->UseRealTime();
    benchmark::RegisterBenchmark(("ZlibInflateOnly/" + a.name).c_str(), BaselineBench, p,
                                 Baseline::inflate_only)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(min_time)
        ->UseRealTime();
    benchmark::RegisterBenchmark(("ZlibBaselineFreshMemory/" + a.name).c_str(), BaselineBench, p,
                                 Baseline::fresh_memory)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(min_time)
        ->UseRealTime();
  }
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
