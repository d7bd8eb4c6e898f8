// The "Point File" dialog through the scripted UI, in whichever library build the program
// links (BVK_POINT_DIALOG_ID names that build's template): the preview of the first 100
// lines, the output list, the options, OK and Cancel, an unreadable file after a readable
// one, and the three dialog forms of BVKTXT::Read.
#include "TXT/BVKTXT.h"
#include "format_test_util.h"

#include "bvkui.h"

#include <gtest/gtest.h>

using namespace bvkio_test;

namespace {

const int kDialog = BVK_POINT_DIALOG_ID;
// The control ids the scripted driver addresses; every check and action in these tests names a
// control only through them.
enum {
  kFile = 9000,
  kBrowse = 9001,
  kInput = 9002,
  kFormat = 9003,
  kComma = 9004,
  kSemicolon = 9005,
  kSpace = 9006,
  kTab = 9007,
  kOther = 9008,
  kOtherText = 9009,
  kOutput = 9010
};

// Numbers lines from 1 as i, 2i, 3i. For example, Lines(2, "\t") gives "1\t2\t3\n2\t4\t6\n".
std::string Lines(int count, const char* separator) {
  std::string text;
  for (int i = 1; i <= count; i++)
    text += std::to_string(i) + separator + std::to_string(2 * i) + separator +
            std::to_string(3 * i) + "\n";
  return text;
}

// Each test starts from reset scripted state; TearDown fails the test when the script's Finish
// reports false, and prints the transcript.
class PointDialog : public ::testing::Test {
protected:
  void SetUp() override { bvkui::ResetAll(); }
  void TearDown() override { EXPECT_TRUE(bvkui::Script().Finish()) << bvkui::Transcript().Utf8(); }
};

} // namespace

TEST_F(PointDialog, StartedWithAFileShowsBothListsAtOnce) {
  const std::string file = WriteScratch("150.txt", Lines(150, ","));
  bool ran = false;
  // The lambda runs when the dialog with this id opens; ran proves that it did.
  bvkui::Script().Dialog(kDialog, [&](bvkui::DialogDriver& d) {
    ran = true;
    EXPECT_FALSE(d.IsEnabled(kBrowse)) << "the given file cannot be changed";
    EXPECT_EQ(d.GetText(kFile), Widen(file));
    // Defaults: layout 0 of 8, the four usual delimiters checked, "other" unchecked and empty.
    EXPECT_EQ(d.GetSelection(kFormat), 0);
    EXPECT_EQ(d.GetItems(kFormat).size(), 8u);
    for (int box : {kComma, kSemicolon, kSpace, kTab})
      EXPECT_EQ(d.GetCheck(box), 1) << box;
    EXPECT_EQ(d.GetCheck(kOther), 0);
    EXPECT_EQ(d.GetText(kOtherText), L"");
    const std::vector<std::wstring> preview = d.GetItems(kInput);
    // The preview stops at 100 lines although the file has 150.
    ASSERT_EQ(preview.size(), 100u) << "the first 100 lines";
    EXPECT_EQ(preview[0], L"1,2,3");
    EXPECT_EQ(preview[99], L"100,200,300");
    const std::vector<std::wstring> output = d.GetItems(kOutput);
    ASSERT_EQ(output.size(), 101u) << "the points 0 to 100";
    // An output row shows the number, x, y and z with six decimals, then the description, each
    // followed by ", ".
    EXPECT_EQ(output[0], L"0, 1.000000, 2.000000, 3.000000, ");
    EXPECT_EQ(output[100], L"0, 101.000000, 202.000000, 303.000000, ");
    d.Ok();
  });
  ON_ClassArray<BVK3dPoint> points;
  CString path = PathOf(file);
  // With a path given, Browse is disabled; OK returns 1 with every point of the file and leaves
  // the path unchanged.
  EXPECT_EQ(BVKTXT::Read(points, path), 1);
  EXPECT_TRUE(ran);
  EXPECT_EQ(points.Count(), 150) << "every point of the file";
  EXPECT_EQ(points[149].m_point, ON_3dPoint(150, 300, 450));
  EXPECT_EQ(path, PathOf(file));
}

TEST_F(PointDialog, BrowseAndOptionsReparse) {
  // Each line needs different delimiters: the first parses only with 'a', the second only with a
  // blank, the third is empty, and the fourth has commas and only four fields, so its description
  // is empty.
  const std::string file = WriteScratch("options.txt", "7;1a2a3;Hill\n8 4 5 6 top\n\n9,7,8,9\n");
  bvkui::Script()
      .Dialog(kDialog,
              [&](bvkui::DialogDriver& d) {
                EXPECT_TRUE(d.IsEnabled(kBrowse));
                EXPECT_TRUE(d.GetItems(kInput).empty());
                EXPECT_TRUE(d.GetItems(kOutput).empty());
                d.Select(kFormat, 3); // nothing to parse yet
                EXPECT_TRUE(d.GetItems(kOutput).empty());
                d.Click(kBrowse);
                EXPECT_EQ(d.GetText(kFile), Widen(file));
                // The empty line shows in the preview as an empty item.
                EXPECT_EQ(
                    d.GetItems(kInput),
                    (std::vector<std::wstring>{L"7;1a2a3;Hill", L"8 4 5 6 top", L"", L"9,7,8,9"}));
                // Layout 3 "Number, X, Y, Z, Description" with , ; blank tab.
                EXPECT_EQ(d.GetItems(kOutput),
                          (std::vector<std::wstring>{L"8, 4.000000, 5.000000, 6.000000, top",
                                                     L"9, 7.000000, 8.000000, 9.000000, "}));
                // Without the blank, "8 4 5 6 top" is one field and its point disappears.
                d.Check(kSpace, 0);
                EXPECT_EQ(d.GetItems(kOutput),
                          (std::vector<std::wstring>{L"9, 7.000000, 8.000000, 9.000000, "}));
                d.Check(kOther, 1); // other checked with no text: nothing more
                EXPECT_EQ(d.GetItems(kOutput).size(), 1u);
                d.Type(kOtherText, L"ab"); // only its first character counts
                EXPECT_EQ(d.GetItems(kOutput),
                          (std::vector<std::wstring>{L"7, 1.000000, 2.000000, 3.000000, Hill",
                                                     L"9, 7.000000, 8.000000, 9.000000, "}));
                // Layout 7 reads northing then easting, so 7;1;2;3 gives x 2 and y 1.
                d.Select(kFormat, 7); // northing first
                EXPECT_EQ(d.GetItems(kOutput)[0], L"7, 2.000000, 1.000000, 3.000000, Hill");
                d.Cancel();
              })
      .FileDialog(Widen(file));
  ON_ClassArray<BVK3dPoint> points;
  // Without a path, Cancel returns 0, yet the array still holds the two points of the last parse.
  EXPECT_EQ(BVKTXT::Read(points), 0);
  EXPECT_EQ(points.Count(), 2) << "a cancelled dialog leaves its last parse";
  const std::wstring transcript = bvkui::Transcript().Text();
  EXPECT_NE(transcript.find(L"Point Files (*.*)|*.*||"), std::wstring::npos) << "the filter";
}

// Choosing an unreadable file after a readable one: the error box, then empty lists and no
// points, so OK never hands back the new path with the old file's points.
TEST_F(PointDialog, UnreadableFileAfterAReadableOne) {
  // A three-line file with blank separators for the first Browse.
  const std::string good = WriteScratch("good.txt", Lines(3, " "));
  const std::string missing = ScratchDir() + "/missing.txt";
  bvkui::Script()
      .Dialog(kDialog,
              [&](bvkui::DialogDriver& d) {
                d.Click(kBrowse);
                EXPECT_EQ(d.GetItems(kOutput).size(), 3u);
                d.Click(kBrowse);
                EXPECT_EQ(d.GetText(kFile), Widen(missing));
                EXPECT_TRUE(d.GetItems(kInput).empty());
                EXPECT_TRUE(d.GetItems(kOutput).empty());
                // Changing the layout parses again without a new error box; the script answers
                // only one message box.
                d.Select(kFormat, 1); // options re-read without a second box
                EXPECT_TRUE(d.GetItems(kOutput).empty());
                d.Ok();
              })
      .FileDialog(Widen(good))
      .FileDialog(Widen(missing))
      .AnswerMessageBox(IDOK, L"Error");
  ON_ClassArray<BVK3dPoint> points;
  CString path;
  // OK returns 1, hands back the unreadable path and no points.
  EXPECT_EQ(BVKTXT::Read(points, path), 1);
  EXPECT_EQ(path, PathOf(missing));
  EXPECT_EQ(points.Count(), 0);
  // The box belongs to the dialog titled "Point File"; 48 is the Windows exclamation-icon style.
  EXPECT_NE(
      bvkui::Transcript().Text().find(
          L"owner=\"Point File\" caption=\"Error\" type=48 text=\"Error reading point file\""),
      std::wstring::npos)
      << bvkui::Transcript().Utf8();
}

TEST_F(PointDialog, CoordinatesFormAndCancel) {
  const std::string file = WriteScratch("coords.txt", Lines(2, "\t"));
  bvkui::Script()
      .Dialog(kDialog, [](bvkui::DialogDriver& d) { d.Ok(); })
      .Dialog(kDialog, [](bvkui::DialogDriver& d) { d.Escape(); });
  // The coordinates-only form appends to the array, so the existing point stays at index 0.
  ON_3dPointArray points;
  points.Append(ON_3dPoint(-1, -1, -1));
  CString path = PathOf(file);
  EXPECT_EQ(BVKTXT::Read(points, path), 1);
  ASSERT_EQ(points.Count(), 3) << "appended to what the array held";
  EXPECT_EQ(points[1], ON_3dPoint(1, 2, 3));
  EXPECT_EQ(points[2], ON_3dPoint(2, 4, 6));
  // Escape cancels: 0 is returned and nothing is appended.
  EXPECT_EQ(BVKTXT::Read(points, path), 0);
  EXPECT_EQ(points.Count(), 3) << "nothing appended after Cancel";
}
