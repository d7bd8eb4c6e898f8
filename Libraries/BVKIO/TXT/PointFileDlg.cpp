// The "Point File" dialog and the three forms of BVKTXT::Read that show it.
#include "StdAfx.h"

#include "PointFileDlg.h"
#include "BVKIOText.h"
#include "BVKTXT.h"
#include "BVKIOGuard.h"

namespace {

// The dialog's template in each build of the library.
#if defined(BVKIO_BUILD_BVKIO)
const UINT kPointFileDialog = 9000;
#elif defined(BVKIO_BUILD_BVKIO70)
const UINT kPointFileDialog = 8003;
#else
const UINT kPointFileDialog = 3003;
#endif

// At most this many lines of the file appear in the input list; the parse still reads the whole
// file.
const int kPreviewLines = 100;
const int kLastListedPoint = 100; // the output list shows the points 0..100

enum {
  IDC_FILE = 9000,
  IDC_BROWSE = 9001,
  IDC_INPUT = 9002,
  IDC_FORMAT = 9003,
  IDC_COMMA = 9004,
  IDC_SEMICOLON = 9005,
  IDC_SPACE = 9006,
  IDC_TAB = 9007,
  IDC_OTHER = 9008,
  IDC_OTHER_TEXT = 9009,
  IDC_OUTPUT = 9010,
};

} // namespace

// Every option starts unset; OnInitDialog replaces these with the defaults before the controls are
// filled.
CPointFileDlg::CPointFileDlg(CWnd* parent)
    : CBVKIODialog(kPointFileDialog, parent), m_pPoints(nullptr), m_nFormat(-1), m_bComma(FALSE),
      m_bOther(FALSE), m_bSemicolon(FALSE), m_bSpace(FALSE), m_bTab(FALSE) {}

CPointFileDlg::~CPointFileDlg() {}

void CPointFileDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_INPUT, m_listInput);
  DDX_Control(pDX, IDC_OUTPUT, m_listOutput);
  DDX_CBIndex(pDX, IDC_FORMAT, m_nFormat);
  DDX_Check(pDX, IDC_COMMA, m_bComma);
  DDX_Check(pDX, IDC_OTHER, m_bOther);
  DDX_Check(pDX, IDC_SEMICOLON, m_bSemicolon);
  DDX_Check(pDX, IDC_SPACE, m_bSpace);
  DDX_Check(pDX, IDC_TAB, m_bTab);
  DDX_Text(pDX, IDC_FILE, m_strFile);
  DDX_Text(pDX, IDC_OTHER_TEXT, m_strOther);
}

BEGIN_MESSAGE_MAP(CPointFileDlg, CDialog)
ON_BN_CLICKED(IDC_BROWSE, OnBrowse)
ON_CBN_SELCHANGE(IDC_FORMAT, OnOptionChanged)
ON_BN_CLICKED(IDC_COMMA, OnOptionChanged)
ON_BN_CLICKED(IDC_OTHER, OnOptionChanged)
ON_BN_CLICKED(IDC_SEMICOLON, OnOptionChanged)
ON_BN_CLICKED(IDC_SPACE, OnOptionChanged)
ON_BN_CLICKED(IDC_TAB, OnOptionChanged)
ON_EN_CHANGE(IDC_OTHER_TEXT, OnOptionChanged)
END_MESSAGE_MAP()

BOOL CPointFileDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // The caller's array is emptied as the dialog opens and then refilled by each parse, so after
  // the dialog closes, whether confirmed or cancelled, it holds what the last parse read.
  if (m_pPoints) m_pPoints->Empty();
  m_nFormat = 0;
  m_bComma = m_bSemicolon = m_bSpace = m_bTab = TRUE;
  m_bOther = FALSE;
  m_strOther = _T("");
  // Pushes the defaults into the controls first: LoadPreview and ParsePoints read the controls
  // back with UpdateData(TRUE), which would otherwise overwrite these members.
  UpdateData(FALSE);
  if (!m_strFile.IsEmpty()) {
    GetDlgItem(IDC_BROWSE)->EnableWindow(FALSE); // the caller's file cannot be changed
    LoadPreview();
    ParsePoints();
  }
  return TRUE;
}

void CPointFileDlg::OnBrowse() {
  CFileDialog dialog(TRUE, NULL, NULL, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                     _T("Point Files (*.*)|*.*||"));
  if (dialog.DoModal() != IDOK) return;
  // Saves the options the user has set into the members before UpdateData(FALSE) writes every
  // member back to the controls; without it those settings would be reset.
  UpdateData(TRUE);
  m_strFile = dialog.GetPathName();
  UpdateData(FALSE);
  LoadPreview();
  ParsePoints();
}

void CPointFileDlg::OnOptionChanged() {
  ParsePoints();
}

void CPointFileDlg::LoadPreview() {
  m_listInput.ResetContent();
  UpdateData(TRUE);
  if (m_strFile.IsEmpty()) return;
  FILE* file = _tfopen(m_strFile, _T("r"));
  if (file == nullptr) {
    MessageBox(_T("Error reading point file"), _T("Error"), MB_ICONEXCLAMATION);
    return;
  }
  bvkio::tstring line;
  for (int n = 0; n < kPreviewLines && bvkio::ReadLine(file, line); n++) {
    // The file is read in text mode, so a CR LF ending arrives as LF and only that is dropped.
    if (!line.empty() && line.back() == '\n') line.pop_back();
    m_listInput.AddString(line.c_str());
  }
  fclose(file);
}

// Every parse starts from empty lists and points, so a file that cannot be read (or holds no
// lines) never leaves the points of the file chosen before it; only the want of a file name
// stops the parse.
void CPointFileDlg::ParsePoints() {
  CWaitCursor wait;
  m_listOutput.ResetContent();
  UpdateData(TRUE);
  if (m_strFile.IsEmpty() || !m_pPoints) return;
  CString delimiters;
  if (m_bComma) delimiters += _T(",");
  if (m_bSemicolon) delimiters += _T(";");
  if (m_bSpace) delimiters += _T(" ");
  if (m_bTab) delimiters += _T("\t");
  // Only the first character of the Other text is added: with "|:" typed, the set gains just '|'.
  if (m_bOther && !m_strOther.IsEmpty()) delimiters += m_strOther.GetAt(0);
  CString error;
  // Read empties the points before opening the file, so a file that does not open leaves both the
  // array and the output list empty.
  if (!BVKTXT::Read(m_strFile, m_nFormat, delimiters, m_pPoints, error)) return;
  // The bound is inclusive: with 500 points read, indices 0 to 100 are listed, 101 entries.
  for (int i = 0; i <= kLastListedPoint && i < m_pPoints->Count(); i++) {
    const BVK3dPoint& point = (*m_pPoints)[i];
    CString entry;
    entry.Format(_T("%d, %f, %f, %f, %s"), point.m_number, point.m_point.x, point.m_point.y,
                 point.m_point.z, point.m_description.GetString());
    m_listOutput.AddString(entry);
  }
}

int BVKTXT::Read(ON_ClassArray<BVK3dPoint>& points, CString& path) {
  return bvkio::Guard([&] { return ReadUnguarded(points, path); }, [] { return 0; });
}

int BVKTXT::ReadUnguarded(ON_ClassArray<BVK3dPoint>& points, CString& path) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CPointFileDlg dialog;
  dialog.m_pPoints = &points;
  dialog.m_strFile = path;
  // Cancel answers 0 and leaves path as it was; only a confirmed dialog hands back the chosen
  // file.
  if (dialog.DoModal() == IDCANCEL) return 0;
  path = dialog.m_strFile;
  return 1;
}

// An empty path leaves the Browse button enabled so the user picks the file.
int BVKTXT::Read(ON_ClassArray<BVK3dPoint>& points) {
  CString path;
  return Read(points, path);
}

int BVKTXT::Read(ON_3dPointArray& points, CString& path) {
  // The length before the read is kept for the failure answer, which passes it to
  // bvkio::KeepFirst.
  const int count = points.Count();
  return bvkio::Guard([&] { return ReadUnguarded(points, path); },
                      [&] {
                        bvkio::KeepFirst(points, count);
                        return 0;
                      });
}

int BVKTXT::ReadUnguarded(ON_3dPointArray& points, CString& path) {
  ON_ClassArray<BVK3dPoint> read;
  // The points are appended after those already in the array; numbers and descriptions are
  // dropped.
  if (!Read(read, path)) return 0;
  for (int i = 0; i < read.Count(); i++)
    points.Append(read[i].m_point);
  return 1;
}
