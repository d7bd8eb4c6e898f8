// The stand-in's own side, for the host simulator and tests: recorded contract breaches,
// lifecycle checks, fault injection, host settings and a deterministic dump of a drawing.
#pragma once

#include <string>
#include <vector>

#include "arx/AcDbTables.h"
#include "arx/AcEd.h"

namespace arxsim {

// ---- Contract breaches --------------------------------------------------------------------
ARXSIM_API void recordBreach(const std::string& what);
ARXSIM_API const std::vector<std::string>& breaches();
ARXSIM_API void clearBreaches();

// Records a breach for every database-resident object that is still open and for every
// object that nothing owns and nobody closed (a leaked entity or record; each is reported
// once). Answers the number of breaches it recorded.
ARXSIM_API int checkOpenObjects();
ARXSIM_API int checkLeaks();
// Ends every open of every database-resident object, as the host does when a command that
// left objects open has been reported.
ARXSIM_API void forceCloseAll();
// Breaches from `first` on get the prefix (the action that caused them).
ARXSIM_API void tagBreaches(size_t first, const std::string& prefix);
// Number of objects made with the host's heap that are alive now.
ARXSIM_API long liveHeapObjects();
// Object and block-record iterators handed out and not yet deleted.
ARXSIM_API long liveIterators();

// ---- Fault injection ----------------------------------------------------------------------
// A fault point is named by the operation and, where it has one, a detail:
//   "open:<class>"     opening an object of that class, a table included
//                      ("open:AcDbLayerTable", "open:AcDb3dPolylineVertex")
//   "getAt:<table class>:<name>"  look-up of a name ("getAt:AcDbDimStyleTable:Arch")
//   "add:<table class>"           adding a record ("add:AcDbBlockTable")
//   "append"           appending an entity to a block record
//   "appendVertex"     appending a vertex or face record to a polyline or polyface mesh
//   "getVar:<name>"    acedGetVar              "explode:<class>"   explode
// The first `skip` matching calls pass; then `times` calls fail (-1: all) with the status.
struct Fault {
  std::string point;
  int status = Acad::eNotApplicable;
  int skip = 0;
  int times = -1;
};
ARXSIM_API void addFault(const Fault& fault);
// "point[=status][@skip][#times]"; false on a malformed text or on a point that is none of
// faultPoints() (it would never fail), with `why` saying which.
ARXSIM_API bool addFault(const std::string& text, std::string* why = nullptr);
// The fault points as their forms ("open:CLASS", "getAt:TABLE[:NAME]", "append", ...).
ARXSIM_API const std::vector<std::string>& faultPoints();
ARXSIM_API void clearFaults();
// The status a call at this point must answer, eOk when it runs normally.
ARXSIM_API Acad::ErrorStatus faultAt(const std::string& point);
// Whether any fault is registered: hot paths skip composing a point's text when none is.
ARXSIM_API bool anyFaults();

// ---- Host settings ------------------------------------------------------------------------
// The arrow size a new leader reports when nothing set it (the host's default 0.18).
ARXSIM_API void setDefaultLeaderArrowSize(double size);
ARXSIM_API double defaultLeaderArrowSize();

// The API version this host serves; a plug-in's acrxGetApiVersion must answer it.
const int kApiVersion = 1;

// System variables answered by acedGetVar; names compare case-insensitively. "_VERNUM"
// starts as "A.0.0 (hostsim)": its first letter names the release the plug-in expects.
ARXSIM_API void setSysVar(const std::wstring& name, const std::wstring& value);
ARXSIM_API void removeSysVar(const std::wstring& name);
ARXSIM_API void resetSysVars();

// Where the document manager reads and sets the current resource module: the framework's
// resource handle unless a test installs its own (null hooks: a value the host keeps itself).
typedef HINSTANCE (*ResourceGetter)();
typedef void (*ResourceSetter)(HINSTANCE);
ARXSIM_API void setResourceHandleHooks(ResourceGetter getter, ResourceSetter setter);
ARXSIM_API HINSTANCE currentResourceHandle();
ARXSIM_API size_t resourceStackDepth();
// Selection sets made by acedSSGet and not yet freed.
ARXSIM_API size_t openSelectionSets();
ARXSIM_API int initAcUiCalls();

// Removes every command and dynamic-linker record (a fresh host).
ARXSIM_API void resetServices();

// ---- Inspection ---------------------------------------------------------------------------
// While an inspection scope lives, reading closed objects is no breach.
class ARXSIM_API InspectionScope {
public:
  InspectionScope();
  ~InspectionScope();
  InspectionScope(const InspectionScope&) = delete;
  InspectionScope& operator=(const InspectionScope&) = delete;
};
ARXSIM_API bool inspecting();
// The object of an id without opening it (null for an unknown id).
ARXSIM_API AcDbObject* peek(AcDbObjectId id);

// Collects "key=value" fields of one object on one line; numbers with six decimals.
class ARXSIM_API DumpWriter {
public:
  void field(const char* key, double value);
  void field(const char* key, int value);
  void field(const char* key, bool value);
  void field(const char* key, const AcGePoint3d& p);
  void field(const char* key, const AcGeVector3d& v);
  void field(const char* key, const AcGeMatrix3d& m);
  void field(const char* key, const AcCmColor& c);
  void field(const char* key, const std::wstring& text);
  void field(const char* key, const char* text);
  void fieldId(const char* key, AcDbObjectId id);
  const std::string& str() const { return m_text; }

private:
  void key(const char* k);
  std::string m_text;
};

ARXSIM_API std::string utf8(const std::wstring& text);
ARXSIM_API std::string formatDouble(double v);
// How an id is shown in a dump: the name of the record it names, "-" for a null id.
ARXSIM_API std::wstring recordName(AcDbObjectId id);

// Layers, dimension styles, then every block record with each entity and its values.
ARXSIM_API std::string dumpDatabase(AcDbDatabase* db);

} // namespace arxsim
