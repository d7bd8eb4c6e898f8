// Uuids, message boxes, module handles and window names.
#include "windows.h"

#include "bvkui.h"

#include <dlfcn.h>
#include <link.h>
#include <map>
#include <random>

namespace bvkwin {
namespace {

// seeded chooses between the seeded sequence and std::random_device; state is the sequence
// position, advanced twice for each uuid.
struct UuidSource {
  bool seeded = false;
  std::uint64_t state = 0;
};

UuidSource& Source() {
  // Initialised once on first use, so BVK_UUID_SEED is read only then; it is parsed as a decimal
  // number, and text that is not a number still turns seeding on with state 0.
  static UuidSource source = [] {
    UuidSource s;
    if (const char* env = std::getenv("BVK_UUID_SEED"); env && *env) {
      s.seeded = true;
      s.state = std::strtoull(env, nullptr, 10);
    }
    return s;
  }();
  return source;
}

// splitmix64: a fixed, well-spread sequence for the reproducible mode.
std::uint64_t NextSeeded(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

std::map<HWND, std::wstring>& WindowNames() {
  static std::map<HWND, std::wstring> names;
  return names;
}

// A null owner gives an empty name, meaning no owner; a handle never given a name shows as
// "window".
std::wstring OwnerName(HWND owner) {
  if (!owner) return L"";
  std::wstring name = WindowName(owner);
  return name.empty() ? L"window" : name;
}

} // namespace

void SetUuidSeed(std::uint64_t seed) {
  Source().seeded = true;
  Source().state = seed;
}

// The state is kept but goes unused until SetUuidSeed replaces it.
void ClearUuidSeed() {
  Source().seeded = false;
}

HINSTANCE ModuleOf(const void* address) {
  Dl_info info;
  // dli_fbase is the base address at which the shared object holding the address is mapped.
  if (!address || dladdr(address, &info) == 0) return nullptr;
  return static_cast<HINSTANCE>(info.dli_fbase);
}

void NameWindow(HWND window, const std::wstring& name) {
  WindowNames()[window] = name;
}
void ForgetWindow(HWND window) {
  WindowNames().erase(window);
}
std::wstring WindowName(HWND window) {
  auto it = WindowNames().find(window);
  return it == WindowNames().end() ? std::wstring() : it->second;
}

} // namespace bvkwin

RPC_STATUS UuidCreate(UUID* uuid) {
  if (!uuid) return RPC_S_OK;
  std::uint64_t hi, lo;
  auto& source = bvkwin::Source();
  if (source.seeded) {
    // Two consecutive sequence values supply the 128 bits, so the same seed yields the same uuids
    // in the same order.
    hi = bvkwin::NextSeeded(source.state);
    lo = bvkwin::NextSeeded(source.state);
  } else {
    static std::random_device device;
    // Each device call yields an unsigned int, so two calls are joined for each 64-bit half.
    hi = (std::uint64_t(device()) << 32) | device();
    lo = (std::uint64_t(device()) << 32) | device();
  }
  // Data1 takes the top 32 bits of hi and Data2 the next 16; Data3 keeps hi's low 12 bits under
  // the version nibble, so hi ending in 0xABCD gives Data3 0x4BCD.
  uuid->Data1 = static_cast<std::uint32_t>(hi >> 32);
  uuid->Data2 = static_cast<std::uint16_t>(hi >> 16);
  // Version 4 and the RFC 4122 variant: never nil.
  uuid->Data3 = static_cast<std::uint16_t>((hi & 0x0FFF) | 0x4000);
  for (int i = 0; i < 8; ++i)
    uuid->Data4[i] = static_cast<std::uint8_t>(lo >> (56 - 8 * i));
  // The top two bits of the first Data4 byte become 10, so a byte 0xFF becomes 0xBF.
  uuid->Data4[0] = static_cast<std::uint8_t>((uuid->Data4[0] & 0x3F) | 0x80);
  return RPC_S_OK;
}

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
  bvkui::MessageBoxRequest request;
  request.owner = bvkwin::OwnerName(owner);
  request.caption = caption ? caption : L"Error"; // Windows' caption when none is given
  request.text = text ? text : L"";
  request.type = type;
  return bvkui::ShowMessageBox(request);
}

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  std::wstring t = bvkwin::Widen(text ? text : "");
  std::wstring c = bvkwin::Widen(caption ? caption : "Error");
  return MessageBoxW(owner, t.c_str(), c.c_str(), type);
}

namespace {
// Returning 1 stops dl_iterate_phdr after the first object it reports; the mask clears the low 12
// bits, rounding down to a 4096-byte boundary, e.g. 0x1040 to 0x1000.
int FirstModule(dl_phdr_info* info, size_t, void* data) {
  // The program comes first; its handle is where its first loadable segment is mapped, the
  // same address dladdr reports for it.
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    if (info->dlpi_phdr[i].p_type != PT_LOAD) continue;
    auto start = info->dlpi_addr + info->dlpi_phdr[i].p_vaddr;
    *static_cast<std::uintptr_t*>(data) = start & ~std::uintptr_t(0xFFF);
    return 1;
  }
  return 1;
}
} // namespace

HMODULE GetModuleHandleW(LPCWSTR name) {
  if (name) return nullptr; // only the program's own handle is ever asked for
  // Computed on the first call and cached for the rest of the process.
  static std::uintptr_t base = [] {
    std::uintptr_t b = 0;
    dl_iterate_phdr(FirstModule, &b);
    return b;
  }();
  return reinterpret_cast<HMODULE>(base);
}
