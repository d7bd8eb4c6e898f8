// CPointFileDlg: the "Point File" dialog. The user picks a point text file, sees its first
// lines, chooses the column layout and the delimiters and sees the points that result,
// re-read at every change of an option.
#pragma once

#include "BVKIODialog.h"
#include "BVK3dPoint.h"

class CPointFileDlg : public CBVKIODialog {
public:
  explicit CPointFileDlg(CWnd* parent = nullptr);
  ~CPointFileDlg() override;

  ON_ClassArray<BVK3dPoint>* m_pPoints; // the caller's array, set before DoModal
  CListBox m_listInput;                 // 9002: the file's first 100 lines
  CListBox m_listOutput;                // 9010: the parsed points
  int m_nFormat;                        // 9003: the layout 0..7
  BOOL m_bComma;                        // 9004
  BOOL m_bOther;                        // 9008
  BOOL m_bSemicolon;                    // 9005
  BOOL m_bSpace;                        // 9006
  BOOL m_bTab;                          // 9007
  CString m_strFile;                    // 9000: the file's path, may be set before DoModal
  CString m_strOther;                   // 9009: the other delimiter

  BOOL OnInitDialog() override;
  void LoadPreview();
  void ParsePoints();

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnBrowse();
  afx_msg void OnOptionChanged();
  DECLARE_MESSAGE_MAP()
};
