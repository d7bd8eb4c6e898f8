// BVKIOUtils: the message box and the string-list search.
#include "StdAfx.h"

#include "BVKIOGuard.h"
#include "BVKIOUtils.h"

#include <cstdarg>

BVKIOUtils::BVKIOUtils() {}

BVKIOUtils::~BVKIOUtils() {}

BVKIOUtils& BVKIOUtils::operator=(const BVKIOUtils&) {
  return *this;
}

// A text that cannot be formatted or shown for want of memory shows nothing.
void BVKIOUtils::Message(const TCHAR* format, ...) {
  va_list args;
  va_start(args, format);
  bvkio::Guard(
      [&] {
        CString text;
        text.FormatV(format, args);
        AfxMessageBox(text, MB_OK, 0);
      },
      bvkio::Nothing);
  va_end(args);
}

int BVKIOUtils::Contains(const CStringArray& list, CString text) {
  for (INT_PTR i = 0; i < list.GetSize(); i++) {
    if (list.GetAt(i).Compare(text) == 0) return static_cast<int>(i);
  }
  return -1;
}
