// The reading half of BVKSTL: ASCII or binary detection, the two readers and the empty
// members every static-only class of the library exports.
//
// Reading is strict: lines are read whole whatever their length; a binary count is trusted
// no further than the file's size can hold; a binary file too short for its count, and an
// ASCII facet that is malformed or cut short by the end of the file, leave the mesh read
// empty, so the call fails with "Invalid geometry" and the caller's mesh stays as it was.
#include "StdAfx.h"

#include "BVKIOText.h"
#include "BVKSTL.h"

#include <climits>
#include <cstring>

namespace {

const int kHeaderSize = 80;
const int kFacetSize = 50;
// Three vertices a facet must still fit the mesh's int counts.
const long long kMaxFacets = INT_MAX / 3;
const int kFacetsPerBlock = 4096;

FILE* OpenForReading(const CString& path, bool binary) {
  return _tfopen(path, binary ? _T("rb") : _T("r"));
}

// The first word of the line is exactly the keyword (lower case).
bool FirstWordIs(std::string_view line, std::string_view keyword) {
  return bvkio::NextWord(line) == keyword;
}

bool ReadCorner(std::string_view line, ON_3fPoint& corner) {
  bvkio::NextWord(line); // "vertex", not compared
  return bvkio::NextFloat(line, corner.x) && bvkio::NextFloat(line, corner.y) &&
         bvkio::NextFloat(line, corner.z);
}

void AppendFacet(ON_Mesh& mesh, const ON_3fPoint corners[3]) {
  const int first = mesh.m_V.Count();
  mesh.m_V.Append(corners[0]);
  mesh.m_V.Append(corners[1]);
  mesh.m_V.Append(corners[2]);
  ON_MeshFace& face = mesh.m_F.AppendNew();
  face.vi[0] = first;
  face.vi[1] = first + 1;
  face.vi[2] = face.vi[3] = first + 2;
}

long long FileSize(FILE* file) {
  if (std::fseek(file, 0, SEEK_END) != 0) return -1;
  const long long size = std::ftell(file);
  if (std::fseek(file, 0, SEEK_SET) != 0) return -1;
  return size;
}

} // namespace

BVKSTL::BVKSTL() {}

BVKSTL::~BVKSTL() {}

BVKSTL& BVKSTL::operator=(const BVKSTL&) {
  return *this;
}

int BVKSTL::STLToMesh(CString path, ON_Mesh& mesh, CString& error) {
  FILE* file = OpenForReading(path, false);
  if (!file) {
    error = "Unable to read STL file";
    return 0;
  }
  ON_Mesh read;
  const int count = GetNumFacets(file);
  if (count == 0) {
    std::fclose(file);
    file = OpenForReading(path, true);
    if (!file) {
      error = "Unable to read STL file";
      return 0;
    }
    ReadBinarySTLFile(file, read);
  } else {
    ReadAsciiSTLFile(file, count, read);
  }
  std::fclose(file);
  if (!read.IsValid()) {
    error = "Invalid geometry";
    return 0;
  }
  mesh = read;
  return 1;
}

int BVKSTL::GetNumFacets(FILE* file) {
  bvkio::LineReader reader(file);
  std::string_view line;
  long long count = 0;
  while (reader.Next(line)) {
    if (FirstWordIs(line, "facet") && count < INT_MAX) ++count;
  }
  return static_cast<int>(count);
}

void BVKSTL::ReadBinarySTLFile(FILE* file, ON_Mesh& mesh) {
  mesh = ON_Mesh();
  const long long size = FileSize(file);
  unsigned char head[kHeaderSize + 4];
  if (size < kHeaderSize + 4 || std::fread(head, 1, sizeof head, file) != sizeof head) return;
  std::int32_t count = 0;
  std::memcpy(&count, head + kHeaderSize, 4); // little-endian, as the file stores it
  // A count of 0 or with its top bit set means no facets; one the rest of the file cannot
  // hold means a file cut short.
  if (count <= 0) return;
  if (count > (size - kHeaderSize - 4) / kFacetSize || count > kMaxFacets) return;

  ON_Mesh read(count, 3 * count, false, false);
  read.m_V.SetCount(3 * count);
  read.m_F.SetCount(count);
  ON_3fPoint* vertices = read.m_V.Array();
  ON_MeshFace* faces = read.m_F.Array();
  std::vector<unsigned char> block(static_cast<size_t>(kFacetsPerBlock) * kFacetSize);
  for (int done = 0; done < count;) {
    const int n = count - done < kFacetsPerBlock ? count - done : kFacetsPerBlock;
    if (std::fread(block.data(), kFacetSize, static_cast<size_t>(n), file) !=
        static_cast<size_t>(n))
      return; // cut short after all: the mesh stays empty
    for (int i = 0; i < n; ++i) {
      const unsigned char* record = block.data() + static_cast<size_t>(i) * kFacetSize;
      const int v = 3 * (done + i);
      float xyz[9]; // the three corners after the normal; the attribute word is not used
      std::memcpy(xyz, record + 12, sizeof xyz);
      for (int k = 0; k < 3; ++k)
        vertices[v + k] = ON_3fPoint(xyz[3 * k], xyz[3 * k + 1], xyz[3 * k + 2]);
      ON_MeshFace& face = faces[done + i];
      face.vi[0] = v;
      face.vi[1] = v + 1;
      face.vi[2] = face.vi[3] = v + 2;
    }
    done += n;
  }
  mesh = read;
}

void BVKSTL::ReadAsciiSTLFile(FILE* file, int count, ON_Mesh& mesh) {
  mesh = ON_Mesh();
  if (count < 0 || count > kMaxFacets) return;
  ON_Mesh read(count, 3 * count, false, false);
  std::rewind(file);
  bvkio::LineReader reader(file);
  std::string_view line;
  if (!reader.Next(line)) return; // the first line, whatever it holds
  while (reader.Next(line)) {
    std::string_view rest = line;
    const std::string_view word = bvkio::NextWord(rest);
    if (word == "endsolid") break;
    if (word != "facet") continue;
    // The facet line itself (its normal is not used), "outer loop", three corners,
    // "endloop", "endfacet": a record cut short or a corner without three numbers fails the
    // whole read.
    ON_3fPoint corners[3];
    if (!reader.Next(line)) return;
    for (ON_3fPoint& corner : corners) {
      if (!reader.Next(line) || !ReadCorner(line, corner)) return;
    }
    if (!reader.Next(line) || !reader.Next(line)) return;
    AppendFacet(read, corners);
  }
  mesh = read;
}
