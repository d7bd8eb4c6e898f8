// The toolkit's small-block storage. One address range is reserved at the first use and
// committed in 2 MiB segments that ask for huge pages, so that filling a model costs one page
// fault per 2 MiB instead of one per 4 KiB. A segment holds 32 pages of 64 KiB; a page serves
// one size class and belongs to one thread's heap, which allocates from it without a lock.
// A block freed by its page's thread goes back to the page's free list; one freed by another
// thread goes onto the page's atomic list, which the owner takes over when it runs short.
// Pages come from and go back to the segments under one lock, once per 64 KiB. Sanitizer
// builds pass every call to std::malloc and std::free so that the sanitizer sees each block.
#include "opennurbs_memory.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

#if defined(__linux__)
#include <malloc.h>
#include <pthread.h>
#include <sched.h>
#include <sys/mman.h>
#endif

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ON_MEMORY_PASS_THROUGH 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) ||                         \
    __has_feature(memory_sanitizer)
#define ON_MEMORY_PASS_THROUGH 1
#endif
#endif
#if !defined(__linux__) || !defined(MADV_HUGEPAGE)
#define ON_MEMORY_PASS_THROUGH 1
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

namespace {

constexpr size_t kPageBytes = (size_t)64 << 10;
constexpr size_t kSegmentBytes = (size_t)2 << 20;
constexpr size_t kPagesPerSegment = kSegmentBytes / kPageBytes; // 32: one bit each in a mask
constexpr uint32_t kAllPagesFree = 0xffffffffu;
// Address space only: nothing is committed before it is used.
constexpr size_t kReserveBytes[] = {(size_t)32 << 30, (size_t)4 << 30, (size_t)512 << 20};

// Size classes: 16-byte steps up to 128 bytes, eight classes per doubling up to 2 KiB, then
// one class per count of blocks in a page (31 down to 2), each the largest 16-byte multiple
// that fits that count, so a page of a large class wastes nothing at its end.
constexpr int kClasses = 70;
constexpr int kFirstByCount = 40; // classes from here on hold 31, 30, ... 2 blocks a page

constexpr size_t ClassBytes(int c) {
  if (c < 8) return (size_t)16 * (size_t)(c + 1);
  if (c < kFirstByCount) {
    const int k = 7 + (c - 8) / 8;
    const int j = (c - 8) % 8 + 1;
    return ((size_t)1 << k) + (size_t)j * ((size_t)1 << (k - 3));
  }
  const size_t count = (size_t)(31 - (c - kFirstByCount));
  return (kPageBytes / count) & ~(size_t)15;
}

struct ClassTable {
  size_t bytes[kClasses];
  constexpr ClassTable() : bytes() {
    for (int c = 0; c < kClasses; c++)
      bytes[c] = ClassBytes(c);
  }
};
constexpr ClassTable kClassTable;
static_assert(ClassBytes(kFirstByCount - 1) == 2048 && ClassBytes(kFirstByCount) > 2048,
              "the classes by count follow on");
static_assert(ClassBytes(kClasses - 1) == ON_SMALL_BLOCK_BYTES, "the last class is the limit");

// bytes in [1, ON_SMALL_BLOCK_BYTES]
inline int ClassOf(size_t bytes) {
  if (bytes <= 128) return (int)((bytes + 15) >> 4) - 1;
  if (bytes <= 2048) {
    const int k = 63 - __builtin_clzll((unsigned long long)(bytes - 1)); // 2^k < bytes <= 2^(k+1)
    const int j = (int)((bytes - ((size_t)1 << k) + ((size_t)1 << (k - 3)) - 1) >> (k - 3));
    return 8 + (k - 7) * 8 + j - 1;
  }
  const size_t count =
      kPageBytes / ((bytes + 15) & ~(size_t)15); // blocks of this size a page holds
  return kFirstByCount + 31 - (int)count;
}

struct Heap;

enum PageList : uint8_t { kCurrent, kAvailable, kFull };

// Kept apart from the page's own memory, so a 32 KiB class fits twice in a page.
struct Page {
  void* free; // blocks freed by the owner (or taken over from thread_free)
  char* bump; // the next block never handed out
  char* end;  // end of the page's last whole block
  Page* prev; // in the owner's list for the class (available or full)
  Page* next;
  std::atomic<Heap*> heap;        // the owner; null while the page is free
  std::atomic<void*> thread_free; // blocks freed by other threads
  uint32_t used;                  // blocks out, less those the owner took back
  uint16_t size_class;
  uint8_t list;
};

struct Heap {
  Page* current[kClasses];   // the page blocks come from
  Page* available[kClasses]; // pages with free blocks
  Page* full[kClasses];      // pages without (other threads' frees may wait on them)
  std::atomic<bool> remote;  // another thread freed into one of this heap's pages
  Heap* next_idle;
};

class SpinLock {
public:
  void lock() {
    while (m_flag.test_and_set(std::memory_order_acquire))
      sched_yield();
  }
  void unlock() { m_flag.clear(std::memory_order_release); }

private:
  std::atomic_flag m_flag = ATOMIC_FLAG_INIT;
};

struct Region {
  char* base = nullptr;
  size_t segments = 0;
  Page* pages = nullptr;          // kPagesPerSegment per segment
  uint32_t* free_pages = nullptr; // per segment, a bit per free page
  uint8_t* released = nullptr;    // per segment: wholly free and handed back to the system
  size_t top = 0;                 // segments committed so far
  size_t lowest_free = 0;         // no segment below it has a free page
  size_t kept = 0;                // wholly free segments not handed back (at most kKeptSegments)
  Heap* idle = nullptr;           // heaps of ended threads, for the next new thread
  pthread_key_t key;
};

Region g_region;
SpinLock g_lock;
std::once_flag g_once;
// The range test reads these two without the lock: set once, before any block exists.
std::atomic<uintptr_t> g_base{0};
std::atomic<size_t> g_bytes{0};

thread_local Heap* t_heap __attribute__((tls_model("initial-exec"))) = nullptr;

inline bool InRegion(const void* p) {
  return (uintptr_t)p - g_base.load(std::memory_order_relaxed) <
         g_bytes.load(std::memory_order_relaxed);
}
inline size_t PageIndex(const void* p) {
  return ((uintptr_t)p - g_base.load(std::memory_order_relaxed)) / kPageBytes;
}
inline char* PageStart(const Page* pg) {
  return g_region.base + (size_t)(pg - g_region.pages) * kPageBytes;
}

void ThreadEnded(void* heap) {
  Heap* h = static_cast<Heap*>(heap);
  if (t_heap == h) t_heap = nullptr;
  std::lock_guard<SpinLock> hold(g_lock);
  h->next_idle = g_region.idle;
  g_region.idle = h;
}

void Init() {
  // BVK_SMALL_BLOCKS=heap leaves every block to the heap, for comparisons and heap checkers.
  const char* setting = std::getenv("BVK_SMALL_BLOCKS");
  if (setting && std::strcmp(setting, "heap") == 0) return;
  Region& r = g_region;
  void* base = MAP_FAILED;
  size_t bytes = 0;
  for (size_t want : kReserveBytes) {
    base = mmap(nullptr, want + kSegmentBytes, PROT_NONE,
                MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (base != MAP_FAILED) {
      bytes = want;
      break;
    }
  }
  if (base == MAP_FAILED) return;
  const uintptr_t aligned = ((uintptr_t)base + kSegmentBytes - 1) & ~(uintptr_t)(kSegmentBytes - 1);
  const size_t segments = bytes / kSegmentBytes;
  const size_t tables = segments * (kPagesPerSegment * sizeof(Page) + sizeof(uint32_t) + 1);
  void* t = mmap(nullptr, tables, PROT_READ | PROT_WRITE,
                 MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (t == MAP_FAILED || pthread_key_create(&r.key, ThreadEnded) != 0) {
    munmap(base, bytes + kSegmentBytes);
    if (t != MAP_FAILED) munmap(t, tables);
    return;
  }
  r.base = (char*)aligned;
  r.segments = segments;
  r.pages = static_cast<Page*>(t); // zero filled: every page free, no owner
  r.free_pages = reinterpret_cast<uint32_t*>(r.pages + segments * kPagesPerSegment);
  r.released = reinterpret_cast<uint8_t*>(r.free_pages + segments);
  // A child of fork() must not inherit the lock held by a thread it does not have.
  pthread_atfork([] { g_lock.lock(); }, [] { g_lock.unlock(); }, [] { g_lock.unlock(); });
  g_bytes.store(segments * kSegmentBytes, std::memory_order_relaxed);
  g_base.store(aligned, std::memory_order_release);
}

Heap* AcquireHeap() {
  std::call_once(g_once, Init);
  if (!g_region.base) return nullptr;
  Heap* h = nullptr;
  {
    std::lock_guard<SpinLock> hold(g_lock);
    h = g_region.idle;
    if (h) g_region.idle = h->next_idle;
  }
  if (!h) {
    void* m = std::calloc(1, sizeof(Heap));
    if (!m) return nullptr;
    h = new (m) Heap();
  }
  h->next_idle = nullptr;
  h->remote.store(true, std::memory_order_relaxed); // an adopted heap may have frees waiting
  pthread_setspecific(g_region.key, h);
  t_heap = h;
  return h;
}

// Wholly free segments kept committed for the next blocks; beyond these a segment that empties
// goes back to the system at once, as the heap trims its top, so a model that was freed does
// not stay resident. Taking it again costs one fault per 2 MiB.
const size_t kKeptSegments = 16;

// A free page from the lowest segment that has one, committing a new segment when none has.
Page* TakePage() {
  Region& r = g_region;
  std::lock_guard<SpinLock> hold(g_lock);
  size_t s = r.lowest_free;
  while (s < r.top && r.free_pages[s] == 0)
    s++;
  r.lowest_free = s;
  if (s == r.top) {
    if (r.top == r.segments) return nullptr;
    char* segment = r.base + s * kSegmentBytes;
    if (mprotect(segment, kSegmentBytes, PROT_READ | PROT_WRITE) != 0) return nullptr;
    madvise(segment, kSegmentBytes, MADV_HUGEPAGE); // advice only: a refusal changes nothing
    r.free_pages[s] = kAllPagesFree;
    r.top++;
  } else if (r.free_pages[s] == kAllPagesFree && !r.released[s])
    r.kept--;
  const int bit = __builtin_ctz(r.free_pages[s]);
  r.free_pages[s] &= ~(1u << bit);
  r.released[s] = 0;
  return &r.pages[s * kPagesPerSegment + (size_t)bit];
}

void ReturnPage(Page* pg) {
  Region& r = g_region;
  pg->heap.store(nullptr, std::memory_order_relaxed);
  const size_t i = (size_t)(pg - r.pages);
  const size_t s = i / kPagesPerSegment;
  std::lock_guard<SpinLock> hold(g_lock);
  r.free_pages[s] |= 1u << (i % kPagesPerSegment);
  if (s < r.lowest_free) r.lowest_free = s;
  if (r.free_pages[s] != kAllPagesFree) return;
  if (r.kept < kKeptSegments) {
    r.kept++;
    return;
  }
  madvise(r.base + s * kSegmentBytes, kSegmentBytes, MADV_DONTNEED);
  r.released[s] = 1;
}

Page*& ListHead(Heap* h, const Page* pg) {
  return pg->list == kFull ? h->full[pg->size_class] : h->available[pg->size_class];
}

void Unlink(Heap* h, Page* pg) {
  if (pg->prev)
    pg->prev->next = pg->next;
  else
    ListHead(h, pg) = pg->next;
  if (pg->next) pg->next->prev = pg->prev;
  pg->prev = pg->next = nullptr;
}

void Push(Heap* h, Page* pg, PageList list) {
  pg->list = list;
  Page*& head = ListHead(h, pg);
  pg->prev = nullptr;
  pg->next = head;
  if (head) head->prev = pg;
  head = pg;
}

// After blocks came back to pg: a page no longer used goes back to the segments (unless it is
// the one blocks come from), a full page becomes available.
void Settle(Heap* h, Page* pg) {
  if (pg->list == kCurrent) return;
  if (pg->used == 0) {
    Unlink(h, pg);
    ReturnPage(pg);
  } else if (pg->list == kFull) {
    Unlink(h, pg);
    Push(h, pg, kAvailable);
  }
}

// Takes over the blocks other threads freed into pg.
bool Collect(Heap* h, Page* pg) {
  void* list = pg->thread_free.exchange(nullptr, std::memory_order_acquire);
  if (!list) return false;
  uint32_t n = 1;
  void* tail = list;
  while (*static_cast<void**>(tail)) {
    tail = *static_cast<void**>(tail);
    n++;
  }
  *static_cast<void**>(tail) = pg->free;
  pg->free = list;
  pg->used -= n;
  Settle(h, pg);
  return true;
}

void CollectAll(Heap* h) {
  for (int c = 0; c < kClasses; c++) {
    if (h->current[c]) Collect(h, h->current[c]);
    for (Page** head : {&h->available[c], &h->full[c]}) {
      for (Page* pg = *head; pg;) {
        Page* next = pg->next;
        Collect(h, pg);
        pg = next;
      }
    }
  }
}

inline void* TakeBlock(Page* pg, int c) {
  if (void* b = pg->free) {
    pg->free = *static_cast<void**>(b);
    pg->used++;
    return b;
  }
  if (pg->bump < pg->end) {
    void* b = pg->bump;
    pg->bump += kClassTable.bytes[c];
    pg->used++;
    return b;
  }
  return nullptr;
}

void* AllocSlow(Heap* h, int c) {
  if (h->remote.load(std::memory_order_relaxed) &&
      h->remote.exchange(false, std::memory_order_acquire))
    CollectAll(h);
  if (Page* pg = h->current[c]) {
    if (void* b = TakeBlock(pg, c)) return b;
    if (Collect(h, pg))
      if (void* b = TakeBlock(pg, c)) return b;
    h->current[c] = nullptr;
    Push(h, pg, kFull);
  }
  Page* pg = h->available[c];
  if (pg) {
    Unlink(h, pg);
  } else {
    pg = TakePage();
    if (!pg) return nullptr;
    char* start = PageStart(pg);
    const size_t size = kClassTable.bytes[c];
    pg->free = nullptr;
    pg->bump = start;
    pg->end = start + (kPageBytes / size) * size;
    pg->prev = pg->next = nullptr;
    pg->thread_free.store(nullptr, std::memory_order_relaxed);
    pg->used = 0;
    pg->size_class = (uint16_t)c;
    pg->heap.store(h, std::memory_order_relaxed);
  }
  pg->list = kCurrent;
  h->current[c] = pg;
  return TakeBlock(pg, c);
}

void FreeRemote(Page* pg, void* p) {
  Heap* owner = pg->heap.load(std::memory_order_relaxed);
  void* head = pg->thread_free.load(std::memory_order_relaxed);
  do {
    *static_cast<void**>(p) = head;
  } while (!pg->thread_free.compare_exchange_weak(head, p, std::memory_order_release,
                                                  std::memory_order_relaxed));
  if (owner) owner->remote.store(true, std::memory_order_release);
}

inline void FreeBlock(void* p) {
  Page* pg = &g_region.pages[PageIndex(p)];
  Heap* h = t_heap;
  if (!h || pg->heap.load(std::memory_order_relaxed) != h) {
    FreeRemote(pg, p);
    return;
  }
  *static_cast<void**>(p) = pg->free;
  pg->free = p;
  pg->used--;
  if (pg->used == 0 || pg->list == kFull) Settle(h, pg);
}

} // namespace

void* ON_Malloc(size_t bytes) {
  if (bytes > ON_SMALL_BLOCK_BYTES) return std::malloc(bytes);
  const int c = ClassOf(bytes ? bytes : 1);
  Heap* h = t_heap;
  if (!h) {
    h = AcquireHeap();
    if (!h) return std::malloc(bytes ? bytes : 1);
  }
  if (Page* pg = h->current[c])
    if (void* b = TakeBlock(pg, c)) return b;
  if (void* b = AllocSlow(h, c)) return b;
  return std::malloc(bytes ? bytes : 1); // the reserved range is used up
}

void ON_Free(void* p) {
  if (InRegion(p))
    FreeBlock(p);
  else
    std::free(p);
}

void* ON_Realloc(void* p, size_t bytes) {
  if (!p) return ON_Malloc(bytes);
  if (!InRegion(p)) return std::realloc(p, bytes ? bytes : 1);
  const int c = g_region.pages[PageIndex(p)].size_class;
  const size_t have = kClassTable.bytes[c];
  // A block keeps a size of its class, and a shrink to no less than half of it.
  if (bytes <= have && (2 * bytes > have || ClassOf(bytes ? bytes : 1) == c)) return p;
  void* q = ON_Malloc(bytes);
  if (!q) return nullptr;
  std::memcpy(q, p, bytes < have ? bytes : have);
  FreeBlock(p);
  return q;
}

size_t ON_MemoryBlockSize(const void* p) {
  return InRegion(p) ? kClassTable.bytes[g_region.pages[PageIndex(p)].size_class] : 0;
}

size_t ON_MemoryTrim() {
  if (!g_base.load(std::memory_order_acquire)) return 0;
  if (Heap* h = t_heap) {
    CollectAll(h);
    for (int c = 0; c < kClasses; c++) {
      Page* pg = h->current[c];
      if (pg && pg->used == 0) {
        h->current[c] = nullptr;
        ReturnPage(pg);
      }
    }
  }
  Region& r = g_region;
  size_t released = 0;
  std::lock_guard<SpinLock> hold(g_lock);
  for (size_t s = 0; s < r.top; s++) {
    if (r.free_pages[s] != kAllPagesFree || r.released[s]) continue;
    madvise(r.base + s * kSegmentBytes, kSegmentBytes, MADV_DONTNEED);
    r.released[s] = 1;
    released += kSegmentBytes;
  }
  r.kept = 0;
  return released;
}

bool ON_MemoryPooled() {
  std::call_once(g_once, Init);
  return g_region.base != nullptr;
}

bool ON_MemoryIsPooledBlock(const void* p) {
  return InRegion(p);
}

#endif
