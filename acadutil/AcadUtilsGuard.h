// The drawing utilities' failure boundary: no exception leaves one of their functions. Each
// runs its body through Guard (ON_Boundary), which answers the function's own failure when
// the body runs out of memory (an exception, or a toolkit array that could not grow): the
// host's eOutOfMemory for the database functions, 0 for the conversions and selections, with
// the function's own message where it has one. The plug-in's commands run behind the same
// boundary; inside a command the outermost boundary, the command's, answers for the run.
#pragma once

#include <afxwin.h>

#include <utility>

#include "arx/arx.h"
#include "opennurbs_out_of_memory.h"

namespace acadutil {

template <class Body, class Failure> auto Guard(Body&& body, Failure&& failure) {
  return ON_Boundary(std::forward<Body>(body), std::forward<Failure>(failure));
}

inline Acad::ErrorStatus OutOfMemory() noexcept {
  return Acad::eOutOfMemory;
}

inline int Zero() noexcept {
  return 0;
}

inline void Nothing() noexcept {}

// The answer, with the message put into error when the memory for it can still be had.
template <class Answer>
Answer Failed(Answer answer, CString& error, const TCHAR* message) noexcept {
  try {
    error = message;
  } catch (...) {
  }
  return answer;
}

// Gives back what a function appended to the caller's host array before it failed.
template <class Array> void KeepFirst(Array& array, int count) noexcept {
  if (array.length() > count) array.setLogicalLength(count);
}

} // namespace acadutil
