// The NC program reader: modal moves, arcs and circles, words it ignores, whole lines, a state
// that each read starts afresh, blocks without coordinates in G2/G3 mode, and values near the
// double range (only valid curves are appended).
#include "NC/BVKNC.h"
#include "format_test_util.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace bvkio_test;

namespace {

// Six significant digits per component; magnitudes under 1e-9 print as 0, so near-zero residue
// from evaluating an arc prints as 0.
std::string Point(const ON_3dPoint& p) {
  char buffer[96];
  auto clean = [](double v) { return std::fabs(v) < 1e-9 ? 0.0 : v; };
  std::snprintf(buffer, sizeof buffer, "(%.6g,%.6g,%.6g)", clean(p.x), clean(p.y), clean(p.z));
  return buffer;
}

// Each curve as text: lines by their ends, arcs by centre, radius, ends and middle.
std::string Describe(const ON_CurveArray& curves) {
  std::string text;
  for (int i = 0; i < curves.Count(); i++) {
    const ON_Curve* curve = curves[i];
    if (const ON_LineCurve* line = ON_LineCurve::Cast(curve)) {
      text += "line " + Point(line->m_line.from) + "-" + Point(line->m_line.to) + " ";
    } else if (const ON_ArcCurve* arc = ON_ArcCurve::Cast(curve)) {
      // Halfway through the domain is halfway along the arc: for the clockwise half circle about
      // (15,0,-1) from (10,0,-1) to (20,0,-1) that is (15,5,-1).
      const ON_Interval d = arc->Domain();
      char radius[32];
      std::snprintf(radius, sizeof radius, "%.6g", arc->Radius());
      text += std::string(arc->IsCircle() ? "circle " : "arc ") + "c" + Point(arc->m_arc.Center()) +
              " r" + radius + " " + Point(arc->PointAtStart()) + "-" +
              Point(arc->PointAt(d.Mid())) + "-" + Point(arc->PointAtEnd()) + " ";
    } else {
      text += "other ";
    }
  }
  return text;
}

// Writes the program to program.nc, checks Read's result and that every returned curve is valid,
// and returns the curves as text.
std::string ReadProgram(BVKNC& reader, const std::string& program, int expectedResult = 1) {
  ON_CurveArray curves;
  CString error;
  EXPECT_EQ(reader.Read(PathOf(WriteScratch("program.nc", program)), curves, error),
            expectedResult);
  for (int i = 0; i < curves.Count(); i++)
    EXPECT_TRUE(curves[i]->IsValid()) << "curve " << i << " of " << Describe(curves);
  return Describe(curves);
}

} // namespace

TEST(NcReader, Programs) {
  // wide has 1000 blanks before Z3; manyWords repeats M5F9 100000 times, giving 200,000 ignored
  // words between G1 and X7.
  const std::string wide = "G1 X1 Y2" + std::string(1000, ' ') + "Z3\n";
  std::string manyWords = "G1";
  for (int i = 0; i < 100000; i++)
    manyWords += "M5F9";
  manyWords += "X7\n";
  struct Case {
    const char* what;
    std::string program;
    std::string curves;
  } cases[] = {
      {"one line: never interpreted", "G1 X10 Y10\n", ""},
      {"rapid, linear and a clockwise half circle",
       "%\nG0 X0 Y0 Z5\nG1 Z-1\nG1 X10 Y0\nG2 X20 Y0 I5 J0\n",
       "line (0,0,0)-(0,0,5) line (0,0,5)-(0,0,-1) line (0,0,-1)-(10,0,-1) "
       "arc c(15,0,-1) r5 (10,0,-1)-(15,5,-1)-(20,0,-1) "},
      {"counter-clockwise quarter", "%\nG0 X10 Y0\nG3 X0 Y10 I-10 J0\n",
       "line (0,0,0)-(10,0,0) arc c(0,0,0) r10 (10,0,0)-(7.07107,7.07107,0)-(0,10,0) "},
      {"an end off the circle ends on it", "%\nG0 X10\nG3 X0 Y20 I-10\n",
       "line (0,0,0)-(10,0,0) arc c(0,0,0) r10 (10,0,0)-(7.07107,7.07107,0)-(0,10,0) "},
      {"coordinates back at the start: a full circle", "%\nG0 X10\nG2 X10 Y0 I-5\n",
       "line (0,0,0)-(10,0,0) circle c(5,0,0) r5 (10,0,0)-(0,0,0)-(10,0,0) "},
      {"positioning words before any move", "%\nX10 Y20\nX30\n", "line (10,20,0)-(30,20,0) "},
      {"a G word after the coordinate", "%\nG1 X5\nX10 G90\nX20\n",
       "line (0,0,0)-(5,0,0) line (10,0,0)-(20,0,0) "},
      {"R arcs make no curve but move", "%\nG2 X10 Y0 R5\nG1 X10 Y5\n", "line (10,0,0)-(10,5,0) "},
      {"lowercase words and comments", "%\ng1 x10\nG1 X5 (X9 Y9)\nG1 Y5 ; X9\n",
       "line (0,0,0)-(5,0,0) line (5,0,0)-(5,5,0) "},
      {"the last line without a line break", "%\nG1 X5", "line (0,0,0)-(5,0,0) "},
      {"numbers with blanks after the letter", "%\nG01 X 2.5 Y -1\n", "line (0,0,0)-(2.5,-1,0) "},
      {"G0X10 is G0 then X10: no hex", "%\nG2 X5 Y0 I2.5\nG0X10\n",
       "arc c(2.5,0,0) r2.5 (0,0,0)-(2.5,2.5,0)-(5,0,0) line (5,0,0)-(10,0,0) "},
      {"a line of 1000 characters", "%\n" + wide, "line (0,0,0)-(1,2,3) "},
      {"a block of 200,000 words", "%\n" + manyWords, "line (0,0,0)-(7,0,0) "},
      // a curve may be valid geometry and yet overflow its length
      {"a circle of radius 1e308", "\nJ1e308G3X", ""},
      {"a half circle of radius 1e308", "%\nG0 X1e308\nG3 X-1e308 I-1e308\n",
       "line (0,0,0)-(1e+308,0,0) "},
      {"a line of length 2e308", "%\nG0 X-1e308\nG1 X1e308\nX1\n",
       "line (0,0,0)-(-1e+308,0,0) line (1e+308,0,0)-(1,0,0) "},
      {"a number beyond the range", "%\nG1 X1e309\nX1\nY1\n", "line (1,0,0)-(1,1,0) "},
      // blocks without X, Y or Z in G2/G3 mode draw nothing
      {"other words, empty lines and comments in G2 mode",
       "%\nG0 X10\nG2 X20 Y0 I5\nM3\n\n(comment)\nG3 I1 J1\nF100\n",
       "line (0,0,0)-(10,0,0) arc c(15,0,0) r5 (10,0,0)-(15,5,0)-(20,0,0) "},
  };
  // A fresh reader per case, so no modal state carries over between programs.
  for (const Case& c : cases) {
    BVKNC reader;
    EXPECT_EQ(ReadProgram(reader, c.program), c.curves) << c.what;
  }
}

TEST(NcReader, EachReadStartsAfresh) {
  BVKNC reader;
  // This program ends at (5,6); the next read's arc still starts at the origin.
  ReadProgram(reader, "%\nG0 X3 Y4\nG2 X5 Y6 I1 J7\n");
  // Only I is given now: the centre's y is 0 again, not the 7 of the earlier program.
  EXPECT_EQ(ReadProgram(reader, "%\nG2 X10 Y0 I5\n"), "arc c(5,0,0) r5 (0,0,0)-(5,5,0)-(10,0,0) ");
  // Read leaves the current point at the last end, and assignment copies it along with the
  // circular mode that G2 set.
  EXPECT_EQ(reader.m_current.x, 10.0);
  BVKNC copy;
  copy = reader;
  EXPECT_EQ(copy.m_current.x, 10.0);
  EXPECT_EQ(copy.m_circular, 1);
}

TEST(NcReader, BlocksOneByOne) {
  BVKNC reader;
  ON_CurveArray curves;
  // ProcessLine interprets one block as given, with no line skipped; ProcessCommand records X4
  // under the modal G1 and ExecuteCommand draws it from (1,1) to (4,1).
  reader.ProcessLine(_T("G0 X1"), curves);
  reader.ProcessLine(_T("G1 Y1"), curves);
  reader.ProcessCommand('X', 4);
  reader.ExecuteCommand(curves);
  EXPECT_EQ(Describe(curves), "line (0,0,0)-(1,0,0) line (1,0,0)-(1,1,0) line (1,1,0)-(4,1,0) ");
  // A zero radius, three collinear points and a zero-length line each give no valid curve.
  reader.AddCircle(ON_3dPoint(0, 0, 0), 0.0, curves); // no radius: nothing
  reader.AddArc(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0), ON_3dPoint(2, 0, 0), 0, curves);
  reader.AddLine(ON_3dPoint(1, 1, 1), ON_3dPoint(1, 1, 1), curves);
  EXPECT_EQ(curves.Count(), 3) << "invalid curves are not appended";
}

TEST(NcReader, Failures) {
  BVKNC reader;
  ON_CurveArray curves;
  CString error;
  // A missing file and an empty file each return 0, with different messages.
  EXPECT_EQ(reader.Read(PathOf(ScratchDir() + "/missing.nc"), curves, error), 0);
  EXPECT_STREQ(error, _T("Unable to read NC file"));
  EXPECT_EQ(reader.Read(PathOf(WriteScratch("empty.nc", "")), curves, error), 0);
  EXPECT_STREQ(error, _T("NC file appears to be empty"));
}
