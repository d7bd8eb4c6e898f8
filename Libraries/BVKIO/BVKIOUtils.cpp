// BVKIOUtils: the message box and the string-list search.
#include "StdAfx.h"

#include "BVKIOUtils.h"

#include <cstdarg>

BVKIOUtils::BVKIOUtils() {}

BVKIOUtils::~BVKIOUtils() {}

BVKIOUtils& BVKIOUtils::operator=(const BVKIOUtils&) {
  return *this;
}

void BVKIOUtils::Message(const TCHAR* format, ...) {
  CString text;
  va_list args;
  va_start(args, format);
  text.FormatV(format, args);
  va_end(args);
  AfxMessageBox(text, MB_OK, 0);
}

int BVKIOUtils::Contains(const CStringArray& list, CString text) {
  for (INT_PTR i = 0; i < list.GetSize(); i++) {
    if (list.GetAt(i).Compare(text) == 0) return static_cast<int>(i);
  }
  return -1;
}
