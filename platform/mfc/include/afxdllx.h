// Extension modules: a module that shares the program's module state and adds its resources
// to the program's resource search chain (CDynLinkLibrary).
#pragma once

#include "afxwin.h"

struct AFX_EXTENSION_MODULE {
  BOOL bInitialized = FALSE;
  HMODULE hModule = nullptr;
  HMODULE hResource = nullptr;
};

BVKMFC_API BOOL AfxInitExtensionModule(AFX_EXTENSION_MODULE& module, HMODULE instance);
// Removes (and deletes) the module's CDynLinkLibrary objects and marks it ended.
BVKMFC_API void AfxTermExtensionModule(AFX_EXTENSION_MODULE& module, BOOL all = FALSE);

class BVKMFC_API CDynLinkLibrary : public CCmdTarget {
public:
  explicit CDynLinkLibrary(AFX_EXTENSION_MODULE& module, BOOL system = FALSE);
  ~CDynLinkLibrary() override;
  HMODULE m_hModule;
  HMODULE m_hResource;
  BOOL m_bSystem;
};
