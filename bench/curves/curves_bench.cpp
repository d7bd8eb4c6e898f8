// The library's curve and point text readers on generated inputs: the NC reader on one block
// of n words (the time must grow with n, not n squared), on a program of many short blocks,
// the HP-GL reader on a plot of many pen moves, and the point reader on a file of many points.
// Each input is written once into a temporary folder at start-up.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

#include "HPGL/BVKHPGL.h"
#include "NC/BVKNC.h"
#include "TXT/BVKTXT.h"

namespace {

std::string g_dir;

CString Path(const std::string& path) {
  return CString(path.c_str());
}

std::string Write(const std::string& name, const std::string& bytes) {
  const std::string path = g_dir + "/" + name;
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

// "%", then one block "G1" followed by `words` two-letter words of ignored letters, then X7.
void NcLongBlock(benchmark::State& state) {
  const int words = static_cast<int>(state.range(0));
  std::string program = "%\nG1";
  program.reserve(program.size() + 4 * static_cast<size_t>(words) + 8);
  for (int i = 0; i < words; i++)
    program += "M5 ";
  const std::string path = Write("block.nc", program + "X7\n");
  for (auto _ : state) {
    BVKNC reader;
    ON_CurveArray curves;
    CString error;
    if (!reader.Read(Path(path), curves, error) || curves.Count() != 1)
      state.SkipWithError("read failed");
  }
  state.SetComplexityN(words);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(program.size()));
}

// 200,000 short blocks of lines and arcs.
void NcProgram(benchmark::State& state) {
  std::string program = "%\nG0 X0 Y0\n";
  for (int i = 0; i < 100000; i++)
    program += "G1 X" + std::to_string(i % 100) + " Y" + std::to_string(i % 7) + "\nG2 X" +
               std::to_string(i % 100 + 2) + " Y" + std::to_string(i % 7) + " I1 J0\n";
  const std::string path = Write("program.nc", program);
  int count = 0;
  for (auto _ : state) {
    BVKNC reader;
    ON_CurveArray curves;
    CString error;
    if (!reader.Read(Path(path), curves, error)) state.SkipWithError("read failed");
    count = curves.Count();
  }
  state.counters["curves"] = count;
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(program.size()));
}

// A plot of 100,000 pen-down moves of ten pairs each, in one command each.
void HpglPlot(benchmark::State& state) {
  std::string plot = "\x1b.(;IN;SP1;PU0,0;PD;";
  for (int i = 0; i < 100000; i++) {
    plot += "PA";
    for (int k = 0; k < 10; k++)
      plot +=
          std::to_string((i * 10 + k) % 4000) + "," + std::to_string(k * 37) + (k < 9 ? "," : ";");
  }
  const std::string path = Write("plot.plt", plot);
  setenv("temp", g_dir.c_str(), 1);
  int count = 0;
  for (auto _ : state) {
    ON_ClassArray<ON_Line> lines;
    ON_ClassArray<ON_Circle> circles;
    CString error;
    if (!BVKHPGL::Read(Path(path), 0, lines, circles, error)) state.SkipWithError("read failed");
    count = lines.Count();
  }
  state.counters["lines"] = count;
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(plot.size()));
}

// 200,000 points "number,x,y,z,description".
void PointFile(benchmark::State& state) {
  std::string text;
  for (int i = 0; i < 200000; i++)
    text += std::to_string(i) + "," + std::to_string(i * 0.25) + "," + std::to_string(i % 977) +
            ".5,12.125,point " + std::to_string(i) + "\n";
  const std::string path = Write("points.txt", text);
  int count = 0;
  for (auto _ : state) {
    ON_ClassArray<BVK3dPoint> points;
    CString error;
    if (!BVKTXT::Read(Path(path), 3, CString(","), &points, error))
      state.SkipWithError("read failed");
    count = points.Count();
  }
  state.counters["points"] = count;
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}

} // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  char pattern[] = "/tmp/bench_curves_XXXXXX";
  if (!mkdtemp(pattern)) return 1;
  g_dir = pattern;
  benchmark::RegisterBenchmark("NcLongBlock", NcLongBlock)
      ->RangeMultiplier(10)
      ->Range(10000, 1000000)
      ->Complexity(benchmark::oN)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("NcProgram", NcProgram)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("HpglPlot", HpglPlot)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("PointFile", PointFile)->Unit(benchmark::kMillisecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  for (const char* name : {"block.nc", "program.nc", "plot.plt", "points.txt"})
    std::remove((g_dir + "/" + name).c_str());
  rmdir(g_dir.c_str());
  return 0;
}
