// The host's application framework compiled into each plug-in: the message switch, the default
// handlers, command registration from the module's record table, and the API version.
#include "arx/AcRxArxApp.h"

#include "arx/arxsim_host.h"

namespace arxsim {

std::vector<CommandRecord>& commandRecords() {
  static std::vector<CommandRecord> records;
  return records;
}

CommandRegistrar::CommandRegistrar(const ACHAR* group, const ACHAR* globalName,
                                   const ACHAR* localName, Adesk::Int32 flags,
                                   AcRxFunctionPtr function, AcEdUIContext* uiContext) {
  commandRecords().push_back({group, globalName, localName, flags, function, uiContext, -1});
}

} // namespace arxsim

int acrxGetApiVersion() {
  return arxsim::kApiVersion;
}

AcRx::AppRetCode AcRxDbxApp::On_kInitAppMsg(void* pkt) {
  if (m_bUnlocked) acrxDynamicLinker->unlockApplication(pkt);
  if (m_bMDIAware) acrxDynamicLinker->registerAppMDIAware(pkt);
  RegisterServerComponents();
  return AcRx::kRetOK;
}

AcRx::AppRetCode AcRxDbxApp::On_kUnloadAppMsg(void*) {
  return AcRx::kRetOK;
}

// The module defines no functions for the host's programming interface, so there is nothing
// to register, remove or call for drawings and function calls.
AcRx::AppRetCode AcRxDbxApp::On_kLoadDwgMsg(void*) {
  return AcRx::kRetOK;
}
AcRx::AppRetCode AcRxDbxApp::On_kUnloadDwgMsg(void*) {
  return AcRx::kRetOK;
}
AcRx::AppRetCode AcRxDbxApp::On_kInvkSubrMsg(void*) {
  return AcRx::kRetOK;
}

AcRx::AppRetCode AcRxDbxApp::dispatch(AcRx::AppMsgCode msg, void* pkt) {
  switch (msg) {
  case AcRx::kNullMsg:
    return On_kNullMsg(pkt);
  case AcRx::kInitAppMsg:
    return On_kInitAppMsg(pkt);
  case AcRx::kUnloadAppMsg:
    return On_kUnloadAppMsg(pkt);
  case AcRx::kLoadDwgMsg:
    return On_kLoadDwgMsg(pkt);
  case AcRx::kUnloadDwgMsg:
    return On_kUnloadDwgMsg(pkt);
  case AcRx::kInvkSubrMsg:
    return On_kInvkSubrMsg(pkt);
  case AcRx::kCfgMsg:
    return On_kCfgMsg(pkt);
  case AcRx::kEndMsg:
    return On_kEndMsg(pkt);
  case AcRx::kQuitMsg:
    return On_kQuitMsg(pkt);
  case AcRx::kSaveMsg:
    return On_kSaveMsg(pkt);
  case AcRx::kDependencyMsg:
    return On_kDependencyMsg(pkt);
  case AcRx::kNoDependencyMsg:
    return On_kNoDependencyMsg(pkt);
  case AcRx::kOleUnloadAppMsg:
    return On_kOleUnloadAppMsg(pkt);
  case AcRx::kPreQuitMsg:
    return On_kPreQuitMsg(pkt);
  case AcRx::kInitDialogMsg:
    return On_kInitDialogMsg(pkt);
  case AcRx::kEndDialogMsg:
    return On_kEndDialogMsg(pkt);
  }
  return AcRx::kRetOK;
}

AcRx::AppRetCode AcRxArxApp::On_kInitAppMsg(void* pkt) {
  AcRx::AppRetCode result = AcRxDbxApp::On_kInitAppMsg(pkt);
  for (const arxsim::CommandRecord& r : arxsim::commandRecords()) {
    // A session command runs outside any document and gets no resource instance.
    HINSTANCE resource = (r.flags & ACRX_CMD_SESSION) ? nullptr : m_hdllInstance;
    acedRegCmds->addCommand(r.group, r.globalName, r.localName, r.flags, r.function, r.uiContext,
                            -1, resource);
  }
  return result;
}

AcRx::AppRetCode AcRxArxApp::On_kUnloadAppMsg(void* pkt) {
  AcRx::AppRetCode result = AcRxDbxApp::On_kUnloadAppMsg(pkt);
  for (const arxsim::CommandRecord& r : arxsim::commandRecords())
    acedRegCmds->removeCmd(r.group, r.globalName);
  return result;
}
