// The HP-GL plot writer: prologue and velocities by plotter model, one or two instructions per
// line drawn, pen selections and the model's epilogue. The plot goes into a new file that
// replaces the target at EndWrite only when it is whole (bvkwin::AtomicFileWriter); copies of
// an object share its open file (PlotFile below).
#include "StdAfx.h"

#include "BVKHPGL.h"
#include "BVKIOGuard.h"

#include <climits>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>

namespace {

const double kUnitsPerMillimetre = 40.0; // a plotter unit is 0.025 mm
const double kUnitsPerInch = 1016.0;
const double kSameTolerance = 1e-5; // model units

const TCHAR kPrologue[] = _T("\x1b.(;\x1b.I81;;17:\x1b.N;19:IN;SC;PU;RO90;IP;IW;");
const TCHAR kVelocity15[] = _T("VS15;VS15;VS15;VS15;VS15;VS15;SP1;PU;PA0,0;SP1;LT;\n");
const TCHAR kVelocity20[] =
    _T("VS20,1VS20,2VS20,3VS20,4VS20,5VS20,6VS20,7VS20,8SP1;PU;PA0,0;SP1;LT;\n");
const TCHAR kVelocity40[] =
    _T("VS40,1VS40,2VS40,3VS40,4VS40,5VS40,6VS40,7VS40,8SP1;PU;PA0,0;SP1;LT;\n");
const TCHAR kEpilogue[] = _T("PU;PA0,0;SP;");

struct Plotter {
  const TCHAR* velocity;
  const TCHAR* epilogue;
};

const Plotter kPlotters[10] = {
    {kVelocity15, kEpilogue},                     // HP 7475A
    {kVelocity20, _T("PU;PA0,0;SP;PG1;")},        // HP 7550A
    {kVelocity20, kEpilogue},                     // HP 7580B
    {kVelocity20, kEpilogue},                     // HP 7585B
    {kVelocity20, _T("PU;PA0,0;SP;EC;PG1;EC1;")}, // HP 7586B
    {kVelocity40, kEpilogue},                     // Draftmaster 1 (7595A)
    {kVelocity40, kEpilogue},                     // Draftmaster 2 (7596A)
    {kVelocity20, kEpilogue},                     // Draftpro (7570A)
    {kVelocity40, kEpilogue},                     // Draftpro-DXL (7575A)
    {kVelocity40, kEpilogue},                     // Draftpro-EXL (7576A)
};

const Plotter* PlotterOf(int index) {
  return index >= 0 && index < 10 ? &kPlotters[index] : nullptr;
}

const TCHAR kWriteFailure[] = _T("Unable to write to target file.");

void SetText(TCHAR* target, const TCHAR* text) {
  _tcsncpy(target, text, 255);
  target[255] = 0;
}

// An open plot file and how many objects hold it. A copy of an object holds the file it copies
// (m_file) too: every holder draws into the same stream, which stays open until the last holder
// lets go of it. The file takes the target's place then if a holder ended it with EndWrite;
// otherwise (every holder destroyed or assigned over without EndWrite) it is abandoned and the
// target stays as it was.
struct PlotFile {
  bvkwin::AtomicFileWriter output;
  int holders = 1;
  bool ended = false;
  const TCHAR* epilogue = nullptr; // of the plotter of the last EndWrite
};

// The open plot files by their stream. A static of the library: objects of the caller that are
// destroyed after the library's statics find it gone and let go of nothing.
class PlotFiles {
public:
  ~PlotFiles() {
    std::lock_guard<std::mutex> guard(m_lock);
    m_files.clear(); // abandons what no holder finished
    s_gone = true;
  }
  void Add(FILE* file, std::unique_ptr<PlotFile> plot) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_files[file] = std::move(plot);
  }
  // One more holder of `file`, when it is a plot file of this library (a caller may set m_file
  // to a stream of its own).
  void Hold(FILE* file) {
    std::lock_guard<std::mutex> guard(m_lock);
    const auto found = m_files.find(file);
    if (found != m_files.end()) found->second->holders++;
  }
  // One holder lets go (having ended the file, with this epilogue, or not); the file is
  // handed out when that was its last holder.
  std::unique_ptr<PlotFile> LetGo(FILE* file, bool ended, const TCHAR* epilogue) {
    std::lock_guard<std::mutex> guard(m_lock);
    const auto found = m_files.find(file);
    if (found == m_files.end()) return nullptr;
    PlotFile& plot = *found->second;
    if (ended) {
      plot.ended = true;
      plot.epilogue = epilogue;
    }
    if (--plot.holders > 0) return nullptr;
    std::unique_ptr<PlotFile> last = std::move(found->second);
    m_files.erase(found);
    return last;
  }
  bool Knows(FILE* file) {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_files.count(file) != 0;
  }
  static bool Gone() { return s_gone; }

private:
  std::mutex m_lock;
  std::map<FILE*, std::unique_ptr<PlotFile>> m_files;
  static bool s_gone;
};
bool PlotFiles::s_gone = false;
PlotFiles g_plotFiles;

// The last holder's step: an ended file gets its epilogue and takes the target's place; false
// when that write failed (the target then is as it was).
bool Finish(PlotFile& plot) {
  if (!plot.ended) {
    plot.output.Abandon();
    return true;
  }
  if (plot.epilogue) _fputts(plot.epilogue, plot.output.Stream());
  return plot.output.Commit();
}

// A holder that goes away without EndWrite (destroyed, assigned over).
void LetGoQuietly(FILE* file) {
  if (!file || PlotFiles::Gone()) return;
  if (std::unique_ptr<PlotFile> last = g_plotFiles.LetGo(file, false, nullptr)) Finish(*last);
}

} // namespace

BVKHPGL::BVKHPGL()
    : m_file(nullptr), m_plotter(0), m_units(0), m_factor(kUnitsPerMillimetre), m_penDown(0),
      m_lastX(0.0), m_lastY(0.0) {
  m_path[0] = 0;
  m_message[0] = 0;
}

BVKHPGL::BVKHPGL(const BVKHPGL& other) : m_file(nullptr) {
  m_path[0] = 0;
  m_message[0] = 0;
  *this = other;
}

BVKHPGL::~BVKHPGL() {
  LetGoQuietly(m_file);
}

BVKHPGL& BVKHPGL::operator=(const BVKHPGL& other) {
  if (this == &other) return *this;
  if (m_file != other.m_file) {
    if (other.m_file && !PlotFiles::Gone()) g_plotFiles.Hold(other.m_file);
    LetGoQuietly(m_file);
  }
  std::copy(other.m_path, other.m_path + 256, m_path);
  m_file = other.m_file;
  m_plotter = other.m_plotter;
  m_units = other.m_units;
  m_factor = other.m_factor;
  std::copy(other.m_message, other.m_message + 256, m_message);
  m_penDown = other.m_penDown;
  m_lastX = other.m_lastX;
  m_lastY = other.m_lastY;
  return *this;
}

void BVKHPGL::SetPlotter(int plotter) {
  m_plotter = plotter;
}

void BVKHPGL::SetUnits(int units, double factor) {
  m_units = units;
  m_factor = units == 0 ? kUnitsPerMillimetre : units == 1 ? kUnitsPerInch : factor;
}

int BVKHPGL::BeginWrite(const CString& path) {
  return bvkio::Guard([&] { return BeginWriteUnguarded(path); },
                      [&] {
                        SetText(m_message, _T("Unable to write to target file."));
                        return 0;
                      });
}

int BVKHPGL::BeginWriteUnguarded(const CString& path) {
  EndWrite(); // a file still open is finished first, never left without its epilogue
  if (path.GetLength() > 255) {
    SetText(m_message, kWriteFailure);
    return 0;
  }
  SetText(m_path, path.GetString());
  auto plot = std::make_unique<PlotFile>();
  FILE* file = plot->output.Open(m_path, "w");
  if (file == nullptr) {
    SetText(m_message, kWriteFailure);
    return 0;
  }
  g_plotFiles.Add(file, std::move(plot));
  m_file = file;
  _fputts(kPrologue, m_file);
  if (const Plotter* plotter = PlotterOf(m_plotter)) _fputts(plotter->velocity, m_file);
  m_lastX = 0.0;
  m_lastY = 0.0;
  m_penDown = 0;
  return 1;
}

// The file is closed and forgotten on every way out.
void BVKHPGL::EndWrite() {
  bvkio::Guard([&] { EndWriteUnguarded(); },
               [&] {
                 if (m_file) fclose(m_file);
                 m_file = nullptr;
               });
}

void BVKHPGL::EndWriteUnguarded() {
  if (m_file == nullptr) return;
  FILE* file = m_file;
  m_file = nullptr;
  const Plotter* plotter = PlotterOf(m_plotter);
  const TCHAR* epilogue = plotter ? plotter->epilogue : nullptr;
  if (PlotFiles::Gone()) return; // at unload: the library's files were abandoned already
  if (!g_plotFiles.Knows(file)) {
    // A stream the caller put into m_file: ended as it is, the library owns nothing of it.
    if (epilogue) _fputts(epilogue, file);
    fclose(file);
    return;
  }
  std::unique_ptr<PlotFile> last = g_plotFiles.LetGo(file, true, epilogue);
  if (last && !Finish(*last)) SetText(m_message, kWriteFailure);
}

// "%d" prints an int, so the scaled value is kept inside its range.
long BVKHPGL::Coordinate(double value) {
  const double scaled = m_factor * value;
  if (std::isnan(scaled)) return 0;
  if (scaled >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (scaled <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<long>(std::trunc(scaled));
}

int BVKHPGL::IsEqual(double x1, double y1, double x2, double y2, double tolerance) {
  const double dx = x1 - x2, dy = y1 - y2;
  return std::sqrt(dx * dx + dy * dy) <= tolerance ? 1 : 0;
}

void BVKHPGL::DrawLine(double x1, double y1, double x2, double y2) {
  bvkio::Guard([&] { DrawLineUnguarded(x1, y1, x2, y2); }, bvkio::Nothing);
}

void BVKHPGL::DrawLineUnguarded(double x1, double y1, double x2, double y2) {
  if (m_file == nullptr) return;
  const int ax = static_cast<int>(Coordinate(x1)), ay = static_cast<int>(Coordinate(y1));
  const int bx = static_cast<int>(Coordinate(x2)), by = static_cast<int>(Coordinate(y2));
  if (IsEqual(x1, y1, x2, y2, kSameTolerance)) {
    _ftprintf(m_file, _T("PU;PA%d,%d;PD;PA%d,%d;PU;\n"), ax, ay, bx, by);
    m_lastX = x1;
    m_lastY = y1;
    m_penDown = 0;
    return;
  }
  if (m_penDown && IsEqual(m_lastX, m_lastY, x1, y1, kSameTolerance)) {
    _ftprintf(m_file, _T("PA%d,%d;\n"), bx, by);
    m_lastX = x2;
    m_lastY = y2;
    return;
  }
  if (m_penDown && IsEqual(m_lastX, m_lastY, x2, y2, kSameTolerance)) {
    _ftprintf(m_file, _T("PA%d,%d;\n"), ax, ay);
    m_lastX = x1;
    m_lastY = y1;
    return;
  }
  if (m_penDown)
    _ftprintf(m_file, _T("PU;PA%d,%d;PD;PA%d,%d;\n"), ax, ay, bx, by);
  else
    _ftprintf(m_file, _T("PA%d,%d;PD;PA%d,%d;\n"), ax, ay, bx, by);
  m_penDown = 1;
  m_lastX = x2;
  m_lastY = y2;
}

void BVKHPGL::SelectPen(int pen) {
  bvkio::Guard([&] { SelectPenUnguarded(pen); }, bvkio::Nothing);
}

void BVKHPGL::SelectPenUnguarded(int pen) {
  if (m_file == nullptr) return;
  _ftprintf(m_file, _T("SP%d;\n"), pen);
}
