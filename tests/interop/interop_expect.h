// What a written archive must show: the independent reader's dump of it against the dump of
// the original file (with the class changes of version 2), and the toolkit's own read-back
// against the model it was written from. Each finding is one line in a Findings list.
#pragma once

#include <string>
#include <vector>

#include "test_json.h"
#include "opennurbs_extensions.h"

namespace interop {

// Difference lines of one written file, each prefixed with what was written.
class Findings {
public:
  explicit Findings(std::string prefix) : m_prefix(std::move(prefix)) {}
  void Add(const std::string& what) { m_lines.push_back(m_prefix + ": " + what); }
  void Check(const std::string& what, const std::string& got, const std::string& want) {
    if (got != want) Add(what + ": got " + got + ", expected " + want);
  }
  void Check(const std::string& what, long long got, long long want) {
    if (got != want)
      Add(what + ": got " + std::to_string(got) + ", expected " + std::to_string(want));
  }
  // A difference the tables below expect: printed, not failed.
  void Note(const std::string& what) { m_notes.push_back(m_prefix + ": " + what); }
  const std::vector<std::string>& Lines() const { return m_lines; }
  const std::vector<std::string>& Notes() const { return m_notes; }

private:
  std::string m_prefix;
  std::vector<std::string> m_lines;
  std::vector<std::string> m_notes;
};

// The independent reader's dump of the written archive (`written`) against the dump of the
// original (`original`, with its archive section): archive version, layers, objects of the
// classes the toolkit reads (class, id, name, layer, colour source, colour, mode, geometry
// keys), lights.
void ComparePeerDumps(Findings& findings, const Json& original, const Json& written, int version);

// The toolkit's read of the written archive against the model written: layers, table sizes,
// each object's class, attributes and class record (written again, byte for byte).
void CompareModels(Findings& findings, const ONX_Model& source, const ONX_Model& back, int version);

} // namespace interop
