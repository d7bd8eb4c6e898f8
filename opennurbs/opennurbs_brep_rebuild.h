// Internal to the toolkit: what the two legacy brep readers share to rebuild the current
// topology from records that store no vertices (the Rhino 2 record of version-2 archives,
// opennurbs_v2_brep_read.cpp, and the Rhino 1 trimmed surfaces and shells of version-1
// archives, opennurbs_v1_brep.cpp): disjoint sets over trim corners and edge ends, the
// tolerance by which two points are one, the closed-curve test of the vertex rule, and the
// skip of the render meshes stored inline after the faces.
#pragma once

#include <cstddef>
#include <vector>

#include "opennurbs_point.h"

class ON_BinaryArchive;
class ON_Curve;

// Disjoint sets over n items (trim corners and edge ends), with path halving.
class ON_LegacyCornerSets {
public:
  explicit ON_LegacyCornerSets(size_t n);
  size_t Find(size_t i);
  void Join(size_t a, size_t b) { m_parent[Find(a)] = Find(b); }
  size_t Size() const { return m_parent.size(); }

private:
  std::vector<size_t> m_parent;
};

// Coordinates agree within an absolute 2^-32 or a relative 2^-42.
bool ON_LegacySamePoint(const ON_3dPoint& a, const ON_3dPoint& b);

// Closed as the vertex rule needs it. A NURBS curve of fewer than four control points is
// open; a periodic one is closed by its construction; any other curve is closed when its ends
// meet and it does not collapse onto them at a third and two thirds of its domain, a
// poly-curve also only without gaps between its segments.
bool ON_LegacyCurveIsClosed(const ON_Curve* curve);

// Per face a flag byte and, for 1, a mesh class record, which the toolkit reads and drops.
// False when a flag is neither 0 nor 1 or a record cannot be read.
bool ON_LegacySkipInlineMeshes(ON_BinaryArchive& archive, int face_count);
