// make_demo_model: writes the import demo's bundled 3DM model (see demo_model.h).
#include <cstdio>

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

} // namespace

int main(int argc, char** argv) {
  const bvkcli::Args args = bvkcli::Parse(argc, argv);
  if (args.help) {
    std::fputs(kHelp, stdout);
    return 0;
  }
  if (!args.error.empty()) return bvkcli::UsageError("make_demo_model", args.error, kSynopsis);
  if (args.operands.size() != 1)
    return bvkcli::UsageError("make_demo_model",
                              args.operands.empty() ? "no output file" : "one output file only",
                              kSynopsis);
  const char* path = args.operands[0].c_str();
  ONX_Model model;
  demo_model::BuildDemo(model);
  if (!model.Write(path, 3, "Raftel import demo")) {
    std::fprintf(stderr, "make_demo_model: cannot write %s\n", path);
    return 1;
  }
  return 0;
}
