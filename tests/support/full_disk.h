// A folder where no file can grow past a few kilobytes, for the tests of what a full disk does
// to writers: a small tmpfs filled to the brim, mounted in a mount namespace of the test
// process's own (so nothing shows outside and nothing outlives the process); or, where the
// process may not mount, the process's file-size limit (SIGXFSZ ignored, so that a write past
// it fails with EFBIG as a write to a full disk fails with ENOSPC).
#pragma once

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <string>

namespace bvk_test {

class FullDisk {
public:
  // `folder`: an empty folder of the test's own, which the tmpfs covers.
  explicit FullDisk(const std::string& folder) : m_folder(folder) {
    m_mounted = ::unshare(CLONE_NEWNS) == 0 &&
                ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                ::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=256k,mode=0755") == 0;
  }
  ~FullDisk() {
    Release();
    if (m_mounted) ::umount2(m_folder.c_str(), MNT_DETACH);
  }
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;

  const char* Kind() const { return m_mounted ? "a full tmpfs" : "a file size limit"; }

  // From here on a file can take at most about `room` bytes (a page at least on tmpfs).
  // Files made before stay as they are. False when neither way could be set up.
  bool Fill(std::size_t room) {
    if (m_mounted) return FillTmpfs(room);
    if (::getrlimit(RLIMIT_FSIZE, &m_limit) != 0) return false;
    rlimit limit = m_limit;
    limit.rlim_cur = room;
    m_oldHandler = ::signal(SIGXFSZ, SIG_IGN);
    m_limited = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    return m_limited;
  }

  // Room again: the filler removed, the limit lifted.
  void Release() {
    if (!m_filler.empty()) ::unlink(m_filler.c_str());
    m_filler.clear();
    if (m_limited) {
      ::setrlimit(RLIMIT_FSIZE, &m_limit);
      ::signal(SIGXFSZ, m_oldHandler);
      m_limited = false;
    }
  }

private:
  bool FillTmpfs(std::size_t room) {
    m_filler = m_folder + "/filler";
    const int fd = ::open(m_filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    static const char block[4096] = {};
    off_t size = 0;
    for (;;) {
      const ssize_t n = ::write(fd, block, sizeof block);
      if (n <= 0) break;
      size += n;
    }
    const bool full = errno == ENOSPC;
    const off_t keep = size > static_cast<off_t>(room) ? size - static_cast<off_t>(room) : 0;
    const bool cut = ::ftruncate(fd, keep) == 0;
    ::close(fd);
    return full && cut;
  }

  std::string m_folder;
  std::string m_filler;
  bool m_mounted = false;
  bool m_limited = false;
  rlimit m_limit{};
  sighandler_t m_oldHandler = SIG_DFL;
};

} // namespace bvk_test
