// The fuzz targets outside a libFuzzer build: runs LLVMFuzzerTestOneInput once on each file
// given, or on each file of each folder given (in name order), so that the regression corpus
// runs under every build and sanitizer. A crash or an abort fails the run.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

bool IsFolder(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::vector<std::string> FilesOf(const std::string& folder) {
  std::vector<std::string> files;
  if (DIR* dir = opendir(folder.c_str())) {
    while (const dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      if (name == "." || name == ".." || name[0] == '.') continue;
      const std::string path = folder + "/" + name;
      if (!IsFolder(path)) files.push_back(path);
    }
    closedir(dir);
  }
  std::sort(files.begin(), files.end());
  return files;
}

bool ReadWhole(const std::string& path, std::vector<uint8_t>& bytes) {
  std::FILE* fp = std::fopen(path.c_str(), "rb");
  if (!fp) return false;
  bytes.clear();
  uint8_t block[65536];
  size_t n = 0;
  while ((n = std::fread(block, 1, sizeof block, fp)) > 0)
    bytes.insert(bytes.end(), block, block + n);
  std::fclose(fp);
  return true;
}

} // namespace

int main(int argc, char** argv) {
  if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
  std::vector<std::string> inputs;
  for (int i = 1; i < argc; i++) {
    const std::string arg = argv[i];
    if (!arg.empty() && arg[0] == '-') continue; // libFuzzer options are ignored here
    if (IsFolder(arg)) {
      const std::vector<std::string> files = FilesOf(arg);
      inputs.insert(inputs.end(), files.begin(), files.end());
    } else {
      inputs.push_back(arg);
    }
  }
  std::vector<uint8_t> bytes;
  for (const std::string& path : inputs) {
    if (!ReadWhole(path, bytes)) {
      std::fprintf(stderr, "cannot read %s\n", path.c_str());
      return 1;
    }
    std::fprintf(stderr, "running %s (%zu bytes)\n", path.c_str(), bytes.size());
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
  }
  std::fprintf(stderr, "ran %zu input(s)\n", inputs.size());
  return 0;
}
