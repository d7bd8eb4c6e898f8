// ON_TextLog: formatted text to a FILE* or a string.
#include "opennurbs_textlog.h"

#include <cstdarg>
#include <vector>

ON_TextLog::ON_TextLog() : m_fp(stdout) {}

ON_TextLog::ON_TextLog(FILE* fp) : m_fp(fp) {}

ON_TextLog::ON_TextLog(ON_wString& s) : m_s(&s) {}

ON_TextLog::~ON_TextLog() = default;

void ON_TextLog::Print(const char* format, ...) {
  if (!format) return;
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  const int n = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  if (n > 0) {
    std::vector<char> text((size_t)n + 1, 0);
    std::vsnprintf(text.data(), text.size(), format, again);
    AppendText(text.data());
  }
  va_end(again);
}

void ON_TextLog::AppendText(const char* s) {
  if (m_s) {
    // The toolkit's messages are ASCII; other bytes are widened as they are.
    for (const char* p = s; *p; p++)
      *m_s += (wchar_t)(unsigned char)*p;
    return;
  }
  if (m_fp) std::fputs(s, m_fp);
}
