// Guarded file mappings (see opennurbs_mapguard.h), built into the storage's shared library.
// The SIGBUS handler is installed while at least one guarded mapping exists and the handler
// found before it is restored when the last one ends: a handler the host sets up between two
// reads is passed what is not ours, and ours is in place again for the next read.
#include "opennurbs_mapguard.h"

#if defined(__unix__) || defined(__APPLE__)

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <mutex>

namespace {

// One entry per mapping being read; the handler reads them without locking.
struct Guarded {
  std::atomic<uintptr_t> start{0};
  std::atomic<size_t> length{0};
  std::atomic<bool> faulted{false};
};

const int kSlots = 32;
Guarded g_slots[kSlots];
std::mutex g_mutex; // guards installation and the use count
int g_in_use = 0;
struct sigaction g_previous;
uintptr_t g_page_size = 4096;

void PassOn(int sig, siginfo_t* info, void* context) {
  if ((g_previous.sa_flags & SA_SIGINFO) && g_previous.sa_sigaction) {
    g_previous.sa_sigaction(sig, info, context);
    return;
  }
  if (!(g_previous.sa_flags & SA_SIGINFO) && g_previous.sa_handler != SIG_DFL &&
      g_previous.sa_handler != SIG_IGN) {
    g_previous.sa_handler(sig);
    return;
  }
  // The default action: the faulting access runs again and ends the process as it would have.
  struct sigaction dfl = {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(sig, &dfl, nullptr);
}

void OnBusError(int sig, siginfo_t* info, void* context) {
  const uintptr_t at = reinterpret_cast<uintptr_t>(info ? info->si_addr : nullptr);
  for (Guarded& slot : g_slots) {
    const uintptr_t start = slot.start.load();
    if (!start || at < start || at - start >= slot.length.load()) continue;
    // A page of the file is gone: zeros take its place (mmap is safe in a signal handler), the
    // access runs again, and the reader fails at its next read.
    void* page = reinterpret_cast<void*>(at - at % g_page_size);
    if (mmap(page, g_page_size, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) ==
        MAP_FAILED)
      break;
    slot.faulted.store(true);
    return;
  }
  PassOn(sig, info, context);
}

} // namespace

int ON_MapGuard::Register(const void* start, size_t length) {
  if (!start || length == 0) return -1;
  std::lock_guard<std::mutex> lock(g_mutex);
  int free_slot = -1;
  for (int i = 0; i < kSlots && free_slot < 0; i++)
    if (g_slots[i].start.load() == 0) free_slot = i;
  if (free_slot < 0) return -1;
  if (g_in_use == 0) {
    const long page = sysconf(_SC_PAGESIZE);
    if (page > 0) g_page_size = static_cast<uintptr_t>(page);
    struct sigaction action = {};
    action.sa_sigaction = OnBusError;
    action.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    if (sigaction(SIGBUS, &action, &g_previous) != 0) return -1;
  }
  g_in_use++;
  Guarded& slot = g_slots[free_slot];
  slot.faulted.store(false);
  slot.length.store(length);
  slot.start.store(reinterpret_cast<uintptr_t>(start));
  return free_slot;
}

void ON_MapGuard::Unregister(int slot) {
  if (slot < 0 || slot >= kSlots) return;
  std::lock_guard<std::mutex> lock(g_mutex);
  if (g_slots[slot].start.load() == 0) return;
  g_slots[slot].start.store(0);
  g_slots[slot].length.store(0);
  if (--g_in_use == 0) sigaction(SIGBUS, &g_previous, nullptr);
}

const std::atomic<bool>* ON_MapGuard::FaultFlag(int slot) {
  return slot >= 0 && slot < kSlots ? &g_slots[slot].faulted : nullptr;
}

#else

int ON_MapGuard::Register(const void*, size_t) {
  return -1;
}
void ON_MapGuard::Unregister(int) {}
const std::atomic<bool>* ON_MapGuard::FaultFlag(int) {
  return nullptr;
}

#endif
