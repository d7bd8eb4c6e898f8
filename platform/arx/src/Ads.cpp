// Command line, system variables, result buffers, entity names and selection sets of the
// host API stand-in. Picks and selections are answered by the scripted user interaction.
#include <bvkui.h>

#include <cstdarg>
#include <cstdlib>
#include <cwchar>
#include <cwctype>
#include <map>

#include "Lifecycle.h"
#include "arx/AcDbEntities.h"
#include "arx/arxsim_host.h"

using arxsim::Lifecycle;

namespace {

// Copies the text and upper-cases each character with towupper; every system-variable read and
// write goes through it, so names match regardless of case, e.g. "vernum" and "VERNUM" name the
// same entry.
std::wstring upper(const std::wstring& text) {
  std::wstring u = text;
  for (wchar_t& c : u)
    c = static_cast<wchar_t>(std::towupper(c));
  return u;
}

// The map is created on the first call and never deleted; the filled flag seeds _VERNUM only on
// that first call, so resetSysVars has to seed that entry again itself after clearing.
std::map<std::wstring, std::wstring>& sysVars() {
  static std::map<std::wstring, std::wstring>* vars = new std::map<std::wstring, std::wstring>;
  static bool filled = false;
  if (!filled) {
    filled = true;
    (*vars)[L"_VERNUM"] = L"A.0.0 (hostsim)";
  }
  return *vars;
}

// Open selection sets keyed by the number handed out in ss[0]; next starts at 1 and only grows, so
// a freed number is not handed out again.
struct SelectionSets {
  std::map<Adesk::LongPtr, std::vector<AcDbObjectId>> sets;
  Adesk::LongPtr next = 1;
};

SelectionSets& selectionSets() {
  static SelectionSets* s = new SelectionSets;
  return *s;
}

// Entity names carry the object id value; selection-set names carry the set's number.
void toName(ads_name name, AcDbObjectId id) {
  // The second slot is 0 for entity names and -1 for selection-set names, which is how findSet
  // tells the two apart.
  name[0] = id.asOldId();
  name[1] = 0;
}

// A null name yields a null id; acdbEntNext reads that as "start from the first entity" and
// acdbGetObjectId rejects it.
AcDbObjectId fromName(const ads_name name) {
  AcDbObjectId id;
  if (name) id.setFromOldId(name[0]);
  return id;
}

// Gives an entity only if the id resolves to one that still belongs to a database and is not
// erased; anything else gives null, so picks and selections never hand back erased or detached
// objects.
AcDbEntity* liveEntity(AcDbObjectId id) {
  AcDbEntity* e = AcDbEntity::cast(arxsim::peek(id));
  if (!e || !e->database() || e->isErased()) return nullptr;
  return e;
}

// Every entity of the working drawing in drawing order: model space, then paper space.
std::vector<AcDbObjectId> drawingOrder() {
  std::vector<AcDbObjectId> ids;
  AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
  // Without a working database the list is empty, so acdbEntNext finds nothing.
  if (!db) return ids;
  auto* blocks = AcDbBlockTable::cast(arxsim::peek(db->blockTableId()));
  arxsim::InspectionScope quiet;
  for (const ACHAR* space : {ACDB_MODEL_SPACE, ACDB_PAPER_SPACE}) {
    AcDbObjectId spaceId;
    // A space that cannot be found is skipped rather than ending the walk.
    if (blocks->getAt(space, spaceId) != Acad::eOk) continue;
    auto* record = AcDbBlockTableRecord::cast(arxsim::peek(spaceId));
    for (AcDbObjectId id : record->arxsimEntityIds()) {
      // Erased entities are left out, so acdbEntNext steps over them and a previous name that was
      // since erased is no longer found.
      if (!id.isErased()) ids.push_back(id);
    }
  }
  return ids;
}

// The entity type a filter of one (0, "TYPE") entry asks for; empty for no filter.
std::wstring filterType(const resbuf* filter) {
  // The first entry with group code 0 decides the type and later entries are ignored; RTDXF0 is
  // accepted as well as 0.
  for (const resbuf* rb = filter; rb; rb = rb->rbnext) {
    if ((rb->restype == 0 || rb->restype == RTDXF0) && rb->resval.rstring)
      return rb->resval.rstring;
  }
  return L"";
}

bool passes(AcDbEntity* e, const std::wstring& type) {
  // An empty type lets every entity through; otherwise the type is compared with the DXF name of
  // the entity's class through namesEqual, e.g. a filter of LINE keeps only entities whose class
  // reports LINE.
  if (type.empty()) return true;
  return arxsim::namesEqual(type, bvkui::FromUtf8(e->isA()->dxfName()));
}

} // namespace

namespace arxsim {

void setSysVar(const std::wstring& name, const std::wstring& value) {
  sysVars()[upper(name)] = value;
}
void removeSysVar(const std::wstring& name) {
  sysVars().erase(upper(name));
}

void resetSysVars() {
  sysVars().clear();
  // clear also dropped _VERNUM, so it is put back to match the state sysVars starts in.
  sysVars()[L"_VERNUM"] = L"A.0.0 (hostsim)";
}

size_t openSelectionSets() {
  // Counts the sets made by acedSSGet that acedSSFree has not yet released.
  return selectionSets().sets.size();
}

} // namespace arxsim

// ---- Strings and result buffers ------------------------------------------------------------

ACHAR* acutNewString(const ACHAR* text) {
  return arxsim::newString(text ? text : L"");
}

void acutDelString(ACHAR*& text) {
  // The caller's pointer is nulled after freeing, so a second call passes null to free, which
  // ignores it.
  std::free(text);
  text = nullptr;
}

resbuf* acutNewRb(int type) {
  // calloc zeroes the whole buffer, so rbnext starts null and a string slot starts null until a
  // caller fills it.
  resbuf* rb = static_cast<resbuf*>(std::calloc(1, sizeof(resbuf)));
  rb->restype = static_cast<short>(type);
  return rb;
}

namespace {
bool holdsString(int type) {
  // The types whose value is an owned string that acutRelRb must free: RTSTR, RTDXF0, group codes
  // 0 to 9 and 1000 to 1009.
  return type == RTSTR || type == RTDXF0 || (type >= 0 && type <= 9) ||
         (type >= 1000 && type <= 1009);
}
} // namespace

int acutRelRb(resbuf* list) {
  while (list) {
    // The next pointer is read before the node is freed; a null list is accepted and the result is
    // RTNORM in every case.
    resbuf* next = list->rbnext;
    if (holdsString(list->restype)) std::free(list->resval.rstring);
    std::free(list);
    list = next;
  }
  return RTNORM;
}

resbuf* acutBuildList(int type, ...) {
  va_list args;
  va_start(args, type);
  resbuf* head = nullptr;
  resbuf** tail = &head;
  // Arguments come in pairs of a type and its value, ended by a 0 type; tail points at the slot to
  // fill next, so nodes keep argument order. For example acutBuildList(RTDXF0, L"LINE", 0) yields
  // one buffer with restype 0 and its own copy of LINE.
  for (int t = type; t != 0; t = va_arg(args, int)) {
    // Group code 0 cannot end the argument list, so it travels as RTDXF0.
    resbuf* rb = acutNewRb(t == RTDXF0 ? 0 : t);
    if (holdsString(t)) {
      rb->resval.rstring = acutNewString(va_arg(args, const ACHAR*));
    } else if (t == RTREAL || t == RTANG) {
      rb->resval.rreal = va_arg(args, double);
    } else if (t == RTSHORT) {
      // A short passed through the ellipsis arrives promoted to int, so it is read as int and then
      // narrowed.
      rb->resval.rint = static_cast<short>(va_arg(args, int));
    } else if (t == RTLONG) {
      rb->resval.rlong = va_arg(args, Adesk::Int32);
    } else if (t == RTPOINT || t == RT3DPOINT) {
      const double* p = va_arg(args, const double*);
      for (int i = 0; i < 3; ++i)
        rb->resval.rpoint[i] = p[i];
    } else {
      // An unknown type ends the build: the new node is not yet linked, so it and the list built
      // so far are released separately and null is returned.
      acutRelRb(rb);
      acutRelRb(head);
      va_end(args);
      return nullptr;
    }
    *tail = rb;
    tail = &rb->rbnext;
  }
  va_end(args);
  return head;
}

// ---- Command line and variables -----------------------------------------------------------

int acutPrintf(const ACHAR* format, ...) {
  // A null format prints nothing and returns 0; otherwise the count is of wide characters printed.
  if (!format) return 0;
  va_list args;
  va_start(args, format);
  std::wstring text = bvkwin::FormatV(format, args);
  va_end(args);
  bvkui::Transcript().Print(text);
  return static_cast<int>(text.size());
}

int acedGetVar(const ACHAR* name, resbuf* result) {
  if (!name || !result) return RTERROR;
  std::wstring key = upper(name);
  // When any fault is armed, one registered under "getVar:" plus the upper-cased name makes the
  // read fail before the lookup.
  if (arxsim::anyFaults() && arxsim::faultAt("getVar:" + arxsim::utf8(key)) != Acad::eOk)
    return RTERROR;
  auto it = sysVars().find(key);
  if (it == sysVars().end()) return RTERROR;
  // Every value is stored as text, so the result is RTSTR holding a new copy that the caller must
  // release.
  result->restype = RTSTR;
  result->resval.rstring = acutNewString(it->second.c_str());
  return RTNORM;
}

// ---- Entity names -------------------------------------------------------------------------

Acad::ErrorStatus acdbGetObjectId(AcDbObjectId& id, const ads_name entity) {
  // The object need only exist, not be a live entity; id is written only on success.
  AcDbObjectId candidate = fromName(entity);
  if (candidate.isNull() || !arxsim::peek(candidate)) return Acad::eInvalidAdsName;
  id = candidate;
  return Acad::eOk;
}

Acad::ErrorStatus acdbGetAdsName(ads_name entity, AcDbObjectId id) {
  if (id.isNull()) return Acad::eNullObjectId;
  if (!arxsim::peek(id)) return Acad::eUnknownHandle;
  toName(entity, id);
  return Acad::eOk;
}

int acdbEntNext(const ads_name previous, ads_name result) {
  std::vector<AcDbObjectId> order = drawingOrder();
  AcDbObjectId after = fromName(previous);
  // With a null previous name the walk starts at index 0 and returns the first entity; otherwise
  // it returns the one after previous. For order A, B: previous A gives B, previous B runs past
  // the end and gives RTERROR, as does a previous name not in the order.
  size_t i = 0;
  if (!after.isNull()) {
    while (i < order.size() && order[i] != after)
      ++i;
    if (i == order.size()) return RTERROR;
    ++i;
  }
  if (i >= order.size()) return RTERROR;
  toName(result, order[i]);
  return RTNORM;
}

int acdbEntDel(const ads_name entity) {
  AcDbEntity* e = AcDbEntity::cast(arxsim::peek(fromName(entity)));
  if (!e || !e->database()) return RTERROR;
  // The entity must open for write; a refused open gives RTERROR without touching its erase state.
  if (arxsim::openState(e, AcDb::kForWrite) != Acad::eOk) return RTERROR;
  // A second call brings an erased entity back, as the host's does.
  Acad::ErrorStatus es = e->erase(!e->isErased());
  e->close();
  return es == Acad::eOk ? RTNORM : RTERROR;
}

// ---- Picks and selection sets -------------------------------------------------------------

int acedEntSel(const ACHAR* prompt, ads_name entity, ads_point point) {
  bvkui::PickAnswer answer = bvkui::Pick(prompt ? prompt : L"");
  // Each scripted answer kind maps to a result: a miss is RTERROR, a cancel RTCAN and a code is
  // returned as is, leaving entity and point untouched.
  switch (answer.kind) {
  case bvkui::PickAnswer::Miss:
    return RTERROR;
  case bvkui::PickAnswer::Cancel:
    return RTCAN;
  case bvkui::PickAnswer::Code:
    return answer.code;
  case bvkui::PickAnswer::Entity:
    break;
  }
  AcDbObjectId id;
  id.setFromOldId(answer.entity);
  // A scripted id that is not a live entity counts as a miss.
  if (!liveEntity(id)) return RTERROR;
  toName(entity, id);
  for (int i = 0; i < 3; ++i)
    point[i] = answer.point[i];
  return RTNORM;
}

int acedSSGet(const ACHAR* mode, const void* pt1, const void*, const resbuf* filter, ads_name ss) {
  bvkui::SelectRequest request;
  request.mode = mode ? mode : L"";
  // With a mode containing ":$", pt1 is read as an array of two prompt strings, the selection
  // prompt and the removal prompt.
  if (mode && std::wcsstr(mode, L":$") && pt1) {
    const ACHAR* const* prompts = static_cast<const ACHAR* const*>(pt1);
    request.prompt = prompts[0] ? prompts[0] : L"";
    request.removePrompt = prompts[1] ? prompts[1] : L"";
  }
  std::wstring type = filterType(filter);
  // Only a type filter is passed on to the scripted answer, as "0=" plus the type.
  if (!type.empty()) request.filter = L"0=" + type;
  bvkui::SelectAnswer answer = bvkui::Select(request);
  if (answer.kind == bvkui::SelectAnswer::Cancel) return RTCAN;
  std::vector<AcDbObjectId> chosen;
  // Scripted ids are kept only if live and of the filtered type; a class answer takes every entity
  // in drawing order whose class name matches exactly. Any other answer kind leaves nothing
  // chosen.
  if (answer.kind == bvkui::SelectAnswer::Ids) {
    for (std::int64_t value : answer.ids) {
      AcDbObjectId id;
      id.setFromOldId(value);
      AcDbEntity* e = liveEntity(id);
      if (e && passes(e, type)) chosen.push_back(id);
    }
  } else if (answer.kind == bvkui::SelectAnswer::Class) {
    for (AcDbObjectId id : drawingOrder()) {
      AcDbEntity* e = liveEntity(id);
      if (e && answer.className == e->isA()->name() && passes(e, type)) chosen.push_back(id);
    }
  }
  // An empty result creates no set, so nothing needs freeing after RTERROR.
  if (chosen.empty()) return RTERROR;
  SelectionSets& sets = selectionSets();
  Adesk::LongPtr number = sets.next++;
  sets.sets[number] = chosen;
  ss[0] = number;
  ss[1] = -1;
  return RTNORM;
}

namespace {
const std::vector<AcDbObjectId>* findSet(const ads_name ss) {
  // Rejects names whose second slot is not -1, such as entity names, and numbers already freed.
  if (!ss || ss[1] != -1) return nullptr;
  auto it = selectionSets().sets.find(ss[0]);
  return it == selectionSets().sets.end() ? nullptr : &it->second;
}
} // namespace

int acedSSMemb(const ads_name entity, const ads_name ss) {
  const std::vector<AcDbObjectId>* set = findSet(ss);
  if (!set) return RTERROR;
  AcDbObjectId id = fromName(entity);
  for (const AcDbObjectId& member : *set) {
    if (member == id) return RTNORM;
  }
  return RTERROR;
}

int acedSSLength(const ads_name ss, Adesk::Int32* length) {
  const std::vector<AcDbObjectId>* set = findSet(ss);
  if (!set || !length) return RTERROR;
  *length = static_cast<Adesk::Int32>(set->size());
  return RTNORM;
}

int acedSSName(const ads_name ss, Adesk::Int32 index, ads_name entity) {
  const std::vector<AcDbObjectId>* set = findSet(ss);
  // Valid indexes run from 0 to the length minus 1.
  if (!set || index < 0 || static_cast<size_t>(index) >= set->size()) return RTERROR;
  toName(entity, (*set)[static_cast<size_t>(index)]);
  return RTNORM;
}

int acedSSFree(const ads_name ss) {
  // Freeing an unknown or already freed set gives RTERROR.
  if (!findSet(ss)) return RTERROR;
  selectionSets().sets.erase(ss[0]);
  return RTNORM;
}
