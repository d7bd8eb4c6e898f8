// The library's failure boundary. No exception leaves an exported function: each runs its body
// through Guard, which answers the function's own failure when the body throws (memory ran
// out in a string, a vector or a new object) or when a toolkit array could not grow while it
// ran. Inside the body a failed growth throws too (ON_OutOfMemoryThrows), so a reader ends at
// the first element it could not keep instead of reading on without it. Internal to the
// library.
#pragma once

#include <afxwin.h>

#include <type_traits>
#include <utility>

#include "opennurbs.h"

namespace bvkio {

// How many exported functions of this library are running on the thread (one per module:
// each build of the library counts its own).
inline int& GuardDepth() noexcept {
  static thread_local int depth = 0;
  return depth;
}

// body() when it neither throws nor loses an array growth, else failure(). failure() answers
// the function's failure result and sets its message (Failed below); it must not throw.
// Called by another exported function of the library, the body runs as it is: the exception
// goes on to the outermost one, which answers for the whole operation (a reader stops at once
// when a step it calls runs out of memory). A caught exception is counted like a failed
// growth, for a caller in another module that compares the count.
template <class Body, class Failure>
auto Guard(Body&& body, Failure&& failure) noexcept(false) -> decltype(body()) {
  if (GuardDepth() > 0) return body();
  struct Depth {
    Depth() { GuardDepth()++; }
    ~Depth() { GuardDepth()--; }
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

// A function whose only failure is to do nothing.
inline void Nothing() noexcept {}

// The answer, with the message put into error when the memory for it can still be had.
template <class Answer> Answer Failed(Answer answer, CString& error, const char* message) noexcept {
  try {
    error = message;
  } catch (...) {
  }
  return answer;
}

// Gives back what an operation appended to the caller's array before it failed (count: the
// array's count when the operation began). Shrinking takes no memory.
template <class Array> void KeepFirst(Array& array, int count) noexcept {
  while (array.Count() > count)
    array.Remove();
}

} // namespace bvkio
