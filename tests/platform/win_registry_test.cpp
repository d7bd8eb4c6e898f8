// The registry store: values read back across reopenings, names without letter case, write
// order recorded, damaged files read as absent values; BVKRegistry over it.
#include "BVKGUI.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "scratch_dir.h"

namespace {

// Each test gets its own store file, named after the test, and the registry layer points at it, so
// tests never see each other's values.
class RegistryTest : public ::testing::Test {
protected:
  void SetUp() override {
    path_ = bvk_test::ScratchDir("platform_tests") + "/registry_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".reg";
    // Any file left from an earlier run is deleted, so each test starts with an empty store.
    std::remove(path_.c_str());
    bvkwin::SetRegistryPath(path_);
    // The journal is cleared so that it records only the writes of this test.
    bvkwin::ClearRegistryJournal();
  }
  void TearDown() override {
    std::remove(path_.c_str());
    // An empty path drops the test's file; lookups then fall back to BVK_REGISTRY, as the
    // environment test shows.
    bvkwin::SetRegistryPath("");
  }
  std::string path_;
};

TEST_F(RegistryTest, ValuesReadBackAndNamesIgnoreLetterCase) {
  const std::wstring key = L"Software\\Kovrel\\Test";
  std::uint32_t v = 99;
  EXPECT_FALSE(bvkwin::RegReadDword(bvkwin::Hive::CurrentUser, key, L"Flag", v));
  ASSERT_TRUE(bvkwin::RegWriteDword(bvkwin::Hive::CurrentUser, key, L"Flag", 1));
  // The quotes and backslash in this string must survive the quoted text format of the store file.
  ASSERT_TRUE(bvkwin::RegWriteString(bvkwin::Hive::CurrentUser, key, L"Text", L"a \"b\" \\c"));
  // Both the key path and the value name match without regard to letter case.
  EXPECT_TRUE(
      bvkwin::RegReadDword(bvkwin::Hive::CurrentUser, L"software\\KOVREL\\test", L"FLAG", v));
  EXPECT_EQ(v, 1u);
  std::wstring text;
  EXPECT_TRUE(bvkwin::RegReadString(bvkwin::Hive::CurrentUser, key, L"Text", text));
  EXPECT_EQ(text, L"a \"b\" \\c");
  // Hives are kept apart: the same key under LocalMachine holds nothing.
  EXPECT_FALSE(bvkwin::RegReadDword(bvkwin::Hive::LocalMachine, key, L"Flag", v));
  // A string value does not read as a DWORD.
  EXPECT_FALSE(bvkwin::RegReadDword(bvkwin::Hive::CurrentUser, key, L"Text", v));
}

TEST_F(RegistryTest, TheStoreFileComesFromTheTestOrElseFromTheEnvironment) {
  EXPECT_EQ(bvkwin::RegistryPath(), path_);
  bvkwin::SetRegistryPath("");
  ::setenv("BVK_REGISTRY", path_.c_str(), 1);
  EXPECT_EQ(bvkwin::RegistryPath(), path_);
  ASSERT_TRUE(bvkwin::RegWriteDword(bvkwin::Hive::CurrentUser, L"K", L"V", 7));
  ::unsetenv("BVK_REGISTRY");
  EXPECT_NE(bvkwin::RegistryPath(), path_);
  std::ifstream in(path_);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  // The file has one bracketed section per hive and key, then each value as a quoted name, dword:
  // and eight hex digits, then a blank line.
  EXPECT_EQ(text, "[HKEY_CURRENT_USER\\K]\n\"V\"=dword:00000007\n\n");
}

TEST_F(RegistryTest, DamagedLinesReadAsAbsent) {
  // Bad has non-hex digits and Open lacks its closing quote, so both read as absent; Good in the
  // same section still reads, despite the garbage line.
  std::ofstream(path_) << "[HKEY_CURRENT_USER\\K]\n\"Good\"=dword:00000001\n\"Bad\"=dword:zz\n"
                          "\"Open=dword:1\ngarbage\n";
  std::uint32_t v = 0;
  EXPECT_TRUE(bvkwin::RegReadDword(bvkwin::Hive::CurrentUser, L"K", L"Good", v));
  EXPECT_FALSE(bvkwin::RegReadDword(bvkwin::Hive::CurrentUser, L"K", L"Bad", v));
  EXPECT_FALSE(bvkwin::RegReadDword(bvkwin::Hive::CurrentUser, L"K", L"Open", v));
}

TEST_F(RegistryTest, BVKRegistryReadsDefaultsWritesBooleansAndNeedsAKey) {
  BVKRegistry none;
  // With no key set, a read gives back the default and a write returns 0.
  EXPECT_EQ(none.ReadBool(L"X", 1), 1);
  EXPECT_EQ(none.WriteBool(L"X", 1), 0);

  BVKRegistry reg;
  // The second argument 1 picks the current-user hive; machine below passes 0 and so reads another
  // hive.
  EXPECT_EQ(reg.SetKey(L"Software\\Kovrel\\Raftel for AutoCAD", 1), 1);
  EXPECT_EQ(reg.ReadBool(L"Explode Meshes", 0), 0);
  EXPECT_EQ(reg.ReadBool(L"Explode Meshes", 1), 1);
  // Any nonzero value is stored as 1, as the raw read below confirms.
  EXPECT_EQ(reg.WriteBool(L"Explode Meshes", 5), 1);
  EXPECT_EQ(reg.ReadBool(L"Explode Meshes", 0), 1);
  std::uint32_t stored = 0;
  ASSERT_TRUE(bvkwin::RegReadDword(bvkwin::Hive::CurrentUser,
                                   L"Software\\Kovrel\\Raftel for AutoCAD", L"Explode Meshes",
                                   stored));
  EXPECT_EQ(stored, 1u);
  BVKRegistry machine;
  machine.SetKey(L"Software\\Kovrel\\Raftel for AutoCAD", 0);
  EXPECT_EQ(machine.ReadBool(L"Explode Meshes", 0), 0); // another hive
}

} // namespace
