// The common file dialog, answered by the scripted UI.
#pragma once

#include "afxwin.h"

// Bit flags for the constructor's flags argument; they combine with |.
#define OFN_READONLY 0x00000001u
#define OFN_OVERWRITEPROMPT 0x00000002u
#define OFN_HIDEREADONLY 0x00000004u
#define OFN_NOCHANGEDIR 0x00000008u
#define OFN_PATHMUSTEXIST 0x00000800u
#define OFN_FILEMUSTEXIST 0x00001000u

class BVKMFC_API CFileDialog : public CDialog {
public:
  // openFileDialog chooses an open (TRUE) or a save dialog and is kept in open_. The default flags
  // hide the read-only box and ask before overwriting.
  explicit CFileDialog(BOOL openFileDialog, LPCTSTR defaultExt = nullptr,
                       LPCTSTR fileName = nullptr,
                       DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       LPCTSTR filter = nullptr, CWnd* parent = nullptr);
  INT_PTR DoModal() override;
  CString GetPathName() const { return path_; }
  CString GetFileName() const;
  CString GetFileExt() const;
  CString GetFileTitle() const;

private:
  BOOL open_;
  CString defaultExt_, fileName_, filter_, path_;
  DWORD flags_;
};
