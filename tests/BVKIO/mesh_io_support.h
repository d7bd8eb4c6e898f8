// Helpers of the mesh format tests: the meshes of the shared V1-V3 samples, small and large
// generated meshes, and the outside programs (admesh, assimp) that check what the library
// writes.
#pragma once

#include "opennurbs.h"

#include <string>
#include <vector>

namespace mesh_io_test {

struct NamedMesh {
  std::string name;
  ON_Mesh mesh;
};

// Every ON_Mesh object of the V1, V2 and V3 samples, read with the toolkit; empty when the
// shared data is absent.
std::vector<NamedMesh> SampleMeshes();

// Builders. The grid lies in z = 0 with `nx` by `ny` cells, as quads or as two triangles each.
ON_Mesh GridMesh(int nx, int ny, bool quads);
ON_Mesh Triangle();
ON_Mesh Tetrahedron(); // closed, four triangles
ON_Mesh Cube();        // closed, six quads over eight shared vertices
// A closed, wavy surface of about `triangles` triangles (a torus), for the large cases.
ON_Mesh LargeTorus(int triangles);

// The number of facets a mesh gives as STL: two for a quad, one for a triangle.
int FacetCount(const ON_Mesh& mesh);

// A path in the scratch folder of this process.
std::string Scratch(const std::string& name);
bool ReadBytes(const std::string& path, std::string& bytes);
bool WriteBytes(const std::string& path, const std::string& bytes);

// Outside programs: whether one is on the PATH, and its output.
bool HaveProgram(const char* name);
std::string Run(const std::string& command, int* status = nullptr);

// "Number of facets" as admesh reports it for the file (its original count); -1 when admesh
// could not read it.
int AdmeshFacets(const std::string& path);

struct AssimpSummary {
  bool ok = false;
  int meshes = -1;
  int vertices = -1;
  int faces = -1;
  std::vector<std::string> meshNames;
  std::vector<int> meshFaces; // per mesh, in assimp's order
  std::vector<std::string> materials;
};
// "assimp info PATH --raw" (no post-processing) read back into numbers.
AssimpSummary AssimpInfo(const std::string& path);

} // namespace mesh_io_test
