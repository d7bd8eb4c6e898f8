// What each writer process of the two-process test writes, by its tag (1 or 2), so that the
// test can tell the two processes' files apart and check that a file is whole.
#pragma once

#include "mesh_io_support.h"

namespace two_writers {

// 3DM: this many point objects, each at x = tag.
inline int PointCount(int tag) {
  return tag == 1 ? 3 : 7;
}

// Binary STL: a grid of this mesh (the bytes are the same at every write).
inline ON_Mesh StlMesh(int tag) {
  return mesh_io_test::GridMesh(10 * tag, 10, false);
}

} // namespace two_writers
