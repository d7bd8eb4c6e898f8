// Models written with the project's own toolkit for the import demo and the plug-in's tests:
// a box brep, a small mesh, and the demo model that shows every kind of geometry the import
// turns into drawing entities.
#pragma once

#include "opennurbs.h"

namespace demo_model {

// A closed box brep between two opposite corners: eight vertices, twelve line edges, six
// plane faces whose trims run along the edges.
ON_Brep* NewBox(const ON_3dPoint& low, const ON_3dPoint& high);

// Vertices 0..4; faces: triangle (0,1,2), triangle (0,2,3), quad (1,4,2,0) order as built.
ON_Mesh* NewTwoTrianglesAndAQuad();

// Adds a layer and answers its index.
int AddLayer(ONX_Model& model, const wchar_t* name, ON_Color color, bool visible = true,
             bool locked = false);

// Adds an object the model owns on a layer; the colour is the layer's unless `color` is given.
ONX_Model_Object& AddObject(ONX_Model& model, ON_Object* object, int layer);
ONX_Model_Object& AddObject(ONX_Model& model, ON_Object* object, int layer, ON_Color color);

// The demo: coloured layers, a point, a point cloud, lines, open and closed polylines, an arc,
// a circle, a free-form NURBS curve, a poly-curve, a box brep and a mesh.
void BuildDemo(ONX_Model& model);

} // namespace demo_model
