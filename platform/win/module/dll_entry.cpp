// The loader's DLL entry calls for one shared module. This file is compiled into the module
// as its last translation unit (see bvk_dll_entry in BvkWin.cmake): its object is constructed
// after every other static object of the module and destroyed before them, so the module's
// DllMain sees attach after the C runtime's static construction and detach before static
// destruction, in the order the Windows loader keeps. Thread attach and detach are never sent:
// the system starts no threads.
#include "windows.h"

namespace {

HINSTANCE ThisModule() {
  static const char anchor = 0;
  return bvkwin::ModuleOf(&anchor);
}

struct DllEntryCaller {
  DllEntryCaller() { DllMain(ThisModule(), DLL_PROCESS_ATTACH, nullptr); }
  ~DllEntryCaller() { DllMain(ThisModule(), DLL_PROCESS_DETACH, nullptr); }
};

DllEntryCaller caller;

} // namespace
