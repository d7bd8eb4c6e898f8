// Helpers shared by the geometry tests: archive round trips in memory, hand-built class
// records, and point comparisons.
#pragma once

#include <cmath>
#include <memory>
#include <vector>

#include "opennurbs.h"
#include "record_roundtrip.h"

namespace geomtest {

using record_test::ReadRecord;
using record_test::RoundTrip;
using record_test::WriteRecord;

// A class record under class_uuid whose data is written by data_writer (a callable taking
// the archive), as another writer of the format would store it.
template <class F>
std::vector<unsigned char> HandRecord(const char* class_uuid, int version, F data_writer) {
  ON_BinaryArchiveBuffer out(ON::write3dm);
  out.SetArchive3dmVersion(version);
  bool rc = out.BeginWrite3dmChunk(TCODE_OPENNURBS_CLASS, 0);
  rc = rc && out.BeginWrite3dmChunk(TCODE_OPENNURBS_CLASS_UUID, 0) &&
       out.WriteUuid(ON_UuidFromString(class_uuid)) && out.EndWrite3dmChunk();
  rc = rc && out.BeginWrite3dmChunk(TCODE_OPENNURBS_CLASS_DATA, 0) && data_writer(out) &&
       out.EndWrite3dmChunk();
  rc = rc && out.BeginWrite3dmChunk(TCODE_OPENNURBS_CLASS_END, 0) && out.EndWrite3dmChunk();
  rc = rc && out.EndWrite3dmChunk();
  if (!rc) return {};
  return std::vector<unsigned char>(out.Buffer(), out.Buffer() + out.SizeOfBuffer());
}

inline double Distance(const ON_3dPoint& a, const ON_3dPoint& b) {
  return a.DistanceTo(b);
}

// Largest distance between the two curves at n evenly spread normalised parameters.
inline double MaxDeviation(const ON_Curve& a, const ON_Curve& b, int n = 40) {
  const ON_Interval da = a.Domain();
  const ON_Interval db = b.Domain();
  double worst = 0.0;
  for (int i = 0; i <= n; ++i) {
    const double s = (double)i / n;
    const double d = a.PointAt(da.ParameterAt(s)).DistanceTo(b.PointAt(db.ParameterAt(s)));
    if (!(d <= worst)) worst = d;
  }
  return worst;
}

// Largest distance from points of curve to the circle (centre, radius) in its plane.
inline double MaxCircleError(const ON_Curve& c, const ON_3dPoint& center, double radius,
                             int n = 64) {
  const ON_Interval d = c.Domain();
  double worst = 0.0;
  for (int i = 0; i <= n; ++i) {
    const double e = std::fabs(c.PointAt(d.ParameterAt((double)i / n)).DistanceTo(center) - radius);
    if (!(e <= worst)) worst = e;
  }
  return worst;
}

inline ON_NurbsCurve MakeNurbs(int dim, int order, const std::vector<ON_3dPoint>& cvs,
                               const std::vector<double>& knots) {
  ON_NurbsCurve c(dim, false, order, (int)cvs.size());
  for (int i = 0; i < (int)cvs.size(); ++i)
    c.SetCV(i, cvs[i]);
  for (int i = 0; i < (int)knots.size() && i < c.KnotCount(); ++i)
    c.SetKnot(i, knots[i]);
  return c;
}

} // namespace geomtest
