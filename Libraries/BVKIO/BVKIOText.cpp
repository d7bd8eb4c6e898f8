// The whole-line reader and the word and number scanners of the format readers.
#include "BVKIOText.h"

#include <charconv>
#include <climits>
#include <cstring>

namespace bvkio {

namespace {

// Each read asks for this many bytes (65536), and Fill keeps at least this much free room after
// the unread bytes.
const size_t kBlock = 1 << 16;

// Blanks and one '+' are skipped before from_chars; `text` is changed only on success. Example: "
// +1.5 2" gives 1.5 and leaves " 2".
template <class T> bool NextNumber(std::string_view& text, T& value) {
  size_t i = 0;
  while (i < text.size() && IsBlank(text[i]))
    ++i;
  if (i < text.size() && text[i] == '+') ++i; // from_chars takes no plus sign
  const char* first = text.data() + i;
  const char* last = text.data() + text.size();
  T parsed{};
  const std::from_chars_result result = std::from_chars(first, last, parsed);
  if (result.ec != std::errc() || result.ptr == first) return false;
  // A number must end at a blank or at the end, so "1.5x" stops at 'x' and fails.
  if (result.ptr != last && !IsBlank(*result.ptr)) return false;
  value = parsed;
  text.remove_prefix(static_cast<size_t>(result.ptr - text.data()));
  return true;
}

} // namespace

LineReader::LineReader(FILE* file) : m_file(file), m_buffer(kBlock) {}

// Moves what is left to the front and reads a block after it; false when nothing came.
bool LineReader::Fill() {
  if (m_atEnd || !m_file) return false;
  if (m_begin > 0) {
    // Unread bytes move to the front so that consumed lines free their room; this invalidates the
    // last view handed out.
    std::memmove(m_buffer.data(), m_buffer.data() + m_begin, m_end - m_begin);
    m_end -= m_begin;
    m_begin = 0;
  }
  // A line longer than the buffer makes it grow here, one block at a time.
  if (m_buffer.size() - m_end < kBlock) m_buffer.resize(m_end + kBlock);
  const size_t got = std::fread(m_buffer.data() + m_end, 1, m_buffer.size() - m_end, m_file);
  // Once a read returns nothing, later Fill calls return false without reading again.
  if (got == 0) m_atEnd = true;
  m_end += got;
  return got > 0;
}

bool LineReader::Next(std::string_view& line) {
  size_t scanned = m_begin;
  for (;;) {
    const char* start = m_buffer.data() + scanned;
    const void* found = std::memchr(start, '\n', m_end - scanned);
    if (found) {
      const size_t stop = static_cast<size_t>(static_cast<const char*>(found) - m_buffer.data());
      line = std::string_view(m_buffer.data() + m_begin, stop - m_begin);
      m_begin = stop + 1;
      return true;
    }
    // Measured before Fill, because Fill moves the unread bytes to offset 0; scanning then resumes
    // after the bytes already searched.
    const size_t seen = m_end - m_begin;
    if (!Fill()) break;
    scanned = m_begin + seen;
  }
  if (m_begin == m_end) return false;
  // The last line of a file without a final line end.
  line = std::string_view(m_buffer.data() + m_begin, m_end - m_begin);
  m_begin = m_end;
  return true;
}

std::string_view NextWord(std::string_view& text) {
  size_t i = 0;
  while (i < text.size() && IsBlank(text[i]))
    ++i;
  size_t j = i;
  while (j < text.size() && !IsBlank(text[j]))
    ++j;
  std::string_view word = text.substr(i, j - i);
  text.remove_prefix(j);
  return word;
}

bool NextFloat(std::string_view& text, float& value) {
  return NextNumber(text, value);
}

bool NextDouble(std::string_view& text, double& value) {
  return NextNumber(text, value);
}

bool LeadingInt(std::string_view word, int& value) {
  size_t i = 0;
  bool negative = false;
  if (i < word.size() && (word[i] == '+' || word[i] == '-')) negative = word[i++] == '-';
  if (i >= word.size() || word[i] < '0' || word[i] > '9') return false;
  long long n = 0;
  for (; i < word.size() && word[i] >= '0' && word[i] <= '9'; ++i) {
    n = n * 10 + (word[i] - '0');
    // The bound lets the magnitude 2147483648 through for INT_MIN and stops long digit runs before
    // long long overflows.
    if (n > static_cast<long long>(INT_MAX) + 1) return false;
  }
  if (negative) n = -n;
  // "+2147483648" passes the loop but is rejected here.
  if (n > INT_MAX || n < INT_MIN) return false;
  value = static_cast<int>(n);
  return true;
}

} // namespace bvkio
