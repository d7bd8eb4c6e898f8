// AtomicFileWriter: a new file beside the target, moved over it only when whole; FIFOs and
// character devices written in place (see bvkwin_atomic_file.h for the rules).
#include "windows.h"

#include "bvkwin_atomic_file.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const int kMaxLinks = 40; // a longer chain of links is a loop, as the kernel counts

// The new file's name: short, so that it fits the folder whatever the target's name is.
const char kTempName[] = "/.~bvkXXXXXX.tmp";
const int kTempSuffix = 4; // ".tmp"

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Follows a chain of links to the name at its end, for a target that does not exist (yet):
// "wb" would create the file that the last link names. False (errno set) on a loop.
bool FollowToEnd(std::string& path) {
  for (int hop = 0; hop < kMaxLinks; ++hop) {
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return true;
    std::string link(PATH_MAX + 1, '\0');
    const ssize_t n = ::readlink(path.c_str(), &link[0], link.size());
    if (n < 0) return false;
    if (static_cast<std::size_t>(n) == link.size()) {
      errno = ENAMETOOLONG;
      return false;
    }
    link.resize(static_cast<std::size_t>(n));
    path = link[0] == '/' ? link : FolderOf(path) + "/" + link;
  }
  errno = ELOOP;
  return false;
}

// The file an existing regular target really is: the end of its links, when it is one.
bool ResolveExisting(std::string& path) {
  struct stat info;
  if (::lstat(path.c_str(), &info) != 0) return false;
  if (!S_ISLNK(info.st_mode)) return true;
  char* real = ::realpath(path.c_str(), nullptr);
  if (!real) return false;
  path = real;
  std::free(real);
  return true;
}

// The process's umask without changing it (umask(2) can only be read by setting it, which
// would race with other threads creating files).
mode_t CurrentUmask() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.compare(0, 6, "Umask:") == 0)
      return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8) & 0777);
  }
  return 022;
}

// Only modes that write a new file: "w" with 'b' or 't'.
bool WritingMode(const char* mode) {
  if (!mode) return false;
  bool write = false;
  for (const char* c = mode; *c; ++c) {
    if (*c == 'w')
      write = true;
    else if (*c != 'b' && *c != 't')
      return false;
  }
  return write;
}

bool TextMode(const char* mode) {
  for (const char* c = mode; *c; ++c)
    if (*c == 'b') return false;
  return true;
}

// The stream's end: the descriptor, written with write(2), so that the first failure's errno
// is kept for the writer (stdio keeps only an error flag); in text mode "\n" goes out as
// CR LF, as the C runtime names write it.
struct Sink {
  int fd;
  bool text;
  int* firstError;
};

bool WriteAll(Sink& sink, const char* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(sink.fd, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (*sink.firstError == 0) *sink.firstError = n < 0 ? errno : EIO;
      return false;
    }
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

ssize_t SinkWrite(void* cookie, const char* bytes, std::size_t size) {
  Sink& sink = *static_cast<Sink*>(cookie);
  if (!sink.text) return WriteAll(sink, bytes, size) ? static_cast<ssize_t>(size) : -1;
  char out[8192];
  std::size_t n = 0;
  for (std::size_t i = 0; i < size; ++i) {
    if (bytes[i] == '\n') out[n++] = '\r';
    out[n++] = bytes[i];
    if (n >= sizeof out - 1) {
      if (!WriteAll(sink, out, n)) return -1;
      n = 0;
    }
  }
  if (n > 0 && !WriteAll(sink, out, n)) return -1;
  return static_cast<ssize_t>(size);
}

// Positions are those of the file itself (the 3DM archive seeks back to fill in lengths).
int SinkSeek(void* cookie, off64_t* offset, int whence) {
  const off64_t at = ::lseek64(static_cast<Sink*>(cookie)->fd, *offset, whence);
  if (at < 0) return -1;
  *offset = at;
  return 0;
}

int SinkClose(void* cookie) {
  Sink* sink = static_cast<Sink*>(cookie);
  const int result = ::close(sink->fd);
  if (result != 0 && *sink->firstError == 0) *sink->firstError = errno;
  delete sink;
  return result;
}

// A stream over `fd`, which it owns from here on (closed also when no stream can be made).
FILE* StreamOver(int fd, const char* mode, int* firstError) {
  Sink* sink = new Sink{fd, TextMode(mode), firstError};
  FILE* stream = ::fopencookie(sink, "w", {nullptr, SinkWrite, SinkSeek, SinkClose});
  if (!stream) {
    const int error = errno;
    ::close(fd);
    delete sink;
    errno = error;
    return nullptr;
  }
  std::setvbuf(stream, nullptr, _IOFBF, 1 << 16);
  return stream;
}

} // namespace

namespace bvkwin {

AtomicFileWriter::~AtomicFileWriter() {
  Abandon();
}

FILE* AtomicFileWriter::Open(const wchar_t* target, const char* mode) {
  Abandon();
  m_error = 0;
  if (!target || !*target || !WritingMode(mode)) return Fail(EINVAL);
  return OpenNative(NativePath(target), mode);
}

FILE* AtomicFileWriter::Open(const char* target, const char* mode) {
  if (!target) return Open(static_cast<const wchar_t*>(nullptr), mode);
  return Open(Widen(target).c_str(), mode);
}

FILE* AtomicFileWriter::OpenNative(const std::string& path, const char* mode) {
  struct stat info;
  if (::stat(path.c_str(), &info) != 0) {
    if (errno != ENOENT) return Fail(errno);
    std::string end = path;
    if (!FollowToEnd(end)) return Fail(errno);
    return OpenBeside(end, 0666 & ~CurrentUmask(), mode);
  }
  if (S_ISREG(info.st_mode)) {
    std::string target = path;
    if (!ResolveExisting(target)) return Fail(errno);
    // A file that "wb" could not open (read-only) is refused, though its folder takes new files.
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return Fail(errno);
    return OpenBeside(target, info.st_mode & 0777, mode);
  }
  if (S_ISFIFO(info.st_mode) || S_ISCHR(info.st_mode)) return OpenInPlace(path, mode);
  // A folder as "wb" refuses it; a disk or a socket is never a file's place.
  return Fail(S_ISDIR(info.st_mode) ? EISDIR : EACCES);
}

FILE* AtomicFileWriter::OpenBeside(const std::string& target, unsigned permissions,
                                   const char* mode) {
  std::string temp = FolderOf(target) + kTempName;
  const int fd = ::mkostemps(&temp[0], kTempSuffix, O_CLOEXEC);
  if (fd < 0) return Fail(errno);
  if (::fchmod(fd, static_cast<mode_t>(permissions)) != 0) {
    const int error = errno;
    ::close(fd);
    ::unlink(temp.c_str());
    return Fail(error);
  }
  FILE* stream = StreamOver(fd, mode, &m_error);
  if (!stream) {
    const int error = errno;
    ::unlink(temp.c_str());
    return Fail(error);
  }
  m_stream = stream;
  m_target = target;
  m_temp = temp;
  return stream;
}

FILE* AtomicFileWriter::OpenInPlace(const std::string& target, const char* mode) {
  // Without O_NONBLOCK a FIFO's open waits for a reader; with it, no reader gives ENXIO.
  const int fd = ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return Fail(errno);
  struct stat info;
  const bool same = ::fstat(fd, &info) == 0 && (S_ISFIFO(info.st_mode) || S_ISCHR(info.st_mode));
  const int flags = same ? ::fcntl(fd, F_GETFL) : -1;
  // Writes then wait for room as they would after a plain open.
  if (!same || flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    const int error = same ? errno : EAGAIN; // replaced by a file between the look and the open
    ::close(fd);
    return Fail(error);
  }
  FILE* stream = StreamOver(fd, mode, &m_error);
  if (!stream) return Fail(errno);
  m_stream = stream;
  m_target = target;
  m_temp.clear();
  return stream;
}

bool AtomicFileWriter::Close() {
  if (!m_stream) return m_closed;
  bool whole = true;
  auto failed = [&](int error) {
    whole = false;
    if (m_error == 0) m_error = error != 0 ? error : EIO;
  };
  if (std::fflush(m_stream) != 0) failed(errno);
  if (std::ferror(m_stream)) failed(EIO);
  if (std::fclose(m_stream) != 0) failed(errno);
  m_stream = nullptr;
  if (!whole) {
    if (!m_temp.empty()) ::unlink(m_temp.c_str());
    Reset();
    return false;
  }
  m_closed = true;
  return true;
}

bool AtomicFileWriter::Commit() {
  if (m_stream && !Close()) return false;
  if (!m_closed) {
    if (m_error == 0) m_error = EBADF; // nothing was opened
    Abandon();
    return false;
  }
  bool moved = true;
  if (!m_temp.empty() && std::rename(m_temp.c_str(), m_target.c_str()) != 0) {
    m_error = errno;
    ::unlink(m_temp.c_str());
    moved = false;
  }
  Reset();
  return moved;
}

void AtomicFileWriter::Abandon() {
  if (m_stream) std::fclose(m_stream);
  if (!m_temp.empty()) ::unlink(m_temp.c_str());
  Reset();
}

FILE* AtomicFileWriter::Fail(int error) {
  m_error = error != 0 ? error : EIO;
  Reset();
  return nullptr;
}

void AtomicFileWriter::Reset() {
  m_stream = nullptr;
  m_target.clear();
  m_temp.clear();
  m_closed = false;
}

} // namespace bvkwin
