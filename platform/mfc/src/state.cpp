// Module state, the application object, extension modules, the resource registry, the
// framework's message box and the wait cursor.
#include "afxdllx.h"

#include "bvkui.h"

#include <algorithm>
#include <cerrno>
#include <dlfcn.h>

namespace {

// The current module state per thread; null means the program's own state.
thread_local AFX_MODULE_STATE* t_current = nullptr;
// A single count shared by all threads and by both the application calls and CWaitCursor objects.
int g_waitDepth = 0;

std::wstring ToW(LPCTSTR text) {
#ifdef _UNICODE
  return text ? std::wstring(text) : std::wstring();
#else
  return bvkwin::Widen(text ? text : "");
#endif
}

// Holds each module's tables in registration order, so FindDialogRes answers the first match.
std::map<HINSTANCE, std::vector<const bvkmfc::ResourceTable*>>& Registry() {
  static std::map<HINSTANCE, std::vector<const bvkmfc::ResourceTable*>> registry;
  return registry;
}

// A module's title as the framework names an application without a name: its file name
// without folder, "lib" prefix and extension.
std::wstring ModuleTitle(HINSTANCE instance) {
  // Example: /usr/lib/libreport.so.1 becomes report. A null instance or an address that dladdr
  // cannot place gives empty. Without a slash, npos plus one is 0 and the whole name is kept.
  Dl_info info;
  if (!instance || dladdr(instance, &info) == 0 || !info.dli_fname) return L"";
  std::string name = info.dli_fname;
  name = name.substr(name.find_last_of('/') + 1);
  if (name.rfind("lib", 0) == 0) name = name.substr(3);
  name = name.substr(0, name.find('.'));
  return bvkwin::Widen(name);
}

} // namespace

// ---- module state ------------------------------------------------------------------------------

AFX_MODULE_STATE* AfxGetAppModuleState() {
  // Built once, on the first call. Its handles are the program's own, and its name is the
  // program's short name.
  static AFX_MODULE_STATE* state = [] {
    auto* s = new AFX_MODULE_STATE; // lives as long as the process; never destroyed on exit
    s->m_hCurrentInstanceHandle = GetModuleHandle(nullptr);
    s->m_hCurrentResourceHandle = s->m_hCurrentInstanceHandle;
    s->m_appName = bvkwin::Widen(program_invocation_short_name);
    return s;
  }();
  return state;
}

AFX_MODULE_STATE* AfxGetModuleState() {
  return t_current ? t_current : AfxGetAppModuleState();
}

namespace bvkmfc {
void SetCurrentModuleState(AFX_MODULE_STATE* state) {
  t_current = state;
}
AFX_MODULE_STATE* CurrentModuleStateOrNull() {
  return t_current;
}
int WaitCursorDepth() {
  return g_waitDepth;
}

// The guard keeps the module's state current during InitInstance, so AfxGetApp and resource
// lookups there see the module; the caller's state returns on every exit. A name set by CWinApp's
// constructor wins over the file title. A module without an application loads successfully.
BOOL RegularDllAttach(AFX_MODULE_STATE* state, HINSTANCE instance) {
  AFX_MAINTAIN_STATE2 guard(state);
  state->m_bDLL = TRUE;
  state->m_hCurrentInstanceHandle = instance;
  state->m_hCurrentResourceHandle = instance;
  if (state->m_appName.empty()) state->m_appName = ModuleTitle(instance);
  CWinApp* app = state->m_pCurrentWinApp;
  if (!app) return TRUE;
  app->m_hInstance = instance;
  // Windows would refuse to load the module; here the load has happened, so say so.
  if (app->InitInstance()) return TRUE;
  bvkui::Script().AddFailure("the application of module " + bvkui::ToUtf8(state->m_appName) +
                             " failed to initialise");
  return FALSE;
}

void RegularDllDetach(AFX_MODULE_STATE* state) {
  AFX_MAINTAIN_STATE2 guard(state);
  // The result of ExitInstance is ignored.
  if (CWinApp* app = state->m_pCurrentWinApp) app->ExitInstance();
}
} // namespace bvkmfc

// Saves the thread's previous state so guards can nest. Each guard must end on the thread that
// made it, in reverse order.
AFX_MAINTAIN_STATE2::AFX_MAINTAIN_STATE2(AFX_MODULE_STATE* state) : previous_(t_current) {
  t_current = state;
}

AFX_MAINTAIN_STATE2::~AFX_MAINTAIN_STATE2() {
  t_current = previous_;
}

// Null when the current state has no application.
CWinApp* AfxGetApp() {
  return AfxGetModuleState()->m_pCurrentWinApp;
}

LPCTSTR AfxGetAppName() {
  // One copy per state, kept so that the pointer stays valid.
  static thread_local std::map<AFX_MODULE_STATE*, CString> names;
  // The name is copied again on each call, so a later change to m_appName is seen.
  AFX_MODULE_STATE* state = AfxGetModuleState();
  CString& slot = names[state];
  slot = CString(state->m_appName.c_str());
  return slot.GetString();
}

HINSTANCE AfxGetInstanceHandle() {
  return AfxGetModuleState()->m_hCurrentInstanceHandle;
}
HINSTANCE AfxGetResourceHandle() {
  return AfxGetModuleState()->m_hCurrentResourceHandle;
}
// Changes only the current state's handle; dialogs then look there before the extension libraries.
void AfxSetResourceHandle(HINSTANCE resource) {
  AfxGetModuleState()->m_hCurrentResourceHandle = resource;
}

HINSTANCE AfxFindDialogResourceHandle(UINT id) {
  AFX_MODULE_STATE* state = AfxGetModuleState();
  if (bvkmfc::FindDialogRes(state->m_hCurrentResourceHandle, id))
    return state->m_hCurrentResourceHandle;
  for (CDynLinkLibrary* library : state->m_libraryList)
    if (bvkmfc::FindDialogRes(library->m_hResource, id)) return library->m_hResource;
  return nullptr;
}

// ---- resources ---------------------------------------------------------------------------------

namespace bvkmfc {

// A null table is ignored, and registering the same table twice keeps two copies.
void RegisterResources(HINSTANCE module, const ResourceTable* table) {
  if (table) Registry()[module].push_back(table);
}

// Removes every copy of the table and drops the module's entry once it is empty.
void UnregisterResources(HINSTANCE module, const ResourceTable* table) {
  auto it = Registry().find(module);
  if (it == Registry().end()) return;
  auto& tables = it->second;
  tables.erase(std::remove(tables.begin(), tables.end(), table), tables.end());
  if (tables.empty()) Registry().erase(it);
}

const DialogRes* FindDialogRes(HINSTANCE module, UINT id) {
  if (!module) return nullptr;
  auto it = Registry().find(module);
  if (it == Registry().end()) return nullptr;
  for (const ResourceTable* table : it->second)
    for (std::size_t i = 0; i < table->count; ++i)
      if (table->dialogs[i].id == id) return &table->dialogs[i];
  return nullptr;
}

} // namespace bvkmfc

// ---- objects and the application ---------------------------------------------------------------

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
  // Holds only the terminating entry, whose pfn is null, and has no base map.
  static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, nullptr}};
  static const AFX_MSGMAP map = {nullptr, &entries[0]};
  return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const {
  return GetThisMessageMap();
}

// Walks from the most derived map to its bases. The first entry matching both code and id runs,
// and the call answers true.
bool CCmdTarget::DispatchNotification(UINT code, UINT id) {
  for (const AFX_MSGMAP* map = GetMessageMap(); map;
       map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
    for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e && e->pfn; ++e) {
      if (e->nCode == code && e->nID == id) {
        (this->*(e->pfn))();
        return true;
      }
    }
  }
  return false;
}

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
END_MESSAGE_MAP()

// The application registers with the module state current at its construction: for a
// regular DLL that is the module's own (made current during its static construction).
CWinApp::CWinApp(LPCTSTR appName) : state_(AfxGetModuleState()) {
  // The last application constructed under a state replaces any earlier one.
  state_->m_pCurrentWinApp = this;
  if (appName) {
    // Copying into name_ keeps m_pszAppName valid after the caller's text goes away.
    name_ = appName;
    m_pszAppName = name_.GetString();
    state_->m_appName = ToW(appName);
  }
}

CWinApp::~CWinApp() {
  // Clears the state only if this object is still its application.
  if (state_->m_pCurrentWinApp == this) state_->m_pCurrentWinApp = nullptr;
}

BOOL CWinApp::InitInstance() {
  return TRUE;
}
int CWinApp::ExitInstance() {
  return 0;
}
void CWinApp::BeginWaitCursor() {
  ++g_waitDepth;
}
// Never goes below zero, so an unmatched end is harmless.
void CWinApp::EndWaitCursor() {
  if (g_waitDepth > 0) --g_waitDepth;
}

CWaitCursor::CWaitCursor() {
  ++g_waitDepth;
}
CWaitCursor::~CWaitCursor() {
  if (g_waitDepth > 0) --g_waitDepth;
}

// ---- extension modules -------------------------------------------------------------------------

BOOL AfxInitExtensionModule(AFX_EXTENSION_MODULE& module, HMODULE instance) {
  // A repeat call changes nothing. A null instance leaves the module uninitialised and answers
  // FALSE.
  if (module.bInitialized) return TRUE;
  module.hModule = instance;
  module.hResource = instance;
  module.bInitialized = instance != nullptr;
  return module.bInitialized;
}

void AfxTermExtensionModule(AFX_EXTENSION_MODULE& module, BOOL) {
  AFX_MODULE_STATE* state = AfxGetAppModuleState();
  // Libraries are collected first because each destructor erases itself from the list being
  // walked; only the program state's list is searched.
  std::vector<CDynLinkLibrary*> mine;
  for (CDynLinkLibrary* library : state->m_libraryList)
    if (library->m_hModule == module.hModule) mine.push_back(library);
  for (CDynLinkLibrary* library : mine)
    delete library; // unlinks itself
  module.bInitialized = FALSE;
}

// Joins the resource chain of the state current at construction (the program's, since an
// extension module shares it).
CDynLinkLibrary::CDynLinkLibrary(AFX_EXTENSION_MODULE& module, BOOL system)
    : m_hModule(module.hModule), m_hResource(module.hResource), m_bSystem(system) {
  AfxGetModuleState()->m_libraryList.push_back(this);
}

CDynLinkLibrary::~CDynLinkLibrary() {
  // Removes the library from the program's list and from the current state's list, which may be
  // the same one.
  for (AFX_MODULE_STATE* state : {AfxGetAppModuleState(), AfxGetModuleState()}) {
    auto& list = state->m_libraryList;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
  }
}

// ---- message box -------------------------------------------------------------------------------

int AfxMessageBox(LPCTSTR text, UINT type, UINT) {
  bvkui::MessageBoxRequest request;
  request.owner = L"main window";
  // The caption comes from the current state, and the third argument is ignored.
  request.caption = AfxGetModuleState()->m_appName;
  request.text = ToW(text);
  request.type = type;
  return bvkui::ShowMessageBox(request);
}
