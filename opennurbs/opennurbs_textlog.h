// ON_TextLog: where the toolkit writes what it has to say about a read or a check, to a FILE*
// or appended to a string.
#pragma once

#include <cstdio>

#include "opennurbs_string.h"

class ON_TextLog {
public:
  // Writes to stdout.
  ON_TextLog();
  // Writes to fp (not closed by the log).
  explicit ON_TextLog(FILE* fp);
  // Appends to s, which must outlive the log.
  explicit ON_TextLog(ON_wString& s);
  virtual ~ON_TextLog();
  ON_TextLog(const ON_TextLog&) = delete;
  ON_TextLog& operator=(const ON_TextLog&) = delete;

  // printf-style text; a message of any length is written whole.
  void Print(const char* format, ...)
#if defined(__GNUC__)
      __attribute__((format(printf, 2, 3)))
#endif
      ;

protected:
  // Where every formatted piece goes; a derived log can send it elsewhere.
  virtual void AppendText(const char* s);

private:
  FILE* m_fp = nullptr;
  ON_wString* m_s = nullptr;
};
