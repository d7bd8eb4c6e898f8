// The library's failure boundary. No exception leaves an exported function: each runs its body
// through Guard, which answers the function's own failure when the body throws (memory ran
// out in a string, a vector or a new object) or when a toolkit array could not grow while it
// ran; inside, a failed growth throws, so a reader ends at the first element it could not
// keep instead of reading on without it (opennurbs_out_of_memory.h). Internal to the library.
#pragma once

#include <afxwin.h>

#include <utility>

#include "opennurbs.h"

namespace bvkio {

// body() unless it throws or loses an array growth, else failure() (ON_Boundary): the
// outermost exported function of the library on the thread answers for the whole operation.
template <class Body, class Failure> auto Guard(Body&& body, Failure&& failure) {
  return ON_Boundary(std::forward<Body>(body), std::forward<Failure>(failure));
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
