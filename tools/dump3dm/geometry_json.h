// Geometry summaries of dump3dm: one function per toolkit class, found through the object's
// class and then its base classes.
//
// EXTENSION POINT: a class's summary lives in a file of its own in this folder (every .cpp
// here is built into dump3dm), e.g. geometry_json_points_curves_meshes.cpp:
//
//   namespace {
//   void LineCurveJson(const ON_Object& object, JsonWriter& json) {
//     const ON_LineCurve* curve = ON_LineCurve::Cast(&object);
//     json.Key("start");
//     json.Point(curve->PointAtStart());
//     ...
//   }
//   GeometryJsonRegistrar line_curve_json("ON_LineCurve", LineCurveJson);
//   } // namespace
//
// The function writes keys into the open "geometry" object, with the key names of the
// independent reader's dumps (location, count, start, end, degree, cvCount, isRational,
// pointCount, segmentCount, center, radius, vertexCount, faceCount, quadCount,
// triangleCount, ...), so that the two can be compared.
#pragma once

#include "json_writer.h"

using GeometryJsonFn = void (*)(const ON_Object& object, JsonWriter& json);

class GeometryJsonRegistrar {
public:
  GeometryJsonRegistrar(const char* class_name, GeometryJsonFn fn);
};

// The summary of the object's own class, or of its nearest base class that has one; null
// when none has.
GeometryJsonFn FindGeometryJson(const ON_Object& object);

// Writes "geometry": {...} or "geometry": null.
void WriteGeometryJson(const ON_Object& object, JsonWriter& json);
