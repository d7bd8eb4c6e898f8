// The framework's DLL entry of a regular DLL (a module with its own module state and its own
// application object). Its first static object makes the module's state current before any
// other static object of the module is constructed, so the application object registers with
// the module; DllMain, called after static construction, initialises the framework for the
// module, calls InitInstance once and makes the caller's state current again. At detach it
// ends the application's part before the module's static objects are destroyed.
#include "afxwin.h"

namespace {

struct ModuleStateDuringLoad {
  ModuleStateDuringLoad() : previous(bvkmfc::CurrentModuleStateOrNull()) {
    bvkmfc::SetCurrentModuleState(AfxGetStaticModuleState());
  }
  AFX_MODULE_STATE* previous;
};

ModuleStateDuringLoad loadState __attribute__((init_priority(101)));

} // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    BOOL ok = bvkmfc::RegularDllAttach(AfxGetStaticModuleState(), instance);
    bvkmfc::SetCurrentModuleState(loadState.previous);
    return ok;
  }
  if (reason == DLL_PROCESS_DETACH) bvkmfc::RegularDllDetach(AfxGetStaticModuleState());
  return TRUE;
}
