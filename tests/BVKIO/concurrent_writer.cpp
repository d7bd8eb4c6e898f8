// One writer process of the two-process test (test_two_writers.cpp): writes TARGET ROUNDS times
// as FORMAT with the content of TAG, and exits with the number of writes that answered 0.
//   bvkio_concurrent_writer 3dm|stl TARGET TAG ROUNDS
#include "BVK3DM.h"
#include "BVKSTL.h"
#include "two_writers.h"

#include <cstdlib>
#include <string>

namespace {

bool Write3dm(const CString& target, int tag, int round) {
  if (!BVK3DM::WriteStart(target, nullptr)) return false;
  for (int i = 0; i < two_writers::PointCount(tag); i++) {
    const ON_Point point(ON_3dPoint(tag, i, round));
    BVK3DM::WriteObject(&point, nullptr);
  }
  return BVK3DM::WriteEnd(3) == 1;
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 5) return 100;
  const std::string format = argv[1];
  const CString target(argv[2]);
  const int tag = std::atoi(argv[3]);
  const int rounds = std::atoi(argv[4]);
  const ON_Mesh mesh = two_writers::StlMesh(tag);
  int failures = 0;
  for (int round = 0; round < rounds; round++) {
    CString error;
    const bool written = format == "3dm" ? Write3dm(target, tag, round)
                                         : BVKSTL::MeshToSTL(mesh, target, 1, error) == 1;
    if (!written) failures++;
  }
  return failures;
}
