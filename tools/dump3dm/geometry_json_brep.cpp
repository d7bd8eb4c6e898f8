// dump3dm summaries of breps and surfaces, with the independent reader's key names.
#include "geometry_json.h"

#include "opennurbs.h"

namespace {

void BrepJson(const ON_Object& object, JsonWriter& json) {
  const ON_Brep* brep = ON_Brep::Cast(&object);
  json.Key("faceCount");
  json.Int(brep->m_F.Count());
  json.Key("edgeCount");
  json.Int(brep->m_E.Count());
  json.Key("vertexCount");
  json.Int(brep->m_V.Count());
  json.Key("surfaceCount");
  json.Int(brep->m_S.Count());
  json.Key("isSolid");
  json.Bool(brep->IsSolid());
  json.Key("isManifold");
  json.Bool(brep->IsManifold());
  json.Key("bbox");
  json.BoundingBox(brep->BoundingBox());
}

// Every surface gives its degrees, domains and box; a NURBS surface also its orders, CV counts
// and rationality, as the independent reader gives them for that class only.
void SurfaceJson(const ON_Object& object, JsonWriter& json) {
  const ON_Surface* surface = ON_Surface::Cast(&object);
  json.Key("degreeU");
  json.Int(surface->Degree(0));
  json.Key("degreeV");
  json.Int(surface->Degree(1));
  json.Key("domainU");
  json.Interval(surface->Domain(0));
  json.Key("domainV");
  json.Interval(surface->Domain(1));
  if (const ON_NurbsSurface* nurbs = ON_NurbsSurface::Cast(&object)) {
    json.Key("orderU");
    json.Int(nurbs->Order(0));
    json.Key("orderV");
    json.Int(nurbs->Order(1));
    json.Key("isRational");
    json.Bool(nurbs->IsRational());
    json.Key("cvCountU");
    json.Int(nurbs->CVCount(0));
    json.Key("cvCountV");
    json.Int(nurbs->CVCount(1));
  }
  json.Key("bbox");
  json.BoundingBox(surface->BoundingBox());
}

const GeometryJsonRegistrar brep_json("ON_Brep", BrepJson);
const GeometryJsonRegistrar surface_json("ON_Surface", SurfaceJson);

} // namespace
