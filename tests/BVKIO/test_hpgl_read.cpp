// The HP-GL plot reader on hand-made plots: pen moves, relative moves, circles, labels, runs
// of separators, whole lines, values near the double range; the warning box; the temporary
// command file (unique, removed on every way out, no collision between reads at once, a write
// that fails); plots through a pipe; memory that does not grow with separators or pairs.
#include "HPGL/BVKHPGL.h"
#include "fifo_feed.h"
#include "format_test_util.h"
#include "address_limit.h"

#include "bvkui.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace bvkio_test;
using bvk_test::RunWithGrowthLimit;

namespace {

struct Seg {
  double x1, y1, x2, y2;
};
struct Circ {
  double x, y, r;
};

std::string Describe(const ON_ClassArray<ON_Line>& lines, const ON_ClassArray<ON_Circle>& circles) {
  std::string text;
  char buffer[160];
  for (int i = 0; i < lines.Count(); i++) {
    std::snprintf(buffer, sizeof buffer, "line (%g,%g)-(%g,%g) ", lines[i].from.x, lines[i].from.y,
                  lines[i].to.x, lines[i].to.y);
    text += buffer;
  }
  for (int i = 0; i < circles.Count(); i++) {
    std::snprintf(buffer, sizeof buffer, "circle (%g,%g) r %g ", circles[i].Center().x,
                  circles[i].Center().y, circles[i].Radius());
    text += buffer;
  }
  return text;
}

std::string Expected(const std::vector<Seg>& segs, const std::vector<Circ>& circs) {
  ON_ClassArray<ON_Line> lines;
  ON_ClassArray<ON_Circle> circles;
  for (const Seg& s : segs)
    lines.Append(ON_Line(ON_3dPoint(s.x1, s.y1, 0), ON_3dPoint(s.x2, s.y2, 0)));
  for (const Circ& c : circs)
    circles.Append(ON_Circle(ON_3dPoint(c.x, c.y, 0), c.r));
  return Describe(lines, circles);
}

class HpglRead : public ::testing::Test {
protected:
  void SetUp() override {
    bvkui::ResetAll();
    folder_ = MakeFolder("temp_" + std::to_string(counter_++));
    scope_.reset(new TempFolderScope(&folder_));
  }
  void TearDown() override {
    scope_.reset();
    EXPECT_TRUE(bvkui::Script().Finish());
  }
  // Reads a plot text (without the warning box) into fresh arrays.
  int ReadText(const std::string& text, ON_ClassArray<ON_Line>& lines,
               ON_ClassArray<ON_Circle>& circles, CString& error) {
    return BVKHPGL::Read(PathOf(WriteScratch("plot.plt", text)), 0, lines, circles, error);
  }
  std::string folder_;
  std::unique_ptr<TempFolderScope> scope_;
  static int counter_;
};
int HpglRead::counter_ = 0;

} // namespace

TEST_F(HpglRead, PlotTexts) {
  std::string manyPairs = "PD;PA", manyExpected;
  std::vector<Seg> many;
  for (int i = 1; i <= 3000; i++) {
    manyPairs += std::to_string(i) + "," + std::to_string(-i) + (i < 3000 ? "," : ";");
    many.push_back({i - 1.0, 1.0 - i, double(i), double(-i)});
  }
  many[0].y1 = 0; // from the origin
  struct Case {
    const char* what;
    std::string plot;
    std::vector<Seg> lines;
    std::vector<Circ> circles = {};
  } cases[] = {
      {"absolute pairs with the pen down",
       "PD;PA100,0,100,100;",
       {{0, 0, 100, 0}, {100, 0, 100, 100}}},
      {"relative moves", "PU100,100;PR10,0;PD;PR0,10;", {{110, 100, 110, 110}}},
      {"a circle whatever the pen", "PU50,50;CI25;", {}, {{50, 50, 25}}},
      {"unpaired value ignored", "PD;PA10,20,30;", {{0, 0, 10, 20}}},
      {"lowercase and empty instructions", "pd;pa10,10;PA;PD;PA;", {}},
      {"a P without ';' starts a command", "PU0,0PD10,10;", {{0, 0, 10, 10}}},
      {"a file that ends inside a command", "PD;PA10,10", {{0, 0, 10, 10}}},
      {"decimals and signs", "PD;PA-2.5,1e1;", {{0, 0, -2.5, 10}}},
      // a run of separators is one separator
      {"blank after the letters", "PD;PA 10, 20;", {{0, 0, 10, 20}}},
      {"doubled commas", "PD;PA10,,20,,30,,40;", {{0, 0, 10, 20}, {10, 20, 30, 40}}},
      {"trailing separators", "PD;PA10,20, ,;", {{0, 0, 10, 20}}},
      // PR holds until PA: PU and PD pairs are relative meanwhile
      {"PR then PD pairs",
       "PR;PD10,0,0,10;PA;PD20,20;",
       {{0, 0, 10, 0}, {10, 0, 10, 10}, {10, 10, 20, 20}}},
      {"PR then PU", "PU5,5;PR;PU5,5;PD5,0;", {{10, 10, 15, 10}}},
      {"PA without numbers ends PR", "PR10,10;PA;PD30,30;", {{10, 10, 30, 30}}},
      // label text is text
      {"label with command letters", "PD;LBPA500,500;SPLIT\x03PA10,0;", {{0, 0, 10, 0}}},
      {"label right after numbers", "PA10,10LBPD99,99\x03PD;PA20,10;", {{10, 10, 20, 10}}},
      {"label terminator set by DT", "DT*;PD;LBPA7,7;*PA5,5;", {{0, 0, 5, 5}}},
      {"DT; restores the default", "DT*;DT;LBPD1,1;*\x03PD;PA2,0;", {{0, 0, 2, 0}}},
      {"label to the end of the file", "PD;PA1,0;LBPA9,9;", {{0, 0, 1, 0}}},
      // bad circles
      {"circles of no radius", "PU5,5;CI0;CI-5;CI;CI 0.0;CIx;CI7;", {}, {{5, 5, 7}}},
      // only finite lines and circles: ends, length and circumference
      {"relative moves past the double range",
       "PD;PR1e308,0,1e308,0,0,1;PA5,5,6,5;",
       {{0, 0, 1e308, 0}, {5, 5, 6, 5}}},
      {"a number beyond the range", "PD;PA1e309,0;PA1,1;PA2,2;", {{1, 1, 2, 2}}},
      {"a line longer than the range", "PU-1e308,0;PD1e308,0;PD1,0;", {{1e308, 0, 1, 0}}},
      {"circles too large or off the range", "CI1e308;CI1e307;PU1e309,0;CI5;", {}, {{0, 0, 1e307}}},
      // whole lines and numbers
      {"3000 pairs on one line", manyPairs, many},
      {"a number of 60 characters", "PD;PA" + std::string(58, '0') + "25,1;", {{0, 0, 25, 1}}},
      {"a device prologue and velocities",
       "\x1b.(;\x1b.I81;;17:\x1b.N;19:IN;SC;PU;RO90;IP;IW;VS20,1VS20,2SP1;PU;PA0,0;SP1;LT;\n"
       "PA0,0;PD;PA40,0;\nPU;PA0,0;SP;PG1;",
       {{0, 0, 40, 0}}},
  };
  for (const Case& c : cases) {
    ON_ClassArray<ON_Line> lines;
    ON_ClassArray<ON_Circle> circles;
    CString error;
    ASSERT_EQ(ReadText(c.plot, lines, circles, error), 1) << c.what;
    EXPECT_EQ(Describe(lines, circles), Expected(c.lines, c.circles)) << c.what;
  }
  EXPECT_TRUE(FolderEntries(folder_).empty());
}

TEST_F(HpglRead, AppendsToWhatTheArraysHold) {
  ON_ClassArray<ON_Line> lines;
  ON_ClassArray<ON_Circle> circles;
  lines.Append(ON_Line(ON_3dPoint(1, 1, 1), ON_3dPoint(2, 2, 2)));
  circles.Append(ON_Circle(ON_3dPoint(0, 0, 0), 3));
  CString error;
  ASSERT_EQ(ReadText("PD;PA1,0;CI2;", lines, circles, error), 1);
  EXPECT_EQ(Describe(lines, circles),
            Expected({{1, 1, 2, 2}, {0, 0, 1, 0}}, {{0, 0, 3}, {1, 0, 2}}));
}

TEST_F(HpglRead, WarnsAboutAFileThatIsNoPlotOfTheDrivers) {
  const std::wstring text =
      L"The PLT file does not appear to be a valid HPGL file.\n\nPlot files created by drivers "
      L"for the following plotters are supported : \nHewlett-Packard 7475A\nHewlett-Packard "
      L"7550A\nHewlett-Packard 7580B\nHewlett-Packard 7585B\nHewlett-Packard 7586B\n"
      L"Hewlett-Packard Draftmaster 1 (7595A)\nHewlett-Packard Draftmaster 2 (7596A)\n"
      L"Hewlett-Packard Draftpro (7570A)\nHewlett-Packard Draftpro-DXL (7575A)\nHewlett-Packard "
      L"Draftpro-EXL (7576A)\n\nAn attempt will be made to read the PLT file and extract any "
      L"geometric data, if possible.";
  ON_ClassArray<ON_Line> lines;
  ON_ClassArray<ON_Circle> circles;
  CString error;
  bvkui::Script().AnswerMessageBox(IDOK, L"Warning");
  ASSERT_EQ(BVKHPGL::Read(PathOf(WriteScratch("plain.plt", "PD;PA1,1;")), 1, lines, circles, error),
            1);
  EXPECT_EQ(lines.Count(), 1) << "read all the same";
  // No owner window, the exclamation icon and OK (48); the transcript shows line ends as \n.
  std::wstring shown;
  for (wchar_t c : text)
    shown += c == L'\n' ? std::wstring(L"\\n") : std::wstring(1, c);
  const std::wstring box = L"[message-box] owner=\"\" caption=\"Warning\" type=48 text=\"" + shown;
  EXPECT_NE(bvkui::Transcript().Text().find(box), std::wstring::npos) << bvkui::Transcript().Utf8();
  // No box for a driver's plot, nor when warn is 0.
  ASSERT_EQ(BVKHPGL::Read(PathOf(WriteScratch("driver.plt", "\x1b.(;PD;PA1,1;")), 1, lines, circles,
                          error),
            1);
  ASSERT_EQ(BVKHPGL::Read(PathOf(WriteScratch("plain.plt", "PD;PA1,1;")), 0, lines, circles, error),
            1);
  EXPECT_EQ(lines.Count(), 3);

  FILE* file = std::fopen(WriteScratch("check.plt", "\x1b.PA").c_str(), "rb");
  BVKHPGL::CheckFile(file, 1);
  EXPECT_EQ(std::fgetc(file), 'P') << "left after the first two bytes";
  std::fclose(file);
}

TEST_F(HpglRead, Failures) {
  ON_ClassArray<ON_Line> lines;
  ON_ClassArray<ON_Circle> circles;
  CString error;
  EXPECT_EQ(BVKHPGL::Read(PathOf(ScratchDir() + "/missing.plt"), 0, lines, circles, error), 0);
  EXPECT_STREQ(error, _T("Unable to read HPGL file"));

  const std::string plot = WriteScratch("fail.plt", "PD;PA1,1;");
  const std::string missing = folder_ + "/missing";
  {
    TempFolderScope noFolder(&missing);
    error.Empty();
    EXPECT_EQ(BVKHPGL::Read(PathOf(plot), 0, lines, circles, error), 0);
    EXPECT_STREQ(error, _T("Unable to write temporary file"));
  }
  {
    TempFolderScope unsetWithMissingTmpdir(nullptr, &missing);
    error.Empty();
    EXPECT_EQ(BVKHPGL::Read(PathOf(plot), 0, lines, circles, error), 0);
    EXPECT_STREQ(error, _T("Unable to write temporary file"));
  }
  {
    const std::string empty;
    TempFolderScope blank(&empty);
    error.Empty();
    EXPECT_EQ(BVKHPGL::Read(PathOf(plot), 0, lines, circles, error), 0);
    EXPECT_STREQ(error, _T("Unable to write temporary file"));
  }
  EXPECT_EQ(lines.Count(), 0);
  EXPECT_TRUE(FolderEntries(folder_).empty());

  EXPECT_EQ(BVKHPGL::CreateObjects(PathOf(folder_ + "/none.txt"), lines, circles, error), 0);
  EXPECT_STREQ(error, _T("Unable to read temporary file"));
  FILE* file = std::fopen(plot.c_str(), "r");
  EXPECT_EQ(BVKHPGL::CreateCommands(file, PathOf(missing + "/x.txt"), error), 0);
  EXPECT_STREQ(error, _T("Unable to write temporary file"));
}

// A command file that cannot be written whole (a full disk, here a file-size limit) fails the
// read: nothing is appended and the file is removed.
TEST_F(HpglRead, CommandFileWriteFailure) {
  std::string plot = "PD;";
  for (int i = 0; i < 20000; i++)
    plot += "PA" + std::to_string(i) + ",1;";
  const std::string path = WriteScratch("large.plt", plot);
  const std::string commands = folder_ + "/commands.txt";
  ON_ClassArray<ON_Line> lines;
  ON_ClassArray<ON_Circle> circles;
  CString readError, copyError;
  int read = -1, copied = -1;
  {
    // Writes past 16 KiB fail (EFBIG) instead of raising SIGXFSZ, for this block only.
    rlimit saved;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved;
    limit.rlim_cur = 16 * 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    read = BVKHPGL::Read(PathOf(path), 0, lines, circles, readError);
    copied = BVKHPGL::CreateCommands(std::fopen(path.c_str(), "r"), PathOf(commands), copyError);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
  }
  EXPECT_EQ(read, 0);
  EXPECT_STREQ(readError, _T("Unable to write temporary file"));
  EXPECT_EQ(lines.Count(), 0);
  EXPECT_EQ(copied, 0);
  EXPECT_STREQ(copyError, _T("Unable to write temporary file"));
  ::unlink(commands.c_str());
  EXPECT_TRUE(FolderEntries(folder_).empty());
  // Without the limit the same plot reads whole.
  ASSERT_EQ(BVKHPGL::Read(PathOf(path), 0, lines, circles, readError), 1);
  EXPECT_EQ(lines.Count(), 20000);
}

// The plot file is read once from its start, the driver test's two bytes included.
TEST_F(HpglRead, ThroughAPipe) {
  const std::string path = ScratchDir() + "/pipe.plt";
  bvk_test::FifoFeed feed(path, "PD;PA1,0;\nPA1,1;\n");
  ASSERT_TRUE(feed.Made());
  ON_ClassArray<ON_Line> lines;
  ON_ClassArray<ON_Circle> circles;
  CString error;
  ASSERT_EQ(BVKHPGL::Read(PathOf(path), 0, lines, circles, error), 1);
  EXPECT_EQ(Describe(lines, circles), Expected({{0, 0, 1, 0}, {1, 0, 1, 1}}, {}));
}

// Neither a run of separators nor the pairs of one long command are held: plots of 9 MB read
// while the process may grow by 16 MB (the line alone would take 36 MB in the wide build).
TEST_F(HpglRead, LongCommandsTakeNoMemoryPerNumber) {
  BVK_SKIP_WITHOUT_ADDRESS_LIMIT();
  std::string pairs = "PU";
  while (pairs.size() < (9u << 20))
    pairs += "1,2,";
  struct Case {
    const char* what;
    std::string plot;
    int lines;
  } cases[] = {
      {"a run of separators", "PD;PA1,1" + std::string(9u << 20, ',') + "2,2;", 2},
      {"a pen-up move of a million pairs", pairs + "3,4;PD5,4;", 1},
  };
  for (Case& c : cases) {
    const std::string path = WriteScratch("long.plt", c.plot);
    c.plot.clear();
    ON_ClassArray<ON_Line> warm; // the toolkit's storage is set up before the limit
    warm.Append(ON_Line());
    const std::string outcome = RunWithGrowthLimit(16u << 20, [&] {
      ON_ClassArray<ON_Line> lines;
      ON_ClassArray<ON_Circle> circles;
      CString error;
      return BVKHPGL::Read(PathOf(path), 0, lines, circles, error) == 1 && lines.Count() == c.lines
                 ? 0
                 : 1;
    });
    EXPECT_EQ(outcome, "exit 0") << c.what;
    ::unlink(path.c_str());
  }
  EXPECT_TRUE(FolderEntries(folder_).empty());
}

// A machine without `temp` in its environment, as most are here: the platform's TEMP is TMPDIR,
// else /tmp, as every Windows process has one. The command file is made there and removed.
TEST_F(HpglRead, ReadsWithoutTempInTheEnvironment) {
  const std::string plot = WriteScratch("plain.plt", "PD;PA10,0;");
  const std::string tmpdir = MakeFolder("tmpdir");
  for (const std::string* folder : {&tmpdir, static_cast<const std::string*>(nullptr)}) {
    SCOPED_TRACE(folder ? "TMPDIR set" : "no TMPDIR");
    TempFolderScope noTemp(nullptr, folder);
    ON_ClassArray<ON_Line> lines;
    ON_ClassArray<ON_Circle> circles;
    CString error;
    EXPECT_EQ(BVKHPGL::Read(PathOf(plot), 0, lines, circles, error), 1) << error.GetString();
    EXPECT_EQ(Describe(lines, circles), Expected({{0, 0, 10, 0}}, {}));
  }
  EXPECT_TRUE(FolderEntries(tmpdir).empty());
}

// The temporary file has a name of its own: a file or link called TempPlot.txt is neither
// written through nor removed, and nothing is left behind.
TEST_F(HpglRead, TemporaryFileIsUniqueAndRemoved) {
  const std::string target = WriteScratch("target.txt", "keep");
  ASSERT_EQ(::symlink(target.c_str(), (folder_ + "/TempPlot.txt").c_str()), 0);
  ON_ClassArray<ON_Line> lines;
  ON_ClassArray<ON_Circle> circles;
  CString error;
  ASSERT_EQ(ReadText("PD;PA1,1;", lines, circles, error), 1);
  EXPECT_EQ(lines.Count(), 1);
  EXPECT_EQ(ReadBytes(target), "keep");
  EXPECT_EQ(FolderEntries(folder_), std::vector<std::string>{"TempPlot.txt"});
}

// The stages on their own: CreateCommands writes one command per line.
TEST_F(HpglRead, CommandFile) {
  const std::string plot = WriteScratch("stages.plt", "\x1b.(;IN;SP1;VS20,1PU0,0PD10,10;LBPAPER\x03"
                                                      "CI5");
  const std::string commands = folder_ + "/commands.txt";
  FILE* file = std::fopen(plot.c_str(), "r");
  CString error;
  ASSERT_EQ(BVKHPGL::CreateCommands(file, PathOf(commands), error), 1);
  EXPECT_EQ(ReadBytes(commands), "SP1\r\nS20,1PU0,0PD10,10\r\nCI5\r\n");

  ON_ClassArray<ON_Line> lines;
  ON_ClassArray<ON_Circle> circles;
  ASSERT_EQ(BVKHPGL::CreateObjects(PathOf(commands), lines, circles, error), 1);
  EXPECT_EQ(Describe(lines, circles), Expected({}, {{0, 0, 5}}));

  TCHAR line[] = _T("PA1, ,2,,3,4.5e1\n");
  double values[1000];
  int count = -1;
  BVKHPGL::GetPoints(line, values, count);
  ASSERT_EQ(count, 4);
  EXPECT_EQ(values[3], 45.0);
  TCHAR noLastSeparator[] = _T("PA1,2");
  BVKHPGL::GetPoints(noLastSeparator, values, count);
  EXPECT_EQ(count, 1) << "text after the last separator is no number";
  std::string long1500 = "PA";
  for (int i = 0; i < 1500; i++)
    long1500 += "1,";
  CString text(long1500.c_str());
  BVKHPGL::GetPoints(text.GetBuffer(), values, count);
  EXPECT_EQ(count, 1000) << "the caller's buffer holds 1000";
}

// Reads at once in one temp folder: each gets its own command file and its own result.
TEST_F(HpglRead, ReadsAtOnceDoNotCollide) {
  const int kThreads = 4, kReads = 25;
  std::vector<std::string> plots;
  for (int t = 0; t < kThreads; t++) {
    std::string plot = "PD;";
    for (int i = 0; i <= t; i++)
      plot += "PA" + std::to_string(100 * (t + 1)) + "," + std::to_string(i) + ";";
    plots.push_back(WriteScratch("thread" + std::to_string(t) + ".plt", plot));
  }
  std::vector<int> failures(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; t++) {
    threads.emplace_back([&, t] {
      for (int r = 0; r < kReads; r++) {
        ON_ClassArray<ON_Line> lines;
        ON_ClassArray<ON_Circle> circles;
        CString error;
        const int ok = BVKHPGL::Read(PathOf(plots[t]), 0, lines, circles, error);
        if (!ok || lines.Count() != t + 1 || lines[0].to.x != 100.0 * (t + 1)) failures[t]++;
      }
    });
  }
  for (std::thread& t : threads)
    t.join();
  for (int t = 0; t < kThreads; t++)
    EXPECT_EQ(failures[t], 0) << "thread " << t;
  EXPECT_TRUE(FolderEntries(folder_).empty());
}
