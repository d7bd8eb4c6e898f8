// The toolkit's storage (objects and array buffers): ON_Malloc, ON_Realloc, ON_Free and their
// helpers, on mimalloc. One instance per process, in its own shared library, so that every
// module linking the toolkit (library, plug-in, tools) hands out and takes back the same blocks.
// That library holds the toolkit's other process-wide state too (opennurbs_mapguard.h).
#pragma once

#include <cstddef>

// What the storage's shared library exports.
#define ON_MEMORY_API __attribute__((visibility("default")))

// A block of at least bytes (at least one), aligned to 16 bytes; null when out of memory.
ON_MEMORY_API void* ON_Malloc(size_t bytes);
// Resizes a block from ON_Malloc or ON_Realloc (or from std::malloc: it stays with the
// system's heap), keeping the first min(old, new) bytes; null (and p untouched) when out of
// memory. A size that still fits the block keeps it, unless it is less than half of it.
ON_MEMORY_API void* ON_Realloc(void* p, size_t bytes);
// Frees a block from ON_Malloc or ON_Realloc, or from std::malloc; null is ignored.
ON_MEMORY_API void ON_Free(void* p);
// The bytes that may be used in a block (at least what was asked for); 0 when unknown.
ON_MEMORY_API size_t ON_MemoryBlockSize(const void* p);
// Gives the pages of the storage's free memory back to the system now (freed memory is kept
// a while for reuse, as the heap keeps what it does not trim) and returns their bytes.
ON_MEMORY_API size_t ON_MemoryTrim();
// False where the storage passes every call to std::malloc and std::free (the sanitizer
// builds, so that they see every block; the environment variable BVK_SMALL_BLOCKS=heap, read
// at the first allocation).
ON_MEMORY_API bool ON_MemoryPooled();
// True when p lies in the storage's memory (not the system heap's).
ON_MEMORY_API bool ON_MemoryIsPooledBlock(const void* p);
