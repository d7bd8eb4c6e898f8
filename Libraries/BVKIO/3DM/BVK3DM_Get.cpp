// The per-class getters of BVK3DM: a copy of the read model's object at an object-table index
// as an object of one toolkit class, in a four-parameter form (object and attributes into the
// caller's objects, a message on failure) and a one-parameter form (the object by value).
#include "StdAfx.h"

#include "BVK3DM.h"
#include "BVKIOGuard.h"

namespace {

// The read model's object at an object-table index when it is of the kind of T (T itself or
// a class derived from it); null outside the table and for an object of another kind.
template <class T> const T* ObjectOfKind(int index) {
  // ON_Object-style Cast tests the runtime class, so an object of a class derived from T passes
  // too. A getter can therefore succeed at an index whose ReadGetObjectClassName differs from T's
  // name, while the converters, which filter by exact class name, never ask there.
  return T::Cast(BVK3DM::ReadGetObject(index));
}

// One message covers all three failures: an index outside the table, an object of another kind,
// and a copy that runs out of memory. The caller cannot tell them apart.
const char* const kInvalidIndex = "Invalid object index";

// On failure the caller's object and attributes keep what they held (a copy that runs out of
// memory may have changed them already; the answer is still the failure).
template <class T>
int CopyObject(int index, T& object, ON_3dmObjectAttributes& attributes, CString& error) {
  // The kind test runs before the guard and touches nothing, so a bad index or class leaves the
  // caller's object and attributes exactly as they were.
  const T* source = ObjectOfKind<T>(index);
  if (!source) {
    error = kInvalidIndex;
    return 0;
  }
  // The second lambda's answer replaces the first's when the copy throws for lack of memory, so
  // this form never lets that failure escape to the caller.
  return bvkio::Guard(
      [&] {
        // The object is assigned first and the attributes second. If only the attributes' copy
        // fails, the caller ends up with the new object beside its old attributes, yet still gets
        // 0.
        object = *source;
        // The attributes are looked up by the same object-table index, so they always belong to
        // the object just copied.
        attributes = BVK3DM::ReadGetObjectAttributes(index);
        return 1;
      },
      [&] { return bvkio::Failed(0, error, kInvalidIndex); });
}

// This form has no message, and T cannot be deduced from an int, so callers name it explicitly. A
// failure returns a default-constructed T, which looks the same as a real default object.
template <class T> T CopyObject(int index) {
  const T* source = ObjectOfKind<T>(index);
  // The null test sits inside the guard. Both a missing object and a copy that runs out of memory
  // end in T(), so this function never throws an out-of-memory failure of the copy.
  return bvkio::Guard([&] { return source ? T(*source) : T(); }, [] { return T(); });
}

} // namespace

// Every four-parameter getter deduces T from its object parameter. For example, ReadGetPoint(5, p,
// a, e) where index 5 holds a mesh answers 0, sets e to "Invalid object index", and leaves p and a
// untouched.
int BVK3DM::ReadGetPoint(int index, ON_Point& object, ON_3dmObjectAttributes& attributes,
                         CString& error) {
  return CopyObject(index, object, attributes, error);
}

// Each one-parameter getter names its class explicitly, because only the return type carries it.
ON_Point BVK3DM::ReadGetPoint(int index) {
  return CopyObject<ON_Point>(index);
}

// ReadPointsFrom3DMFile calls this only when pointsOnly is 0, and appends every vertex of the
// cloud's m_P in one call.
int BVK3DM::ReadGetPointCloud(int index, ON_PointCloud& object, ON_3dmObjectAttributes& attributes,
                              CString& error) {
  return CopyObject(index, object, attributes, error);
}

ON_PointCloud BVK3DM::ReadGetPointCloud(int index) {
  return CopyObject<ON_PointCloud>(index);
}

// ReadLinesFrom3DMFile reaches this through ForEachOfClass with one reused curve. Because a failed
// copy keeps the old line, that helper appends only on an answer of 1, which avoids appending the
// previous index's line twice.
int BVK3DM::ReadGetLineCurve(int index, ON_LineCurve& object, ON_3dmObjectAttributes& attributes,
                             CString& error) {
  return CopyObject(index, object, attributes, error);
}

ON_LineCurve BVK3DM::ReadGetLineCurve(int index) {
  return CopyObject<ON_LineCurve>(index);
}

// ReadPolylinesFrom3DMFile appends the copied curve's m_pline. Its local curve is reused across
// indices, so only successful answers are appended.
int BVK3DM::ReadGetPolylineCurve(int index, ON_PolylineCurve& object,
                                 ON_3dmObjectAttributes& attributes, CString& error) {
  return CopyObject(index, object, attributes, error);
}

ON_PolylineCurve BVK3DM::ReadGetPolylineCurve(int index) {
  return CopyObject<ON_PolylineCurve>(index);
}

int BVK3DM::ReadGetArcCurve(int index, ON_ArcCurve& object, ON_3dmObjectAttributes& attributes,
                            CString& error) {
  return CopyObject(index, object, attributes, error);
}

ON_ArcCurve BVK3DM::ReadGetArcCurve(int index) {
  return CopyObject<ON_ArcCurve>(index);
}

// ReadPolylinesFrom3DMFile reads every NURBS curve through here, but keeps only those of degree 1,
// whose control points it turns into a polyline.
int BVK3DM::ReadGetNurbsCurve(int index, ON_NurbsCurve& object, ON_3dmObjectAttributes& attributes,
                              CString& error) {
  return CopyObject(index, object, attributes, error);
}

ON_NurbsCurve BVK3DM::ReadGetNurbsCurve(int index) {
  return CopyObject<ON_NurbsCurve>(index);
}

int BVK3DM::ReadGetCurveOnSurface(int index, ON_CurveOnSurface& object,
                                  ON_3dmObjectAttributes& attributes, CString& error) {
  return CopyObject(index, object, attributes, error);
}

ON_CurveOnSurface BVK3DM::ReadGetCurveOnSurface(int index) {
  return CopyObject<ON_CurveOnSurface>(index);
}

int BVK3DM::ReadGetPolyCurve(int index, ON_PolyCurve& object, ON_3dmObjectAttributes& attributes,
                             CString& error) {
  return CopyObject(index, object, attributes, error);
}

ON_PolyCurve BVK3DM::ReadGetPolyCurve(int index) {
  return CopyObject<ON_PolyCurve>(index);
}

int BVK3DM::ReadGetPlaneSurface(int index, ON_PlaneSurface& object,
                                ON_3dmObjectAttributes& attributes, CString& error) {
  return CopyObject(index, object, attributes, error);
}

ON_PlaneSurface BVK3DM::ReadGetPlaneSurface(int index) {
  return CopyObject<ON_PlaneSurface>(index);
}

int BVK3DM::ReadGetNurbsSurface(int index, ON_NurbsSurface& object,
                                ON_3dmObjectAttributes& attributes, CString& error) {
  return CopyObject(index, object, attributes, error);
}

ON_NurbsSurface BVK3DM::ReadGetNurbsSurface(int index) {
  return CopyObject<ON_NurbsSurface>(index);
}

int BVK3DM::ReadGetRevSurface(int index, ON_RevSurface& object, ON_3dmObjectAttributes& attributes,
                              CString& error) {
  return CopyObject(index, object, attributes, error);
}

ON_RevSurface BVK3DM::ReadGetRevSurface(int index) {
  return CopyObject<ON_RevSurface>(index);
}

int BVK3DM::ReadGetSumSurface(int index, ON_SumSurface& object, ON_3dmObjectAttributes& attributes,
                              CString& error) {
  return CopyObject(index, object, attributes, error);
}

ON_SumSurface BVK3DM::ReadGetSumSurface(int index) {
  return CopyObject<ON_SumSurface>(index);
}

int BVK3DM::ReadGetBrep(int index, ON_Brep& object, ON_3dmObjectAttributes& attributes,
                        CString& error) {
  return CopyObject(index, object, attributes, error);
}

ON_Brep BVK3DM::ReadGetBrep(int index) {
  return CopyObject<ON_Brep>(index);
}

// Only ON_Mesh objects pass; _3DMToMesh does not use this getter and reads the file into a model
// of its own instead.
int BVK3DM::ReadGetMesh(int index, ON_Mesh& object, ON_3dmObjectAttributes& attributes,
                        CString& error) {
  return CopyObject(index, object, attributes, error);
}

ON_Mesh BVK3DM::ReadGetMesh(int index) {
  return CopyObject<ON_Mesh>(index);
}

int BVK3DM::ReadGetTextEntity(int index, ON_TextEntity& object, ON_3dmObjectAttributes& attributes,
                              CString& error) {
  return CopyObject(index, object, attributes, error);
}

ON_TextEntity BVK3DM::ReadGetTextEntity(int index) {
  return CopyObject<ON_TextEntity>(index);
}

int BVK3DM::ReadGetLeader(int index, ON_Leader& object, ON_3dmObjectAttributes& attributes,
                          CString& error) {
  return CopyObject(index, object, attributes, error);
}

ON_Leader BVK3DM::ReadGetLeader(int index) {
  return CopyObject<ON_Leader>(index);
}

int BVK3DM::ReadGetRadialDimension(int index, ON_RadialDimension& object,
                                   ON_3dmObjectAttributes& attributes, CString& error) {
  return CopyObject(index, object, attributes, error);
}

ON_RadialDimension BVK3DM::ReadGetRadialDimension(int index) {
  return CopyObject<ON_RadialDimension>(index);
}

int BVK3DM::ReadGetLinearDimension(int index, ON_LinearDimension& object,
                                   ON_3dmObjectAttributes& attributes, CString& error) {
  return CopyObject(index, object, attributes, error);
}

ON_LinearDimension BVK3DM::ReadGetLinearDimension(int index) {
  return CopyObject<ON_LinearDimension>(index);
}

int BVK3DM::ReadGetAngularDimension(int index, ON_AngularDimension& object,
                                    ON_3dmObjectAttributes& attributes, CString& error) {
  return CopyObject(index, object, attributes, error);
}

ON_AngularDimension BVK3DM::ReadGetAngularDimension(int index) {
  return CopyObject<ON_AngularDimension>(index);
}

int BVK3DM::ReadGetTextEntity2(int index, ON_TextEntity2& object,
                               ON_3dmObjectAttributes& attributes, CString& error) {
  return CopyObject(index, object, attributes, error);
}

ON_TextEntity2 BVK3DM::ReadGetTextEntity2(int index) {
  return CopyObject<ON_TextEntity2>(index);
}

int BVK3DM::ReadGetLeader2(int index, ON_Leader2& object, ON_3dmObjectAttributes& attributes,
                           CString& error) {
  return CopyObject(index, object, attributes, error);
}

ON_Leader2 BVK3DM::ReadGetLeader2(int index) {
  return CopyObject<ON_Leader2>(index);
}

int BVK3DM::ReadGetRadialDimension2(int index, ON_RadialDimension2& object,
                                    ON_3dmObjectAttributes& attributes, CString& error) {
  return CopyObject(index, object, attributes, error);
}

ON_RadialDimension2 BVK3DM::ReadGetRadialDimension2(int index) {
  return CopyObject<ON_RadialDimension2>(index);
}

int BVK3DM::ReadGetLinearDimension2(int index, ON_LinearDimension2& object,
                                    ON_3dmObjectAttributes& attributes, CString& error) {
  return CopyObject(index, object, attributes, error);
}

ON_LinearDimension2 BVK3DM::ReadGetLinearDimension2(int index) {
  return CopyObject<ON_LinearDimension2>(index);
}

int BVK3DM::ReadGetAngularDimension2(int index, ON_AngularDimension2& object,
                                     ON_3dmObjectAttributes& attributes, CString& error) {
  return CopyObject(index, object, attributes, error);
}

ON_AngularDimension2 BVK3DM::ReadGetAngularDimension2(int index) {
  return CopyObject<ON_AngularDimension2>(index);
}

int BVK3DM::ReadGetTextDot(int index, ON_TextDot& object, ON_3dmObjectAttributes& attributes,
                           CString& error) {
  return CopyObject(index, object, attributes, error);
}

ON_TextDot BVK3DM::ReadGetTextDot(int index) {
  return CopyObject<ON_TextDot>(index);
}

int BVK3DM::ReadGetAnnotationTextDot(int index, ON_AnnotationTextDot& object,
                                     ON_3dmObjectAttributes& attributes, CString& error) {
  return CopyObject(index, object, attributes, error);
}

ON_AnnotationTextDot BVK3DM::ReadGetAnnotationTextDot(int index) {
  return CopyObject<ON_AnnotationTextDot>(index);
}

int BVK3DM::ReadGetAnnotationArrow(int index, ON_AnnotationArrow& object,
                                   ON_3dmObjectAttributes& attributes, CString& error) {
  return CopyObject(index, object, attributes, error);
}

ON_AnnotationArrow BVK3DM::ReadGetAnnotationArrow(int index) {
  return CopyObject<ON_AnnotationArrow>(index);
}

// The index here is an object-table index. There is no one-parameter form, because
// ReadGetInstanceDefinition(int) already returns an entry of the definition table, and a second
// overload with the same single int parameter could not be declared.
int BVK3DM::ReadGetInstanceDefinition(int index, ON_InstanceDefinition& object,
                                      ON_3dmObjectAttributes& attributes, CString& error) {
  return CopyObject(index, object, attributes, error);
}

// Both forms of the instance-reference getter behave like the others: 0 or a default-constructed
// reference when the object at the index is not of this kind.
int BVK3DM::ReadGetInstanceRef(int index, ON_InstanceRef& object,
                               ON_3dmObjectAttributes& attributes, CString& error) {
  return CopyObject(index, object, attributes, error);
}

// Like every one-parameter getter, this gives a default-constructed reference both for a wrong
// index and when the copy runs out of memory.
ON_InstanceRef BVK3DM::ReadGetInstanceRef(int index) {
  return CopyObject<ON_InstanceRef>(index);
}
