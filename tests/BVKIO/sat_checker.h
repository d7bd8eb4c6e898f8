// A structural checker of SAT text as the library writes it: record numbering, references
// resolving to records of the right kind, coedge rings that close, partners that name each
// other, corners on their face's plane, the header's counts and the end marker.
#pragma once

#include <string>
#include <vector>

namespace sat_test {

struct SatRecord {
  int number = -1;
  std::string kind;
  std::vector<std::string> fields; // after the kind, up to "#"
};

struct SatBody {
  int faces = 0;
  int edges = 0;
  int vertices = 0;
  int coedges = 0;
  int freeCoedges = 0; // coedges without a partner
};

struct SatReport {
  std::vector<std::string> errors;
  std::vector<SatRecord> records;
  std::vector<SatBody> bodies;
  int headerBodies = -1;
  std::string date;
  bool ok() const { return errors.empty(); }
  std::string Errors() const; // one per line, for failure messages
};

SatReport CheckSat(const std::string& text);

// A record's reference field ("$12") as a number; -2 when the field is no reference.
int Ref(const SatRecord& record, size_t field);

} // namespace sat_test
