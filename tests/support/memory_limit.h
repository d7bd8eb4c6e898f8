// Runs a piece of a test in a child process whose address space may grow by only so much: a
// reader that holds memory out of proportion to what it keeps fails there, and the test sees
// how (an exception, a signal) instead of the machine running short.
#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <functional>
#include <new>
#include <string>

namespace bvk_test {

// Whether an address-space limit can be set: the sanitizers reserve terabytes at start-up.
inline bool AddressLimitWorks() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  return false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
  return false;
#else
  return true;
#endif
#else
  return true;
#endif
}

// The outcome of RunWithGrowthLimit: "exit N" (N what the body returned), "out of memory"
// (std::bad_alloc escaped the body), "exception" (another one did) or "signal N".
inline std::string RunWithGrowthLimit(std::size_t growth, const std::function<int()>& body) {
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) return "fork failed";
  if (child == 0) {
    long pages = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
      if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
      std::fclose(statm);
    }
    const rlim_t now = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
    const rlimit limit = {now + growth, now + growth};
    if (pages == 0 || setrlimit(RLIMIT_AS, &limit) != 0) _exit(120);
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
