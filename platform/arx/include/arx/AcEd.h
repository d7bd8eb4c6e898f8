// The host's services around the database: the system registry with the command stack and the
// dynamic linker, the document manager with its resource-handle stack, the main window, the
// command line, system variables, result buffers, entity names and selection sets.
#pragma once

#include <string>
#include <vector>

#include <windows.h>

#include "arx/AcDbTables.h"

// ---- Result codes, result buffers, entity names --------------------------------------------

#define RTNONE 5000
#define RTNORM 5100
#define RTERROR (-5001)
#define RTCAN (-5002)
#define RTREJ (-5003)
#define RTFAIL (-5004)
#define RTKWORD (-5005)

#define RTREAL 5001
#define RTPOINT 5002
#define RTSHORT 5003
#define RTANG 5004
#define RTSTR 5005
#define RTENAME 5006
#define RTPICKS 5007
#define RTORINT 5008
#define RT3DPOINT 5009
#define RTLONG 5010
#define RTDXF0 5020

typedef double ads_real;
typedef ads_real ads_point[3];
typedef Adesk::LongPtr ads_name[2];
typedef ads_real ads_matrix[4][4];

union ads_u_val {
  ads_real rreal;
  ads_real rpoint[3];
  short rint;
  ACHAR* rstring;
  Adesk::LongPtr rlname[2];
  Adesk::Int32 rlong;
};

struct resbuf {
  resbuf* rbnext;
  short restype;
  ads_u_val resval;
};

// Strings the host hands out are allocated with malloc; these free them.
ARXSIM_API ACHAR* acutNewString(const ACHAR* text);
ARXSIM_API void acutDelString(ACHAR*& text);
ARXSIM_API resbuf* acutNewRb(int type);
ARXSIM_API int acutRelRb(resbuf* list);
// Pairs of (type, value) ended by 0; strings are copied.
ARXSIM_API resbuf* acutBuildList(int type, ...);

// Windows formatting rules (%s is a wide string); the text goes to the command line.
ARXSIM_API int acutPrintf(const ACHAR* format, ...);

// Fills the caller's buffer; a string value is allocated and is the caller's to free.
ARXSIM_API int acedGetVar(const ACHAR* name, resbuf* result);

ARXSIM_API int acedEntSel(const ACHAR* prompt, ads_name entity, ads_point point);
// mode ":$" takes a pair of prompts (adding, removing) in pt1.
ARXSIM_API int acedSSGet(const ACHAR* mode, const void* pt1, const void* pt2, const resbuf* filter,
                         ads_name ss);
ARXSIM_API int acedSSMemb(const ads_name entity, const ads_name ss);
ARXSIM_API int acedSSLength(const ads_name ss, Adesk::Int32* length);
ARXSIM_API int acedSSName(const ads_name ss, Adesk::Int32 index, ads_name entity);
ARXSIM_API int acedSSFree(const ads_name ss);
// Every entity of the working drawing: model space, then paper space, in the order appended.
ARXSIM_API int acdbEntNext(const ads_name previous, ads_name result);
ARXSIM_API int acdbEntDel(const ads_name entity);
ARXSIM_API Acad::ErrorStatus acdbGetObjectId(AcDbObjectId& id, const ads_name entity);
ARXSIM_API Acad::ErrorStatus acdbGetAdsName(ads_name entity, AcDbObjectId id);

ARXSIM_API HWND adsw_acadMainWnd();
ARXSIM_API bool InitAcUiDLL();

// ---- System registry, commands, dynamic linker --------------------------------------------

#define ACRX_COMMAND_DOCK L"ACAD_REGISTERED_COMMANDS"
#define ACRX_DYNAMIC_LINKER L"DynamicLinker"

#define ACRX_CMD_MODAL 0x00000000
#define ACRX_CMD_TRANSPARENT 0x00000001
#define ACRX_CMD_SESSION 0x00200000

typedef void (*AcRxFunctionPtr)();
class AcEdUIContext;

class ARXSIM_API AcRxDictionary : public AcRxObject {
public:
  // The service registered under the key, or null.
  AcRxObject* at(const ACHAR* key) const;
};

ARXSIM_API AcRxDictionary* acrxSysRegistry();

class ARXSIM_API AcEdCommand {
public:
  std::wstring groupName, globalName, localName;
  Adesk::Int32 commandFlags = 0;
  AcRxFunctionPtr function = nullptr;
  AcEdUIContext* uiContext = nullptr;
  int functionCode = -1;
  HINSTANCE resourceHandle = nullptr;
};

class ARXSIM_API AcEdCommandStack : public AcRxObject {
public:
  ~AcEdCommandStack() override;
  Acad::ErrorStatus addCommand(const ACHAR* cmdGroupName, const ACHAR* cmdGlobalName,
                               const ACHAR* cmdLocalName, Adesk::Int32 commandFlags,
                               AcRxFunctionPtr function, AcEdUIContext* uiContext = nullptr,
                               int fcode = -1, HINSTANCE resourceHandle = nullptr,
                               AcEdCommand** cmdPtrRet = nullptr);
  Acad::ErrorStatus removeCmd(const ACHAR* cmdGroupName, const ACHAR* cmdGlobalName);
  Acad::ErrorStatus removeGroup(const ACHAR* groupName);
  AcEdCommand* lookupGlobalCmd(const ACHAR* name) const;
  AcEdCommand* lookupLocalCmd(const ACHAR* name) const;
  // As typed on the command line: a global name, a local name, or "_" and a global name.
  AcEdCommand* lookupCmd(const ACHAR* name) const;
  const std::vector<AcEdCommand*>& arxsimCommands() const { return m_commands; }

private:
  std::vector<AcEdCommand*> m_commands;
};

class ARXSIM_API AcRxDynamicLinker : public AcRxObject {
public:
  bool unlockApplication(void* appId);
  bool lockApplication(void* appId);
  bool isApplicationLocked(void* appId) const;
  bool registerAppMDIAware(void* appId);
  bool isAppMDIAware(void* appId) const;

private:
  std::vector<void*> m_unlocked, m_mdiAware;
};

#define acedRegCmds static_cast<AcEdCommandStack*>(acrxSysRegistry()->at(ACRX_COMMAND_DOCK))
#define acrxDynamicLinker                                                                          \
  static_cast<AcRxDynamicLinker*>(acrxSysRegistry()->at(ACRX_DYNAMIC_LINKER))

// ---- Documents ----------------------------------------------------------------------------

class ARXSIM_API AcApDocument {
public:
  AcDbDatabase* database() const;
};

class ARXSIM_API AcApDocManager {
public:
  AcApDocument* curDocument() const;
  AcApDocument* mdiActiveDocument() const;
  // Makes the module's resources current; pop restores what was current before the push.
  void pushResourceHandle(HINSTANCE resourceHandle);
  void popResourceHandle();
  void pushAcadResourceHandle();
};

ARXSIM_API AcApDocManager* acDocManagerPtr();
#define acDocManager acDocManagerPtr()
