// The registry of geometry summaries (see geometry_json.h for how a class adds its own).
#include "geometry_json.h"

#include <map>
#include <string>

namespace {
// Function-local so that registrars in other files may run first.
std::map<std::string, GeometryJsonFn>& Registry() {
  static std::map<std::string, GeometryJsonFn> registry;
  return registry;
}
} // namespace

GeometryJsonRegistrar::GeometryJsonRegistrar(const char* class_name, GeometryJsonFn fn) {
  if (class_name && fn) Registry()[class_name] = fn;
}

GeometryJsonFn FindGeometryJson(const ON_Object& object) {
  for (const ON_ClassId* id = object.ClassId(); id; id = id->BaseClass()) {
    auto it = Registry().find(id->ClassName());
    if (it != Registry().end()) return it->second;
  }
  return nullptr;
}

void WriteGeometryJson(const ON_Object& object, JsonWriter& json) {
  json.Key("geometry");
  GeometryJsonFn fn = FindGeometryJson(object);
  if (!fn) {
    json.Null();
    return;
  }
  json.BeginObject();
  fn(object, json);
  json.EndObject();
}
