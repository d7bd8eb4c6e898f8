// The generic _t names in an 8-bit build: Windows text mode through _tfopen and the 8-bit
// line reads, 8-bit paths in the 8-bit character set.
#include "windows.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "scratch_dir.h"

namespace {

TEST(Win8BitText, TfopenReadsCrLfAsLfAndWritesLfAsCrLf) {
  static_assert(sizeof(TCHAR) == 1, "this program is the 8-bit build");
  const std::string& folder = bvk_test::ScratchDir("platform_tests_8bit");
  const std::string utf8 = folder + "/eight_\xc3\xa9.txt";
  const std::string latin1 = folder + "/eight_\xe9.txt";
  std::ofstream(utf8, std::ios::binary) << "a\r\nb\xb0\r\n";
  FILE* f = _tfopen(latin1.c_str(), _T("r")); // the same file, named in the 8-bit set
  ASSERT_NE(f, nullptr);
  TCHAR line[255];
  ASSERT_TRUE(_fgetts(line, 255, f));
  EXPECT_STREQ(line, "a\n");
  ASSERT_TRUE(_fgetts(line, 255, f));
  EXPECT_STREQ(line, "b\xb0\n");
  EXPECT_EQ(_fgetts(line, 255, f), nullptr);
  rewind(f);
  ASSERT_TRUE(_fgetts(line, 255, f));
  EXPECT_STREQ(line, "a\n");
  fclose(f);

  f = _tfopen(latin1.c_str(), _T("w"));
  ASSERT_NE(f, nullptr);
  _ftprintf(f, _T("%s %d\n"), _T("x"), 1);
  fclose(f);
  std::ifstream in(utf8, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "x 1\r\n");
  EXPECT_EQ(_tremove(latin1.c_str()), 0);
}

} // namespace
