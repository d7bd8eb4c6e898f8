// The "3DM Export Options" dialog and BVK3DM::Get3DMExportOptions, which shows it under the
// library's own module state.
#include "StdAfx.h"

#include "3DMExportOptionsDlg.h"
#include "BVK3DM.h"
#include "BVKIOGuard.h"

BEGIN_MESSAGE_MAP(C3DMExportOptionsDlg, CDialog)
END_MESSAGE_MAP()

C3DMExportOptionsDlg::C3DMExportOptionsDlg(CWnd* parent)
    : CBVKIODialog(IDD, parent), m_nVersion(-1) {}

C3DMExportOptionsDlg::~C3DMExportOptionsDlg() {}

void C3DMExportOptionsDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_CBIndex(pDX, IDC_VERSION, m_nVersion);
}

namespace {

int Get3DMExportOptionsUnguarded(int& version) {
  // The dialog's template lies in this library: its module state is current for the whole
  // call, and the caller's again on every way out.
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  C3DMExportOptionsDlg dialog;
  dialog.m_nVersion = version == 2 ? 0 : 1;
  const INT_PTR result = dialog.DoModal();
  // Cancel, Esc and the close box; and a dialog that could not be shown, which the user
  // never saw.
  if (result == IDCANCEL || result == -1) return 0;
  if (dialog.m_nVersion == 0)
    version = 2;
  else if (dialog.m_nVersion == 1)
    version = 3;
  return 1;
}

} // namespace

int BVK3DM::Get3DMExportOptions(int& version) {
  return bvkio::Guard([&] { return Get3DMExportOptionsUnguarded(version); }, [] { return 0; });
}
