// The host's services of the stand-in: system registry, command stack, dynamic linker,
// document manager and resource-handle stack, main window, UI library start-up.
#include <afxwin.h>

#include <cwctype>

#include "Lifecycle.h"
#include "arx/arxsim_host.h"

namespace {

// Gathers every host service in one object. The registry hands out the command stack and the
// linker, the document manager and its single document come from accessors, and resourceStack
// holds the handles that pushResourceHandle saved for popResourceHandle to restore.
struct Services {
  AcEdCommandStack commands;
  AcRxDynamicLinker linker;
  AcRxDictionary registry;
  AcApDocManager docManager;
  AcApDocument document;
  // Each push saves the handle that was current before it, and each pop restores the last one
  // saved, so pushes and pops nest last-in, first-out.
  std::vector<HINSTANCE> resourceStack;
  // Written by push and pop only when no setter hook is installed, and returned by
  // currentResourceHandle only when no getter hook is installed.
  HINSTANCE ownResource = nullptr;
  // The framework's current resource module, as the host's document manager uses it.
  arxsim::ResourceGetter getResource = &AfxGetResourceHandle;
  // setResourceHandleHooks can replace both hooks, including with null, which switches push, pop
  // and currentResourceHandle over to ownResource.
  arxsim::ResourceSetter setResource = &AfxSetResourceHandle;
  // Counts InitAcUiDLL calls, is read by initAcUiCalls and is zeroed by resetServices.
  int initAcUi = 0;
};

Services& services() {
  // Created on the first call of any service, so the first registry, command or document call
  // constructs every service together.
  static Services* s = new Services; // lives through process exit, as the host does
  return *s;
}

// A null b never matches. The comparison itself is arxsim::namesEqual's.
bool sameName(const std::wstring& a, const ACHAR* b) {
  return b && arxsim::namesEqual(a, b);
}

} // namespace

// ---- Registry -----------------------------------------------------------------------------

AcRxObject* AcRxDictionary::at(const ACHAR* key) const {
  // Only the two well-known keys resolve. Every other key, and null, gives null.
  if (!key) return nullptr;
  std::wstring k = key;
  // Exact wide-string equality with the key constants, with no case folding.
  if (k == ACRX_COMMAND_DOCK) return &services().commands;
  if (k == ACRX_DYNAMIC_LINKER) return &services().linker;
  return nullptr;
}

AcRxDictionary* acrxSysRegistry() {
  return &services().registry;
}

// ---- Command stack ------------------------------------------------------------------------

AcEdCommandStack::~AcEdCommandStack() {
  // The stack owns its commands: addCommand allocates each one, and removeCmd, removeGroup and
  // this destructor delete them.
  for (AcEdCommand* c : m_commands)
    delete c;
}

Acad::ErrorStatus AcEdCommandStack::addCommand(const ACHAR* group, const ACHAR* global,
                                               const ACHAR* local, Adesk::Int32 flags,
                                               AcRxFunctionPtr function, AcEdUIContext* uiContext,
                                               int fcode, HINSTANCE resource,
                                               AcEdCommand** cmdPtrRet) {
  // Checked before anything is allocated, so a rejected call leaves the stack unchanged.
  if (!group || !global || !function) return Acad::eInvalidInput;
  // Duplicates are judged by the (group, global) pair only. The same global name in two groups is
  // accepted, and lookupGlobalCmd then finds the one added first.
  for (AcEdCommand* c : m_commands) {
    if (sameName(c->groupName, group) && sameName(c->globalName, global))
      return Acad::eDuplicateKey;
  }
  AcEdCommand* c = new AcEdCommand;
  c->groupName = group;
  c->globalName = global;
  // A null local name falls back to the global one, so lookupLocalCmd also finds commands
  // registered without one.
  c->localName = local ? local : global;
  c->commandFlags = flags;
  c->function = function;
  c->uiContext = uiContext;
  c->functionCode = fcode;
  c->resourceHandle = resource;
  m_commands.push_back(c);
  // The stack still owns the returned pointer. It dangles once removeCmd, removeGroup or
  // resetServices deletes the command.
  if (cmdPtrRet) *cmdPtrRet = c;
  return Acad::eOk;
}

Acad::ErrorStatus AcEdCommandStack::removeCmd(const ACHAR* group, const ACHAR* global) {
  // addCommand keeps (group, global) pairs unique, so at most one entry matches. A null group or
  // global name matches nothing and gives eKeyNotFound.
  for (auto it = m_commands.begin(); it != m_commands.end(); ++it) {
    if (sameName((*it)->groupName, group) && sameName((*it)->globalName, global)) {
      delete *it;
      // Returns right after the erase, because the erase invalidates `it`.
      m_commands.erase(it);
      return Acad::eOk;
    }
  }
  return Acad::eKeyNotFound;
}

Acad::ErrorStatus AcEdCommandStack::removeGroup(const ACHAR* group) {
  bool found = false;
  for (auto it = m_commands.begin(); it != m_commands.end();) {
    if (sameName((*it)->groupName, group)) {
      delete *it;
      // erase returns the next element, so the loop goes on without skipping one.
      it = m_commands.erase(it);
      found = true;
    } else {
      ++it;
    }
  }
  return found ? Acad::eOk : Acad::eKeyNotFound;
}

AcEdCommand* AcEdCommandStack::lookupGlobalCmd(const ACHAR* name) const {
  for (AcEdCommand* c : m_commands) {
    if (sameName(c->globalName, name)) return c;
  }
  return nullptr;
}

AcEdCommand* AcEdCommandStack::lookupLocalCmd(const ACHAR* name) const {
  for (AcEdCommand* c : m_commands) {
    if (sameName(c->localName, name)) return c;
  }
  return nullptr;
}

// Tries global names, then local names, then, for a leading underscore, global names without it.
// For example, "_LINE" with no command named "_LINE" becomes lookupGlobalCmd("LINE"). The stripped
// name is never tried against local names.
AcEdCommand* AcEdCommandStack::lookupCmd(const ACHAR* name) const {
  if (!name) return nullptr;
  if (AcEdCommand* c = lookupGlobalCmd(name)) return c;
  if (AcEdCommand* c = lookupLocalCmd(name)) return c;
  if (name[0] == L'_') return lookupGlobalCmd(name + 1);
  return nullptr;
}

// ---- Dynamic linker -----------------------------------------------------------------------

namespace {
// A linear scan. unlockApplication and registerAppMDIAware add an id only when it is absent, so
// the lists hold no duplicates.
bool contains(const std::vector<void*>& v, void* p) {
  for (void* q : v) {
    if (q == p) return true;
  }
  return false;
}
} // namespace

// Only unlocked ids are tracked, so any id never unlocked reports as locked.
bool AcRxDynamicLinker::unlockApplication(void* appId) {
  if (!contains(m_unlocked, appId)) m_unlocked.push_back(appId);
  return true;
}

// Locking an id that is not unlocked does nothing and still returns true.
bool AcRxDynamicLinker::lockApplication(void* appId) {
  for (auto it = m_unlocked.begin(); it != m_unlocked.end(); ++it) {
    if (*it == appId) {
      m_unlocked.erase(it);
      break;
    }
  }
  return true;
}

bool AcRxDynamicLinker::isApplicationLocked(void* appId) const {
  return !contains(m_unlocked, appId);
}

bool AcRxDynamicLinker::registerAppMDIAware(void* appId) {
  if (!contains(m_mdiAware, appId)) m_mdiAware.push_back(appId);
  return true;
}

bool AcRxDynamicLinker::isAppMDIAware(void* appId) const {
  return contains(m_mdiAware, appId);
}

// ---- Documents and resources --------------------------------------------------------------

AcDbDatabase* AcApDocument::database() const {
  // Every document answers with the host's working database, not with one of its own.
  return acdbHostApplicationServices()->workingDatabase();
}

// There is one document: curDocument and mdiActiveDocument return the same object.
AcApDocument* AcApDocManager::curDocument() const {
  return &services().document;
}
AcApDocument* AcApDocManager::mdiActiveDocument() const {
  return &services().document;
}

void AcApDocManager::pushResourceHandle(HINSTANCE resourceHandle) {
  Services& s = services();
  // Saves the current handle before switching. Starting from A, push B then push C leaves the
  // stack [A, B] with C current, and two pops restore B and then A.
  s.resourceStack.push_back(arxsim::currentResourceHandle());
  if (s.setResource) {
    s.setResource(resourceHandle);
  } else {
    s.ownResource = resourceHandle;
  }
}

void AcApDocManager::popResourceHandle() {
  Services& s = services();
  if (s.resourceStack.empty()) {
    // An unmatched pop is recorded, not fatal, and leaves the current handle as it is.
    arxsim::recordBreach("resource handle popped without a push");
    return;
  }
  HINSTANCE previous = s.resourceStack.back();
  s.resourceStack.pop_back();
  if (s.setResource) {
    s.setResource(previous);
  } else {
    s.ownResource = previous;
  }
}

void AcApDocManager::pushAcadResourceHandle() {
  // GetModuleHandle(nullptr) is the executable's own module handle.
  pushResourceHandle(GetModuleHandle(nullptr));
}

AcApDocManager* acDocManagerPtr() {
  return &services().docManager;
}

HWND adsw_acadMainWnd() {
  // The handle is the address of this static object, so every call returns the same handle.
  static HWND__ mainWindow{};
  static bool named = false;
  if (!named) {
    // Named only on the first call.
    bvkwin::NameWindow(&mainWindow, L"main window");
    named = true;
  }
  return &mainWindow;
}

bool InitAcUiDLL() {
  ++services().initAcUi;
  return true;
}

namespace arxsim {

void setResourceHandleHooks(ResourceGetter getter, ResourceSetter setter) {
  services().getResource = getter;
  services().setResource = setter;
}

HINSTANCE currentResourceHandle() {
  Services& s = services();
  return s.getResource ? s.getResource() : s.ownResource;
}

size_t resourceStackDepth() {
  return services().resourceStack.size();
}
int initAcUiCalls() {
  return services().initAcUi;
}

// Clears the commands, the linker state, the resource stack and the start-up count. The registry,
// the document objects, the hooks and ownResource keep their values.
void resetServices() {
  Services& s = services();
  // (group, global) pairs are unique, so removeCmd removes the front entry each time and the loop
  // ends.
  while (!s.commands.arxsimCommands().empty()) {
    AcEdCommand* c = s.commands.arxsimCommands().front();
    // The names are copied because removeCmd deletes c, which owns the strings it is looking for.
    std::wstring group = c->groupName, global = c->globalName;
    s.commands.removeCmd(group.c_str(), global.c_str());
  }
  // A fresh linker empties both the unlocked list and the MDI-aware list.
  s.linker = AcRxDynamicLinker();
  s.resourceStack.clear();
  s.initAcUi = 0;
}

} // namespace arxsim
