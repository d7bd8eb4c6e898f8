// The SAT structural checker of the tests (see sat_checker.h).
#include "sat_checker.h"

#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <sstream>

namespace sat_test {

namespace {

// Reference fields and the kinds they must name ("" for any, "-" when -1 is allowed).
struct Shape {
  size_t fields;                         // number of fields before "#"
  // A kind of "null" demands $-1, and a kind with a trailing '?' accepts $-1 as well as that kind.
  std::map<size_t, std::string> refs;    // field -> kind ("kind?" allows -1)
  // Indices count the fields after the kind word, from 0.
  std::map<size_t, std::string> literal; // field -> exact text
};

// Built once, keyed by the kind word of a record. A kind that is not listed here is reported as
// unknown.
const std::map<std::string, Shape>& Shapes() {
  static const std::map<std::string, Shape> shapes = {
      {"body", {4, {{0, "name_attrib-gen-attrib"}, {1, "lump"}, {2, "null"}, {3, "null"}}, {}}},
      {"name_attrib-gen-attrib",
       {9,
        {{0, "null"}, {1, "null"}, {2, "null"}, {3, "body"}},
        {{4, "keep"}, {5, "keep_kept"}, {6, "ignore"}, {7, "4"}, {8, "Part"}}}},
      {"lump", {4, {{0, "rgb_color-st-attrib"}, {1, "null"}, {2, "shell"}, {3, "body"}}, {}}},
      {"rgb_color-st-attrib",
       {7,
        {{0, "null"}, {1, "null"}, {2, "null"}, {3, "lump"}},
        {{4, "0.75294117647058822"}, {5, "0.75294117647058822"}, {6, "0.75294117647058822"}}}},
      {"shell",
       {6, {{0, "null"}, {1, "null"}, {2, "null"}, {3, "face?"}, {4, "null"}, {5, "lump"}}, {}}},
      {"face",
       {8,
        {{0, "null"}, {1, "face?"}, {2, "loop"}, {3, "shell"}, {4, "null"}, {5, "plane-surface"}},
        {{6, "forward"}, {7, "single"}}}},
      {"loop", {4, {{0, "null"}, {1, "null"}, {2, "coedge"}, {3, "face"}}, {}}},
      {"plane-surface",
       {15, {{0, "null"}}, {{10, "forward_v"}, {11, "I"}, {12, "I"}, {13, "I"}, {14, "I"}}}},
      {"coedge",
       {8,
        {{0, "null"},
         {1, "coedge"},
         {2, "coedge"},
         {3, "coedge?"},
         {4, "edge"},
         {6, "loop"},
         {7, "null"}},
        {}}},
      {"edge",
       {6,
        {{0, "null"}, {1, "vertex"}, {2, "vertex"}, {3, "coedge?"}, {4, "straight-curve"}},
        {{5, "forward"}}}},
      {"straight-curve", {9, {{0, "null"}}, {{7, "I"}, {8, "I"}}}},
      {"vertex", {3, {{0, "null"}, {1, "edge?"}, {2, "point"}}, {}}},
      {"point", {4, {{0, "null"}}, {}}},
  };
  return shapes;
}

double Num(const SatRecord& r, size_t field) {
  // A missing field gives 0.0, as does text that atof cannot read.
  return field < r.fields.size() ? std::atof(r.fields[field].c_str()) : 0.0;
}

struct Point {
  double x, y, z;
};

} // namespace

// Answers -2 when the field is missing or is not "$" followed by something. "$-1" gives -1 and
// "$12" gives 12.
int Ref(const SatRecord& record, size_t field) {
  if (field >= record.fields.size()) return -2;
  const std::string& f = record.fields[field];
  if (f.size() < 2 || f[0] != '$') return -2;
  return std::atoi(f.c_str() + 1);
}

std::string SatReport::Errors() const {
  std::string text;
  // At most 20 errors are listed, so 23 errors give 20 lines and "... 3 more".
  for (size_t i = 0; i < errors.size() && i < 20; ++i)
    text += errors[i] + "\n";
  if (errors.size() > 20) text += "... " + std::to_string(errors.size() - 20) + " more\n";
  return text;
}

// The checks run in stages: trailer, three header lines, record parsing, then each record's shape
// and reference kinds. Only when all of these pass does it go on to back references and each
// body's faces, coedge rings and planes, because those stages follow references into R without
// bounds checks. Last, the header's body count is compared with the bodies found.
SatReport CheckSat(const std::string& text) {
  SatReport report;
  auto fail = [&report](const std::string& why) { report.errors.push_back(why); };
  const std::string end = "End-of-ACIS-data";
  // The trailer must be the final bytes of the text, with no line end after it.
  if (text.size() < end.size() || text.compare(text.size() - end.size(), end.size(), end) != 0)
    fail("the file does not end with End-of-ACIS-data (without a line end)");

  // Cuts the trailer off so that it is not parsed as a record. Text shorter than the trailer
  // leaves nothing to read.
  std::istringstream in(text.substr(0, text.size() >= end.size() ? text.size() - end.size() : 0));
  std::string line;
  std::vector<std::string> header(3);
  for (std::string& h : header) {
    std::getline(in, h);
    // A trailing CR is removed, so files with CRLF line ends pass.
    if (!h.empty() && h.back() == '\r') h.pop_back();
  }
  {
    std::istringstream h0(header[0]);
    int version = 0, zero = -1, history = -1;
    // A line that does not parse leaves version at 0, which fails the check. The body count is
    // kept for the final comparison.
    h0 >> version >> zero >> report.headerBodies >> history;
    if (version != 400 || zero != 0 || history != 0) fail("header line 1: " + header[0]);
    const std::string lead = "21 Kovrel SAT Translator 8 ACIS 4.0 ";
    if (header[1].compare(0, lead.size(), lead) != 0) {
      fail("header line 2: " + header[1]);
    } else {
      const std::string rest = header[1].substr(lead.size());
      const size_t blank = rest.find(' ');
      const int length = std::atoi(rest.c_str());
      report.date = blank == std::string::npos ? "" : rest.substr(blank + 1);
      // After the fixed lead comes "<length> <text>", and the text after the first blank must have
      // exactly that many characters, so "5 abcde" passes.
      if (static_cast<int>(report.date.size()) != length) fail("header date length: " + header[1]);
    }
    if (header[2] != "1 9.9999999999999995e-007 1e-010") fail("header line 3: " + header[2]);
  }

  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream words(line);
    SatRecord r;
    std::string number;
    words >> number >> r.kind;
    const int expected = static_cast<int>(report.records.size());
    // Records must be numbered "-0", "-1" and so on, in order. A record that is misnumbered is
    // still kept, so the numbering after it is judged by position.
    if (number != "-" + std::to_string(expected))
      fail("record " + std::to_string(expected) + " numbered " + number);
    r.number = expected;
    std::string w;
    bool closed = false;
    // Words after "#" are ignored.
    while (words >> w) {
      if (w == "#") {
        closed = true;
        break;
      }
      r.fields.push_back(w);
    }
    if (!closed) fail("record " + number + " does not end with #");
    report.records.push_back(r);
  }
  const std::vector<SatRecord>& R = report.records;
  // Anything out of range, -1 included, reports as "?".
  auto kindOf = [&R](int ref) {
    return ref >= 0 && ref < static_cast<int>(R.size()) ? R[static_cast<size_t>(ref)].kind
                                                        : std::string("?");
  };

  // Shapes and reference kinds.
  for (const SatRecord& r : R) {
    const std::string at = "record " + std::to_string(r.number) + " (" + r.kind + ")";
    auto shape = Shapes().find(r.kind);
    if (shape == Shapes().end()) {
      fail(at + ": unknown kind");
      continue;
    }
    if (r.fields.size() != shape->second.fields) {
      fail(at + ": " + std::to_string(r.fields.size()) + " fields");
      continue;
    }
    for (const auto& ref : shape->second.refs) {
      const int target = Ref(r, ref.first);
      std::string want = ref.second;
      const bool nullable = !want.empty() && want.back() == '?';
      if (nullable) want.pop_back();
      if (target == -2)
        fail(at + ": field " + std::to_string(ref.first) + " is no reference");
      else if (want == "null" ? target != -1
                              : !((nullable && target == -1) || kindOf(target) == want))
        fail(at + ": field " + std::to_string(ref.first) + " names $" + std::to_string(target) +
             " (" + kindOf(target) + "), not " + ref.second);
    }
    for (const auto& lit : shape->second.literal)
      if (r.fields[lit.first] != lit.second)
        fail(at + ": field " + std::to_string(lit.first) + " is " + r.fields[lit.first]);
    // The sense of a coedge may take either of two values, which the single-text literal table
    // cannot express.
    if (r.kind == "coedge" && r.fields[5] != "forward" && r.fields[5] != "reversed")
      fail(at + ": sense " + r.fields[5]);
  }
  if (!report.ok()) return report;

  auto rec = [&R](int ref) -> const SatRecord& { return R[static_cast<size_t>(ref)]; };
  // Field 2 of a vertex names its point, whose fields 1 to 3 are the coordinates.
  auto pointOf = [&](int vertex) {
    const SatRecord& p = rec(Ref(rec(vertex), 2));
    return Point{Num(p, 1), Num(p, 2), Num(p, 3)};
  };
  // The start and end vertex of a coedge, by its edge's vertices and its sense.
  auto ends = [&](const SatRecord& coedge, int& start, int& finish) {
    const SatRecord& edge = rec(Ref(coedge, 4));
    start = Ref(edge, 1);
    finish = Ref(edge, 2);
    // A reversed coedge runs its edge from the edge's end vertex to its start vertex.
    if (coedge.fields[5] == "reversed") std::swap(start, finish);
  };

  // Back references: owners name what names them.
  for (const SatRecord& r : R) {
    const std::string at = "record " + std::to_string(r.number) + " (" + r.kind + ")";
    if (r.kind == "body") {
      // Each owner's child must name the owner back at the child's owner field. Stage one
      // guarantees these references are in range.
      if (Ref(rec(Ref(r, 0)), 3) != r.number) fail(at + ": its name attribute names another owner");
      if (Ref(rec(Ref(r, 1)), 3) != r.number) fail(at + ": its lump names another body");
    } else if (r.kind == "lump") {
      if (Ref(rec(Ref(r, 0)), 3) != r.number) fail(at + ": its colour names another owner");
      if (Ref(rec(Ref(r, 2)), 5) != r.number) fail(at + ": its shell names another lump");
    } else if (r.kind == "loop") {
      if (Ref(rec(Ref(r, 3)), 2) != r.number) fail(at + ": its face names another loop");
    } else if (r.kind == "edge") {
      const int coedge = Ref(r, 3);
      // An edge or a vertex may hold -1 here, and then there is nothing to check.
      if (coedge >= 0 && Ref(rec(coedge), 4) != r.number)
        fail(at + ": its coedge lies on another edge");
    } else if (r.kind == "vertex") {
      const int edge = Ref(r, 1);
      if (edge >= 0 && Ref(rec(edge), 1) != r.number && Ref(rec(edge), 2) != r.number)
        fail(at + ": its edge does not end at it");
    } else if (r.kind == "straight-curve" || r.kind == "edge") {
    }
  }

  // Per body: the shell's face chain, each face's coedge ring, partners, planes.
  for (const SatRecord& body : R) {
    if (body.kind != "body") continue;
    SatBody counts;
    // A body reaches its shell through its lump (field 1, then field 2). The faces form a chain
    // through field 1 of each face, and an empty shell ("face?" set to -1) yields a body with no
    // faces.
    const SatRecord& shell = rec(Ref(rec(Ref(body, 1)), 2));
    std::set<int> edges, vertices, seenFaces;
    for (int face = Ref(shell, 3); face >= 0; face = Ref(rec(face), 1)) {
      const std::string at = "face " + std::to_string(face);
      // A face seen twice means the chain cycles, and the walk stops there.
      if (!seenFaces.insert(face).second) {
        fail(at + ": the face chain loops");
        break;
      }
      const SatRecord& f = rec(face);
      if (Ref(f, 3) != shell.number) fail(at + ": names another shell");
      ++counts.faces;
      const SatRecord& loop = rec(Ref(f, 2));
      const SatRecord& plane = rec(Ref(f, 5));
      const Point root{Num(plane, 1), Num(plane, 2), Num(plane, 3)};
      const Point normal{Num(plane, 4), Num(plane, 5), Num(plane, 6)};
      const int first = Ref(loop, 2);
      int c = first, steps = 0;
      // Walks the loop's ring through the next field (1), checking that each next coedge names
      // this one as previous (field 2) and starts where this one ends. The walk is capped at 8
      // steps and must close in 3 or 4, a triangle or a quad.
      do {
        const SatRecord& coedge = rec(c);
        if (Ref(coedge, 6) != loop.number)
          fail(at + ": coedge " + std::to_string(c) + " names another loop");
        const int next = Ref(coedge, 1);
        if (Ref(rec(next), 2) != c)
          fail(at + ": coedge " + std::to_string(next) + " does not name " + std::to_string(c) +
               " as previous");
        int s0, e0, s1, e1;
        ends(coedge, s0, e0);
        ends(rec(next), s1, e1);
        if (e0 != s1)
          fail(at + ": coedge " + std::to_string(c) + " ends where the next does not start");
        // Partners: following them comes back here, all on the same edge.
        const int partner = Ref(coedge, 3);
        if (partner < 0) {
          ++counts.freeCoedges;
        } else {
          // Following field 3 must come back to c within 64 hops, each partner lying on the same
          // edge. A coedge with no partner is counted as free.
          int p = partner, hops = 0;
          while (p != c && p >= 0 && hops < 64) {
            if (Ref(rec(p), 4) != Ref(coedge, 4))
              fail(at + ": partner " + std::to_string(p) + " lies on another edge");
            p = Ref(rec(p), 3);
            ++hops;
          }
          if (p != c)
            fail(at + ": the partners of coedge " + std::to_string(c) + " do not come back to it");
        }
        // Sets count each shared edge and vertex once per body. Only start vertices are collected,
        // since every corner starts some coedge of a closed ring.
        edges.insert(Ref(coedge, 4));
        vertices.insert(s0);
        // The corner on the face's plane (within the printed precision).
        const Point q = pointOf(s0);
        // d is the offset along the plane's normal. The tolerance grows with the size of the
        // coordinates, so values within 1 give a scale of at most 7 and a limit of 7e-5.
        const double d =
            (q.x - root.x) * normal.x + (q.y - root.y) * normal.y + (q.z - root.z) * normal.z;
        const double scale = 1.0 + std::fabs(q.x) + std::fabs(q.y) + std::fabs(q.z) +
                             std::fabs(root.x) + std::fabs(root.y) + std::fabs(root.z);
        if (std::fabs(d) > 1e-5 * scale)
          fail(at + ": corner off the plane by " + std::to_string(d));
        ++counts.coedges;
        ++steps;
        c = next;
      } while (c != first && steps < 8);
      if (c != first || steps < 3 || steps > 4)
        fail(at + ": a coedge ring of " + std::to_string(steps) + " that does not close in 3 or 4");
    }
    counts.edges = static_cast<int>(edges.size());
    counts.vertices = static_cast<int>(vertices.size());
    report.bodies.push_back(counts);
  }
  if (report.headerBodies != static_cast<int>(report.bodies.size()))
    fail("the header counts " + std::to_string(report.headerBodies) + " bodies, the file holds " +
         std::to_string(report.bodies.size()));
  return report;
}

} // namespace sat_test
