// The NC program reader: G0 to G3 with X, Y, Z, I, J and R words; every other word is
// ignored. Lines are read whole, whatever their length, and scanned once: each letter's number
// is taken from the characters right after it, so a block costs time in proportion to its
// length. A curve is appended only when the curve itself is valid (finite ends and a finite,
// increasing domain), so values near the double range make no curve.
#include "StdAfx.h"

#include "BVKNC.h"
#include "BVKIOFile.h"
#include "BVKIOGuard.h"
#include "BVKIOText.h"
#include "BVKGeo.h"

#include <cmath>
#include <memory>

namespace {

const int kNumberSpan = 20; // characters after a letter that may hold its number

// An arc or line may be valid as geometry and yet not as a curve: its length domain overflows
// (a radius of 1e308 has an infinite circumference).
void AppendIfValid(std::unique_ptr<ON_Curve> curve, ON_CurveArray& curves) {
  // The list takes the curve only when it could make room for it.
  if (curve->IsValid() && curves.Append(curve.get())) curve.release();
}

// The curves an interpretation appended before it failed are deleted and leave the caller's
// list, which then holds what it held.
int CurvesDropped(ON_CurveArray& curves, int count) noexcept {
  for (int i = count; i < curves.Count(); i++)
    delete curves[i];
  bvkio::KeepFirst(curves, count);
  return 0;
}

} // namespace

BVKNC::BVKNC() {
  Reset();
}

BVKNC::~BVKNC() {}

BVKNC& BVKNC::operator=(const BVKNC& other) {
  m_rapid = other.m_rapid;
  m_drawRapid = other.m_drawRapid;
  m_feed = other.m_feed;
  m_linear = other.m_linear;
  m_circular = other.m_circular;
  m_clockwise = other.m_clockwise;
  m_centreGiven = other.m_centreGiven;
  m_radiusGiven = other.m_radiusGiven;
  m_coordsGiven = other.m_coordsGiven;
  m_target = other.m_target;
  m_current = other.m_current;
  m_centre = other.m_centre;
  m_radius = other.m_radius;
  m_blockCoords = other.m_blockCoords;
  return *this;
}

// Every read starts from the same state, the arc centre included.
void BVKNC::Reset() {
  m_rapid = 0;
  m_drawRapid = 1;
  m_feed = 0;
  m_linear = 0;
  m_circular = 0;
  m_clockwise = 0;
  m_centreGiven = 0;
  m_radiusGiven = 0;
  m_coordsGiven = 0;
  m_target = ON_3dPoint(0.0, 0.0, 0.0);
  m_current = ON_3dPoint(0.0, 0.0, 0.0);
  m_centre = ON_3dPoint(0.0, 0.0, 0.0);
  m_radius = 0.0;
  m_blockCoords = 0;
}

int BVKNC::Read(const CString& path, ON_CurveArray& curves, CString& error) {
  const int count = curves.Count();
  return bvkio::Guard([&] { return ReadUnguarded(path, curves, error); },
                      [&] {
                        CurvesDropped(curves, count);
                        return bvkio::Failed(0, error, "Unable to read NC file");
                      });
}

int BVKNC::ReadUnguarded(const CString& path, ON_CurveArray& curves, CString& error) {
  bvkio::FilePtr file(_tfopen(path, _T("r")));
  if (!file) {
    error = _T("Unable to read NC file");
    return 0;
  }
  Reset();
  bvkio::tstring line;
  if (!bvkio::ReadLine(file.get(), line)) {
    error = _T("NC file appears to be empty");
    return 0;
  }
  while (bvkio::ReadLine(file.get(), line)) {
    if (!line.empty() && line.back() == '\n') line.pop_back();
    ProcessLine(line.c_str(), curves);
  }
  return 1;
}

int BVKNC::ProcessLine(const TCHAR* line, ON_CurveArray& curves) {
  const int count = curves.Count();
  return bvkio::Guard([&] { return ProcessLineUnguarded(line, curves); },
                      [&] { return CurvesDropped(curves, count); });
}

int BVKNC::ProcessLineUnguarded(const TCHAR* line, ON_CurveArray& curves) {
  m_blockCoords = 0;
  if (line != nullptr) {
    TCHAR number[kNumberSpan + 1];
    for (const TCHAR* at = line; *at != 0 && *at != '(' && *at != ';'; at++) {
      if (!_istalpha(*at)) continue;
      // The copy starts at the letter's successor, so it never walks the line before it.
      BVKGeoUtils::SubString(at + 1, 0, kNumberSpan - 1, number);
      ProcessCommand(*at, BVKGeoUtils::StringToDouble(number));
    }
  }
  return ExecuteCommand(curves);
}

void BVKNC::ProcessCommand(TCHAR letter, double value) {
  switch (letter) {
  case 'G': {
    m_coordsGiven = 0;
    const double motion = std::trunc(value);
    if (motion == 0.0) {
      m_rapid = 1;
      m_feed = m_linear = m_circular = 0;
    } else if (motion == 1.0) {
      m_feed = m_linear = 1;
      m_rapid = m_circular = 0;
    } else if (motion == 2.0) {
      m_feed = m_circular = m_clockwise = 1;
      m_rapid = m_linear = 0;
    } else if (motion == 3.0) {
      m_feed = m_circular = 1;
      m_rapid = m_linear = m_clockwise = 0;
    }
    return;
  }
  case 'X':
  case 'Y':
  case 'Z': {
    const int axis = letter - 'X';
    m_target[axis] = value;
    m_coordsGiven = 1;
    m_blockCoords = 1;
    if (!m_feed && !m_rapid) m_current[axis] = value;
    return;
  }
  case 'I':
  case 'J':
    m_centre[letter - 'I'] = m_current[letter - 'I'] + value;
    m_centre.z = m_current.z;
    m_centreGiven = 1;
    m_radiusGiven = 0;
    return;
  case 'R':
    m_radius = value;
    m_centreGiven = 0;
    m_radiusGiven = 1;
    return;
  default:
    return;
  }
}

int BVKNC::ExecuteCommand(ON_CurveArray& curves) {
  const int count = curves.Count();
  return bvkio::Guard([&] { return ExecuteCommandUnguarded(curves); },
                      [&] { return CurvesDropped(curves, count); });
}

int BVKNC::ExecuteCommandUnguarded(ON_CurveArray& curves) {
  m_rapid = !m_feed && m_coordsGiven ? 1 : 0;
  if (m_rapid) {
    if (m_drawRapid) AddLine(m_current, m_target, curves);
  } else if (m_linear) {
    if (m_coordsGiven) AddLine(m_current, m_target, curves);
  } else if (m_circular && m_centreGiven && m_blockCoords) {
    if (m_target == m_current)
      AddCircle(m_centre, m_centre.DistanceTo(m_current), curves);
    else
      AddArc(m_centre, m_current, m_target, m_clockwise, curves);
  }
  m_blockCoords = 0;
  m_current = m_target;
  return 1;
}

void BVKNC::AddLine(const ON_3dPoint& from, const ON_3dPoint& to, ON_CurveArray& curves) {
  bvkio::Guard([&] { AddLineUnguarded(from, to, curves); }, bvkio::Nothing);
}

void BVKNC::AddLineUnguarded(const ON_3dPoint& from, const ON_3dPoint& to, ON_CurveArray& curves) {
  const ON_Line line(from, to);
  if (line.IsValid()) AppendIfValid(std::make_unique<ON_LineCurve>(line), curves);
}

void BVKNC::AddCircle(const ON_3dPoint& centre, double radius, ON_CurveArray& curves) {
  bvkio::Guard([&] { AddCircleUnguarded(centre, radius, curves); }, bvkio::Nothing);
}

void BVKNC::AddCircleUnguarded(const ON_3dPoint& centre, double radius, ON_CurveArray& curves) {
  const ON_Circle circle(centre, radius);
  if (circle.IsValid()) AppendIfValid(std::make_unique<ON_ArcCurve>(circle), curves);
}

void BVKNC::AddArc(const ON_3dPoint& centre, const ON_3dPoint& start, const ON_3dPoint& end,
                   int clockwise, ON_CurveArray& curves) {
  bvkio::Guard([&] { AddArcUnguarded(centre, start, end, clockwise, curves); }, bvkio::Nothing);
}

void BVKNC::AddArcUnguarded(const ON_3dPoint& centre, const ON_3dPoint& start,
                            const ON_3dPoint& end, int clockwise, ON_CurveArray& curves) {
  const ON_3dVector normal(0.0, 0.0, clockwise == 1 ? -1.0 : 1.0);
  const ON_3dVector s = start - centre;
  const ON_3dVector e = end - centre;
  const ON_Plane plane(centre, s, ON_CrossProduct(normal, s));
  const double sweep = BVKVector::Angle(s, e, normal, 0);
  const ON_Arc arc(plane, s.Length(), sweep);
  if (arc.IsValid()) AppendIfValid(std::make_unique<ON_ArcCurve>(arc), curves);
}
