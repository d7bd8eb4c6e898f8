// Writing a file that takes the place of the user's file only when it is whole. Every file
// writer of the library goes through AtomicFileWriter:
// - a regular target (or a missing one) is written into a new file of a short unique name in
//   the target's folder, created exclusively (an existing name or a link there is never
//   opened), and moved over the target only when every write, the flush and the close
//   succeeded; on every other way out the new file is removed and the target is as it was;
// - the new file takes the target's permission bits (a new target: 0666 less the umask);
// - a target that is a symbolic link is written through it: the file the link names (at the
//   end of a chain of links) is replaced and the link stays;
// - a FIFO or a character device is written in place, as "wb" would: it cannot be replaced
//   (a FIFO that no one reads is refused, never waited for); a folder, a block device or a
//   socket is refused. No open ever blocks.
// Paths follow the C runtime names' rules (tchar.h): a wide path is UTF-8 on disk, an 8-bit
// path maps byte b to U+00b, and '\' is a folder separator.
#pragma once

#include <cstdio>
#include <string>

#ifndef BVKWIN_API
#define BVKWIN_API __attribute__((visibility("default")))
#endif

namespace bvkwin {

class BVKWIN_API AtomicFileWriter {
public:
  AtomicFileWriter() = default;
  ~AtomicFileWriter(); // abandons a file that was not committed
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  // Starts the file that is to take the place of `target` and answers its stream, opened in
  // the Windows `mode` "w" (text: "\n" is written as CR LF) or "wb". Null when the target
  // cannot be written; Error() says why. A file still under way is abandoned first.
  FILE* Open(const wchar_t* target, const char* mode);
  FILE* Open(const char* target, const char* mode);

  FILE* Stream() const { return m_stream; }

  // Flushes and closes the stream, checking each step; the file then waits for Commit.
  // False (the new file removed) when a write, the flush or the close failed.
  bool Close();
  // Closes the stream when it is still open, then puts the file in the target's place.
  // False when any step failed or nothing was opened: the target then is as it was (a target
  // written in place keeps what reached it) and no new file is left.
  bool Commit();
  // Closes the stream and removes the new file; the target stays as it was.
  void Abandon();

  // The errno of the first failure since Open; 0 when there was none.
  int Error() const { return m_error; }

private:
  FILE* OpenNative(const std::string& path, const char* mode);
  FILE* OpenBeside(const std::string& target, unsigned permissions, const char* mode);
  FILE* OpenInPlace(const std::string& target, const char* mode);
  FILE* Fail(int error);
  void Reset();

  FILE* m_stream = nullptr;
  std::string m_target;  // the file to replace (links resolved); empty when idle
  std::string m_temp;    // the new file while it exists; empty when writing in place
  bool m_closed = false; // the stream was closed and the new file is whole
  int m_error = 0;
};

} // namespace bvkwin
