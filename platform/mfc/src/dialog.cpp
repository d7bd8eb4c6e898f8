// Headless dialogs: the controls a template describes, CDialog::DoModal run by the scripted
// UI, data exchange, list and combo boxes, and the framework's notification rules:
// - a click (BN_CLICKED) and a selection change (CBN_SELCHANGE/LBN_SELCHANGE) are sent only
//   for what the user does, never for a check or selection the program sets;
// - EN_CHANGE is sent whenever an edit's text changes, by the user or the program; the data
//   exchange writes a text only when it differs, so re-writing the same text sends nothing;
// - a disabled control or a read-only edit cannot be used: the script fails.
#include "afxwin.h"

#include "bvkui.h"

#include <algorithm>

namespace bvkmfc {

using bvkmfc::ResKind;

// One template control's live state, owned by its Window through a unique_ptr so its address stays
// fixed. The address of handle is the HWND that the global map, wrapper and DDX_Control members
// all use. check holds 0 or 1 for the buttons the script drives, and selection is -1 while nothing
// is selected.
struct Control {
  HWND__ handle{};
  Window* window = nullptr;
  const DialogControlRes* res = nullptr;
  std::wstring text;
  bool enabled = true;
  int check = 0;
  std::vector<std::wstring> items;
  int selection = -1;
  CWnd wrapper; // what GetDlgItem answers

  int Id() const { return res->id; }
  ResKind Kind() const { return res->kind; }
};

// One running modal dialog, living on RunModal's stack; the address of its handle is the dialog's
// HWND. EndDialog sets ended and result, and RunModal and the driver read them.
struct Window {
  HWND__ handle{};
  CDialog* dialog = nullptr;
  const DialogRes* res = nullptr;
  std::vector<std::unique_ptr<Control>> controls;
  std::vector<CWnd*> attached; // DDX_Control members, detached when the window goes
  bool ended = false;
  int result = IDCANCEL;

  // A linear search in template order. Asking for IDC_STATIC always answers null, because many
  // static controls share that id.
  Control* Find(int id) {
    for (auto& c : controls)
      if (c->Id() == id && id != IDC_STATIC) return c.get();
    return nullptr;
  }
  // Routes the code through the dialog's message map; whether a handler ran is ignored here.
  void Notify(UINT code, int id) {
    if (dialog) dialog->DispatchNotification(code, static_cast<UINT>(id));
  }
  // CDialog's protected handlers and the modal run (Window is CDialog's friend).
  static void CallOk(CDialog* d) { d->OnOK(); }
  static void CallCancel(CDialog* d) { d->OnCancel(); }
  static INT_PTR RunModal(CDialog& d);
};

namespace {

// A process-wide lookup from a control's handle address to its Control. RunModal fills it and
// erases the entries before the dialog's Window goes away.
std::map<HWND, Control*>& Controls() {
  static std::map<HWND, Control*> controls;
  return controls;
}
std::map<HWND, Window*>& Windows() {
  static std::map<HWND, Window*> windows;
  return windows;
}

// Null for any handle that is not a live control, such as a dialog's own handle or a handle
// cleared after close.
Control* ControlOf(HWND h) {
  auto it = Controls().find(h);
  return it == Controls().end() ? nullptr : it->second;
}
Window* WindowOf(HWND h) {
  auto it = Windows().find(h);
  return it == Windows().end() ? nullptr : it->second;
}

// Null text reads as empty in both builds.
std::wstring ToW(LPCTSTR text) {
#ifdef _UNICODE
  return text ? std::wstring(text) : std::wstring();
#else
  return bvkwin::Widen(text ? text : "");
#endif
}

CString FromW(const std::wstring& text) {
#ifdef _UNICODE
  return CString(text.c_str());
#else
  return CString(bvkwin::Narrow(text).c_str());
#endif
}

std::wstring Quote(const std::wstring& s) {
  return L"\"" + s + L"\"";
}

// The text a control shows after creation: 8-bit builds only hold 8-bit text.
std::wstring CreatedText(const wchar_t* text) {
#ifdef _UNICODE
  return text ? text : L"";
#else
  return bvkwin::Widen(bvkwin::Narrow(text ? text : L""));
#endif
}

// Builds one transcript line. For example, an enabled auto check box 1001 captioned Bold and
// checked gives: check 1001 "Bold" = 1. Kinds not listed, push buttons included, use the button
// form.
std::wstring Describe(const Control& c) {
  std::wstring id = std::to_wstring(c.Id());
  std::wstring state = c.enabled ? L"" : L" disabled";
  switch (c.Kind()) {
  case ResKind::AutoCheckBox:
    return L"check " + id + L" " + Quote(c.text) + L" = " + std::to_wstring(c.check) + state;
  case ResKind::AutoRadioButton:
    return L"radio " + id + L" " + Quote(c.text) + L" = " + std::to_wstring(c.check) + state;
  case ResKind::ComboBox:
    return L"combo " + id + L" selection " + std::to_wstring(c.selection) + L" of " +
           std::to_wstring(c.items.size()) + state;
  case ResKind::ListBox:
    return L"list " + id + L" " + std::to_wstring(c.items.size()) + L" entries" + state;
  case ResKind::Edit:
    return L"edit " + id + L" " + Quote(c.text) + state;
  default:
    return L"button " + id + L" " + Quote(c.text) + state;
  }
}

// Push buttons are listed only when disabled: their state is all they could show.
void Snapshot(const Window& w) {
  for (const auto& c : w.controls) {
    bool button = c->Kind() == ResKind::PushButton || c->Kind() == ResKind::DefPushButton;
    if (c->Id() == IDC_STATIC || (button && c->enabled)) continue;
    bvkui::Transcript().Append(L"  " + Describe(*c));
  }
}

std::wstring Header(const Window& w) {
  return L"[dialog " + std::to_wstring(w.res->id) + L" " + Quote(w.res->caption) + L"]";
}

// The radio buttons of the group that starts at `first`: up to the next control that starts
// a group.
std::vector<Control*> RadioGroup(Window& w, Control* first) {
  // The control passed as first starts the group even when it carries WS_GROUP itself. Only a
  // later WS_GROUP control ends the group, and non-radio controls inside the range are skipped.
  std::vector<Control*> group;
  bool in = false;
  for (auto& c : w.controls) {
    if (c.get() == first)
      in = true;
    else if (in && (c->res->style & WS_GROUP))
      break;
    if (in && c->Kind() == ResKind::AutoRadioButton) group.push_back(c.get());
  }
  return group;
}

// Finds where the clicked radio's group starts by scanning up to it: start becomes the dialog's
// first control, then any later radio with WS_GROUP. Example: edit(WS_GROUP), radio A(WS_GROUP),
// radio B, radio C, check(WS_GROUP). Clicking C sets start to the edit, then to A, and stops at C;
// RadioGroup(A) then yields A, B, C.
std::vector<Control*> GroupOf(Window& w, Control* radio) {
  Control* start = nullptr;
  for (auto& c : w.controls) {
    if (c.get() == start) continue;
    if (!start || (c->res->style & WS_GROUP)) {
      if (c->Kind() == ResKind::AutoRadioButton || !start) start = c.get();
    }
    if (c.get() == radio) break;
  }
  return RadioGroup(w, start ? start : radio);
}

// The equality check keeps re-written identical text silent. Only an edit sends EN_CHANGE; other
// kinds just keep the new text.
void SetEditText(Window& w, Control& c, const std::wstring& text) {
  if (c.text == text) return;
  c.text = text;
  if (c.Kind() == ResKind::Edit) w.Notify(EN_CHANGE, c.Id());
}

// ---- the script's side of the dialog -----------------------------------------------------------

class Driver : public bvkui::DialogDriver {
public:
  // Keeps a reference to RunModal's Window, so a driver is usable only while RunModal runs.
  explicit Driver(Window& w) : w_(w) {}

  // Logs before checking, so a refused click still appears in the transcript. A check box toggles
  // between 0 and 1, and a radio clears every other member of its group. A push button goes to
  // Command, which reaches OnOK or OnCancel for IDOK or IDCANCEL when no handler exists.
  void Click(int id) override {
    Note(L"click " + std::to_wstring(id));
    Control* c = Usable(id);
    if (!c) return;
    switch (c->Kind()) {
    case ResKind::AutoCheckBox:
      c->check = c->check ? 0 : 1;
      w_.Notify(BN_CLICKED, id);
      return;
    case ResKind::AutoRadioButton:
      for (Control* r : GroupOf(w_, c))
        r->check = r == c ? 1 : 0;
      w_.Notify(BN_CLICKED, id);
      return;
    case ResKind::PushButton:
    case ResKind::DefPushButton:
      Command(id);
      return;
    default:
      Fail("control " + std::to_string(id) + " cannot be clicked");
    }
  }
  // Goes through Click, so the same usability checks and notification apply. When the state
  // already matches, nothing is logged or sent; a missing id records a failure here.
  void Check(int id, int state) override {
    Control* c = Find(id);
    if (c && c->check != state) Click(id);
  }
  // A combo box always gets CBN_SELCHANGE, and a list box only with LBS_NOTIFY. The notification
  // is sent even when index equals the current selection.
  void Select(int id, int index) override {
    Note(L"select " + std::to_wstring(id) + L" " + std::to_wstring(index));
    Control* c = Usable(id);
    if (!c) return;
    if (c->Kind() != ResKind::ComboBox && c->Kind() != ResKind::ListBox)
      return Fail("control " + std::to_string(id) + " has no entries to select");
    if (index < 0 || index >= static_cast<int>(c->items.size()))
      return Fail("control " + std::to_string(id) + " has no entry " + std::to_string(index));
    c->selection = index;
    if (c->Kind() == ResKind::ComboBox)
      w_.Notify(CBN_SELCHANGE, id);
    else if (c->res->style & LBS_NOTIFY)
      w_.Notify(LBN_SELCHANGE, id);
  }
  // Takes the first entry that equals text exactly. Select then does the closed and disabled
  // checks and logs the resulting index.
  void SelectText(int id, const std::wstring& text) override {
    Control* c = Find(id);
    if (!c) return;
    auto it = std::find(c->items.begin(), c->items.end(), text);
    if (it == c->items.end())
      return Fail("control " + std::to_string(id) + " has no entry " + bvkui::ToUtf8(text));
    Select(id, static_cast<int>(it - c->items.begin()));
  }
  // CreatedText passes the typed text through the build's character width, so an 8-bit build
  // stores only what it can hold before SetEditText compares.
  void Type(int id, const std::wstring& text) override {
    Note(L"type " + std::to_wstring(id) + L" " + Quote(text));
    Control* c = Usable(id);
    if (!c) return;
    if (c->Kind() != ResKind::Edit)
      return Fail("control " + std::to_string(id) + " is not an edit box");
    if (c->res->style & ES_READONLY) return Fail("edit " + std::to_string(id) + " is read-only");
    SetEditText(w_, *c, CreatedText(text.c_str()));
  }
  void Ok() override { Click(IDOK); }
  void Cancel() override { Click(IDCANCEL); }
  // Uses the first enabled default push button in template order. Without one it sends IDOK, even
  // when the template has no such control.
  void Enter() override {
    Note(L"enter");
    for (auto& c : w_.controls)
      if (c->Kind() == ResKind::DefPushButton && c->enabled) return Command(c->Id());
    Command(IDOK);
  }
  // Goes through Command, so an IDCANCEL handler in the message map takes the place of OnCancel.
  void Escape() override {
    Note(L"escape");
    if (!Open()) return;
    Command(IDCANCEL);
  }
  void Close() override {
    Note(L"close");
    if (!Open()) return;
    Command(IDCANCEL);
  }
  // Reading a missing control records a failure and answers a neutral value: 0, false, empty text,
  // -1 or no entries.
  int GetCheck(int id) override {
    Control* c = Find(id);
    return c ? c->check : 0;
  }
  bool IsEnabled(int id) override {
    Control* c = Find(id);
    return c && c->enabled;
  }
  std::wstring GetText(int id) override {
    Control* c = Find(id);
    return c ? c->text : L"";
  }
  int GetSelection(int id) override {
    Control* c = Find(id);
    return c ? c->selection : -1;
  }
  std::vector<std::wstring> GetItems(int id) override {
    Control* c = Find(id);
    return c ? c->items : std::vector<std::wstring>();
  }
  bool IsEnded() override { return w_.ended; }
  // Failures accumulate in the script rather than stopping it, so actions after a failure still
  // run.
  void Fail(const std::string& why) override {
    bvkui::Script().AddFailure("dialog " + std::to_string(w_.res->id) + ": " + why);
  }

private:
  void Note(const std::wstring& what) { bvkui::Transcript().Append(L"  > " + what); }
  // Records a failure when the dialog is closed, so each refused action is counted.
  bool Open() {
    if (w_.ended) Fail("the dialog is already closed");
    return !w_.ended;
  }
  Control* Find(int id) {
    Control* c = w_.Find(id);
    if (!c) Fail("no control " + std::to_string(id));
    return c;
  }
  // Checks in the order closed, missing, disabled. Each refusal records one failure and answers
  // null.
  Control* Usable(int id) {
    if (!Open()) return nullptr;
    Control* c = Find(id);
    if (c && !c->enabled) {
      Fail("control " + std::to_string(id) + " is disabled");
      return nullptr;
    }
    return c;
  }
  // A command button: its handler in the message map, else the dialog's own OK or Cancel.
  void Command(int id) {
    // A message-map entry for BN_CLICKED on this id takes precedence. Without one, only IDOK and
    // IDCANCEL have a default; any other button does nothing.
    if (w_.dialog->DispatchNotification(BN_CLICKED, static_cast<UINT>(id))) return;
    if (id == IDOK)
      Window::CallOk(w_.dialog);
    else if (id == IDCANCEL)
      Window::CallCancel(w_.dialog);
  }

  Window& w_;
};

} // namespace
} // namespace bvkmfc

// ---- CWnd --------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

CWnd::~CWnd() = default;

// Works only on a dialog's own handle. The returned wrapper belongs to the Control, so the pointer
// is good only until the dialog closes.
CWnd* CWnd::GetDlgItem(int id) const {
  bvkmfc::Window* w = bvkmfc::WindowOf(m_hWnd);
  bvkmfc::Control* c = w ? w->Find(id) : nullptr;
  return c ? &c->wrapper : nullptr;
}

// Returns nonzero when the control was disabled before, as the Windows call does. A dialog's own
// handle or an unknown handle changes nothing and answers FALSE.
BOOL CWnd::EnableWindow(BOOL enable) {
  bvkmfc::Control* c = bvkmfc::ControlOf(m_hWnd);
  if (!c) return FALSE;
  BOOL wasDisabled = c->enabled ? FALSE : TRUE;
  c->enabled = enable != FALSE;
  return wasDisabled;
}

// A dialog's own handle always reads as enabled; an unknown handle reads FALSE.
BOOL CWnd::IsWindowEnabled() const {
  bvkmfc::Control* c = bvkmfc::ControlOf(m_hWnd);
  return c ? (c->enabled ? TRUE : FALSE) : (bvkmfc::WindowOf(m_hWnd) ? TRUE : FALSE);
}

// Only controls take text, so a dialog caption cannot be changed. Through SetEditText, an edit
// sends EN_CHANGE only when its text differs.
void CWnd::SetWindowText(LPCTSTR text) {
  if (bvkmfc::Control* c = bvkmfc::ControlOf(m_hWnd))
    bvkmfc::SetEditText(*c->window, *c, bvkmfc::ToW(text));
}

// Gives the control's text first, then the dialog's template caption, else empty.
void CWnd::GetWindowText(CString& text) const {
  bvkmfc::Control* c = bvkmfc::ControlOf(m_hWnd);
  bvkmfc::Window* w = bvkmfc::WindowOf(m_hWnd);
  text = c ? bvkmfc::FromW(c->text) : w ? bvkmfc::FromW(w->res->caption) : CString();
}

int CWnd::GetWindowTextLength() const {
  CString text;
  GetWindowText(text);
  return text.GetLength();
}

// Always reports success, since no DDX routine here can reject a value.
BOOL CWnd::UpdateData(BOOL saveAndValidate) {
  CDataExchange dx(this, saveAndValidate);
  DoDataExchange(&dx);
  return TRUE;
}

void CWnd::DoDataExchange(CDataExchange*) {}

// The framework's caption when none is given: the application's name.
int CWnd::MessageBox(LPCTSTR text, LPCTSTR caption, UINT type) {
  bvkui::MessageBoxRequest request;
  bvkmfc::Window* w = bvkmfc::WindowOf(m_hWnd);
  // The owner shown is the dialog's caption, or "window" for a handle that is not a running
  // dialog.
  request.owner = w ? w->res->caption : L"window";
  // The default caption comes from the module state current at the call.
  request.caption = caption ? bvkmfc::ToW(caption) : AfxGetModuleState()->m_appName;
  request.text = bvkmfc::ToW(text);
  request.type = type;
  return bvkui::ShowMessageBox(request);
}

// ---- CDialog -----------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDialog, CWnd)
END_MESSAGE_MAP()

CDialog::CDialog(UINT templateId, CWnd* parent) : m_pParentWnd(parent), templateId_(templateId) {}

// Templates named by text are not used by the system; such a dialog cannot be created.
CDialog::CDialog(LPCTSTR, CWnd* parent) : m_pParentWnd(parent), templateId_(0) {}

CDialog::~CDialog() = default;

// Template init entries fill the list and combo boxes before UpdateData(FALSE), so DDX_CBIndex and
// DDX_LBIndex can select an index that exists. Entries for ids that Find does not answer,
// IDC_STATIC included, are dropped.
BOOL CDialog::OnInitDialog() {
  bvkmfc::Window* w = bvkmfc::WindowOf(m_hWnd);
  if (w) {
    for (std::size_t i = 0; i < w->res->initCount; ++i) {
      const bvkmfc::DialogInitRes& init = w->res->init[i];
      if (bvkmfc::Control* c = w->Find(init.controlId))
        c->items.push_back(bvkmfc::CreatedText(init.text));
    }
  }
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::OnOK() {
  // Data is saved before the dialog is marked ended, so a failed exchange leaves it open.
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() {
  EndDialog(IDCANCEL);
}

// Only marks the window as ended; the script's remaining actions are then refused by Usable. On a
// handle with no dialog it does nothing.
void CDialog::EndDialog(int result) {
  if (bvkmfc::Window* w = bvkmfc::WindowOf(m_hWnd)) {
    w->ended = true;
    w->result = result;
  }
}

INT_PTR CDialog::DoModal() {
  return bvkmfc::Window::RunModal(*this);
}

namespace bvkmfc {

// Creates the controls, initialises the dialog, lets the script act until the dialog ends,
// then destroys the window. A template that the current module state cannot find makes the
// dialog fail to be created (-1), as does a script answer that says so.
INT_PTR Window::RunModal(CDialog& d) {
  // Searches the current module state's resource handle first, then its extension libraries.
  // DoModal must therefore run while the owning module's state is current.
  HINSTANCE module = AfxFindDialogResourceHandle(d.templateId_);
  const DialogRes* res = FindDialogRes(module, d.templateId_);
  if (!res) {
    bvkui::Transcript().Append(L"[dialog " + std::to_wstring(d.templateId_) +
                               L"] cannot be created: no such template -> -1");
    return -1;
  }
  // The script's answer is fetched before any control exists, so a failing answer creates no
  // controls.
  bvkui::DialogAnswer answer = bvkui::OpenDialog({static_cast<int>(res->id), res->caption});
  // Every map entry registered below points into this stack object, so all of them are erased
  // before the normal return.
  Window w;
  w.dialog = &d;
  w.res = res;
  if (answer.fails) {
    bvkui::Transcript().Append(Header(w) + L" cannot be created -> -1");
    return -1;
  }
  // Controls are kept in template order, which RadioGroup, GroupOf and Enter depend on.
  for (std::size_t i = 0; i < res->controlCount; ++i) {
    auto c = std::make_unique<Control>();
    c->window = &w;
    c->res = &res->controls[i];
    c->text = CreatedText(res->controls[i].text);
    c->enabled = (res->controls[i].style & WS_DISABLED) == 0;
    c->wrapper.m_hWnd = &c->handle;
    Controls()[&c->handle] = c.get();
    w.controls.push_back(std::move(c));
  }
  // The window is registered and the dialog's m_hWnd set before OnInitDialog, which looks the
  // window up by that handle.
  Windows()[&w.handle] = &w;
  d.m_hWnd = &w.handle;
  bvkwin::NameWindow(&w.handle, res->caption);

  bvkui::Transcript().Append(Header(w) + L" opened");
  d.OnInitDialog();
  // This snapshot shows the state the script will act on.
  Snapshot(w);
  Driver driver(w);
  // A dialog that ends in its own initialisation is never seen: the script does not act.
  if (!w.ended && answer.actions)
    answer.actions(driver);
  else if (!w.ended)
    d.OnCancel(); // no answer (an unexpected dialog): the user closes it
  // Also reached when the script's actions leave the dialog open. The result is then forced to
  // IDCANCEL.
  if (!w.ended) {
    driver.Fail("the script left the dialog open");
    w.ended = true;
    w.result = IDCANCEL;
  }
  bvkui::Transcript().Append(Header(w) + L" closed -> " + std::to_wstring(w.result));
  Snapshot(w);

  // DDX_Control members outlive the window, so their handles are cleared before the controls they
  // point at are destroyed.
  for (CWnd* member : w.attached)
    member->m_hWnd = nullptr;
  for (auto& c : w.controls)
    Controls().erase(&c->handle);
  Windows().erase(&w.handle);
  bvkwin::ForgetWindow(&w.handle);
  d.m_hWnd = nullptr;
  return w.result;
}

namespace {

// A missing dialog window answers null silently. A present window without the id records a
// failure, which IDC_STATIC always causes.
Control* ExchangeControl(CDataExchange* pDX, int id) {
  Window* w = pDX && pDX->m_pDlgWnd ? WindowOf(pDX->m_pDlgWnd->m_hWnd) : nullptr;
  Control* c = w ? w->Find(id) : nullptr;
  if (w && !c)
    bvkui::Script().AddFailure("dialog " + std::to_string(w->res->id) +
                               ": data exchange with a missing control " + std::to_string(id));
  return c;
}

} // namespace
} // namespace bvkmfc

// ---- data exchange -----------------------------------------------------------------------------

void DDX_Check(CDataExchange* pDX, int id, int& value) {
  // Loading a check sends no BN_CLICKED, keeping program-set checks silent.
  bvkmfc::Control* c = bvkmfc::ExchangeControl(pDX, id);
  if (!c) return;
  if (pDX->m_bSaveAndValidate)
    value = c->check;
  else
    c->check = value;
}

// In: checks the button at the index (none for any other value); out: the checked one's
// index, -1 when none is checked.
void DDX_Radio(CDataExchange* pDX, int firstId, int& value) {
  // When saving with several buttons checked, the last one's index wins. When loading group A, B,
  // C, value 1 checks only B, and value 3 or -1 clears all three.
  bvkmfc::Control* first = bvkmfc::ExchangeControl(pDX, firstId);
  if (!first) return;
  std::vector<bvkmfc::Control*> group = bvkmfc::RadioGroup(*first->window, first);
  if (pDX->m_bSaveAndValidate) {
    value = -1;
    for (std::size_t i = 0; i < group.size(); ++i)
      if (group[i]->check) value = static_cast<int>(i);
    return;
  }
  for (std::size_t i = 0; i < group.size(); ++i)
    group[i]->check = static_cast<int>(i) == value;
}

// Saving copies the selection as it is. Loading an index outside the entries, e.g. 5 with three
// entries, stores -1. Neither direction notifies.
static void ExchangeIndex(CDataExchange* pDX, int id, int& index) {
  bvkmfc::Control* c = bvkmfc::ExchangeControl(pDX, id);
  if (!c) return;
  if (pDX->m_bSaveAndValidate) {
    index = c->selection;
    return;
  }
  c->selection = index >= 0 && index < static_cast<int>(c->items.size()) ? index : -1;
}

void DDX_CBIndex(CDataExchange* pDX, int id, int& index) {
  ExchangeIndex(pDX, id, index);
}
void DDX_LBIndex(CDataExchange* pDX, int id, int& index) {
  ExchangeIndex(pDX, id, index);
}

void DDX_Text(CDataExchange* pDX, int id, CString& value) {
  // Loading goes through SetEditText, so an edit sends EN_CHANGE only when its text really
  // changes.
  bvkmfc::Control* c = bvkmfc::ExchangeControl(pDX, id);
  if (!c) return;
  if (pDX->m_bSaveAndValidate)
    value = bvkmfc::FromW(c->text);
  else
    bvkmfc::SetEditText(*c->window, *c, bvkmfc::ToW(value.GetString()));
}

// A repeated exchange with the same member is skipped, so attached holds it once; RunModal clears
// its handle at close.
void DDX_Control(CDataExchange* pDX, int id, CWnd& control) {
  bvkmfc::Control* c = bvkmfc::ExchangeControl(pDX, id);
  if (!c || control.m_hWnd == &c->handle) return;
  control.m_hWnd = &c->handle;
  c->window->attached.push_back(&control);
}

// ---- list and combo boxes ----------------------------------------------------------------------

static bvkmfc::Control* Items(HWND h) {
  return bvkmfc::ControlOf(h);
}

// Appends without sorting and answers the new index; an unattached list box answers -1.
int CListBox::AddString(LPCTSTR text) {
  bvkmfc::Control* c = Items(m_hWnd);
  if (!c) return -1; // LB_ERR
  c->items.push_back(bvkmfc::ToW(text));
  return static_cast<int>(c->items.size()) - 1;
}
void CListBox::ResetContent() {
  if (bvkmfc::Control* c = Items(m_hWnd)) {
    c->items.clear();
    c->selection = -1;
  }
}
int CListBox::GetCount() const {
  bvkmfc::Control* c = Items(m_hWnd);
  return c ? static_cast<int>(c->items.size()) : -1;
}
// Answers the text's length, or -1 for an unattached box or an index out of range.
int CListBox::GetText(int index, CString& text) const {
  bvkmfc::Control* c = Items(m_hWnd);
  if (!c || index < 0 || index >= static_cast<int>(c->items.size())) return -1;
  text = bvkmfc::FromW(c->items[index]);
  return text.GetLength();
}
int CListBox::GetCurSel() const {
  bvkmfc::Control* c = Items(m_hWnd);
  return c ? c->selection : -1;
}
// An out-of-range index clears the selection and answers -1; no LBN_SELCHANGE is sent.
int CListBox::SetCurSel(int index) {
  bvkmfc::Control* c = Items(m_hWnd);
  if (!c) return -1;
  c->selection = index >= 0 && index < static_cast<int>(c->items.size()) ? index : -1;
  return c->selection;
}

int CComboBox::AddString(LPCTSTR text) {
  bvkmfc::Control* c = Items(m_hWnd);
  if (!c) return -1;
  c->items.push_back(bvkmfc::ToW(text));
  return static_cast<int>(c->items.size()) - 1;
}
void CComboBox::ResetContent() {
  if (bvkmfc::Control* c = Items(m_hWnd)) {
    c->items.clear();
    c->selection = -1;
  }
}
int CComboBox::GetCount() const {
  bvkmfc::Control* c = Items(m_hWnd);
  return c ? static_cast<int>(c->items.size()) : -1;
}
// An out-of-range index or an unattached box gives empty text.
void CComboBox::GetLBText(int index, CString& text) const {
  bvkmfc::Control* c = Items(m_hWnd);
  text = c && index >= 0 && index < static_cast<int>(c->items.size())
             ? bvkmfc::FromW(c->items[index])
             : CString();
}
int CComboBox::GetCurSel() const {
  bvkmfc::Control* c = Items(m_hWnd);
  return c ? c->selection : -1;
}
// An out-of-range index clears the selection and answers -1; no CBN_SELCHANGE is sent.
int CComboBox::SetCurSel(int index) {
  bvkmfc::Control* c = Items(m_hWnd);
  if (!c) return -1;
  c->selection = index >= 0 && index < static_cast<int>(c->items.size()) ? index : -1;
  return c->selection;
}

int CButton::GetCheck() const {
  bvkmfc::Control* c = Items(m_hWnd);
  return c ? c->check : 0;
}
// Stores any value as given, sends nothing and leaves the other radios of the group untouched.
void CButton::SetCheck(int check) {
  if (bvkmfc::Control* c = Items(m_hWnd)) c->check = check;
}

// ---- file dialog -------------------------------------------------------------------------------

CFileDialog::CFileDialog(BOOL openFileDialog, LPCTSTR defaultExt, LPCTSTR fileName, DWORD flags,
                         LPCTSTR filter, CWnd* parent)
    : CDialog(0u, parent), open_(openFileDialog), defaultExt_(defaultExt), fileName_(fileName),
      filter_(filter), flags_(flags) {}

// The default extension is added when the chosen name has none, as the common dialog does.
INT_PTR CFileDialog::DoModal() {
  // The script answers the request. A refused dialog answers IDCANCEL and leaves path_ unchanged.
  bvkui::FileDialogRequest request;
  request.open = open_ != FALSE;
  request.defaultExt = bvkmfc::ToW(defaultExt_.GetString());
  request.fileName = bvkmfc::ToW(fileName_.GetString());
  request.flags = flags_;
  request.filter = bvkmfc::ToW(filter_.GetString());
  // The parent's name is empty without a parent or when the parent is not a running dialog.
  bvkmfc::Window* parent = m_pParentWnd ? bvkmfc::WindowOf(m_pParentWnd->m_hWnd) : nullptr;
  request.parent = parent ? parent->res->caption : L"";
  bvkui::FileDialogAnswer answer = bvkui::ShowFileDialog(request);
  if (!answer.ok) return IDCANCEL;
  std::wstring path = answer.path;
  // Only the last path component is checked for a dot. With default extension txt, C:\a.b\report
  // becomes C:\a.b\report.txt, while report.csv stays as it is.
  std::size_t name = path.find_last_of(L"/\\");
  std::wstring last = name == std::wstring::npos ? path : path.substr(name + 1);
  if (!request.defaultExt.empty() && last.find(L'.') == std::wstring::npos)
    path += L"." + request.defaultExt;
  path_ = bvkmfc::FromW(path);
  return IDOK;
}

CString CFileDialog::GetFileName() const {
  // Either separator counts. With neither, both finds give -1 and Mid(0) returns the whole path;
  // /tmp\x.txt gives x.txt.
  int slash = std::max(path_.ReverseFind(_T('/')), path_.ReverseFind(_T('\\')));
  return path_.Mid(slash + 1);
}

// Only the last dot counts: archive.tar.gz gives gz, and a name without a dot gives empty.
CString CFileDialog::GetFileExt() const {
  CString name = GetFileName();
  int dot = name.ReverseFind(_T('.'));
  return dot < 0 ? CString() : name.Mid(dot + 1);
}

// Cuts at the last dot: archive.tar.gz gives archive.tar, and a name without a dot is returned
// whole.
CString CFileDialog::GetFileTitle() const {
  CString name = GetFileName();
  int dot = name.ReverseFind(_T('.'));
  return dot < 0 ? name : name.Left(dot);
}
