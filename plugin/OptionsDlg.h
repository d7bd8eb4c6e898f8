// COptionsDlg: the import options dialog ("Raftel for AutoCAD Options") with its three
// switches, read from and stored to the registry through BVKRegistry.
#pragma once

#include "afxwin.h"

class COptionsDlg : public CDialog {
public:
  explicit COptionsDlg(CWnd* pParent = NULL);
  ~COptionsDlg() override;

  enum { IDD = 102 };

  BOOL m_explodeBlocks;
  BOOL m_explodeMeshes;
  BOOL m_explodePolyCurves;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;

  DECLARE_MESSAGE_MAP()
};
