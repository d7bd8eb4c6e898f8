// HP-GL and NC against an independent plotter program, hp2xx: plots of the V1-V3 samples'
// curves written by BVKHPGL render to PNG and to a true-size SVG of the drawing's extent times
// the plotter scale, and read back as the segments written; the reader on hand-made plots and
// on hp2xx's own HP-GL gives the segments and lengths hp2xx draws; the NC reader gives back
// the pen-down segments of hp2xx's G-code. Skipped when hp2xx is not installed.
#include "BVK3DM.h"
#include "HPGL/BVKHPGL.h"
#include "NC/BVKNC.h"
#include "format_test_util.h"
#include "testdata_config.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <sstream>

using namespace bvkio_test;

namespace {

const double kUnitsPerMm = 40.0;
const double kMmPerSvgUnit = 25.4 / 72.0; // hp2xx's true-size SVG is in points
const double kTiny = 0.01;                // mm: hp2xx marks each stroke's start with a dot

struct Segment {
  double x1, y1, x2, y2;
  double Length() const { return std::hypot(x2 - x1, y2 - y1); }
};

// The segments of hp2xx's SVG by stroke colour, in millimetres.
std::map<std::string, std::vector<Segment>> SvgSegments(const std::string& path) {
  std::map<std::string, std::vector<Segment>> groups;
  std::istringstream in(ReadBytes(path));
  std::string line, colour;
  double x = 0, y = 0;
  while (std::getline(in, line)) {
    const std::size_t rgb = line.find("stroke:rgb(");
    if (rgb != std::string::npos) colour = line.substr(rgb + 11, line.find(')', rgb) - rgb - 11);
    for (const char* op : {"M ", "L "}) {
      const std::size_t at = line.find(op);
      if (at == std::string::npos) continue;
      double nx = 0, ny = 0;
      if (std::sscanf(line.c_str() + at + 2, "%lf, %lf", &nx, &ny) != 2) continue;
      nx *= kMmPerSvgUnit;
      ny *= kMmPerSvgUnit;
      if (op[0] == 'L') groups[colour].push_back({x, y, nx, ny});
      x = nx;
      y = ny;
    }
  }
  return groups;
}

struct Totals {
  int count = 0;
  double length = 0;
};

// Segments longer than hp2xx's start dots, and their total length.
Totals Sum(const std::vector<Segment>& segments) {
  Totals t;
  for (const Segment& s : segments)
    if (s.Length() > kTiny) t.count++, t.length += s.Length();
  return t;
}

std::vector<Segment> InMm(const ON_ClassArray<ON_Line>& lines) {
  std::vector<Segment> segments;
  for (int i = 0; i < lines.Count(); i++)
    segments.push_back({lines[i].from.x / kUnitsPerMm, lines[i].from.y / kUnitsPerMm,
                        lines[i].to.x / kUnitsPerMm, lines[i].to.y / kUnitsPerMm});
  return segments;
}

bool Hp2xx(const std::string& mode, const std::string& in, const std::string& out,
           const std::string& extra = "") {
  const std::string command =
      "hp2xx -q " + extra + " -m " + mode + " -f '" + out + "' '" + in + "' >/dev/null 2>&1";
  std::remove(out.c_str());
  return std::system(command.c_str()) == 0 && !ReadBytes(out).empty();
}

int ReadPlot(const std::string& path, ON_ClassArray<ON_Line>& lines,
             ON_ClassArray<ON_Circle>& circles) {
  const std::string temp = MakeFolder("hp2xx_temp");
  TempFolderScope scope(&temp);
  CString error;
  return BVKHPGL::Read(PathOf(path), 0, lines, circles, error);
}

// The curves of a 3DM file as polylines of 24 segments each, in model units (x, y).
std::vector<Segment> SampleCurves(const std::string& file) {
  std::vector<Segment> segments;
  ON_3dmProperties properties;
  CString error;
  if (!BVK3DM::ReadStart(PathOf(file), properties, error)) return segments;
  for (int i = 0; i < BVK3DM::ReadGetObjectTableSize(); i++) {
    const ON_Curve* curve = ON_Curve::Cast(BVK3DM::ReadGetObject(i));
    if (!curve) continue;
    const ON_Interval domain = curve->Domain();
    ON_3dPoint last = curve->PointAt(domain[0]);
    for (int k = 1; k <= 24; k++) {
      const ON_3dPoint next = curve->PointAt(domain.ParameterAt(k / 24.0));
      segments.push_back({last.x, last.y, next.x, next.y});
      last = next;
    }
  }
  BVK3DM::ReadEnd();
  return segments;
}

// HP-GL coordinates as the writer prints them: whole plotter units toward zero.
double Units(double v) {
  return std::trunc(v * kUnitsPerMm);
}

class Hp2xxTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (!HaveHp2xx()) GTEST_SKIP() << "hp2xx is not installed (Debian package hp2xx)";
  }
};

} // namespace

TEST_F(Hp2xxTest, SamplePlotsRenderTrueSizeAndReadBack) {
  const std::string samples[] = {"V1/v1_three_curves.3dm", "V2/v2_5_curves.3dm",
                                 "V2/v2_my_curves.3dm", "V3/v3_my_curves.3dm"};
  int plotted = 0;
  for (const std::string& name : samples) {
    const std::string file = std::string(BVK_TESTDATA_DIR) + "/samples/" + name;
    if (ReadBytes(file).empty()) continue;
    const std::vector<Segment> curves = SampleCurves(file);
    ASSERT_FALSE(curves.empty()) << name;
    const std::string plot = ScratchDir() + "/sample.plt";
    BVKHPGL writer;
    ASSERT_EQ(writer.BeginWrite(PathOf(plot)), 1);
    for (const Segment& s : curves)
      writer.DrawLine(s.x1, s.y1, s.x2, s.y2);
    writer.EndWrite();
    plotted++;

    // A picture.
    const std::string png = ScratchDir() + "/sample.png";
    ASSERT_TRUE(Hp2xx("png", plot, png)) << name;
    EXPECT_EQ(ReadBytes(png).substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8)) << name;

    // True size: the extent of the written drawing in plotter units over 40 per millimetre;
    // the plot is turned by 90 degrees (RO90), so the SVG's width is the drawing's height.
    double minX = 1e300, maxX = -1e300, minY = 1e300, maxY = -1e300;
    for (const Segment& s : curves) {
      minX = std::min({minX, Units(s.x1), Units(s.x2)});
      maxX = std::max({maxX, Units(s.x1), Units(s.x2)});
      minY = std::min({minY, Units(s.y1), Units(s.y2)});
      maxY = std::max({maxY, Units(s.y1), Units(s.y2)});
    }
    const std::string svg = ScratchDir() + "/sample.svg";
    ASSERT_TRUE(Hp2xx("svg", plot, svg, "-t")) << name;
    double sMinX = 1e300, sMaxX = -1e300, sMinY = 1e300, sMaxY = -1e300;
    for (const auto& group : SvgSegments(svg))
      for (const Segment& s : group.second) {
        sMinX = std::min({sMinX, s.x1, s.x2});
        sMaxX = std::max({sMaxX, s.x1, s.x2});
        sMinY = std::min({sMinY, s.y1, s.y2});
        sMaxY = std::max({sMaxY, s.y1, s.y2});
      }
    EXPECT_NEAR(sMaxX - sMinX, (maxY - minY) / kUnitsPerMm, 0.05) << name;
    EXPECT_NEAR(sMaxY - sMinY, (maxX - minX) / kUnitsPerMm, 0.05) << name;

    // Read back: the segments written, in plotter units, in order (a line may come back
    // reversed where the writer continued a stroke from its end).
    ON_ClassArray<ON_Line> lines;
    ON_ClassArray<ON_Circle> circles;
    ASSERT_EQ(ReadPlot(plot, lines, circles), 1) << name;
    ASSERT_EQ(lines.Count(), static_cast<int>(curves.size())) << name;
    EXPECT_EQ(circles.Count(), 0);
    int mismatches = 0;
    for (int i = 0; i < lines.Count(); i++) {
      const Segment& s = curves[static_cast<std::size_t>(i)];
      const ON_Line& l = lines[i];
      auto near = [](double a, double b) { return std::fabs(a - b) <= 1.0; };
      const bool forward = near(l.from.x, Units(s.x1)) && near(l.from.y, Units(s.y1)) &&
                           near(l.to.x, Units(s.x2)) && near(l.to.y, Units(s.y2));
      const bool backward = near(l.from.x, Units(s.x2)) && near(l.from.y, Units(s.y2)) &&
                            near(l.to.x, Units(s.x1)) && near(l.to.y, Units(s.y1));
      if (!forward && !backward) mismatches++;
    }
    EXPECT_EQ(mismatches, 0) << name;
  }
  if (plotted == 0) GTEST_SKIP() << "the shared samples are absent: " << BVK_TESTDATA_DIR;
}

namespace {

// A hand-made plot: separator runs and relative moves (pen 1), a circle (pen 2), a label whose
// text looks like commands (pen 3), circles of no radius (pen 4, which hp2xx may draw).
const char kHandMade[] = "IN;SP1;PU100,100;PD;PA 1000, 100,,1000,1000;PR;PD0,500,-500,0;PA;PU;"
                         "SP2;PA2000,2000;CI400;SP3;PA3000,3000;LBPD9000,9000;PA0,0\x03"
                         "SP4;CI0;CI-300;SP1;PU4000,0;PD4400,300;PU0,0;";

} // namespace

TEST_F(Hp2xxTest, HandMadePlotReadsAsHp2xxDrawsIt) {
  const std::string plot = WriteScratch("hand.plt", kHandMade);
  const std::string svg = ScratchDir() + "/hand.svg";
  ASSERT_TRUE(Hp2xx("svg", plot, svg, "-t"));
  auto groups = SvgSegments(svg);
  ON_ClassArray<ON_Line> lines;
  ON_ClassArray<ON_Circle> circles;
  ASSERT_EQ(ReadPlot(plot, lines, circles), 1);

  const Totals black = Sum(groups["0,0,0"]), ours = Sum(InMm(lines));
  EXPECT_EQ(ours.count, 5);
  EXPECT_EQ(ours.count, black.count);
  EXPECT_NEAR(ours.length, black.length, 0.01);
  ASSERT_EQ(circles.Count(), 1) << "no circle of no radius";
  // hp2xx draws a circle as chords and goes over its first chord once more at the end.
  std::vector<Segment> chords;
  for (const Segment& s : groups["255,0,0"]) {
    auto same = [&](const Segment& o) {
      return std::fabs(o.x1 - s.x1) + std::fabs(o.y1 - s.y1) + std::fabs(o.x2 - s.x2) +
                 std::fabs(o.y2 - s.y2) <
             1e-3;
    };
    if (std::none_of(chords.begin(), chords.end(), same)) chords.push_back(s);
  }
  const double circumference = 2 * ON_PI * circles[0].Radius() / kUnitsPerMm;
  EXPECT_NEAR(circumference, Sum(chords).length, circumference * 0.005);
  EXPECT_GT(Sum(groups["0,255,0"]).count, 10) << "hp2xx drew the label's text";
}

TEST_F(Hp2xxTest, Hp2xxOwnHpglReadsAsHp2xxDrawsIt) {
  // hp2xx's HP-GL of the hand-made plot and of a plot of the writer: lines, circles and label
  // text all become pen moves, each drawn once.
  const std::string writerPlot = ScratchDir() + "/writer.plt";
  BVKHPGL writer;
  ASSERT_EQ(writer.BeginWrite(PathOf(writerPlot)), 1);
  for (int i = 0; i < 40; i++)
    writer.DrawLine(10 * std::cos(i * 0.1), 10 * std::sin(i * 0.1), 10 * std::cos(i * 0.1 + 0.1),
                    10 * std::sin(i * 0.1 + 0.1));
  writer.DrawLine(30, 30, 50, 30);
  writer.DrawLine(50, 40, 50, 30);
  writer.EndWrite();
  const std::string sources[] = {WriteScratch("hand.plt", kHandMade), writerPlot};
  for (const std::string& source : sources) {
    const std::string hpgl = ScratchDir() + "/own.hpgl", svg = ScratchDir() + "/own.svg";
    ASSERT_TRUE(Hp2xx("hpgl", source, hpgl)) << source;
    ASSERT_TRUE(Hp2xx("svg", hpgl, svg, "-t")) << source;
    std::vector<Segment> drawn;
    for (const auto& group : SvgSegments(svg))
      drawn.insert(drawn.end(), group.second.begin(), group.second.end());
    ON_ClassArray<ON_Line> lines;
    ON_ClassArray<ON_Circle> circles;
    ASSERT_EQ(ReadPlot(hpgl, lines, circles), 1);
    const Totals theirs = Sum(drawn), ours = Sum(InMm(lines));
    EXPECT_GT(ours.count, 20) << source;
    EXPECT_EQ(ours.count, theirs.count) << source;
    EXPECT_NEAR(ours.length, theirs.length, theirs.length * 1e-4) << source;
  }
}

TEST_F(Hp2xxTest, NcReaderGetsThePenDownSegmentsOfHp2xxGcode) {
  const std::string plot = WriteScratch(
      "nc.plt", "IN;SP1;PU100,100;PD;PA 1000, 100,,1000,1000;PU;PA2000,0;PR;PD0,400,400,0;PA;"
                "PU3000,3000;PD3600,3800,3000,3000;PU;");
  ON_ClassArray<ON_Line> lines;
  ON_ClassArray<ON_Circle> circles;
  ASSERT_EQ(ReadPlot(plot, lines, circles), 1);
  std::vector<double> expected;
  for (const Segment& s : InMm(lines))
    if (s.Length() > kTiny) expected.push_back(s.Length());

  const std::string nc = ScratchDir() + "/plot.nc";
  ASSERT_TRUE(Hp2xx("nc", plot, nc, "-t"));
  BVKNC reader;
  ON_CurveArray curves;
  CString error;
  ASSERT_EQ(reader.Read(PathOf(nc), curves, error), 1);
  std::vector<double> penDown;
  for (int i = 0; i < curves.Count(); i++) {
    const ON_LineCurve* line = ON_LineCurve::Cast(curves[i]);
    ASSERT_NE(line, nullptr) << "G-code of straight moves only";
    const ON_Line& l = line->m_line;
    const double length = l.from.DistanceTo(l.to);
    if (l.from.z == -1.0 && l.to.z == -1.0 && length > kTiny) penDown.push_back(length);
  }
  std::sort(expected.begin(), expected.end());
  std::sort(penDown.begin(), penDown.end());
  ASSERT_EQ(penDown.size(), expected.size()) << ReadBytes(nc);
  ASSERT_EQ(expected.size(), 6u);
  for (std::size_t i = 0; i < expected.size(); i++)
    EXPECT_NEAR(penDown[i], expected[i], 0.001) << i;
}
