// make_demo_model: writes the import demo's bundled 3DM model (see demo_model.h).
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "bvk_cli.h"
#include "demo_model.h"

namespace {

const char kSynopsis[] = "usage: make_demo_model [--] OUTPUT.3dm\n";
const char kHelp[] =
    "usage: make_demo_model [--] OUTPUT.3dm\n"
    "Writes the import demo's model, a version 3 archive made with the project's own toolkit\n"
    "(coloured, locked and hidden layers and one object of every kind the import turns into\n"
    "drawing entities), to OUTPUT.3dm, replacing a file of that name.\n"
    "\n"
    "  -h, --help  print this help and exit\n"
    "  --          end of the options (for a file name that starts with '-')\n"
    "\n"
    "Exit status: 0 when the model was written, 1 when it could not be, 2 on a usage error.\n";

// Writes the model as a version 3 archive; on a failure `reason` says why in the C library's
// words (the open, a write or the close that flushes the last bytes).
bool WriteModel(ONX_Model& model, const char* path, std::string& reason) {
  errno = 0;
  FILE* file = ON::OpenFile(path, "wb");
  if (!file) {
    reason = std::strerror(errno);
    return false;
  }
  bool ok = false;
  errno = 0;
  {
    ON_BinaryFile archive(ON::write3dm, file);
    ok = model.Write(archive, 3, "Raftel import demo", nullptr);
  }
  if (!ok) reason = errno ? std::strerror(errno) : "the archive could not be written";
  errno = 0;
  if (std::fclose(file) != 0 && ok) {
    ok = false;
    reason = std::strerror(errno);
  }
  return ok;
}

} // namespace

int main(int argc, char** argv) {
  std::string operand;
  const int stop =
      bvkcli::OneOperand(argc, argv, "make_demo_model", kHelp, kSynopsis, "output file", operand);
  if (stop >= 0) return stop;
  const char* path = operand.c_str();
  ONX_Model model;
  demo_model::BuildDemo(model);
  std::string reason;
  if (!WriteModel(model, path, reason)) {
    std::fprintf(stderr, "make_demo_model: cannot write %s: %s\n", path, reason.c_str());
    return 1;
  }
  return 0;
}
