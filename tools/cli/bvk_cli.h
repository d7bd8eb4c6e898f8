// Command-line conventions shared by the developer programs and the benchmarks, read with the
// C library's getopt_long: "-h" and "--help" print the usage to standard output and exit 0;
// a long option's value follows it ("--name VALUE") or is joined to it ("--name=VALUE"); "--"
// ends the options; any other argument that starts with "-" is an unknown option, a usage
// error (exit 2) reported on standard error. Nothing that looks like an option is ever taken as
// a file name.
#pragma once

#include <getopt.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace bvkcli {

constexpr int kUsageError = 2;

// A long option beyond -h/--help.
struct Option {
  const char* name; // without the leading "--"
  bool takes_value;
};

// Where the options end: at "--" only, so that an option may follow the operands
// (`dump3dm FILE --help`), or also at the first operand, for a program whose operands are
// words of their own (the host simulator's actions).
enum class Operands { anywhere, end_options };

struct Args {
  bool help = false;
  // The options in the order given, each with its value (empty for one that takes none).
  std::vector<std::pair<std::string, std::string>> options;
  std::vector<std::string> operands;
  // The first usage error ("unknown option --x", "--plugin needs a value"); empty when none.
  std::string error;
};

// Reads the arguments against the program's options. "-" alone is an operand.
inline Args Parse(int argc, char** argv, const std::vector<Option>& known = {},
                  Operands operands = Operands::anywhere) {
  // getopt_long names an option by a value: 'h' for help, then 256 + its index in `known`.
  constexpr int kFirst = 256;
  std::vector<option> table;
  for (size_t i = 0; i < known.size(); ++i)
    table.push_back({known[i].name, known[i].takes_value ? required_argument : no_argument, nullptr,
                     kFirst + static_cast<int>(i)});
  table.push_back({"help", no_argument, nullptr, 'h'});
  table.push_back({nullptr, 0, nullptr, 0});
  // ':' first: a missing value is told apart from an unknown option; '+' stops at the first
  // operand instead of looking past it.
  const std::string shorts = std::string(operands == Operands::end_options ? "+" : "") + ":h";

  Args args;
  auto fail = [&args](const std::string& why) {
    if (args.error.empty()) args.error = why;
  };
  opterr = 0; // the messages are the program's own
  optind = 0; // a fresh scan, also when a program parses twice
  for (;;) {
    const int c = getopt_long(argc, argv, shorts.c_str(), table.data(), nullptr);
    if (c == -1) break;
    // The argument getopt_long has just read is the one before optind, for a long option;
    // for a short one, optopt names the letter.
    const std::string last = optind > 0 && optind <= argc ? argv[optind - 1] : std::string();
    const bool long_form = last.compare(0, 2, "--") == 0;
    if (c == 'h') {
      args.help = true;
    } else if (c >= kFirst) {
      args.options.emplace_back(known[static_cast<size_t>(c - kFirst)].name, optarg ? optarg : "");
    } else if (c == ':') {
      fail((long_form ? last : "-" + std::string(1, static_cast<char>(optopt))) + " needs a value");
    } else if (optopt == 'h' || optopt >= kFirst) {
      fail(last.substr(0, last.find('=')) + " takes no value");
    } else if (optopt == 0) {
      fail("unknown option " + last);
    } else {
      fail("unknown option -" + std::string(1, static_cast<char>(optopt)));
    }
  }
  for (int i = optind; i < argc; ++i)
    args.operands.push_back(argv[i]);
  optind = 0;
  return args;
}

// True when an argument before any "--" asks for help (for programs whose other options a
// library parses, such as the benchmarks). The arguments are left in their order.
inline bool WantsHelp(int argc, char** argv) {
  return Parse(argc, argv, {}, Operands::end_options).help;
}

// Prints "<program>: <why>", the one-line synopsis and where the help is to standard error;
// answers the usage-error status.
inline int UsageError(const char* program, const std::string& why, const char* synopsis) {
  std::fprintf(stderr, "%s: %s\n%sTry '%s --help' for more.\n", program, why.c_str(), synopsis,
               program);
  return kUsageError;
}

// The start of a program whose only option is help and that takes exactly one operand, named
// `what` in the errors ("no file", "one file only"): prints the help or the usage error and
// answers the exit status when the program is to stop (0 or kUsageError); else answers -1 with
// the operand in `operand`.
inline int OneOperand(int argc, char** argv, const char* program, const char* help,
                      const char* synopsis, const std::string& what, std::string& operand) {
  const Args args = Parse(argc, argv);
  if (args.help) {
    std::fputs(help, stdout);
    return 0;
  }
  if (!args.error.empty()) return UsageError(program, args.error, synopsis);
  if (args.operands.size() != 1)
    return UsageError(program,
                      (args.operands.empty() ? "no " : "one ") + what +
                          (args.operands.empty() ? "" : " only"),
                      synopsis);
  operand = args.operands[0];
  return -1;
}

} // namespace bvkcli
