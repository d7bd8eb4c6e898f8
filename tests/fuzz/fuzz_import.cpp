// Fuzz target of the import: the input is the 3DM file that the Raftel command imports, in
// the host simulator, once with every explode switch off and once with all of them on. The
// host's contract checks (objects left open, entities leaked, the resource-handle stack) must
// hold after every run, whatever the file; any crash, sanitizer report or breach is a find.
#include <bvkui.h>
#include <bvkwin_registry.h>
#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "Host.h"
#include "fuzz_scratch.h"

namespace {

void RunImport(const std::string& path, bool explode) {
  bvkui::ResetAll();
  hostsim::Host host;
  bvkui::Script()
      .FileDialog(std::wstring(path.begin(), path.end()))
      .Dialog(102, [explode](bvkui::DialogDriver& d) {
        d.Check(200, explode ? 1 : 0);
        d.Check(201, explode ? 1 : 0);
        d.Check(202, explode ? 1 : 0);
        d.Ok();
      });
  // Message boxes (the block warning) are answered OK without a scripted answer.
  bvkui::Script().SetStrict(false);
  if (host.Load(RAFTEL_PATH)) {
    host.Command(L"Raftel");
    host.Unload();
  }
  host.Finish();
  if (!host.Ok()) {
    for (const std::string& failure : host.Failures())
      std::fprintf(stderr, "breach: %s\n", failure.c_str());
    std::abort();
  }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The plug-in stays mapped for the whole process: the fuzzer's coverage counters live in it,
  // and a module that is unmapped while they are watched would take the fuzzer down.
  if (!dlopen(RAFTEL_PATH, RTLD_NOW | RTLD_LOCAL)) {
    std::fprintf(stderr, "cannot load %s: %s\n", RAFTEL_PATH, dlerror());
    std::abort();
  }
  bvkwin::SetRegistryPath(bvk_fuzz::ScratchPath("-registry"));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = bvk_fuzz::ScratchPath("-import.3dm");
  if (!bvk_fuzz::WriteFile(path, data, size)) return 0;
  RunImport(path, false);
  RunImport(path, true);
  return 0;
}
