// The HP-GL plot reader: the plot's commands are copied into a temporary command file, one
// per line, and the pen moves and circles of that file become lines and circles.
//
// The temporary file gets a name of its own in the folder that `temp` names and is created
// exclusively (never through an existing file or link), so reads do not collide; Read removes
// it on every way out. Lines and numbers are read whole, whatever their length.
#include "StdAfx.h"

#include "BVKHPGL.h"
#include "BVKIOGuard.h"
#include "BVKIOText.h"
#include "BVKGeo.h"

#include <cmath>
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

// The next character when it is `expected` (consumed); else it stays unread.
bool Next(FILE* file, int expected) {
  const int c = std::getc(file);
  if (c == expected) return true;
  if (c != EOF) std::ungetc(c, file);
  return false;
}

// A label's text runs up to its terminator (consumed) or the end of the file.
void SkipLabel(FILE* plot, int terminator) {
  for (int c = std::getc(plot); c != EOF && c != terminator; c = std::getc(plot)) {
  }
}

void Put(FILE* commands, int c) {
  _fputtc(static_cast<TCHAR>(c), commands);
}

// Stage 1 over two open files. A command starts at an uppercase P, C or S and runs to its
// ";"; inside a P or C command each further P starts a line of its own. Label text (LB up
// to its terminator, which DT may set) is text, not commands.
void CopyCommands(FILE* plot, FILE* commands) {
  int terminator = kEndOfText;
  for (int c = std::getc(plot); c != EOF; c = std::getc(plot)) {
    if (c == 'L' && Next(plot, 'B')) {
      SkipLabel(plot, terminator);
      continue;
    }
    if (c == 'D' && Next(plot, 'T')) {
      const int t = std::getc(plot);
      if (t == EOF) break;
      terminator = t == ';' ? kEndOfText : t;
      continue;
    }
    if (c != 'P' && c != 'C' && c != 'S') continue;
    const int start = c;
    Put(commands, c);
    for (c = std::getc(plot); c != EOF && c != ';'; c = std::getc(plot)) {
      if (c == 'L' && Next(plot, 'B')) { // a label right after the numbers ends the command
        SkipLabel(plot, terminator);
        break;
      }
      if (c == 'P' && start != 'S') Put(commands, '\n');
      Put(commands, c);
    }
    Put(commands, '\n');
    if (c == EOF) break;
  }
}

// The numbers of a command line from its third character: tokens end at ",", a blank or the
// line break, and a run of them is one separator; text after the last one is no token.
void Numbers(const TCHAR* line, std::vector<double>& values, std::size_t limit) {
  values.clear();
  std::size_t length = 0;
  while (line[length] != 0)
    length++;
  if (length <= 2) return;
  bvkio::tstring token;
  for (std::size_t i = 2; i < length && values.size() < limit; i++) {
    const TCHAR c = line[i];
    if (c != ',' && c != ' ' && c != '\n') {
      token += c;
      continue;
    }
    if (token.empty()) continue;
    values.push_back(BVKGeoUtils::StringToDouble(&token[0]));
    token.clear();
  }
}

// Stage 2 over an open command file. PR makes the pen moves relative until PA.
void Interpret(FILE* commands, ON_ClassArray<ON_Line>& lines, ON_ClassArray<ON_Circle>& circles) {
  ON_3dPoint current(0.0, 0.0, 0.0);
  bool penDown = false, relative = false;
  bvkio::tstring line;
  std::vector<double> values;
  while (bvkio::ReadLine(commands, line)) {
    if (line.size() < 2 || line[0] == 'S') continue;
    const TCHAR a = line[0], b = line[1];
    const bool hasParameters = line.size() > 2 && line[2] != '\n';
    bool move = false;
    if (a == 'P' && b == 'U') {
      penDown = false;
      move = true;
    } else if (a == 'P' && b == 'D') {
      penDown = true;
      move = true;
    } else if (a == 'P' && b == 'A') {
      relative = false;
      move = true;
    } else if (a == 'P' && b == 'R') {
      relative = true;
      move = true;
    } else if (a == 'C' && b == 'I') {
      if (!hasParameters) continue;
      Numbers(line.c_str(), values, 1);
      // A circle needs a radius above 0 (NaN and infinity are none).
      if (!values.empty() && values[0] > 0.0 && std::isfinite(values[0]))
        circles.Append(ON_Circle(current, values[0]));
      continue;
    }
    if (!move || !hasParameters) continue;
    Numbers(line.c_str(), values, static_cast<std::size_t>(-1));
    for (std::size_t i = 0; i + 1 < values.size(); i += 2) {
      ON_3dPoint target(values[i], values[i + 1], 0.0);
      if (relative) target = ON_3dPoint(current.x + values[i], current.y + values[i + 1], 0.0);
      if (penDown) lines.Append(ON_Line(current, target));
      current = target;
    }
  }
}

} // namespace

void BVKHPGL::CheckFile(FILE* file, int warn) {
  bvkio::Guard([&] { CheckFileUnguarded(file, warn); }, bvkio::Nothing);
}

void BVKHPGL::CheckFileUnguarded(FILE* file, int warn) {
  const int first = std::getc(file);
  const int second = first == EOF ? EOF : std::getc(file);
  if ((first != kEscape || second != '.') && warn)
    MessageBox(NULL, kNotAPlot, _T("Warning"), MB_ICONEXCLAMATION | MB_OK);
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
  FILE* plot = _tfopen(path, _T("r"));
  if (plot == nullptr) {
    error = _T("Unable to read HPGL file");
    return 0;
  }
  CheckFile(plot, warn);

  const TCHAR* folder = _tgetenv(_T("temp"));
  std::vector<TCHAR> tempPath(folder ? _tcslen(folder) + 64 : 1, 0);
  FILE* commands = folder && *folder ? _tcreatetemp(folder, _T("TempPlot"), _T(".txt"), _T("w"),
                                                    tempPath.data(), tempPath.size())
                                     : nullptr;
  if (commands == nullptr) {
    fclose(plot);
    error = _T("Unable to write temporary file");
    return 0;
  }
  std::rewind(plot);
  CopyCommands(plot, commands);
  fclose(plot);
  fclose(commands);

  const int result = CreateObjects(CString(tempPath.data()), lines, circles, error);
  _tremove(tempPath.data());
  return result;
}

int BVKHPGL::CreateCommands(FILE* plotFile, const CString& tempPath, CString& error) {
  return bvkio::Guard([&] { return CreateCommandsUnguarded(plotFile, tempPath, error); },
                      [&] { return bvkio::Failed(0, error, "Unable to write temporary file"); });
}

int BVKHPGL::CreateCommandsUnguarded(FILE* plotFile, const CString& tempPath, CString& error) {
  FILE* commands = _tfopen(tempPath, _T("w"));
  if (commands == nullptr) {
    fclose(plotFile);
    error = _T("Unable to write temporary file");
    return 0;
  }
  std::rewind(plotFile);
  CopyCommands(plotFile, commands);
  fclose(plotFile);
  fclose(commands);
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
  FILE* commands = _tfopen(tempPath, _T("r"));
  if (commands == nullptr) {
    error = _T("Unable to read temporary file");
    return 0;
  }
  Interpret(commands, lines, circles);
  fclose(commands);
  return 1;
}

void BVKHPGL::GetPoints(TCHAR* line, double* values, int& count) {
  bvkio::Guard([&] { GetPointsUnguarded(line, values, count); }, [&] { count = 0; });
}

void BVKHPGL::GetPointsUnguarded(TCHAR* line, double* values, int& count) {
  count = 0;
  if (line == nullptr || values == nullptr) return;
  std::vector<double> numbers;
  Numbers(line, numbers, kStoredValues);
  for (double v : numbers)
    values[count++] = v;
}
