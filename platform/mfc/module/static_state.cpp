// This module's own module state (compiled into every module that asks for it; hidden, so
// each module answers its own). Its handles are the module's, its application the CWinApp
// constructed while it was current.
#include "afxwin.h"

AFX_MODULE_STATE* AfxGetStaticModuleState() {
  static AFX_MODULE_STATE state = [] {
    AFX_MODULE_STATE s;
    static const char anchor = 0;
    s.m_hCurrentInstanceHandle = bvkwin::ModuleOf(&anchor);
    s.m_hCurrentResourceHandle = s.m_hCurrentInstanceHandle;
    s.m_bDLL = TRUE;
    return s;
  }();
  return &state;
}
