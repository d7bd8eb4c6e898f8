// The HP-GL plot reader: the plot's commands are copied into a temporary command file, one
// per line, and the pen moves and circles of that file become lines and circles.
//
// The temporary file gets a name of its own in the folder that `temp` names and is created
// exclusively (never through an existing file or link), so reads do not collide; Read removes
// it on every way out. Every write to it is checked: a command file cut short (a full disk)
// fails the read instead of answering with part of the plot. The plot file is read once from
// its start (the two bytes of the driver test included), never rewound, so a pipe reads too.
// Lines are interpreted as they are read: a line's numbers are used one pair at a time and
// neither the line nor its list of numbers is held, so a run of separators costs nothing.
// Lines and circles that are not finite (ends, length, circumference) are not appended.
#include "StdAfx.h"

#include "BVKHPGL.h"
#include "BVKIOFile.h"
#include "BVKIOGuard.h"
#include "BVKIOText.h"
#include "BVKGeo.h"

#include <cmath>
#include <memory>
#include <vector>

namespace {

const int kEscape = 27;
const int kEndOfText = 3;       // the label terminator until a DT instruction sets another
const int kStoredValues = 1000; // what the caller's buffer of GetPoints holds

const TCHAR kNotAPlot[] =
    _T("The PLT file does not appear to be a valid HPGL file.\n\nPlot files created by drivers ")
    _T("for the following plotters are supported : \nHewlett-Packard 7475A\nHewlett-Packard ")
    _T("7550A\nHewlett-Packard 7580B\nHewlett-Packard 7585B\nHewlett-Packard 7586B\n")
    _T("Hewlett-Packard Draftmaster 1 (7595A)\nHewlett-Packard Draftmaster 2 (7596A)\n")
    _T("Hewlett-Packard Draftpro (7570A)\nHewlett-Packard Draftpro-DXL (7575A)\nHewlett-Packard ")
    _T("Draftpro-EXL (7576A)\n\nAn attempt will be made to read the PLT file and extract any ")
    _T("geometric data, if possible.");

using bvkio::FilePtr;

// Closes the file; false when it or a write before it failed.
bool CloseWritten(FilePtr& file) {
  const bool written = !std::ferror(file.get());
  return std::fclose(file.release()) == 0 && written;
}

// The plot's characters in order, with room to give back the few looked at ahead.
class PlotSource {
public:
  explicit PlotSource(FILE* file) : m_file(file) {}
  int Get() { return m_pending > 0 ? m_back[--m_pending] : std::getc(m_file); }
  // The character given back last comes first; EOF is not given back.
  void Unget(int c) {
    if (c != EOF && m_pending < kRoom) m_back[m_pending++] = c;
  }

private:
  static const int kRoom = 4;
  FILE* m_file;
  int m_back[kRoom] = {};
  int m_pending = 0;
};

// The next character when it is `expected` (consumed); else it stays unread.
bool Next(PlotSource& plot, int expected) {
  const int c = plot.Get();
  if (c == expected) return true;
  plot.Unget(c);
  return false;
}

// A label's text runs up to its terminator (consumed) or the end of the file.
void SkipLabel(PlotSource& plot, int terminator) {
  for (int c = plot.Get(); c != EOF && c != terminator; c = plot.Get()) {
  }
}

bool Put(FILE* commands, int c) {
  return std::putc(c, commands) != EOF;
}

// Stage 1 over two open files. A command starts at an uppercase P, C or S and runs to its
// ";"; inside a P or C command each further P starts a line of its own. Label text (LB up
// to its terminator, which DT may set) is text, not commands. False at the first write that
// fails.
bool CopyCommands(PlotSource& plot, FILE* commands) {
  int terminator = kEndOfText;
  for (int c = plot.Get(); c != EOF; c = plot.Get()) {
    if (c == 'L' && Next(plot, 'B')) {
      SkipLabel(plot, terminator);
      continue;
    }
    if (c == 'D' && Next(plot, 'T')) {
      const int t = plot.Get();
      if (t == EOF) break;
      terminator = t == ';' ? kEndOfText : t;
      continue;
    }
    if (c != 'P' && c != 'C' && c != 'S') continue;
    const int start = c;
    if (!Put(commands, c)) return false;
    for (c = plot.Get(); c != EOF && c != ';'; c = plot.Get()) {
      if (c == 'L' && Next(plot, 'B')) { // a label right after the numbers ends the command
        SkipLabel(plot, terminator);
        break;
      }
      if (c == 'P' && start != 'S' && !Put(commands, '\n')) return false;
      if (!Put(commands, c)) return false;
    }
    if (!Put(commands, '\n')) return false;
    if (c == EOF) break;
  }
  return true;
}

// The numbers of a command line, one character at a time from its third: tokens end at ",",
// a blank or the line break, and a run of them is one separator (an empty token is none).
// Only the token being read is held.
class NumberScanner {
public:
  // True when `c` ended a token; its value is then in `value`.
  bool Take(TCHAR c, double& value) {
    if (c != ',' && c != ' ' && c != '\n') {
      m_token += c;
      return false;
    }
    if (m_token.empty()) return false;
    value = BVKGeoUtils::StringToDouble(&m_token[0]);
    m_token.clear();
    return true;
  }
  // Text after the last separator is no token.
  void Drop() { m_token.clear(); }

private:
  bvkio::tstring m_token;
};

enum Command { kOther, kPenUp, kPenDown, kAbsolute, kRelative, kCircle };

Command CommandOf(int a, int b) {
  if (a == 'P') {
    switch (b) {
    case 'U':
      return kPenUp;
    case 'D':
      return kPenDown;
    case 'A':
      return kAbsolute;
    case 'R':
      return kRelative;
    default:
      return kOther;
    }
  }
  return a == 'C' && b == 'I' ? kCircle : kOther;
}

// A line or circle is kept only when it can serve as a curve: finite ends and a finite length
// (a line may have the length 0: a stroke of zero length is one), finite circumference.
bool IsFinite(const ON_Line& line) {
  return line.from.IsValid() && line.to.IsValid() && std::isfinite(line.Length());
}

bool IsFinite(const ON_Circle& circle) {
  return circle.IsValid() && std::isfinite(circle.Circumference());
}

// Reads past the rest of the line (its break included); false at the end of the file.
bool SkipLine(FILE* commands) {
  for (int c = std::getc(commands); c != EOF; c = std::getc(commands))
    if (c == '\n') return true;
  return false;
}

// The pen state of stage 2. PR makes the pen moves relative until PA.
struct Pen {
  ON_3dPoint current = ON_3dPoint(0.0, 0.0, 0.0);
  bool down = false;
  bool relative = false;

  void MoveTo(double x, double y, ON_ClassArray<ON_Line>& lines) {
    const ON_3dPoint target =
        relative ? ON_3dPoint(current.x + x, current.y + y, 0.0) : ON_3dPoint(x, y, 0.0);
    if (down) {
      const ON_Line line(current, target);
      if (IsFinite(line)) lines.Append(line);
    }
    current = target;
  }
};

// The parameters of one move or circle line, read up to its break; false at the end of the
// file. A move takes its values in pairs (an unpaired last one is ignored); a circle takes its
// first value as the radius and ignores the rest.
bool Parameters(FILE* commands, Command command, Pen& pen, ON_ClassArray<ON_Line>& lines,
                ON_ClassArray<ON_Circle>& circles, NumberScanner& numbers) {
  double x = 0.0, value = 0.0;
  bool haveX = false;
  for (int c = std::getc(commands); c != EOF; c = std::getc(commands)) {
    if (!numbers.Take(static_cast<TCHAR>(c), value)) {
      if (c == '\n') return true;
      continue;
    }
    if (command == kCircle) {
      const ON_Circle circle(pen.current, value);
      if (IsFinite(circle)) circles.Append(circle);
      return c == '\n' || SkipLine(commands);
    }
    if (!haveX) {
      x = value;
      haveX = true;
    } else {
      pen.MoveTo(x, value, lines);
      haveX = false;
    }
    if (c == '\n') return true;
  }
  numbers.Drop();
  return false;
}

// Stage 2 over an open command file. Each line is told by its first two characters; it has
// parameters when a third character other than the line break follows.
void Interpret(FILE* commands, ON_ClassArray<ON_Line>& lines, ON_ClassArray<ON_Circle>& circles) {
  Pen pen;
  NumberScanner numbers;
  for (;;) {
    const int a = std::getc(commands);
    if (a == EOF) return;
    if (a == '\n') continue;
    const int b = std::getc(commands);
    if (b == EOF) return;
    if (b == '\n') continue;
    const Command command = a == 'S' ? kOther : CommandOf(a, b);
    if (command == kPenUp) pen.down = false;
    if (command == kPenDown) pen.down = true;
    if (command == kAbsolute) pen.relative = false;
    if (command == kRelative) pen.relative = true;
    if (command == kOther) {
      if (!SkipLine(commands)) return;
      continue;
    }
    if (!Parameters(commands, command, pen, lines, circles, numbers)) return;
  }
}

void WarnUnlessDriverPlot(int first, int second, int warn) {
  if ((first != kEscape || second != '.') && warn)
    MessageBox(NULL, kNotAPlot, _T("Warning"), MB_ICONEXCLAMATION | MB_OK);
}

// The temporary command file of one read: created in the folder, removed when the read ends,
// whichever way it ends.
class TempCommandFile {
public:
  ~TempCommandFile() {
    if (m_created) _tremove(m_path.data());
  }
  // Null when the folder is unset or empty or the file cannot be created there.
  FILE* Create(const TCHAR* folder) {
    if (folder == nullptr || *folder == 0) return nullptr;
    m_path.assign(_tcslen(folder) + 64, 0);
    FILE* file =
        _tcreatetemp(folder, _T("TempPlot"), _T(".txt"), _T("w"), m_path.data(), m_path.size());
    m_created = file != nullptr;
    return file;
  }
  CString Path() const { return CString(m_path.data()); }

private:
  std::vector<TCHAR> m_path;
  bool m_created = false;
};

} // namespace

void BVKHPGL::CheckFile(FILE* file, int warn) {
  bvkio::Guard([&] { CheckFileUnguarded(file, warn); }, bvkio::Nothing);
}

void BVKHPGL::CheckFileUnguarded(FILE* file, int warn) {
  const int first = std::getc(file);
  const int second = first == EOF ? EOF : std::getc(file);
  WarnUnlessDriverPlot(first, second, warn);
}

// Out of memory the lines and circles appended so far go again.
int BVKHPGL::Read(const CString& path, int warn, ON_ClassArray<ON_Line>& lines,
                  ON_ClassArray<ON_Circle>& circles, CString& error) {
  const int lineCount = lines.Count(), circleCount = circles.Count();
  return bvkio::Guard([&] { return ReadUnguarded(path, warn, lines, circles, error); },
                      [&] {
                        bvkio::KeepFirst(lines, lineCount);
                        bvkio::KeepFirst(circles, circleCount);
                        return bvkio::Failed(0, error, "Unable to read HPGL file");
                      });
}

int BVKHPGL::ReadUnguarded(const CString& path, int warn, ON_ClassArray<ON_Line>& lines,
                           ON_ClassArray<ON_Circle>& circles, CString& error) {
  FilePtr plot(_tfopen(path, _T("r")));
  if (!plot) {
    error = _T("Unable to read HPGL file");
    return 0;
  }
  const int first = std::getc(plot.get());
  const int second = first == EOF ? EOF : std::getc(plot.get());
  WarnUnlessDriverPlot(first, second, warn);

  TempCommandFile temp;
  FilePtr commands(temp.Create(_tgetenv(_T("temp"))));
  if (!commands) {
    error = _T("Unable to write temporary file");
    return 0;
  }
  PlotSource source(plot.get());
  source.Unget(second);
  source.Unget(first);
  const bool copied = CopyCommands(source, commands.get());
  plot.reset();
  if (!CloseWritten(commands) || !copied) {
    error = _T("Unable to write temporary file");
    return 0;
  }
  return CreateObjects(temp.Path(), lines, circles, error);
}

int BVKHPGL::CreateCommands(FILE* plotFile, const CString& tempPath, CString& error) {
  return bvkio::Guard([&] { return CreateCommandsUnguarded(plotFile, tempPath, error); },
                      [&] { return bvkio::Failed(0, error, "Unable to write temporary file"); });
}

int BVKHPGL::CreateCommandsUnguarded(FILE* plotFile, const CString& tempPath, CString& error) {
  FilePtr plot(plotFile);
  FilePtr commands(_tfopen(tempPath, _T("w")));
  if (!commands) {
    error = _T("Unable to write temporary file");
    return 0;
  }
  std::rewind(plotFile);
  PlotSource source(plotFile);
  const bool copied = CopyCommands(source, commands.get());
  plot.reset();
  if (!CloseWritten(commands) || !copied) {
    error = _T("Unable to write temporary file");
    return 0;
  }
  return 1;
}

int BVKHPGL::CreateObjects(const CString& tempPath, ON_ClassArray<ON_Line>& lines,
                           ON_ClassArray<ON_Circle>& circles, CString& error) {
  const int lineCount = lines.Count(), circleCount = circles.Count();
  return bvkio::Guard([&] { return CreateObjectsUnguarded(tempPath, lines, circles, error); },
                      [&] {
                        bvkio::KeepFirst(lines, lineCount);
                        bvkio::KeepFirst(circles, circleCount);
                        return bvkio::Failed(0, error, "Unable to read temporary file");
                      });
}

int BVKHPGL::CreateObjectsUnguarded(const CString& tempPath, ON_ClassArray<ON_Line>& lines,
                                    ON_ClassArray<ON_Circle>& circles, CString& error) {
  FilePtr commands(_tfopen(tempPath, _T("r")));
  if (!commands) {
    error = _T("Unable to read temporary file");
    return 0;
  }
  Interpret(commands.get(), lines, circles);
  return 1;
}

void BVKHPGL::GetPoints(TCHAR* line, double* values, int& count) {
  bvkio::Guard([&] { GetPointsUnguarded(line, values, count); }, [&] { count = 0; });
}

void BVKHPGL::GetPointsUnguarded(TCHAR* line, double* values, int& count) {
  count = 0;
  if (line == nullptr || values == nullptr) return;
  std::size_t length = 0;
  while (line[length] != 0)
    length++;
  NumberScanner numbers;
  double value = 0.0;
  for (std::size_t i = 2; i < length && count < kStoredValues; i++)
    if (numbers.Take(line[i], value)) values[count++] = value;
}
