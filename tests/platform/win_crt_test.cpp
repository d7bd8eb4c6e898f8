// Files, paths and the environment with Windows behaviour.
#include "windows.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <utility>
#include <vector>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

#include "scratch_dir.h"

namespace {

// Joins the scratch folder and a bare name with '/', the native separator, so the result can go
// straight to std::ifstream, mkdir or Widen.
std::string TempPath(const char* name) {
  return bvk_test::ScratchDir("platform_tests") + "/" + name;
}

// Reads the whole file in binary mode, so the raw bytes come back exactly as the code under test
// wrote them, CR LF pairs included.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Writes the bytes with no newline translation, so a test can set up line endings exactly and then
// read them through text mode; the temporary stream flushes and closes at the end of the
// statement.
void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

TEST(WinTextMode, ReadingTurnsCrLfIntoLfAndKeepsALoneCr) {
  const std::string path = TempPath("crlf.txt");
  // The input has a CR LF pair, a lone CR inside a line, an empty CR LF line and a last line with
  // no ending, so each case of text-mode reading is met once.
  WriteBytes(path, "one\r\ntwo\rx\r\n\r\nlast");
  std::wstring wpath = bvkwin::Widen(path);
  // Text mode "r" is the mode under test: each CR LF becomes one LF, while a CR that no LF follows
  // stays, as the expected lines show.
  FILE* f = _wfopen(wpath.c_str(), L"r");
  ASSERT_NE(f, nullptr);
  wchar_t line[255];
  std::vector<std::wstring> lines;
  // fgetws stops after each LF and at end of file, so the last piece comes without a newline; 255
  // is well above the longest line, so no line is split.
  while (fgetws(line, 255, f))
    lines.push_back(line);
  fclose(f);
  std::vector<std::wstring> expected = {L"one\n", L"two\rx\n", L"\n", L"last"};
  EXPECT_EQ(lines, expected);

  f = _wfopen(wpath.c_str(), L"rb"); // binary mode keeps every byte
  ASSERT_NE(f, nullptr);
  // Only the first line is read back: in binary mode it keeps the CR before the LF, which is the
  // whole difference from text mode.
  ASSERT_TRUE(fgetws(line, 255, f));
  fclose(f);
  EXPECT_STREQ(line, L"one\r\n");
  std::remove(path.c_str());
}

TEST(WinTextMode, WritingTurnsLfIntoCrLfOnlyInTextMode) {
  const std::string path = TempPath("out.txt");
  std::wstring wpath = bvkwin::Widen(path);
  // In text mode each LF that fwprintf emits reaches the file as CR LF, giving the six bytes
  // checked below.
  FILE* f = _wfopen(wpath.c_str(), L"w");
  ASSERT_NE(f, nullptr);
  // In a wide format %s takes a wide string here, which the format tests check in more detail.
  fwprintf(f, L"%s\n%d\n", L"a", 5);
  fclose(f);
  EXPECT_EQ(ReadBytes(path), "a\r\n5\r\n");
  // Reopening with "wb" truncates the file and writes the LF untouched, so the same text comes
  // back with no CR.
  f = _wfopen(wpath.c_str(), L"wb");
  ASSERT_NE(f, nullptr);
  fputws(L"a\n", f);
  fclose(f);
  EXPECT_EQ(ReadBytes(path), "a\n");
  std::remove(path.c_str());
}

TEST(WinTextMode, EightBitBytesAreCharactersBothWaysAndByteAndCharReadsMix) {
  const std::string path = TempPath("latin.txt");
  // The bytes are ESC, a dot, two bytes above 0x7F and LF; the reads below show that each byte
  // above 0x7F comes back as the wide character of the same value.
  WriteBytes(path, "\x1b.\xb0\xff\n");
  std::wstring wpath = bvkwin::Widen(path);
  FILE* f = _wfopen(wpath.c_str(), L"r");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(fgetc(f), 0x1b); // a byte read, then character reads on the same stream
  // The wide read continues right after the byte read, so no character is lost or repeated between
  // the two kinds of read.
  EXPECT_EQ(fgetwc(f), static_cast<wint_t>(L'.'));
  wchar_t rest[16];
  ASSERT_TRUE(fgetws(rest, 16, f));
  fclose(f);
  EXPECT_STREQ(rest, L"\x00B0\x00FF\n");

  f = _wfopen(wpath.c_str(), L"wb");
  ASSERT_NE(f, nullptr);
  // Writing narrows each wide character to one byte: U+00B0 fits and becomes 0xB0, while U+0100
  // does not fit and becomes '?'.
  fputws(L"\x00B0\x0100", f);
  fclose(f);
  EXPECT_EQ(ReadBytes(path), "\xb0?");
  std::remove(path.c_str());
}

TEST(WinTextMode, ALineLongerThanTheBufferComesInPieces) {
  const std::string path = TempPath("long.txt");
  WriteBytes(path, "abcdefg\r\n");
  std::wstring wpath = bvkwin::Widen(path);
  // "rt" is accepted as text mode, the same as "r".
  FILE* f = _wfopen(wpath.c_str(), L"rt");
  ASSERT_NE(f, nullptr);
  // A four-element buffer holds three characters and the terminator, so each fgetws call hands
  // back at most three characters.
  wchar_t piece[4];
  std::vector<std::wstring> pieces;
  while (fgetws(piece, 4, f))
    pieces.push_back(piece);
  fclose(f);
  // Seven letters and the translated LF make eight characters, cut 3 + 3 + 2 by the buffer size.
  std::vector<std::wstring> expected = {L"abc", L"def", L"g\n"};
  EXPECT_EQ(pieces, expected);
  std::remove(path.c_str());
}

TEST(WinTextMode, WidePathsWithBackslashesAndNonAsciiOpen) {
  const std::string dir = TempPath("d\xc3\xa9"); // "dé" in UTF-8
  // The folder is made through its native UTF-8 name, and the wide path below names it with
  // U+00E9, so the open works only if the wide name turns into those same bytes.
  ASSERT_EQ(::mkdir(dir.c_str(), 0700), 0);
  std::wstring wdir = bvkwin::Widen(bvk_test::ScratchDir("platform_tests")) + L"/d\x00E9";
  // A backslash joins the file to the folder; no file has that literal name, so it is read as a
  // separator and the file lands in the folder as file.txt.
  std::wstring wpath = wdir + L"\\file.txt";
  FILE* f = _wfopen(wpath.c_str(), L"w");
  ASSERT_NE(f, nullptr);
  fputws(L"x", f);
  fclose(f);
  EXPECT_EQ(ReadBytes(dir + "/file.txt"), "x");
  EXPECT_EQ(_wremove(wpath.c_str()), 0);
  // A folder is not a file, in any mode.
  for (const wchar_t* mode : {L"r", L"rb", L"w"}) {
    // The mode is a wide string, so it is narrowed for the failure message.
    EXPECT_EQ(_wfopen(wdir.c_str(), mode), nullptr) << bvkwin::Narrow(mode);
    // errno is EACCES for a folder in every mode tried, reading modes included.
    EXPECT_EQ(errno, EACCES);
  }
  ::rmdir(dir.c_str());
  EXPECT_EQ(_wfopen(L"", L"r"), nullptr);
  // The folder was just removed, so this whole path is absent and read mode opens nothing.
  EXPECT_EQ(_wfopen((wdir + L"\\missing.txt").c_str(), L"r"), nullptr);
}

// A Linux file name may hold a backslash: such a file opens when the separator reading of its
// name finds nothing, and the separator reading wins when it names a file too.
TEST(WinTextMode, ABackslashInAFileNameThatExistsOnlyAsItStands) {
  const std::string dir = TempPath("bs");
  ASSERT_EQ(::mkdir(dir.c_str(), 0700), 0);
  const std::string literal = dir + "/a\\b.txt";
  // This makes one file whose name is a, a backslash, then b.txt, directly inside the folder bs.
  WriteBytes(literal, "literal");
  // Only the literal name exists so far, so the open falls back to it and the first byte read is
  // 'l'.
  FILE* f = _wfopen(bvkwin::Widen(literal).c_str(), L"rb");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(fgetc(f), 'l');
  fclose(f);

  // Now a/b.txt exists as well under the separator reading, and the same wide name opens that file
  // instead, read as 's'.
  ASSERT_EQ(::mkdir((dir + "/a").c_str(), 0700), 0);
  WriteBytes(dir + "/a/b.txt", "separated");
  f = _wfopen(bvkwin::Widen(literal).c_str(), L"rb");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(fgetc(f), 's');
  fclose(f);

  EXPECT_EQ(_wremove(bvkwin::Widen(literal).c_str()), 0); // removes a/b.txt
  // The first removal left the literal file untouched.
  EXPECT_EQ(ReadBytes(literal), "literal");
  EXPECT_EQ(_wremove(bvkwin::Widen(literal).c_str()), 0); // now the literal name
  ::rmdir((dir + "/a").c_str());
  // rmdir succeeds only on an empty folder, which shows that both removals really deleted a file.
  EXPECT_EQ(::rmdir(dir.c_str()), 0);
}

TEST(WinPaths, SplitPathGivesDriveDirectoryNameAndExtension) {
  // The cases show that a forward slash ends the directory as a backslash does, that the extension
  // is the text from the last dot of the name (box.v2.obj gives box.v2 and .obj), and that a dot
  // in the directory is no extension.
  struct Case {
    const wchar_t* path;
    const wchar_t* drive;
    const wchar_t* dir;
    const wchar_t* name;
    const wchar_t* ext;
  } cases[] = {
      {L"C:\\models\\box.obj", L"C:", L"\\models\\", L"box", L".obj"},
      {L"/tmp/out/box.v2.obj", L"", L"/tmp/out/", L"box.v2", L".obj"},
      {L"box", L"", L"", L"box", L""},
      {L"dir.d/name", L"", L"dir.d/", L"name", L""},
      {L"", L"", L"", L"", L""},
  };
  for (const auto& c : cases) {
    // The empty-path case checks that all four buffers are written as empty strings.
    wchar_t drive[_MAX_DRIVE], dir[_MAX_DIR], name[_MAX_FNAME], ext[_MAX_EXT];
    _wsplitpath(c.path, drive, dir, name, ext);
    EXPECT_STREQ(drive, c.drive) << c.path;
    EXPECT_STREQ(dir, c.dir) << c.path;
    EXPECT_STREQ(name, c.name) << c.path;
    EXPECT_STREQ(ext, c.ext) << c.path;
  }
}

TEST(WinEnvironment, NamesMatchWhateverTheirLetterCase) {
  ::setenv("BVK_TEST_TEMP_DIR", "/some/where", 1);
  // The variable is set in upper case and asked for in lower case, so the lookup must ignore
  // letter case.
  ASSERT_NE(_wgetenv(L"bvk_test_temp_dir"), nullptr);
  EXPECT_STREQ(_wgetenv(L"bvk_test_temp_dir"), L"/some/where");
  EXPECT_STREQ(_wgetenv(L"BVK_TEST_TEMP_DIR"), L"/some/where");
  ::unsetenv("BVK_TEST_TEMP_DIR");
  // After unsetenv every spelling is absent, and an empty name finds nothing.
  EXPECT_EQ(_wgetenv(L"bvk_test_temp_dir"), nullptr);
  EXPECT_EQ(_wgetenv(L""), nullptr);
}

// TEMP and TMP are always there, as in every Windows process: a name the environment lacks takes
// the other's value, else TMPDIR's, else /tmp. Other names stay absent; a value that is set,
// even an empty one, is kept.
TEST(WinEnvironment, TempFoldersAreAlwaysThere) {
  // Every spelling that the fallback consults is saved and cleared first, so the cases start from
  // an empty environment and the process's values come back at the end.
  const char* names[] = {"TEMP", "temp", "TMP", "tmp", "TMPDIR"};
  std::map<std::string, std::string> saved;
  for (const char* name : names) {
    if (const char* value = std::getenv(name)) saved[name] = value;
    ::unsetenv(name);
  }
  // Example: in "TMP gives TEMP" TEMP is absent, so it takes TMP's /t1 before TMPDIR's /t2. In "an
  // empty TEMP is kept" the empty TEMP stands, and TMP copies it rather than TMPDIR.
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, const char*>> environment;
    const wchar_t* temp;
    const wchar_t* tmp;
  } cases[] = {
      {"nothing set", {}, L"/tmp", L"/tmp"},
      {"TMPDIR only", {{"TMPDIR", "/var/scratch"}}, L"/var/scratch", L"/var/scratch"},
      {"an empty TMPDIR", {{"TMPDIR", ""}}, L"/tmp", L"/tmp"},
      {"TMP gives TEMP", {{"TMP", "/t1"}, {"TMPDIR", "/t2"}}, L"/t1", L"/t1"},
      {"lowercase temp gives TMP", {{"temp", "/t1"}}, L"/t1", L"/t1"},
      {"both set", {{"TEMP", "/a"}, {"TMP", "/b"}}, L"/a", L"/b"},
      {"an empty TEMP is kept", {{"TEMP", ""}, {"TMPDIR", "/t2"}}, L"", L""},
  };
  // Each case sets its variables, checks both names, then unsets what it set, so the next case
  // starts empty again.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& [name, value] : c.environment)
      ::setenv(name, value, 1);
    // It is asked for as Temp to show that the fallback names also match in any letter case.
    const wchar_t* temp = _wgetenv(L"Temp");
    ASSERT_NE(temp, nullptr);
    EXPECT_STREQ(temp, c.temp);
    const wchar_t* tmp = _wgetenv(L"TMP");
    ASSERT_NE(tmp, nullptr);
    EXPECT_STREQ(tmp, c.tmp);
    // The 8-bit lookup bvkwin_getenv gives the same value as the wide one, narrowed.
    EXPECT_STREQ(bvkwin_getenv("tEmP"), bvkwin::Narrow(c.temp).c_str());
    // Names that only begin like TEMP or TMP get no fallback.
    EXPECT_EQ(_wgetenv(L"TEMPDIR"), nullptr);
    EXPECT_EQ(_wgetenv(L"TMPX"), nullptr);
    for (const auto& entry : c.environment)
      ::unsetenv(entry.first);
  }
  // Only the variables that were set before the test are restored; the others stay unset.
  for (const auto& [name, value] : saved)
    ::setenv(name.c_str(), value.c_str(), 1);
}

TEST(WinStrings, NumbersAndComparisons) {
  // _wtoi stops at the first non-digit, so 12.7 gives 12, and text with no leading digits gives 0.
  EXPECT_EQ(_wtoi(L"12.7"), 12);
  EXPECT_EQ(_wtoi(L"x"), 0);
  EXPECT_EQ(_wcsicmp(L"Model", L"MODEL"), 0);
  // _wcsicmp compares after folding case, so "a" sorts before "B" even though 'a' has the higher
  // raw code.
  EXPECT_LT(_wcsicmp(L"a", L"B"), 0);
  EXPECT_TRUE(_istalpha(L'q'));
  EXPECT_FALSE(_istalpha(L'\x00E9')); // letters of the C locale only
}

// A temporary file is created under a name of its own, never over a file or link that holds
// the name, and is written through the text mode asked for.
TEST(WinTempFile, CreatesUniqueFilesExclusively) {
  const std::string dir = TempPath("tempdir");
  ASSERT_EQ(::mkdir(dir.c_str(), 0700), 0);
  std::wstring wdir = bvkwin::Widen(dir);
  wchar_t first[512], second[512];
  // The folder may end with a backslash or not; the length check below shows that exactly one
  // backslash comes between folder and name either way.
  FILE* a = bvkwin_wcreatetemp((wdir + L"\\").c_str(), L"TempPlot", L".txt", L"w", first, 512);
  FILE* b = bvkwin_wcreatetemp(wdir.c_str(), L"TempPlot", L".txt", L"w", second, 512);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_STRNE(first, second);
  std::wstring name = first;
  EXPECT_EQ(name.rfind(wdir + L"\\TempPlot", 0), 0u) << bvkwin::Narrow(name);
  // The length is the folder, one backslash, the eight letters of TempPlot, a six-character unique
  // part and the four characters of .txt.
  EXPECT_EQ(name.size(), wdir.size() + 1 + 8 + 6 + 4);
  std::fputs("a\n", a);
  std::fclose(a);
  std::fclose(b);
  std::string native = bvkwin::Narrow(name);
  // The made name has a backslash after the folder, so that character is swapped for '/' to read
  // the file through its native path.
  native[dir.size()] = '/';
  // "w" is text mode, so the LF written by fputs reaches the file as CR LF.
  EXPECT_EQ(ReadBytes(native), "a\r\n") << "text mode";
  struct stat info;
  ASSERT_EQ(::stat(native.c_str(), &info), 0);
  // Only the owner may read and write the new file.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(_wremove(first), 0);
  EXPECT_EQ(_wremove(second), 0);

  // Names already taken by links to a file: creating further files never writes through them.
  const std::string target = dir + "/target";
  WriteBytes(target, "keep");
  // Each round makes a file under a fresh name, then replaces it with a link to target; a later
  // call that picks a linked name must not open through it, or "keep" would be overwritten.
  for (int i = 0; i < 50; ++i) {
    wchar_t path[512];
    FILE* f = bvkwin_wcreatetemp(wdir.c_str(), L"L", L"", L"wb", path, 512);
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    std::string p = bvkwin::Narrow(path);
    p[dir.size()] = '/';
    ::unlink(p.c_str());
    ASSERT_EQ(::symlink(target.c_str(), p.c_str()), 0);
  }
  EXPECT_EQ(ReadBytes(target), "keep");

  // Nothing is made without a folder, in a missing folder, for a reading mode or a path that
  // does not fit.
  wchar_t path[512] = L"x";
  // A null folder fails and empties the out path, which was preset to "x" so the clearing shows.
  EXPECT_EQ(bvkwin_wcreatetemp(nullptr, L"T", L".txt", L"w", path, 512), nullptr);
  EXPECT_STREQ(path, L"");
  EXPECT_EQ(bvkwin_wcreatetemp(L"", L"T", L".txt", L"w", path, 512), nullptr);
  EXPECT_EQ(bvkwin_wcreatetemp((wdir + L"/missing").c_str(), L"T", L"", L"w", path, 512), nullptr);
  EXPECT_EQ(bvkwin_wcreatetemp(wdir.c_str(), L"T", L"", L"r", path, 512), nullptr);
  // A capacity of 8 is too small for the folder and name, so the call makes nothing.
  EXPECT_EQ(bvkwin_wcreatetemp(wdir.c_str(), L"T", L"", L"w", path, 8), nullptr);
  char narrow[512];
  // The narrow form takes char arguments and gives the made name back in char form, which
  // bvkwin_remove then deletes.
  FILE* c = bvkwin_createtemp(dir.c_str(), "N", ".txt", "w", narrow, sizeof narrow);
  ASSERT_NE(c, nullptr);
  std::fclose(c);
  EXPECT_EQ(bvkwin_remove(narrow), 0);
  // One shell call removes the folder with its links and the target.
  std::string cleanup = "rm -rf '" + dir + "'";
  EXPECT_EQ(std::system(cleanup.c_str()), 0);
}

} // namespace
