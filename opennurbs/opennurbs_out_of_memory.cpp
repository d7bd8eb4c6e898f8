// The per-thread count of allocation failures and the scopes in which a failed growth
// throws (opennurbs_out_of_memory.h), built into the storage's shared library so that they
// are one per thread in the process: the library's readers grow arrays in the geometry
// library, whose failures they must see.
#include "opennurbs_out_of_memory.h"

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
