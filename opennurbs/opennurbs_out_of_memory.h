// Running out of memory. A growth of a toolkit array that cannot get its memory leaves the
// array as it was and reports false (AppendNew: it answers a spare element that lies outside
// the array). Each such failure is also counted on the calling thread, so that an operation
// that lets many growths run (a reader appending one element per record) can tell afterwards
// that one of them failed.
//
// A module's boundary (ON_Boundary) runs an operation so that nothing escapes it: a failed
// growth inside throws and ends the operation at once, any exception is caught, and the
// operation answers its own failure instead. The count and the throwing scopes are one per
// thread for the whole process (they live in the storage's shared library), whichever
// module's copy of the toolkit grows the array: an operation of one module sees the failures
// in the modules it calls.
#pragma once

#include <type_traits>
#include <utility>

#include "opennurbs_memory.h"

ON_MEMORY_API unsigned int ON_OutOfMemoryCount();
// Counts an allocation failure that the caller caught itself.
ON_MEMORY_API void ON_NoteOutOfMemory();
// What an array does when it cannot grow: counts the failure and, while an
// ON_OutOfMemoryThrows object lives on the thread, throws std::bad_alloc.
ON_MEMORY_API void ON_ArrayGrowthFailed();

// While one lives on the thread, a failed growth throws.
class ON_MEMORY_API ON_OutOfMemoryThrows {
public:
  ON_OutOfMemoryThrows();
  ~ON_OutOfMemoryThrows();
  ON_OutOfMemoryThrows(const ON_OutOfMemoryThrows&) = delete;
  ON_OutOfMemoryThrows& operator=(const ON_OutOfMemoryThrows&) = delete;
};

// How many boundaries of the calling module are open on the thread. The function is inline
// and each module's copy is its own, so each module counts its own.
inline int& ON_BoundaryDepth() noexcept {
  static thread_local int depth = 0;
  return depth;
}

// body() when it neither throws nor loses an array growth, else failure(). failure() answers
// the operation's failure and sets its message; it must not throw. Inside another boundary
// of the same module the body runs as it is: the exception goes on to the outermost one,
// which answers for the whole operation (a reader stops at once when a step it calls runs out
// of memory). A caught exception is counted, for an enclosing operation of another module.
template <class Body, class Failure>
auto ON_Boundary(Body&& body, Failure&& failure) -> decltype(body()) {
  if (ON_BoundaryDepth() > 0) return body();
  struct Depth {
    Depth() { ON_BoundaryDepth()++; }
    ~Depth() { ON_BoundaryDepth()--; }
  };
  const unsigned int before = ON_OutOfMemoryCount();
  try {
    const Depth depth;
    const ON_OutOfMemoryThrows throwing;
    if constexpr (std::is_void_v<decltype(body())>) {
      body();
      if (ON_OutOfMemoryCount() == before) return;
    } else {
      auto result = body();
      if (ON_OutOfMemoryCount() == before) return result;
    }
  } catch (...) {
    ON_NoteOutOfMemory();
  }
  return failure();
}
