// Command-line conventions shared by the developer programs and the benchmarks: "-h" and
// "--help" print the usage to standard output and exit 0; "--" ends the options; any other
// argument that starts with "-" is an unknown option, a usage error (exit 2) reported on
// standard error. Nothing that looks like an option is ever taken as a file name.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace bvkcli {

constexpr int kUsageError = 2;

struct Args {
  bool help = false;
  std::vector<std::string> operands;
  // The first unknown option, when there is one.
  std::string unknown;
};

// Scans the arguments of a program whose only option is help. "-" alone is an operand.
inline Args Parse(int argc, char** argv) {
  Args args;
  bool options = true;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (options && a == "--") {
      options = false;
    } else if (options && (a == "-h" || a == "--help")) {
      args.help = true;
    } else if (options && a.size() > 1 && a[0] == '-') {
      if (args.unknown.empty()) args.unknown = a;
    } else {
      args.operands.push_back(a);
    }
  }
  return args;
}

// True when an argument before any "--" asks for help (for programs whose other options a
// library parses, such as the benchmarks).
inline bool WantsHelp(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--") return false;
    if (a == "-h" || a == "--help") return true;
  }
  return false;
}

// Prints "<program>: <why>", the one-line synopsis and where the help is to standard error;
// answers the usage-error status.
inline int UsageError(const char* program, const std::string& why, const char* synopsis) {
  std::fprintf(stderr, "%s: %s\n%sTry '%s --help' for more.\n", program, why.c_str(), synopsis,
               program);
  return kUsageError;
}

} // namespace bvkcli
