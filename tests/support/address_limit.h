// Running out of memory on purpose: a test runs the part that must fail for want of memory in
// a child process (a death test, or RunWithGrowthLimit) whose address space may grow only a
// little beyond what it already holds, so that large allocations fail there as they would on
// an exhausted machine, and a reader that holds memory out of proportion to what it keeps
// fails instead of the machine running short.
// The sanitizer builds reserve their shadow memory up front and cannot run under such a limit;
// there these tests are skipped.
#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <functional>
#include <new>
#include <string>

namespace bvk_test {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressLimitWorks = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressLimitWorks = false;
#else
constexpr bool kAddressLimitWorks = true;
#endif
#else
constexpr bool kAddressLimitWorks = true;
#endif

// The bytes of address space the process holds now; 0 when unknown.
inline size_t AddressSpaceInUse() {
  FILE* statm = std::fopen("/proc/self/statm", "r");
  if (!statm) return 0;
  unsigned long pages = 0;
  const bool read = std::fscanf(statm, "%lu", &pages) == 1;
  std::fclose(statm);
  const long page = sysconf(_SC_PAGESIZE);
  return read && page > 0 ? pages * static_cast<size_t>(page) : 0;
}

// Caps the address space at what the process holds now plus headroom bytes; false when the
// cap cannot be set. Meant for a death test's child. Only the soft limit moves: LiftAddressLimit
// takes the cap away again (for the checks that follow the part that had to fail).
inline bool LimitAddressSpace(size_t headroom) {
  const size_t used = AddressSpaceInUse();
  struct rlimit limit;
  if (used == 0 || getrlimit(RLIMIT_AS, &limit) != 0) return false;
  limit.rlim_cur = static_cast<rlim_t>(used + headroom);
  return setrlimit(RLIMIT_AS, &limit) == 0;
}

inline bool LiftAddressLimit() {
  struct rlimit limit;
  if (getrlimit(RLIMIT_AS, &limit) != 0) return false;
  limit.rlim_cur = limit.rlim_max;
  return setrlimit(RLIMIT_AS, &limit) == 0;
}

// Runs body in a child process under LimitAddressSpace(growth) and answers its outcome:
// "exit N" (N what the body returned), "out of memory" (std::bad_alloc escaped the body),
// "exception" (another one did) or "signal N".
inline std::string RunWithGrowthLimit(size_t growth, const std::function<int()>& body) {
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) return "fork failed";
  if (child == 0) {
    if (!LimitAddressSpace(growth)) _exit(120);
    int code = 121;
    try {
      code = body();
    } catch (const std::bad_alloc&) {
      _exit(122);
    } catch (...) {
      _exit(123);
    }
    _exit(code);
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child) return "wait failed";
  if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
  switch (WEXITSTATUS(status)) {
  case 120:
    return "no limit could be set";
  case 122:
    return "out of memory";
  case 123:
    return "exception";
  default:
    return "exit " + std::to_string(WEXITSTATUS(status));
  }
}

} // namespace bvk_test

#define BVK_SKIP_WITHOUT_ADDRESS_LIMIT()                                                           \
  do {                                                                                             \
    if (!bvk_test::kAddressLimitWorks)                                                             \
      GTEST_SKIP() << "an address-space limit cannot be set under the address sanitizer";          \
  } while (0)
