// dump3dm FILE: reads a 3DM file once with ONX_Model::Read and prints what the model holds as
// JSON, streamed as it is written (archive version, read result and the reason of a failed
// read, layers, objects with attributes, geometry summaries and the library's class names).
// Exit status 1 when the read fails, 2 on a usage error.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "bvk_cli.h"
#include "geometry_json.h"
#include "json_writer.h"
#include "library_class.h"
#include "opennurbs_extensions.h"

namespace {

const char kSynopsis[] = "usage: dump3dm [--] FILE.3dm\n";
const char kHelp[] =
    "usage: dump3dm [--] FILE.3dm\n"
    "Reads FILE.3dm with the project's 3DM toolkit and prints what the model holds as JSON on\n"
    "standard output: the archive version, whether the read succeeded (\"readOk\"; when it did\n"
    "not, \"error\" says why, also on standard error), the layers, the light count and every\n"
    "object with its attributes, a summary of its geometry and the library's class name.\n"
    "\n"
    "  -h, --help  print this help and exit\n"
    "  --          end of the options (for a file name that starts with '-')\n"
    "\n"
    "Exit status: 0 when the file was read, 1 when the read failed, 2 on a usage error.\n";

// The log's lines as one line ("; " between them), without the last line end.
std::string OneLine(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
    text.pop_back();
  for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at))
    text.replace(at, 1, "; ");
  return text;
}

// Reads the file into `model`; on a failure `reason` says why (what ONX_Model::Read wrote to its
// error log).
bool ReadModel(const char* path, ONX_Model& model, std::string& reason) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    reason = "a folder, not a file";
    return false;
  }
  errno = 0;
  FILE* fp = ON::OpenFile(path, "rb");
  if (!fp) {
    reason = std::string("cannot open the file: ") + std::strerror(errno);
    return false;
  }
  bool ok = false;
  ON_wString log_text;
  {
    ON_TextLog log(log_text);
    ON_BinaryFile archive(ON::read3dm, fp);
    ok = model.Read(archive, &log);
  }
  if (!ok) reason = OneLine(WideToUtf8(static_cast<const wchar_t*>(log_text)));
  ON::CloseFile(fp);
  if (!ok && reason.empty()) reason = "the archive could not be read";
  return ok;
}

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

// The library's class name is written only for a model that was read whole, as the library
// answers nothing for a file it could not read.
void WriteObject(int index, const ONX_Model_Object& mo, bool readOk, JsonWriter& json) {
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
  if (readOk) WriteLibraryClass(mo.m_object, json);
  json.EndObject();
}

void WriteObjects(const ONX_Model& model, bool readOk, JsonWriter& json) {
  json.Key("objects");
  json.BeginArray();
  for (int i = 0; i < model.m_object_table.Count(); i++)
    WriteObject(i, model.m_object_table[i], readOk, json);
  json.EndArray();
}
} // namespace

int main(int argc, char** argv) {
  std::string operand;
  const int stop = bvkcli::OneOperand(argc, argv, "dump3dm", kHelp, kSynopsis, "file", operand);
  if (stop >= 0) return stop;
  const char* path = operand.c_str();

  ONX_Model model;
  std::string reason;
  const bool ok = ReadModel(path, model, reason);
  if (!ok) std::fprintf(stderr, "dump3dm: %s: %s\n", path, reason.c_str());

  bool written = false;
  int writeError = 0;
  {
    JsonWriter json(stdout);
    json.BeginObject();
    json.Key("archiveVersion");
    json.Int(model.m_3dm_file_version);
    json.Key("readOk");
    json.Bool(ok);
    if (!ok) {
      json.Key("error");
      json.String(reason.c_str());
    }
    WriteLayers(model, json);
    json.Key("lightCount");
    json.Int(model.m_light_table.Count());
    WriteObjects(model, ok, json);
    json.EndObject();
    json.Raw("\n");
    written = json.Flush();
    writeError = json.WriteError();
  }
  if (!written) {
    std::fprintf(stderr, "dump3dm: cannot write the output: %s\n",
                 writeError ? std::strerror(writeError) : "the write failed");
    return 1;
  }
  return ok ? 0 : 1;
}
