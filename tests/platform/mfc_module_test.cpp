// Module state and resources, with a regular DLL loaded by the program (compiled into the
// wide and the 8-bit test programs): the loader's attach/detach order, the module's own
// dialog whatever the caller's resources hold, the caller's state restored on every way out,
// the extension-module resource chain.
#include "afxdllx.h"

#include "bvkui.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

namespace {

using namespace bvkmfc;

#ifdef _UNICODE
const UINT kExportDialog = 3000;
const wchar_t kModuleCaption[] = L"[dialog 3000 \"3DM Export Options\"] opened";
#else
const UINT kExportDialog = 19000;
const wchar_t kModuleCaption[] = L"[dialog 19000 \"3DM Export Options\"] opened";
#endif

// The program's own dialog under the library's number: it must never be the one that opens
// for the library.
const DialogControlRes kDecoyControls[] = {
    {19000, ResKind::ComboBox, nullptr, CBS_DROPDOWNLIST, 0, 0, 1, 1},
    {IDOK, ResKind::DefPushButton, L"OK", BS_DEFPUSHBUTTON, 0, 0, 1, 1},
};
const DialogRes kDecoys[] = {
    {kExportDialog, L"Decoy", 0, 0, 10, 10, WS_CAPTION, L"MS Shell Dlg", 8, true, kDecoyControls,
     BVK_COUNT_OF(kDecoyControls), nullptr, 0},
};
BVK_DIALOG_RESOURCES(decoys, kDecoys);

typedef int (*ShowFn)(int*);

class ModuleTest : public ::testing::Test {
protected:
  void SetUp() override {
    bvkui::ResetAll();
    handle_ = dlopen(TEST_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle_, nullptr) << dlerror();
    switched_ = reinterpret_cast<ShowFn>(dlsym(handle_, "TestShowExportSwitched"));
    unswitched_ = reinterpret_cast<ShowFn>(dlsym(handle_, "TestShowExportUnswitched"));
    moduleState_ = reinterpret_cast<AFX_MODULE_STATE* (*)()>(dlsym(handle_, "TestModuleState"))();
    ASSERT_TRUE(switched_ && unswitched_ && moduleState_);
  }
  void TearDown() override {
    if (handle_) dlclose(handle_);
    bvkui::ResetAll();
  }
  void* handle_ = nullptr;
  ShowFn switched_ = nullptr, unswitched_ = nullptr;
  AFX_MODULE_STATE* moduleState_ = nullptr;
};

TEST_F(ModuleTest, AttachAndDetachRunInTheLoadersOrder) {
  // SetUp loaded the module before the transcript was cleared: unload, then load again.
  dlclose(handle_);
  handle_ = nullptr;
  bvkui::ResetAll();
  handle_ = dlopen(TEST_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(handle_, nullptr);
  EXPECT_EQ(AfxGetModuleState(), AfxGetAppModuleState()); // the load leaves the caller's state
  dlclose(handle_);
  handle_ = nullptr;
  EXPECT_EQ(bvkui::Transcript().Text(), L"[module] read model constructed\n"
                                        L"[module] write model constructed\n"
                                        L"[module] app constructed\n"
                                        L"[module] InitInstance in module state\n"
                                        L"[module] ExitInstance\n"
                                        L"[module] app destroyed\n"
                                        L"[module] write model destroyed\n"
                                        L"[module] read model destroyed\n");
}

TEST_F(ModuleTest, TheModulesDialogOpensAndTheCallersStateComesBackOnEveryWayOut) {
  struct Case {
    const char* name;
    std::function<void()> script;
    int result;
    int version; // after a call with 3
  } cases[] = {
      {"OK with 2.0",
       [] {
         bvkui::Script().Dialog(kExportDialog, [](bvkui::DialogDriver& d) {
           d.Select(19000, 0);
           d.Ok();
         });
       },
       1, 2},
      {"Cancel",
       [] {
         bvkui::Script().Dialog(kExportDialog, [](bvkui::DialogDriver& d) {
           d.Select(19000, 0);
           d.Cancel();
         });
       },
       0, 3},
      {"cannot be created", [] { bvkui::Script().DialogFails(kExportDialog); }, 1, 3},
  };
  for (const auto& c : cases) {
    bvkui::ResetAll();
    c.script();
    int version = 3;
    EXPECT_EQ(switched_(&version), c.result) << c.name;
    EXPECT_EQ(version, c.version) << c.name;
    EXPECT_EQ(AfxGetModuleState(), AfxGetAppModuleState()) << c.name;
    EXPECT_EQ(bvkmfc::CurrentModuleStateOrNull(), nullptr) << c.name;
    EXPECT_TRUE(bvkui::Script().Finish()) << c.name << "\n" << bvkui::Transcript().Utf8();
    if (c.name[0] != 'c') {
      EXPECT_NE(bvkui::Transcript().Text().find(kModuleCaption), std::wstring::npos) << c.name;
    }
    EXPECT_EQ(bvkui::Transcript().Text().find(L"Decoy"), std::wstring::npos) << c.name;
  }
}

TEST_F(ModuleTest, WithoutTheSwitchTheCallersResourcesAnswer) {
  bvkui::Script().Dialog(kExportDialog, [](bvkui::DialogDriver& d) { d.Ok(); });
  int version = 2;
  unswitched_(&version);
  EXPECT_TRUE(bvkui::Script().Finish());
  EXPECT_NE(bvkui::Transcript().Text().find(L"\"Decoy\"] opened"), std::wstring::npos);
}

TEST_F(ModuleTest, ResourceHandlePushAndTheExtensionChainFindTheModulesDialog) {
  HINSTANCE module = moduleState_->m_hCurrentResourceHandle;
  ASSERT_NE(module, AfxGetResourceHandle());

  HINSTANCE previous = AfxGetResourceHandle(); // what the host's push does
  AfxSetResourceHandle(module);
  EXPECT_EQ(AfxFindDialogResourceHandle(kExportDialog), module);
  AfxSetResourceHandle(previous);
  EXPECT_EQ(AfxFindDialogResourceHandle(kExportDialog), previous);

  // A dialog only the module holds: found through the chain while the module is attached.
  const UINT onlyInModule = kExportDialog + 2; // the STL export dialog
  EXPECT_EQ(AfxFindDialogResourceHandle(onlyInModule), nullptr);
  AFX_EXTENSION_MODULE extension;
  ASSERT_TRUE(AfxInitExtensionModule(extension, module));
  new CDynLinkLibrary(extension);
  EXPECT_EQ(AfxFindDialogResourceHandle(onlyInModule), module);
  AfxTermExtensionModule(extension);
  EXPECT_FALSE(extension.bInitialized);
  EXPECT_EQ(AfxFindDialogResourceHandle(onlyInModule), nullptr);
  EXPECT_TRUE(AfxGetAppModuleState()->m_libraryList.empty());
}

} // namespace
