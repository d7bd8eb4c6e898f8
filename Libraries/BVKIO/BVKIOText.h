// Text helpers of the library's format readers: whole lines of any length over a C stream
// (a line at a time for the curve and point formats, large blocks for the mesh formats), and the
// word and number scanners the STL and OBJ readers share. The files are 8-bit text; in the wide
// build byte b becomes character U+00b, as everywhere on this platform. Internal to the library.
#pragma once

#include <windows.h>
#include <tchar.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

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

// Hands out the stream's lines one by one, without their line end, however long they are.
// The view stays valid until the next call. Reads the stream in large blocks from where it
// stands; after a rewind, make a new reader.
class LineReader {
public:
  explicit LineReader(FILE* file);
  bool Next(std::string_view& line);

private:
  bool Fill();

  FILE* m_file;
  std::vector<char> m_buffer;
  size_t m_begin = 0;
  size_t m_end = 0;
  bool m_atEnd = false;
};

inline bool IsBlank(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

// The next word (a run of characters that are not white space) after leading white space;
// empty at the end of the line. `text` moves past the word.
std::string_view NextWord(std::string_view& text);

// A number after leading white space, fully parsed up to white space or the end of the line
// (so "1.5x" is no number). `text` moves past it only on success.
bool NextFloat(std::string_view& text, float& value);
bool NextDouble(std::string_view& text, double& value);

// The integer that begins the word (an optional sign, then digits); what follows the digits
// is not looked at. False when the word does not begin with one or it does not fit an int.
bool LeadingInt(std::string_view word, int& value);

} // namespace bvkio
