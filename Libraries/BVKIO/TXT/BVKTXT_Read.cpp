// The point text reader: each line is split at the characters of a delimiter set and its
// fields are taken by one of eight column layouts. A line is split as it is read, whatever its
// length, and only the fields its layout uses are kept: further fields and runs of delimiters
// cost no memory. The delimiter set may hold any number of characters.
#include "StdAfx.h"

#include "BVKTXT.h"
#include "BVKIOFile.h"
#include "BVKIOGuard.h"
#include "BVKIOText.h"
#include "BVKGeo.h"

#include <climits>
#include <type_traits>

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

// The delimiter set as a table over the file's 8-bit characters (a character of the set above
// U+00FF never occurs in the file).
class DelimiterSet {
public:
  explicit DelimiterSet(const CString& delimiters) {
    for (int i = 0; i < delimiters.GetLength(); i++) {
      const unsigned code = static_cast<std::make_unsigned_t<TCHAR>>(delimiters[i]);
      if (code <= 0xFF) m_is[code] = true;
    }
  }
  bool Has(int c) const { return m_is[static_cast<unsigned char>(c)]; }

private:
  bool m_is[256] = {};
};

// The fields of one line that a layout uses, and how many fields the line has (counted no
// further than one past those).
struct LineFields {
  bvkio::tstring text[5];
  int count = 0;
};

// Reads one line: the line ends at its first CR or LF (the rest up to the LF is read past),
// runs of delimiters separate fields, so none is empty, and the first `keep` fields are kept.
// False at the end of the file when no character was left to read.
bool ReadFields(FILE* file, const DelimiterSet& delimiters, int keep, LineFields& fields) {
  for (bvkio::tstring& field : fields.text)
    field.clear();
  fields.count = 0;
  bool any = false, cut = false, inField = false;
  for (int c = std::getc(file); c != EOF; c = std::getc(file)) {
    any = true;
    if (c == '\n') break;
    if (cut) continue;
    if (c == '\r' || delimiters.Has(c)) {
      cut = c == '\r';
      inField = false;
      continue;
    }
    if (!inField) {
      inField = true;
      if (fields.count <= keep) fields.count++;
    }
    if (fields.count <= keep) fields.text[fields.count - 1] += static_cast<TCHAR>(c);
  }
  return any;
}

void AddPoint(int format, LineFields& fields, ON_ClassArray<BVK3dPoint>& points) {
  const int used = kLayoutFields[format];
  // The point needs the fields up to z; a description after z is taken when there is one.
  const int needed = kLayouts[format][used - 1] == kDescription ? used - 1 : used;
  if (fields.count < needed) return;
  double xyz[3] = {0.0, 0.0, 0.0};
  int number = 0;
  CString description;
  for (int i = 0; i < used && i < fields.count; i++) {
    bvkio::tstring& field = fields.text[i];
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
  bvkio::FilePtr file(_tfopen(path, _T("r")));
  if (!file) {
    error = _T("Error reading point file");
    return 0;
  }
  const DelimiterSet set(delimiters);
  const bool known = format >= 0 && format < 8;
  // An unknown layout makes no point, but the file is read all the same.
  const int keep = known ? kLayoutFields[format] : 0;
  LineFields fields;
  while (ReadFields(file.get(), set, keep, fields)) {
    if (known) AddPoint(format, fields, *points);
  }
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
