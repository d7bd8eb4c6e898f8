// The host simulator with a test plug-in built in the tree: as a program (exit status,
// transcript, drawing dump) and in-process through its core.
#include <gtest/gtest.h>

#include <bvkui.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "Host.h"
#include "scratch_dir.h"

namespace {

// exitCode stays -1 when popen fails or when the program does not end through a normal exit.
// output holds stdout and stderr together.
struct RunResult {
  int exitCode = -1;
  std::string output;
};

// Runs the program with the arguments (shell words) in `folder`, or where the test runs.
RunResult RunHostsim(const std::string& arguments, const std::string& folder = "") {
  RunResult run;
  // Redirecting stderr into the pipe lets the checks find breach and usage messages in the same
  // text as the transcript. The arguments go through the shell, so callers quote each action as
  // one word.
  std::string command = std::string(HOSTSIM_PATH) + " " + arguments + " 2>&1";
  // The cd runs in the child shell, which makes `folder` the program's current folder. A folder
  // name that contains a single quote would break the command.
  if (!folder.empty()) command = "cd '" + folder + "' && " + command;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[4096];
  size_t n = 0;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
    run.output.append(buffer, n);
  // pclose returns a wait status, and only a normal exit is turned into its exit code.
  int status = pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

std::string Plugin() {
  return std::string("--plugin ") + TEST_PLUGIN_PATH;
}

// The file is written to the suite's scratch folder and its path is returned for --ui-script. The
// temporary stream is flushed and closed at the end of the statement.
std::string WriteScript(const std::string& name, const std::string& text) {
  std::string path = bvk_test::ScratchDir("hostsim_tests") + "/" + name;
  std::ofstream(path) << text;
  return path;
}

TEST(HostsimProgram, LoadsThePluginRunsACommandAndDumpsTheDrawing) {
  RunResult run = RunHostsim(Plugin() + " load 'cmd AddLine' 'cmd Hello' unload");
  EXPECT_EQ(0, run.exitCode) << run.output;
  EXPECT_NE(
      run.output.find(
          "== transcript ==\nCommand: AddLine\nCommand: Hello\nHello from the test plug-in\n"),
      std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("name=\"Lines\" color=aci:7 frozen=false locked=false off=false"),
            std::string::npos)
      << run.output;
  // The line entity must come straight after the model-space block header in the dump.
  EXPECT_NE(run.output.find("[block *Model_Space]\nAcDbLine #"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("layer=\"Lines\" color=rgb:255,0,0 start=(0.000000,0.000000,0.000000) "
                            "end=(10.000000,0.000000,0.000000)"),
            std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("== result ==\nok\n"), std::string::npos) << run.output;
}

// Each case breaks one contract. The run must exit with 1 and show the exact breach text, and for
// the unknown-release case only the prefix of the script breach.
TEST(HostsimProgram, BrokenContractsMakeTheExitStatusNonZero) {
  struct Case {
    const char* what;
    const char* actions;
    const char* breach;
  } cases[] = {
      {"an object left open", "load 'cmd LeaveOpen' unload",
       "breach: cmd LeaveOpen: object left open: AcDbLayerTable"},
      {"a resource handle pushed and never popped", "load 'cmd PushOnly' 'cmd Hello' unload",
       "breach: cmd PushOnly: resource handle stack not restored (depth 1, 0 before)"},
      {"a module state made current and never restored", "load 'cmd LeaveState' 'cmd Hello' unload",
       "breach: cmd LeaveState: module state not restored"},
      {"an iterator never deleted", "load 'cmd KeepIterator' unload",
       "breach: cmd KeepIterator: iterator not deleted"},
      {"an unknown command", "load 'cmd Nothing' unload", "breach: cmd Nothing: unknown command"},
      {"a command still known after unload",
       "load unload 'expect-command AddLine unknown' "
       "'expect-command Hello known'",
       "breach: expect-command Hello: not known"},
      {"a message box nobody expected", "--vernum Z.1 load 'cmd Check' unload", "breach: script: "},
  };
  for (const Case& c : cases) {
    RunResult run = RunHostsim(Plugin() + " " + c.actions);
    EXPECT_EQ(1, run.exitCode) << c.what << "\n" << run.output;
    EXPECT_NE(run.output.find(c.breach), std::string::npos) << c.what << "\n" << run.output;
    // Reported once, with the action that caused it; the host undoes it for the next action.
    size_t count = 0;
    for (size_t at = run.output.find("breach: "); at != std::string::npos;
         at = run.output.find("breach: ", at + 1))
      ++count;
    EXPECT_EQ(1u, count) << c.what << "\n" << run.output;
  }
}

// With --vernum Z.1 the Check command sees another release. The scripted OK answers its warning,
// and the dump follows the message box directly, with no "release ok".
TEST(HostsimProgram, AnotherReleaseShowsTheWarningAndNothingElse) {
  std::string script =
      WriteScript("release.ui", "message-box ok caption=\"Incompatible AutoCAD Version\"\n");
  RunResult run =
      RunHostsim(Plugin() + " --vernum Z.1 --ui-script " + script + " load 'cmd Check' unload");
  EXPECT_EQ(0, run.exitCode) << run.output;
  EXPECT_NE(
      run.output.find(
          "Command: Check\n[message-box] owner=\"main window\" caption=\"Incompatible AutoCAD "
          "Version\" type=48 text=\"This plug-in is designed to work with AutoCAD 2007 based "
          "products only\" -> 1\n== drawing =="),
      std::string::npos)
      << run.output;
  EXPECT_EQ(std::string::npos, run.output.find("release ok"));
}

TEST(HostsimProgram, FileDialogAnswersComeFromTheScript) {
  // The two answers are used in order: Ask gets the path, and _Ask gets the cancel, which the
  // plug-in reports as "Command cancelled".
  std::string script = WriteScript("ask.ui", "file-dialog \"/tmp/box.3dm\"\nfile-dialog cancel\n");
  RunResult run =
      RunHostsim(Plugin() + " --ui-script " + script + " load 'cmd Ask' 'cmd _Ask' unload");
  EXPECT_EQ(0, run.exitCode) << run.output;
  EXPECT_NE(run.output.find("picked /tmp/box.3dm\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("Failure [Command cancelled]\n"), std::string::npos) << run.output;
}

TEST(HostsimProgram, PushingTheModulesResourcesOpensItsOwnDialogNotTheHosts) {
  // Each dialog is matched by its caption. OK answers 1 and cancel answers 2, so both numbers must
  // appear for each command to have opened the dialog meant for it.
  std::string script = WriteScript("dialogs.ui", "dialog \"Test plug-in dialog\"\n  ok\nend\n"
                                                 "dialog \"Host decoy 102\"\n  cancel\nend\n");
  RunResult run = RunHostsim(Plugin() + " --ui-script " + script +
                             " load 'cmd DialogHere' 'cmd DialogThere' unload");
  EXPECT_EQ(0, run.exitCode) << run.output;
  EXPECT_NE(run.output.find("dialog answered 1\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("dialog answered 2\n"), std::string::npos) << run.output;
}

TEST(HostsimProgram, ForcedFailureReachesThePlugin) {
  // The value joined to its option: a value holding '=' too.
  RunResult run = RunHostsim(Plugin() + " --fail=append=26 load 'cmd AddLine' unload");
  EXPECT_EQ(0, run.exitCode) << run.output;
  EXPECT_NE(run.output.find("AddLine failed with status 26\n"), std::string::npos) << run.output;
  EXPECT_EQ(std::string::npos, run.output.find("AcDbLine #")) << run.output;
}

TEST(HostsimProgram, MessagesAndCommandExpectationsAcrossLoadUnloadLoad) {
  // Messages sent between load and unload leave the commands in place. After unload Hello is
  // unknown, and a second load brings it back.
  RunResult run =
      RunHostsim(Plugin() + " load 'msg 0' 'msg 3' 'msg 15' 'msg 16' 'expect-command _Hello known' "
                            "unload 'expect-command Hello unknown' load 'cmd Hello' unload");
  EXPECT_EQ(0, run.exitCode) << run.output;
  EXPECT_NE(run.output.find("Hello from the test plug-in"), std::string::npos) << run.output;
}

TEST(HostsimProgram, UsageErrorsAnswerTwo) {
  for (const char* args :
       {"", "--fail '' load", "--ui-policy maybe load", "frobnicate", "--plugin", "--bogus load",
        "--bogus", "-x load", "-- --plugin x load", "--help=yes load", "--ui-policy= load"}) {
    EXPECT_EQ(2, RunHostsim(args).exitCode) << args;
  }
}

TEST(HostsimProgram, AnUnknownFaultPointIsAUsageError) {
  // Fault names must match a listed point exactly, so "open" and "append:AcDbLine" are both
  // refused.
  for (const char* fault : {"bogus", "open", "append:AcDbLine"}) {
    RunResult run = RunHostsim(Plugin() + " --fail " + fault + " load unload");
    EXPECT_EQ(2, run.exitCode) << fault << "\n" << run.output;
    EXPECT_NE(run.output.find(std::string("hostsim: --fail ") + fault + ": no such fault point\n"),
              std::string::npos)
        << run.output;
  }
}

TEST(HostsimProgram, HelpListsEveryFaultPoint) {
  RunResult run = RunHostsim("--help");
  EXPECT_EQ(0, run.exitCode);
  ASSERT_FALSE(arxsim::faultPoints().empty());
  // The help text shows each point on its own line, indented by two spaces. The list is compared
  // with arxsim::faultPoints() from the library linked into this test.
  for (const std::string& point : arxsim::faultPoints())
    EXPECT_NE(run.output.find("\n  " + point + "\n"), std::string::npos) << point;
}

TEST(HostsimProgram, APluginNamedWithoutAFolderIsLoadedFromTheCurrentFolder) {
  const std::string path = TEST_PLUGIN_PATH;
  // This expects TEST_PLUGIN_PATH to contain a slash, which splits it into the folder and the bare
  // file name.
  const size_t slash = path.rfind('/');
  const std::string folder = path.substr(0, slash), name = path.substr(slash + 1);
  for (const std::string& load : {"--plugin " + name + " load", "--plugin=" + name + " load"}) {
    RunResult run = RunHostsim(load + " 'cmd Hello' unload", folder);
    EXPECT_EQ(0, run.exitCode) << load << "\n" << run.output;
    EXPECT_NE(run.output.find("Hello from the test plug-in"), std::string::npos) << run.output;
  }
  // Elsewhere the name finds nothing: the current folder is where it is looked for.
  RunResult elsewhere = RunHostsim("--plugin " + name + " load unload", "/");
  EXPECT_EQ(1, elsewhere.exitCode) << elsewhere.output;
  EXPECT_NE(elsewhere.output.find("breach: load: ./" + name + ": "), std::string::npos)
      << elsewhere.output;
}

TEST(HostsimCore, LoadUnloadLoadLeavesExactlyTheCommands) {
  // Resetting the UI state before building the host keeps answers scripted by earlier tests out of
  // this one.
  bvkui::ResetAll();
  hostsim::Host host;
  ASSERT_TRUE(host.Load(TEST_PLUGIN_PATH)) << host.Failures().front();
  // The test plug-in registers ten commands, and lookups accept either the underscore-prefixed
  // global name or any case.
  EXPECT_EQ(10u, acedRegCmds->arxsimCommands().size());
  EXPECT_TRUE(host.ExpectCommand(L"_AddLine", true));
  EXPECT_TRUE(host.ExpectCommand(L"addline", true));
  // The first load calls initAcUi exactly once.
  EXPECT_EQ(1, arxsim::initAcUiCalls());
  ASSERT_TRUE(host.Unload());
  EXPECT_TRUE(acedRegCmds->arxsimCommands().empty());
  EXPECT_TRUE(host.ExpectCommand(L"AddLine", false));
  ASSERT_TRUE(host.Load(TEST_PLUGIN_PATH));
  EXPECT_EQ(10u, acedRegCmds->arxsimCommands().size());
  AcEdCommand* command = acedRegCmds->lookupCmd(L"Hello");
  ASSERT_NE(nullptr, command);
  EXPECT_NE(nullptr, command->resourceHandle) << "the module's instance, stored by its DLL entry";
  // Every code, including 200, is answered without error and leaves the ten commands in place.
  for (int code : {0, 3, 4, 5, 15, 16, 200})
    EXPECT_TRUE(host.Message(code)) << code;
  EXPECT_EQ(10u, acedRegCmds->arxsimCommands().size());
  ASSERT_TRUE(host.Unload());
  host.Finish();
  EXPECT_TRUE(host.Ok());
}

TEST(HostsimCore, EachBreachIsReportedOnceWithTheActionThatCausedIt) {
  bvkui::ResetAll();
  hostsim::Host host;
  ASSERT_TRUE(host.Load(TEST_PLUGIN_PATH));
  host.Command(L"LeaveOpen");
  host.Command(L"AddLine");
  host.Unload();
  std::vector<std::string> failures = host.Failures();
  // LeaveOpen's breach is the only failure: the AddLine and the unload that follow add none, so
  // the breach is not carried over to them.
  ASSERT_EQ(1u, failures.size());
  EXPECT_EQ(0u, failures[0].find("cmd LeaveOpen: object left open: AcDbLayerTable")) << failures[0];
}

} // namespace
