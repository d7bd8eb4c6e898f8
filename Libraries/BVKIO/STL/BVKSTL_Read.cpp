// The reading half of BVKSTL: ASCII or binary detection, the two readers and the empty
// members every static-only class of the library exports.
//
// The file is opened once, in binary mode. A file whose size is exactly 84 + 50 x the count in
// its header is binary, whatever its bytes hold (a header may begin with "solid" or "facet",
// and float data may hold "\nfacet "); any other file is ASCII when one of its lines begins
// with the word "facet", else binary. The ASCII reader reads the same binary stream: text mode
// would only read CR LF as LF, and a CR is white space to every word and number it takes. An
// input that is no regular file (a pipe) is held in memory once, since it is read twice.
//
// Reading is strict: lines are read whole whatever their length; a binary count is trusted
// no further than the file's size can hold; a binary file too short for its count, and an
// ASCII facet that is malformed or cut short by the end of the file, leave the mesh read
// empty, so the call fails with "Invalid geometry" and the caller's mesh stays as it was.
#include "StdAfx.h"

#include "BVKIOFile.h"
#include "BVKIOText.h"
#include "BVKSTL.h"
#include "BVKIOGuard.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

const int kHeaderSize = 80;
const int kFacetSize = 50;
// Three vertices a facet must still fit the mesh's int counts.
const long long kMaxFacets = INT_MAX / 3;
const int kFacetsPerBlock = 4096;
const size_t kScanBlock = 1 << 16;
static_assert(sizeof(ON_3fPoint) == 12, "corners are copied as three floats");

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

// The file's size is that of a binary file of the count its header gives. The stream is left
// at its start.
bool HasBinarySize(FILE* file) {
  const long long size = FileSize(file);
  unsigned char head[kHeaderSize + 4];
  bool binary = false;
  if (size >= kHeaderSize + 4 && std::fread(head, 1, sizeof head, file) == sizeof head) {
    std::uint32_t count = 0;
    std::memcpy(&count, head + kHeaderSize, 4); // little-endian, as the file stores it
    binary = size == kHeaderSize + 4 + static_cast<long long>(kFacetSize) * count;
  }
  std::rewind(file);
  return binary;
}

} // namespace

BVKSTL::BVKSTL() {}

BVKSTL::~BVKSTL() {}

BVKSTL& BVKSTL::operator=(const BVKSTL&) {
  return *this;
}

int BVKSTL::STLToMesh(CString path, ON_Mesh& mesh, CString& error) {
  return bvkio::Guard([&] { return STLToMeshUnguarded(path, mesh, error); },
                      [&] { return bvkio::Failed(0, error, "Unable to read STL file"); });
}

int BVKSTL::STLToMeshUnguarded(CString path, ON_Mesh& mesh, CString& error) {
  bvkio::FilePtr file = bvkio::OpenRewindable(path, false);
  if (!file) {
    error = "Unable to read STL file";
    return 0;
  }
  ON_Mesh read;
  if (HasBinarySize(file.get())) {
    ReadBinarySTLFile(file.get(), read);
  } else {
    const int count = GetNumFacets(file.get());
    std::rewind(file.get());
    if (count == 0)
      ReadBinarySTLFile(file.get(), read);
    else
      ReadAsciiSTLFile(file.get(), count, read);
  }
  file.reset();
  if (!read.IsValid()) {
    error = "Invalid geometry";
    return 0;
  }
  mesh = read;
  return 1;
}

// Each line's first word is compared with "facet" while the bytes stream past, so a line costs
// no memory however long it is (a binary file may hold no line break at all).
int BVKSTL::GetNumFacets(FILE* file) {
  return bvkio::Guard([&] { return GetNumFacetsUnguarded(file); }, [] { return 0; });
}

int BVKSTL::GetNumFacetsUnguarded(FILE* file) {
  static const char kFacet[] = "facet";
  const size_t kFacetLength = sizeof kFacet - 1;
  enum State { kBeforeWord, kInWord, kPastWord };
  State state = kBeforeWord;
  size_t matched = 0; // characters of the first word so far, all matching "facet"
  long long count = 0;
  auto endWord = [&] {
    if (state == kInWord && matched == kFacetLength && count < INT_MAX) ++count;
    state = kPastWord;
  };
  std::vector<char> block(kScanBlock);
  for (size_t got; (got = std::fread(block.data(), 1, block.size(), file)) > 0;) {
    const char* bytes = block.data();
    for (size_t i = 0; i < got;) {
      if (state == kPastWord) {
        const void* end = std::memchr(bytes + i, '\n', got - i);
        if (!end) break;
        i = static_cast<size_t>(static_cast<const char*>(end) - bytes);
      }
      const char c = bytes[i++];
      if (c == '\n') {
        endWord();
        state = kBeforeWord;
      } else if (bvkio::IsBlank(c)) {
        if (state == kInWord) endWord();
      } else if (state == kBeforeWord) {
        state = kInWord;
        matched = c == kFacet[0] ? 1 : 0;
        if (!matched) state = kPastWord;
      } else if (matched < kFacetLength && c == kFacet[matched]) {
        ++matched;
      } else {
        state = kPastWord; // another word, or longer than "facet"
      }
    }
  }
  endWord(); // the last line of a file without a final line break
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
