// The library's application class: the framework's application object of this regular DLL.
#pragma once

#include <afxwin.h>

class CBVKIO80App : public CWinApp {
public:
  CBVKIO80App();
  ~CBVKIO80App() override;

  BOOL InitInstance() override;

  DECLARE_MESSAGE_MAP()
};
