// Whole lines of a text file for the library's readers: lines of any length, read from a
// stream opened in text mode (so CR LF arrives as LF). The files are 8-bit text; in the wide
// build byte b becomes character U+00b, as everywhere on this platform.
#pragma once

#include <tchar.h>

#include <cstdio>
#include <string>

namespace bvkio {

typedef std::basic_string<TCHAR> tstring;

// The next line with its line break when it has one. False at the end of the file when no
// character was left to read.
inline bool ReadLine(FILE* file, tstring& line) {
  line.clear();
  for (;;) {
    const int c = std::getc(file);
    if (c == EOF) return !line.empty();
    line += static_cast<TCHAR>(static_cast<unsigned char>(c));
    if (c == '\n') return true;
  }
}

// The line without what follows its first CR or LF.
inline void CutLineBreak(tstring& line) {
  const std::size_t end = line.find_first_of(_T("\r\n"));
  if (end != tstring::npos) line.erase(end);
}

} // namespace bvkio
