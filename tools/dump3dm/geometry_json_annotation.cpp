// dump3dm summaries of annotations of both generations, text dots, arrows and instance
// references, with the independent reader's key names where it reports the same thing. Where
// that reader is known to convert or err (text planes, the version 2 angular form, default
// dimension texts), the value is written under a key of its own so that the two are not
// compared.
#include "geometry_json.h"

#include "opennurbs.h"

#include <cmath>

namespace {

// Everything an annotation summary needs, from either generation.
struct AnnotationParts {
  ON::eAnnotationType type = ON::dtNothing;
  ON_Plane plane;
  const ON_SimpleArray<ON_2dPoint>* points = nullptr;
  const wchar_t* user_text = L"";
  bool user_positioned = false;
  bool first_generation = false;
  bool has_arc = false;
  double angle = 0.0;
  double radius = 0.0;

  int Count() const { return points->Count(); }
  ON_2dPoint Plane2d(int i) const {
    return (i >= 0 && i < Count()) ? (*points)[i] : ON_2dPoint(0.0, 0.0);
  }
  ON_3dPoint P(int i) const { return At(Plane2d(i)); }
  ON_3dPoint At(const ON_2dPoint& p) const { return plane.PointAt(p.x, p.y); }
};

AnnotationParts Parts(const ON_Object& object) {
  AnnotationParts parts;
  if (const ON_Annotation* a = ON_Annotation::Cast(&object)) {
    parts.type = a->Type();
    parts.plane = a->Plane();
    parts.points = &a->Points();
    parts.user_text = a->UserText();
    parts.user_positioned = a->UserPositionedText();
    parts.first_generation = true;
    if (const ON_AngularDimension* g = ON_AngularDimension::Cast(&object)) {
      parts.has_arc = true;
      parts.angle = g->Angle();
      parts.radius = g->Radius();
    }
  } else if (const ON_Annotation2* b = ON_Annotation2::Cast(&object)) {
    parts.type = b->Type();
    parts.plane = b->Plane();
    parts.points = &b->Points();
    parts.user_text = b->UserText();
    parts.user_positioned = b->UserPositionedText();
    if (const ON_AngularDimension2* g = ON_AngularDimension2::Cast(&object)) {
      parts.has_arc = true;
      parts.angle = g->Angle();
      parts.radius = g->Radius();
    }
  }
  return parts;
}

void NamedPoint(JsonWriter& json, const char* key, const ON_3dPoint& p) {
  json.Key(key);
  json.Point(p);
}

void LinearPoints(const AnnotationParts& a, JsonWriter& json) {
  const ON_2dPoint mid(0.5 * (a.Plane2d(0).x + a.Plane2d(2).x), a.Plane2d(1).y);
  json.BeginObject();
  NamedPoint(json, "defpt1", a.P(0));
  NamedPoint(json, "arrowpt1", a.P(1));
  NamedPoint(json, "defpt2", a.P(2));
  NamedPoint(json, "arrowpt2", a.P(3));
  NamedPoint(json, "dimline", a.At(mid));
  NamedPoint(json, "textpt", a.user_positioned ? a.P(4) : a.At(mid));
  json.EndObject();
}

void RadialPoints(const AnnotationParts& a, JsonWriter& json) {
  json.BeginObject();
  NamedPoint(json, "centerpt", a.P(0));
  NamedPoint(json, "radiuspt", a.P(1));
  NamedPoint(json, "dimlinept", a.P(2));
  NamedPoint(json, "kneept", a.P(3));
  json.EndObject();
}

// Second generation: apex at the plane origin, start ray along the plane's x axis.
void AngularPoints(const AnnotationParts& a, JsonWriter& json) {
  const double r = a.radius;
  const ON_2dPoint mid(r * std::cos(0.5 * a.angle), r * std::sin(0.5 * a.angle));
  json.BeginObject();
  NamedPoint(json, "centerpt", a.plane.origin);
  NamedPoint(json, "defpt1", a.P(1));
  NamedPoint(json, "defpt2", a.P(2));
  NamedPoint(json, "dimlinept", a.P(3));
  NamedPoint(json, "arrowpt1", a.At(ON_2dPoint(r, 0.0)));
  NamedPoint(json, "arrowpt2", a.At(ON_2dPoint(r * std::cos(a.angle), r * std::sin(a.angle))));
  NamedPoint(json, "textpt", a.user_positioned ? a.P(0) : a.At(mid));
  json.EndObject();
}

void LeaderPoints(const AnnotationParts& a, JsonWriter& json) {
  json.BeginArray();
  for (int i = 0; i < a.Count(); ++i)
    json.Point(a.P(i));
  json.EndArray();
}

void StoredPoints(const AnnotationParts& a, JsonWriter& json) {
  json.Key("storedPoints");
  json.BeginArray();
  for (int i = 0; i < a.Count(); ++i)
    json.Point(a.Plane2d(i));
  json.EndArray();
}

void AnnotationJson(const ON_Object& object, JsonWriter& json) {
  const AnnotationParts a = Parts(object);
  if (!a.points) return;
  json.Key("annotationTypeCode");
  json.Int(static_cast<int>(a.type));
  json.Key("userText");
  json.String(a.user_text);
  StoredPoints(a, json);
  json.Key("planeNormal");
  json.Vector(a.plane.zaxis);
  if (a.type == ON::dtTextBlock) {
    // The independent reader moves text planes to an anchor of its own.
    json.Key("storedPlaneOrigin");
    json.Point(a.plane.origin);
    json.Key("plainText");
    json.String(a.user_text);
    return;
  }
  json.Key("planeOrigin");
  json.Point(a.plane.origin);
  switch (a.type) {
  case ON::dtLeader:
    json.Key("plainText");
    json.String(a.user_text);
    json.Key("points");
    LeaderPoints(a, json);
    break;
  case ON::dtDimLinear:
  case ON::dtDimAligned:
    json.Key("points");
    LinearPoints(a, json);
    break;
  case ON::dtDimRadius:
  case ON::dtDimDiameter:
    json.Key("points");
    RadialPoints(a, json);
    break;
  case ON::dtDimAngular:
    // The independent reader swaps angle and radius of the first generation; its points of
    // that form are not comparable either.
    json.Key(a.first_generation ? "storedAngle" : "angle");
    json.Number(a.angle);
    json.Key(a.first_generation ? "storedRadius" : "radius");
    json.Number(a.radius);
    if (!a.first_generation) {
      json.Key("points");
      AngularPoints(a, json);
    }
    break;
  default:
    break;
  }
}

void TextDotJson(const ON_Object& object, JsonWriter& json) {
  const ON_TextDot* dot = ON_TextDot::Cast(&object);
  json.Key("point");
  json.Point(dot->Point());
  json.Key("text");
  json.String(dot->TextString());
  json.Key("fontHeight");
  json.Int(dot->Height());
  // An empty face means "the default face", which the independent reader fills in.
  if (dot->FontFace()[0] != 0) {
    json.Key("fontFace");
    json.String(dot->FontFace());
  }
}

void AnnotationTextDotJson(const ON_Object& object, JsonWriter& json) {
  const ON_AnnotationTextDot* dot = ON_AnnotationTextDot::Cast(&object);
  json.Key("point");
  json.Point(dot->point);
  json.Key("text");
  json.String(static_cast<const wchar_t*>(dot->m_text));
}

// The independent reader reports an arrow as the line from its tail to its head.
void ArrowJson(const ON_Object& object, JsonWriter& json) {
  const ON_AnnotationArrow* arrow = ON_AnnotationArrow::Cast(&object);
  NamedPoint(json, "start", arrow->Tail());
  NamedPoint(json, "end", arrow->Head());
  NamedPoint(json, "from", arrow->Tail());
  NamedPoint(json, "to", arrow->Head());
}

void InstanceRefJson(const ON_Object& object, JsonWriter& json) {
  const ON_InstanceRef* ref = ON_InstanceRef::Cast(&object);
  json.Key("parentIdefId");
  json.Uuid(ref->m_instance_definition_uuid);
  json.Key("xform");
  json.BeginArray();
  for (int i = 0; i < 16; ++i)
    json.Number(ref->m_xform.m_xform[i / 4][i % 4]);
  json.EndArray();
}

void InstanceDefinitionJson(const ON_Object& object, JsonWriter& json) {
  const ON_InstanceDefinition* idef = ON_InstanceDefinition::Cast(&object);
  json.Key("name");
  json.String(idef->Name());
  json.Key("id");
  json.Uuid(idef->Uuid());
  json.Key("memberIds");
  json.BeginArray();
  for (int i = 0; i < idef->m_object_uuid.Count(); ++i)
    json.Uuid(idef->m_object_uuid[i]);
  json.EndArray();
}

const GeometryJsonRegistrar annotation_json("ON_Annotation", AnnotationJson);
const GeometryJsonRegistrar annotation2_json("ON_Annotation2", AnnotationJson);
const GeometryJsonRegistrar text_dot_json("ON_TextDot", TextDotJson);
const GeometryJsonRegistrar annotation_text_dot_json("ON_AnnotationTextDot", AnnotationTextDotJson);
const GeometryJsonRegistrar arrow_json("ON_AnnotationArrow", ArrowJson);
const GeometryJsonRegistrar instance_ref_json("ON_InstanceRef", InstanceRefJson);
const GeometryJsonRegistrar instance_definition_json("ON_InstanceDefinition",
                                                     InstanceDefinitionJson);

} // namespace
