// The import options dialog and its dialog resource 102. The switches live under the
// plug-in's registry key and change only when the dialog is confirmed with OK.
#include "OptionsDlg.h"

#include "BVKGUI.h"

namespace {

// OnInitDialog and OnOK both open this key, so the switches read on opening are the ones stored by
// the last OK.
const wchar_t kSettingsKey[] = L"Software\\Kovrel\\Raftel for AutoCAD";

using namespace bvkmfc;

// The ids 200, 201 and 202 must match the DDX_Check ids in DoDataExchange, or a box would bind to
// the wrong switch.
const DialogControlRes kOptionsControls[] = {
    {200, ResKind::AutoCheckBox, L"Explode polycurves", BS_AUTOCHECKBOX | WS_TABSTOP, 7, 7, 77, 10},
    {201, ResKind::AutoCheckBox, L"Explode meshes", BS_AUTOCHECKBOX | WS_TABSTOP, 7, 22, 67, 10},
    {202, ResKind::AutoCheckBox, L"Explode blocks", BS_AUTOCHECKBOX | WS_TABSTOP, 7, 38, 64, 10},
    {IDOK, ResKind::DefPushButton, L"&OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 39, 65, 50, 14},
    {IDCANCEL, ResKind::PushButton, L"&Cancel", BS_PUSHBUTTON | WS_TABSTOP, 97, 65, 50, 14},
    {IDC_STATIC, ResKind::EtchedLine, nullptr, SS_ETCHEDHORZ, 7, 56, 172, 1},
};

const DialogRes kOptionsDialogs[] = {
    {COptionsDlg::IDD, L"Raftel for AutoCAD Options", 0, 0, 186, 86,
     DS_MODALFRAME | DS_SHELLFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU, L"MS Shell Dlg", 8, true,
     kOptionsControls, BVK_COUNT_OF(kOptionsControls), nullptr, 0},
};

BVK_DIALOG_RESOURCES(options_dialog, kOptionsDialogs);

} // namespace

// All three switches start off until OnInitDialog reads the stored values.
COptionsDlg::COptionsDlg(CWnd* pParent)
    : CDialog(COptionsDlg::IDD, pParent), m_explodeBlocks(FALSE), m_explodeMeshes(FALSE),
      m_explodePolyCurves(FALSE) {}

COptionsDlg::~COptionsDlg() {}

void COptionsDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Check(pDX, 202, m_explodeBlocks);
  DDX_Check(pDX, 201, m_explodeMeshes);
  DDX_Check(pDX, 200, m_explodePolyCurves);
}

BEGIN_MESSAGE_MAP(COptionsDlg, CDialog)
END_MESSAGE_MAP()

BOOL COptionsDlg::OnInitDialog() {
  CDialog::OnInitDialog();

  // These FALSE values are the defaults that ReadBool returns when the registry holds no value
  // yet.
  m_explodePolyCurves = FALSE;
  m_explodeMeshes = FALSE;
  m_explodeBlocks = FALSE;

  BVKRegistry registry;
  registry.SetKey(kSettingsKey, 1);
  m_explodePolyCurves = registry.ReadBool(L"Explode PolyCurves", m_explodePolyCurves);
  m_explodeMeshes = registry.ReadBool(L"Explode Meshes", m_explodeMeshes);
  m_explodeBlocks = registry.ReadBool(L"Explode Blocks", m_explodeBlocks);

  // UpdateData(FALSE) copies the members into the check boxes, and UpdateData(TRUE) in OnOK reads
  // them back.
  UpdateData(FALSE);
  return TRUE;
}

// Stored in this order, each as its own value: polycurves, meshes, blocks.
void COptionsDlg::OnOK() {
  UpdateData(TRUE);

  BVKRegistry registry;
  registry.SetKey(kSettingsKey, 1);
  registry.WriteBool(L"Explode PolyCurves", m_explodePolyCurves);
  registry.WriteBool(L"Explode Meshes", m_explodeMeshes);
  registry.WriteBool(L"Explode Blocks", m_explodeBlocks);

  // Cancel skips OnOK, so it leaves the registry untouched.
  CDialog::OnOK();
}
