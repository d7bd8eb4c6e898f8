// The benchmark's many-layer model: a version-1 archive (the oldest format, which puts no
// bound on its layer table) of one point on each of many layers, built byte by byte.
#pragma once

#include <string>

namespace import_bench {

// Writes `layers` layers ("Layer 0", "Layer 1", ..., each of its own colour) and one point on
// each to `path` as a version-1 archive. Answers false when the file could not be written.
bool WriteLayerModel(const std::string& path, int layers);

} // namespace import_bench
