// ON_SumSurface: evaluation, NURBS form (tensor product of the two curves' forms) and the
// archive record (chunk 1.0).
#include "opennurbs_sumsurface.h"

#include <utility>

#include "opennurbs_archive.h"
#include "opennurbs_curve.h"
#include "opennurbs_nurbscurve.h"
#include "opennurbs_nurbssurface.h"

// Represents the surface S(u, v) = curve0(u) + curve1(v) + basepoint by forwarding each
// per-direction query to one owned curve: direction 0 goes to m_curve[0] and direction 1 to
// m_curve[1]. Evaluation adds the two curve points and the base point, and the NURBS form converts
// both curves to 3-D NURBS curves and joins them with the same sum. Copying, Read and Destroy all
// keep the rule that the surface owns its non-null curve pointers, and Transform splits an affine
// map between the curves and the base point.
ON_OBJECT_IMPLEMENT(ON_SumSurface, ON_Surface, "C4CD5359-446D-4690-9FF5-29059732472B");

// m_curve starts null from its member initializer, so the assignment below has nothing stale to
// delete.
ON_SumSurface::ON_SumSurface(const ON_SumSurface& src) : ON_Surface(src) {
  *this = src;
}

ON_SumSurface& ON_SumSurface::operator=(const ON_SumSurface& src) {
  if (this == &src) return *this;
  ON_Surface::operator=(src);
  for (int i = 0; i < 2; i++) {
    // Each curve is deep-copied through DuplicateCurve, so two surfaces never share a curve; a
    // null source curve leaves a null here.
    ON_Curve* copy = src.m_curve[i] ? src.m_curve[i]->DuplicateCurve() : nullptr;
    delete m_curve[i];
    m_curve[i] = copy;
  }
  m_basepoint = src.m_basepoint;
  // The cached box is copied as it stands, not recomputed.
  m_bbox = src.m_bbox;
  return *this;
}

ON_SumSurface::~ON_SumSurface() {
  Destroy();
}

void ON_SumSurface::Destroy() {
  for (ON_Curve*& curve : m_curve) {
    delete curve;
    curve = nullptr;
  }
}

int ON_SumSurface::Dimension() const {
  // The surface takes its dimension from the first curve alone; IsValid is what checks that the
  // second matches. With no first curve the dimension is 0.
  return m_curve[0] ? m_curve[0]->Dimension() : 0;
}

bool ON_SumSurface::IsValid(ON_TextLog*) const {
  for (const ON_Curve* curve : m_curve)
    if (!curve || !curve->IsValid()) return false;
  return m_curve[0]->Dimension() == m_curve[1]->Dimension();
}

ON_Interval ON_SumSurface::Domain(int dir) const {
  // A direction other than 0 or 1, or a missing curve, gives an empty interval.
  if ((dir != 0 && dir != 1) || !m_curve[dir]) return ON_Interval();
  return m_curve[dir]->Domain();
}

bool ON_SumSurface::SetDomain(int dir, double t0, double t1) {
  if ((dir != 0 && dir != 1) || !m_curve[dir]) return false;
  return m_curve[dir]->SetDomain(t0, t1);
}

int ON_SumSurface::SpanCount(int dir) const {
  if ((dir != 0 && dir != 1) || !m_curve[dir]) return 0;
  return m_curve[dir]->SpanCount();
}

bool ON_SumSurface::GetSpanVector(int dir, double* span_vector) const {
  if ((dir != 0 && dir != 1) || !m_curve[dir]) return false;
  return m_curve[dir]->GetSpanVector(span_vector);
}

int ON_SumSurface::Degree(int dir) const {
  if ((dir != 0 && dir != 1) || !m_curve[dir]) return 0;
  return m_curve[dir]->Degree();
}

bool ON_SumSurface::Evaluate(double s, double t, int der_count, int v_stride, double* v, int,
                             int*) const {
  // Only the point itself is produced: any request for derivatives fails, as does a null output or
  // a missing curve.
  if (der_count != 0 || !v || !m_curve[0] || !m_curve[1]) return false;
  const int dim = Dimension();
  // Both curve points are summed as 3-D points, and only the first dim coordinates are written to
  // v.
  if (dim < 1 || dim > 3 || v_stride < dim) return false;
  const ON_3dPoint a = m_curve[0]->PointAt(s);
  const ON_3dPoint b = m_curve[1]->PointAt(t);
  const double p[3] = {a.x + b.x + m_basepoint.x, a.y + b.y + m_basepoint.y,
                       a.z + b.z + m_basepoint.z};
  for (int k = 0; k < dim; k++)
    v[k] = p[k];
  return true;
}

bool ON_SumSurface::Transpose() {
  // Swapping the curves swaps the parameters without moving any point, so the box stays valid.
  std::swap(m_curve[0], m_curve[1]);
  return true;
}

bool ON_SumSurface::Reverse(int dir) {
  if ((dir != 0 && dir != 1) || !m_curve[dir]) return false;
  return m_curve[dir]->Reverse();
}

bool ON_SumSurface::Transform(const ON_Xform& xform) {
  // Only the linear part moves the curves; the translation goes into the base point, so that
  // it is applied once and not twice.
  if (!m_curve[0] || !m_curve[1]) return false;
  // For a pure translation by T = (1, 0, 0) with base point 0, origin and base both become (1, 0,
  // 0); each curve moves 1 in x, so their sum moves 2, and the new base point (-1, 0, 0) brings
  // the net shift back to 1.
  const ON_3dPoint origin = xform * ON_3dPoint(0.0, 0.0, 0.0);
  const ON_3dPoint base = xform * ON_3dPoint(m_basepoint.x, m_basepoint.y, m_basepoint.z);
  if (!m_curve[0]->Transform(xform) || !m_curve[1]->Transform(xform)) return false;
  // Each transformed curve picked up the translation once; the sum must carry it once only.
  m_basepoint =
      ON_3dVector(base.x - 2.0 * origin.x, base.y - 2.0 * origin.y, base.z - 2.0 * origin.z);
  // The cached box no longer matches the moved surface, so it is reset to an empty box.
  m_bbox = ON_BoundingBox();
  return true;
}

int ON_SumSurface::HasNurbForm() const {
  // IsValid guarantees both curves exist, which the loop relies on when it calls through them.
  if (!IsValid()) return 0;
  int result = 1;
  for (const ON_Curve* curve : m_curve) {
    const int r = curve->HasNurbForm();
    if (r == 0) return 0;
    // A curve whose NURBS form matches only in shape makes the whole surface shape-only: 1 and 1
    // give 1, 1 and 2 give 2, and any 0 gives 0.
    if (r == 2) result = 2;
  }
  return result;
}

int ON_SumSurface::GetNurbForm(ON_NurbsSurface& nurbs, double tolerance) const {
  if (!IsValid()) return 0;
  ON_NurbsCurve a, b;
  const int ra = m_curve[0]->GetNurbForm(a, tolerance);
  const int rb = m_curve[1]->GetNurbForm(b, tolerance);
  // Both curves are lifted to 3-D so that combine can add full 3-D points whatever the curves' own
  // dimension.
  if (ra < 1 || rb < 1 || !a.ChangeDimension(3) || !b.ChangeDimension(3)) return 0;
  const ON_3dVector base = m_basepoint;
  // combine makes one point from a point of each curve plus the base point, the same sum Evaluate
  // uses.
  auto combine = [&base](const ON_3dPoint& p, const ON_3dPoint& q) {
    return ON_3dPoint(p.x + q.x + base.x, p.y + q.y + base.y, p.z + q.z + base.z);
  };
  if (!nurbs.CreateTensorProduct(a, b, combine)) return 0;
  // The result is only as exact as the weaker of the two curve conversions.
  return (ra == 2 || rb == 2) ? 2 : 1;
}

// ---------------------------------------------------------------------------------------------
// Archive record: chunk 1.0; a missing curve is written as a null class record.

bool ON_SumSurface::Write(ON_BinaryArchive& archive) const {
  // The field order, version, base point, box, then curve 0 and curve 1, is the order Read
  // expects.
  bool ok = archive.Write3dmChunkVersion(1, 0) && archive.WriteVector(m_basepoint) &&
            archive.WriteBoundingBox(m_bbox);
  for (int i = 0; i < 2 && ok; i++)
    ok = archive.WriteObject(m_curve[i]);
  return ok;
}

bool ON_SumSurface::Read(ON_BinaryArchive& archive) {
  // The old curves are deleted first so that each read starts from no curves; a failed read leaves
  // any curves read so far owned by this object.
  Destroy();
  int major = 0, minor = 0;
  // Only major version 1 is accepted; any minor version is read with the 1.0 layout.
  if (!archive.Read3dmChunkVersion(&major, &minor) || major != 1) return false;
  if (!archive.ReadVector(m_basepoint) || !archive.ReadBoundingBox(m_bbox)) return false;
  for (int i = 0; i < 2; i++) {
    ON_Object* object = nullptr;
    const int rc = archive.ReadObject(&object);
    if (rc == 3) continue; // a curve of a class this toolkit does not know: left missing
    // Any other result ends the read, and an object that was made is deleted here because it was
    // never stored.
    if (rc != 1) {
      delete object;
      return false;
    }
    if (!object) continue; // a null record: the curve is missing
    // Cast gives null when the record holds an object that is not a curve, and such a record fails
    // the whole read.
    m_curve[i] = ON_Curve::Cast(object);
    if (!m_curve[i]) {
      delete object;
      return false;
    }
  }
  return true;
}
