// The host's extension-module record for a plug-in that is an MFC extension module: whether it
// is attached, the resource handle current when it was attached, and the plug-in's own module
// (the resources a command makes current around its dialogs).
#pragma once

#include <afxdllx.h>

class CAcExtensionModule {
public:
  CAcExtensionModule() = default;
  CAcExtensionModule(const CAcExtensionModule&) = delete;
  CAcExtensionModule& operator=(const CAcExtensionModule&) = delete;

  BOOL Attached() const { return m_bAttached; }
  HINSTANCE DefaultResourceInstance() const { return m_hDefaultResource; }
  HINSTANCE ModuleResourceInstance() const { return m_hModuleResource; }
  // Initialises the extension module from the instance; on success remembers the resource
  // handle current now and the module, and joins the module's resources to the search chain.
  BOOL AttachInstance(HINSTANCE instance);
  // Ends the extension module when it is attached.
  void DetachInstance();

private:
  BOOL m_bAttached = FALSE;
  HINSTANCE m_hDefaultResource = nullptr;
  HINSTANCE m_hModuleResource = nullptr;
  AFX_EXTENSION_MODULE m_module;
};

#define AC_DECLARE_EXTENSION_MODULE(NAME) extern CAcExtensionModule NAME;
#define AC_IMPLEMENT_EXTENSION_MODULE(NAME) CAcExtensionModule NAME;
