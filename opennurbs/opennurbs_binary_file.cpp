// ON_BinaryFile, the archive on a stdio FILE: a regular file is read through a guarded
// mapping, a pipe is copied into memory once (the reader seeks); written bytes wait in memory
// until the top-level chunk they belong to is closed, so that chunk lengths are filled in
// without seeks in the file.
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>

#if defined(__unix__) || defined(__APPLE__)
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#define ON_BINARYFILE_CAN_MAP 1
#else
#define ON_BINARYFILE_CAN_MAP 0
#endif

#include "opennurbs_archive.h"
#include "opennurbs_mapguard.h"

namespace {
// A table is one top-level chunk and may be as large as the model: while only the table is
// open, its bytes go to the file once this many are waiting (its length is then filled in
// with one seek in the file).
const size_t kPendingFlushBytes = 4u << 20;
} // namespace

ON_BinaryFile::ON_BinaryFile(ON::archive_mode mode, FILE* fp) : ON_BinaryArchive(mode), m_fp(fp) {
  if (!m_fp) return;
  const long here = std::ftell(m_fp);
  m_position = here > 0 ? (size_t)here : 0;
  m_file_position = m_position;
  m_pending_start = m_position;
  bool seekable = false;
  if (ReadMode() && here >= 0 && std::fseek(m_fp, 0, SEEK_END) == 0) {
    const long end = std::ftell(m_fp);
    m_file_size = end > 0 ? (size_t)end : 0;
    seekable = std::fseek(m_fp, (long)m_position, SEEK_SET) == 0;
  }
  if (!ReadMode() || WriteMode()) return;
  if (!seekable)
    CopyStreamForReading();
  else
    MapForReading();
}

bool ON_BinaryFile::MapForReading() {
#if ON_BINARYFILE_CAN_MAP
  if (m_file_size == 0) return false;
  const int fd = fileno(m_fp);
  struct stat st;
  if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0 ||
      (unsigned long long)st.st_size < m_file_size)
    return false;
  // The whole file, so that seeks before the starting position behave as through stdio.
  void* m = mmap(nullptr, m_file_size, PROT_READ, MAP_PRIVATE, fd, 0);
  if (m == MAP_FAILED) return false;
  // A file that shrinks while it is read must fail the read, not end the process: unguarded,
  // the file is read through stdio instead.
  m_guard = ON_MapGuard::Register(m, m_file_size);
  if (m_guard < 0) {
    munmap(m, m_file_size);
    return false;
  }
  madvise(m, m_file_size, MADV_SEQUENTIAL);
  m_map = (const unsigned char*)m;
  m_map_length = m_file_size;
  m_mapped = true;
  LendReadBytes(m_map, m_map_length, &m_position, ON_MapGuard::FaultFlag(m_guard));
  return true;
#else
  return false;
#endif
}

// The pages read so far leave the process's resident set (the file stays in the page cache
// and a seek back faults them in again), so a read holds the model, not the model and the file.
void ON_BinaryFile::ReleaseReadPages() {
#if ON_BINARYFILE_CAN_MAP
  const size_t kStep = 8u << 20;
  if (m_position < m_released || m_position - m_released < kStep) return;
  static const long page = sysconf(_SC_PAGESIZE);
  if (page <= 0) return;
  const size_t end = m_position - m_position % (size_t)page;
  madvise(const_cast<unsigned char*>(m_map) + m_released, end - m_released, MADV_DONTNEED);
  m_released = end;
#endif
}

// The reader seeks (chunk look-ahead, table searches), which a pipe cannot: its bytes are
// read once, to its end, and served from memory.
void ON_BinaryFile::CopyStreamForReading() {
  unsigned char block[65536];
  size_t n = 0;
  while ((n = std::fread(block, 1, sizeof(block), m_fp)) > 0)
    m_copy.insert(m_copy.end(), block, block + n);
  m_position = 0;
  m_file_size = m_copy.size();
  m_map = m_copy.empty() ? (const unsigned char*)"" : m_copy.data();
  m_map_length = m_copy.size();
  LendReadBytes(m_map, m_map_length, &m_position, nullptr);
}

// The FILE is the caller's and may be closed by now (callers close it once the read or the
// write is done): nothing here touches it. Bytes of a write that never closed its top-level
// chunk are dropped; every closed top-level chunk is already in the file.
ON_BinaryFile::~ON_BinaryFile() {
#if ON_BINARYFILE_CAN_MAP
  if (m_mapped) {
    ON_MapGuard::Unregister(m_guard);
    munmap(const_cast<unsigned char*>(m_map), m_map_length);
  }
#endif
}

// The FILE stands where the reading ended, as it would after reading through stdio (a mapped
// read leaves it where the archive started).
void ON_BinaryFile::ReadEnded() {
  if (m_mapped && m_fp && m_position <= (size_t)LONG_MAX)
    std::fseek(m_fp, (long)m_position, SEEK_SET);
}

size_t ON_BinaryFile::CurrentPosition() const {
  return m_position;
}

bool ON_BinaryFile::SeekFromCurrentPosition(int offset) {
  if (offset < 0 && (size_t)(-(long long)offset) > m_position) return false;
  return SeekFromStart((size_t)((long long)m_position + offset));
}

bool ON_BinaryFile::SeekFromStart(size_t offset) {
  if (!m_fp || offset > (size_t)LONG_MAX) return false;
  if (ReadMode() && offset > m_file_size) return false;
  if (m_map) {
    m_position = offset;
    return true;
  }
  if (WriteMode() && !ReadMode()) {
    m_position = offset;
    return AfterSeek();
  }
  if (std::fseek(m_fp, (long)offset, SEEK_SET) != 0) return false;
  m_position = offset;
  return true;
}

// A seek back to the end of the waiting bytes closes a chunk (its length was just filled
// in): when no chunk is left open, or only a large table, the bytes go to the file.
bool ON_BinaryFile::AfterSeek() {
  if (m_pending.empty() || m_position != m_pending_start + m_pending.size()) return true;
  const int depth = ChunkDepth();
  if (depth == 0 || (depth == 1 && m_pending.size() >= kPendingFlushBytes)) return WritePending();
  return true;
}

bool ON_BinaryFile::AtEnd() const {
  return !m_fp || (ReadMode() && m_position >= m_file_size);
}

// A mapped or copied file lends its bytes (LendReadBytes) and is not read through here.
size_t ON_BinaryFile::Read(size_t count, void* p) {
  if (m_map || !m_fp || !p) return 0;
  const size_t n = std::fread(p, 1, count, m_fp);
  m_position += n;
  return n;
}

void ON_BinaryFile::BeforeRecord() {
  // Between the records of a table no byte lent in place is still in use.
  if (m_mapped) ReleaseReadPages();
}

size_t ON_BinaryFile::Write(size_t count, const void* p) {
  if (!m_fp || !p) return 0;
  if (ReadMode()) {
    const size_t n = std::fwrite(p, 1, count, m_fp);
    m_position += n;
    if (m_position > m_file_size) m_file_size = m_position;
    return n;
  }
  const unsigned char* b = (const unsigned char*)p;
  size_t done = 0;
  if (m_position < m_pending_start) {
    // Bytes the file already has (a table's length after its start was written out).
    if (!WritePending()) return 0;
    const size_t direct =
        count < m_pending_start - m_position ? count : m_pending_start - m_position;
    if (!WriteToFile(m_position, direct, b)) return 0;
    m_position += direct;
    done = direct;
  }
  if (done < count) {
    const size_t at = m_position - m_pending_start;
    const size_t rest = count - done;
    if (m_pending.size() < at + rest)
      m_pending.resize(at + rest); // a seek past the end leaves zeros, as a file hole would
    std::memcpy(m_pending.data() + at, b + done, rest);
    m_position += rest;
  }
  if (m_position > m_file_size) m_file_size = m_position;
  return count;
}

bool ON_BinaryFile::WriteToFile(size_t offset, size_t count, const unsigned char* p) {
  if (m_file_position != offset) {
    if (offset > (size_t)LONG_MAX || std::fseek(m_fp, (long)offset, SEEK_SET) != 0) {
      m_file_position = SIZE_MAX;
      return false;
    }
    m_file_position = offset;
  }
  const size_t n = std::fwrite(p, 1, count, m_fp);
  m_file_position += n;
  return n == count;
}

bool ON_BinaryFile::WritePending() {
  if (m_pending.empty()) return true;
  const bool ok = WriteToFile(m_pending_start, m_pending.size(), m_pending.data());
  m_pending_start += m_pending.size();
  m_pending.clear();
  return ok;
}

bool ON_BinaryFile::Flush() {
  if (!m_fp) return false;
  const bool written = WritePending();
  return std::fflush(m_fp) == 0 && written;
}
