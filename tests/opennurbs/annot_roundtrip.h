// Test helpers for the annotation and instance tests: the shared record round trips and a
// uuid from its text.
#pragma once

#include "record_roundtrip.h"

namespace annot_test {

using record_test::ReadRecord;
using record_test::RoundTrip;
using record_test::WriteRecord;

inline ON_UUID Uuid(const char* text) {
  return ON_UuidFromString(text);
}

} // namespace annot_test
