// The host's extension-module record, compiled into each plug-in.
#include "arx/AcExtensionModule.h"

BOOL CAcExtensionModule::AttachInstance(HINSTANCE instance) {
  if (m_bAttached) return TRUE;
  if (!AfxInitExtensionModule(m_module, instance)) return FALSE;
  m_hDefaultResource = AfxGetResourceHandle();
  m_hModuleResource = instance;
  // The framework keeps the library object in its chain and deletes it when the module ends.
  new CDynLinkLibrary(m_module);
  m_bAttached = TRUE;
  return TRUE;
}

void CAcExtensionModule::DetachInstance() {
  if (!m_bAttached) return;
  AfxTermExtensionModule(m_module);
  m_bAttached = FALSE;
}
