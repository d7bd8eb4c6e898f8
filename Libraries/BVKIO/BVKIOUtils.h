// BVKIOUtils: the library's small utilities, a formatted message box and a search in a string
// list.
#pragma once

#include "BVKIODefs.h"

#include <afxwin.h>

class BVKIO_API BVKIOUtils {
public:
  BVKIOUtils();
  ~BVKIOUtils();
  BVKIOUtils& operator=(const BVKIOUtils&);

  // Formats like the C runtime's printf family of the build's width and shows the text in a
  // message box with one OK button, under the caller's caption: the module state is not
  // switched.
  static void Message(const TCHAR* format, ...);
  // The index of the first element exactly equal to text (case-sensitive), or -1.
  static int Contains(const CStringArray& list, CString text);
};
