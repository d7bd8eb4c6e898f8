// Fuzz target of the NC program reader: the input is read as a G-code program; the reader
// must answer 0 or 1 and append only valid line and arc curves.
#include <cstdint>
#include <cstdlib>

#include "NC/BVKNC.h"
#include "fuzz_scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = bvk_fuzz::ScratchPath("-in.nc");
  if (!bvk_fuzz::WriteFile(path, data, size)) return 0;

  BVKNC reader;
  ON_CurveArray curves;
  CString error;
  const int result = reader.Read(CString(path.c_str()), curves, error);
  if (result != 0 && result != 1) std::abort();
  for (int i = 0; i < curves.Count(); i++)
    if (!curves[i] || !curves[i]->IsValid()) std::abort();
  return 0;
}
