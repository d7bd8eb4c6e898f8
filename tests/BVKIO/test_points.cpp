// Point text files: every layout and delimiter set read as an independent parser (Python's
// csv module, in the test) reads them, long lines included; the layouts' edge cases; memory
// that does not grow with unused fields or runs of delimiters; Write then Read; the
// line-cleaning functions.
#include "TXT/BVKTXT.h"
#include "format_test_util.h"
#include "address_limit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>

using namespace bvkio_test;

namespace {

// The independent reading: delimiters become one separator for csv.reader, empty fields are
// dropped, and the fields go by layout. Numbers are the leading decimal (or integer) of a
// field as Python reads it. One line per point: number|x|y|z|description in hex code points.
const char kPythonReader[] = R"PY(
import csv, io, math, re, sys
layouts = [['x','y','z'], ['n','x','y','z'], ['x','y','z','d'], ['n','x','y','z','d'],
           ['y','x','z'], ['n','y','x','z'], ['y','x','z','d'], ['n','y','x','z','d']]
dec = re.compile(r'\s*([+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?)')
num = re.compile(r'\s*([+-]?\d+)')
def real(f):
    m = dec.match(f)
    return float(m.group(1)) if m else 0.0
def integer(f):
    m = num.match(f)
    return max(-2**31, min(2**31 - 1, int(m.group(1)))) if m else 0
def read(path, layout, delims):
    text = open(path, 'rb').read().decode('latin-1').replace('\r\n', '\n')
    out = []
    for raw in text.split('\n'):
        line = re.split('[\r\n]', raw)[0]
        if not line or not 0 <= layout < 8:
            continue
        joined = ''.join('\x1f' if c in delims else c for c in line)
        fields = [f for f in next(csv.reader(io.StringIO(joined), delimiter='\x1f', quoting=csv.QUOTE_NONE)) if f]
        names = layouts[layout]
        if len(fields) < names.index('z') + 1:
            continue
        p = {'n': 0, 'x': 0.0, 'y': 0.0, 'z': 0.0, 'd': ''}
        for name, f in zip(names, fields):
            p[name] = integer(f) if name == 'n' else f if name == 'd' else real(f)
        out.append('%d|%r|%r|%r|%s\n' % (p['n'], p['x'], p['y'], p['z'], ''.join('%02x' % ord(c) for c in p['d'])))
    return ''.join(out)
# Each job line: file layout delimiters-in-hex output
for job in open(sys.argv[1]).read().split('\n'):
    if job:
        path, layout, delims, target = job.split(' ')
        open(target, 'w').write(read(path, int(layout), bytes.fromhex(delims).decode('latin-1')))
)PY";

// Two lowercase hex digits per byte, the form bytes.fromhex reads on the Python side; for example
// ",; \t" gives "2c3b2009".
std::string Hex(const std::string& bytes) {
  std::string text;
  char b[4];
  for (unsigned char c : bytes) {
    std::snprintf(b, sizeof b, "%02x", c);
    text += b;
  }
  return text;
}

// The same form as the Python side prints (repr of a float is its shortest round trip).
std::string Repr(double v) {
  char buffer[64];
  for (int precision = 1; precision <= 17; precision++) {
    std::snprintf(buffer, sizeof buffer, "%.*g", precision, v);
    if (std::strtod(buffer, nullptr) == v) break;
  }
  std::string text = buffer;
  // After the loop "inf" already round-trips; the sign decides which of Python's two forms is
  // returned.
  if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
  // Python writes 1e+16 for 1e16 and 100.0 for 100.
  const std::size_t e = text.find('e');
  if (e != std::string::npos) {
    std::string mantissa = text.substr(0, e), exponent = text.substr(e + 1);
    const char sign = exponent[0] == '-' ? '-' : '+';
    exponent = exponent.substr(exponent[0] == '-' || exponent[0] == '+' ? 1 : 0);
    // Leading zeros are stripped only down to two digits, since Python's exponent also has at
    // least two.
    while (exponent.size() > 2 && exponent[0] == '0')
      exponent.erase(0, 1);
    const int value = std::atoi(exponent.c_str());
    if (value < 16 && sign == '+') { // Python prints these in full
      std::snprintf(buffer, sizeof buffer, "%.1f", v);
      return buffer;
    }
    return mantissa + "e" + sign + (exponent.size() < 2 ? "0" : "") + exponent;
  }
  // A whole number such as 3 gets ".0", as Python writes 3.0; inf and nan are left as they are.
  if (text.find('.') == std::string::npos && text.find("inf") == std::string::npos &&
      text.find("nan") == std::string::npos)
    text += ".0";
  return text;
}

// One line per point in the Python reader's form; each description character is masked to its low
// byte so it gives two hex digits, matching ord() of the latin-1 text.
std::string Describe(const ON_ClassArray<BVK3dPoint>& points) {
  std::string text;
  for (int i = 0; i < points.Count(); i++) {
    const BVK3dPoint& p = points[i];
    std::string description;
    const CString& d = p.m_description;
    char b[4];
    for (int k = 0; k < d.GetLength(); k++) {
      std::snprintf(b, sizeof b, "%02x", static_cast<unsigned>(d[k]) & 0xFFu);
      description += b;
    }
    text += std::to_string(p.m_number) + "|" + Repr(p.m_point.x) + "|" + Repr(p.m_point.y) + "|" +
            Repr(p.m_point.z) + "|" + description + "\n";
  }
  return text;
}

// A file of mixed lines: numbers in many forms, descriptions, runs of delimiters at both
// ends and inside, short lines, empty lines, lines of 300 characters and more, CR LF ends.
std::string PointFile(const std::string& delimiters, unsigned seed) {
  // A fixed seed per delimiter set makes each file the same on every run; pick(n) returns 0 to
  // n-1.
  std::mt19937 random(seed);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  // Besides plain numbers, the list holds forms that parse only in part ("5abc", "1e"), values
  // beyond int range, text that reads as 0, and "3,5", which splits when ',' is a delimiter.
  const char* numbers[] = {"1",    "-2.5", "+3.",        ".25",          "1e3", "-4.5E-2",
                           "007",  "12.7", "2147483648", "-99999999999", "x",   "5abc",
                           "0X10", "inf",  "1e",         "-.5e+1",       "3,5"};
  // One word holds a byte above 127, so descriptions go through the latin-1 path on both sides.
  const char* words[] = {"Hill", "top", "K\xe9nig", "A-1", "#7", "\"quoted\"", "n/a"};
  std::string text;
  for (int line = 0; line < 60; line++) {
    // One line in ten is empty; kind 1 gives 1 to 3 fields (often too few), kind 2 a 300-character
    // number, kind 3 a 300-character description, the rest 3 to 6 fields.
    const int kind = pick(10);
    if (kind == 0) {
      text += "\n";
      continue;
    }
    // One random delimiter, then each further one with a chance of 1 in 3, so runs of mixed
    // delimiters occur.
    auto sep = [&] {
      std::string s(
          1, delimiters[static_cast<std::size_t>(pick(static_cast<int>(delimiters.size())))]);
      while (pick(3) == 0)
        s += delimiters[static_cast<std::size_t>(pick(static_cast<int>(delimiters.size())))];
      return s;
    };
    std::string l = pick(4) == 0 ? sep() : "";
    const int fields = kind == 1 ? pick(3) + 1 : pick(4) + 3;
    for (int f = 0; f < fields; f++) {
      if (f) l += sep();
      if (kind == 2 && f == 1)
        l += std::string(300, '0') + "1.5"; // a 300-character number
      else if (pick(5) == 0)
        l += words[pick(7)];
      else
        l += numbers[pick(17)];
    }
    if (kind == 3) { // a 300-character description and more fields after it
      l += sep() + std::string(300, 'd') + sep() + "after";
    }
    if (pick(4) == 0) l += sep();
    text += l + (pick(3) == 0 ? "\r\n" : "\n");
  }
  // The last line has no line break; both readers must still return it as a point.
  return text + "9" + delimiters.substr(0, 1) + "8" + delimiters.substr(0, 1) + "7"; // no break
}

} // namespace

TEST(PointFiles, EveryLayoutAndDelimiterSetAsAnIndependentParserReadsThem) {
  const std::string python = BVK_PYTHON3;
  if (python.empty()) GTEST_SKIP() << "python3 is not installed";
  const std::string script = WriteScratch("points_reader.py", kPythonReader);
  // Single delimiters, mixed sets, and characters such as '|' and ':' that the defaults do not
  // cover.
  const std::string sets[] = {",", " ", "\t", ";", ",; \t", ", ", ";\t", "|", ",|:"};
  struct Job {
    std::string file, set, expected;
    int layout;
  };
  std::vector<Job> jobs;
  std::string jobText;
  unsigned seed = 1;
  for (const std::string& set : sets) {
    const std::string file =
        WriteScratch("points" + std::to_string(seed) + ".txt", PointFile(set, seed));
    seed++;
    // Layouts -1 and 8 lie outside 0 to 7; both readers must give no points for them. The file
    // name uses layout + 1, so -1 gives ".0".
    for (int layout = -1; layout <= 8; layout++) {
      const std::string expected = file + "." + std::to_string(layout + 1) + ".expected";
      jobs.push_back({file, set, expected, layout});
      // The Python side splits a job line at single blanks, so none of the scratch paths may
      // contain one.
      jobText += file + " " + std::to_string(layout) + " " + Hex(set) + " " + expected + "\n";
    }
  }
  const std::string command =
      "'" + python + "' '" + script + "' '" + WriteScratch("points.jobs", jobText) + "'";
  // One Python run writes every expected file before any is compared.
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  for (const Job& job : jobs) {
    ON_ClassArray<BVK3dPoint> points;
    CString error;
    // Read answers 1 even for a layout it does not know.
    ASSERT_EQ(BVKTXT::Read(PathOf(job.file), job.layout, CString(job.set.c_str()), &points, error),
              1);
    EXPECT_EQ(Describe(points), ReadBytes(job.expected))
        << "layout " << job.layout << " delimiters '" << job.set << "'";
    if (job.layout >= 0 && job.layout < 8) {
      // For valid layouts, more than 10 points show that the comparison is not of two empty texts.
      EXPECT_GT(points.Count(), 10);
    }
  }
}

TEST(PointFiles, LayoutCases) {
  struct Case {
    const char* what;
    int layout;
    const char* delimiters;
    std::string text;
    std::string points;
  } cases[] = {
      {"layout 0 with commas", 0, ",", "1.5,2,3\n", "0|1.5|2.0|3.0|\n"},
      {"northing first", 4, " ", "100.0 200.0 5.0\n", "0|200.0|100.0|5.0|\n"},
      {"one field of description", 2, " \t", "1 2 3 Hill top\n", "0|1.0|2.0|3.0|48696c6c\n"},
      {"runs and ends of delimiters", 0, ",", ",,1,,2,,3,\n", "0|1.0|2.0|3.0|\n"},
      {"too few fields", 1, " ", "1 2 3\n", ""},
      {"no such layout", 8, " ", "1 2 3\n", ""},
      {"number fields", 1, ",", "12.7,1,2,3\n-4x,1,2,3\nN,1,2,3\n",
       "12|1.0|2.0|3.0|\n-4|1.0|2.0|3.0|\n0|1.0|2.0|3.0|\n"},
      {"description optional", 7, ";", "5;1;2;3\n6;1;2;3;d;e\n",
       "5|2.0|1.0|3.0|\n6|2.0|1.0|3.0|64\n"},
      {"empty lines and no last break", 3, " ", "\n1 2 3 4\n\n\n5 6 7 8 top",
       "1|2.0|3.0|4.0|\n5|6.0|7.0|8.0|746f70\n"},
      {"a lone CR ends the line", 0, " ", "1 2\r3\n4 5 6\n", "0|4.0|5.0|6.0|\n"},
  };
  for (const Case& c : cases) {
    ON_ClassArray<BVK3dPoint> points;
    // No expected text holds this point, so each case also shows that Read empties the array
    // first.
    points.Append(BVK3dPoint(ON_3dPoint(9, 9, 9), 9, CString(_T("old"))));
    CString error;
    ASSERT_EQ(BVKTXT::Read(PathOf(WriteScratch("case.txt", c.text)), c.layout,
                           CString(c.delimiters), &points, error),
              1)
        << c.what;
    EXPECT_EQ(Describe(points), c.points) << c.what;
  }
  // A delimiter set longer than 255 characters is used whole.
  std::string many;
  // Every byte from 1 to 255 except line breaks, digits, '.' and '-'; such a set splits
  // "1\xff2ab3" at 0xff, 'a' and 'b' into 1, 2 and 3.
  for (int c = 1; c < 256; c++)
    if (c != '\n' && c != '\r' && (c < '0' || c > '9') && c != '.' && c != '-') many += char(c);
  many += "\xff";
  ASSERT_GT(many.size(), 200u);
  ON_ClassArray<BVK3dPoint> points;
  CString error;
  ASSERT_EQ(BVKTXT::Read(PathOf(WriteScratch("many.txt", "1\xff"
                                                         "2ab3\n")),
                         0, CString(many.c_str()), &points, error),
            1);
  EXPECT_EQ(Describe(points), "0|1.0|2.0|3.0|\n");

  points.Append(BVK3dPoint());
  // Reading a missing file gives 0 and the message, and still empties the array.
  EXPECT_EQ(BVKTXT::Read(PathOf(ScratchDir() + "/missing.txt"), 0, CString(","), &points, error),
            0);
  EXPECT_STREQ(error, _T("Error reading point file"));
  EXPECT_EQ(points.Count(), 0) << "emptied also when the file cannot be read";
}

// Only the fields a layout uses are kept: a line of a million fields, or of 9 MB of delimiters,
// reads while the process may grow by 16 MB (the line alone would take 36 MB in the wide build).
TEST(PointFiles, UnusedFieldsAndRunsOfDelimitersTakeNoMemory) {
  BVK_SKIP_WITHOUT_ADDRESS_LIMIT();
  // One point with a description, then pairs " 9 8" until the line passes 9 MB; layout 3 uses only
  // the first five fields.
  std::string manyFields = "7 1 2 3 top";
  while (manyFields.size() < (9u << 20))
    manyFields += " 9 8";
  struct Case {
    const char* what;
    std::string text;
    int layout;
    std::string points;
  } cases[] = {
      {"a line of a million fields", manyFields + "\n4 5 6 7\n", 3,
       "7|1.0|2.0|3.0|746f70\n4|5.0|6.0|7.0|\n"},
      {"a run of 9 MB of delimiters", "1" + std::string(9u << 20, ' ') + "2 3\n", 0,
       "0|1.0|2.0|3.0|\n"},
  };
  for (Case& c : cases) {
    const std::string path = WriteScratch("long.txt", c.text);
    c.text.clear();
    ON_ClassArray<BVK3dPoint> warm; // the toolkit's storage is set up before the limit
    warm.Append(BVK3dPoint());
    // The reply "exit 0" means the work returned 0, which happens only when the read succeeded and
    // gave exactly the expected points within 16 MB of growth.
    const std::string outcome = bvk_test::RunWithGrowthLimit(16u << 20, [&] {
      ON_ClassArray<BVK3dPoint> points;
      CString error;
      return BVKTXT::Read(PathOf(path), c.layout, CString(" "), &points, error) == 1 &&
                     Describe(points) == c.points
                 ? 0
                 : 1;
    });
    EXPECT_EQ(outcome, "exit 0") << c.what;
    ::unlink(path.c_str());
  }
}

TEST(PointFiles, WriteThenRead) {
  ON_3dPointArray written;
  written.Append(ON_3dPoint(1, 2.5, -3));
  written.Append(ON_3dPoint(-0.0000004, 123456.7890123, 1e-7));
  written.Append(ON_3dPoint(98765.4321, -1.25, 0));
  const std::string path = ScratchDir() + "/written.txt";
  CString error;
  ASSERT_EQ(BVKTXT::Write(PathOf(path), written, ',', error), 1);
  // Six decimals with CR LF ends: -0.0000004 prints as "-0.000000" and 1e-7 as "0.000000".
  EXPECT_EQ(ReadBytes(path), "1.000000,2.500000,-3.000000\r\n"
                             "-0.000000,123456.789012,0.000000\r\n"
                             "98765.432100,-1.250000,0.000000\r\n");
  ON_ClassArray<BVK3dPoint> read;
  ASSERT_EQ(BVKTXT::Read(PathOf(path), 0, CString(","), &read, error), 1);
  ASSERT_EQ(read.Count(), written.Count());
  for (int i = 0; i < read.Count(); i++)
    for (int k = 0; k < 3; k++)
      EXPECT_NEAR(read[i].m_point[k], written[i][k], 5e-7) << i << " " << k;

  ASSERT_EQ(BVKTXT::Write(PathOf(path), written, '\t', error), 1);
  ASSERT_EQ(BVKTXT::Read(PathOf(path), 0, CString("\t"), &read, error), 1);
  EXPECT_EQ(read.Count(), 3);

  // An empty array writes an empty file and still answers 1.
  ASSERT_EQ(BVKTXT::Write(PathOf(path), ON_3dPointArray(), ',', error), 1);
  EXPECT_EQ(ReadBytes(path), "");
  EXPECT_EQ(BVKTXT::Write(PathOf(ScratchDir() + "/no/such/x.txt"), written, ',', error), 0);
  EXPECT_STREQ(error, _T("Unable to write to file"));
}

TEST(PointFiles, LineCleaning) {
  TCHAR line[] = _T("1\t\"2\",3;4 5\r\nrest");
  // Tab, quote, comma and semicolon become blanks one for one, and the line ends at the CR:
  // "1\t\"2\",3;4 5" becomes "1  2  3 4 5".
  BVKTXT::CleanLine(line);
  EXPECT_STREQ(line, _T("1  2  3 4 5"));
  TCHAR other[] = _T("a|b,c\nd");
  // With "|" given, only '|' becomes a blank; the comma stays, and the line ends at '\n'.
  BVKTXT::CleanLine(other, CString(_T("|")));
  EXPECT_STREQ(other, _T("a b,c"));
  TCHAR text[] = _T("abc\rdef");
  // A lone CR is also a line end and cuts off "def".
  BVKTXT::RemoveNewLine(text);
  EXPECT_STREQ(text, _T("abc"));
  TCHAR none[] = _T("abc");
  BVKTXT::RemoveNewLine(none);
  EXPECT_STREQ(none, _T("abc"));
}

TEST(PointFiles, PointRecord) {
  BVK3dPoint a(ON_3dPoint(1, 2, 3), 7, CString(_T("top")));
  BVK3dPoint b;
  // A default record has number 0 and an empty description.
  EXPECT_EQ(b.m_number, 0);
  EXPECT_TRUE(b.m_description.IsEmpty());
  b = a;
  EXPECT_EQ(b.m_point, ON_3dPoint(1, 2, 3));
  EXPECT_EQ(b.m_number, 7);
  EXPECT_STREQ(b.m_description, _T("top"));
  b.Set(ON_3dPoint(0, 0, 1), 2, CString(_T("x")));
  BVK3dPoint c(b);
  EXPECT_EQ(c.m_number, 2);
  EXPECT_STREQ(c.m_description, _T("x"));
}
