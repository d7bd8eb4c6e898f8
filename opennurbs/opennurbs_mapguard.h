// Guards read-only file mappings against the file shrinking (or being cut) while it is read.
// Touching a mapped page past the file's new end raises SIGBUS, which would end the process;
// while a guarded mapping exists, a handler puts a zero page in place of the vanished one and
// marks the mapping, and the reader then fails its read. The handler and the table of guarded
// mappings are one per process: they live in the shared library of the storage, which every
// module's copy of the toolkit calls, so no copy saves or restores the handler behind another's
// back.
#pragma once

#include <atomic>
#include <cstddef>

#include "opennurbs_memory.h"

namespace ON_MapGuard {

// Guards [start, start + length); answers a slot for the calls below, or -1 when the mapping
// cannot be guarded (the caller must then not read through it).
ON_MEMORY_API int Register(const void* start, size_t length);
// Ends the guard of the slot (before the mapping is unmapped).
ON_MEMORY_API void Unregister(int slot);
// The slot's flag, true once a page of its mapping has vanished under the reader (which checks
// it on every read); null for -1.
ON_MEMORY_API const std::atomic<bool>* FaultFlag(int slot);

} // namespace ON_MapGuard
