// Loads the order test's build of the library (its sources linked in reverse order), which
// reports on stderr when each of its file-scope objects is constructed and destroyed; the test
// checks the report's order. One call keeps the library a needed dependency.
#include "BVK3DM.h"

int main() {
  return BVK3DM::ReadGetObjectTableSize() == 0 ? 0 : 1;
}
