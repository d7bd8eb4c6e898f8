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
#include "BVKIOGuard.h"

#include <climits>
#include <cstring>

namespace {

const int kHeaderSize = 80;
const int kFacetSize = 50;
// Three vertices a facet must still fit the mesh's int counts.
const long long kMaxFacets = INT_MAX / 3;
const int kFacetsPerBlock = 4096;
static_assert(sizeof(ON_3fPoint) == 12, "corners are copied as three floats");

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

// The facet lines are counted over the file's bytes as they stand: the text mode's only change,
// CR LF read as LF, never changes a line's first word, and the binary stream counts a large
// binary file many times faster. A file without facet lines is then read as binary from the
// same stream; an ASCII file is opened again in text mode.
int BVKSTL::STLToMesh(CString path, ON_Mesh& mesh, CString& error) {
  return bvkio::Guard([&] { return STLToMeshUnguarded(path, mesh, error); },
                      [&] { return bvkio::Failed(0, error, "Unable to read STL file"); });
}

int BVKSTL::STLToMeshUnguarded(CString path, ON_Mesh& mesh, CString& error) {
  FILE* file = OpenForReading(path, true);
  if (!file) {
    error = "Unable to read STL file";
    return 0;
  }
  ON_Mesh read;
  const int count = GetNumFacets(file);
  if (count == 0) {
    std::rewind(file);
    ReadBinarySTLFile(file, read);
  } else {
    std::fclose(file);
    file = OpenForReading(path, false);
    if (!file) {
      error = "Unable to read STL file";
      return 0;
    }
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
  return bvkio::Guard([&] { return GetNumFacetsUnguarded(file); }, [] { return 0; });
}

int BVKSTL::GetNumFacetsUnguarded(FILE* file) {
  bvkio::LineReader reader(file);
  std::string_view line;
  long long count = 0;
  while (reader.Next(line)) {
    if (FirstWordIs(line, "facet") && count < INT_MAX) ++count;
  }
  return static_cast<int>(count);
}

// The mesh is built in the argument itself (the caller's own local mesh), so a large file
// is not copied once more.
// A read that runs out of memory leaves the mesh empty, as a file cut short does.
void BVKSTL::ReadBinarySTLFile(FILE* file, ON_Mesh& mesh) {
  bvkio::Guard([&] { ReadBinarySTLFileUnguarded(file, mesh); }, [&] { mesh.Destroy(); });
}

void BVKSTL::ReadBinarySTLFileUnguarded(FILE* file, ON_Mesh& mesh) {
  mesh.Destroy();
  const long long size = FileSize(file);
  unsigned char head[kHeaderSize + 4];
  if (size < kHeaderSize + 4 || std::fread(head, 1, sizeof head, file) != sizeof head) return;
  std::int32_t count = 0;
  std::memcpy(&count, head + kHeaderSize, 4); // little-endian, as the file stores it
  // A count of 0 or with its top bit set means no facets; one the rest of the file cannot
  // hold means a file cut short.
  if (count <= 0) return;
  if (count > (size - kHeaderSize - 4) / kFacetSize || count > kMaxFacets) return;

  mesh.m_V.Reserve(3 * count);
  mesh.m_F.Reserve(count);
  std::vector<unsigned char> block(static_cast<size_t>(kFacetsPerBlock) * kFacetSize);
  std::vector<ON_3fPoint> corners(static_cast<size_t>(kFacetsPerBlock) * 3);
  std::vector<ON_MeshFace> faces(static_cast<size_t>(kFacetsPerBlock));
  for (int done = 0; done < count;) {
    const int n = count - done < kFacetsPerBlock ? count - done : kFacetsPerBlock;
    if (std::fread(block.data(), kFacetSize, static_cast<size_t>(n), file) !=
        static_cast<size_t>(n)) {
      mesh.Destroy(); // cut short after all
      return;
    }
    for (int i = 0; i < n; ++i) {
      // The three corners after the normal; the attribute word is not used.
      std::memcpy(&corners[static_cast<size_t>(3 * i)],
                  block.data() + static_cast<size_t>(i) * kFacetSize + 12, 36);
      const int v = 3 * (done + i);
      faces[static_cast<size_t>(i)] = ON_MeshFace{{v, v + 1, v + 2, v + 2}};
    }
    mesh.m_V.Append(3 * n, corners.data());
    mesh.m_F.Append(n, faces.data());
    done += n;
  }
}

void BVKSTL::ReadAsciiSTLFile(FILE* file, int count, ON_Mesh& mesh) {
  bvkio::Guard([&] { ReadAsciiSTLFileUnguarded(file, count, mesh); }, [&] { mesh.Destroy(); });
}

void BVKSTL::ReadAsciiSTLFileUnguarded(FILE* file, int count, ON_Mesh& mesh) {
  mesh.Destroy();
  if (count < 0 || count > kMaxFacets) return;
  ON_Mesh& read = mesh;
  read.m_V.Reserve(3 * count);
  read.m_F.Reserve(count);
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
    bool whole = reader.Next(line);
    for (ON_3fPoint& corner : corners)
      whole = whole && reader.Next(line) && ReadCorner(line, corner);
    whole = whole && reader.Next(line) && reader.Next(line);
    if (!whole) {
      mesh.Destroy();
      return;
    }
    AppendFacet(read, corners);
  }
}
