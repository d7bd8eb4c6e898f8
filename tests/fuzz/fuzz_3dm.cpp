// Fuzz target of the 3DM toolkit: the input is read as a 3DM file into a model, the model is
// audited with repair and written back (version 3, or version 2 for inputs of odd length), and
// what was written must read again. Any crash, sanitizer report or abort is a find.
#include <cstdint>
#include <cstdlib>
#include <cstdio>

#include "fuzz_scratch.h"
#include "opennurbs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string in_path = bvk_fuzz::ScratchPath("-in.3dm");
  static const std::string out_path = bvk_fuzz::ScratchPath("-out.3dm");
  if (!bvk_fuzz::WriteFile(in_path, data, size)) return 0;

  ONX_Model model;
  const bool read_ok = model.Read(in_path.c_str());
  // A failed read keeps a partly read model: it must audit and write as well as a whole one.
  int repairs = 0;
  ON_SimpleArray<int> warnings;
  if (model.Audit(true, &repairs, nullptr, &warnings) < 0) return 0;
  const int version = (size % 2) ? 2 : 3;
  if (!model.Write(out_path.c_str(), version)) return 0;

  ONX_Model back;
  if (!back.Read(out_path.c_str())) {
    std::fprintf(stderr, "written model does not read back (input read %s, version %d)\n",
                 read_ok ? "whole" : "partly", version);
    std::abort();
  }
  return 0;
}
