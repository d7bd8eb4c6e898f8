// Headless dialogs driven by the script: data exchange both ways, notifications only for
// what the user does (EN_CHANGE also for a program's change of text), the ways a dialog ends,
// creation failures, script errors, the file dialog and message boxes.
#include "afxdlgs.h"

#include "bvkui.h"

#include <gtest/gtest.h>

namespace {

using namespace bvkmfc;

// Resource id shared by the template in kDialogs, CTestDlg's constructor and every script entry
// for this dialog, including the text form "dialog 7100" in the last test.
const UINT kTestDialog = 7100;

// Controls in template order. WS_GROUP starts a new radio group, so 7002 and 7003 form one group
// that the static label closes, and 7004 begins another group that DDX_Radio on 7002 never
// reaches.
const DialogControlRes kControls[] = {
    {7001, ResKind::AutoCheckBox, L"Check", BS_AUTOCHECKBOX | WS_TABSTOP, 0, 0, 1, 1},
    {7002, ResKind::AutoRadioButton, L"First", BS_AUTORADIOBUTTON | WS_GROUP, 0, 0, 1, 1},
    {7003, ResKind::AutoRadioButton, L"Second", BS_AUTORADIOBUTTON, 0, 0, 1, 1},
    {IDC_STATIC, ResKind::LText, L"label", SS_LEFT | WS_GROUP, 0, 0, 1, 1},
    {7004, ResKind::AutoRadioButton, L"Other group", BS_AUTORADIOBUTTON | WS_GROUP, 0, 0, 1, 1},
    {7005, ResKind::ComboBox, nullptr, CBS_DROPDOWNLIST, 0, 0, 1, 1},
    {7006, ResKind::Edit, nullptr, ES_AUTOHSCROLL, 0, 0, 1, 1},
    {7007, ResKind::Edit, nullptr, ES_READONLY, 0, 0, 1, 1},
    {7008, ResKind::ListBox, nullptr, LBS_NOTIFY, 0, 0, 1, 1},
    {7009, ResKind::PushButton, L"&Browse...", BS_PUSHBUTTON, 0, 0, 1, 1},
    {IDOK, ResKind::DefPushButton, L"&OK", BS_DEFPUSHBUTTON, 0, 0, 1, 1},
    {IDCANCEL, ResKind::PushButton, L"&Cancel", BS_PUSHBUTTON, 0, 0, 1, 1},
};
// Initial entries of combo 7005 in order, so index 0 is "zero" and index 2 is "two"; the script
// line select 7005 "two" therefore reads back as m_combo 2.
const DialogInitRes kInit[] = {{7005, L"zero"}, {7005, L"one"}, {7005, L"two"}};
const DialogRes kDialogs[] = {
    {kTestDialog, L"Test Dialog", 0, 0, 100, 100, DS_MODALFRAME | WS_CAPTION, L"MS Shell Dlg", 8,
     true, kControls, BVK_COUNT_OF(kControls), kInit, BVK_COUNT_OF(kInit)},
};
// Registers kDialogs so that CDialog(kTestDialog) finds its template; id 4711 has none, which is
// why that DoModal answers -1 without using a script answer.
BVK_DIALOG_RESOURCES(dialog_test, kDialogs);

class CTestDlg : public CDialog {
public:
  CTestDlg() : CDialog(kTestDialog) {}
  // m_radio is an index within the group that starts at 7002 (0 First, 1 Second) and m_combo an
  // index into the combo entries; -1 means nothing selected, and out-of-range values also read
  // back as -1.
  int m_check = 0, m_radio = -1, m_combo = -1;
  CString m_text, m_readOnly;
  CListBox m_list;
  // Counters bumped only by the mapped handlers, so tests can tell which notifications actually
  // arrived.
  int clicks = 0, selChanges = 0, textChanges = 0, browses = 0;
  // Read by OnInitDialog, so it must be set before DoModal; a scripted click on the disabled
  // Browse button is then recorded as a failure.
  bool disableBrowse = false;

protected:
  // Runs in both directions: writing members into controls when the dialog opens, reading controls
  // back on the OK path. DDX_Control attaches m_list to 7008, and the list is detached again when
  // the window goes.
  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Control(pDX, 7008, m_list);
    DDX_Check(pDX, 7001, m_check);
    DDX_Radio(pDX, 7002, m_radio);
    DDX_CBIndex(pDX, 7005, m_combo);
    // Writing "abc" at opening changes the edit's text and so sends one EN_CHANGE, which is why
    // the first test counts two text changes.
    DDX_Text(pDX, 7006, m_text);
    DDX_Text(pDX, 7007, m_readOnly);
  }
  BOOL OnInitDialog() override {
    // The base call runs the data exchange first, so m_list is attached before AddString and the
    // controls exist before GetDlgItem.
    CDialog::OnInitDialog();
    m_list.AddString(L"entry");
    if (disableBrowse) GetDlgItem(7009)->EnableWindow(FALSE);
    return TRUE;
  }
  void OnCheck() { ++clicks; }
  void OnSel() { ++selChanges; }
  void OnText() { ++textChanges; }
  // Each click takes the next file-dialog answer queued after the dialog's own. On OK the controls
  // are read first so that edits typed so far survive UpdateData(FALSE). OFN_HIDEREADONLY (4) plus
  // OFN_OVERWRITEPROMPT (2) gives the flags=6 recorded in the transcript.
  void OnBrowse() {
    ++browses;
    CFileDialog file(TRUE, L"3dm", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                     L"Rhino 3DM Files (*.3dm)|*.3dm||");
    if (file.DoModal() == IDOK) {
      UpdateData(TRUE);
      m_readOnly = file.GetPathName();
      UpdateData(FALSE);
    }
  }
  DECLARE_MESSAGE_MAP()
};

// Radio 7002 has no handler, so clicking it changes m_radio but not clicks; only 7001 and 7009
// clicks, 7005 selection changes and 7006 text changes are counted.
BEGIN_MESSAGE_MAP(CTestDlg, CDialog)
ON_BN_CLICKED(7001, OnCheck)
ON_CBN_SELCHANGE(7005, OnSel)
ON_EN_CHANGE(7006, OnText)
ON_BN_CLICKED(7009, OnBrowse)
END_MESSAGE_MAP()

class DialogTest : public ::testing::Test {
protected:
  // Clears the shared bvkui state before and after each test, so answers or failures left by one
  // test cannot reach the next.
  void SetUp() override { bvkui::ResetAll(); }
  void TearDown() override { bvkui::ResetAll(); }
};

// m_radio 1 checks the second button of the group, 7003, and m_combo 2 selects "two"; the script
// then changes each control as a user would.
TEST_F(DialogTest, DataGoesInAtOpeningAndComesOutOnOk) {
  CTestDlg dlg;
  dlg.m_check = 1;
  dlg.m_radio = 1;
  dlg.m_combo = 2;
  dlg.m_text = L"abc";
  bvkui::Script().Dialog(kTestDialog, [](bvkui::DialogDriver& d) {
    EXPECT_EQ(d.GetCheck(7001), 1);
    EXPECT_EQ(d.GetCheck(7002), 0);
    EXPECT_EQ(d.GetCheck(7003), 1);
    EXPECT_EQ(d.GetCheck(7004), 0); // another group
    EXPECT_EQ(d.GetSelection(7005), 2);
    EXPECT_EQ(d.GetItems(7005), (std::vector<std::wstring>{L"zero", L"one", L"two"}));
    EXPECT_EQ(d.GetText(7006), L"abc");
    EXPECT_EQ(d.GetItems(7008).size(), 1u);
    d.Check(7001, 0);
    d.Click(7002);
    d.Select(7005, 0);
    d.Type(7006, L"typed");
    d.Ok();
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_TRUE(bvkui::Script().Finish()) << bvkui::Transcript().Utf8();
  EXPECT_EQ(dlg.m_check, 0);
  EXPECT_EQ(dlg.m_radio, 0);
  EXPECT_EQ(dlg.m_combo, 0);
  EXPECT_EQ(dlg.m_text, L"typed");
  // Only d.Check(7001, 0) counts here; the click on radio 7002 has no handler.
  EXPECT_EQ(dlg.clicks, 1);
  EXPECT_EQ(dlg.selChanges, 1);
  EXPECT_EQ(dlg.textChanges, 2);                // "abc" written at opening, then "typed"
  EXPECT_EQ(dlg.m_list.GetSafeHwnd(), nullptr); // detached with the window
}

// Radio index 5 exceeds the two buttons in the group and combo index 9 exceeds the three entries,
// so nothing is checked or selected.
TEST_F(DialogTest, OutOfRangeValuesSelectNothingAndReadBackAsMinusOne) {
  CTestDlg dlg;
  dlg.m_radio = 5;
  dlg.m_combo = 9;
  bvkui::Script().Dialog(kTestDialog, [](bvkui::DialogDriver& d) {
    EXPECT_EQ(d.GetCheck(7002) + d.GetCheck(7003), 0);
    EXPECT_EQ(d.GetSelection(7005), -1);
    d.Ok();
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.m_radio, -1);
  EXPECT_EQ(dlg.m_combo, -1);
}

// Only OK and Enter take the path that reads controls back, so the typed text reaches m_text in
// those two cases only; Cancel, Esc and the close box leave it empty.
TEST_F(DialogTest, EveryWayOfLeavingEndsWithItsCode) {
  struct Case {
    const char* name;
    std::function<void(bvkui::DialogDriver&)> leave;
    INT_PTR result;
    int textAfter; // 1 when the typed text reached the member
  } cases[] = {
      {"OK button", [](bvkui::DialogDriver& d) { d.Ok(); }, IDOK, 1},
      {"Enter", [](bvkui::DialogDriver& d) { d.Enter(); }, IDOK, 1},
      {"Cancel button", [](bvkui::DialogDriver& d) { d.Cancel(); }, IDCANCEL, 0},
      {"Esc", [](bvkui::DialogDriver& d) { d.Escape(); }, IDCANCEL, 0},
      {"close box", [](bvkui::DialogDriver& d) { d.Close(); }, IDCANCEL, 0},
  };
  for (const auto& c : cases) {
    // Script state is shared, so each case starts from a clean script and a new dialog.
    bvkui::ResetAll();
    CTestDlg dlg;
    bvkui::Script().Dialog(kTestDialog, [&](bvkui::DialogDriver& d) {
      d.Type(7006, L"new");
      c.leave(d);
    });
    EXPECT_EQ(dlg.DoModal(), c.result) << c.name;
    EXPECT_EQ(dlg.m_text == L"new" ? 1 : 0, c.textAfter) << c.name;
    EXPECT_TRUE(bvkui::Script().Finish()) << c.name;
  }
}

// Program changes send no click or selection notifications. UpdateData(FALSE) with unchanged text
// sends no EN_CHANGE, while SetWindowText with different text sends exactly one.
TEST_F(DialogTest, ProgramChangesSendNoClickOrSelectionButTextChangesOnlyWhenDifferent) {
  CTestDlg dlg;
  dlg.m_text = L"same";
  bvkui::Script().Dialog(kTestDialog, [&](bvkui::DialogDriver& d) {
    int before = dlg.textChanges;
    dlg.m_check = 1;
    dlg.m_combo = 1;
    dlg.UpdateData(FALSE); // same text: nothing sent
    EXPECT_EQ(dlg.textChanges, before);
    EXPECT_EQ(dlg.clicks, 0);
    EXPECT_EQ(dlg.selChanges, 0);
    EXPECT_EQ(d.GetCheck(7001), 1);
    dlg.GetDlgItem(7006)->SetWindowText(L"other");
    EXPECT_EQ(dlg.textChanges, before + 1);
    d.Cancel();
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_TRUE(bvkui::Script().Finish());
}

// Script errors are recorded rather than thrown, so each case expects exactly one failure whose
// message contains the given fragment. "left open" never ends the dialog, and that omission itself
// is the failure.
TEST_F(DialogTest, ScriptErrorsAreFailures) {
  struct Case {
    const char* name;
    std::function<void(bvkui::DialogDriver&)> act;
    const char* failure;
  } cases[] = {
      {"disabled button",
       [](bvkui::DialogDriver& d) {
         d.Click(7009);
         d.Ok();
       },
       "is disabled"},
      {"read-only edit",
       [](bvkui::DialogDriver& d) {
         d.Type(7007, L"x");
         d.Ok();
       },
       "read-only"},
      {"missing control",
       [](bvkui::DialogDriver& d) {
         d.Click(4242);
         d.Ok();
       },
       "no control"},
      {"no such entry",
       [](bvkui::DialogDriver& d) {
         // Index 3 is one past the last entry, since the combo holds indices 0 to 2.
         d.Select(7005, 3);
         d.Ok();
       },
       "no entry"},
      {"left open", [](bvkui::DialogDriver&) {}, "left the dialog open"},
  };
  for (const auto& c : cases) {
    bvkui::ResetAll();
    CTestDlg dlg;
    dlg.disableBrowse = true;
    bvkui::Script().Dialog(kTestDialog, c.act);
    dlg.DoModal();
    ASSERT_EQ(bvkui::Script().Failures().size(), 1u) << c.name;
    EXPECT_NE(bvkui::Script().Failures()[0].find(c.failure), std::string::npos)
        << c.name << ": " << bvkui::Script().Failures()[0];
  }
}

// There are three outcomes. A queued DialogFails is consumed and gives -1. A template that is
// nowhere found gives -1 without taking an answer. With no answer queued in strict mode, DoModal
// gives IDCANCEL and Finish reports the miss.
TEST_F(DialogTest, ADialogThatCannotBeCreatedAnswersMinusOne) {
  CTestDlg dlg;
  bvkui::Script().DialogFails(kTestDialog);
  EXPECT_EQ(dlg.DoModal(), -1);
  EXPECT_TRUE(bvkui::Script().Finish());

  CDialog missing(4711);
  EXPECT_EQ(missing.DoModal(), -1); // no template anywhere: no script answer is used
  EXPECT_TRUE(bvkui::Script().Finish());

  CTestDlg unexpected; // strict mode: no answer queued
  EXPECT_EQ(unexpected.DoModal(), IDCANCEL);
  EXPECT_FALSE(bvkui::Script().Finish());
}

// Ends itself during initialisation, after the base OnInitDialog has run.
class CEndsAtOnceDlg : public CTestDlg {
protected:
  BOOL OnInitDialog() override {
    CTestDlg::OnInitDialog();
    EndDialog(IDOK);
    return TRUE;
  }
};

// The queued action never runs because the dialog ended before it could act, yet Finish still
// succeeds.
TEST_F(DialogTest, ADialogEndedByItsInitialisationIsNotActedOn) {
  CEndsAtOnceDlg dlg;
  bool acted = false;
  bvkui::Script().Dialog(kTestDialog, [&](bvkui::DialogDriver&) { acted = true; });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_FALSE(acted);
  EXPECT_TRUE(bvkui::Script().Finish());
}

// The two clicks take the two file answers in order. "/data/box" gains the default extension to
// become "/data/box.3dm". The cancelled second dialog leaves both the read-only edit and the
// member unchanged.
TEST_F(DialogTest, BrowseOpensAFileDialogWhoseAnswerFollowsInTheScript) {
  CTestDlg dlg;
  bvkui::Script()
      .Dialog(kTestDialog,
              [](bvkui::DialogDriver& d) {
                d.Click(7009);
                d.Click(7009);
                EXPECT_EQ(d.GetText(7007), L"/data/box.3dm");
                d.Ok();
              })
      .FileDialog(L"/data/box")
      .FileDialogCancel();
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_TRUE(bvkui::Script().Finish());
  EXPECT_EQ(dlg.browses, 2);
  EXPECT_EQ(dlg.m_readOnly, L"/data/box.3dm"); // the default extension was added
  EXPECT_NE(bvkui::Transcript().Text().find(L"[file-dialog] open ext=\"3dm\" name=\"\" flags=6 "
                                            L"filter=\"Rhino 3DM Files (*.3dm)|*.3dm||\""),
            std::wstring::npos)
      << bvkui::Transcript().Utf8();
}

// A box with no dialog owner is captioned with the application name and owned by "main window".
// MB_ICONEXCLAMATION is 0x30, the type=48 expected for the dialog's own box.
TEST_F(DialogTest, MessageBoxesNameTheirOwnerAndCaption) {
  std::wstring saved = AfxGetAppModuleState()->m_appName;
  AfxGetAppModuleState()->m_appName = L"Host";
  bvkui::Script().AnswerMessageBox(IDOK, L"Host");
  AfxMessageBox(L"plain", MB_OK, 0);
  CTestDlg dlg;
  // A box the dialog opens takes the answer that follows the dialog's.
  bvkui::Script()
      .Dialog(kTestDialog,
              [&](bvkui::DialogDriver& d) {
                dlg.MessageBox(L"Error reading point file", L"Error", MB_ICONEXCLAMATION);
                d.Cancel();
              })
      .AnswerMessageBox(IDOK, L"Error");
  dlg.DoModal();
  // Restored before the expectations, so a failing check cannot leave the changed name behind for
  // later tests.
  AfxGetAppModuleState()->m_appName = saved;
  EXPECT_TRUE(bvkui::Script().Finish()) << bvkui::Transcript().Utf8();
  const std::wstring t = bvkui::Transcript().Text();
  EXPECT_NE(t.find(L"owner=\"main window\" caption=\"Host\" type=0 text=\"plain\""),
            std::wstring::npos);
  EXPECT_NE(t.find(L"owner=\"Test Dialog\" caption=\"Error\" type=48"), std::wstring::npos)
      << bvkui::Transcript().Utf8();
}

// In the text form of the script, select names the entry by its text, and the file-dialog line
// inside the dialog block answers the Browse click that comes before it.
TEST_F(DialogTest, ScriptTextDrivesADialog) {
  std::string error;
  ASSERT_TRUE(bvkui::Script().LoadText("dialog 7100\n"
                                       "  expect-check 7001 0\n"
                                       "  check 7001 1\n"
                                       "  select 7005 \"two\"\n"
                                       "  expect-count 7005 3\n"
                                       "  click 7009\n"
                                       "  file-dialog \"/x/y.3dm\"\n"
                                       "  expect-text 7007 \"/x/y.3dm\"\n"
                                       "  expect-enabled 7009 1\n"
                                       "  ok\n"
                                       "end\n",
                                       &error))
      << error;
  CTestDlg dlg;
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_TRUE(bvkui::Script().Finish()) << bvkui::Transcript().Utf8();
  EXPECT_EQ(dlg.m_check, 1);
  EXPECT_EQ(dlg.m_combo, 2);

  ASSERT_TRUE(
      bvkui::Script().LoadText("dialog 7100\n expect-check 7001 1\n cancel\nend\n", &error));
  CTestDlg second;
  second.DoModal();
  EXPECT_FALSE(bvkui::Script().Finish()); // the expectation did not hold
}

} // namespace
