// C3DMExportOptionsDlg: the "3DM Export Options" dialog, a list of the two 3DM versions that
// the library writes ("2.0", "3.0").
#pragma once

#include "BVKIODialog.h"

class C3DMExportOptionsDlg : public CBVKIODialog {
public:
  // The dialog's template in this build of the library.
#if defined(BVKIO_BUILD_BVKIO70)
  enum {IDD = 8000};
#elif defined(BVKIO_BUILD_BVKIO)
  enum {IDD = 19000};
#else
  enum { IDD = 3000 };
#endif
  enum { IDC_VERSION = 19000 };

  explicit C3DMExportOptionsDlg(CWnd* parent = nullptr);
  ~C3DMExportOptionsDlg() override;

  // The selected entry of the version list: 0 "2.0", 1 "3.0", -1 none.
  int m_nVersion;

protected:
  void DoDataExchange(CDataExchange* pDX) override;

  DECLARE_MESSAGE_MAP()
};
