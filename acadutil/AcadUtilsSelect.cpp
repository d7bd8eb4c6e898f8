// BVKAcadUtils: picking one object, selecting points or several objects with the host's own
// object selection, and dividing a curve into points at a fixed spacing.
#include <cmath>
#include <cwchar>

#include "AcadUtilsGuard.h"
#include "AcadObjectGuard.h"
#include "BVKAcadUtils.h"

namespace {

// The host holds each selection prompt in a buffer of this many characters, the terminating
// zero included.
const int kPromptBufferSize = 255;

// Copies the text into the buffer, cut to fit.
void CopyPrompt(const CString& text, ACHAR (&buffer)[kPromptBufferSize]) {
  // At most 254 characters are copied. wcsncpy writes no terminator when the text fills that
  // count, so the last slot is set to zero after it. Longer prompts are cut.
  std::wcsncpy(buffer, text.GetString(), kPromptBufferSize - 1);
  buffer[kPromptBufferSize - 1] = 0;
}

// A selection set freed when the call that made it ends, on every path.
class SelectionSet {
public:
  // The name starts zeroed, and m_made stays false until Get succeeds. A set that was never asked
  // for is never freed.
  SelectionSet() { m_name[0] = m_name[1] = 0; }
  ~SelectionSet() {
    // Only a set the host reported as made (RTNORM) is freed. A cancelled or failed selection
    // leaves nothing to free.
    if (m_made) acedSSFree(m_name);
  }
  // Copying is removed so two objects can never free the same set name.
  SelectionSet(const SelectionSet&) = delete;
  SelectionSet& operator=(const SelectionSet&) = delete;

  // The host's status is returned unchanged, so callers compare it to RTNORM themselves.
  int Get(const ACHAR* mode, const void* prompts, const resbuf* filter) {
    const int result = acedSSGet(mode, prompts, nullptr, filter, m_name);
    m_made = result == RTNORM;
    return result;
  }
  bool Has(const ads_name entity) const { return acedSSMemb(entity, m_name) == RTNORM; }

private:
  ads_name m_name;
  bool m_made = false;
};

// Calls visit(id) for every member of the set, in the order of the entities in the drawing.
template <class Visit> void ForEachMemberInDrawingOrder(const SelectionSet& set, Visit visit) {
  // Passing null asks for the first entity of the drawing. Each later call passes the current name
  // in and gets the next one back in the same buffer. The walk covers the whole drawing, so its
  // cost grows with the drawing, not with the set.
  ads_name entity = {0, 0};
  for (int result = acdbEntNext(nullptr, entity); result == RTNORM;
       result = acdbEntNext(entity, entity)) {
    // Members are met in the order they sit in the drawing, not in the order the user picked them.
    if (!set.Has(entity)) continue;
    AcDbObjectId id;
    // A member whose id cannot be got is passed over without notice.
    if (acdbGetObjectId(id, entity) != Acad::eOk) continue;
    visit(id);
  }
}

// Asks for the selection with the caller's prompt (and the fixed prompt for removing), or in
// the host's own words when the caller gives none.
int GetSelection(SelectionSet& set, const CString& prompt) {
  // A null mode and null prompts let the host ask in its own words.
  if (prompt.IsEmpty()) return set.Get(nullptr, nullptr, nullptr);
  ACHAR add[kPromptBufferSize];
  ACHAR remove[kPromptBufferSize];
  // The host needs writable buffers of its own size. The prompt for removing is fixed.
  CopyPrompt(prompt, add);
  CopyPrompt(CString(_T("Remove objects")), remove);
  const ACHAR* prompts[2] = {add, remove};
  // The ":$" mode makes the host use the two supplied prompts: the first for adding objects, the
  // second for removing them.
  return set.Get(_T(":$"), prompts, nullptr);
}

} // namespace

int BVKAcadUtils::SelectEntity(const CString& prompt, int highlight, AcDbObjectId& id,
                               AcGePoint3d& pickPoint, CString& error) {
  // The failure answer gives 0 with the same text the body sets when the user cancels.
  return acadutil::Guard(
      [&] { return SelectEntityUnguarded(prompt, highlight, id, pickPoint, error); },
      [&] { return acadutil::Failed(0, error, _T("Object selection cancelled")); });
}

int BVKAcadUtils::SelectEntityUnguarded(const CString& prompt, int highlight, AcDbObjectId& id,
                                        AcGePoint3d& pickPoint, CString& error) {
  // An empty prompt is replaced by a default one.
  const CString shown = prompt.IsEmpty() ? CString(_T("Select an object:")) : prompt;
  for (;;) {
    ads_name entity = {0, 0};
    ads_point point = {0, 0, 0};
    const int result = acedEntSel(shown, entity, point);
    // acedEntSel answers RTERROR when the pick hits no entity, so the prompt is shown again.
    if (result == RTERROR) {
      acutPrintf(_T("\nObject not selected\n"));
      continue;
    }
    // Anything but a pick (a cancel, or a code the host answers to a request it rejects)
    // ends the selection.
    if (result != RTNORM) {
      error = _T("Object selection cancelled");
      return 0;
    }
    AcDbObjectId picked;
    // An entity name that yields no id counts as a miss and asks again.
    if (acdbGetObjectId(picked, entity) != Acad::eOk) {
      acutPrintf(_T("\nObject not selected\n"));
      continue;
    }
    // id and pickPoint are written only on a successful pick. On cancel they keep whatever they
    // held.
    id = picked;
    pickPoint.set(point[0], point[1], point[2]);
    // Only the value 1 highlights. The multi-object selections highlight for any nonzero value.
    if (highlight == 1) HighlightEntity(id);
    return 1;
  }
}

int BVKAcadUtils::SelectEntity(const CString& prompt, int highlight, AcDbObjectId& id,
                               CString& error) {
  // The pick point is taken and thrown away.
  AcGePoint3d pickPoint;
  return SelectEntity(prompt, highlight, id, pickPoint, error);
}

int BVKAcadUtils::SelectEntityOfClass(const CString& prompt, int highlight,
                                      const CStringArray& classNames, AcDbObjectId& id,
                                      AcGePoint3d& pickPoint, CString& error) {
  return acadutil::Guard(
      [&] {
        return SelectEntityOfClassUnguarded(prompt, highlight, classNames, id, pickPoint, error);
      },
      [&] { return acadutil::Failed(0, error, _T("Object selection cancelled")); });
}

int BVKAcadUtils::SelectEntityOfClassUnguarded(const CString& prompt, int highlight,
                                               const CStringArray& classNames, AcDbObjectId& id,
                                               AcGePoint3d& pickPoint, CString& error) {
  for (;;) {
    // Picks go through the guarded SelectEntity with highlight 0, so a rejected object is never
    // highlighted. After a rejected pick, id and pickPoint hold that object's values. A later
    // cancel leaves them there.
    if (!SelectEntity(prompt, 0, id, pickPoint, error)) return 0;
    // Contains gives a negative index when the class name is not in the list.
    if (Contains(classNames, GetEntityClassName(id)) >= 0) {
      if (highlight == 1) HighlightEntity(id);
      return 1;
    }
    acutPrintf(_T("\nObject was filtered out\n"));
  }
}

int BVKAcadUtils::SelectEntityOfClass(const CString& prompt, int highlight,
                                      const CStringArray& classNames, AcDbObjectId& id,
                                      CString& error) {
  AcGePoint3d pickPoint;
  return SelectEntityOfClass(prompt, highlight, classNames, id, pickPoint, error);
}

int BVKAcadUtils::SelectEntityOfClass(const CString& prompt, int highlight,
                                      const CString& className, AcDbObjectId& id,
                                      AcGePoint3d& pickPoint, CString& error) {
  return acadutil::Guard(
      [&] {
        return SelectEntityOfClassUnguarded(prompt, highlight, className, id, pickPoint, error);
      },
      [&] { return acadutil::Failed(0, error, _T("Object selection cancelled")); });
}

int BVKAcadUtils::SelectEntityOfClassUnguarded(const CString& prompt, int highlight,
                                               const CString& className, AcDbObjectId& id,
                                               AcGePoint3d& pickPoint, CString& error) {
  // The single name becomes a one-entry list, handled by the list overload behind its own
  // boundary.
  CStringArray classNames;
  classNames.Add(className);
  return SelectEntityOfClass(prompt, highlight, classNames, id, pickPoint, error);
}

int BVKAcadUtils::SelectEntityOfClass(const CString& prompt, int highlight,
                                      const CString& className, AcDbObjectId& id, CString& error) {
  AcGePoint3d pickPoint;
  return SelectEntityOfClass(prompt, highlight, className, id, pickPoint, error);
}

int BVKAcadUtils::SelectPoints(AcGePoint3dArray& points, CString& error) {
  // The caller's length is taken before the call. The failure answer cuts the array back to it, so
  // points the body had already appended are dropped.
  const int count = points.length();
  return acadutil::Guard([&] { return SelectPointsUnguarded(points, error); },
                         [&] {
                           acadutil::KeepFirst(points, count);
                           return acadutil::Failed(0, error, _T("No entities selected"));
                         });
}

int BVKAcadUtils::SelectPointsUnguarded(AcGePoint3dArray& points, CString& error) {
  // One filter entry: group code 0 (entity type) with the text POINT. The host admits only point
  // entities to the set.
  resbuf filter;
  filter.rbnext = nullptr;
  filter.restype = 0;
  // Kept in a writable array because rstring points to non-const characters.
  ACHAR type[] = _T("POINT");
  filter.resval.rstring = type;
  SelectionSet set;
  if (set.Get(nullptr, nullptr, &filter) != RTNORM) {
    error = _T("No entities selected");
    return 0;
  }
  ForEachMemberInDrawingOrder(set, [&](const AcDbObjectId& id) {
    AcDbEntity* entity = nullptr;
    // A member that does not open is passed over. The guard is made only after a successful open.
    if (acdbOpenAcDbEntity(entity, id, AcDb::kForRead) != Acad::eOk) return;
    AcadObjectGuard guard(entity);
    // The class itself, not classes derived from it.
    if (CString(entity->isA()->name()) == _T("AcDbPoint"))
      points.append(static_cast<AcDbPoint*>(entity)->position());
  });
  // 1 even when no point was appended, for example when every member failed to open.
  return 1;
}

int BVKAcadUtils::SelectEntities(const CString& prompt, int highlight,
                                 const CStringArray& classNames, AcDbObjectIdArray& ids,
                                 CString& error) {
  // The caller's length, restored by the failure answer.
  const int count = ids.length();
  return acadutil::Guard(
      [&] { return SelectEntitiesUnguarded(prompt, highlight, classNames, ids, error); },
      [&] {
        acadutil::KeepFirst(ids, count);
        return acadutil::Failed(0, error, _T("No entities selected"));
      });
}

int BVKAcadUtils::SelectEntitiesUnguarded(const CString& prompt, int highlight,
                                          const CStringArray& classNames, AcDbObjectIdArray& ids,
                                          CString& error) {
  SelectionSet set;
  if (GetSelection(set, prompt) != RTNORM) {
    error = _T("No entities selected");
    return 0;
  }
  // Members of unlisted classes are counted and reported once after the walk. For example, three
  // rejects print "3 object(s) were filtered out".
  int filteredOut = 0;
  ForEachMemberInDrawingOrder(set, [&](const AcDbObjectId& id) {
    AcDbEntity* entity = nullptr;
    // A member that does not open is passed over: there is nothing to close.
    if (acdbOpenAcDbEntity(entity, id, AcDb::kForRead) != Acad::eOk) return;
    AcadObjectGuard guard(entity);
    // The exact run-time class is compared, so a derived class is accepted only if it is listed
    // itself.
    if (Contains(classNames, CString(entity->isA()->name())) < 0) {
      filteredOut++;
      return;
    }
    ids.append(id);
    // The entity is open here, so it is highlighted directly. kNullSubent highlights the whole
    // entity.
    if (highlight != 0) entity->highlight(kNullSubent, false);
  });
  if (filteredOut > 0) acutPrintf(_T("%d object(s) were filtered out\n"), filteredOut);
  // The test covers the whole array. Ids the caller passed in count, so such a call answers 1 even
  // when no member was accepted.
  if (ids.isEmpty()) {
    error = _T("No valid objects selected");
    return 0;
  }
  return 1;
}

int BVKAcadUtils::SelectEntities(const CString& prompt, int highlight, AcDbObjectIdArray& ids,
                                 CString& error) {
  const int count = ids.length();
  return acadutil::Guard([&] { return SelectEntitiesUnguarded(prompt, highlight, ids, error); },
                         [&] {
                           acadutil::KeepFirst(ids, count);
                           return acadutil::Failed(0, error, _T("No entities selected"));
                         });
}

int BVKAcadUtils::SelectEntitiesUnguarded(const CString& prompt, int highlight,
                                          AcDbObjectIdArray& ids, CString& error) {
  SelectionSet set;
  if (GetSelection(set, prompt) != RTNORM) {
    error = _T("No entities selected");
    return 0;
  }
  // There is no class filter: every member that yields an id is appended. Highlighting goes
  // through HighlightEntity by id, since nothing is opened here.
  ForEachMemberInDrawingOrder(set, [&](const AcDbObjectId& id) {
    ids.append(id);
    if (highlight != 0) HighlightEntity(id);
  });
  if (ids.isEmpty()) {
    error = _T("No objects selected");
    return 0;
  }
  return 1;
}

int BVKAcadUtils::DivideCurve(AcDbCurve* curve, double spacing, AcGePoint3dArray& points) {
  // The caller's length, restored by the failure answer.
  const int count = points.length();
  return acadutil::Guard([&] { return DivideCurveUnguarded(curve, spacing, points); },
                         [&] {
                           acadutil::KeepFirst(points, count);
                           return 0;
                         });
}

int BVKAcadUtils::DivideCurveUnguarded(AcDbCurve* curve, double spacing, AcGePoint3dArray& points) {
  // Also refuses NaN.
  if (!(spacing > 0.0)) return 0;
  // The distance at the end parameter is the length of the whole curve.
  double start = 0.0, end = 0.0, length = 0.0;
  if (curve->getStartParam(start) != Acad::eOk || curve->getEndParam(end) != Acad::eOk ||
      curve->getDistAtParam(end, length) != Acad::eOk) {
    return 0;
  }
  // A negative or non-finite length, or a non-finite parameter, is refused.
  if (!std::isfinite(start) || !std::isfinite(end) || !(length >= 0.0) || !std::isfinite(length))
    return 0;
  // Points gather here and reach the caller's array only after every query has succeeded. Any
  // failure leaves the caller's array unchanged.
  AcGePoint3dArray found;
  AcGePoint3d point;
  if (length == 0.0) {
    // The step would be infinite (not a number on an empty range): the loop takes the start
    // point alone, and only when the range is not empty.
    if (start < end) {
      // A zero-length curve gives its start point, then the end point below. When start equals
      // end, only the end point is given.
      if (curve->getPointAtParam(start, point) != Acad::eOk) return 0;
      found.append(point);
    }
  } else {
    // The spacing is turned into a parameter step, assuming the parameter runs evenly along the
    // length. For example, start 0, end 2, length 10 and spacing 3 give step 0.6. The loop yields
    // t = 0, 0.6, 1.2 and 1.8, then the end point follows, for five points with a short last
    // interval.
    const double step = spacing / length * (end - start);
    // The parameter advances by repeated addition: a step that cannot move the largest
    // parameter of the range would never reach the end.
    const double largest = std::fmax(std::fabs(start), std::fabs(end));
    // For example, with end 1e17 and step 1, 1e17 + 1 equals 1e17 in doubles, so the loop could
    // never finish.
    if (!std::isfinite(step) || !(step > 0.0) || largest + step == largest) return 0;
    // t < end keeps the end out of the loop. The exact end point is appended once after it.
    for (double t = start; t < end; t += step) {
      if (curve->getPointAtParam(t, point) != Acad::eOk) return 0;
      found.append(point);
    }
  }
  if (curve->getPointAtParam(end, point) != Acad::eOk) return 0;
  found.append(point);
  // Copied in order after the caller's existing points.
  for (int i = 0; i < found.length(); i++)
    points.append(found[i]);
  return 1;
}
