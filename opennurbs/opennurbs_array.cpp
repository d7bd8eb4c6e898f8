// The per-thread count of failed growths and other allocation failures (opennurbs_array.h).
// Each module that links the toolkit counts for itself: an operation compares the count of
// its own module before and after it runs.
#include "opennurbs_array.h"

namespace {
thread_local unsigned int g_out_of_memory = 0;
} // namespace

unsigned int ON_OutOfMemoryCount() {
  return g_out_of_memory;
}

void ON_NoteOutOfMemory() {
  g_out_of_memory++;
}
