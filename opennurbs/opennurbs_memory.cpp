// The toolkit's storage on mimalloc: thread-local heaps without locks, frees from other
// threads, and segments that ask the system for huge pages (switched on at the first
// allocation), so that filling a model costs one page fault per 2 MiB instead of one per
// 4 KiB. Blocks from the system's heap (std::malloc) that reach ON_Free or ON_Realloc are told
// apart by their address and stay with the heap. Sanitizer builds pass every call to
// std::malloc and std::free so that the sanitizer sees each block.
#include "opennurbs_memory.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ON_MEMORY_PASS_THROUGH 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) ||                         \
    __has_feature(memory_sanitizer)
#define ON_MEMORY_PASS_THROUGH 1
#endif
#endif

#if defined(ON_MEMORY_PASS_THROUGH)

void* ON_Malloc(size_t bytes) {
  return std::malloc(bytes ? bytes : 1);
}
void* ON_Realloc(void* p, size_t bytes) {
  return std::realloc(p, bytes ? bytes : 1);
}
void ON_Free(void* p) {
  std::free(p);
}
size_t ON_MemoryBlockSize(const void*) {
  return 0;
}
size_t ON_MemoryTrim() {
  return 0;
}
bool ON_MemoryPooled() {
  return false;
}
bool ON_MemoryIsPooledBlock(const void*) {
  return false;
}

#else

#include <mimalloc.h>

namespace {

enum Mode { kUndecided, kPooled, kHeap };
std::atomic<int> g_mode{kUndecided};

// Decided once, at the first allocation; threads that race here decide alike.
int Decide() {
  // BVK_SMALL_BLOCKS=heap leaves every block to the heap, for comparisons and heap checkers.
  const char* setting = std::getenv("BVK_SMALL_BLOCKS");
  if (setting && std::strcmp(setting, "heap") == 0) {
    g_mode.store(kHeap, std::memory_order_relaxed);
    return kHeap;
  }
  // Huge pages unless the environment sets mimalloc's own option either way. Where the system
  // keeps no huge pages in reserve, mimalloc asks for transparent ones (madvise).
  if (!std::getenv("MIMALLOC_LARGE_OS_PAGES") && !std::getenv("MIMALLOC_ALLOW_LARGE_OS_PAGES"))
    mi_option_enable(mi_option_large_os_pages);
  g_mode.store(kPooled, std::memory_order_relaxed);
  return kPooled;
}

inline bool Pooled() {
  const int mode = g_mode.load(std::memory_order_relaxed);
  return (mode == kUndecided ? Decide() : mode) == kPooled;
}

// Sizes in multiples of 16: mimalloc's classes of those sizes hold 16-byte aligned blocks.
inline size_t Rounded(size_t bytes) {
  if (bytes == 0) return 16;
  return bytes > SIZE_MAX - 15 ? bytes : (bytes + 15) & ~(size_t)15; // the too large fail
}

inline bool OwnBlock(const void* p) {
  return p && mi_is_in_heap_region(p);
}

size_t CommittedBytes() {
  size_t elapsed, user, system, rss, peak_rss, commit, peak_commit, faults;
  mi_process_info(&elapsed, &user, &system, &rss, &peak_rss, &commit, &peak_commit, &faults);
  return commit;
}

} // namespace

void* ON_Malloc(size_t bytes) {
  if (!Pooled()) return std::malloc(bytes ? bytes : 1);
  return mi_malloc(Rounded(bytes));
}

void ON_Free(void* p) {
  if (OwnBlock(p))
    mi_free(p);
  else
    std::free(p);
}

void* ON_Realloc(void* p, size_t bytes) {
  if (!p) return ON_Malloc(bytes);
  if (!OwnBlock(p)) return std::realloc(p, bytes ? bytes : 1);
  return mi_realloc(p, Rounded(bytes));
}

size_t ON_MemoryBlockSize(const void* p) {
  return OwnBlock(p) ? mi_usable_size(p) : 0;
}

size_t ON_MemoryTrim() {
  if (!Pooled()) return 0;
  const size_t before = CommittedBytes();
  mi_collect(true);
  const size_t after = CommittedBytes();
  return before > after ? before - after : 0;
}

bool ON_MemoryPooled() {
  return Pooled();
}

bool ON_MemoryIsPooledBlock(const void* p) {
  return OwnBlock(p);
}

#endif
