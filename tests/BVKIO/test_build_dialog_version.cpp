// Built once per library build (BVKIO80U, BVKIO70, BVKIO): the "3DM Export Options" dialog
// through the scripted UI under the library's own module state (preselection, OK, Enter,
// Cancel, Esc, the close box, a dialog that cannot be shown), and the library's version block
// read back through the platform's version calls.
#include "BVK3DM.h"

#include "bvkui.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <link.h>
#include <string>

#ifndef BVKIO_TEST_DIALOG
#error "BVKIO_TEST_DIALOG: the build's dialog number"
#endif
#ifndef BVKIO_TEST_MODULE
#error "BVKIO_TEST_MODULE: the build's module file name"
#endif

namespace {

using namespace bvkmfc;

// The caller's own dialog under the library's number: the library must not show this one.
const DialogControlRes kCallerControls[] = {
    {IDOK, ResKind::DefPushButton, L"OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 7, 7, 50, 14},
};
// The test registers its own resource under the library's dialog number. If this dialog's title
// showed up in the transcript, the library would have loaded the caller's resources instead of its
// own.
const DialogRes kCallerDialogs[] = {
    {BVKIO_TEST_DIALOG, L"The caller's own dialog", 0, 0, 100, 40,
     DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, L"MS Shell Dlg", 8, true, kCallerControls,
     BVK_COUNT_OF(kCallerControls), nullptr, 0},
};
BVK_DIALOG_RESOURCES(caller_dialogs, kCallerDialogs);

// The defaults mark values the dialog callback never set. shownSelection stays -2 and libraryState
// stays false when no dialog ran.
struct Shown {
  int result = -1;
  int version = 0;
  int shownSelection = -2;
  std::vector<std::wstring> items;
  bool libraryState = false;
};

// One call of Get3DMExportOptions with `entry` as the version on entry; `act` ends the dialog
// (null: the dialog cannot be created).
Shown Show(int entry, std::function<void(bvkui::DialogDriver&)> act) {
  // Each call clears the scripted UI first, so the script and checks see only this call.
  bvkui::ResetAll();
  Shown run;
  // The caller's module state is saved here. Inside the dialog callback, a different current state
  // means the library switched to its own before showing the dialog.
  AFX_MODULE_STATE* outer = AfxGetModuleState();
  if (act) {
    bvkui::Script().Dialog(BVKIO_TEST_DIALOG, [&](bvkui::DialogDriver& d) {
      // The selection and items of control 19000 are captured as the dialog first shows them,
      // before act changes anything.
      run.shownSelection = d.GetSelection(19000);
      run.items = d.GetItems(19000);
      run.libraryState = AfxGetModuleState() != outer;
      act(d);
    });
  } else {
    // With no action, the script makes the dialog fail to be created, which is the case where it
    // cannot be shown.
    bvkui::Script().DialogFails(BVKIO_TEST_DIALOG);
  }
  // The version is passed by reference. The library writes the chosen version into run.version
  // only when the dialog is accepted.
  run.version = entry;
  run.result = BVK3DM::Get3DMExportOptions(run.version);
  // Finish reports whether the scripted dialog was used as written. On failure the UI transcript
  // is printed.
  EXPECT_TRUE(bvkui::Script().Finish()) << bvkui::Transcript().Utf8();
  EXPECT_EQ(AfxGetModuleState(), outer) << "the caller's module state is current again";
  return run;
}

TEST(ExportOptions, PreselectsTwoForTwoAndThreeForAnyOtherValue) {
  const struct {
    int entry, selection, answer;
  } cases[] = {{2, 0, 2}, {3, 1, 3}, {0, 1, 3}, {5, 1, 3}, {-1, 1, 3}};
  for (const auto& c : cases) {
    const Shown run = Show(c.entry, [](bvkui::DialogDriver& d) { d.Ok(); });
    EXPECT_EQ(run.shownSelection, c.selection) << c.entry;
    EXPECT_EQ(run.result, 1) << c.entry;
    EXPECT_EQ(run.version, c.answer) << c.entry;
    EXPECT_EQ(run.items, (std::vector<std::wstring>{L"2.0", L"3.0"}));
    EXPECT_TRUE(run.libraryState) << "the dialog runs under the library's module state";
  }
  const std::string transcript = bvkui::Transcript().Utf8();
  EXPECT_NE(transcript.find("3DM Export Options"), std::string::npos) << transcript;
  EXPECT_EQ(transcript.find("The caller's own dialog"), std::string::npos) << transcript;
}

// OK and Enter answer 1 and store the selected version. Cancel, Esc, the close box and a dialog
// that cannot be shown answer 0 and keep the entry version; for example, Cancel after selecting
// 2.0 still leaves 3.
TEST(ExportOptions, EachWayOutGivesItsAnswer) {
  const struct {
    const char* name;
    int entry;
    std::function<void(bvkui::DialogDriver&)> act;
    int result, version;
  } cases[] = {
      {"2.0 and OK", 3,
       [](bvkui::DialogDriver& d) {
         d.Select(19000, 0);
         d.Ok();
       },
       1, 2},
      {"3.0 and Enter", 2,
       [](bvkui::DialogDriver& d) {
         d.Select(19000, 1);
         d.Enter();
       },
       1, 3},
      {"2.0 and Cancel", 3,
       [](bvkui::DialogDriver& d) {
         d.Select(19000, 0);
         d.Cancel();
       },
       0, 3},
      {"Esc", 2, [](bvkui::DialogDriver& d) { d.Escape(); }, 0, 2},
      {"close box", 7, [](bvkui::DialogDriver& d) { d.Close(); }, 0, 7},
      {"cannot be shown", 5, nullptr, 0, 5},
  };
  for (const auto& c : cases) {
    const Shown run = Show(c.entry, c.act);
    EXPECT_EQ(run.result, c.result) << c.name;
    EXPECT_EQ(run.version, c.version) << c.name;
  }
}

// The file the library was loaded from, found by its name among the loaded modules.
std::string LibraryFile() {
  // The search walks every loaded module. A name ending in "/lib<module>.so" is stored, and a
  // later match overwrites an earlier one. The result stays empty when nothing matches.
  std::string found;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) {
        // dlpi_name can be null, so it is replaced by an empty string before the comparison.
        const std::string name = info->dlpi_name ? info->dlpi_name : "";
        const std::string wanted = std::string("/lib") + BVKIO_TEST_MODULE + ".so";
        if (name.size() >= wanted.size() &&
            name.compare(name.size() - wanted.size(), wanted.size(), wanted) == 0)
          *static_cast<std::string*>(data) = name;
        // Returning 0 keeps the iteration going over all modules.
        return 0;
      },
      &found);
  return found;
}

// Query reads one string from the 040904b0 string table and answers "?" when the value is missing.
// The reported length counts the terminating null, so one character less is kept.
CString Query(const std::vector<unsigned char>& block, const TCHAR* name) {
  LPVOID value = nullptr;
  UINT length = 0;
  CString path = CString(_T("\\StringFileInfo\\040904b0\\")) + name;
  if (!VerQueryValue(block.data(), path.GetString(), &value, &length)) return CString(_T("?"));
  return CString(static_cast<const TCHAR*>(value), static_cast<int>(length) - 1);
}

TEST(VersionBlock, ReadsBackThroughTheVersionCalls) {
  const std::string file = LibraryFile();
  ASSERT_FALSE(file.empty()) << "the library is not loaded";
  const CString fileName(file.c_str());
  // The handle starts at 7 so the check below shows the size call sets it to 0.
  DWORD handle = 7;
  const DWORD size = GetFileVersionInfoSize(fileName.GetString(), &handle);
  ASSERT_GT(size, 0u);
  EXPECT_EQ(handle, 0u);
  std::vector<unsigned char> block(size);
  // A buffer one byte shorter than the reported size must be refused, and a buffer of the exact
  // size must be accepted.
  EXPECT_FALSE(GetFileVersionInfo(fileName.GetString(), 0, size - 1, block.data()));
  ASSERT_TRUE(GetFileVersionInfo(fileName.GetString(), 0, size, block.data()));

  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValue(block.data(), _T("\\"), reinterpret_cast<LPVOID*>(&fixed), &length));
  EXPECT_EQ(length, sizeof(VS_FIXEDFILEINFO));
  EXPECT_EQ(fixed->dwSignature, VS_FFI_SIGNATURE);
  // Each version word holds two parts, high half first. MS gives 1 and 0, LS gives 5 and 0,
  // matching the "1, 0, 5, 0" strings read below.
  EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);
  EXPECT_EQ(fixed->dwFileVersionLS, 0x00050000u);
  EXPECT_EQ(fixed->dwProductVersionMS, 0x00010000u);
  EXPECT_EQ(fixed->dwProductVersionLS, 0x00050000u);
  EXPECT_EQ(fixed->dwFileType, VFT_DLL);

  DWORD* translation = nullptr;
  ASSERT_TRUE(VerQueryValue(block.data(), _T("\\VarFileInfo\\Translation"),
                            reinterpret_cast<LPVOID*>(&translation), &length));
  EXPECT_EQ(length, 4u);
  // The translation is one DWORD holding the language in its low word and the code page in its
  // high word, so its halves appear in the reverse order of the "040904b0" in Query's path.
  EXPECT_EQ(*translation, 0x04B00409u);

  EXPECT_TRUE(Query(block, _T("CompanyName")) == _T("Kovrel"));
  EXPECT_TRUE(Query(block, _T("FileVersion")) == _T("1, 0, 5, 0"));
  EXPECT_TRUE(Query(block, _T("ProductVersion")) == _T("1, 0, 5, 0"));
  // OriginalFilename names the module with ".dll" even though the loaded file is a ".so".
  EXPECT_TRUE(Query(block, _T("OriginalFilename")) == CString(BVKIO_TEST_MODULE ".dll"));
  EXPECT_TRUE(Query(block, _T("NoSuchValue")) == _T("?"));

  // The loaded module's bare file name finds it too; a file without a block does not.
  const CString bare(file.substr(file.find_last_of('/') + 1).c_str());
  // The bare file name also finds the loaded module and reports the same size.
  EXPECT_EQ(GetFileVersionInfoSize(bare.GetString(), &handle), size);
  EXPECT_EQ(GetFileVersionInfoSize(_T("/no/such/module.so"), &handle), 0u);
  // A missing file answers 0 and sets the last error to ERROR_RESOURCE_TYPE_NOT_FOUND.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_TYPE_NOT_FOUND));
}

} // namespace
