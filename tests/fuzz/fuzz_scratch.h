// Helpers shared by the fuzz targets: a scratch file of this process for the input's bytes.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace bvk_fuzz {

// A path in the build tree's scratch folder that no other process uses, ending in `suffix`.
inline std::string ScratchPath(const std::string& suffix) {
  return std::string(BVK_FUZZ_SCRATCH) + "/" + std::to_string(static_cast<long>(getpid())) + suffix;
}

// Writes the bytes to the path; answers whether the whole input is there.
inline bool WriteFile(const std::string& path, const uint8_t* data, size_t size) {
  std::FILE* fp = std::fopen(path.c_str(), "wb");
  if (!fp) return false;
  const bool ok = (size == 0 || std::fwrite(data, 1, size, fp) == size);
  return std::fclose(fp) == 0 && ok;
}

} // namespace bvk_fuzz
