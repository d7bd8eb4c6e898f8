// dump3dm FILE: reads a 3DM file with ONX_Model::Read and prints what the model holds as JSON
// (archive version, read result, layers, objects with attributes and geometry summaries).
// Exit status 1 when the read fails.
#include <cstdio>

#include "geometry_json.h"
#include "json_writer.h"
#include "library_class.h"
#include "opennurbs_extensions.h"

namespace {
void WriteLayers(const ONX_Model& model, JsonWriter& json) {
  json.Key("layers");
  json.BeginArray();
  for (int i = 0; i < model.m_layer_table.Count(); i++) {
    const ON_Layer& layer = model.m_layer_table[i];
    json.BeginObject();
    json.Key("index");
    json.Int(i);
    json.Key("name");
    json.String(static_cast<const wchar_t*>(layer.LayerName()));
    json.Key("color");
    json.ColorRGB(layer.Color());
    json.Key("visible");
    json.Bool(layer.IsVisible());
    json.Key("locked");
    json.Bool(layer.IsLocked());
    json.EndObject();
  }
  json.EndArray();
}

void WriteObject(int index, const ONX_Model_Object& mo, JsonWriter& json) {
  const ON_3dmObjectAttributes& a = mo.m_attributes;
  json.BeginObject();
  json.Key("index");
  json.Int(index);
  json.Key("class");
  if (mo.m_object)
    json.String(mo.m_object->ClassId()->ClassName());
  else
    json.Null();
  json.Key("id");
  json.Uuid(a.m_uuid);
  json.Key("name");
  json.String(static_cast<const wchar_t*>(a.m_name));
  json.Key("layerIndex");
  json.Int(a.m_layer_index);
  json.Key("colorSource");
  json.Int(a.ColorSource());
  json.Key("color");
  json.ColorRGB(a.m_color);
  json.Key("mode");
  json.Int(a.Mode());
  if (mo.m_object) {
    WriteGeometryJson(*mo.m_object, json);
  } else {
    json.Key("geometry");
    json.Null();
  }
  WriteLibraryClass(index, json);
  json.EndObject();
}

void WriteObjects(const ONX_Model& model, JsonWriter& json) {
  json.Key("objects");
  json.BeginArray();
  for (int i = 0; i < model.m_object_table.Count(); i++)
    WriteObject(i, model.m_object_table[i], json);
  json.EndArray();
}
} // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: dump3dm FILE.3dm\n");
    return 2;
  }
  ONX_Model model;
  const bool ok = model.Read(argv[1]);
  LibraryReadStart(argv[1]);
  JsonWriter json;
  json.BeginObject();
  json.Key("archiveVersion");
  json.Int(model.m_3dm_file_version);
  json.Key("readOk");
  json.Bool(ok);
  WriteLayers(model, json);
  json.Key("lightCount");
  json.Int(model.m_light_table.Count());
  WriteObjects(model, json);
  json.EndObject();
  std::printf("%s\n", json.Text().c_str());
  return ok ? 0 : 1;
}
