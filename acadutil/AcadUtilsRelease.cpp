// BVKAcadUtils: which release of the host is running, and the warning when it is not the one
// the plug-in was built for.
#include "AcadUtilsGuard.h"
#include "BVKAcadUtils.h"

const CString BVKAcadUtils::AcadReleaseNames[8] = {
    CString("AutoCAD ????"), CString("AutoCAD 2000"), CString("AutoCAD 2000i"),
    CString("AutoCAD 2002"), CString("AutoCAD 2004"), CString("AutoCAD 2005"),
    CString("AutoCAD 2006"), CString("AutoCAD 2007")};

int BVKAcadUtils::GetAcadRelease() {
  return acadutil::Guard([&] { return GetAcadReleaseUnguarded(); }, acadutil::Zero);
}

int BVKAcadUtils::GetAcadReleaseUnguarded() {
  resbuf value;
  value.rbnext = nullptr;
  value.restype = RTNONE;
  value.resval.rstring = nullptr;
  if (acedGetVar(_T("_VERNUM"), &value) != RTNORM) return 0;
  if (value.restype != RTSTR || value.resval.rstring == nullptr) return 0;
  const ACHAR first = value.resval.rstring[0];
  // The query allocated the string value; the buffer itself is ours, on the stack.
  acutDelString(value.resval.rstring);
  switch (first) {
  case L'T':
    return 1;
  case L'U':
    return 2;
  case L'K':
    return 3;
  case L'V':
    return 4;
  case L'N':
    return 5;
  case L'Z':
    return 6;
  case L'A':
    return 7;
  default:
    return 0;
  }
}

bool BVKAcadUtils::CheckAcadRelease(int expected) {
  return acadutil::Guard([&] { return CheckAcadReleaseUnguarded(expected); }, [] { return false; });
}

bool BVKAcadUtils::CheckAcadReleaseUnguarded(int expected) {
  if (GetAcadRelease() == expected) return true;
  // An index outside the table names no release; the box then names the unknown one rather
  // than reading past the table.
  const int nameIndex = (expected >= 0 && expected < 8) ? expected : 0;
  CString text;
  text.Format(_T("This plug-in is designed to work with %s based products only"),
              AcadReleaseNames[nameIndex].GetString());
  MessageBox(adsw_acadMainWnd(), text, _T("Incompatible AutoCAD Version"), MB_ICONWARNING | MB_OK);
  return false;
}
