// The reading half of BVKOBJ: one mesh over the file's vertices, or one mesh per group.
//
// Lines are read whole, whatever their length, so a long comment or vertex line is one line.
// A line is told by its first two characters: "v ", "f " and "g "; everything else is
// ignored. Vertex numbers count the vertex lines of the whole file. Both readers pass over the
// file twice: an input that is no regular file (a pipe) is held in memory once for that.
#include "StdAfx.h"

#include "BVKGeo.h"
#include "BVKIOFile.h"
#include "BVKIOText.h"
#include "BVKIOUtils.h"
#include "BVKOBJ.h"
#include "BVKIOGuard.h"

#include <climits>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

enum LineKind { kOtherLine, kVertexLine, kFaceLine, kGroupLine };

LineKind KindOf(std::string_view line) {
  if (line.size() < 2 || line[1] != ' ') return kOtherLine;
  switch (line[0]) {
  case 'v':
    return kVertexLine;
  case 'f':
    return kFaceLine;
  case 'g':
    return kGroupLine;
  default:
    return kOtherLine;
  }
}

// x, y and z after the keyword; coordinates the line does not hold are 0 (the line still
// counts as a vertex, so that the later vertices keep their numbers).
ON_3dPoint ParseVertex(std::string_view line) {
  line.remove_prefix(2);
  double xyz[3] = {0.0, 0.0, 0.0};
  for (double& value : xyz)
    if (!bvkio::NextDouble(line, value)) break;
  return ON_3dPoint(xyz[0], xyz[1], xyz[2]);
}

// The first three or four corner words of a face line, each naming the vertex by the integer
// at its start ("7", "7/2", "7//3"). Accepted when there are at least three and every corner
// used lies in 1..vertexCount.
bool ParseFace(std::string_view line, int vertexCount, int corners[4], int& cornerCount) {
  line.remove_prefix(2);
  cornerCount = 0;
  while (cornerCount < 4) {
    const std::string_view word = bvkio::NextWord(line);
    if (word.empty()) break;
    int number = 0;
    if (!bvkio::LeadingInt(word, number) || number < 1 || number > vertexCount) return false;
    corners[cornerCount++] = number;
  }
  return cornerCount >= 3;
}

// Group names: runs of blanks (only ' ') separate them; the line end is no part of a name.
template <class Visit> void ForEachGroupName(std::string_view line, Visit visit) {
  line.remove_prefix(2);
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && line[i] == ' ')
      ++i;
    size_t j = i;
    while (j < line.size() && line[j] != ' ')
      ++j;
    if (j > i) visit(line.substr(i, j - i));
    i = j;
  }
}

CString ToCString(std::string_view text) {
  std::basic_string<TCHAR> wide(text.size(), TCHAR(0));
  for (size_t i = 0; i < text.size(); ++i)
    wide[i] = static_cast<TCHAR>(static_cast<unsigned char>(text[i]));
  return CString(wide);
}

// The 8-bit form of a line handed in by a caller (the file's own characters are 8-bit).
std::string ToBytes(const TCHAR* line) {
  std::string bytes;
  if (!line) return bytes;
  for (; *line; ++line) {
    const unsigned code = static_cast<unsigned>(static_cast<std::make_unsigned_t<TCHAR>>(*line));
    bytes += code > 0xFF ? '?' : static_cast<char>(code);
  }
  return bytes;
}

bvkio::FilePtr OpenForReading(const CString& path) {
  return bvkio::OpenRewindable(path, true);
}

// A group line as a caller reads it ends with its line break (LF, or CR LF when read in
// binary mode), which is no part of the last name.
std::string_view WithoutLineEnd(std::string_view line) {
  if (line.empty() || line.back() != '\n') return line;
  line.remove_suffix(1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

} // namespace

BVKOBJ::BVKOBJ() {}

BVKOBJ::~BVKOBJ() {}

BVKOBJ& BVKOBJ::operator=(const BVKOBJ&) {
  return *this;
}

int BVKOBJ::OBJToMesh(CString path, ON_Mesh& mesh, CString& error) {
  return bvkio::Guard([&] { return OBJToMeshUnguarded(path, mesh, error); },
                      [&] { return bvkio::Failed(0, error, "Unable to read OBJ file"); });
}

int BVKOBJ::OBJToMeshUnguarded(CString path, ON_Mesh& mesh, CString& error) {
  bvkio::FilePtr file = OpenForReading(path);
  if (!file) {
    error = "Unable to read OBJ file";
    return 0;
  }
  std::vector<ON_3dPoint> points;
  int faceLines = 0;
  {
    bvkio::LineReader reader(file.get());
    std::string_view line;
    while (reader.Next(line)) {
      const LineKind kind = KindOf(line);
      if (kind == kVertexLine)
        points.push_back(ParseVertex(line));
      else if (kind == kFaceLine && faceLines < INT_MAX)
        ++faceLines;
    }
  }
  const int vertexCount =
      points.size() > static_cast<size_t>(INT_MAX) ? INT_MAX : static_cast<int>(points.size());
  ON_Mesh read(faceLines, vertexCount, false, false);
  for (int i = 0; i < vertexCount; ++i)
    read.m_V.Append(ON_3fPoint(points[static_cast<size_t>(i)]));

  std::rewind(file.get());
  {
    bvkio::LineReader reader(file.get());
    std::string_view line;
    while (reader.Next(line)) {
      if (KindOf(line) != kFaceLine) continue;
      int corners[4];
      int count = 0;
      if (!ParseFace(line, vertexCount, corners, count)) continue;
      ON_MeshFace& face = read.m_F.AppendNew();
      face.vi[0] = corners[0] - 1;
      face.vi[1] = corners[1] - 1;
      face.vi[2] = corners[2] - 1;
      face.vi[3] = (count == 4 ? corners[3] : corners[2]) - 1;
    }
  }
  file.reset();
  read.Compact();
  if (!read.IsValid()) {
    error = "Mesh has invalid geometry";
    return 0;
  }
  mesh = read;
  return 1;
}

// Out of memory the meshes appended so far go again: the caller's array holds what it held.
int BVKOBJ::OBJToMesh(CString path, ON_ClassArray<ON_Mesh>& meshes, CString& error) {
  const int count = meshes.Count();
  return bvkio::Guard([&] { return OBJToMeshUnguarded(path, meshes, error); },
                      [&] {
                        bvkio::KeepFirst(meshes, count);
                        return bvkio::Failed(0, error, "Unable to read OBJ file");
                      });
}

int BVKOBJ::OBJToMeshUnguarded(CString path, ON_ClassArray<ON_Mesh>& meshes, CString& error) {
  bvkio::FilePtr file = OpenForReading(path);
  if (!file) {
    error = "Unable to read OBJ file";
    return 0;
  }
  // First pass: the points and every group name once, in order of first appearance.
  std::vector<ON_3dPoint> points;
  std::vector<std::string> allNames;
  std::unordered_map<std::string, int> nameIndex;
  {
    bvkio::LineReader reader(file.get());
    std::string_view line;
    while (reader.Next(line)) {
      const LineKind kind = KindOf(line);
      if (kind == kVertexLine) {
        points.push_back(ParseVertex(line));
      } else if (kind == kGroupLine) {
        ForEachGroupName(line, [&](std::string_view name) {
          if (nameIndex.emplace(std::string(name), static_cast<int>(allNames.size())).second)
            allNames.emplace_back(name);
        });
      }
    }
  }
  const int vertexCount =
      points.size() > static_cast<size_t>(INT_MAX) ? INT_MAX : static_cast<int>(points.size());

  // Second pass: each accepted face goes to the meshes of the current group names, or to the
  // ungrouped mesh (the last one) when there are none.
  std::vector<ON_Mesh> groups(allNames.size() + 1);
  const size_t ungrouped = allNames.size();
  std::vector<size_t> current;
  std::rewind(file.get());
  {
    bvkio::LineReader reader(file.get());
    std::string_view line;
    while (reader.Next(line)) {
      const LineKind kind = KindOf(line);
      if (kind == kGroupLine) {
        current.clear();
        ForEachGroupName(line, [&](std::string_view name) {
          current.push_back(static_cast<size_t>(nameIndex[std::string(name)]));
        });
        continue;
      }
      if (kind != kFaceLine) continue;
      int corners[4];
      int count = 0;
      if (!ParseFace(line, vertexCount, corners, count)) continue;
      const ON_3dPoint* p[4];
      for (int k = 0; k < count; ++k)
        p[k] = &points[static_cast<size_t>(corners[k] - 1)];
      auto addTo = [&](ON_Mesh& target) {
        if (count == 4)
          BVKMesh::AddQuad(target, *p[0], *p[1], *p[2], *p[3]);
        else
          BVKMesh::AddTriangle(target, *p[0], *p[1], *p[2]);
      };
      if (current.empty()) {
        addTo(groups[ungrouped]);
      } else {
        for (size_t index : current)
          addTo(groups[index]);
      }
    }
  }
  for (size_t i = 0; i < ungrouped; ++i) {
    groups[i].Compact();
    if (groups[i].IsValid()) meshes.Append(groups[i]);
  }
  if (groups[ungrouped].IsValid()) meshes.Append(groups[ungrouped]);
  return 1;
}

void BVKOBJ::GetLineGroupNames(const TCHAR* line, CStringArray& names) {
  bvkio::Guard([&] { GetLineGroupNamesUnguarded(line, names); }, [&] { names.RemoveAll(); });
}

void BVKOBJ::GetLineGroupNamesUnguarded(const TCHAR* line, CStringArray& names) {
  names.RemoveAll();
  const std::string bytes = ToBytes(line);
  const std::string_view text = WithoutLineEnd(bytes);
  if (text.size() < 2) return;
  ForEachGroupName(text, [&](std::string_view name) { names.Add(ToCString(name)); });
}

void BVKOBJ::AddToGroupNames(const CStringArray& names, CStringArray& allNames) {
  bvkio::Guard([&] { AddToGroupNamesUnguarded(names, allNames); }, bvkio::Nothing);
}

void BVKOBJ::AddToGroupNamesUnguarded(const CStringArray& names, CStringArray& allNames) {
  for (INT_PTR i = 0; i < names.GetSize(); i++) {
    if (BVKIOUtils::Contains(allNames, names.GetAt(i)) == -1) allNames.Add(names.GetAt(i));
  }
}

int BVKOBJ::GetVertexNumbers(const TCHAR* line, int vertexCount, int& a, int& b, int& c, int& d) {
  return bvkio::Guard([&] { return GetVertexNumbersUnguarded(line, vertexCount, a, b, c, d); },
                      [] { return 0; });
}

int BVKOBJ::GetVertexNumbersUnguarded(const TCHAR* line, int vertexCount, int& a, int& b, int& c,
                                      int& d) {
  const std::string bytes = ToBytes(line);
  if (bytes.size() < 2) return 0;
  int corners[4];
  int count = 0;
  if (!ParseFace(bytes, vertexCount, corners, count)) return 0;
  a = corners[0];
  b = corners[1];
  c = corners[2];
  d = count == 4 ? corners[3] : -1;
  return 1;
}
