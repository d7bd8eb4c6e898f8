// The "STL Export Options" dialog through the scripted UI, compiled into the test program of
// each library build: the template number is the build's own (BVKIO_TEST_STL_DIALOG).
#include "BVKSTL.h"

#include "bvkui.h"

#include <gtest/gtest.h>

#ifndef BVKIO_TEST_STL_DIALOG
#error "BVKIO_TEST_STL_DIALOG names the build's STL dialog template"
#endif

namespace {

class StlDialog : public ::testing::Test {
protected:
  void SetUp() override { bvkui::ResetAll(); }
  void TearDown() override { bvkui::ResetAll(); }

  // One call: `act` sees the dialog as it opens and ends it.
  int Run(int& fileType, bvkui::DialogActions act) {
    bvkui::Script().Dialog(BVKIO_TEST_STL_DIALOG, std::move(act));
    AFX_MODULE_STATE* before = AfxGetModuleState();
    const int result = BVKSTL::GetSTLExportOptions(fileType);
    EXPECT_EQ(AfxGetModuleState(), before) << "the caller's module state is current again";
    EXPECT_TRUE(bvkui::Script().Finish()) << bvkui::Transcript().Utf8();
    return result;
  }
};

} // namespace

TEST_F(StlDialog, OpensOnTheGivenTypeAndOkTakesTheChoice) {
  struct Case {
    int given;
    int shownAscii, shownBinary;
    int click;    // 0: none
    int expected; // the argument afterwards
  } cases[] = {
      {1, 0, 1, 19001, 0},
      {0, 1, 0, 19002, 1},
      {1, 0, 1, 0, 1},
      {7, 0, 0, 0, -1}, // no button selected: the dialog's -1 is handed back
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    int fileType = c.given;
    int ascii = -1, binary = -1;
    const int result = Run(fileType, [&](bvkui::DialogDriver& d) {
      ascii = d.GetCheck(19001);
      binary = d.GetCheck(19002);
      if (c.click) d.Click(c.click);
      d.Ok();
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(ascii, c.shownAscii);
    EXPECT_EQ(binary, c.shownBinary);
    EXPECT_EQ(fileType, c.expected);
  }
  const std::wstring opened =
      L"[dialog " + std::to_wstring(BVKIO_TEST_STL_DIALOG) + L" \"STL Export Options\"] opened";
  EXPECT_NE(bvkui::Transcript().Text().find(opened), std::wstring::npos)
      << bvkui::Transcript().Utf8();
}

TEST_F(StlDialog, CancelEscapeAndCloseLeaveTheArgument) {
  for (int way = 0; way < 3; ++way) {
    SCOPED_TRACE(way);
    int fileType = 1;
    const int result = Run(fileType, [way](bvkui::DialogDriver& d) {
      d.Click(19001);
      if (way == 0) d.Cancel();
      if (way == 1) d.Escape();
      if (way == 2) d.Close();
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(fileType, 1);
  }
}
