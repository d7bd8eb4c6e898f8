// Raftel2007, the host application: the DLL entry, the application object with its two
// command records, the exported entry point, and the bodies of the Raftel and RaftelAbout
// commands.
#include <afxwin.h>

#include "AcadUtilsGuard.h"
#include "BVKAcadUtils.h"
#include "BVKGUI.h"
#include "ModelImporter.h"
#include "arx/AcExtensionModule.h"
#include "arx/AcRxArxApp.h"

AC_IMPLEMENT_EXTENSION_MODULE(Raftel2007DLL)

namespace {

// Index of the only release the plug-in runs in, in the host's release-name table.
const int kAcad2007 = 7;

// A command that runs out of memory ends with one failure line, as a failed run does; what
// the run made before stays in the drawing.
void OutOfMemory() noexcept {
  try {
    acutPrintf(_T("Failure [%s]\n"),
               BVKAcadUtils::GetErrorStatusText(Acad::eOutOfMemory).GetString());
  } catch (...) {
  }
}

} // namespace

bool CanImport() {
  return BVKAcadUtils::CheckAcadRelease(kAcad2007);
}

namespace {

void ImportCommandUnguarded() {
  if (!CanImport()) return;
  CModelImporter importer;
  importer.Import();
}

void AboutCommandUnguarded() {
  if (!BVKAcadUtils::CheckAcadRelease(kAcad2007)) return;
  BVKGUIUtils::About(_T("Raftel for AutoCAD 2007 version 1.0"),
                     _T("Imports Rhino 3DM models into the drawing."),
                     _T("Layers, dimension styles, curves, breps, meshes and points."));
}

} // namespace

// The commands' boundary: no exception goes back to the host (AcadUtilsGuard.h).
void ImportCommand() {
  acadutil::Guard(ImportCommandUnguarded, OutOfMemory);
}

void AboutCommand() {
  acadutil::Guard(AboutCommandUnguarded, OutOfMemory);
}

class CMyRaftelApp : public AcRxArxApp {
public:
  constexpr CMyRaftelApp() : AcRxArxApp() {}

  AcRx::AppRetCode On_kInitAppMsg(void* pkt) override { return AcRxArxApp::On_kInitAppMsg(pkt); }
  AcRx::AppRetCode On_kUnloadAppMsg(void* pkt) override {
    return AcRxArxApp::On_kUnloadAppMsg(pkt);
  }
  void RegisterServerComponents() override {}

  static void BVK_MyRaftel_Raftel() { ImportCommand(); }
  static void BVK_MyRaftel_RaftelAbout() { AboutCommand(); }
};

ACED_ARXCOMMAND_ENTRY_AUTO(CMyRaftelApp, BVK_MyRaftel, _Raftel, Raftel, ACRX_CMD_TRANSPARENT, NULL)
ACED_ARXCOMMAND_ENTRY_AUTO(CMyRaftelApp, BVK_MyRaftel, _RaftelAbout, RaftelAbout,
                           ACRX_CMD_TRANSPARENT, NULL)

IMPLEMENT_ARX_ENTRYPOINT(CMyRaftelApp)

extern "C" BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID) {
  if (dwReason == DLL_PROCESS_ATTACH) {
    theArxApp.m_hdllInstance = hInstance;
    if (!Raftel2007DLL.Attached()) Raftel2007DLL.AttachInstance(hInstance);
    InitAcUiDLL();
  } else if (dwReason == DLL_PROCESS_DETACH) {
    if (Raftel2007DLL.Attached()) Raftel2007DLL.DetachInstance();
  }
  return TRUE;
}
