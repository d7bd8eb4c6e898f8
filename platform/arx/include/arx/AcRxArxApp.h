// The host's application framework, compiled into each plug-in: the application base classes
// with their message switch, the static table of command records and the macros that define
// the application object, its entry point and its commands.
//
// The application object is constant-initialised (constexpr constructors): no code runs for it
// when the module loads. acrxGetApiVersion comes with this framework, not with the plug-in.
#pragma once

#include "arx/AcEd.h"

namespace arxsim {

struct CommandRecord {
  const ACHAR* group;
  const ACHAR* globalName;
  const ACHAR* localName;
  Adesk::Int32 flags;
  AcRxFunctionPtr function;
  AcEdUIContext* uiContext;
  int localNameId; // -1: the local name is given as text
};

// The module's command records, in definition order.
std::vector<CommandRecord>& commandRecords();

// Adds a record to the table while the module's static objects are built.
struct CommandRegistrar {
  CommandRegistrar(const ACHAR* group, const ACHAR* globalName, const ACHAR* localName,
                   Adesk::Int32 flags, AcRxFunctionPtr function, AcEdUIContext* uiContext);
};

} // namespace arxsim

class AcRxDbxApp {
public:
  constexpr AcRxDbxApp(bool unlockable = true, bool mdiAware = true)
      : m_hdllInstance(nullptr), m_bUnlocked(unlockable), m_bMDIAware(mdiAware) {}
  virtual ~AcRxDbxApp() = default;

  virtual AcRx::AppRetCode On_kInitAppMsg(void* pkt);
  virtual AcRx::AppRetCode On_kUnloadAppMsg(void* pkt);
  virtual AcRx::AppRetCode On_kLoadDwgMsg(void* pkt);
  virtual AcRx::AppRetCode On_kUnloadDwgMsg(void* pkt);
  virtual AcRx::AppRetCode On_kInvkSubrMsg(void* pkt);
  virtual AcRx::AppRetCode On_kCfgMsg(void*) { return AcRx::kRetOK; }
  virtual AcRx::AppRetCode On_kEndMsg(void*) { return AcRx::kRetOK; }
  virtual AcRx::AppRetCode On_kQuitMsg(void*) { return AcRx::kRetOK; }
  virtual AcRx::AppRetCode On_kSaveMsg(void*) { return AcRx::kRetOK; }
  virtual AcRx::AppRetCode On_kDependencyMsg(void*) { return AcRx::kRetOK; }
  virtual AcRx::AppRetCode On_kNoDependencyMsg(void*) { return AcRx::kRetOK; }
  virtual AcRx::AppRetCode On_kOleUnloadAppMsg(void*) { return AcRx::kRetOK; }
  virtual AcRx::AppRetCode On_kPreQuitMsg(void*) { return AcRx::kRetOK; }
  virtual AcRx::AppRetCode On_kInitDialogMsg(void*) { return AcRx::kRetOK; }
  virtual AcRx::AppRetCode On_kEndDialogMsg(void*) { return AcRx::kRetOK; }
  virtual AcRx::AppRetCode On_kNullMsg(void*) { return AcRx::kRetOK; }
  virtual void RegisterServerComponents() {}

  // Codes 0..15 go to their handler; any other code answers kRetOK at once.
  AcRx::AppRetCode dispatch(AcRx::AppMsgCode msg, void* pkt);

  // The module's instance, stored by the DLL entry; the commands' resource instance.
  HINSTANCE m_hdllInstance;
  bool m_bUnlocked;
  bool m_bMDIAware;
};

class AcRxArxApp : public AcRxDbxApp {
public:
  constexpr AcRxArxApp(bool unlockable = true, bool mdiAware = true)
      : AcRxDbxApp(unlockable, mdiAware) {}
  // Unlocks the application and registers it as MDI-aware with the dynamic linker, calls
  // RegisterServerComponents, then adds every command record to the command stack.
  AcRx::AppRetCode On_kInitAppMsg(void* pkt) override;
  // Removes every command record's command by group and global name.
  AcRx::AppRetCode On_kUnloadAppMsg(void* pkt) override;
};

// The API version of the host the module was built for.
extern "C" ARXSIM_API int acrxGetApiVersion();

// Defines the application object and the exported entry point.
#define IMPLEMENT_ARX_ENTRYPOINT(CLASSNAME)                                                        \
  CLASSNAME theArxApp;                                                                             \
  extern "C" ARXSIM_API AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode msg, void* pkt) {         \
    return theArxApp.dispatch(msg, pkt);                                                           \
  }

// One command record: group, global and local names as written, the function CLASS::GROUPGLOBAL.
#define ACED_ARXCOMMAND_ENTRY_AUTO(CLASSNAME, GROUP, GLOBAL, LOCAL, FLAGS, UICONTEXT)              \
  static arxsim::CommandRegistrar arxsimCommand_##GROUP##GLOBAL(                                   \
      ARXSIM_WIDEN(#GROUP), ARXSIM_WIDEN(#GLOBAL), ARXSIM_WIDEN(#LOCAL), FLAGS,                    \
      &CLASSNAME::GROUP##GLOBAL, UICONTEXT);
