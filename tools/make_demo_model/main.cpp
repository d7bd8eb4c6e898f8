// make_demo_model: writes the import demo's bundled 3DM model (see demo_model.h).
#include <cstdio>

#include "demo_model.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_demo_model OUTPUT.3dm\n");
    return 2;
  }
  ONX_Model model;
  demo_model::BuildDemo(model);
  if (!model.Write(argv[1], 3, "Raftel import demo")) {
    std::fprintf(stderr, "make_demo_model: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
