// The import options dialog: first use shows three clear boxes, OK stores the three values
// in the order polycurves, meshes, blocks, Cancel stores nothing, and the next run shows what
// was stored.
#include "OptionsDlg.h"

#include "bvkui.h"

#include <gtest/gtest.h>

#include "scratch_dir.h"

namespace {

// The journal records each write as the full key path with the hive spelled out, then name=value.
const wchar_t kKey[] = L"HKEY_CURRENT_USER\\Software\\Kovrel\\Raftel for AutoCAD\\";

class OptionsDialogTest : public ::testing::Test {
protected:
  // Each test gets its own store file and an empty journal, and the bvkui state is reset before
  // and after, so no script carries over.
  void SetUp() override {
    path_ = bvk_test::ScratchDir("plugin_options_tests") + "/options_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".reg";
    std::remove(path_.c_str());
    bvkwin::SetRegistryPath(path_);
    bvkwin::ClearRegistryJournal();
    bvkui::ResetAll();
  }
  void TearDown() override {
    std::remove(path_.c_str());
    bvkwin::SetRegistryPath("");
    bvkui::ResetAll();
  }
  // One run of the dialog: `act` sees the boxes as they open and ends the dialog.
  INT_PTR Run(std::function<void(bvkui::DialogDriver&)> act, COptionsDlg& dlg) {
    // The script is queued before DoModal, which runs it when dialog IDD opens; Finish must then
    // succeed, and the transcript is printed when it does not.
    bvkui::Script().Dialog(COptionsDlg::IDD, act);
    INT_PTR result = dlg.DoModal();
    EXPECT_TRUE(bvkui::Script().Finish()) << bvkui::Transcript().Utf8();
    return result;
  }
  static std::vector<int> Boxes(bvkui::DialogDriver& d) {
    // The tests show that controls 200, 201 and 202 are the polycurve, mesh and block boxes.
    return {d.GetCheck(200), d.GetCheck(201), d.GetCheck(202)};
  }
  std::string path_;
};

TEST_F(OptionsDialogTest, FirstUseShowsClearBoxesAndOkStoresTheThreeValuesInOrder) {
  COptionsDlg dlg;
  std::vector<int> shown;
  INT_PTR result = Run(
      [&](bvkui::DialogDriver& d) {
        // The boxes are read before any change, so shown is what the dialog opened with.
        shown = Boxes(d);
        d.Check(201, 1);
        d.Ok();
      },
      dlg);
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(shown, (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(dlg.m_explodePolyCurves, 0);
  EXPECT_EQ(dlg.m_explodeMeshes, 1);
  EXPECT_EQ(dlg.m_explodeBlocks, 0);
  std::vector<std::wstring> expected = {std::wstring(kKey) + L"Explode PolyCurves=0",
                                        std::wstring(kKey) + L"Explode Meshes=1",
                                        std::wstring(kKey) + L"Explode Blocks=0"};
  // On OK all three values are written, the unchanged zeros too, in the order polycurves, meshes,
  // blocks.
  EXPECT_EQ(bvkwin::RegistryJournal(), expected);
  EXPECT_NE(bvkui::Transcript().Text().find(L"[dialog 102 \"Raftel for AutoCAD Options\"] opened"),
            std::wstring::npos);
}

TEST_F(OptionsDialogTest, TheNextRunShowsWhatWasStoredAndCancelStoresNothing) {
  COptionsDlg first;
  Run(
      [](bvkui::DialogDriver& d) {
        d.Check(201, 1);
        d.Check(202, 1);
        d.Ok();
      },
      first);
  // The journal is cleared so that the Cancel run below is judged on its own.
  bvkwin::ClearRegistryJournal();

  COptionsDlg second;
  std::vector<int> shown;
  INT_PTR result = Run(
      [&](bvkui::DialogDriver& d) {
        shown = Boxes(d);
        d.Check(200, 1);
        d.Check(201, 0);
        d.Cancel();
      },
      second);
  EXPECT_EQ(result, IDCANCEL);
  // The second run opens with the meshes and blocks stored by the first; the changes made before
  // Cancel are lost, as the third run shows.
  EXPECT_EQ(shown, (std::vector<int>{0, 1, 1}));
  EXPECT_TRUE(bvkwin::RegistryJournal().empty());

  COptionsDlg third;
  Run(
      [&](bvkui::DialogDriver& d) {
        shown = Boxes(d);
        d.Ok();
      },
      third);
  EXPECT_EQ(shown, (std::vector<int>{0, 1, 1}));
  EXPECT_EQ(third.m_explodeMeshes, 1);
  EXPECT_EQ(third.m_explodeBlocks, 1);
}

TEST_F(OptionsDialogTest, AnUnreadableStoreShowsClearBoxesAndTheDialogStillCloses) {
  bvkwin::SetRegistryPath("/proc/no/such/dir/registry.reg"); // cannot be read or written
  COptionsDlg dlg;
  std::vector<int> shown;
  INT_PTR result = Run(
      [&](bvkui::DialogDriver& d) {
        shown = Boxes(d);
        d.Check(200, 1);
        d.Ok();
      },
      dlg);
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(shown, (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(dlg.m_explodePolyCurves, 1); // the run uses what was shown
  // Nothing reaches the journal when the store cannot be written, yet OK still returns IDOK.
  EXPECT_TRUE(bvkwin::RegistryJournal().empty());
}

} // namespace
