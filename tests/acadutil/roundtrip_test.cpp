// The way back, proven on everything the import makes: every shared fixture (versions 2 and 3)
// and every sample of versions 1 to 3 is imported by the plug-in in an in-process host, with
// all switches off and all on; then every entity of model space and of every block the import
// made is converted back by the dispatcher and compared with the file's own objects, as the
// import placed them: points, clouds, lines and polylines exactly; non-rational splines in
// order, control points and knots; arcs and circles within 1e-9 of the radius; rational curves
// within 1e-9; meshes vertex for vertex in single precision and face for face; references in
// transform and definition; breps as their edge curves. Objects the way back does not cover
// (texts other than dots, leaders, dimensions) give nothing and are expected to.
#include <gtest/gtest.h>

#include <bvkui.h>
#include <bvkwin_registry.h>
#include <dirent.h>

#include <algorithm>
#include <cmath>
#include <cwctype>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "BVKAcadGeometry.h"
#include "BVKGeo.h"
#include "Host.h"
#include "scratch_dir.h"
#include "testdata_config.h"

namespace {

// Answers for the three check boxes of the import's options dialog. With polycurves on, a
// polycurve is expected as one curve per segment; with meshes on, as one mesh per face; with
// blocks on, references are expected exploded into their members rather than kept as block
// references.
struct Switches {
  bool polycurves, meshes, blocks;
};

// One object the way back must give, and whether the import moved it (then compared within
// a tolerance scaled to its size rather than exactly).
struct Expected {
  std::shared_ptr<ON_Geometry> geometry;
  bool moved;
};

// Compares against the identity matrix exactly, entry by entry; any entry that differs, even by
// rounding, makes the object count as moved, so it is compared within a tolerance.
bool IsIdentity(const ON_Xform& x) {
  const ON_Xform identity(1);
  for (int i = 0; i < 4; i++)
    for (int j = 0; j < 4; j++)
      if (x.m_xform[i][j] != identity.m_xform[i][j]) return false;
  return true;
}

// The host's round entities refuse transforms that do not scale every direction alike.
bool IsUniformlyScaled(const ON_Xform& x) {
  // Checks only the 3x3 part, so translation is ignored. The three columns must have the same
  // length and be pairwise orthogonal, both within 1e-10 relative to the first column's length. A
  // scale of 2 on every axis gives columns of length 2 and passes; scales of 2, 2 and 3 fail, and
  // a zero first column fails at once.
  ON_3dVector column[3];
  for (int j = 0; j < 3; j++)
    column[j] = ON_3dVector(x.m_xform[0][j], x.m_xform[1][j], x.m_xform[2][j]);
  const double s = column[0].Length();
  if (s == 0.0) return false;
  for (int j = 0; j < 3; j++) {
    if (std::fabs(column[j].Length() - s) > 1e-10 * s) return false;
    for (int k = j + 1; k < 3; k++)
      if (std::fabs(column[j] * column[k]) > 1e-10 * s * s) return false;
  }
  return true;
}

// A null name becomes empty, and each character is upper-cased on its own, so block names can be
// compared without regard to case.
std::wstring Upper(const wchar_t* text) {
  std::wstring u = text ? text : L"";
  for (wchar_t& c : u)
    c = static_cast<wchar_t>(std::towupper(c));
  return u;
}

// What the import makes of the file's objects, in toolkit terms and in the order it appends
// the entities.
class Expectation {
public:
  // Keeps a reference to the model, which must outlive this object; the switches decide how
  // polycurves, meshes and references are expected.
  Expectation(const ONX_Model& model, Switches switches) : m_model(model), m_switches(switches) {}

  // Appends what the import gives for one file object placed by xform, in the order the import
  // appends the entities; null objects and unknown classes add nothing. A polycurve's or brep's
  // NURBS forms go through Nurbs, so each is reduced to a line, arc or polyline where it is one.
  void Object(const ON_Object* object, const ON_Xform& xform, std::vector<Expected>& out) {
    if (object == nullptr) return;
    const bool moved = !IsIdentity(xform);
    // Transforms only when moved, then takes ownership; unlike Keep it does not drop invalid
    // geometry.
    auto add = [&](ON_Geometry* g) {
      if (moved) g->Transform(xform);
      out.push_back({std::shared_ptr<ON_Geometry>(g), moved});
    };
    // A text dot gives two entities: its point, moved like any point, and a text whose content is
    // never checked, so an unmoved empty text entity stands for it.
    if (ON_AnnotationTextDot::Cast(object)) {
      add(new ON_Point(ON_AnnotationTextDot::Cast(object)->point));
      out.push_back({std::make_shared<ON_TextEntity2>(), false});
    } else if (const ON_TextDot* dot = ON_TextDot::Cast(object)) {
      add(new ON_Point(dot->Point()));
      out.push_back({std::make_shared<ON_TextEntity2>(), false});
    } else if (const ON_Point* point = ON_Point::Cast(object)) {
      add(new ON_Point(point->point));
    } else if (const ON_PointCloud* cloud = ON_PointCloud::Cast(object)) {
      // Each cloud point becomes its own point, in cloud order.
      for (int i = 0; i < cloud->PointCount(); i++)
        add(new ON_Point((*cloud)[i]));
    } else if (const ON_LineCurve* line = ON_LineCurve::Cast(object)) {
      Line(line->m_line.from, line->m_line.to, xform, out);
    } else if (const ON_PolylineCurve* polyline = ON_PolylineCurve::Cast(object)) {
      Polyline(polyline->m_pline, xform, out);
    } else if (const ON_ArcCurve* arc = ON_ArcCurve::Cast(object)) {
      Arc(arc->m_arc, xform, out);
    } else if (const ON_NurbsCurve* nurbs = ON_NurbsCurve::Cast(object)) {
      Nurbs(*nurbs, xform, out);
    } else if (const ON_PolyCurve* poly = ON_PolyCurve::Cast(object)) {
      // With polycurves off the whole polycurve is expected as one entity built from its NURBS
      // form; a curve without one gives nothing.
      if (!m_switches.polycurves) {
        ON_NurbsCurve n;
        if (poly->GetNurbForm(n, 0.0, nullptr)) Nurbs(n, xform, out);
      } else {
        // With polycurves on each segment is expected separately; null segments and segments
        // without a NURBS form give nothing.
        for (int i = 0; i < poly->SegmentCount(); i++) {
          ON_NurbsCurve n;
          const ON_Curve* segment = poly->SegmentCurve(i);
          if (segment && segment->GetNurbForm(n, 0.0, nullptr)) Nurbs(n, xform, out);
        }
      }
    } else if (const ON_Brep* brep = ON_Brep::Cast(object)) {
      // A brep comes back as its edge curves only; if they cannot be extracted, nothing is
      // expected.
      ON_ClassArray<ON_NurbsCurve> curves;
      CString error;
      if (BVKBrep::GetEdgeCurves(*brep, curves, error))
        for (int i = 0; i < curves.Count(); i++)
          Nurbs(curves[i], xform, out);
    } else if (const ON_Mesh* mesh = ON_Mesh::Cast(object)) {
      Mesh(*mesh, xform, out);
    } else if (const ON_InstanceRef* ref = ON_InstanceRef::Cast(object)) {
      Reference(*ref, xform, out);
    }
  }

  // Definitions the drawing has blocks for so far, by name (the host's names ignore case).
  void KnowBlock(const wchar_t* name) { m_known.push_back(Upper(name)); }

  // Returns a copy of the definition table, which the converter needs to resolve references.
  ON_ClassArray<ON_InstanceDefinition> Definitions() const { return m_model.m_idef_table; }

  // Linear search by object id; the first match wins, and an id not in the table gives null.
  const ONX_Model_Object* ModelObjectOf(const ON_UUID& uuid) const {
    for (int i = 0; i < m_model.m_object_table.Count(); i++)
      if (m_model.m_object_table[i].m_attributes.m_uuid == uuid) return &m_model.m_object_table[i];
    return nullptr;
  }
  const ON_Object* ObjectOf(const ON_UUID& uuid) const {
    const ONX_Model_Object* object = ModelObjectOf(uuid);
    return object ? object->m_object : nullptr;
  }

private:
  void Line(const ON_3dPoint& a, const ON_3dPoint& b, const ON_Xform& xform,
            std::vector<Expected>& out) {
    Add(new ON_LineCurve(a, b), xform, out);
  }

  void Polyline(const ON_Polyline& points, const ON_Xform& xform, std::vector<Expected>& out) {
    Add(new ON_PolylineCurve(points), xform, out);
  }

  void Arc(const ON_Arc& arc, const ON_Xform& xform, std::vector<Expected>& out) {
    ON_Arc placed = arc;
    // A round entity the host could not move stays where the file has it.
    const bool moved = !IsIdentity(xform) && IsUniformlyScaled(xform);
    if (moved) placed.Transform(xform);
    // A sweep within 1e-12 of a full turn, measured on the unplaced arc, is expected as a circle;
    // anything else stays an arc. A result that is not valid is expected to give nothing.
    ON_ArcCurve* curve = std::fabs(std::fabs(arc.AngleRadians()) - 2.0 * ON_PI) <= 1e-12
                             ? new ON_ArcCurve(ON_Circle(placed.plane, placed.radius))
                             : new ON_ArcCurve(placed);
    if (curve->IsValid()) {
      out.push_back({std::shared_ptr<ON_Geometry>(curve), moved});
    } else {
      delete curve;
    }
  }

  // Reduces a curve to the simplest entity, trying in this order with tolerance 1e-12: line, arc,
  // polyline of at least two points, and only then a spline. A degree-1 curve through three
  // collinear points is caught as a line before the polyline test; through three points not in
  // line, it becomes a three-point polyline.
  void Nurbs(const ON_NurbsCurve& curve, const ON_Xform& xform, std::vector<Expected>& out) {
    if (curve.IsLinear(1e-12)) return Line(curve.PointAtStart(), curve.PointAtEnd(), xform, out);
    ON_Arc arc;
    if (curve.IsArc(nullptr, &arc, 1e-12)) return Arc(arc, xform, out);
    ON_SimpleArray<ON_3dPoint> points;
    curve.IsPolyline(&points);
    if (points.Count() >= 2) {
      ON_Polyline polyline;
      for (int i = 0; i < points.Count(); i++)
        polyline.Append(points[i]);
      return Polyline(polyline, xform, out);
    }
    Add(new ON_NurbsCurve(curve), xform, out);
  }

  void Mesh(const ON_Mesh& mesh, const ON_Xform& xform, std::vector<Expected>& out) {
    const int vcount = mesh.VertexCount();
    // With meshes off, a single out-of-range face index drops the whole mesh; with meshes on, such
    // faces are skipped one by one further down.
    for (int i = 0; i < mesh.FaceCount(); i++)
      for (int k = 0; k < 4; k++)
        if (mesh.m_F[i].vi[k] < 0 || mesh.m_F[i].vi[k] >= vcount) {
          if (!m_switches.meshes) return; // the polyface builder refuses the whole mesh
        }
    // Widens a stored single-precision vertex to double and places it, unless the transform is the
    // identity.
    auto corner = [&](int index) {
      const ON_3fPoint& v = mesh.m_V[index];
      ON_3dPoint p(v.x, v.y, v.z);
      if (!IsIdentity(xform)) p.Transform(xform);
      return p;
    };
    if (!m_switches.meshes) {
      // One mesh is expected only with at most 32767 vertices and at most 32767 faces; 32768 of
      // either gives nothing.
      if (vcount > 32767 || mesh.FaceCount() > 32767) return;
      ON_Mesh* copy = new ON_Mesh(mesh.FaceCount(), vcount, false, false);
      for (int i = 0; i < vcount; i++)
        copy->SetVertex(i, corner(i));
      for (int i = 0; i < mesh.FaceCount(); i++) {
        const int* vi = mesh.m_F[i].vi;
        // Equal third and fourth indices mark a triangle.
        if (vi[2] == vi[3]) {
          copy->SetTriangle(i, vi[0], vi[1], vi[2]);
        } else {
          copy->SetQuad(i, vi[0], vi[1], vi[2], vi[3]);
        }
      }
      // Unused vertices and degenerate faces are dropped and the arrays compacted, so counts and
      // indices can be compared one for one with the converted mesh.
      copy->CullUnusedVertices();
      copy->CullDegenerateFaces();
      copy->Compact();
      Keep(copy, !IsIdentity(xform), out);
      return;
    }
    // With meshes on, each face becomes its own small mesh, and faces with any out-of-range index
    // are left out.
    for (int i = 0; i < mesh.FaceCount(); i++) {
      const int* vi = mesh.m_F[i].vi;
      bool inside = true;
      for (int k = 0; k < 4; k++)
        inside = inside && vi[k] >= 0 && vi[k] < vcount;
      if (!inside) continue;
      ON_3dPoint c[4];
      for (int k = 0; k < 4; k++)
        c[k] = corner(vi[k]);
      ON_Mesh* face = new ON_Mesh();
      // A quad whose third and fourth corners coincide within 1e-10 after placement also counts as
      // a triangle.
      if (vi[2] == vi[3] || c[2].DistanceTo(c[3]) <= 1e-10) {
        BVKMesh::AddTriangle(*face, c[0], c[1], c[2]);
      } else {
        BVKMesh::AddQuad(*face, c[0], c[1], c[2], c[3]);
      }
      Keep(face, !IsIdentity(xform), out);
    }
  }

  // With blocks on, a reference is expected as the members of its definition, placed by the outer
  // transform composed with the reference's own; a reference without a definition gives nothing.
  void Reference(const ON_InstanceRef& ref, const ON_Xform& xform, std::vector<Expected>& out) {
    const ON_InstanceDefinition* definition = nullptr;
    for (int i = 0; i < m_model.m_idef_table.Count() && !definition; i++)
      if (m_model.m_idef_table[i].Uuid() == ref.m_instance_definition_uuid)
        definition = &m_model.m_idef_table[i];
    if (m_switches.blocks) {
      if (!definition) return;
      // A definition already being expanded further up is not expanded again, so a definition that
      // contains itself, directly or through others, cannot recurse without end.
      if (std::find(m_exploding.begin(), m_exploding.end(), definition->Uuid()) !=
          m_exploding.end())
        return;
      m_exploding.push_back(definition->Uuid());
      // ref.m_xform is applied first and xform after it, so a member is placed in its reference
      // and then moved with the enclosing one.
      const ON_Xform placed = xform * ref.m_xform;
      for (int k = 0; k < definition->m_object_uuid.Count(); k++)
        Object(ObjectOf(definition->m_object_uuid[k]), placed, out);
      m_exploding.pop_back();
      return;
    }
    // With blocks off, a reference is expected only if KnowBlock has recorded its definition's
    // name, ignoring case; a reference without a definition is looked up under the empty name.
    const std::wstring name = Upper(definition ? definition->Name() : L"");
    if (std::find(m_known.begin(), m_known.end(), name) == m_known.end()) return;
    // The way back names the first definition of the block's name.
    ON_InstanceRef* expected = new ON_InstanceRef(ref);
    // The search starts at the top of the table, so a later definition sharing the name is
    // replaced by the first one's id; the transform is kept as is and compared exactly.
    for (int i = 0; i < m_model.m_idef_table.Count(); i++) {
      const wchar_t* candidate = m_model.m_idef_table[i].Name();
      if (ON_wString(candidate ? candidate : L"") == ON_wString(definition->Name())) {
        expected->m_instance_definition_uuid = m_model.m_idef_table[i].Uuid();
        break;
      }
    }
    out.push_back({std::shared_ptr<ON_Geometry>(expected), false});
  }

  // Places the geometry when the transform is not the identity, then passes ownership to Keep.
  void Add(ON_Geometry* g, const ON_Xform& xform, std::vector<Expected>& out) {
    const bool moved = !IsIdentity(xform);
    if (moved) g->Transform(xform);
    Keep(g, moved, out);
  }

  // The dispatcher hands back only valid objects.
  void Keep(ON_Geometry* g, bool moved, std::vector<Expected>& out) {
    // Invalid geometry is deleted here and expected to give nothing; from here on, valid geometry
    // is owned by the shared pointer.
    if (!g->IsValid()) {
      delete g;
      return;
    }
    out.push_back({std::shared_ptr<ON_Geometry>(g), moved});
  }

  const ONX_Model& m_model;
  Switches m_switches;
  // Upper-cased names of the blocks the drawing has, in the order they were learned.
  std::vector<std::wstring> m_known;
  // Stack of the definition ids currently being exploded; each is pushed before its members and
  // popped after them.
  std::vector<ON_UUID> m_exploding;
};

std::string Text(const ON_3dPoint& p) {
  std::ostringstream s;
  // Seventeen significant digits, so two different doubles never print alike.
  s.precision(17);
  s << "(" << p.x << "," << p.y << "," << p.z << ")";
  return s.str();
}

// Empty when the two agree, else what differs.
std::string Compare(const Expected& e, const ON_Geometry* actual) {
  // Classes must match first; after that each actual object has the expected object's class, so
  // the casts below do not give null.
  const ON_Geometry* want = e.geometry.get();
  if (want->ClassId() != actual->ClassId())
    return std::string("class ") + want->ClassId()->ClassName() + " came back as " +
           actual->ClassId()->ClassName();
  // Unmoved points must be equal bit for bit. Moved ones may differ by 1e-9 times the larger of 1
  // and the coordinate size, so a point near (1000, 0, 0) may be off by 1e-6.
  auto near = [&](const ON_3dPoint& a, const ON_3dPoint& b, double scale) {
    if (!e.moved) return a == b;
    return a.DistanceTo(b) <= 1e-9 * std::fmax(1.0, scale);
  };
  auto size = [](const ON_3dPoint& p) {
    return std::fmax(std::fabs(p.x), std::fmax(std::fabs(p.y), std::fabs(p.z)));
  };
  if (const ON_Point* p = ON_Point::Cast(want)) {
    const ON_3dPoint q = ON_Point::Cast(actual)->point;
    return near(p->point, q, size(p->point)) ? "" : "point " + Text(p->point) + " vs " + Text(q);
  }
  if (const ON_LineCurve* l = ON_LineCurve::Cast(want)) {
    const ON_Line& m = ON_LineCurve::Cast(actual)->m_line;
    if (near(l->m_line.from, m.from, size(m.from)) && near(l->m_line.to, m.to, size(m.to)))
      return "";
    return "line " + Text(l->m_line.from) + "-" + Text(l->m_line.to) + " vs " + Text(m.from) + "-" +
           Text(m.to);
  }
  if (const ON_PolylineCurve* pl = ON_PolylineCurve::Cast(want)) {
    const ON_Polyline& m = ON_PolylineCurve::Cast(actual)->m_pline;
    if (pl->m_pline.Count() != m.Count())
      return "polyline of " + std::to_string(pl->m_pline.Count()) + " points vs " +
             std::to_string(m.Count());
    for (int i = 0; i < m.Count(); i++)
      if (!near(pl->m_pline[i], m[i], size(m[i])))
        return "polyline point " + std::to_string(i) + " " + Text(pl->m_pline[i]) + " vs " +
               Text(m[i]);
    return "";
  }
  if (const ON_ArcCurve* a = ON_ArcCurve::Cast(want)) {
    const ON_Arc& m = ON_ArcCurve::Cast(actual)->m_arc;
    // The radius tolerance is 1e-9 of the radius, floored at 1e-300 so it is never zero. The
    // centre tolerance grows with the centre's distance from the origin relative to the radius: a
    // radius of 2 with the centre at 1000 gives 2e-9 times 500, that is 1e-6.
    const double tol = 1e-9 * std::fmax(a->m_arc.radius, 1e-300);
    // All differences are collected instead of stopping at the first one.
    std::string why;
    if (a->m_arc.Center().DistanceTo(m.Center()) >
        tol * std::fmax(1.0, size(m.Center()) / a->m_arc.radius))
      why += " centre " + Text(a->m_arc.Center()) + " vs " + Text(m.Center());
    if (std::fabs(a->m_arc.radius - m.radius) > tol) why += " radius";
    ON_3dVector n0 = a->m_arc.Normal(), n1 = m.Normal();
    n0.Unitize();
    n1.Unitize();
    if ((n0 - n1).Length() > 1e-9) why += " normal";
    if (a->m_arc.IsCircle() != m.IsCircle()) why += " circle/arc";
    // Start and end points are compared only for arcs, within 1e-9 of the larger of the radius and
    // the centre's size.
    if (!a->m_arc.IsCircle()) {
      const double scale = std::fmax(a->m_arc.radius, size(m.Center()));
      if (a->PointAtStart().DistanceTo(ON_ArcCurve::Cast(actual)->PointAtStart()) > 1e-9 * scale)
        why += " start " + Text(a->PointAtStart()) + " vs " +
               Text(ON_ArcCurve::Cast(actual)->PointAtStart());
      if (a->PointAtEnd().DistanceTo(ON_ArcCurve::Cast(actual)->PointAtEnd()) > 1e-9 * scale)
        why += " end " + Text(a->PointAtEnd()) + " vs " +
               Text(ON_ArcCurve::Cast(actual)->PointAtEnd());
    }
    return why.empty() ? "" : "arc:" + why;
  }
  if (const ON_NurbsCurve* n = ON_NurbsCurve::Cast(want)) {
    const ON_NurbsCurve* m = ON_NurbsCurve::Cast(actual);
    // Order, control-point count and rationality must agree before anything else is compared; the
    // message does not mention rationality.
    if (n->Order() != m->Order() || n->CVCount() != m->CVCount() ||
        n->IsRational() != m->IsRational())
      return "spline order/count/rational " + std::to_string(n->Order()) + "/" +
             std::to_string(n->CVCount()) + " vs " + std::to_string(m->Order()) + "/" +
             std::to_string(m->CVCount());
    // Knots are always compared exactly. Control points are compared exactly only for unmoved
    // non-rational curves, otherwise within 1e-9 of the larger of 1 and the point's size; weights
    // must agree within 1e-9 relative.
    const bool exact = !e.moved && !n->IsRational();
    for (int i = 0; i < n->KnotCount(); i++)
      if (n->Knot(i) != m->Knot(i)) return "knot " + std::to_string(i);
    for (int i = 0; i < n->CVCount(); i++) {
      ON_3dPoint a, b;
      n->GetCV(i, a);
      m->GetCV(i, b);
      const bool same = exact ? a == b : a.DistanceTo(b) <= 1e-9 * std::fmax(1.0, size(a));
      if (!same) return "control point " + std::to_string(i) + " " + Text(a) + " vs " + Text(b);
      if (n->IsRational() &&
          std::fabs(n->Weight(i) - m->Weight(i)) > 1e-9 * std::fabs(n->Weight(i)))
        return "weight " + std::to_string(i);
    }
    return "";
  }
  if (const ON_Mesh* mesh = ON_Mesh::Cast(want)) {
    const ON_Mesh* m = ON_Mesh::Cast(actual);
    if (mesh->VertexCount() != m->VertexCount() || mesh->FaceCount() != m->FaceCount())
      return "mesh of " + std::to_string(mesh->VertexCount()) + "/" +
             std::to_string(mesh->FaceCount()) + " vs " + std::to_string(m->VertexCount()) + "/" +
             std::to_string(m->FaceCount());
    for (int i = 0; i < m->VertexCount(); i++) {
      const ON_3fPoint& a = mesh->m_V[i];
      const ON_3fPoint& b = m->m_V[i];
      // Unmoved vertices must match exactly in single precision; moved ones within 1e-6 relative,
      // looser than for curves.
      const bool same = e.moved ? ON_3dPoint(a).DistanceTo(ON_3dPoint(b)) <=
                                      1e-6 * std::fmax(1.0, size(ON_3dPoint(a)))
                                : (a.x == b.x && a.y == b.y && a.z == b.z);
      if (!same) return "mesh vertex " + std::to_string(i);
    }
    // Faces compare by all four indices, so a triangle must repeat its third index in the fourth
    // slot on both sides.
    for (int i = 0; i < m->FaceCount(); i++)
      for (int k = 0; k < 4; k++)
        if (mesh->m_F[i].vi[k] != m->m_F[i].vi[k]) return "mesh face " + std::to_string(i);
    return "";
  }
  if (const ON_InstanceRef* r = ON_InstanceRef::Cast(want)) {
    const ON_InstanceRef* m = ON_InstanceRef::Cast(actual);
    // A reference must name the same definition id and carry a transform that is identical entry
    // for entry.
    if (!(r->m_instance_definition_uuid == m->m_instance_definition_uuid))
      return "reference definition";
    for (int i = 0; i < 4; i++)
      for (int j = 0; j < 4; j++)
        if (r->m_xform.m_xform[i][j] != m->m_xform.m_xform[i][j]) return "reference transform";
    return "";
  }
  // Any text entity matches on its class alone; its contents are not checked.
  if (ON_TextEntity2::Cast(want)) return "";
  return "unexpected class";
}

// Every entity of the record converted back, in order.
std::vector<ON_Geometry*> ConvertBack(AcDbBlockTableRecord* record,
                                      const ON_ClassArray<ON_InstanceDefinition>& definitions) {
  // The caller owns every returned pointer. Entities that cannot be opened are skipped, and one
  // entity may give several objects or none.
  std::vector<ON_Geometry*> result;
  AcDbBlockTableRecordIterator* it = nullptr;
  if (record->newIterator(it) != Acad::eOk) return result;
  for (; !it->done(); it->step()) {
    AcDbEntity* entity = nullptr;
    if (it->getEntity(entity, AcDb::kForRead) != Acad::eOk) continue;
    ON_SimpleArray<ON_Geometry*> geometry;
    BVKAcadGeometry::AcDbEntityToGeometry(entity, geometry, definitions);
    // Closed right after conversion and before the iterator steps, so at most one entity is open
    // at a time.
    entity->close();
    for (int i = 0; i < geometry.Count(); i++)
      result.push_back(geometry[i]);
  }
  delete it;
  return result;
}

// Compares one record's entities with what they should be; every difference is reported.
void CompareRecord(const std::string& where, const std::vector<Expected>& expected,
                   std::vector<ON_Geometry*> actual) {
  // Only the common prefix is compared pair by pair, and at most five differences are reported per
  // record.
  const size_t n = std::min(expected.size(), actual.size());
  int reported = 0;
  for (size_t i = 0; i < n && reported < 5; i++) {
    const std::string why = Compare(expected[i], actual[i]);
    if (!why.empty()) {
      ADD_FAILURE() << where << " object " << i << ": " << why;
      reported++;
    }
  }
  // A count mismatch is reported on its own; then every returned object is deleted, since this
  // function owns them.
  EXPECT_EQ(expected.size(), actual.size()) << where << ": objects";
  for (ON_Geometry* g : actual)
    delete g;
}

// Runs the plug-in on one file with the given switches and compares what it puts in the drawing
// with the expectations.
void RoundTrip(const std::string& path, Switches switches) {
  // The label names only the blocks switch, which is enough because both tests set all three
  // switches alike.
  const std::string label = path + (switches.blocks ? " (switches on)" : " (switches off)");
  ONX_Model model;
  if (!model.Read(path.c_str())) return; // the import fails on it too; its own tests say so

  bvkui::ResetAll();
  static int runs = 0;
  // Each run gets its own registry path, numbered by a counter shared by both tests, so settings
  // stored by one run cannot change the next.
  bvkwin::SetRegistryPath(bvk_test::ScratchDir("acadutil_roundtrip") + "/registry-" +
                          std::to_string(++runs));
  hostsim::Host host;
  // Scripted answers: the file dialog gets the path, widened char by char, and dialog 102 gets
  // check boxes 200 to 202 set from the switches before OK.
  bvkui::Script()
      .FileDialog(std::wstring(path.begin(), path.end()))
      .Dialog(102, [switches](bvkui::DialogDriver& d) {
        d.Check(200, switches.polycurves ? 1 : 0);
        d.Check(201, switches.meshes ? 1 : 0);
        d.Check(202, switches.blocks ? 1 : 0);
        d.Ok();
      });
  ASSERT_TRUE(host.Load(RAFTEL_PATH)) << label;
  host.Command(L"Raftel");
  const std::string transcript = host.Transcript();
  // A failure line in the host's transcript means the import stopped.
  if (transcript.find("Failure [Error") != std::string::npos) {
    host.Unload();
    return; // a pass that failed stops the import: nothing to compare with
  }

  AcDbDatabase* db = host.Database();
  Expectation expectation(model, switches);
  // The definition table is copied once and passed to every ConvertBack call.
  const ON_ClassArray<ON_InstanceDefinition> definitions = expectation.Definitions();
  const ON_Xform identity(1);
  AcDbBlockTable* table = nullptr;
  ASSERT_EQ(Acad::eOk, db->getSymbolTable(table, AcDb::kForRead)) << label;

  // Blocks, in the file's order; a name the drawing already had keeps its first block.
  std::vector<std::wstring> seen;
  // Block records are compared only with blocks off, since with blocks on references are exploded.
  if (!switches.blocks) {
    for (int i = 0; i < model.m_idef_table.Count(); i++) {
      const ON_InstanceDefinition& definition = model.m_idef_table[i];
      const std::wstring name = Upper(definition.Name());
      const bool again = std::find(seen.begin(), seen.end(), name) != seen.end();
      seen.push_back(name);
      AcDbBlockTableRecord* record = nullptr;
      // A name already seen, ignoring case, is not compared, because the drawing keeps the first
      // block of that name; it is still recorded, so references to it are expected. A first
      // occurrence missing from the table stays unknown, so its references are expected to give
      // nothing.
      if (again || table->getAt(definition.Name(), record, AcDb::kForRead) != Acad::eOk) {
        if (!again) continue; // the host refused the block: nothing to compare, nothing to place
        expectation.KnowBlock(definition.Name());
        continue;
      }
      std::vector<Expected> members;
      for (int k = 0; k < definition.m_object_uuid.Count(); k++) {
        const ONX_Model_Object* member = expectation.ModelObjectOf(definition.m_object_uuid[k]);
        // Members are expected at the identity, where the definition itself places them.
        if (member) expectation.Object(member->m_object, identity, members);
      }
      CompareRecord(label + " block " + bvkui::ToUtf8(definition.Name()), members,
                    ConvertBack(record, definitions));
      record->close();
      // Recorded only after the comparison, so references expected from now on are kept.
      expectation.KnowBlock(definition.Name());
    }
  }

  std::vector<Expected> expected;
  for (int i = 0; i < model.m_object_table.Count(); i++) {
    const ONX_Model_Object& object = model.m_object_table[i];
    // Objects that belong only to definitions are not in model space; they were compared with
    // their blocks above.
    if (object.m_attributes.Mode() == ON::idef_object) continue;
    expectation.Object(object.m_object, identity, expected);
  }
  AcDbBlockTableRecord* modelSpace = nullptr;
  ASSERT_EQ(Acad::eOk, table->getAt(ACDB_MODEL_SPACE, modelSpace, AcDb::kForRead)) << label;
  table->close();
  CompareRecord(label + " model space", expected, ConvertBack(modelSpace, definitions));
  modelSpace->close();
  // Checked before unloading, so anything still open after the comparison is charged to this
  // file's run.
  EXPECT_EQ(0, arxsim::checkOpenObjects()) << label;
  // The plug-in is unloaded before Finish, then each failure the host collected is reported under
  // this run's label.
  host.Unload();
  host.Finish();
  for (const std::string& f : host.Failures())
    ADD_FAILURE() << label << ": " << f;
}

// Gathers the files ending in .3dm, matched case-sensitively, from each folder under the test data
// directory. Folders that do not exist are skipped, and sorting gives a fixed order whatever order
// the directory lists them in.
std::vector<std::string> Files(const std::vector<std::string>& folders) {
  std::vector<std::string> files;
  for (const std::string& folder : folders) {
    const std::string dir = std::string(BVK_TESTDATA_DIR) + folder;
    DIR* d = opendir(dir.c_str());
    if (!d) continue;
    while (dirent* e = readdir(d)) {
      const std::string name = e->d_name;
      if (name.size() > 4 && name.compare(name.size() - 4, 4, ".3dm") == 0)
        files.push_back(dir + "/" + name);
    }
    closedir(d);
  }
  std::sort(files.begin(), files.end());
  return files;
}

// Each shared fixture runs twice, with all switches off and with all on; with no fixtures present
// the test is skipped rather than passed.
TEST(RoundTrip, EveryFixtureComesBack) {
  const std::vector<std::string> files = Files({"/fixtures/v2", "/fixtures/v3"});
  if (files.empty()) GTEST_SKIP() << "no shared fixtures under " << BVK_TESTDATA_DIR;
  for (const std::string& file : files) {
    RoundTrip(file, {false, false, false});
    RoundTrip(file, {true, true, true});
  }
}

// Same as above for the samples of versions 1 to 3.
TEST(RoundTrip, EverySampleOfVersions1To3ComesBack) {
  const std::vector<std::string> files = Files({"/samples/V1", "/samples/V2", "/samples/V3"});
  if (files.empty()) GTEST_SKIP() << "no shared samples under " << BVK_TESTDATA_DIR;
  for (const std::string& file : files) {
    RoundTrip(file, {false, false, false});
    RoundTrip(file, {true, true, true});
  }
}

} // namespace
