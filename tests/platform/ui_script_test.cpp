// The scripted UI: answers consumed in order, strict mode failures for an unexpected call
// and for an unused answer, the transcript in the order things happened.
#include "windows.h"

#include "bvkui.h"

#include <gtest/gtest.h>

namespace {

// Resetting both before and after each test keeps queued answers, failures and transcript text
// from one test out of the next.
class UiScriptTest : public ::testing::Test {
protected:
  void SetUp() override { bvkui::ResetAll(); }
  void TearDown() override { bvkui::ResetAll(); }
};

TEST_F(UiScriptTest, AnswersAreTakenInOrderAndTheTranscriptKeepsPrintsAndBoxesInOrder) {
  // The calls chain, queuing three answers that are consumed front to back: IDCANCEL for the first
  // message box, a path for the first file dialog, then one about box.
  bvkui::Script().AnswerMessageBox(IDCANCEL).FileDialog(L"/tmp/a.3dm").About();
  bvkui::Transcript().Print(L"Command: ");
  EXPECT_EQ(MessageBox(nullptr, L"text", L"Caption", MB_OKCANCEL), IDCANCEL);
  bvkui::FileDialogAnswer file = bvkui::ShowFileDialog({});
  EXPECT_TRUE(file.ok);
  EXPECT_EQ(file.path, L"/tmp/a.3dm");
  bvkui::ShowAbout(L"Title", L"one", L"two");
  bvkui::Transcript().Print(L"done\n");
  EXPECT_TRUE(bvkui::Script().Finish());
  const std::wstring t = bvkui::Transcript().Text();
  std::size_t box = t.find(L"[message-box]"), fd = t.find(L"[file-dialog]"),
              about = t.find(L"[about]"), done = t.find(L"done\n");
  ASSERT_NE(box, std::wstring::npos);
  // The print "Command: " ends without a newline, so the message box must add one before its own
  // entry; searching backwards from the box finds that text at position 0.
  EXPECT_EQ(t.rfind(L"Command: \n", box), 0u); // an event starts on its own line
  EXPECT_LT(box, fd);
  EXPECT_LT(fd, about);
  EXPECT_LT(about, done);
  EXPECT_NE(t.find(L"caption=\"Caption\""), std::wstring::npos);
}

// Each case runs a script against a run and expects Finish to fail with a particular first
// failure; "wrong caption" shows that an answer bound to a caption is not used for a box with
// another caption.
TEST_F(UiScriptTest, StrictModeFailsOnUnexpectedCallsAndUnusedAnswers) {
  struct Case {
    const char* name;
    std::function<void()> script;
    std::function<void()> run;
    const char* failure;
  } cases[] = {
      {"no answer left", [] {}, [] { bvkui::ShowAbout(L"t", L"", L""); }, "unexpected about"},
      {"wrong kind", [] { bvkui::Script().FileDialogCancel(); },
       [] { MessageBox(nullptr, L"x", L"C", MB_OK); }, "unexpected message-box"},
      {"wrong caption", [] { bvkui::Script().AnswerMessageBox(IDOK, L"Expected"); },
       [] { MessageBox(nullptr, L"x", L"Other", MB_OK); }, "unexpected message-box"},
      {"unused answer", [] { bvkui::Script().About(); }, [] {}, "unused answer: about"},
  };
  for (const auto& c : cases) {
    bvkui::ResetAll();
    c.script();
    c.run();
    EXPECT_FALSE(bvkui::Script().Finish()) << c.name;
    ASSERT_FALSE(bvkui::Script().Failures().empty()) << c.name;
    // rfind with start 0 is a prefix test: the first failure only has to begin with the expected
    // words, and may say more after them.
    EXPECT_EQ(bvkui::Script().Failures()[0].rfind(c.failure, 0), 0u)
        << c.name << ": " << bvkui::Script().Failures()[0];
  }
}

// With strictness off, a call with no queued answer gets a default instead of a failure: OK for a
// message box, a cancelled file dialog, and Cancel for pick and select.
TEST_F(UiScriptTest, LenientModeGivesTheDefaultAnswersWithoutFailing) {
  bvkui::Script().SetStrict(false);
  EXPECT_EQ(MessageBox(nullptr, L"x", L"C", MB_OK), IDOK);
  EXPECT_FALSE(bvkui::ShowFileDialog({}).ok);
  EXPECT_EQ(bvkui::Pick(L"Select").kind, bvkui::PickAnswer::Cancel);
  EXPECT_EQ(bvkui::Select({}).kind, bvkui::SelectAnswer::Cancel);
  EXPECT_TRUE(bvkui::Script().Finish());
}

TEST_F(UiScriptTest, ScriptTextGivesTheSameAnswers) {
  std::string error;
  // The text form holds one answer per line in the same order the calls will come, with # lines
  // skipped and paths and captions quoted.
  ASSERT_TRUE(bvkui::Script().LoadText("# a run\n"
                                       "file-dialog \"/tmp/box.3dm\"\n"
                                       "message-box cancel caption=\"Warn\"\n"
                                       "pick miss\n"
                                       "pick entity 42 at 1,2,3\n"
                                       "select class AcDbPoint\n"
                                       "about\n",
                                       &error))
      << error;
  EXPECT_EQ(bvkui::ShowFileDialog({}).path, L"/tmp/box.3dm");
  EXPECT_EQ(MessageBox(nullptr, L"t", L"Warn", MB_OK), IDCANCEL);
  EXPECT_EQ(bvkui::Pick(L"p").kind, bvkui::PickAnswer::Miss);
  bvkui::PickAnswer hit = bvkui::Pick(L"p");
  EXPECT_EQ(hit.kind, bvkui::PickAnswer::Entity);
  EXPECT_EQ(hit.entity, 42);
  EXPECT_EQ(hit.point[2], 3.0);
  bvkui::SelectAnswer sel = bvkui::Select({});
  EXPECT_EQ(sel.kind, bvkui::SelectAnswer::Class);
  EXPECT_EQ(sel.className, L"AcDbPoint");
  bvkui::ShowAbout(L"a", L"b", L"c");
  EXPECT_TRUE(bvkui::Script().Finish());

  EXPECT_FALSE(bvkui::Script().LoadText("about\nbogus line\n", &error));
  EXPECT_NE(error.find("line 2"), std::string::npos) << error;
  EXPECT_EQ(bvkui::Script().Pending(), 0u); // nothing of a bad script is queued
}

} // namespace

// Each character sits between '<' and '>' so that a wrong length or spill into the neighbours also
// fails; 0x1F600 fits in one wchar_t here, and surrogates or values past U+10FFFF all become
// U+FFFD, bytes EF BF BD.
TEST(UiText, Utf8EncodingAndTheLoneSurrogateRule) {
  const struct {
    const char* name;
    wchar_t c;
    const char* utf8;
  } cases[] = {
      {"ascii", L'A', "A"},
      {"two bytes", static_cast<wchar_t>(0xE9), "\xc3\xa9"},
      {"three bytes", static_cast<wchar_t>(0x20AC), "\xe2\x82\xac"},
      {"four bytes", static_cast<wchar_t>(0x1F600), "\xf0\x9f\x98\x80"},
      {"lone high surrogate", static_cast<wchar_t>(0xD800), "\xef\xbf\xbd"},
      {"lone low surrogate", static_cast<wchar_t>(0xDFFF), "\xef\xbf\xbd"},
      {"beyond U+10FFFF", static_cast<wchar_t>(0x110000), "\xef\xbf\xbd"},
  };
  for (const auto& c : cases) {
    const std::wstring text = {L'<', c.c, L'>'};
    EXPECT_EQ(std::string("<") + c.utf8 + ">", bvkui::ToUtf8(text)) << c.name;
  }
}

// Decoding is as strict as the toolkit's: what is not well formed is U+FFFD, a byte at a time.
TEST(UiText, Utf8DecodingRefusesOverlongFormsAndEncodedSurrogates) {
  // Each refused byte gives its own U+FFFD, so the count of replacements equals the count of
  // bytes: two for the overlong slash, three for the three-byte forms, four past U+10FFFF.
  const std::wstring bad3(3, static_cast<wchar_t>(0xFFFD));
  const struct {
    const char* name;
    const char* utf8;
    std::wstring wide;
  } cases[] = {
      {"two bytes", "\xc3\xa9", std::wstring(1, static_cast<wchar_t>(0xE9))},
      {"overlong slash", "\xc0\xaf", std::wstring(2, static_cast<wchar_t>(0xFFFD))},
      {"overlong three bytes", "\xe0\x80\xaf", bad3},
      {"encoded surrogate", "\xed\xa0\x80", bad3},
      {"beyond U+10FFFF", "\xf4\x90\x80\x80", std::wstring(4, static_cast<wchar_t>(0xFFFD))},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(L"<" + c.wide + L">", bvkui::FromUtf8(std::string("<") + c.utf8 + ">")) << c.name;
  }
}
