// The library's mesh formats on large meshes: binary STL read and write, ASCII STL read and
// OBJ read of a generated mesh of BVK_BENCH_TRIANGLES triangles (default 1,000,000), each
// reader beside assimp's reader of the same file (when libassimp is there); and SAT writing
// of a mesh of BVK_BENCH_SAT_FACES faces (default 100,000) beside writing the same bytes
// through the same kind of stream. The run ends with the ratios.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>

#include "BVKOBJ.h"
#include "BVKSAT.h"
#include "BVKSTL.h"
#include "opennurbs.h"

#ifdef BVK_HAVE_ASSIMP
#include <assimp/Importer.hpp>
#include <assimp/scene.h>
#endif

namespace {

// Temporary folder made by mkdtemp in main; every input and output file of the run lives in it and
// is removed at the end.
std::string g_dir;
std::string g_stlBinary, g_stlAscii, g_obj, g_sat;
std::string g_satBytes; // the SAT file as written, line ends as in memory (LF)
// Both meshes are built in main before any benchmark is registered: g_big feeds the STL and OBJ
// files and the binary STL write, and g_satMesh feeds the SAT files.
ON_Mesh g_big, g_satMesh;

CString Path(const std::string& path) {
  return CString(path.c_str());
}

// A closed, wavy torus of about `triangles` triangles.
ON_Mesh Torus(int triangles) {
  // Each grid cell gives two triangles, so cells is half the request, and nv is rounded up so that
  // nu*nv >= cells. For 1,000,000: cells 500,000, nu 707, nv 708, which gives 500,556 cells and
  // 1,001,112 triangles.
  const int cells = triangles / 2;
  const int nu = static_cast<int>(std::sqrt(static_cast<double>(cells)));
  const int nv = (cells + nu - 1) / nu;
  // Reserves room for 2*nu*nv faces and nu*nv vertices, without vertex normals or texture
  // coordinates.
  ON_Mesh mesh(2 * nu * nv, nu * nv, false, false);
  const double pi = 3.14159265358979323846;
  for (int j = 0; j < nv; ++j)
    for (int i = 0; i < nu; ++i) {
      const double u = 2 * pi * i / nu, v = 2 * pi * j / nv;
      // Major radius 30 and minor radius 10, with a ripple of amplitude 0.5 and seven waves around
      // u.
      const double r = 30.0 + (10.0 + 0.5 * std::sin(7 * u)) * std::cos(v);
      mesh.m_V.Append(ON_3fPoint(static_cast<float>(r * std::cos(u)),
                                 static_cast<float>(r * std::sin(u)),
                                 static_cast<float>(10.0 * std::sin(v))));
    }
  // Indices wrap modulo nu and nv, so the last row and column join the first and the torus closes
  // without duplicate seam vertices.
  auto at = [nu, nv](int i, int j) { return (j % nv) * nu + (i % nu); };
  for (int j = 0; j < nv; ++j)
    for (int i = 0; i < nu; ++i) {
      // Using FaceCount() as the index appends. Each cell is split along its diagonal from (i,j)
      // to (i+1,j+1).
      mesh.SetTriangle(mesh.FaceCount(), at(i, j), at(i + 1, j), at(i + 1, j + 1));
      mesh.SetTriangle(mesh.FaceCount(), at(i, j), at(i + 1, j + 1), at(i, j + 1));
    }
  return mesh;
}

int EnvInt(const char* name, int fallback) {
  const char* value = std::getenv(name);
  // Only a positive integer overrides the fallback; an unset, zero, negative or non-numeric value
  // keeps it.
  return value && std::atoi(value) > 0 ? std::atoi(value) : fallback;
}

long long FileSize(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  // The stream is opened at its end, so tellg gives the size. A missing file gives 0, which makes
  // the bytes-processed figure 0.
  return in ? static_cast<long long>(in.tellg()) : 0;
}

void ReadStl(benchmark::State& state, const std::string* path) {
  int faces = 0;
  for (auto _ : state) {
    ON_Mesh mesh;
    CString error;
    if (!BVKSTL::STLToMesh(Path(*path), mesh, error)) state.SkipWithError("read failed");
    faces = mesh.FaceCount();
  }
  // Throughput is counted over the file's bytes, so MB/s compares across readers of the same file.
  state.SetBytesProcessed(state.iterations() * FileSize(*path));
  state.counters["faces"] = faces;
}

void ReadObj(benchmark::State& state, const std::string* path) {
  int faces = 0;
  for (auto _ : state) {
    ON_Mesh mesh;
    CString error;
    if (!BVKOBJ::OBJToMesh(Path(*path), mesh, error)) state.SkipWithError("read failed");
    faces = mesh.FaceCount();
  }
  state.SetBytesProcessed(state.iterations() * FileSize(*path));
  state.counters["faces"] = faces;
}

#ifdef BVK_HAVE_ASSIMP
void ReadAssimp(benchmark::State& state, const std::string* path) {
  unsigned faces = 0;
  for (auto _ : state) {
    Assimp::Importer importer;
    // No post-processing flags, so assimp only parses and builds its scene.
    const aiScene* scene = importer.ReadFile(*path, 0);
    if (!scene) {
      state.SkipWithError("assimp could not read the file");
      break;
    }
    // Reset each iteration, so the counter holds one read's total over all meshes of the scene.
    faces = 0;
    for (unsigned m = 0; m < scene->mNumMeshes; ++m)
      faces += scene->mMeshes[m]->mNumFaces;
  }
  state.SetBytesProcessed(state.iterations() * FileSize(*path));
  state.counters["faces"] = faces;
}
#endif

void WriteStlBinary(benchmark::State& state) {
  const std::string path = g_dir + "/write.stl";
  for (auto _ : state) {
    CString error;
    // 1 is the same argument main uses for the binary STL input; 0 gives the ASCII one.
    if (!BVKSTL::MeshToSTL(g_big, Path(path), 1, error)) state.SkipWithError("write failed");
  }
  state.SetBytesProcessed(state.iterations() * FileSize(path));
}

void WriteSat(benchmark::State& state) {
  const std::string path = g_dir + "/write.sat";
  for (auto _ : state) {
    CString error;
    // Same arguments as in main, so the output is the file whose bytes WriteSatBytes writes.
    if (!BVKSAT::MeshToSAT(g_satMesh, Path(path), 0, error)) state.SkipWithError("write failed");
  }
  state.SetBytesProcessed(state.iterations() * FileSize(path));
  state.counters["faces"] = g_satMesh.FaceCount();
}

// The SAT file's bytes written through a text-mode stream opened as the writer opens its file
// (a new file that replaces the target, the same line-end translation), in the same 64 KB
// blocks.
void WriteSatBytes(benchmark::State& state) {
  const std::string path = g_dir + "/bytes.sat";
  for (auto _ : state) {
    bvkwin::AtomicFileWriter output;
    FILE* file = output.Open(Path(path).GetString(), "w");
    if (!file) {
      state.SkipWithError("open failed");
      break;
    }
    // The last block is the remainder. For example, 150,000 bytes are written as 65,536, 65,536
    // and 18,928.
    for (size_t at = 0; at < g_satBytes.size(); at += 1 << 16)
      std::fwrite(g_satBytes.data() + at, 1, std::min<size_t>(1 << 16, g_satBytes.size() - at),
                  file);
    if (!output.Commit()) state.SkipWithError("write failed");
  }
  state.SetBytesProcessed(state.iterations() * FileSize(path));
}

class RatioReporter : public benchmark::ConsoleReporter {
public:
  // Colour only when stdout is a terminal.
  RatioReporter() : ConsoleReporter(isatty(1) ? OO_ColorTabular : OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      const std::string name = run.benchmark_name();
      // A median aggregate's name ends in "_median". Cutting at the last '_' gives the run's own
      // name, so the median replaces the time stored from its first repetition. Without
      // repetitions, the one iteration run is kept.
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
        m_seconds[name.substr(0, name.rfind('_'))] = run.GetAdjustedCPUTime();
      else if (run.run_type == Run::RT_Iteration && !m_seconds.count(name))
        m_seconds[name] = run.GetAdjustedCPUTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    auto ratio = [this](const char* what, const std::string& slower, const std::string& faster) {
      auto a = Find(slower), b = Find(faster);
      // Printed only when both times are positive, so pairs without an assimp side are left out.
      // For example, 900 ms against 300 ms prints 3.00.
      if (a > 0 && b > 0) std::printf("%-40s %.2f\n", what, a / b);
    };
    std::printf("\nratios of CPU times (the machine may be shared):\n");
    ratio("assimp / BVKSTL, binary STL read", "StlBinaryRead/assimp", "StlBinaryRead/BVKSTL");
    ratio("assimp / BVKSTL, ASCII STL read", "StlAsciiRead/assimp", "StlAsciiRead/BVKSTL");
    ratio("assimp / BVKOBJ, OBJ read", "ObjRead/assimp", "ObjRead/BVKOBJ");
    ratio("BVKSAT / its bytes, SAT write", "SatWrite/BVKSAT", "SatWrite/bytes");
  }

private:
  // Matches by prefix, so anything the library appends to a registered name (such as its
  // minimum-time setting) still matches. Returns the first match in key order, or 0 when none
  // matches.
  double Find(const std::string& prefix) const {
    for (const auto& [name, seconds] : m_seconds)
      if (name.compare(0, prefix.size(), prefix) == 0) return seconds;
    return 0.0;
  }
  std::map<std::string, double> m_seconds;
};

} // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // mkdtemp overwrites the XXXXXX in place, so pattern then holds the folder's name.
  char pattern[] = "/tmp/bench_meshio_XXXXXX";
  if (!mkdtemp(pattern)) return 1;
  g_dir = pattern;
  g_big = Torus(EnvInt("BVK_BENCH_TRIANGLES", 1000000));
  g_satMesh = Torus(EnvInt("BVK_BENCH_SAT_FACES", 100000));
  g_stlBinary = g_dir + "/big_binary.stl";
  g_stlAscii = g_dir + "/big_ascii.stl";
  g_obj = g_dir + "/big.obj";
  g_sat = g_dir + "/big.sat";
  CString error;
  // The || chain stops at the first failed write, and the run ends before any benchmark is
  // registered.
  if (!BVKSTL::MeshToSTL(g_big, Path(g_stlBinary), 1, error) ||
      !BVKSTL::MeshToSTL(g_big, Path(g_stlAscii), 0, error) ||
      !BVKOBJ::MeshToOBJ(g_big, Path(g_obj), 0, error) ||
      !BVKSAT::MeshToSAT(g_satMesh, Path(g_sat), 0, error)) {
    std::fprintf(stderr, "the input files could not be written in %s\n", g_dir.c_str());
    return 1;
  }
  {
    // Read in binary so that every byte is seen. Dropping each '\r' undoes any CRLF translation of
    // the writer's text stream; where lines end in LF alone nothing is removed.
    std::ifstream in(g_sat, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    for (char c : text.str())
      if (c != '\r') g_satBytes += c;
  }
  std::printf("%d triangles: binary STL %.0f MB, ASCII STL %.0f MB, OBJ %.0f MB; SAT of %d faces "
              "%.0f MB\n",
              g_big.FaceCount(), FileSize(g_stlBinary) / 1e6, FileSize(g_stlAscii) / 1e6,
              FileSize(g_obj) / 1e6, g_satMesh.FaceCount(), FileSize(g_sat) / 1e6);

  // Every benchmark reports in milliseconds and runs for at least 2 s of CPU time.
  auto add = [](const std::string& name, auto fn, auto arg) {
    benchmark::RegisterBenchmark(name.c_str(), fn, arg)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(2.0);
  };
  // Each reader of the library, then assimp's reader of the same file: the two of a pair run
  // back to back, under about the same load.
  auto addRead = [&add](const std::string& name, const char* ours, auto fn,
                        const std::string* path) {
    add(name + "/" + ours, fn, path);
#ifdef BVK_HAVE_ASSIMP
    // Same file as the library's reader, under the "/assimp" name that Finalize looks up.
    add(name + "/assimp", ReadAssimp, path);
#endif
  };
  addRead("StlBinaryRead", "BVKSTL", ReadStl, &g_stlBinary);
  addRead("StlAsciiRead", "BVKSTL", ReadStl, &g_stlAscii);
  addRead("ObjRead", "BVKOBJ", ReadObj, &g_obj);
#ifndef BVK_HAVE_ASSIMP
  std::printf("libassimp was not found at build time: no assimp side\n");
#endif
  // No counterpart for this write, so it has no ratio line.
  benchmark::RegisterBenchmark("StlBinaryWrite/BVKSTL", WriteStlBinary)
      ->Unit(benchmark::kMillisecond)
      ->MinTime(2.0);
  benchmark::RegisterBenchmark("SatWrite/BVKSAT", WriteSat)
      ->Unit(benchmark::kMillisecond)
      ->MinTime(2.0);
  benchmark::RegisterBenchmark("SatWrite/bytes", WriteSatBytes)
      ->Unit(benchmark::kMillisecond)
      ->MinTime(2.0);
  RatioReporter reporter;
  // Finalize of this reporter prints the ratios after all runs.
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  // rmdir removes only an empty folder, so each file the run can create is listed here. Removing a
  // file that was never made fails without effect.
  for (const std::string& f : {g_stlBinary, g_stlAscii, g_obj, g_sat, g_dir + "/write.stl",
                               g_dir + "/write.sat", g_dir + "/bytes.sat"})
    std::remove(f.c_str());
  rmdir(g_dir.c_str());
  return 0;
}
