// The HP-GL plot writer: prologue and epilogue by plotter, the five line patterns, units and
// the coordinate conversion, and a writer used out of order.
#include "HPGL/BVKHPGL.h"
#include "format_test_util.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <cmath>
#include <limits>

using namespace bvkio_test;

namespace {

// Bytes every successful BeginWrite writes first, the same for every plotter number in the table
// below, including 12 and -1.
const std::string kPrologue = "\x1b.(;\x1b.I81;;17:\x1b.N;19:IN;SC;PU;RO90;IP;IW;";
// Velocity block and pen setup that follow the prologue: kVs15 for plotter 0, kVs20 for plotters 1
// to 4 and 7, kVs40 for 5, 6, 8 and 9.
const std::string kVs15 = "VS15;VS15;VS15;VS15;VS15;VS15;SP1;PU;PA0,0;SP1;LT;\n";
const std::string kVs20 = "VS20,1VS20,2VS20,3VS20,4VS20,5VS20,6VS20,7VS20,8SP1;PU;PA0,0;SP1;LT;\n";
const std::string kVs40 = "VS40,1VS40,2VS40,3VS40,4VS40,5VS40,6VS40,7VS40,8SP1;PU;PA0,0;SP1;LT;\n";

// Text mode writes each line end as CR LF.
std::string TextFile(const std::string& text) {
  // Adds a CR before each LF and copies every other byte, so expected text can be written with
  // plain line breaks.
  std::string bytes;
  for (char c : text) {
    if (c == '\n') bytes += '\r';
    bytes += c;
  }
  return bytes;
}

struct Line {
  double x1, y1, x2, y2;
};

// Writes the segments in order between BeginWrite and EndWrite for the given plotter, with default
// units, and returns the file's bytes.
std::string Plot(const std::string& name, int plotter, const std::vector<Line>& lines) {
  const std::string path = ScratchDir() + "/" + name;
  BVKHPGL writer;
  writer.SetPlotter(plotter);
  EXPECT_EQ(writer.BeginWrite(PathOf(path)), 1);
  for (const Line& l : lines)
    writer.DrawLine(l.x1, l.y1, l.x2, l.y2);
  writer.EndWrite();
  return ReadBytes(path);
}

} // namespace

TEST(HpglWriter, PrologueAndEpilogueByPlotter) {
  struct Case {
    int plotter;
    std::string velocity, epilogue;
  } cases[] = {
      {0, kVs15, "PU;PA0,0;SP;"},
      {1, kVs20, "PU;PA0,0;SP;PG1;"},
      {2, kVs20, "PU;PA0,0;SP;"},
      {3, kVs20, "PU;PA0,0;SP;"},
      {4, kVs20, "PU;PA0,0;SP;EC;PG1;EC1;"},
      {5, kVs40, "PU;PA0,0;SP;"},
      {6, kVs40, "PU;PA0,0;SP;"},
      {7, kVs20, "PU;PA0,0;SP;"},
      {8, kVs40, "PU;PA0,0;SP;"},
      {9, kVs40, "PU;PA0,0;SP;"},
      {12, "", ""}, // no such plotter: no velocities, no epilogue
      {-1, "", ""},
  };
  for (const Case& c : cases) {
    // The segment (0,0)-(1,1) is written as PA0,0;PD;PA40,40 for every plotter; only the velocity
    // block and the epilogue depend on the number.
    EXPECT_EQ(Plot("prologue.plt", c.plotter, {{0, 0, 1, 1}}),
              TextFile(kPrologue + c.velocity + "PA0,0;PD;PA40,40;\n" + c.epilogue))
        << "plotter " << c.plotter;
  }
}

TEST(HpglWriter, LinePatterns) {
  struct Case {
    const char* what;
    // The writer keeps the pen position and whether the pen is down, so each case draws a first
    // segment and checks how the next one joins it; 10.5 and -2.51 scale by 40 to 420 and -100.4,
    // written as -100.
    std::vector<Line> lines;
    // A zero-length segment ends with PU, so the next one starts a new line with a move and PD; a
    // start 9e-6 from the pen still continues the stroke; when both ends are at the pen the pen
    // goes to the end, whose 40.0003 truncates to 40; and -0.9225 scales to -36.9, written as -36.
    std::string body;
  } cases[] = {
      {"pen up: move, pen down, draw", {{0, 0, 10.5, -2.51}}, "PA0,0;PD;PA420,-100;\n"},
      {"continues from its start", {{0, 0, 1, 0}, {1, 0, 1, 1}}, "PA0,0;PD;PA40,0;\nPA40,40;\n"},
      {"continues from its end: drawn backwards",
       {{0, 0, 1, 0}, {2, 2, 1, 0}},
       "PA0,0;PD;PA40,0;\nPA80,80;\n"},
      {"both ends at the pen: toward the end",
       {{0, 0, 1, 0}, {0.9999925, 0, 1.0000075, 0}},
       "PA0,0;PD;PA40,0;\nPA40,0;\n"},
      {"elsewhere with the pen down",
       {{0, 0, 1, 0}, {5, 5, 6, 6}},
       "PA0,0;PD;PA40,0;\nPU;PA200,200;PD;PA240,240;\n"},
      {"zero length ends the stroke",
       {{0, 0, 1, 0}, {1, 0, 1, 0}, {1, 0, 2, 0}},
       "PA0,0;PD;PA40,0;\nPU;PA40,0;PD;PA40,0;PU;\nPA40,0;PD;PA80,0;\n"},
      {"within the tolerance counts as the same point",
       {{0, 0, 1, 0}, {1.000009, 0, 2, 0}},
       "PA0,0;PD;PA40,0;\nPA80,0;\n"},
      {"truncated toward zero", {{-0.01, -0.9225, 0.99, 0.999}}, "PA0,-36;PD;PA39,39;\n"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Plot("patterns.plt", 0, c.lines),
              TextFile(kPrologue + kVs15 + c.body + "PU;PA0,0;SP;"))
        << c.what;
}

TEST(HpglWriter, UnitsAndCoordinates) {
  BVKHPGL writer;
  EXPECT_EQ(writer.m_factor, 40.0);
  EXPECT_EQ(writer.m_plotter, 0);
  EXPECT_EQ(writer.m_file, nullptr);
  // Unit 1 sets the factor to 1016 and unit 0 sets it to 40 whatever value is passed; unit 2 uses
  // the value itself.
  writer.SetUnits(1, 5.0);
  EXPECT_EQ(writer.m_factor, 1016.0);
  writer.SetUnits(2, 100.0);
  EXPECT_EQ(writer.m_factor, 100.0);
  EXPECT_EQ(writer.m_units, 2);
  writer.SetUnits(0, 7.0);
  EXPECT_EQ(writer.m_factor, 40.0);

  // With factor 1, Coordinate shows the conversion alone: truncation toward zero, values past the
  // int range and infinities clamped to INT_MAX or INT_MIN, and NaN written as 0.
  writer.SetUnits(2, 1.0);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double value;
    long expected;
  } cases[] = {{-0.4, 0},       {-36.9, -36},
               {36.9, 36},      {2147483647.0, INT_MAX},
               {1e12, INT_MAX}, {-1e12, INT_MIN},
               {inf, INT_MAX},  {-inf, INT_MIN},
               {nan, 0},        {-2147483648.0, INT_MIN}};
  for (const Case& c : cases)
    EXPECT_EQ(writer.Coordinate(c.value), c.expected) << c.value;

  // (0,0) and (3,4) are 5 apart: equal at tolerance 5 but not at 4.999, so the limit is inclusive;
  // a NaN coordinate never compares equal.
  EXPECT_EQ(writer.IsEqual(0, 0, 3, 4, 5.0), 1);
  EXPECT_EQ(writer.IsEqual(0, 0, 3, 4, 4.999), 0);
  EXPECT_EQ(writer.IsEqual(nan, 0, 0, 0, 1.0), 0);

  // A later SetUnits scales the later lines; huge and undefined values stay printable ints.
  const std::string path = ScratchDir() + "/units.plt";
  // Unit 1 ignores the 0.0 here too, so (1,0) is written as 1016.
  writer.SetUnits(1, 0.0);
  ASSERT_EQ(writer.BeginWrite(PathOf(path)), 1);
  writer.DrawLine(0, 0, 1, 0);
  // At factor 1e300 the start (5,5) clamps to INT_MAX and, being away from the pen, gets PU and a
  // move; the end's NaN becomes 0 and -1e300 becomes INT_MIN.
  writer.SetUnits(2, 1e300);
  writer.DrawLine(5, 5, nan, -1);
  // SelectPen writes its SP3 on a line of its own.
  writer.SelectPen(3);
  writer.EndWrite();
  EXPECT_EQ(ReadBytes(path),
            TextFile(kPrologue + kVs15 + "PA0,0;PD;PA1016,0;\n" +
                     "PU;PA2147483647,2147483647;PD;PA0,-2147483648;\nSP3;\n" + "PU;PA0,0;SP;"));
}

TEST(HpglWriter, UsedOutOfOrderDoesNothing) {
  BVKHPGL writer;
  writer.DrawLine(0, 0, 1, 1); // no file yet
  writer.SelectPen(2);
  writer.EndWrite();
  EXPECT_EQ(writer.m_file, nullptr);

  // BeginWrite over an open file finishes that one first; EndWrite twice closes once.
  const std::string first = ScratchDir() + "/first.plt", second = ScratchDir() + "/second.plt";
  ASSERT_EQ(writer.BeginWrite(PathOf(first)), 1);
  writer.DrawLine(0, 0, 1, 0);
  // Opening the second file writes the first one's epilogue before switching.
  ASSERT_EQ(writer.BeginWrite(PathOf(second)), 1);
  writer.SelectPen(2);
  writer.EndWrite();
  EXPECT_EQ(writer.m_file, nullptr);
  // Calls after the end leave the second file as it was, as its bytes below show.
  writer.EndWrite();
  writer.DrawLine(0, 0, 1, 1);
  EXPECT_EQ(ReadBytes(first), TextFile(kPrologue + kVs15 + "PA0,0;PD;PA40,0;\nPU;PA0,0;SP;"));
  EXPECT_EQ(ReadBytes(second), TextFile(kPrologue + kVs15 + "SP2;\nPU;PA0,0;SP;"));
}

TEST(HpglWriter, PathsThatCannotBeWritten) {
  BVKHPGL writer;
  // 255 characters fit the path member; 256 do not, and no file is made of a shortened path.
  const std::string folder = MakeFolder("long");
  std::string fits = folder + "/";
  // Grows the path to exactly 255 characters, the longest that BeginWrite accepts here.
  while (fits.size() < 255)
    fits += 'a';
  ASSERT_EQ(writer.BeginWrite(PathOf(fits)), 1);
  writer.EndWrite();
  EXPECT_EQ(FolderEntries(folder).size(), 1u);
  const std::string tooLong = fits + "b";
  EXPECT_EQ(writer.BeginWrite(PathOf(tooLong)), 0);
  EXPECT_STREQ(writer.m_message, _T("Unable to write to target file."));
  EXPECT_EQ(writer.m_file, nullptr);
  EXPECT_EQ(FolderEntries(folder).size(), 1u) << "nothing else is written";

  BVKHPGL other;
  EXPECT_EQ(other.BeginWrite(PathOf(ScratchDir() + "/no/such/folder/x.plt")), 0);
  EXPECT_STREQ(other.m_message, _T("Unable to write to target file."));
  EXPECT_EQ(other.m_file, nullptr);
}

// Copies hold the open file of the object they copy: whatever the order of copies, BeginWrite,
// drawing and EndWrite, no stream is written after it was closed or closed twice (the
// AddressSanitizer build runs these), the file replaces its target once its last holder lets
// go of it, if a holder ended it, and an unended file leaves the target as it was.
TEST(HpglWriter, CopiesShareTheOpenFile) {
  const std::string epilogue = "PU;PA0,0;SP;";
  const std::string head = kPrologue + kVs15;
  struct Case {
    const char* what;
    // run gets the two target paths; the objects it makes are destroyed as it returns, which is
    // when a file still held is let go.
    std::function<void(const std::string& first, const std::string& second)> run;
    std::string first, second; // the targets' bytes afterwards ("old": left as they were)
  };
  const Case cases[] = {
      {"a copy begins a file of its own; the original goes on with the first",
       [](const std::string& first, const std::string& second) {
         BVKHPGL original;
         ASSERT_EQ(original.BeginWrite(PathOf(first)), 1);
         original.DrawLine(0, 0, 1, 0);
         // The copy starts out holding the original's file; its own BeginWrite moves it to the
         // second target without writing an epilogue into the first, and the original's pen stays
         // at (1,0), so (5,5) needs PU and a move.
         BVKHPGL copy(original);
         ASSERT_EQ(copy.BeginWrite(PathOf(second)), 1);
         copy.DrawLine(0, 0, 0, 1);
         copy.EndWrite();
         original.DrawLine(5, 5, 6, 6);
         original.EndWrite();
       },
       TextFile(head + "PA0,0;PD;PA40,0;\nPU;PA200,200;PD;PA240,240;\n" + epilogue),
       TextFile(head + "PA0,0;PD;PA0,40;\n" + epilogue)},
      {"the original ends first; the copy goes on and ends the file",
       [](const std::string& first, const std::string&) {
         BVKHPGL original, copy;
         ASSERT_EQ(original.BeginWrite(PathOf(first)), 1);
         original.DrawLine(0, 0, 1, 0);
         // The copy takes the pen position as well, so its segment from (1,0) continues with
         // PA80,0 alone; the target is replaced only at the copy's EndWrite, and the last two
         // EndWrite calls change nothing.
         copy = original;
         original.EndWrite();
         EXPECT_EQ(original.m_file, nullptr);
         EXPECT_EQ(ReadBytes(first), "old") << "not replaced while the copy holds it";
         copy.DrawLine(1, 0, 2, 0);
         copy.EndWrite();
         original.EndWrite();
         copy.EndWrite();
       },
       TextFile(head + "PA0,0;PD;PA40,0;\nPA80,0;\n" + epilogue), "old"},
      {"ended by a copy, written when the original goes away",
       [](const std::string& first, const std::string&) {
         BVKHPGL original;
         ASSERT_EQ(original.BeginWrite(PathOf(first)), 1);
         original.DrawLine(0, 0, 1, 0);
         {
           BVKHPGL copy = original;
           // The copy ends the file while the original still holds it; the original's next segment
           // is written before the epilogue, and the target is replaced when the original is
           // destroyed.
           copy.EndWrite();
         }
         original.DrawLine(1, 0, 2, 0);
       },
       TextFile(head + "PA0,0;PD;PA40,0;\nPA80,0;\n" + epilogue), "old"},
      {"nobody ends the file: the target stays",
       [](const std::string& first, const std::string&) {
         BVKHPGL original;
         ASSERT_EQ(original.BeginWrite(PathOf(first)), 1);
         original.DrawLine(0, 0, 1, 0);
         // Neither object calls EndWrite, so destroying both leaves the target old.
         BVKHPGL copy(original);
         copy.DrawLine(1, 0, 2, 0);
       },
       "old", "old"},
      {"assigned over an open file of its own, which nobody ended",
       [](const std::string& first, const std::string& second) {
         BVKHPGL original, other;
         ASSERT_EQ(original.BeginWrite(PathOf(first)), 1);
         ASSERT_EQ(other.BeginWrite(PathOf(second)), 1);
         other.DrawLine(0, 0, 0, 1);
         // other lets go of its unended second file, which stays old; the self-assignment keeps it
         // on the first file, which gets one epilogue though both objects end it.
         other = original;
         other = other;
         other.DrawLine(0, 0, 1, 0);
         original.EndWrite();
         other.EndWrite();
       },
       TextFile(head + "PA0,0;PD;PA40,0;\n" + epilogue), "old"},
  };
  const std::string dir = MakeFolder("copies");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string first = dir + "/first.plt", second = dir + "/second.plt";
    // Both targets start as old before each case, so the expectations show which ones were
    // replaced.
    WriteScratch("copies/first.plt", "old");
    WriteScratch("copies/second.plt", "old");
    c.run(first, second);
    EXPECT_EQ(ReadBytes(first), c.first);
    EXPECT_EQ(ReadBytes(second), c.second);
    EXPECT_EQ(FolderEntries(dir).size(), 2u) << "nothing left beside the targets";
  }
}

// A stream the caller puts into m_file is drawn into and ended as it is: the epilogue, then the
// close (the library replaces no target for it).
TEST(HpglWriter, AStreamOfTheCallersOwnIsEndedAsItIs) {
  const std::string path = ScratchDir() + "/own.plt";
  BVKHPGL writer;
  // Binary mode, so the line end stays a bare LF and TextFile is not applied; without BeginWrite
  // no prologue is written either.
  writer.m_file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(writer.m_file, nullptr);
  writer.DrawLine(0, 0, 1, 0);
  writer.EndWrite();
  EXPECT_EQ(writer.m_file, nullptr);
  EXPECT_EQ(ReadBytes(path), "PA0,0;PD;PA40,0;\nPU;PA0,0;SP;");
}
