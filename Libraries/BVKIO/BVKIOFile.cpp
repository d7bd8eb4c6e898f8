// The readers' file access: a regular file is streamed; any other input is held in memory
// once and read through a stream of its own (glibc's fopencookie) that can seek.
#include "StdAfx.h"

#include "BVKIOFile.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace bvkio {

namespace {

const size_t kBlock = 1 << 16;

struct MemoryStream {
  std::vector<char> bytes;
  size_t at = 0;
};

ssize_t MemoryRead(void* cookie, char* buffer, size_t size) {
  MemoryStream& stream = *static_cast<MemoryStream*>(cookie);
  const size_t n = std::min(size, stream.bytes.size() - stream.at);
  if (n > 0) std::memcpy(buffer, stream.bytes.data() + stream.at, n);
  stream.at += n;
  return static_cast<ssize_t>(n);
}

int MemorySeek(void* cookie, off64_t* offset, int whence) {
  MemoryStream& stream = *static_cast<MemoryStream*>(cookie);
  const off64_t size = static_cast<off64_t>(stream.bytes.size());
  off64_t base = 0;
  if (whence == SEEK_CUR) base = static_cast<off64_t>(stream.at);
  if (whence == SEEK_END) base = size;
  // Offsets are within the held bytes, so base + *offset cannot overflow for a valid request.
  if (*offset < -base || *offset > size - base) return -1;
  stream.at = static_cast<size_t>(base + *offset);
  *offset = static_cast<off64_t>(stream.at);
  return 0;
}

int MemoryClose(void* cookie) {
  delete static_cast<MemoryStream*>(cookie);
  return 0;
}

// Every byte up to the end of the input; false on a read error or when memory runs out.
bool ReadAll(FILE* file, std::vector<char>& bytes) {
  try {
    size_t used = 0;
    for (;;) {
      if (bytes.size() - used < kBlock) bytes.resize(std::max(2 * bytes.size(), used + kBlock));
      const size_t got = std::fread(bytes.data() + used, 1, bytes.size() - used, file);
      used += got;
      if (got == 0) break;
    }
    bytes.resize(used);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return !std::ferror(file);
}

// CR LF becomes LF, as text mode reads it; a CR alone stays.
void ToTextLineEnds(std::vector<char>& bytes) {
  size_t out = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    bytes[out++] = bytes[i];
  }
  bytes.resize(out);
}

FilePtr OverMemory(std::vector<char>&& bytes) {
  MemoryStream* stream = new (std::nothrow) MemoryStream;
  if (!stream) return nullptr;
  stream->bytes = std::move(bytes);
  const cookie_io_functions_t io = {MemoryRead, nullptr, MemorySeek, MemoryClose};
  FILE* file = fopencookie(stream, "r", io);
  if (!file) delete stream;
  return FilePtr(file);
}

} // namespace

FilePtr OpenRewindable(const TCHAR* path, bool text) {
  FilePtr raw(_tfopen(path, _T("rb")));
  if (!raw) return nullptr;
  struct stat info;
  if (fstat(fileno(raw.get()), &info) == 0 && S_ISREG(info.st_mode)) {
    if (!text) return raw;
    // A regular file opens at once: the second open, in text mode, cannot wait.
    raw.reset();
    return FilePtr(_tfopen(path, _T("r")));
  }
  std::vector<char> bytes;
  if (!ReadAll(raw.get(), bytes)) return nullptr;
  raw.reset();
  if (text) ToTextLineEnds(bytes);
  return OverMemory(std::move(bytes));
}

} // namespace bvkio
