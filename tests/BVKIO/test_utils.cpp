// BVKIOUtils: the string-list search and the formatted message box.
#include "BVKIOUtils.h"

#include "bvkui.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

// Builds the array element by element in the given order, so each case can write its list inline;
// an empty brace list gives an empty array.
CStringArray ListOf(std::initializer_list<const wchar_t*> items) {
  CStringArray list;
  for (const wchar_t* item : items)
    list.Add(item);
  return list;
}

} // namespace

TEST(Contains, AnswersTheFirstExactlyEqualElement) {
  struct Case {
    const char* what;
    CStringArray list;
    const wchar_t* text;
    int index;
  };
  // Each case holds the index Contains should answer: the lowest index whose element equals the
  // text exactly, or -1 when none does. For example, {x, dup, y, dup} searched for "dup" gives 1,
  // and "layer" matches neither "Layer" nor "LAYER".
  const Case cases[] = {
      {"empty list", ListOf({}), L"a", -1},
      {"empty list, empty text", ListOf({}), L"", -1},
      {"first", ListOf({L"a", L"b", L"c"}), L"a", 0},
      {"last", ListOf({L"a", L"b", L"c"}), L"c", 2},
      {"twice gives the lower index", ListOf({L"x", L"dup", L"y", L"dup"}), L"dup", 1},
      {"letter case differs", ListOf({L"Layer", L"LAYER"}), L"layer", -1},
      {"case-exact among case variants", ListOf({L"Layer", L"LAYER"}), L"LAYER", 1},
      {"prefix is no match", ListOf({L"abc"}), L"ab", -1},
      {"longer text is no match", ListOf({L"ab"}), L"abc", -1},
      {"empty text finds the first empty element", ListOf({L"a", L"", L"b", L""}), L"", 1},
      {"empty text without an empty element", ListOf({L"a", L"b"}), L"", -1},
      {"non-ASCII compared by code", ListOf({L"\u00e9t\u00e9", L"\u00c9T\u00c9"}), L"\u00c9T\u00c9",
       1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(BVKIOUtils::Contains(c.list, c.text), c.index) << c.what;
}

TEST(Message, ShowsTheFormattedTextUnderTheCallersCaption) {
  // Reset before and after, so that scripted answers and transcript lines from other tests neither
  // answer here nor show in this transcript.
  bvkui::ResetAll();
  bvkui::Script().AnswerMessageBox();
  BVKIOUtils::Message(L"%s holds %d object(s), %c", L"model.3dm", 3, L'!');
  EXPECT_TRUE(bvkui::Script().Finish()) << "exactly one message box";
  const std::wstring transcript = bvkui::Transcript().Text();
  EXPECT_NE(transcript.find(L"text=\"model.3dm holds 3 object(s), !\""), std::wstring::npos)
      << bvkui::ToUtf8(transcript);
  // The caption is the application's name from AfxGetAppName, since the call passes no caption.
  EXPECT_NE(transcript.find(L"caption=\"" + std::wstring(AfxGetAppName()) + L"\""),
            std::wstring::npos)
      << bvkui::ToUtf8(transcript);
  EXPECT_NE(transcript.find(L"type=0"), std::wstring::npos) << bvkui::ToUtf8(transcript);
  bvkui::ResetAll();
}
