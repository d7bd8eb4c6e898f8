// BVKGUI80U, the maker's GUI utility library: the registry class that keeps the plug-in's
// settings and the about box. Wide build only.
#pragma once

#include "afxwin.h"

#define BVKGUI_API __attribute__((visibility("default")))

// Boolean settings under one registry key. Choices of this library: SetKey's second argument
// 1 selects the current user's hive and any other value the machine's; booleans are stored
// as DWORD values 0 or 1 and any non-zero DWORD reads as 1; a value that is absent, of
// another type or unreadable (no key selected, damaged store) reads as the caller's default.
class BVKGUI_API BVKRegistry {
public:
  BVKRegistry();
  ~BVKRegistry();
  // Selects the key; answers 1, or 0 for an empty key path.
  int SetKey(CString key, int root);
  int ReadBool(CString name, int defaultValue);
  // Answers 1 when stored, 0 when no key is selected or the store cannot be written.
  int WriteBool(CString name, int value);

private:
  std::wstring key_;
  int root_ = 1;
};

class BVKGUI_API BVKGUIUtils {
public:
  // A modal about box with a title and two lines of text.
  static void About(const CString& title, const CString& text1, const CString& text2);
};
