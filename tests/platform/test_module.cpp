// A regular DLL for the tests: static objects and an application object that log their
// construction, initialisation and destruction to the transcript, and exported functions
// that show the library's export dialog with and without switching to the module's state.
#include "afxwin.h"

#include "bvkui.h"

#define TEST_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

void Log(const wchar_t* what) {
  bvkui::Transcript().Append(std::wstring(L"[module] ") + what);
}

struct Logged {
  explicit Logged(const wchar_t* name) : name_(name) {
    Log((std::wstring(name) + L" constructed").c_str());
  }
  ~Logged() { Log((name_ + L" destroyed").c_str()); }
  std::wstring name_;
};

Logged readModel(L"read model");
Logged writeModel(L"write model");

class CTestApp : public CWinApp {
public:
  CTestApp() : CWinApp(nullptr) { Log(L"app constructed"); }
  ~CTestApp() override { Log(L"app destroyed"); }
  BOOL InitInstance() override {
    CWinApp::InitInstance();
    Log(AfxGetModuleState() == AfxGetStaticModuleState() ? L"InitInstance in module state"
                                                         : L"InitInstance in another state");
    return TRUE;
  }
  int ExitInstance() override {
    Log(L"ExitInstance");
    return CWinApp::ExitInstance();
  }
};

CTestApp theApp;

#ifdef _UNICODE
const UINT kExportDialog = 3000;
#else
const UINT kExportDialog = 19000;
#endif

class CExportDlg : public CDialog {
public:
  CExportDlg() : CDialog(kExportDialog), m_nVersion(-1) {}
  int m_nVersion;

protected:
  void DoDataExchange(CDataExchange* pDX) override { DDX_CBIndex(pDX, 19000, m_nVersion); }
};

int Show(int* version) {
  CExportDlg dlg;
  dlg.m_nVersion = *version == 2 ? 0 : 1;
  INT_PTR result = dlg.DoModal();
  if (result == IDCANCEL) return 0;
  if (dlg.m_nVersion == 0) *version = 2;
  if (dlg.m_nVersion == 1) *version = 3;
  return 1;
}

} // namespace

// With the module-state rule: the module's own dialog, whatever the caller has current.
TEST_EXPORT int TestShowExportSwitched(int* version) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return Show(version);
}

// Without it: the dialog comes from whatever resources are current.
TEST_EXPORT int TestShowExportUnswitched(int* version) {
  return Show(version);
}

TEST_EXPORT AFX_MODULE_STATE* TestModuleState() {
  return AfxGetStaticModuleState();
}
TEST_EXPORT CWinApp* TestModuleApp() {
  return &theApp;
}
