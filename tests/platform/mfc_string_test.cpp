// CString in the build's width (this file is compiled into the wide and the 8-bit test
// programs): Windows formatting, conversions from the other width, the operations the
// system's code uses, and CStringArray.
#include "afxwin.h"

#include <gtest/gtest.h>

namespace {

// In both builds %s takes a string of the build's own width, as the Windows runtime does, so the
// _T literals and GetString() feed straight in; the last case expects a three-digit exponent, 1e-7
// printing as "1.000000e-007".
TEST(CStringTest, FormatTakesTheBuildsOwnWidthForStrings) {
  CString s;
  s.Format(_T("%s version %d.%d.%d"), _T("Raftel for AutoCAD"), 1, 0, 1);
  EXPECT_EQ(s, _T("Raftel for AutoCAD version 1.0.1"));
  CString name(_T("Layer"));
  s.Format(_T("\\F%s;%s"), name.GetString(), _T("x"));
  EXPECT_EQ(s, _T("\\FLayer;x"));
  s.Format(_T("%d, %f, %f, %f, %s"), 3, 1.0, 2.0, 3.5, _T(""));
  EXPECT_EQ(s, _T("3, 1.000000, 2.000000, 3.500000, "));
  s.Format(_T("%c|%e"), _T('q'), 1e-7);
  EXPECT_EQ(s, _T("q|1.000000e-007"));
}

// The narrow byte 0xB0 becomes one character of value 0xB0, read through the unsigned TCHAR type
// so that a signed char does not turn it negative.
TEST(CStringTest, OtherWidthConvertsCharacterByCharacter) {
  CString fromNarrow("abc\xb0");
  EXPECT_EQ(fromNarrow.GetLength(), 4);
  EXPECT_EQ(static_cast<unsigned>(static_cast<std::make_unsigned<TCHAR>::type>(fromNarrow[3])),
            0xB0u);
  CString fromWide(L"a\x00B0\x0100");
  EXPECT_EQ(fromWide.GetLength(), 3);
#ifdef _UNICODE
  // In the wide build U+0100 survives as it is; in the 8-bit build it does not fit in a byte and
  // becomes '?', while U+00B0 would still fit.
  EXPECT_EQ(fromWide[2], L'\x0100');
#else
  EXPECT_EQ(fromWide[2], '?');
#endif
}

TEST(CStringTest, EditingOperations) {
  CString text(_T("one\r\ntwo\nthree"));
  EXPECT_EQ(text.Replace(_T("\n"), _T("\\P")), 2);
  EXPECT_EQ(text.Remove(_T('\r')), 1);
  EXPECT_EQ(text, _T("one\\Ptwo\\Pthree"));
  CString mtl(_T("my mtl name"));
  EXPECT_EQ(mtl.Replace(_T(' '), _T('-')), 2);
  EXPECT_EQ(mtl, _T("my-mtl-name"));
  CString aa(_T("aaa"));
  EXPECT_EQ(aa.Replace(_T("a"), _T("aa")), 3); // replacements are not rescanned
  EXPECT_EQ(aa, _T("aaaaaa"));

  CString s(_T("Hello"));
  // Out-of-range arguments are clamped rather than refused: a count past the end stops at the end,
  // a start past the end and a negative count both give an empty string.
  EXPECT_EQ(s.Mid(1, 100), _T("ello"));
  EXPECT_EQ(s.Mid(9), _T(""));
  EXPECT_EQ(s.Left(-1), _T(""));
  EXPECT_EQ(s.Right(3), _T("llo"));
  EXPECT_EQ(s.Find(_T('z')), -1);
  // ReverseFind gives the last match: "Hello" has 'l' at 2 and 3, so 3.
  EXPECT_EQ(s.ReverseFind(_T('l')), 3);
  EXPECT_EQ(s + _T(" ") + CString(_T("you")), _T("Hello you"));
  EXPECT_NE(s.Compare(_T("hello")), 0); // exact, case-sensitive
  EXPECT_EQ(s.CompareNoCase(_T("hello")), 0);
  EXPECT_LT(CString(_T("a")).Compare(_T("ab")), 0);
  s.Empty();
  EXPECT_TRUE(s.IsEmpty());

  CString buf;
  // ReleaseBuffer with no length takes the length up to the first zero written, so only "xy"
  // remains of the ten characters asked for.
  TCHAR* p = buf.GetBuffer(10);
  p[0] = _T('x');
  p[1] = _T('y');
  p[2] = 0;
  buf.ReleaseBuffer();
  EXPECT_EQ(buf, _T("xy"));
}

TEST(CStringTest, ArrayOperations) {
  CStringArray list;
  // Add answers the new element's index; InsertAt(1) then moves "b" to index 2.
  EXPECT_EQ(list.Add(_T("a")), 0);
  EXPECT_EQ(list.Add(_T("b")), 1);
  list.InsertAt(1, _T("mid"));
  EXPECT_EQ(list.GetSize(), 3);
  EXPECT_EQ(list[1], _T("mid"));
  list.RemoveAt(0);
  EXPECT_EQ(list.GetAt(0), _T("mid"));
  list.RemoveAll();
  EXPECT_EQ(list.GetCount(), 0);
}

} // namespace
