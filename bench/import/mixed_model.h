// The benchmark's model: a large version-3 archive of mixed geometry on a few coloured layers,
// built with the project's toolkit as a modeller would save it.
#pragma once

#include <string>

namespace import_bench {

// The kinds of objects the model cycles through, one after the other.
constexpr int kKindCount = 10;

// Writes `objects` objects (points, lines, polylines, arcs, circles, NURBS curves, poly-curves,
// small meshes, box breps, small point clouds, in turn) to `path` as a version-3 archive.
// Answers false when the archive could not be written.
bool WriteMixedModel(const std::string& path, int objects);

} // namespace import_bench
