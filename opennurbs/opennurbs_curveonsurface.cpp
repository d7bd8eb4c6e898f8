// ON_CurveOnSurface: deep copies, evaluation through the surface and the archive record
// (three class records, no version byte).
#include "opennurbs_curveonsurface.h"

#include "opennurbs_archive.h"
#include "opennurbs_surface.h"

// Keeps a parameter-space curve m_c2, an optional space curve m_c3 and a surface m_s, and owns all
// three; Destroy deletes them together. Domain, spans and degree come from m_c2, and dimension
// comes from m_c3 or else from the surface. A point is found by evaluating m_c2 for (u,v) and then
// the surface there. Copies duplicate each piece through DuplicateCurve and DuplicateSurface. The
// record is the m_c2 object, an int flag for m_c3, m_c3 when the flag is set, then the surface,
// and Read takes the pieces back in that order.
ON_OBJECT_IMPLEMENT(ON_CurveOnSurface, ON_Curve, "4ED7D4D8-E947-11d3-BFE5-0010830122F0");

ON_CurveOnSurface::ON_CurveOnSurface(ON_Curve* c2, ON_Curve* c3, ON_Surface* s)
    : m_c2(c2), m_c3(c3), m_s(s) {}

// The members start null from their initialisers, so the assignment's Destroy deletes nothing
// before the pieces are duplicated.
ON_CurveOnSurface::ON_CurveOnSurface(const ON_CurveOnSurface& src) : ON_Curve(src) {
  *this = src;
}

ON_CurveOnSurface& ON_CurveOnSurface::operator=(const ON_CurveOnSurface& src) {
  // Self-assignment has to return here, because Destroy would delete the very pieces about to be
  // duplicated.
  if (this == &src) return *this;
  ON_Curve::operator=(src);
  Destroy();
  // Each piece is duplicated, never shared, so each object deletes only its own pieces; a null
  // piece stays null.
  m_c2 = src.m_c2 ? src.m_c2->DuplicateCurve() : nullptr;
  m_c3 = src.m_c3 ? src.m_c3->DuplicateCurve() : nullptr;
  m_s = src.m_s ? src.m_s->DuplicateSurface() : nullptr;
  return *this;
}

ON_CurveOnSurface::~ON_CurveOnSurface() {
  Destroy();
}

void ON_CurveOnSurface::Destroy() {
  delete m_c2;
  delete m_c3;
  delete m_s;
  m_c2 = nullptr;
  m_c3 = nullptr;
  m_s = nullptr;
}

bool ON_CurveOnSurface::IsValid(ON_TextLog* text_log) const {
  // m_c2 must be two-dimensional because its point is read as (u,v); m_c3 is optional and is
  // checked only when present.
  if (!m_c2 || !m_s || m_c2->Dimension() != 2 || !m_c2->IsValid(text_log) ||
      !m_s->IsValid(text_log))
    return false;
  return !m_c3 || m_c3->IsValid(text_log);
}

int ON_CurveOnSurface::Dimension() const {
  if (m_c3) return m_c3->Dimension();
  return m_s ? m_s->Dimension() : 0;
}

ON_Interval ON_CurveOnSurface::Domain() const {
  return m_c2 ? m_c2->Domain() : ON_Interval();
}

bool ON_CurveOnSurface::SetDomain(double t0, double t1) {
  if (!m_c2 || !m_c2->SetDomain(t0, t1)) return false;
  // m_c3 gets the same domain as m_c2 so both keep matching parameters; it is not asked at all
  // when m_c2 refuses.
  return !m_c3 || m_c3->SetDomain(t0, t1);
}

int ON_CurveOnSurface::SpanCount() const {
  return m_c2 ? m_c2->SpanCount() : 0;
}

bool ON_CurveOnSurface::GetSpanVector(double* span_vector) const {
  return m_c2 && m_c2->GetSpanVector(span_vector);
}

int ON_CurveOnSurface::Degree() const {
  return m_c2 ? m_c2->Degree() : 0;
}

bool ON_CurveOnSurface::Evaluate(double t, int der_count, int v_stride, double* v, int side,
                                 int* hint) const {
  // Only the point is given: any der_count other than 0 returns false.
  if (der_count != 0 || !m_c2 || !m_s || !v) return false;
  double uv[2] = {0.0, 0.0};
  // The 2-D curve writes its (u,v) into uv with stride 2; side and hint pass through to it, and
  // side also passes to the surface.
  if (!m_c2->Evaluate(t, 0, 2, uv, side, hint)) return false;
  return m_s->Evaluate(uv[0], uv[1], 0, v_stride, v, side);
}

bool ON_CurveOnSurface::Reverse() {
  if (!m_c2 || !m_c2->Reverse()) return false;
  return !m_c3 || m_c3->Reverse();
}

bool ON_CurveOnSurface::Transform(const ON_Xform& xform) {
  // The parameter curve lives in (u,v) space, so only the surface and the space curve are moved.
  if (!m_s || !m_s->Transform(xform)) return false;
  return !m_c3 || m_c3->Transform(xform);
}

bool ON_CurveOnSurface::Write(ON_BinaryArchive& archive) const {
  // Nothing is written for an invalid curve, so *m_c2 and *m_s below are never null.
  if (!IsValid()) return false;
  bool ok = archive.WriteObject(*m_c2) && archive.WriteInt(m_c3 ? 1 : 0);
  if (ok && m_c3) ok = archive.WriteObject(*m_c3);
  return ok && archive.WriteObject(*m_s);
}

namespace {

// One class record that must hold an object of class T.
template <class T> bool ReadPiece(ON_BinaryArchive& archive, T*& piece) {
  ON_Object* object = nullptr;
  // Any result other than 1 counts as failure, and whatever ReadObject may have made is freed.
  if (archive.ReadObject(&object) != 1) {
    delete object;
    return false;
  }
  // An object of another class is deleted too, so piece is set only when the class matches.
  piece = T::Cast(object);
  if (!piece) {
    delete object;
    return false;
  }
  return true;
}

} // namespace

bool ON_CurveOnSurface::Read(ON_BinaryArchive& archive) {
  // The old pieces are freed first, and on failure Destroy runs again so that no partly read piece
  // stays.
  Destroy();
  int has_c3 = 0;
  bool ok = ReadPiece(archive, m_c2) && archive.ReadInt(&has_c3);
  if (ok && has_c3) ok = ReadPiece(archive, m_c3);
  ok = ok && ReadPiece(archive, m_s);
  if (!ok) Destroy();
  return ok;
}
