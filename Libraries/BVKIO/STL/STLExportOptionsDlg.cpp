// The "STL Export Options" dialog and BVKSTL::GetSTLExportOptions, which shows it from the
// library's own resources.
#include "StdAfx.h"

#include "BVKSTL.h"
#include "BVKIOGuard.h"
#include "STLExportOptionsDlg.h"

// m_nFileType starts at -1, which DDX_Radio shows as no button checked;
// GetSTLExportOptionsUnguarded overwrites it with the caller's value before the dialog opens.
CSTLExportOptionsDlg::CSTLExportOptionsDlg(CWnd* pParent)
    : CBVKIODialog(CSTLExportOptionsDlg::IDD, pParent), m_nFileType(-1) {}

CSTLExportOptionsDlg::~CSTLExportOptionsDlg() {}

void CSTLExportOptionsDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Radio(pDX, 19001, m_nFileType);
}

BEGIN_MESSAGE_MAP(CSTLExportOptionsDlg, CDialog)
END_MESSAGE_MAP()

int BVKSTL::GetSTLExportOptions(int& fileType) {
  return bvkio::Guard([&] { return GetSTLExportOptionsUnguarded(fileType); }, [] { return 0; });
}

int BVKSTL::GetSTLExportOptionsUnguarded(int& fileType) {
  // Switches to this module's state so DoModal loads the template from the library's resources
  // rather than the host's.
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CSTLExportOptionsDlg dlg;
  dlg.m_nFileType = fileType;
  // Only IDCANCEL leaves fileType untouched; any other result copies the choice back.
  if (dlg.DoModal() == IDCANCEL) return 0;
  fileType = dlg.m_nFileType;
  return 1;
}
