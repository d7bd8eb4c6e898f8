// The host simulator's core: loading, messages, commands and the checks after each action.
#include "Host.h"

#include <afxwin.h>
#include <bvkui.h>
#include <dlfcn.h>

#include "arx/AcEd.h"

namespace hostsim {

namespace {

// The signature of the module's exported acrxEntryPoint; every application message goes through
// it, with the module handle as the second argument.
typedef AcRx::AppRetCode (*EntryPoint)(AcRx::AppMsgCode, void*);
// The signature of the module's exported acrxGetApiVersion; Load refuses a module whose answer
// differs from arxsim::kApiVersion.
typedef int (*ApiVersion)();

std::string Utf8(const std::wstring& text) {
  return bvkui::ToUtf8(text);
}

} // namespace

// The simulator's process-wide records (breaches, faults, system variables, services) are cleared
// first, so a second Host in the same process starts as the first did. The new drawing becomes the
// working database before any module can ask for it.
Host::Host(const std::wstring& appName) {
  arxsim::clearBreaches();
  arxsim::clearFaults();
  arxsim::resetSysVars();
  arxsim::resetServices();
  AfxGetAppModuleState()->m_appName = appName;
  m_db = new AcDbDatabase;
  s_pServices->setWorkingDatabase(m_db);
}

// A module still loaded gets its unload message while the working database is still set, and only
// afterwards is the drawing unset and deleted.
Host::~Host() {
  if (m_module) Unload();
  s_pServices->setWorkingDatabase(nullptr);
  delete m_db;
}

// Only records the reason; Failures() lists these after the breaches and the script failures.
void Host::Fail(const std::string& why) {
  m_failures.push_back(why);
}

// Only one module at a time, because m_module and m_entry hold a single one.
bool Host::Load(const std::string& path) {
  if (m_module) {
    Fail("load: a module is already loaded");
    return false;
  }
  // The breach count before dlopen lets CheckAfter prefix only the breaches this load caused,
  // including any raised by the module's static objects.
  size_t firstBreach = arxsim::breaches().size();
  // The host loads an application named without a folder from the current folder, where
  // dlopen would search only the system's library paths.
  const std::string where = path.find('/') == std::string::npos ? "./" + path : path;
  // RTLD_NOW resolves every symbol at load, so an unresolved import fails here instead of in a
  // later command; RTLD_LOCAL keeps the module's symbols out of global lookup.
  void* module = dlopen(where.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    const char* why = dlerror();
    // dlerror may answer null, and then the path stands as the reason.
    Fail("load: " + std::string(why ? why : path));
    return false;
  }
  auto version = reinterpret_cast<ApiVersion>(dlsym(module, "acrxGetApiVersion"));
  auto entry = reinterpret_cast<EntryPoint>(dlsym(module, "acrxEntryPoint"));
  // The || order means version() is called only when both symbols were found. A refused module is
  // closed, and m_module stays null.
  if (!version || !entry || version() != arxsim::kApiVersion) {
    Fail("load: " + path + " is no application for this host (acrxGetApiVersion/acrxEntryPoint)");
    dlclose(module);
    return false;
  }
  // Both are set before the init message because Message needs m_entry. A module whose init
  // answers other than kRetOK stays loaded, and Load answers false.
  m_module = module;
  m_entry = entry;
  bool ok = Message(AcRx::kInitAppMsg);
  CheckAfter("load", firstBreach);
  return ok;
}

bool Host::Unload() {
  if (!m_module) {
    Fail("unload: nothing is loaded");
    return false;
  }
  size_t firstBreach = arxsim::breaches().size();
  // The module is closed and both pointers cleared even when its unload message failed.
  bool ok = Message(AcRx::kUnloadAppMsg);
  dlclose(m_module);
  m_module = nullptr;
  m_entry = nullptr;
  CheckAfter("unload", firstBreach);
  return ok;
}

bool Host::Message(int code) {
  if (!m_entry) {
    Fail("msg " + std::to_string(code) + ": nothing is loaded");
    return false;
  }
  // The module's handle stands for its application id, as the host passes it.
  AcRx::AppRetCode result = m_entry(static_cast<AcRx::AppMsgCode>(code), m_module);
  // Any answer but kRetOK is recorded with its numeric value, and the caller gets false.
  if (result != AcRx::kRetOK) {
    Fail("msg " + std::to_string(code) + ": answered " + std::to_string(static_cast<int>(result)));
    return false;
  }
  return true;
}

// Answers false only for an unknown command; a command that ran answers true, and what it broke
// goes to the breach list.
bool Host::Command(const std::wstring& name) {
  bvkui::Transcript().Print(L"Command: " + name + L"\n");
  AcEdCommand* command = acedRegCmds->lookupCmd(name.c_str());
  if (!command) {
    bvkui::Transcript().Print(L"Unknown command \"" + name + L"\".\n");
    Fail("cmd " + Utf8(name) + ": unknown command");
    return false;
  }
  // These values are the contract the command must keep: afterwards the stack depth, module state,
  // resource handle and live-iterator count must equal them.
  AFX_MODULE_STATE* stateBefore = bvkmfc::CurrentModuleStateOrNull();
  HINSTANCE resourceBefore = AfxGetResourceHandle();
  size_t stackBefore = arxsim::resourceStackDepth();
  long iteratorsBefore = arxsim::liveIterators();
  size_t firstBreach = arxsim::breaches().size();
  command->function();
  // Each breach is reported, then undone, so that the next command starts as this one did.
  if (arxsim::resourceStackDepth() != stackBefore) {
    arxsim::recordBreach("resource handle stack not restored (depth " +
                         std::to_string(arxsim::resourceStackDepth()) + ", " +
                         std::to_string(stackBefore) + " before)");
    // Pops until the depth is back, e.g. 3 after and 1 before pops two handles; a stack left
    // shallower is only reported.
    while (arxsim::resourceStackDepth() > stackBefore)
      acDocManagerPtr()->popResourceHandle();
  }
  if (bvkmfc::CurrentModuleStateOrNull() != stateBefore) {
    arxsim::recordBreach("module state not restored");
    bvkmfc::SetCurrentModuleState(stateBefore);
  }
  if (AfxGetResourceHandle() != resourceBefore) {
    arxsim::recordBreach("resource handle not restored");
    AfxSetResourceHandle(resourceBefore);
  }
  // Compared with zero rather than with a count taken before, so any selection set open after the
  // command is a breach.
  if (arxsim::openSelectionSets() != 0) arxsim::recordBreach("selection set not freed");
  if (arxsim::liveIterators() != iteratorsBefore) arxsim::recordBreach("iterator not deleted");
  CheckAfter("cmd " + Utf8(name), firstBreach);
  return true;
}

bool Host::ExpectCommand(const std::wstring& name, bool known) {
  bool isKnown = acedRegCmds->lookupCmd(name.c_str()) != nullptr;
  if (isKnown == known) return true;
  Fail("expect-command " + Utf8(name) + (known ? ": not known" : ": still known"));
  return false;
}

// Open objects and leaks are checked before tagging, so their breaches get the action's prefix,
// e.g. "cmd NAME: ...".
void Host::CheckAfter(const std::string& action, size_t firstBreach) {
  arxsim::checkOpenObjects();
  arxsim::checkLeaks();
  arxsim::tagBreaches(firstBreach, action + ": ");
  // What the action left open is closed on its behalf, so that the next action's report
  // names only its own.
  arxsim::forceCloseAll();
}

// Must come before Failures() is read, or queued strict answers would not count.
void Host::Finish() {
  bvkui::Script().Finish();
}

std::string Host::Dump() const {
  return arxsim::dumpDatabase(m_db);
}

std::string Host::Transcript() const {
  return bvkui::Transcript().Utf8();
}

// Breaches come first, then the script failures prefixed "script: ", then the host's failed
// actions.
std::vector<std::string> Host::Failures() const {
  std::vector<std::string> all = arxsim::breaches();
  for (const std::string& f : bvkui::Script().Failures())
    all.push_back("script: " + f);
  all.insert(all.end(), m_failures.begin(), m_failures.end());
  return all;
}

} // namespace hostsim
