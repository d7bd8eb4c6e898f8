// Internal to the toolkit: guards read-only file mappings against the file shrinking (or being
// cut) while it is read. Touching a mapped page past the file's new end raises SIGBUS, which
// would end the process; while a guarded mapping exists, a handler puts a zero page in place of
// the vanished one and marks the mapping, and the reader then fails its read.
#pragma once

#include <atomic>
#include <cstddef>

namespace ON_MapGuard {

// Guards [start, start + length); answers a slot for the calls below, or -1 when the mapping
// cannot be guarded (the caller must then not read through it).
int Register(const void* start, size_t length);
// Ends the guard of the slot (before the mapping is unmapped).
void Unregister(int slot);
// The slot's flag, true once a page of its mapping has vanished under the reader (which checks
// it on every read); null for -1.
const std::atomic<bool>* FaultFlag(int slot);

} // namespace ON_MapGuard
