// The benchmark's mixed model (see mixed_model.h).
#include "mixed_model.h"

#include <cmath>

#include "demo_model.h"
#include "opennurbs.h"

namespace import_bench {

namespace {

struct LayerSpec {
  const wchar_t* name;
  ON_Color color;
};

// Black is among them: the import gives that layer another colour.
const LayerSpec kLayers[] = {
    {L"Points", ON_Color(255, 0, 0)},   {L"Lines", ON_Color(0, 0, 0)},
    {L"Curves", ON_Color(0, 0, 255)},   {L"Freeform", ON_Color(160, 0, 160)},
    {L"Meshes", ON_Color(255, 128, 0)}, {L"Solids", ON_Color(0, 160, 0)},
};
constexpr int kLayerCount = sizeof kLayers / sizeof kLayers[0];

ON_Object* NewPolyline(const ON_3dPoint& at, int n) {
  ON_3dPointArray points;
  for (int k = 0; k < 5; k++)
    points.Append(at + ON_3dVector(k, (k + n) % 2, 0.1 * k));
  // Every other polyline closes on its start.
  if (n % 2) points.Append(points[0]);
  return new ON_PolylineCurve(points);
}

ON_Object* NewNurbs(const ON_3dPoint& at, int n) {
  const ON_3dPoint control[6] = {at + ON_3dVector(0, 0, 0),    at + ON_3dVector(1, 2, 0),
                                 at + ON_3dVector(2, -1, 0.5), at + ON_3dVector(3, 2, 0),
                                 at + ON_3dVector(4, -1, 0),   at + ON_3dVector(5, 0, 0)};
  ON_NurbsCurve* curve = new ON_NurbsCurve();
  curve->CreateClampedUniformNurbs(3, 3 + n % 2, 6, control);
  return curve;
}

ON_Object* NewPolyCurve(const ON_3dPoint& at) {
  ON_PolyCurve* chain = new ON_PolyCurve();
  chain->Append(new ON_LineCurve(at, at + ON_3dVector(2, 0, 0)));
  chain->Append(new ON_ArcCurve(
      ON_Arc(at + ON_3dVector(2, 0, 0), at + ON_3dVector(3, 1, 0), at + ON_3dVector(2, 2, 0))));
  chain->Append(new ON_LineCurve(at + ON_3dVector(2, 2, 0), at + ON_3dVector(0, 2, 0)));
  return chain;
}

ON_Object* NewMesh(const ON_3dPoint& at) {
  ON_Mesh* mesh = demo_model::NewTwoTrianglesAndAQuad();
  ON_Xform shift;
  shift.Translation(at.x, at.y, at.z);
  mesh->Transform(shift);
  return mesh;
}

ON_Object* NewCloud(const ON_3dPoint& at) {
  ON_PointCloud* cloud = new ON_PointCloud();
  for (int k = 0; k < 8; k++)
    cloud->AppendPoint(at + ON_3dVector(k % 4, k / 4, 0.25 * k));
  return cloud;
}

// Object n of the model, placed on a grid so that no two lie on top of each other.
ON_Object* NewObject(int n) {
  const ON_3dPoint at(10.0 * (n % 300), 10.0 * (n / 300), 0.0);
  switch (n % kKindCount) {
  case 0:
    return new ON_Point(at);
  case 1:
    return new ON_LineCurve(at, at + ON_3dVector(4, 1 + n % 3, 0.5));
  case 2:
    return NewPolyline(at, n);
  case 3:
    return new ON_ArcCurve(ON_Arc(ON_Circle(at, 1.0 + n % 4), 0.25 * ON_PI * (1 + n % 7)));
  case 4:
    return new ON_ArcCurve(ON_Circle(at, 0.5 + n % 5));
  case 5:
    return NewNurbs(at, n);
  case 6:
    return NewPolyCurve(at);
  case 7:
    return NewMesh(at);
  case 8:
    return demo_model::NewBox(at, at + ON_3dVector(2, 3, 1 + n % 2));
  default:
    return NewCloud(at);
  }
}

// Points and clouds on the point layer, lines on theirs, meshes and solids on theirs, the
// curves spread over the two curve layers.
int LayerOf(int n) {
  switch (n % kKindCount) {
  case 0:
  case 9:
    return 0;
  case 1:
  case 2:
    return 1;
  case 7:
    return 4;
  case 8:
    return 5;
  default:
    return 2 + n % 2;
  }
}

} // namespace

bool WriteMixedModel(const std::string& path, int objects) {
  ONX_Model model;
  model.m_properties.m_Application.m_application_name = L"bench_import";
  for (const LayerSpec& layer : kLayers)
    demo_model::AddLayer(model, layer.name, layer.color);
  model.m_object_table.Reserve(objects);
  for (int n = 0; n < objects; n++) {
    ON_Object* object = NewObject(n);
    // One object in eleven carries its own colour instead of its layer's.
    if (n % 11 == 0)
      demo_model::AddObject(model, object, LayerOf(n), ON_Color(n % 256, (7 * n) % 256, 128));
    else
      demo_model::AddObject(model, object, LayerOf(n));
  }
  static_assert(kLayerCount == 6, "LayerOf names six layers");
  return model.Write(path.c_str(), 3, "bench_import mixed model");
}

} // namespace import_bench
