// The demo model and its pieces (see demo_model.h).
#include "demo_model.h"

#include <cmath>

namespace demo_model {

namespace {

// Corner k of the box: bit 0 picks x, bit 1 y, bit 2 z from the high corner.
ON_3dPoint Corner(const ON_3dPoint& low, const ON_3dPoint& high, int k) {
  // Bits of k choose each coordinate. For example, k = 5 (binary 101) gives high.x, low.y, high.z;
  // k = 0 is the low corner and k = 7 the high one.
  return ON_3dPoint((k & 1) ? high.x : low.x, (k & 2) ? high.y : low.y, (k & 4) ? high.z : low.z);
}

// Each face as four corners running counter-clockwise seen from outside.
const int kFaces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                          {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};

// Edges are keyed by the ordered pair (lo, hi), so a-b and b-a share one edge running from the
// lower vertex index to the higher. The first request creates the edge with a 3D line curve; later
// requests return the stored index.
int EdgeBetween(ON_Brep& brep, int (&edgeOf)[8][8], int a, int b) {
  const int lo = a < b ? a : b, hi = a < b ? b : a;
  if (edgeOf[lo][hi] >= 0) return edgeOf[lo][hi];
  const ON_3dPoint p = brep.m_V[lo].point, q = brep.m_V[hi].point;
  const int c3 = brep.AddEdgeCurve(new ON_LineCurve(p, q));
  edgeOf[lo][hi] = brep.NewEdge(brep.m_V[lo], brep.m_V[hi], c3).m_edge_index;
  return edgeOf[lo][hi];
}

} // namespace

// The steps run in order: vertices, then every edge, then faces with their trims. Each trim looks
// up an edge that must already exist.
ON_Brep* NewBox(const ON_3dPoint& low, const ON_3dPoint& high) {
  ON_Brep* brep = new ON_Brep();
  for (int k = 0; k < 8; k++)
    brep->NewVertex(Corner(low, high, k), 0.0);
  // -1 marks a vertex pair that has no edge yet.
  int edgeOf[8][8];
  for (auto& row : edgeOf)
    for (int& e : row)
      e = -1;
  // Six faces with four sides each make 24 calls. Each box edge is reached once from each of its
  // two faces, which gives 12 edges.
  for (const auto& face : kFaces)
    for (int k = 0; k < 4; k++)
      EdgeBetween(*brep, edgeOf, face[k], face[(k + 1) % 4]);

  // Corner 0 is the plane's origin, the x axis points toward corner 1 and the y axis toward corner
  // 3. For the box (30,0,0)-(34,3,2), face {0,2,3,1} gets x toward (30,3,0) with width 3 and y
  // toward (34,0,0) with height 4. Its normal is (0,1,0) × (1,0,0) = (0,0,-1), pointing out of the
  // bottom.
  for (const auto& corners : kFaces) {
    const ON_3dPoint origin = brep->m_V[corners[0]].point;
    const ON_3dPoint right = brep->m_V[corners[1]].point;
    const ON_3dPoint up = brep->m_V[corners[3]].point;
    const double width = origin.DistanceTo(right), height = origin.DistanceTo(up);
    ON_PlaneSurface* plane = new ON_PlaneSurface(ON_Plane(origin, right - origin, up - origin));
    // Passing true makes each domain equal to its extents. Parameters then equal distances, so the
    // uv corners below land on the box corners.
    plane->SetExtents(0, ON_Interval(0, width), true);
    plane->SetExtents(1, ON_Interval(0, height), true);
    ON_BrepFace& face = brep->NewFace(brep->AddSurface(plane));
    ON_BrepLoop& loop = brep->NewLoop(ON_BrepLoop::outer, face);
    const ON_3dPoint uv[4] = {{0, 0, 0}, {width, 0, 0}, {width, height, 0}, {0, height, 0}};
    for (int k = 0; k < 4; k++) {
      const int a = corners[k], b = corners[(k + 1) % 4];
      ON_LineCurve* trim = new ON_LineCurve(uv[k], uv[(k + 1) % 4]);
      // Trim curves live in the face's 2D parameter space.
      trim->m_dim = 2;
      ON_BrepEdge& edge = brep->m_E[edgeOf[a < b ? a : b][a < b ? b : a]];
      // The edge runs from the lower index to the higher one, so a trim from a to b is reversed
      // against its edge when a > b. On face {0,2,3,1}, sides 3→1 and 1→0 are reversed.
      brep->NewTrim(edge, a > b, loop, brep->AddTrimCurve(trim));
    }
  }
  // These flags are set only after every trim exists, so each edge already has both of its trims.
  brep->SetTrimTypeFlags();
  brep->SetTrimIsoFlags();
  return brep;
}

// Vertex 4 is lifted to z = 1 and used only by the quad. The two triangles share the side 0–2.
ON_Mesh* NewTwoTrianglesAndAQuad() {
  ON_Mesh* mesh = new ON_Mesh();
  const ON_3dPoint points[5] = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {4, 1, 1}};
  for (int i = 0; i < 5; i++)
    mesh->SetVertex(i, points[i]);
  mesh->SetTriangle(0, 0, 1, 2);
  mesh->SetTriangle(1, 0, 2, 3);
  mesh->SetQuad(2, 1, 4, 2, 0);
  return mesh;
}

// The hidden mode is set after the locked one, so a layer that is both hidden and locked ends with
// the hidden mode. The answer is the new layer's position in the table.
int AddLayer(ONX_Model& model, const wchar_t* name, ON_Color color, bool visible, bool locked) {
  ON_Layer& layer = model.m_layer_table.AppendNew();
  layer.SetLayerName(name);
  layer.SetColor(color);
  layer.SetVisible(visible);
  layer.SetLocked(locked);
  if (locked) layer.SetMode(ON::locked_layer);
  if (!visible) layer.SetMode(ON::hidden_layer);
  layer.SetLayerIndex(model.m_layer_table.Count() - 1);
  return model.m_layer_table.Count() - 1;
}

// The model entry deletes the object, so the caller must not. Each call makes a new random UUID,
// so ids differ from one run to the next.
ONX_Model_Object& AddObject(ONX_Model& model, ON_Object* object, int layer) {
  ONX_Model_Object& entry = model.m_object_table.AppendNew();
  entry.m_object = object;
  entry.m_bDeleteObject = true;
  entry.m_attributes.m_layer_index = layer;
  ON_CreateUuid(entry.m_attributes.m_uuid);
  return entry;
}

// Setting the colour source to the object makes this colour replace the layer's.
ONX_Model_Object& AddObject(ONX_Model& model, ON_Object* object, int layer, ON_Color color) {
  ONX_Model_Object& entry = AddObject(model, object, layer);
  entry.m_attributes.SetColorSource(ON::color_from_object);
  entry.m_attributes.m_color = color;
  return entry;
}

// Layers are added first so that their indexes exist before objects refer to them. The Locked and
// Hidden layers hold no objects.
void BuildDemo(ONX_Model& model) {
  model.m_properties.m_Application.m_application_name = L"make_demo_model";
  const int base = AddLayer(model, L"Default", ON_Color(0, 0, 0));
  const int points = AddLayer(model, L"Points", ON_Color(255, 0, 0));
  const int curves = AddLayer(model, L"Curves", ON_Color(0, 0, 255));
  const int solids = AddLayer(model, L"Solids", ON_Color(0, 160, 0));
  const int meshes = AddLayer(model, L"Meshes", ON_Color(255, 128, 0));
  AddLayer(model, L"Locked", ON_Color(128, 128, 128), true, true);
  AddLayer(model, L"Hidden", ON_Color(255, 255, 0), false, false);

  AddObject(model, new ON_Point(ON_3dPoint(-2, -2, 0)), points);
  ON_PointCloud* cloud = new ON_PointCloud();
  // The cloud has 5 × 5 = 25 points with z = 0.1·i·j; for example, i = j = 4 gives z = 1.6.
  for (int i = 0; i < 5; i++)
    for (int j = 0; j < 5; j++)
      cloud->AppendPoint(ON_3dPoint(20 + i, j, 0.1 * i * j));
  AddObject(model, cloud, points);

  AddObject(model, new ON_LineCurve(ON_3dPoint(0, 0, 0), ON_3dPoint(10, 0, 0)), base);
  AddObject(model, new ON_LineCurve(ON_3dPoint(0, 1, 0), ON_3dPoint(10, 5, 2)), curves,
            ON_Color(255, 0, 255));

  ON_3dPointArray square;
  square.Append(ON_3dPoint(0, 10, 0));
  square.Append(ON_3dPoint(4, 10, 0));
  square.Append(ON_3dPoint(4, 14, 0));
  square.Append(ON_3dPoint(0, 14, 0));
  // Repeating the first point closes the square: 5 points make 4 segments.
  square.Append(ON_3dPoint(0, 10, 0));
  AddObject(model, new ON_PolylineCurve(square), curves);
  ON_3dPointArray zigzag;
  // The zigzag is open: y alternates 10, 11, 10, 11, 10 while x runs from 6 to 10.
  for (int i = 0; i < 5; i++)
    zigzag.Append(ON_3dPoint(6 + i, 10 + (i % 2), 0));
  AddObject(model, new ON_PolylineCurve(zigzag), curves);

  // The first object is an arc of radius 2 over π/2, which is 90 degrees. The second is a complete
  // circle of radius 1.5.
  AddObject(model, new ON_ArcCurve(ON_Arc(ON_3dPoint(15, 12, 0), 2.0, 0.5 * ON_PI)), curves);
  AddObject(model, new ON_ArcCurve(ON_Circle(ON_3dPoint(20, 12, 0), 1.5)), curves);

  ON_NurbsCurve* wave = new ON_NurbsCurve();
  const ON_3dPoint control[6] = {{0, 20, 0}, {2, 23, 0}, {4, 18, 1},
                                 {6, 23, 0}, {8, 18, 0}, {10, 20, 0}};
  // The curve has dimension 3 and order 4, so it is cubic, with the six control points above.
  wave->CreateClampedUniformNurbs(3, 4, 6, control);
  AddObject(model, wave, curves);

  ON_PolyCurve* chain = new ON_PolyCurve();
  chain->Append(new ON_LineCurve(ON_3dPoint(12, 20, 0), ON_3dPoint(16, 20, 0)));
  chain->Append(new ON_LineCurve(ON_3dPoint(16, 20, 0), ON_3dPoint(16, 24, 0)));
  chain->Append(new ON_LineCurve(ON_3dPoint(16, 24, 0), ON_3dPoint(12, 24, 0)));
  AddObject(model, chain, curves);

  // The box is 4 × 3 × 2.
  AddObject(model, NewBox(ON_3dPoint(30, 0, 0), ON_3dPoint(34, 3, 2)), solids);

  ON_Mesh* mesh = NewTwoTrianglesAndAQuad();
  ON_Xform shift;
  // The mesh moves by (30,10,0); for example, vertex 4 at (4,1,1) ends up at (34,11,1).
  shift.Translation(30, 10, 0);
  mesh->Transform(shift);
  AddObject(model, mesh, meshes);
}

} // namespace demo_model
