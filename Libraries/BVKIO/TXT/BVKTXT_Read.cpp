// The point text reader: each line is split at the characters of a delimiter set and its
// fields are taken by one of eight column layouts. Lines are read whole, whatever their
// length; the delimiter set may hold any number of characters.
#include "StdAfx.h"

#include "BVKTXT.h"
#include "BVKIOGuard.h"
#include "BVKIOText.h"
#include "BVKGeo.h"

#include <climits>
#include <vector>

namespace {

enum Field { kNumber, kX, kY, kZ, kDescription };

// The fields of each layout, in the order of the line's fields (the dialog lists the names).
const Field kLayouts[8][5] = {
    {kX, kY, kZ},                        // X, Y, Z
    {kNumber, kX, kY, kZ},               // Number, X, Y, Z
    {kX, kY, kZ, kDescription},          // X, Y, Z, Description
    {kNumber, kX, kY, kZ, kDescription}, // Number, X, Y, Z, Description
    {kY, kX, kZ},                        // Northing, Easting, Elevation
    {kNumber, kY, kX, kZ},               // Number, Northing, Easting, Elevation
    {kY, kX, kZ, kDescription},          // Northing, Easting, Elevation, Description
    {kNumber, kY, kX, kZ, kDescription}, // Number, Northing, Easting, Elevation, Description
};
const int kLayoutFields[8] = {3, 4, 4, 5, 3, 4, 4, 5};

// The integer of the field's leading digits with an optional sign, as the runtime's
// conversion reads it (12.7 gives 12, no digits give 0), kept inside the int range.
int LeadingInteger(const bvkio::tstring& field) {
  std::size_t i = 0;
  while (i < field.size() && _istspace(field[i]))
    i++;
  bool negative = false;
  if (i < field.size() && (field[i] == '+' || field[i] == '-')) negative = field[i++] == '-';
  long long value = 0;
  for (; i < field.size() && _istdigit(field[i]); i++) {
    value = value * 10 + (field[i] - '0');
    if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
  }
  if (negative) value = -value;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

// The fields of a line: runs of delimiters separate them, so none is empty.
void SplitFields(const bvkio::tstring& line, const bvkio::tstring& delimiters,
                 std::vector<bvkio::tstring>& fields) {
  fields.clear();
  std::size_t at = 0;
  while (at < line.size()) {
    at = line.find_first_not_of(delimiters, at);
    if (at == bvkio::tstring::npos) break;
    std::size_t end = line.find_first_of(delimiters, at);
    if (end == bvkio::tstring::npos) end = line.size();
    fields.push_back(line.substr(at, end - at));
    at = end;
  }
}

void AddPoint(const bvkio::tstring& line, int format, const bvkio::tstring& delimiters,
              std::vector<bvkio::tstring>& fields, ON_ClassArray<BVK3dPoint>& points) {
  SplitFields(line, delimiters, fields);
  const int used = kLayoutFields[format];
  // The point needs the fields up to z; a description after z is taken when there is one.
  const int needed = kLayouts[format][used - 1] == kDescription ? used - 1 : used;
  if (static_cast<int>(fields.size()) < needed) return;
  double xyz[3] = {0.0, 0.0, 0.0};
  int number = 0;
  CString description;
  for (int i = 0; i < used && i < static_cast<int>(fields.size()); i++) {
    bvkio::tstring& field = fields[static_cast<std::size_t>(i)];
    switch (kLayouts[format][i]) {
    case kNumber:
      number = LeadingInteger(field);
      break;
    case kDescription:
      description = field.c_str();
      break;
    default:
      xyz[kLayouts[format][i] - kX] = BVKGeoUtils::StringToDouble(&field[0]);
      break;
    }
  }
  points.Append(BVK3dPoint(ON_3dPoint(xyz[0], xyz[1], xyz[2]), number, description));
}

} // namespace

BVKTXT::BVKTXT() {}
BVKTXT::~BVKTXT() {}
BVKTXT& BVKTXT::operator=(const BVKTXT&) {
  return *this;
}

int BVKTXT::Read(const CString& path, int format, const CString& delimiters,
                 ON_ClassArray<BVK3dPoint>* points, CString& error) {
  return bvkio::Guard([&] { return ReadUnguarded(path, format, delimiters, points, error); },
                      [&] {
                        if (points) points->Empty();
                        return bvkio::Failed(0, error, "Error reading point file");
                      });
}

int BVKTXT::ReadUnguarded(const CString& path, int format, const CString& delimiters,
                          ON_ClassArray<BVK3dPoint>* points, CString& error) {
  points->Empty();
  FILE* file = _tfopen(path, _T("r"));
  if (file == nullptr) {
    error = _T("Error reading point file");
    return 0;
  }
  const bvkio::tstring set(delimiters.GetString(),
                           static_cast<std::size_t>(delimiters.GetLength()));
  const bool known = format >= 0 && format < 8;
  bvkio::tstring line;
  std::vector<bvkio::tstring> fields;
  while (bvkio::ReadLine(file, line)) {
    bvkio::CutLineBreak(line);
    if (line.empty() || !known) continue;
    AddPoint(line, format, set, fields, *points);
  }
  fclose(file);
  return 1;
}

void BVKTXT::CleanLine(TCHAR* line) {
  bvkio::Guard([&] { CleanLineUnguarded(line); }, bvkio::Nothing);
}

void BVKTXT::CleanLineUnguarded(TCHAR* line) {
  CleanLine(line, CString(_T("\t\",;")));
}

void BVKTXT::CleanLine(TCHAR* line, const CString& delimiters) {
  if (line == nullptr) return;
  RemoveNewLine(line);
  for (TCHAR* c = line; *c != 0; c++)
    if (delimiters.Find(*c) >= 0) *c = ' ';
}

void BVKTXT::RemoveNewLine(TCHAR* line) {
  if (line == nullptr) return;
  for (TCHAR* c = line; *c != 0; c++) {
    if (*c == '\r' || *c == '\n') {
      *c = 0;
      return;
    }
  }
}
