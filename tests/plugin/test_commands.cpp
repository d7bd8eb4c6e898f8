// The plug-in as the host sees it: its two commands and their records across load and
// unload, the release check, the about box and the cancel paths of the import.
#include <gtest/gtest.h>

#include <bvkui.h>
#include <windows.h>

#include <unistd.h>

#include <cstdio>

#include "Host.h"
#include "address_limit.h"
#include "arx/arxsim_host.h"
#include "demo_model.h"
#include "plugin_harness.h"

namespace {

using plugin_harness::HostRun;

// Builds the model once per process, with the layer "Lines" and one unit line on layer index 0
// (that layer), and writes it to "line.3dm". The function-local static means later calls return
// the same path and do not write again.
const std::string& LineModel() {
  static const std::string path = [] {
    ONX_Model model;
    demo_model::AddLayer(model, L"Lines", ON_Color(255, 0, 0));
    demo_model::AddObject(model, new ON_LineCurve(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0)), 0);
    return plugin_harness::WriteModel(model, "line.3dm");
  }();
  return path;
}

TEST(PluginCommands, LoadUnloadLoadLeavesExactlyTheTwoCommands) {
  // Reset before the host is built, so nothing scripted by an earlier test in this process is left
  // for this one.
  bvkui::ResetAll();
  hostsim::Host host;
  ASSERT_TRUE(host.Load(RAFTEL_PATH));
  // The same registry is read again after unload and reload, rather than reusing this reference.
  const std::vector<AcEdCommand*>& commands = acedRegCmds->arxsimCommands();
  ASSERT_EQ(2u, commands.size());
  struct Expected {
    const wchar_t* global;
    const wchar_t* local;
  } expected[] = {{L"_Raftel", L"Raftel"}, {L"_RaftelAbout", L"RaftelAbout"}};
  // The bound of 2 is safe because the assertion above stopped the test unless there were exactly
  // two records.
  for (size_t i = 0; i < 2; i++) {
    EXPECT_EQ(L"BVK_MyRaftel", commands[i]->groupName);
    EXPECT_EQ(expected[i].global, commands[i]->globalName);
    EXPECT_EQ(expected[i].local, commands[i]->localName);
    EXPECT_EQ(ACRX_CMD_TRANSPARENT, commands[i]->commandFlags);
    EXPECT_EQ(nullptr, commands[i]->uiContext);
    EXPECT_EQ(-1, commands[i]->functionCode);
    // The handle must be non-null. The streamed text is only a note shown when the check fails.
    EXPECT_NE(nullptr, commands[i]->resourceHandle) << "the plug-in's own instance";
  }
  ASSERT_TRUE(host.Unload());
  EXPECT_TRUE(acedRegCmds->arxsimCommands().empty());
  // The second argument is the expected presence. After unload, neither name may resolve.
  EXPECT_TRUE(host.ExpectCommand(L"Raftel", false));
  EXPECT_TRUE(host.ExpectCommand(L"RaftelAbout", false));
  ASSERT_TRUE(host.Load(RAFTEL_PATH));
  EXPECT_EQ(2u, acedRegCmds->arxsimCommands().size());
  // One name is given with its leading underscore and the other in lower case. Both must resolve,
  // so lookup accepts the global form and ignores case.
  EXPECT_TRUE(host.ExpectCommand(L"_Raftel", true));
  EXPECT_TRUE(host.ExpectCommand(L"raftelabout", true));
  // Other messages, and codes beyond the last, change nothing.
  for (int code : {0, 3, 4, 5, 6, 15, 16, 99})
    EXPECT_TRUE(host.Message(code)) << code;
  // Every message call had to return true, and the count is still two afterwards.
  EXPECT_EQ(2u, acedRegCmds->arxsimCommands().size());
  ASSERT_TRUE(host.Unload());
  host.Finish();
  // gtest only evaluates the streamed message when the check fails, so front() is reached only
  // when failures were recorded.
  EXPECT_TRUE(host.Ok()) << host.Failures().front();
}

// Each of the two commands must answer the unknown release with exactly one message box, confirmed
// with IDOK. After that, no file dialog, no about text and no entity may follow.
TEST(PluginCommands, AnotherReleaseShowsTheWarningAndNothingElse) {
  HostRun run = plugin_harness::RunCommands({L"Raftel", L"RaftelAbout"}, [] {
    arxsim::setSysVar(L"_VERNUM", L"Z.1.0");
    bvkui::Script()
        .AnswerMessageBox(IDOK, L"Incompatible AutoCAD Version")
        .AnswerMessageBox(IDOK, L"Incompatible AutoCAD Version");
  });
  // The variable is reset right after the run and before any check, so later tests see the default
  // release.
  arxsim::resetSysVars();
  EXPECT_TRUE(run.Ok()) << run.Why();
  EXPECT_EQ(std::string::npos, run.transcript.find("[file-dialog]")) << run.transcript;
  EXPECT_EQ(std::string::npos, run.transcript.find("about")) << run.transcript;
  EXPECT_TRUE(plugin_harness::ModelSpace(run.dump).empty());
}

TEST(PluginCommands, AboutShowsTheAboutBoxWithTheTitle) {
  HostRun run = plugin_harness::RunCommands({L"RaftelAbout"}, [] { bvkui::Script().About(); });
  EXPECT_TRUE(run.Ok()) << run.Why();
  EXPECT_NE(std::string::npos, run.transcript.find("Raftel for AutoCAD 2007 version 1.0"))
      << run.transcript;
}

// Cancelling the file dialog must produce the cancel line and no summary. No "[dialog" entry may
// appear, so the options dialog (resource 102) is never opened.
TEST(PluginCommands, CancelledFileDialogEndsTheRunWithTheCancelLine) {
  HostRun run =
      plugin_harness::RunCommands({L"Raftel"}, [] { bvkui::Script().FileDialogCancel(); });
  EXPECT_TRUE(run.Ok()) << run.Why();
  EXPECT_NE(std::string::npos, run.transcript.find("Failure [Command cancelled]\n"))
      << run.transcript;
  EXPECT_EQ(std::string::npos, run.transcript.find("Successfully")) << run.transcript;
  EXPECT_EQ(std::string::npos, run.transcript.find("[dialog"))
      << "no options dialog after a cancel";
}

// Three runs use the same file. Run one ticks control 200 and confirms. Run two unticks it and
// cancels. Run three only reads it. Reading 1 shows that run two's change was discarded and that
// run three reloaded what run one stored.
TEST(PluginCommands, CancelledOptionsDialogReadsNothingAndLeavesTheRegistry) {
  const std::wstring path(LineModel().begin(), LineModel().end());
  int seenOnThirdRun = -1;
  // The script captures seenOnThirdRun and path by reference. This is valid because the callbacks
  // run inside RunCommands, while both variables are still alive.
  HostRun run = plugin_harness::RunCommands({L"Raftel", L"Raftel", L"Raftel"}, [&] {
    bvkui::Script()
        .FileDialog(path)
        .Dialog(102,
                [](bvkui::DialogDriver& d) {
                  d.Check(200, 1);
                  d.Ok();
                })
        .FileDialog(path)
        .Dialog(102,
                [](bvkui::DialogDriver& d) {
                  d.Check(200, 0);
                  d.Cancel();
                })
        .FileDialog(path)
        .Dialog(102, [&](bvkui::DialogDriver& d) {
          seenOnThirdRun = d.GetCheck(200);
          d.Cancel();
        });
  });
  EXPECT_TRUE(run.Ok()) << run.Why();
  EXPECT_EQ(1, seenOnThirdRun)
      << "a cancelled dialog stores nothing; each run reads the registry again";
  const std::string cancelled = "Failure [Command cancelled]\n";
  const size_t first = run.transcript.find(cancelled);
  ASSERT_NE(std::string::npos, first) << run.transcript;
  // Searching again from just past the first hit requires a second cancel line, one for each of
  // runs two and three.
  EXPECT_NE(std::string::npos, run.transcript.find(cancelled, first + 1)) << run.transcript;
  // Only run one confirmed the dialog, so exactly one line entity exists.
  EXPECT_EQ(1u, plugin_harness::ModelSpace(run.dump, "AcDbLine").size())
      << "only the first run imported";
}

// When dialog 102 cannot be shown, the import still goes ahead with every switch off. The single
// mesh object becomes one polyface mesh, and the summary counts 1.
TEST(PluginCommands, OptionsDialogThatCannotBeShownImportsWithEverySwitchOff) {
  ONX_Model model;
  demo_model::AddLayer(model, L"Default", ON_Color(1, 2, 3));
  demo_model::AddObject(model, demo_model::NewTwoTrianglesAndAQuad(), 0);
  const std::string file = plugin_harness::WriteModel(model, "no_dialog.3dm");
  HostRun run = plugin_harness::RunCommands({L"Raftel"}, [&] {
    bvkui::Script().FileDialog(std::wstring(file.begin(), file.end())).DialogFails(102);
  });
  EXPECT_TRUE(run.Ok()) << run.Why();
  EXPECT_EQ(1u, plugin_harness::ModelSpace(run.dump, "AcDbPolyFaceMesh").size()) << run.dump;
  EXPECT_NE(std::string::npos, run.transcript.find("Successfully imported 1 object(s)\n"))
      << run.transcript;
}

// The path names a file that was never written. The run must report the reader's message and add
// no entity and no "Lines" layer.
TEST(PluginCommands, UnreadableFileReportsTheLibrarysMessageAndLeavesTheDrawing) {
  HostRun run = plugin_harness::Import(plugin_harness::ScratchDir() + "/missing.3dm");
  EXPECT_TRUE(run.Ok()) << run.Why();
  EXPECT_NE(std::string::npos, run.transcript.find("Failure [Unable to read file]\n"))
      << run.transcript;
  EXPECT_EQ(std::string::npos, run.transcript.find("Successfully")) << run.transcript;
  EXPECT_TRUE(plugin_harness::ModelSpace(run.dump).empty());
  EXPECT_TRUE(plugin_harness::LayerLine(run.dump, "Lines").empty());
}

// Two complete answer sets are queued in order, one per command. Each run must import its own line
// and print its own summary, giving two lines and two summaries.
TEST(PluginCommands, TwoRunsInARowAreIndependent) {
  const std::wstring path(LineModel().begin(), LineModel().end());
  HostRun run = plugin_harness::RunCommands({L"Raftel", L"Raftel"}, [&] {
    for (int i = 0; i < 2; i++)
      bvkui::Script().FileDialog(path).Dialog(102, [](bvkui::DialogDriver& d) { d.Ok(); });
  });
  EXPECT_TRUE(run.Ok()) << run.Why();
  EXPECT_EQ(2u, plugin_harness::ModelSpace(run.dump, "AcDbLine").size());
  const std::string summary = "Successfully imported 1 object(s)\n";
  const size_t first = run.transcript.find(summary);
  ASSERT_NE(std::string::npos, first) << run.transcript;
  EXPECT_NE(std::string::npos, run.transcript.find(summary, first + 1)) << run.transcript;
}

// The child's side of the test below: 0 when the run ended with the failure line and kept the
// host's contracts. The address space is capped for the command only.
int ImportShortOfMemory(const std::string& path) {
  // The child starts from a fresh state and builds its own host, because EXPECT_EXIT runs this
  // function in a separate process.
  bvkui::ResetAll();
  hostsim::Host host;
  bvkui::Script()
      .FileDialog(std::wstring(path.begin(), path.end()))
      .Dialog(102, [](bvkui::DialogDriver& d) { d.Ok(); });
  // Exit code 100 means the plug-in would not load and 101 means the cap could not be set. Both
  // are non-zero, so the parent reports them as failures.
  if (!host.Load(RAFTEL_PATH)) return 100;
  // The read fits; the million points the cloud becomes in the drawing do not.
  if (!bvk_test::LimitAddressSpace(160u << 20)) return 101;
  host.Command(L"Raftel");
  // The cap is lifted before unload and finish, so teardown and the later checks can allocate
  // again.
  bvk_test::LiftAddressLimit();
  host.Unload();
  host.Finish();
  // The return value counts breaches: each recorded host failure, a missing out-of-memory line,
  // and any summary line. Zero means the run behaved.
  int broken = 0;
  for (const std::string& failure : host.Failures())
    std::fprintf(stderr, "breach: %s\n", failure.c_str()), broken++;
  const std::string transcript = host.Transcript();
  if (transcript.find("Failure [Out Of Memory]\n") == std::string::npos)
    std::fprintf(stderr, "no failure line: %s\n", transcript.c_str()), broken++;
  if (transcript.find("Successfully") != std::string::npos)
    std::fprintf(stderr, "a summary line\n"), broken++;
  return broken;
}

// An import that runs out of memory in the plug-in's own steps ends with one failure line in
// the host's words; no exception reaches the host, and every opened object is closed.
TEST(PluginCommands, ImportShortOfMemoryEndsWithTheFailureLine) {
  // The test is skipped when this platform cannot cap the address space.
  BVK_SKIP_WITHOUT_ADDRESS_LIMIT();
  ONX_Model model;
  demo_model::AddLayer(model, L"Cloud", ON_Color(0, 0, 0));
  // The million points lie on a 1000 by 1000 grid. For example, i = 1234 gives (234, 1, 0).
  ON_PointCloud* cloud = new ON_PointCloud(1000000);
  for (int i = 0; i < 1000000; i++)
    cloud->m_P.Append(ON_3dPoint(i % 1000, i / 1000, 0));
  demo_model::AddObject(model, cloud, 0);
  const std::string path = plugin_harness::WriteModel(model, "cloud.3dm");
  ASSERT_FALSE(path.empty());
  // _exit: the child must not run the atexit handlers that remove the scratch folder.
  EXPECT_EXIT(_exit(ImportShortOfMemory(path)), testing::ExitedWithCode(0), "");
}

} // namespace
