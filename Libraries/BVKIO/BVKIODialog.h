// CBVKIODialog: the base of the library's modal dialogs ("3DM Export Options", "STL Export
// Options", "Point File"). It holds the OK handler they share; each dialog adds its own data
// exchange and, where it needs them, its own handlers.
#pragma once

#include <afxwin.h>

class CBVKIODialog : public CDialog {
public:
  CBVKIODialog(UINT templateId, CWnd* parent) : CDialog(templateId, parent) {}

protected:
  // The controls' values go into the members, then the framework's own OK handling exchanges
  // them once more and closes the dialog with IDOK.
  void OnOK() override;
};
