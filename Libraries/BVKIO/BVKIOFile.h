// File access of the library's format readers: a stream that closes itself on every way out,
// and the open of a reader that passes over its file twice. Internal to the library.
#pragma once

#include <windows.h>
#include <tchar.h>

#include <cstdio>
#include <memory>

namespace bvkio {

struct FileCloser {
  void operator()(FILE* file) const { std::fclose(file); }
};
typedef std::unique_ptr<FILE, FileCloser> FilePtr;

// Opens the file for a reader that rewinds it. A regular file is opened for reading as it is,
// in text mode when `text` (CR LF reads as LF), else in binary mode. Any other input (a pipe,
// a FIFO, a device) is opened once, read to its end into memory, and the stream returned reads
// those bytes (with CR LF as LF when `text`): opening a pipe again would wait for a writer for
// ever, and a pipe cannot be rewound. Null when the file cannot be opened or read, or its bytes
// do not fit in memory.
FilePtr OpenRewindable(const TCHAR* path, bool text);

} // namespace bvkio
