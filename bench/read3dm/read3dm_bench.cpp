// Reading 3DM archives from memory (ON_BinaryArchiveBuffer + ONX_Model::Read), three sets:
// every version 2 and 3 sample of the shared test data (when present), a generated mixed model
// of BVK_BENCH_OBJECTS objects (default 100,000; the import benchmark's model) and a generated
// version 3 archive of meshes with compressed vertex arrays (about BVK_BENCH_MB megabytes,
// default 200). Beside each read, zlib's limit for the same bytes: the CRC-32 of every byte
// alone, and that with every compressed buffer inflated and checked. The run ends with the
// ratios read time / limit. BVK_BENCH_SAVE=DIR also writes each set's files there (for
// rhino3dm_read.js, the same reads through rhino3dm).
#include <benchmark/benchmark.h>
#include <bvk_cli.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <malloc.h>
#include <memory>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>
#include <zlib.h>

#include "compressed_buffers.h"
#include "mixed_model.h"
#include "opennurbs.h"

namespace {

struct File {
  std::vector<unsigned char> bytes;
  std::vector<CompressedBuffer> buffers; // pointing into bytes
};

// A set of archives read one after the other.
struct Archive {
  std::string name;
  std::vector<File> files;
  size_t bytes = 0;
  size_t buffer_count = 0;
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

void AddFile(Archive& a, std::vector<unsigned char> bytes) {
  if (bytes.empty()) return;
  a.files.emplace_back();
  File& f = a.files.back();
  f.bytes = std::move(bytes);
  f.buffers = FindCompressedBuffers(f.bytes.data(), f.bytes.size());
  a.bytes += f.bytes.size();
  a.buffer_count += f.buffers.size();
  for (const CompressedBuffer& b : f.buffers)
    a.inflated_bytes += b.size;
}

std::vector<unsigned char> FileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in),
                                    std::istreambuf_iterator<char>());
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
  AddFile(a, WriteMeshes(meshes, count));
  return a;
}

// Every version 2 and 3 sample, in name order.
Archive SharedSamples() {
  namespace fs = std::filesystem;
  Archive a;
  a.name = "samples";
  std::vector<fs::path> paths;
  for (const char* version : {"V2", "V3"}) {
    std::error_code ec;
    for (const auto& e :
         fs::directory_iterator(fs::path(BVK_TESTDATA_DIR) / "samples" / version, ec)) {
      if (e.path().extension() == ".3dm") paths.push_back(e.path());
    }
  }
  std::sort(paths.begin(), paths.end());
  for (const fs::path& p : paths)
    AddFile(a, FileBytes(p));
  return a;
}

// The import benchmark's model, written to a scratch file by the toolkit and held in memory.
Archive MixedModel(int objects) {
  Archive a;
  a.name = "mixed";
  char pattern[] = "/tmp/bench_read3dm_XXXXXX";
  const char* folder = mkdtemp(pattern);
  if (!folder) return a;
  const std::string path = std::string(folder) + "/mixed.3dm";
  if (import_bench::WriteMixedModel(path, objects)) AddFile(a, FileBytes(path));
  std::filesystem::remove_all(folder);
  return a;
}

void Save(const Archive& a, const char* folder) {
  for (size_t i = 0; i < a.files.size(); i++) {
    const std::string path = std::string(folder) + "/" + a.name + "_" + std::to_string(i) + ".3dm";
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(a.files[i].bytes.data()),
              static_cast<std::streamsize>(a.files[i].bytes.size()));
  }
}

bool ReadOnce(const Archive* a, size_t& objects) {
  objects = 0;
  for (const File& f : a->files) {
    ON_BinaryArchiveBuffer archive(ON::read3dm, f.bytes.data(), f.bytes.size());
    ONX_Model model;
    if (!model.Read(archive)) return false;
    objects += static_cast<size_t>(model.m_object_table.Count());
  }
  benchmark::DoNotOptimize(objects);
  return true;
}

// bFirstInProcess: before each read the allocators give their free memory back to the system,
// so the read pays for fresh pages as the first read in a process does. Otherwise one
// untimed read first lets the allocator keep the pages (a program reading file after file).
void ReadArchive(benchmark::State& state, const Archive* a, bool bFirstInProcess) {
  size_t objects = 0;
  if (!bFirstInProcess && !ReadOnce(a, objects)) {
    state.SkipWithError("the archive does not read");
    return;
  }
  struct rusage before = {}, after = {};
  getrusage(RUSAGE_SELF, &before);
  for (auto _ : state) {
    if (bFirstInProcess) {
      state.PauseTiming();
      malloc_trim(0);
      ON_MemoryTrim(); // the toolkit's free segments too
      state.ResumeTiming();
    }
    if (!ReadOnce(a, objects)) {
      state.SkipWithError("the archive does not read");
      return;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * a->bytes));
  getrusage(RUSAGE_SELF, &after);
  state.counters["archive_MB"] = a->bytes / 1e6;
  // Pages touched for the first time, per read.
  state.counters["page_faults"] = static_cast<double>(after.ru_minflt - before.ru_minflt) /
                                  std::max<int64_t>(1, state.iterations());
  state.counters["objects"] = static_cast<double>(objects);
}

// The archives' CRC-32 (ON_CRC32) against zlib's crc32 over one span of the given length, the
// remainder carried from each call to the next as an archive's chunks carry it.
void Crc32Span(benchmark::State& state, bool zlib) {
  const size_t n = static_cast<size_t>(state.range(0));
  std::vector<unsigned char> bytes(n);
  unsigned seed = 7;
  for (unsigned char& b : bytes) {
    seed = seed * 1103515245u + 12345u;
    b = static_cast<unsigned char>(seed >> 16);
  }
  ON__UINT32 crc = 0;
  for (auto _ : state) {
    crc = zlib ? static_cast<ON__UINT32>(crc32(crc, bytes.data(), static_cast<uInt>(n)))
               : ON_CRC32(crc, n, bytes.data());
    benchmark::DoNotOptimize(crc);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * n));
}

enum class Baseline { full, inflate_only, crc_only, fresh_memory };

void BaselineBench(benchmark::State& state, const Archive* a, Baseline kind) {
  std::vector<unsigned char> scratch;
  for (auto _ : state) {
    if (kind == Baseline::fresh_memory) {
      state.PauseTiming();
      malloc_trim(0);
      state.ResumeTiming();
    }
    static const std::vector<CompressedBuffer> none;
    uint32_t crc = 1;
    for (const File& f : a->files) {
      const uint32_t one = ZlibBaseline(
          kind == Baseline::crc_only ? none : f.buffers, f.bytes.data(), f.bytes.size(), scratch,
          kind != Baseline::inflate_only, kind == Baseline::fresh_memory);
      crc = one == 0 ? 0 : (crc ^ one) | 1u;
      if (crc == 0) break;
    }
    if (crc == 0) {
      state.SkipWithError("a buffer does not inflate");
      return;
    }
    benchmark::DoNotOptimize(crc);
  }
  // Per archive byte, so that the MB/s compare with the read's.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * a->bytes));
  state.counters["buffers"] = static_cast<double>(a->buffer_count);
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
    // Each set's reads against zlib's limits for its bytes.
    const char* const pairs[][2] = {{"Read", "ZlibCrcOnly"},
                                    {"Read", "ZlibBaseline"},
                                    {"ReadFirstInProcess", "ZlibBaseline"},
                                    {"ReadFirstInProcess", "ZlibBaselineFreshMemory"}};
    for (const char* set : {"samples", "mixed", "generated"}) {
      for (const auto& pair : pairs) {
        const std::string read_name = std::string(pair[0]) + "/" + set;
        const std::string base_name = std::string(pair[1]) + "/" + set;
        const auto read = m_seconds.find(read_name);
        const auto base = m_seconds.find(base_name);
        if (read != m_seconds.end() && base != m_seconds.end() && base->second > 0)
          std::printf("%s / %s = %.2f\n", read_name.c_str(), base_name.c_str(),
                      read->second / base->second);
      }
    }
    std::printf("targets: Read/samples within 1.5x of zlib's limit, ReadFirstInProcess/generated "
                "within 1.3x of ZlibBaselineFreshMemory/generated\n");
  }

private:
  std::map<std::string, double> m_seconds;
  std::map<std::string, double> m_medians;
};

const char kHelp[] =
    "usage: bench_read3dm [BENCHMARK FLAGS]\n"
    "Times reads of 3DM archives from memory (the V2/V3 samples of the shared test data, when\n"
    "present, a generated mixed model and a generated archive of compressed meshes) against\n"
    "zlib's own CRC-32 and inflate of the same bytes, and prints the ratios. Not a test.\n"
    "\n"
    "  -h, --help            print this help and exit\n"
    "  BVK_BENCH_MB=N        (environment) size of the mesh archive in MB, default 200\n"
    "  BVK_BENCH_OBJECTS=N   (environment) objects of the mixed model, default 100000\n"
    "  BVK_BENCH_SAVE=DIR    (environment) also write each set's files to DIR as SET_N.3dm\n"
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
  // Large blocks from the heap, and no automatic trimming: freed pages stay with the process
  // between reads unless a benchmark trims on purpose (the first-in-process variants).
  const char* heap = std::getenv("BVK_BENCH_HEAP");
  if (!heap || std::strcmp(heap, "host") != 0) {
    mallopt(M_MMAP_THRESHOLD, 256 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, INT_MAX);
  }
  for (const bool zlib : {false, true})
    benchmark::RegisterBenchmark(zlib ? "ZlibCrc32" : "Crc32", Crc32Span, zlib)
        ->Arg(64)
        ->Arg(1 << 20);
  const char* mb = std::getenv("BVK_BENCH_MB");
  const size_t target = static_cast<size_t>((mb ? std::atof(mb) : 200.0) * 1e6);

  const char* objects = std::getenv("BVK_BENCH_OBJECTS");
  const int object_count = objects ? std::max(1, std::atoi(objects)) : 100000;

  static std::vector<Archive> archives;
  archives.push_back(SharedSamples());
  if (archives.back().files.empty()) {
    std::printf("note: no V2/V3 sample under %s\n", BVK_TESTDATA_DIR);
    archives.pop_back();
  }
  auto start = std::chrono::steady_clock::now();
  archives.push_back(MixedModel(object_count));
  std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  std::printf("mixed model written in %.1f s\n", took.count());
  start = std::chrono::steady_clock::now();
  archives.push_back(GeneratedArchive(target));
  took = std::chrono::steady_clock::now() - start;
  std::printf("generated archive written and scanned in %.1f s\n", took.count());
  const char* save = std::getenv("BVK_BENCH_SAVE");
  for (const Archive& a : archives) {
    if (a.files.empty()) {
      std::fprintf(stderr, "the %s archive could not be written\n", a.name.c_str());
      return 1;
    }
    if (save) Save(a, save);
  }
  for (const Archive& a : archives) {
    std::printf("%s: %zu file(s), %.1f MB, %zu compressed buffers inflating to %.1f MB\n",
                a.name.c_str(), a.files.size(), a.bytes / 1e6, a.buffer_count,
                a.inflated_bytes / 1e6);
    const Archive* p = &a;
    // A few iterations at least, also of a read that takes seconds.
    const double min_time = a.bytes > 50000000 ? 5.0 : 0.5;
    auto add = [min_time](const std::string& name, auto function, auto... args) {
      benchmark::RegisterBenchmark(name.c_str(), function, args...)
          ->Unit(benchmark::kMillisecond)
          ->MinTime(min_time)
          ->UseRealTime();
    };
    add("Read/" + a.name, ReadArchive, p, false);
    add("ReadFirstInProcess/" + a.name, ReadArchive, p, true);
    add("ZlibCrcOnly/" + a.name, BaselineBench, p, Baseline::crc_only);
    add("ZlibBaseline/" + a.name, BaselineBench, p, Baseline::full);
    add("ZlibInflateOnly/" + a.name, BaselineBench, p, Baseline::inflate_only);
    add("ZlibBaselineFreshMemory/" + a.name, BaselineBench, p, Baseline::fresh_memory);
  }
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
