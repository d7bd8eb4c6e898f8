// A named pipe that a thread fills once with given bytes, for readers that must read their
// input in one pass. A reader that opens the pipe a second time would wait for a writer for
// ever; the feed lets such an open through (the reader then finds the pipe empty), so that the
// test fails instead of hanging.
#pragma once

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace bvk_test {

class FifoFeed {
public:
  // Makes the pipe at `path` (which must not exist) and starts feeding it.
  FifoFeed(const std::string& path, const std::string& bytes) : m_path(path) {
    m_made = ::mkfifo(path.c_str(), 0600) == 0;
    if (m_made) m_thread = std::thread([this, bytes] { Feed(bytes); });
  }
  ~FifoFeed() {
    m_done = true;
    if (m_thread.joinable()) m_thread.join();
    if (m_made) ::unlink(m_path.c_str());
  }
  FifoFeed(const FifoFeed&) = delete;
  FifoFeed& operator=(const FifoFeed&) = delete;

  bool Made() const { return m_made; }

private:
  // A writer's open that does not wait: it succeeds once a reader has the pipe open or waits
  // in its own open.
  int OpenForWriting() {
    for (; !m_done; std::this_thread::sleep_for(std::chrono::milliseconds(2))) {
      const int fd = ::open(m_path.c_str(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) return fd;
    }
    return -1;
  }

  void Feed(const std::string& bytes) {
    // A reader that stops early makes the write fail (EPIPE) instead of ending the program.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    const int fd = OpenForWriting();
    if (fd < 0) return;
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    for (std::size_t done = 0; done < bytes.size();) {
      const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    // Lets any later open through, with nothing to read.
    for (; !m_done; std::this_thread::sleep_for(std::chrono::milliseconds(2))) {
      const int again = ::open(m_path.c_str(), O_WRONLY | O_NONBLOCK);
      if (again >= 0) ::close(again);
    }
  }

  std::string m_path;
  bool m_made = false;
  std::atomic<bool> m_done{false};
  std::thread m_thread;
};

} // namespace bvk_test
