// A small plug-in for the host simulator's tests: an application object with a handful of
// commands that add an entity, print, check the release, ask for a file, and break the
// host's contracts on purpose (an object left open, a resource handle pushed and not popped, a
// module state not restored, an iterator not deleted).
#include <afxdlgs.h>
#include <afxwin.h>

#include "BVKAcadUtils.h"
#include "arx/AcExtensionModule.h"
#include "arx/AcRxArxApp.h"

AC_IMPLEMENT_EXTENSION_MODULE(TestPlugDLL)

namespace {
using namespace bvkmfc;
const DialogControlRes kButtons[] = {
    {IDOK, ResKind::DefPushButton, L"OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 10, 40, 50, 14},
    {IDCANCEL, ResKind::PushButton, L"Cancel", BS_PUSHBUTTON | WS_TABSTOP, 70, 40, 50, 14},
};
// The same id as one of the host's own dialogs: which one opens shows whose resources are current.
const DialogRes kDialogs[] = {{102, L"Test plug-in dialog", 0, 0, 130, 60,
                               DS_MODALFRAME | WS_POPUP | WS_CAPTION, L"MS Shell Dlg", 8, true,
                               kButtons, BVK_COUNT_OF(kButtons), nullptr, 0}};
BVK_DIALOG_RESOURCES(test_plugin_dialogs, kDialogs);

void ShowDialog102() {
  CDialog dialog(102);
  INT_PTR result = dialog.DoModal();
  acutPrintf(L"dialog answered %d\n", static_cast<int>(result));
}
} // namespace

class CTestPlugApp : public AcRxArxApp {
public:
  static void HSIM_AddLine() {
    AcDbLine* line = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0));
    AcCmColor red;
    red.setRGB(255, 0, 0);
    Acad::ErrorStatus es = BVKAcadUtils::AddEntity(line, CString(L"Lines"), red, nullptr);
    if (es == Acad::eOk) {
      line->close();
    } else {
      delete line;
      acutPrintf(L"AddLine failed with status %d\n", static_cast<int>(es));
    }
  }

  static void HSIM_Hello() { acutPrintf(L"Hello from %s\n", L"the test plug-in"); }

  static void HSIM_Check() {
    if (!BVKAcadUtils::CheckAcadRelease(7)) return;
    acutPrintf(L"release ok\n");
  }

  static void HSIM_Ask() {
    CFileDialog dialog(TRUE, L"3dm", nullptr, 6, L"Rhino 3DM Files (*.3dm)|*.3dm||", nullptr);
    if (dialog.DoModal() != IDOK) {
      acutPrintf(L"Failure [Command cancelled]\n");
      return;
    }
    acutPrintf(L"picked %s\n", dialog.GetPathName().GetString());
  }

  static void HSIM_LeaveOpen() {
    AcDbLayerTable* table = nullptr;
    acdbHostApplicationServices()->workingDatabase()->getSymbolTable(table, AcDb::kForRead);
  }

  static void HSIM_KeepIterator() {
    AcDbBlockTable* table = nullptr;
    acdbHostApplicationServices()->workingDatabase()->getSymbolTable(table, AcDb::kForRead);
    AcDbBlockTableRecord* model = nullptr;
    table->getAt(ACDB_MODEL_SPACE, model, AcDb::kForRead);
    table->close();
    AcDbBlockTableRecordIterator* iterator = nullptr;
    model->newIterator(iterator);
    model->close();
  }

  static void HSIM_DialogHere() {
    acDocManagerPtr()->pushResourceHandle(TestPlugDLL.ModuleResourceInstance());
    ShowDialog102();
    acDocManagerPtr()->popResourceHandle();
  }

  static void HSIM_DialogThere() { ShowDialog102(); }

  // Makes a module state of its own current and never restores the one before.
  static void HSIM_LeaveState() {
    static AFX_MODULE_STATE own;
    bvkmfc::SetCurrentModuleState(&own);
  }

  static void HSIM_PushOnly() {
    acDocManagerPtr()->pushResourceHandle(TestPlugDLL.ModuleResourceInstance());
  }

  void RegisterServerComponents() override {}
};

ACED_ARXCOMMAND_ENTRY_AUTO(CTestPlugApp, HSIM, _AddLine, AddLine, ACRX_CMD_TRANSPARENT, nullptr)
ACED_ARXCOMMAND_ENTRY_AUTO(CTestPlugApp, HSIM, _Hello, Hello, ACRX_CMD_TRANSPARENT, nullptr)
ACED_ARXCOMMAND_ENTRY_AUTO(CTestPlugApp, HSIM, _Check, Check, ACRX_CMD_TRANSPARENT, nullptr)
ACED_ARXCOMMAND_ENTRY_AUTO(CTestPlugApp, HSIM, _Ask, Ask, ACRX_CMD_TRANSPARENT, nullptr)
ACED_ARXCOMMAND_ENTRY_AUTO(CTestPlugApp, HSIM, _LeaveOpen, LeaveOpen, ACRX_CMD_TRANSPARENT, nullptr)
ACED_ARXCOMMAND_ENTRY_AUTO(CTestPlugApp, HSIM, _PushOnly, PushOnly, ACRX_CMD_TRANSPARENT, nullptr)
ACED_ARXCOMMAND_ENTRY_AUTO(CTestPlugApp, HSIM, _DialogHere, DialogHere, ACRX_CMD_TRANSPARENT,
                           nullptr)
ACED_ARXCOMMAND_ENTRY_AUTO(CTestPlugApp, HSIM, _DialogThere, DialogThere, ACRX_CMD_TRANSPARENT,
                           nullptr)
ACED_ARXCOMMAND_ENTRY_AUTO(CTestPlugApp, HSIM, _LeaveState, LeaveState, ACRX_CMD_TRANSPARENT,
                           nullptr)
ACED_ARXCOMMAND_ENTRY_AUTO(CTestPlugApp, HSIM, _KeepIterator, KeepIterator, ACRX_CMD_TRANSPARENT,
                           nullptr)

IMPLEMENT_ARX_ENTRYPOINT(CTestPlugApp)

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    theArxApp.m_hdllInstance = instance;
    TestPlugDLL.AttachInstance(instance);
    InitAcUiDLL();
  } else if (reason == DLL_PROCESS_DETACH) {
    TestPlugDLL.DetachInstance();
  }
  return TRUE;
}
