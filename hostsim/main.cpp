// hostsim: plays the drawing host headless. Starts with an empty drawing, loads a plug-in,
// sends application messages, runs commands by name with a script of answers, and prints the
// transcript and a dump of the drawing. Exit status 0 when every action ran without a
// contract breach, 1 on a breach, a script failure or a failed action, 2 on a usage error.
// --help prints the options, the actions and the syntax of the answers script.
#include <bvkui.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

#include "Host.h"
#include "bvk_cli.h"

namespace {

// The short form shown with every usage error.
const char kSynopsis[] = "usage: hostsim [OPTION]... [--] ACTION...\n";

// Ends where the fault points begin; Help() puts the host's list between this and
// kHelpAfterFaults.
const char kHelp[] =
    "usage: hostsim [OPTION]... [--] ACTION...\n"
    "Plays the drawing host headless: starts with an empty drawing, runs the actions in order,\n"
    "then prints the transcript (what was shown and printed), a dump of the drawing and the\n"
    "result (\"ok\" or one \"breach:\" line per broken contract).\n"
    "\n"
    "options:\n"
    "  --plugin PATH          the module that `load` loads (a bare file name is looked for\n"
    "                         in the current folder)\n"
    "  --vernum TEXT          value of the system variable _VERNUM\n"
    "  --sysvar NAME=VALUE    any system variable\n"
    "  --registry FILE        the registry store\n"
    "  --ui-script FILE       answers for dialogs, file dialogs, message boxes, picks (below)\n"
    "  --ui-policy strict|lenient\n"
    "                         strict (default): a call the script does not answer as it comes\n"
    "                         is a breach; lenient: it only gets Cancel (OK for a message box)\n"
    "  --fail FAULT           make a host call fail: POINT[=status][@skip][#times], where\n"
    "                         POINT is one of the fault points below\n"
    "  --transcript FILE|-    where the transcript goes (default: standard output)\n"
    "  --dump FILE|-          where the final drawing dump goes (default: standard output)\n"
    "  --app-name TEXT        the host application's name (default AutoCAD)\n"
    "  --leader-dimasz X      arrow size of a leader nobody set one for (default 0.18)\n"
    "  -h, --help             print this help and exit\n"
    "  --                     end of the options\n"
    "A value may also follow its option after '=' (--plugin=PATH).\n"
    "\n"
    "fault points (--fail; CLASS and TABLE are class names such as AcDbLine, AcDbLayerTable):\n";

// Follows the fault points in the help.
const char kHelpAfterFaults[] =
    "\n"
    "actions (an argument may hold several words, e.g. 'cmd Raftel'):\n"
    "  load [PATH]            load the plug-in (PATH holds a '/'; default --plugin)\n"
    "  unload                 unload it\n"
    "  cmd NAME               run a command, answered from the script\n"
    "  msg CODE               send an application message\n"
    "  dump                   print the drawing now\n"
    "  expect-command NAME known|unknown\n"
    "                         a breach unless the command is (or is not) registered\n"
    "\n"
    "answers script (--ui-script): one answer per line, used in the order the calls come;\n"
    "\"text\" may hold spaces, and \\\" \\\\ \\n \\t inside it; # starts a comment line.\n"
    "  message-box [ok|cancel|yes|no|N] [caption=\"...\"]\n"
    "  file-dialog \"PATH\"              $NAME and ${NAME} are taken from the environment\n"
    "  file-dialog cancel\n"
    "  dialog ID|\"CAPTION\" [fails]     then the dialog's actions, one a line, up to `end`:\n"
    "    click ID | check ID 0|1 | select ID INDEX|\"TEXT\" | type ID \"TEXT\"\n"
    "    ok | cancel | enter | escape | close\n"
    "    expect-check ID N | expect-enabled ID 0|1 | expect-text ID \"TEXT\"\n"
    "    expect-selection ID N | expect-count ID N\n"
    "    (answers for what the dialog itself opens, such as a file-dialog line)\n"
    "  end\n"
    "  about\n"
    "  pick miss | pick cancel | pick code N | pick entity ID at X,Y,Z\n"
    "  select cancel | select empty | select class NAME | select ids ID...\n"
    "\n"
    "Exit status: 0 when every action ran without a contract breach; 1 on a breach, a script\n"
    "failure or a failed action; 2 on a usage error.\n";

// The help, with the host's fault points one a line.
std::string Help() {
  // The fault points come from arxsim at run time, so the list follows the host's own table rather
  // than fixed text.
  std::string help = kHelp;
  for (const std::string& point : arxsim::faultPoints())
    help += "  " + point + "\n";
  return help + kHelpAfterFaults;
}

// The defaults match the help: strict policy, transcript and dump to standard output, and an arrow
// size of 0.18.
struct Options {
  std::string plugin;
  // Kept in command-line order and applied in that order in main, so a later --sysvar _VERNUM=...
  // overrides an earlier --vernum.
  std::vector<std::pair<std::wstring, std::wstring>> sysVars;
  std::string registry;
  std::string uiScript;
  bool strict = true;
  // Kept as raw text and parsed only in main by arxsim::addFault, after the Host has cleared the
  // faults of any earlier run.
  std::vector<std::string> faults;
  std::string transcriptOut = "-";
  std::string dumpOut = "-";
  std::wstring appName = L"AutoCAD";
  double leaderArrowSize = 0.18;
  std::vector<std::string> actions;
  bool help = false;
};

// Every usage problem goes through here, including a bad --fail or an unreadable script that only
// main discovers.
int Usage(const std::string& why) {
  return bvkcli::UsageError("hostsim", why, kSynopsis);
}

// Binary mode hands the script's bytes over unchanged, CR LF line ends included, and leaves them
// to LoadText.
bool ReadFile(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream all;
  all << in.rdbuf();
  text = all.str();
  return true;
}

// "-" is standard output. For a file, the answer is whether the stream is still good after the
// write.
bool WriteOut(const std::string& where, const std::string& text) {
  if (where == "-") {
    std::cout << text;
    return true;
  }
  std::ofstream out(where, std::ios::binary);
  out << text;
  return static_cast<bool>(out);
}

// Splits "cmd Raftel" given as one argument into its words.
std::vector<std::string> Words(const std::vector<std::string>& args) {
  // For example the arguments {"cmd Raftel", "dump"} give {"cmd", "Raftel", "dump"}; a word can
  // never hold a space.
  std::vector<std::string> words;
  for (const std::string& a : args) {
    std::istringstream in(a);
    std::string w;
    while (in >> w)
      words.push_back(w);
  }
  return words;
}

// Reads the options up to the first action or "--"; every argument before them that starts with
// '-' is an option, so that none is ever taken as an action or a file.
bool ParseOptions(int argc, char** argv, Options& o, std::string& error) {
  static const std::vector<bvkcli::Option> kOptions = {
      {"plugin", true},    {"vernum", true},    {"sysvar", true},       {"registry", true},
      {"ui-script", true}, {"ui-policy", true}, {"fail", true},         {"transcript", true},
      {"dump", true},      {"app-name", true},  {"leader-dimasz", true}};
  // Operands::end_options ends option parsing at the first operand or "--", so a later argument
  // starting with '-' stays an action word.
  const bvkcli::Args args = bvkcli::Parse(argc, argv, kOptions, bvkcli::Operands::end_options);
  o.help = args.help;
  // When help is asked for, any parse error is ignored and main prints the help.
  if (o.help) return true;
  error = args.error;
  if (!error.empty()) return false;
  // Options are handled in the order given: a repeated --plugin or --dump keeps its last value,
  // while --sysvar and --fail accumulate.
  for (const auto& [name, v] : args.options) {
    if (name == "plugin") {
      o.plugin = v;
    } else if (name == "vernum") {
      o.sysVars.push_back({L"_VERNUM", bvkui::FromUtf8(v)});
    } else if (name == "sysvar") {
      size_t eq = v.find('=');
      // eq == 0 refuses an empty name such as "=1"; an empty value such as "X=" is accepted.
      if (eq == std::string::npos || eq == 0) {
        error = "--sysvar wants NAME=VALUE";
        return false;
      }
      o.sysVars.push_back({bvkui::FromUtf8(v.substr(0, eq)), bvkui::FromUtf8(v.substr(eq + 1))});
    } else if (name == "registry") {
      o.registry = v;
    } else if (name == "ui-script") {
      o.uiScript = v;
    } else if (name == "ui-policy") {
      if (v != "strict" && v != "lenient") {
        error = "--ui-policy is strict or lenient";
        return false;
      }
      o.strict = v == "strict";
    } else if (name == "fail") {
      o.faults.push_back(v);
    } else if (name == "transcript") {
      o.transcriptOut = v;
    } else if (name == "dump") {
      o.dumpOut = v;
    } else if (name == "app-name") {
      o.appName = bvkui::FromUtf8(v);
    } else if (name == "leader-dimasz") {
      char* end = nullptr;
      // strtod stops at the first character it cannot use, so "0.2mm" leaves end at 'm' and is
      // refused.
      o.leaderArrowSize = std::strtod(v.c_str(), &end);
      if (*end != '\0') {
        error = "--leader-dimasz wants a number";
        return false;
      }
    }
  }
  // Operands are split into words only here, so 'cmd Raftel' as one argument acts the same as two
  // arguments.
  o.actions = Words(args.operands);
  if (o.actions.empty()) error = "no action";
  return error.empty();
}

// Runs the actions in order; answers false on a malformed action list.
bool RunActions(hostsim::Host& host, const Options& o, std::string& error) {
  const std::vector<std::string>& a = o.actions;
  for (size_t i = 0; i < a.size(); ++i) {
    const std::string& act = a[i];
    // next takes the following word by advancing i, and the loop's own ++i then moves past it; at
    // the end of the list it names what the action lacked.
    auto next = [&](const char* what, std::string& out) {
      if (i + 1 >= a.size()) {
        error = act + " needs " + what;
        return false;
      }
      out = a[++i];
      return true;
    };
    std::string arg;
    if (act == "load") {
      std::string path = o.plugin;
      // The next word is taken as the path only when it holds '/', so in "load unload" the word
      // unload stays an action. A bare file name must therefore come from --plugin.
      if (i + 1 < a.size() && a[i + 1].find('/') != std::string::npos) path = a[++i];
      if (path.empty()) {
        error = "load needs --plugin or a path";
        return false;
      }
      // The result is not checked here: the host records the failed load, which reaches the final
      // result, and the later actions still run.
      host.Load(path);
    } else if (act == "unload") {
      host.Unload();
    } else if (act == "cmd") {
      if (!next("a command name", arg)) return false;
      host.Command(bvkui::FromUtf8(arg));
    } else if (act == "msg") {
      if (!next("a message code", arg)) return false;
      // atoi gives 0 for a word that is no number, so "msg x" sends code 0.
      host.Message(std::atoi(arg.c_str()));
    } else if (act == "dump") {
      // Always goes to standard output; --dump only directs the final dump.
      std::cout << "== drawing ==\n" << host.Dump();
    } else if (act == "expect-command") {
      std::string state;
      if (!next("a command name", arg) || !next("known or unknown", state)) return false;
      if (state != "known" && state != "unknown") {
        error = "expect-command wants known or unknown";
        return false;
      }
      host.ExpectCommand(bvkui::FromUtf8(arg), state == "known");
    } else {
      error = "unknown action " + act;
      return false;
    }
  }
  return true;
}

} // namespace

int main(int argc, char** argv) {
  Options o;
  std::string error;
  if (!ParseOptions(argc, argv, o, error)) return Usage(error);
  if (o.help) {
    std::cout << Help();
    return 0;
  }

  // The host is made first because its constructor clears system variables and faults; anything
  // set before it would be lost.
  hostsim::Host host(o.appName);
  for (const auto& v : o.sysVars)
    arxsim::setSysVar(v.first, v.second);
  for (const std::string& f : o.faults) {
    std::string why;
    if (!arxsim::addFault(f, &why)) return Usage("--fail " + f + ": " + why);
  }
  arxsim::setDefaultLeaderArrowSize(o.leaderArrowSize);
  if (!o.registry.empty()) bvkwin::SetRegistryPath(o.registry);
  // The policy and the script are in place before any action, so the module's init message on load
  // is already answered from them.
  bvkui::Script().SetStrict(o.strict);
  if (!o.uiScript.empty()) {
    std::string text, why;
    if (!ReadFile(o.uiScript, text)) return Usage("cannot read " + o.uiScript);
    if (!bvkui::Script().LoadText(text, &why)) return Usage(o.uiScript + ": " + why);
  }

  // A malformed action list stops at that action; the actions before it have already run, but no
  // transcript or result is printed.
  if (!RunActions(host, o, error)) return Usage(error);
  // Before Failures() is read, so answers still queued under the strict policy count as failures.
  host.Finish();

  std::string transcript = host.Transcript();
  // Keeps the dump's "== drawing ==" header at the start of its own line when both sections go to
  // standard output.
  if (!transcript.empty() && transcript.back() != '\n') transcript += '\n';
  WriteOut(o.transcriptOut, "== transcript ==\n" + transcript);
  WriteOut(o.dumpOut, "== drawing ==\n" + host.Dump());
  std::vector<std::string> failures = host.Failures();
  std::cout << "== result ==\n";
  if (failures.empty()) std::cout << "ok\n";
  for (const std::string& f : failures)
    std::cout << "breach: " << f << "\n";
  std::cout.flush();
  // A breach, a script failure or a failed action each make the exit status 1.
  return failures.empty() ? 0 : 1;
}
