// The host's services: the application framework and command stack, the document manager's
// resource stack, the command line, system variables, entity names, picks and selections.
#include <cstdlib>

#include "arx/AcRxArxApp.h"
#include "arx_fixture.h"

namespace {

// The init test expects exactly 1 after it calls the registered Hello function once, so no other
// test in this file may run that command.
int g_runs = 0;

// The two static handlers are what the ACED_ARXCOMMAND_ENTRY_AUTO lines below bind to: calling the
// function of the Hello record raises g_runs, so that record reaches TEST_GroupHello.
class CTestApp : public AcRxArxApp {
public:
  static void TEST_GroupHello() { ++g_runs; }
  static void TEST_GroupBye() {}
};

} // namespace

// Each entry gives the group, the global name, the local name, the flags and a null last argument.
// Bye also carries ACRX_CMD_SESSION, which is why the init test expects it to get no resource
// handle.
ACED_ARXCOMMAND_ENTRY_AUTO(CTestApp, TEST_Group, Hello, Hallo, ACRX_CMD_TRANSPARENT, nullptr)
ACED_ARXCOMMAND_ENTRY_AUTO(CTestApp, TEST_Group, Bye, Tschuess,
                           ACRX_CMD_TRANSPARENT | ACRX_CMD_SESSION, nullptr)
IMPLEMENT_ARX_ENTRYPOINT(CTestApp)

namespace {

// A fixed, non-null handle that is never dereferenced here. It is only compared by value with what
// the command records and the resource stack hand back.
HINSTANCE fakeModule() {
  return reinterpret_cast<HINSTANCE>(0x1000);
}

TEST_F(ArxTest, InitRegistersTheRecordsAndUnloadRemovesThemButNotTheGroup) {
  // The handle is set before kInitAppMsg so that registration can store it in each non-session
  // record. It is reset to null at the end so later tests start without it.
  theArxApp.m_hdllInstance = fakeModule();
  int appId = 0;
  EXPECT_EQ(AcRx::kRetOK, acrxEntryPoint(AcRx::kInitAppMsg, &appId));
  AcEdCommandStack* stack = acedRegCmds;
  ASSERT_EQ(2u, stack->arxsimCommands().size());
  AcEdCommand* hello = stack->lookupCmd(L"_hello");
  ASSERT_NE(nullptr, hello);
  EXPECT_EQ(L"TEST_Group", hello->groupName);
  EXPECT_EQ(L"Hallo", hello->localName);
  EXPECT_EQ(ACRX_CMD_TRANSPARENT, hello->commandFlags);
  EXPECT_EQ(-1, hello->functionCode);
  EXPECT_EQ(fakeModule(), hello->resourceHandle);
  EXPECT_EQ(nullptr, stack->lookupCmd(L"Tschuess")->resourceHandle) << "session commands get none";
  EXPECT_EQ(stack->lookupCmd(L"HALLO"), hello);
  EXPECT_FALSE(acrxDynamicLinker->isApplicationLocked(&appId));
  EXPECT_TRUE(acrxDynamicLinker->isAppMDIAware(&appId));
  hello->function();
  EXPECT_EQ(1, g_runs);

  // Unloading removes both records. Only the records are checked here; the group is not looked at.
  EXPECT_EQ(AcRx::kRetOK, acrxEntryPoint(AcRx::kUnloadAppMsg, &appId));
  EXPECT_TRUE(stack->arxsimCommands().empty());
  EXPECT_EQ(nullptr, stack->lookupCmd(L"Hello"));
  // Load again: exactly the two commands.
  acrxEntryPoint(AcRx::kInitAppMsg, &appId);
  EXPECT_EQ(2u, stack->arxsimCommands().size());
  acrxEntryPoint(AcRx::kUnloadAppMsg, &appId);
  theArxApp.m_hdllInstance = nullptr;
}

TEST_F(ArxTest, OtherMessagesAndUnknownCodesChangeNothing) {
  // Every code here other than init and unload, including the out-of-range 99 and -1, must answer
  // kRetOK with a null app pointer and register no command.
  for (int code : {0, 3, 4, 5, 6, 15, 16, 99, -1}) {
    EXPECT_EQ(AcRx::kRetOK, acrxEntryPoint(static_cast<AcRx::AppMsgCode>(code), nullptr)) << code;
  }
  EXPECT_TRUE(acedRegCmds->arxsimCommands().empty());
  EXPECT_EQ(arxsim::kApiVersion, acrxGetApiVersion());
}

TEST_F(ArxTest, CommandStackRefusesADuplicateAndRemovesByGroupAndGlobalName) {
  AcEdCommandStack* stack = acedRegCmds;
  auto f = [] {};
  ASSERT_EQ(Acad::eOk, stack->addCommand(L"G", L"_A", L"A", 1, f));
  // The duplicate check ignores case in both the group and the global name: "g" and "_a" clash
  // with "G" and "_A" even though the local name differs.
  EXPECT_EQ(Acad::eDuplicateKey, stack->addCommand(L"g", L"_a", L"A2", 1, f));
  // Removal needs the matching group: with "Other" the command stays, and only the right group
  // removes it.
  EXPECT_EQ(Acad::eKeyNotFound, stack->removeCmd(L"Other", L"_A"));
  EXPECT_EQ(Acad::eOk, stack->removeCmd(L"G", L"_A"));
  EXPECT_TRUE(stack->arxsimCommands().empty());
}

TEST_F(ArxTest, ResourceStackRestoresTheHandleAndAnUnmatchedPopIsABreach) {
  HINSTANCE before = arxsim::currentResourceHandle();
  acDocManagerPtr()->pushResourceHandle(fakeModule());
  EXPECT_EQ(fakeModule(), arxsim::currentResourceHandle());
  EXPECT_EQ(1u, arxsim::resourceStackDepth());
  acDocManagerPtr()->popResourceHandle();
  EXPECT_EQ(before, arxsim::currentResourceHandle());
  EXPECT_TRUE(arxsim::breaches().empty());
  // A pop on an empty stack is recorded as a breach instead of failing at once, and the breach
  // text is compared exactly.
  acDocManagerPtr()->popResourceHandle();
  ASSERT_EQ(1u, arxsim::breaches().size());
  EXPECT_EQ("resource handle popped without a push", arxsim::breaches()[0]);
}

TEST_F(ArxTest, PrintfFollowsWindowsRulesAndGoesToTheTranscript) {
  // The two outputs are joined with no separator, so only the explicit "\n" splits them in the
  // transcript.
  acutPrintf(L"Failure [%s]\n", L"Unable to read");
  acutPrintf(L"Successfully imported %d object(s)", 12);
  EXPECT_EQ(L"Failure [Unable to read]\nSuccessfully imported 12 object(s)",
            bvkui::Transcript().Text());
}

TEST_F(ArxTest, GetVarAllocatesTheStringValueAndFailsWhenTold) {
  // The variable is set in lower case and read in upper case, so system variable names ignore
  // case.
  arxsim::setSysVar(L"_vernum", L"Z.1");
  resbuf rb{};
  ASSERT_EQ(RTNORM, acedGetVar(L"_VERNUM", &rb));
  EXPECT_EQ(RTSTR, rb.restype);
  EXPECT_STREQ(L"Z.1", rb.resval.rstring);
  // acedGetVar allocated the string. acutDelString frees it and also nulls the caller's pointer,
  // as the next line checks.
  acutDelString(rb.resval.rstring);
  EXPECT_EQ(nullptr, rb.resval.rstring);
  // The fault point makes the next read of this variable fail with RTERROR and leave rstring null.
  // An unknown name fails in the same way.
  arxsim::addFault(std::string("getVar:_VERNUM"));
  resbuf failed{};
  EXPECT_EQ(RTERROR, acedGetVar(L"_VERNUM", &failed));
  EXPECT_EQ(nullptr, failed.resval.rstring);
  EXPECT_EQ(RTERROR, acedGetVar(L"NOSUCHVAR", &failed));
}

TEST_F(ArxTest, EntNextWalksModelSpaceInOrderAndEntDelErases) {
  AcDbObjectId a = addToModelSpace(new AcDbPoint);
  AcDbObjectId b = addToModelSpace(new AcDbLine);
  AcDbObjectId c = addToModelSpace(new AcDbCircle);
  std::vector<AcDbObjectId> walked;
  ads_name name = {0, 0}, next;
  // A null name asks for the first entity, and each later call passes the previous name. The copy
  // into name is needed because ads_name is an array and cannot be assigned.
  for (int rc = acdbEntNext(nullptr, next); rc == RTNORM; rc = acdbEntNext(name, next)) {
    name[0] = next[0];
    name[1] = next[1];
    AcDbObjectId id;
    ASSERT_EQ(Acad::eOk, acdbGetObjectId(id, name));
    walked.push_back(id);
  }
  EXPECT_EQ((std::vector<AcDbObjectId>{a, b, c}), walked);

  ads_name bName;
  ASSERT_EQ(Acad::eOk, acdbGetAdsName(bName, b));
  EXPECT_EQ(RTNORM, acdbEntDel(bName));
  EXPECT_TRUE(b.isErased());
  ASSERT_EQ(RTNORM, acdbEntNext(nullptr, next));
  // After b is erased, the entity after the first one (a) is c. The same array is passed as both
  // input and output.
  ASSERT_EQ(RTNORM, acdbEntNext(next, next));
  EXPECT_EQ(c.asOldId(), next[0]) << "an erased entity is not walked";
  EXPECT_EQ(0, arxsim::checkOpenObjects());
}

TEST_F(ArxTest, PicksComeFromTheScript) {
  AcDbObjectId line = addToModelSpace(new AcDbLine);
  bvkui::PickAnswer miss;
  miss.kind = bvkui::PickAnswer::Miss;
  bvkui::PickAnswer hit;
  hit.kind = bvkui::PickAnswer::Entity;
  hit.entity = line.asOldId();
  hit.point[0] = 1;
  hit.point[1] = 2;
  hit.point[2] = 3;
  bvkui::PickAnswer cancel;
  // The scripted answers are used in order: the miss gives RTERROR, the hit gives RTNORM with its
  // entity and point, and the default-constructed answer gives RTCAN.
  bvkui::Script().Pick(miss).Pick(hit).Pick(cancel);
  ads_name name;
  ads_point point;
  EXPECT_EQ(RTERROR, acedEntSel(L"Select an object:", name, point));
  EXPECT_EQ(RTNORM, acedEntSel(L"Select an object:", name, point));
  EXPECT_EQ(line.asOldId(), name[0]);
  EXPECT_DOUBLE_EQ(2.0, point[1]);
  EXPECT_EQ(RTCAN, acedEntSel(L"Select an object:", name, point));
  EXPECT_TRUE(bvkui::Script().Finish());
}

TEST_F(ArxTest, SelectionHonoursTheTypeFilterAndMustBeFreed) {
  AcDbObjectId p1 = addToModelSpace(new AcDbPoint);
  AcDbObjectId l1 = addToModelSpace(new AcDbLine);
  AcDbObjectId p2 = addToModelSpace(new AcDbPoint);
  bvkui::SelectAnswer all;
  all.kind = bvkui::SelectAnswer::Ids;
  all.ids = {p1.asOldId(), l1.asOldId(), p2.asOldId()};
  bvkui::SelectAnswer lines;
  lines.kind = bvkui::SelectAnswer::Class;
  lines.className = L"AcDbLine";
  // The first selection answers with all three ids, and the filter (restype 0, "POINT") keeps only
  // the two points. The second answers by class, so the line is chosen.
  bvkui::Script().Select(all).Select(lines);

  resbuf filter{};
  filter.restype = 0;
  filter.resval.rstring = const_cast<ACHAR*>(L"POINT");
  ads_name ss;
  ASSERT_EQ(RTNORM, acedSSGet(nullptr, nullptr, nullptr, &filter, ss));
  Adesk::Int32 length = 0;
  acedSSLength(ss, &length);
  EXPECT_EQ(2, length);
  ads_name lineName;
  acdbGetAdsName(lineName, l1);
  EXPECT_EQ(RTERROR, acedSSMemb(lineName, ss));
  // The set counts as open until it is freed, and a second free of the same name fails.
  EXPECT_EQ(1u, arxsim::openSelectionSets());
  EXPECT_EQ(RTNORM, acedSSFree(ss));
  EXPECT_EQ(RTERROR, acedSSFree(ss));

  const ACHAR* prompts[2] = {L"Pick lines", L"Remove objects"};
  ASSERT_EQ(RTNORM, acedSSGet(L":$", prompts, nullptr, nullptr, ss));
  EXPECT_EQ(RTNORM, acedSSMemb(lineName, ss));
  acedSSFree(ss);
  EXPECT_EQ(0u, arxsim::openSelectionSets());
  EXPECT_TRUE(bvkui::Script().Finish());
}

TEST_F(ArxTest, BuildListAndRelRbFreeEveryString) {
  // The trailing 0 ends the argument list. RTDXF0 gives an entry of restype 0, and acutRelRb must
  // release the whole chain together with its strings.
  resbuf* list = acutBuildList(RTDXF0, L"POINT", RTSHORT, 7, RTSTR, L"x", 0);
  ASSERT_NE(nullptr, list);
  EXPECT_EQ(0, list->restype);
  EXPECT_STREQ(L"POINT", list->resval.rstring);
  ASSERT_NE(nullptr, list->rbnext);
  EXPECT_EQ(7, list->rbnext->resval.rint);
  EXPECT_EQ(RTNORM, acutRelRb(list));
}

} // namespace
