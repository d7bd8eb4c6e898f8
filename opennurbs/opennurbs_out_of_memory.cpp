// The per-thread count of failed growths and other allocation failures, and the scopes in
// which a failed growth throws (opennurbs_array.h). Built into the storage's shared library,
// so that there is one count per thread in the process: an operation of one module sees the
// failures of the modules it calls (the library's readers grow arrays in the geometry
// library), and a scope opened by one module makes the growths of every module throw.
#include "opennurbs_array.h"

#include <new>

namespace {
thread_local unsigned int g_out_of_memory = 0;
thread_local int g_throwing_scopes = 0;
} // namespace

unsigned int ON_OutOfMemoryCount() {
  return g_out_of_memory;
}

void ON_NoteOutOfMemory() {
  g_out_of_memory++;
}

void ON_ArrayGrowthFailed() {
  g_out_of_memory++;
  if (g_throwing_scopes > 0) throw std::bad_alloc();
}

ON_OutOfMemoryThrows::ON_OutOfMemoryThrows() {
  g_throwing_scopes++;
}

ON_OutOfMemoryThrows::~ON_OutOfMemoryThrows() {
  g_throwing_scopes--;
}
