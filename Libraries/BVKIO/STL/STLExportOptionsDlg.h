// CSTLExportOptionsDlg: the "STL Export Options" dialog, one radio group "ASCII" / "Binary".
#pragma once

#include "BVKIODialog.h"

class CSTLExportOptionsDlg : public CBVKIODialog {
public:
  // The template's number differs between the builds (see res/).
#if defined(BVKIO_BUILD_BVKIO)
  enum {IDD = 19002};
#elif defined(BVKIO_BUILD_BVKIO70)
  enum {IDD = 8001};
#else
  enum { IDD = 3002 };
#endif

  explicit CSTLExportOptionsDlg(CWnd* pParent = NULL);
  ~CSTLExportOptionsDlg() override;

  int m_nFileType; // 0 "ASCII", 1 "Binary", -1 none

protected:
  void DoDataExchange(CDataExchange* pDX) override;

  DECLARE_MESSAGE_MAP()
};
