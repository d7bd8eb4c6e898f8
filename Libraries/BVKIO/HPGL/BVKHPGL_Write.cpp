// The HP-GL plot writer: prologue and velocities by plotter model, one or two instructions per
// line drawn, pen selections and the model's epilogue.
#include "StdAfx.h"

#include "BVKHPGL.h"
#include "BVKIOGuard.h"

#include <climits>
#include <cmath>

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

void SetText(TCHAR* target, const TCHAR* text) {
  _tcsncpy(target, text, 255);
  target[255] = 0;
}

} // namespace

BVKHPGL::BVKHPGL()
    : m_file(nullptr), m_plotter(0), m_units(0), m_factor(kUnitsPerMillimetre), m_penDown(0),
      m_lastX(0.0), m_lastY(0.0) {
  m_path[0] = 0;
  m_message[0] = 0;
}

BVKHPGL::~BVKHPGL() {}

BVKHPGL& BVKHPGL::operator=(const BVKHPGL& other) {
  if (this == &other) return *this;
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
    SetText(m_message, _T("Unable to write to target file."));
    return 0;
  }
  SetText(m_path, path.GetString());
  m_file = _tfopen(m_path, _T("w"));
  if (m_file == nullptr) {
    SetText(m_message, _T("Unable to write to target file."));
    return 0;
  }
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
  if (const Plotter* plotter = PlotterOf(m_plotter)) _fputts(plotter->epilogue, m_file);
  fclose(m_file);
  m_file = nullptr;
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
