// The toolkit's storage (ON_Malloc, ON_Realloc, ON_Free): block sizes and alignment, heap
// blocks told apart, reuse, resizing, frees from other threads, a many-thread stress run, and
// the arrays and objects that take their memory from it. In the sanitizer builds the storage
// passes through to the heap; the tests of its own memory then only check contents.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <set>
#include <thread>
#include <vector>

#include "opennurbs.h"

namespace {

bool Aligned16(const void* p) {
  return ((uintptr_t)p & 15) == 0;
}

// Fills a block with a pattern derived from its address and a seed, and checks it.
void Fill(void* p, size_t n, unsigned seed) {
  unsigned char* b = static_cast<unsigned char*>(p);
  for (size_t i = 0; i < n; i++)
    b[i] = (unsigned char)(seed + i * 7);
}
bool Holds(const void* p, size_t n, unsigned seed) {
  const unsigned char* b = static_cast<const unsigned char*>(p);
  for (size_t i = 0; i < n; i++)
    if (b[i] != (unsigned char)(seed + i * 7)) return false;
  return true;
}

TEST(Memory, BlocksHoldWhatWasAskedAndAreAligned) {
  const size_t sizes[] = {0,     1,     15,      16,     17,      24,           100,
                          128,   129,   160,     161,    1000,    2048,         2049,
                          4096,  4800,  16384,   16385,  20000,   32768,        32769,
                          65536, 70000, 1 << 20, 100000, 4 << 20, (4 << 20) + 1};
  for (size_t n : sizes) {
    void* p = ON_Malloc(n);
    ASSERT_NE(p, nullptr) << n;
    EXPECT_TRUE(Aligned16(p)) << n;
    Fill(p, n, 3);
    if (ON_MemoryPooled()) {
      EXPECT_TRUE(ON_MemoryIsPooledBlock(p)) << n;
      const size_t size = ON_MemoryBlockSize(p);
      EXPECT_GE(size, n) << n;
      EXPECT_EQ(size % 16, 0u) << n;
      // a class per 16 bytes up to 128, then four classes per doubling: a quarter at most
      EXPECT_LE(size, n <= 128 ? 128 : n + n / 4 + 16) << n;
    }
    EXPECT_TRUE(Holds(p, n, 3)) << n;
    ON_Free(p);
  }
  // A block of the system's heap is told apart and goes back to the heap.
  for (size_t n : {(size_t)24, (size_t)100000}) {
    void* heap = std::malloc(n);
    ASSERT_NE(heap, nullptr);
    EXPECT_FALSE(ON_MemoryIsPooledBlock(heap)) << n;
    EXPECT_EQ(ON_MemoryBlockSize(heap), 0u) << n;
    ON_Free(heap);
  }
  ON_Free(nullptr);
}

TEST(Memory, ReallocKeepsContents) {
  struct Case {
    const char* name;
    size_t from, to;
    int same_block; // when pooled: 1 the same block, 0 another, -1 either (the heap decides)
    bool from_heap; // the block comes from std::malloc
  };
  const Case cases[] = {
      {"grow within the class", 100, 110, 1, false},
      {"shrink within the class", 112, 100, 1, false},
      {"shrink within the smallest class", 16, 4, 1, false},
      {"grow to the next class", 100, 300, 0, false},
      {"shrink to less than half", 4000, 100, 0, false},
      {"grow to a large block", 1000, 100000, 0, false},
      {"a heap block stays with the heap", 100000, 50, -1, true},
  };
  for (const Case& c : cases) {
    void* p = c.from_heap ? std::malloc(c.from) : ON_Malloc(c.from);
    ASSERT_NE(p, nullptr) << c.name;
    Fill(p, c.from, 11);
    void* q = ON_Realloc(p, c.to);
    ASSERT_NE(q, nullptr) << c.name;
    EXPECT_TRUE(Holds(q, c.from < c.to ? c.from : c.to, 11)) << c.name;
    EXPECT_TRUE(Aligned16(q)) << c.name;
    if (ON_MemoryPooled() && c.same_block >= 0) {
      EXPECT_EQ(q == p, c.same_block == 1) << c.name;
    }
    EXPECT_EQ(ON_MemoryIsPooledBlock(q), ON_MemoryPooled() && !c.from_heap) << c.name;
    Fill(q, c.to, 5); // the whole new size is usable
    ON_Free(q);
  }
  void* p = ON_Realloc(nullptr, 40);
  EXPECT_NE(p, nullptr);
  ON_Free(p);
}

// Blocks freed by the thread that took them, or by another one, serve the next allocations.
TEST(Memory, FreedBlocksAreReused) {
  if (!ON_MemoryPooled()) GTEST_SKIP() << "the storage passes through to the heap in this build";
  for (const bool other_thread : {false, true}) {
    SCOPED_TRACE(other_thread ? "freed by another thread" : "freed by the same thread");
    const size_t n = other_thread ? 2800 : 2400; // classes no other test uses
    std::vector<void*> blocks;
    for (int i = 0; i < 200; i++)
      blocks.push_back(ON_Malloc(n));
    auto free_all = [&] {
      for (void* p : blocks)
        ON_Free(p);
    };
    if (other_thread)
      std::thread(free_all).join();
    else
      free_all();
    const std::set<void*> freed(blocks.begin(), blocks.end());
    int reused = 0;
    std::vector<void*> again;
    for (int i = 0; i < 200; i++) {
      again.push_back(ON_Malloc(n));
      reused += freed.count(again.back()) ? 1 : 0;
    }
    // All but what is left in a page being filled come back.
    EXPECT_GE(reused, 200 - 25);
    for (void* p : again)
      ON_Free(p);
  }
}

TEST(Memory, ManyThreadsAllocateAndFreeEachOthersBlocks) {
  const int kThreads = 8, kRounds = 40000, kSlots = 64;
  struct Slot {
    std::atomic<void*> block{nullptr};
    size_t size = 0;
    unsigned seed = 0;
  };
  std::vector<Slot> shared(kSlots);
  std::atomic<int> bad{0};
  auto work = [&](int t) {
    std::mt19937 rng(1234u + (unsigned)t);
    std::vector<std::pair<void*, size_t>> own;
    for (int r = 0; r < kRounds; r++) {
      const unsigned pick = rng();
      size_t n = (pick >> 8) % 512 + 1;
      if (pick % 16 == 0) n = (pick >> 8) % 40000 + 1; // now and then a larger one
      void* p = ON_Malloc(n);
      if (!p) {
        bad++;
        continue;
      }
      Fill(p, n, (unsigned)n);
      if (pick % 3 == 0) {
        // hand it to whichever thread comes next to this slot
        Slot& s = shared[(pick >> 4) % kSlots];
        void* old = s.block.exchange(nullptr);
        if (old) {
          size_t size = 0;
          std::memcpy(&size, old, sizeof size); // its size travels in its first bytes
          if (!Holds(static_cast<char*>(old) + sizeof size, size - sizeof size, (unsigned)size))
            bad++;
          ON_Free(old);
        }
        if (n >= sizeof(size_t) + 1) {
          Fill(static_cast<char*>(p) + sizeof n, n - sizeof n, (unsigned)n);
          std::memcpy(p, &n, sizeof n);
          void* expected = nullptr;
          if (s.block.compare_exchange_strong(expected, p)) continue;
        }
        ON_Free(p);
      } else {
        own.emplace_back(p, n);
        if (own.size() > 256 || pick % 5 == 0) {
          const size_t i = (pick >> 3) % own.size();
          if (!Holds(own[i].first, own[i].second, (unsigned)own[i].second)) bad++;
          ON_Free(own[i].first);
          own[i] = own.back();
          own.pop_back();
        }
      }
    }
    for (auto& o : own) {
      if (!Holds(o.first, o.second, (unsigned)o.second)) bad++;
      ON_Free(o.first);
    }
  };
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; t++)
    threads.emplace_back(work, t);
  for (auto& th : threads)
    th.join();
  for (Slot& s : shared)
    if (void* p = s.block.exchange(nullptr)) ON_Free(p);
  EXPECT_EQ(bad.load(), 0) << "a block changed while it was held, or could not be had";
}

// Fills megabytes of 4 KiB blocks, touching every page, and frees them all.
void FillAndFree(int megabytes) {
  std::vector<void*> blocks;
  for (int i = 0; i < megabytes * 256; i++) {
    blocks.push_back(ON_Malloc(4096));
    std::memset(blocks.back(), 1, 4096);
  }
  for (void* p : blocks)
    ON_Free(p);
}

TEST(Memory, TrimHandsFreeMemoryBack) {
  if (!ON_MemoryPooled()) GTEST_SKIP() << "the storage passes through to the heap in this build";
  FillAndFree(16);
  EXPECT_GE(ON_MemoryTrim(), (size_t)4 << 20);
  EXPECT_EQ(ON_MemoryTrim(), 0u) << "nothing is handed back twice";
  void* p = ON_Malloc(4096); // a released segment serves again
  std::memset(p, 2, 4096);
  ON_Free(p);
}

struct Tracked {
  Tracked() = default;
  Tracked(const Tracked& o) : value(o.value) {}
  Tracked& operator=(const Tracked& o) {
    value = o.value;
    return *this;
  }
  int value = 0;
  char pad[12] = {};
};

TEST(Memory, ArraysAndObjectsComeFromTheStorage) {
  ON_SimpleArray<int> ints;
  for (int i = 0; i < 1000; i++)
    ints.Append(i);
  ON_ClassArray<Tracked> tracked;
  tracked.Reserve(17);
  for (int i = 0; i < 17; i++)
    tracked.AppendNew().value = i;
  const Tracked* before = tracked.Array();
  tracked.Reserve(18); // 17 * 16 bytes lie in a 320-byte block: room for one more
  ON_ObjectArray<ON_BrepVertex> vertices;
  vertices.AppendNew().point = ON_3dPoint(1, 2, 3);
  ON_NurbsCurve* curve = new ON_NurbsCurve(3, false, 4, 6);
  ON_Point* point = new (std::nothrow) ON_Point(ON_3dPoint(4, 5, 6));
  ASSERT_NE(point, nullptr);
  ON_NurbsSurface surface(3, false, 2, 2, 3, 3);
  if (ON_MemoryPooled()) {
    EXPECT_TRUE(ON_MemoryIsPooledBlock(ints.Array()));
    EXPECT_TRUE(ON_MemoryIsPooledBlock(tracked.Array()));
    EXPECT_EQ(tracked.Array(), before) << "a grow that fits the block keeps it";
    EXPECT_TRUE(ON_MemoryIsPooledBlock(vertices.Array()));
    EXPECT_TRUE(ON_MemoryIsPooledBlock(curve));
    EXPECT_TRUE(ON_MemoryIsPooledBlock(curve->m_cv));
    EXPECT_TRUE(ON_MemoryIsPooledBlock(curve->m_knot));
    EXPECT_TRUE(ON_MemoryIsPooledBlock(point));
    EXPECT_TRUE(ON_MemoryIsPooledBlock(surface.m_cv));
  }
  EXPECT_EQ(tracked.Capacity(), 18);
  for (int i = 0; i < 17; i++)
    EXPECT_EQ(tracked[i].value, i);
  EXPECT_EQ(ints[999], 999);
  EXPECT_EQ(vertices[0].point.z, 3.0);
  EXPECT_EQ(surface.m_cv[0], 0.0) << "new control points are zero";
  delete curve;
  delete point;

  // A harvested buffer is the caller's, freed with ON_Free.
  int* kept = ints.KeepArray();
  EXPECT_EQ(ints.Count(), 0);
  EXPECT_EQ(kept[500], 500);
  ON_Free(kept);

  // Shrinking a class array moves it to a smaller block with its elements.
  ON_ClassArray<Tracked> many;
  for (int i = 0; i < 100; i++)
    many.AppendNew().value = i;
  many.SetCount(3);
  many.Shrink();
  EXPECT_EQ(many.Capacity(), 3);
  EXPECT_EQ(many[2].value, 2);
}

} // namespace
