// Formatting with the Windows C runtime's rules: the string and character conversions take
// the format's own width, three exponent digits, "(null)", Windows size prefixes.
#include "windows.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(WinFormat, WideFormatTakesWideStringsAndCharacters) {
  // Each case is formatted when the array is built and carries its name, so a failure says which
  // rule broke. In a wide format %s, %ls and %c take wide arguments, while %S, %hs and %C take
  // 8-bit ones.
  struct Case {
    const char* name;
    std::wstring got;
    std::wstring expected;
  } cases[] = {
      {"%s is wide", bvkwin::Format(L"[%s]", L"wide"), L"[wide]"},
      {"%S is 8-bit", bvkwin::Format(L"[%S]", "narrow"), L"[narrow]"},
      {"%hs is 8-bit", bvkwin::Format(L"[%hs]", "narrow"), L"[narrow]"},
      {"%ls is wide", bvkwin::Format(L"[%ls]", L"wide"), L"[wide]"},
      {"%c is a wide char", bvkwin::Format(L"[%c]", L'\x00B0'), L"[\x00B0]"},
      {"%C is an 8-bit char", bvkwin::Format(L"[%C]", 'x'), L"[x]"},
      {"width and left", bvkwin::Format(L"[%-5s|%5s]", L"ab", L"cd"), L"[ab   |   cd]"},
      {"precision cuts", bvkwin::Format(L"[%.2s]", L"abcdef"), L"[ab]"},
      {"null string", bvkwin::Format(L"[%s]", static_cast<const wchar_t*>(nullptr)), L"[(null)]"},
      {"%f six decimals", bvkwin::Format(L"%f", 1.5), L"1.500000"},
      {"%d and %%", bvkwin::Format(L"%d%%", -42), L"-42%"},
      {"%e three exponent digits", bvkwin::Format(L"%e", 1e-7), L"1.000000e-007"},
      {"%E three digits", bvkwin::Format(L"%E", 12345.0), L"1.234500E+004"},
      {"%g exponent", bvkwin::Format(L"%g", 1e-10), L"1e-010"},
      {"%g plain", bvkwin::Format(L"%g", 0.5), L"0.5"},
      {"%I64d", bvkwin::Format(L"%I64d", static_cast<long long>(1) << 40), L"1099511627776"},
      {"%ld of a long", bvkwin::Format(L"%ld", 123456789012L), L"123456789012"},
      {"%08.3f", bvkwin::Format(L"%08.3f", -3.14159), L"-003.142"},
      {"%*d", bvkwin::Format(L"%*d", 4, 7), L"   7"},
      {"%x", bvkwin::Format(L"%x/%X", 255u, 255u), L"ff/FF"},
      {"negative * width is left", bvkwin::Format(L"[%*d]", -4, 7), L"[7   ]"},
      {"* precision", bvkwin::Format(L"[%.*s|%d]", 3, L"abcdef", 9), L"[abc|9]"},
      {"%I32d", bvkwin::Format(L"%I32d", -5), L"-5"},
      {"%p", bvkwin::Format(L"%p", reinterpret_cast<void*>(0xabc)), L"0000000000000ABC"},
      {"%n takes its argument, writes nothing", bvkwin::Format(L"a%nb%d", nullptr, 3), L"ab3"},
      {"unknown conversion copied", bvkwin::Format(L"[%-5q|%d]", 8), L"[%-5q|8]"},
      {"directive cut short copied", bvkwin::Format(L"[%-5"), L"[%-5"},
      {"points line", bvkwin::Format(L"%d, %f, %f, %f, %s", 1, 1.0, 2.5, -3.0, L"top"),
       L"1, 1.000000, 2.500000, -3.000000, top"},
  };
  // Worked values: %e writes three exponent digits, so 1e-7 gives 1.000000e-007; %p pads to 16
  // uppercase hex digits; an unknown conversion such as %-5q is copied as written and uses no
  // argument, so the 8 still reaches %d.
  for (const auto& c : cases)
    EXPECT_EQ(c.got, c.expected) << c.name;
}

TEST(WinFormat, NarrowFormatTakesNarrowStrings) {
  // In a narrow format the roles swap: %S and %C take wide arguments, and a wide character above
  // U+00FF becomes '?'. The %e literal is within rounding of 1e-6, so six decimals give
  // 1.000000e-006.
  struct Case {
    const char* name;
    std::string got;
    std::string expected;
  } cases[] = {
      {"%s is 8-bit", bvkwin::Format("[%s]", "narrow"), "[narrow]"},
      {"%S is wide", bvkwin::Format("[%S]", L"wide"), "[wide]"},
      {"%S narrows above U+00FF to ?",
       bvkwin::Format("[%S]", L"a\x0100"
                              L"b"),
       "[a?b]"},
      {"%C is wide", bvkwin::Format("[%C]", L'w'), "[w]"},
      {"%e", bvkwin::Format("%e", 9.9999999999999995e-007), "1.000000e-006"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.got, c.expected) << c.name;
}

TEST(WinFormat, SwprintfRoutesToTheWindowsRules) {
  wchar_t buffer[32];
  // swprintf counts the characters written without the terminator, so [wide] gives six.
  int n = swprintf(buffer, 32, L"[%s]", L"wide");
  EXPECT_EQ(n, 6);
  EXPECT_STREQ(buffer, L"[wide]");
  wchar_t small[4];
  // When the output does not fit, the result is -1, but the buffer still holds the first three
  // characters and a terminator.
  EXPECT_EQ(swprintf(small, 4, L"%s", L"toolong"), -1);
  EXPECT_STREQ(small, L"too");
  TCHAR tbuf[16];
  _stprintf(tbuf, _T("%s-%d"), _T("a"), 3); // the size-less form, as the _t name is
  EXPECT_STREQ(tbuf, _T("a-3"));
  // A count of 4 leaves abc and a terminator in the buffer.
  _sntprintf(tbuf, 4, _T("%s"), _T("abcdef"));
  EXPECT_STREQ(tbuf, _T("abc"));
}

TEST(WinUuid, FreshUuidsAreVersion4NeverNilAndReproducibleWhenSeeded) {
  UUID a{}, b{};
  ASSERT_EQ(UuidCreate(&a), RPC_S_OK);
  ASSERT_EQ(UuidCreate(&b), RPC_S_OK);
  EXPECT_NE(a, b);
  // The top four bits of Data3 carry the version, which is 4 for random UUIDs.
  EXPECT_EQ(a.Data3 >> 12, 4);
  // The top two bits of Data4[0] must be 10, the standard variant bits.
  EXPECT_EQ(a.Data4[0] & 0xC0, 0x80);

  // The same seed gives the same sequence: s1 matches t1 and s2 matches t2, while ids that follow
  // each other still differ.
  bvkwin::SetUuidSeed(7);
  UUID s1{}, s2{};
  UuidCreate(&s1);
  UuidCreate(&s2);
  bvkwin::SetUuidSeed(7);
  UUID t1{}, t2{};
  UuidCreate(&t1);
  UuidCreate(&t2);
  bvkwin::ClearUuidSeed();
  EXPECT_EQ(s1, t1);
  EXPECT_EQ(s2, t2);
  EXPECT_NE(s1, s2);
  // GUID{} is the nil value; a seeded id is not nil either.
  EXPECT_NE(s1, GUID{});
}

} // namespace
