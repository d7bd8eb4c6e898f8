// Helpers of the mesh format tests (see mesh_io_support.h).
#include "mesh_io_support.h"

#include "bvkio_fixtures.h"
#include "testdata_config.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

namespace mesh_io_test {

// Folders are visited in the order V1, V2, V3, and the file names of each are sorted, so the
// result does not depend on the order readdir gives. A folder that cannot be opened and a file the
// toolkit fails to read are skipped. Each entry holds a copy of the mesh, named "file#i", where i
// is the object's index in the object table, not a count of meshes.
std::vector<NamedMesh> SampleMeshes() {
  std::vector<NamedMesh> meshes;
  for (const char* folder : {"samples/V1", "samples/V2", "samples/V3"}) {
    const std::string dir = std::string(BVK_TESTDATA_DIR) + "/" + folder;
    DIR* listing = opendir(dir.c_str());
    if (!listing) continue;
    std::vector<std::string> files;
    while (const dirent* entry = readdir(listing)) {
      const std::string name = entry->d_name;
      // The suffix test is case-sensitive, and a name of exactly ".3dm" is left out because it
      // must be longer than four characters.
      if (name.size() > 4 && name.compare(name.size() - 4, 4, ".3dm") == 0) files.push_back(name);
    }
    closedir(listing);
    std::sort(files.begin(), files.end());
    for (const std::string& file : files) {
      ONX_Model model;
      if (!model.Read((dir + "/" + file).c_str())) continue;
      for (int i = 0; i < model.m_object_table.Count(); ++i) {
        const ON_Mesh* mesh = ON_Mesh::Cast(model.m_object_table[i].m_object);
        // Cast gives null for objects that are not meshes, and meshes without faces are dropped
        // too.
        if (mesh && mesh->FaceCount() > 0)
          meshes.push_back({file + "#" + std::to_string(i), *mesh});
      }
    }
  }
  return meshes;
}

// Vertices go row by row, (nx + 1) * (ny + 1) of them, so with nx = 2 and ny = 1 there are 6 and
// at(1, 1) = 1 * 3 + 1 = 4. A cell gives one quad, or two triangles split along the diagonal from
// (i, j) to (i + 1, j + 1), all counterclockwise seen from +z.
ON_Mesh GridMesh(int nx, int ny, bool quads) {
  ON_Mesh mesh;
  for (int j = 0; j <= ny; ++j)
    for (int i = 0; i <= nx; ++i)
      mesh.m_V.Append(ON_3fPoint(static_cast<float>(i), static_cast<float>(j), 0.0f));
  auto at = [nx](int i, int j) { return j * (nx + 1) + i; };
  for (int j = 0; j < ny; ++j) {
    for (int i = 0; i < nx; ++i) {
      if (quads) {
        // Passing FaceCount() as the face index appends the next face.
        mesh.SetQuad(mesh.FaceCount(), at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1));
      } else {
        mesh.SetTriangle(mesh.FaceCount(), at(i, j), at(i + 1, j), at(i + 1, j + 1));
        mesh.SetTriangle(mesh.FaceCount(), at(i, j), at(i + 1, j + 1), at(i, j + 1));
      }
    }
  }
  return mesh;
}

ON_Mesh Triangle() {
  ON_Mesh mesh;
  mesh.m_V.Append(ON_3fPoint(0, 0, 0));
  mesh.m_V.Append(ON_3fPoint(1, 0, 0));
  mesh.m_V.Append(ON_3fPoint(0, 1, 0));
  mesh.SetTriangle(0, 0, 1, 2);
  return mesh;
}

ON_Mesh Tetrahedron() {
  ON_Mesh mesh;
  mesh.m_V.Append(ON_3fPoint(0, 0, 0));
  mesh.m_V.Append(ON_3fPoint(1, 0, 0));
  mesh.m_V.Append(ON_3fPoint(0, 1, 0));
  mesh.m_V.Append(ON_3fPoint(0, 0, 1));
  // Each triangle is wound so that its normal points away from the solid: (0,0,-1), (0,-1,0),
  // (1,1,1) and (-1,0,0) in this order.
  mesh.SetTriangle(0, 0, 2, 1);
  mesh.SetTriangle(1, 0, 1, 3);
  mesh.SetTriangle(2, 1, 2, 3);
  mesh.SetTriangle(3, 2, 0, 3);
  return mesh;
}

ON_Mesh Cube() {
  ON_Mesh mesh;
  // Bit 0 of k gives x, bit 1 gives y and bit 2 gives z, so k = 6 is (0,1,1).
  for (int k = 0; k < 8; ++k)
    mesh.m_V.Append(ON_3fPoint(static_cast<float>(k & 1), static_cast<float>((k >> 1) & 1),
                               static_cast<float>((k >> 2) & 1)));
  // The bottom quad 0,2,3,1 runs clockwise seen from +z, and the top 4,5,7,6 runs
  // counterclockwise, so both normals point outward.
  const int quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                           {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  for (const auto& q : quads)
    mesh.SetQuad(mesh.FaceCount(), q[0], q[1], q[2], q[3]);
  return mesh;
}

ON_Mesh LargeTorus(int triangles) {
  // With triangles = 1000: cells = 500, nu = 22 and nv = 521 / 22 = 23, so the mesh has 2 * 22 *
  // 23 = 1012 triangles. The floor of 3 on both counts makes a small request such as 4 give 18.
  const int cells = std::max(1, triangles / 2);
  int nu = static_cast<int>(std::sqrt(static_cast<double>(cells)));
  if (nu < 3) nu = 3;
  int nv = (cells + nu - 1) / nu;
  if (nv < 3) nv = 3;
  // Reserves room for the faces and vertices, without vertex normals or texture coordinates.
  ON_Mesh mesh(2 * nu * nv, nu * nv, false, false);
  const double pi = 3.14159265358979323846;
  for (int j = 0; j < nv; ++j) {
    for (int i = 0; i < nu; ++i) {
      const double u = 2 * pi * i / nu, v = 2 * pi * j / nv;
      // The tube radius swings between 0.95 and 1.05 seven times around the ring.
      const double r = 3.0 + (1.0 + 0.05 * std::sin(7 * u)) * std::cos(v);
      mesh.m_V.Append(ON_3fPoint(static_cast<float>(r * std::cos(u)),
                                 static_cast<float>(r * std::sin(u)),
                                 static_cast<float>(std::sin(v))));
    }
  }
  // The indices wrap modulo nu and nv, so the last row and column reuse the first vertices and the
  // surface closes without duplicate vertices along the seams.
  auto at = [nu, nv](int i, int j) { return (j % nv) * nu + (i % nu); };
  for (int j = 0; j < nv; ++j) {
    for (int i = 0; i < nu; ++i) {
      mesh.SetTriangle(mesh.FaceCount(), at(i, j), at(i + 1, j), at(i + 1, j + 1));
      mesh.SetTriangle(mesh.FaceCount(), at(i, j), at(i + 1, j + 1), at(i, j + 1));
    }
  }
  return mesh;
}

// For example, Cube() gives 12 and GridMesh(2, 1, true) gives 4.
int FacetCount(const ON_Mesh& mesh) {
  return mesh.TriangleCount() + 2 * mesh.QuadCount();
}

std::string Scratch(const std::string& name) {
  return bvkio_test::ScratchDir() + "/" + name;
}

bool ReadBytes(const std::string& path, std::string& bytes) {
  return bvkio_test::ReadText(path, bytes);
}

bool WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  // This is the stream state after the write, false when the file could not be opened or written.
  return static_cast<bool>(out);
}

bool HaveProgram(const char* name) {
  return std::system(("command -v " + std::string(name) + " >/dev/null 2>&1").c_str()) == 0;
}

// Stderr is merged into the output. The status is -1 when popen fails or the child did not exit
// normally, and otherwise it is the exit code. The output is returned even when the status is not
// zero.
std::string Run(const std::string& command, int* status) {
  std::string output;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) {
    if (status) *status = -1;
    return output;
  }
  char buffer[4096];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
    output.append(buffer, got);
  const int rc = pclose(pipe);
  if (status) *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  return output;
}

int AdmeshFacets(const std::string& path) {
  int status = 0;
  // The path is put in single quotes so that blanks in it survive the shell.
  const std::string out = Run("admesh -c '" + path + "'", &status);
  const std::string key = "Number of facets";
  const size_t at = out.find(key);
  if (status != 0 || at == std::string::npos) return -1;
  const size_t colon = out.find(':', at);
  // atoi skips the blanks after the first colon that follows the key.
  return colon == std::string::npos ? -1 : std::atoi(out.c_str() + colon + 1);
}

namespace {

// The key must start a line, since the search includes the newline before it. The answer is -1
// when the key is missing, and 0 when no digits follow it.
int NumberAfter(const std::string& text, const std::string& key) {
  const size_t at = text.find("\n" + key);
  if (at == std::string::npos) return -1;
  return std::atoi(text.c_str() + at + 1 + key.size());
}

} // namespace

AssimpSummary AssimpInfo(const std::string& path) {
  AssimpSummary summary;
  int status = 0;
  const std::string out = Run("assimp info '" + path + "' --raw", &status);
  // All the counts stay -1 unless assimp exits with 0 and prints the successful import line.
  if (status != 0 || out.find("Importing file ...                   OK") == std::string::npos)
    return summary;
  summary.ok = true;
  summary.meshes = NumberAfter(out, "Meshes:");
  summary.vertices = NumberAfter(out, "Vertices:");
  summary.faces = NumberAfter(out, "Faces:");
  // "    0 (name): [vertices / bones / faces | types]" per mesh.
  std::istringstream lines(out.substr(out.find("Meshes:  (name)")));
  std::string line;
  // Drops the header line of the mesh table. The loop then stops at the first line that lacks " ("
  // or "): [".
  std::getline(lines, line);
  while (std::getline(lines, line) && line.find(" (") != std::string::npos &&
         line.find("): [") != std::string::npos) {
    const size_t open = line.find(" ("), close = line.find("): [");
    summary.meshNames.push_back(line.substr(open + 2, close - open - 2));
    const size_t bar = line.find('|');
    // The face count is the number after the last '/' before '|', so "0 (Box): [8 / 0 / 6 | ...]"
    // gives the name "Box" and 6 faces.
    const size_t slash = line.rfind('/', bar);
    summary.meshFaces.push_back(std::atoi(line.c_str() + slash + 1));
  }
  // "    'Name' (prop) ..." per material.
  const size_t named = out.find("Named Materials:");
  if (named != std::string::npos) {
    std::istringstream materials(out.substr(named));
    std::getline(materials, line);
    while (std::getline(materials, line)) {
      const size_t quote = line.find('\'');
      // Lines with a '(' but no quoted "(prop)" entry are skipped, and the first line without any
      // '(' ends the material list.
      if (quote == std::string::npos || line.find("(prop)") == std::string::npos) {
        if (line.find('(') == std::string::npos) break;
        continue;
      }
      const size_t end = line.find('\'', quote + 1);
      summary.materials.push_back(line.substr(quote + 1, end - quote - 1));
    }
  }
  return summary;
}

} // namespace mesh_io_test
