// AtomicFileWriter: what each kind of target becomes, and that a failed, refused or abandoned
// write leaves the target as it was and no file beside it.
#include "windows.h"

#include "full_disk.h"
#include "scratch_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <iterator>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

using bvkwin::AtomicFileWriter;

namespace {

// A new folder for each call, so that a repeated run starts afresh.
std::string Folder(const std::string& name) {
  static int made = 0;
  const std::string dir =
      bvk_test::ScratchDir("platform_atomic") + "/" + name + "_" + std::to_string(++made);
  ::mkdir(dir.c_str(), 0755);
  return dir;
}

std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void Put(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

mode_t ModeOf(const std::string& path, bool follow = true) {
  struct stat info = {};
  if ((follow ? ::stat(path.c_str(), &info) : ::lstat(path.c_str(), &info)) != 0) return 0;
  return info.st_mode;
}

// Opens, writes and commits; the commit's answer (false also when the open failed).
bool WriteWhole(AtomicFileWriter& writer, const std::string& target, const std::string& bytes,
                const char* mode = "wb") {
  FILE* file = writer.Open(target.c_str(), mode);
  if (!file) return false;
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  return writer.Commit();
}

mode_t Umask() {
  const mode_t old = ::umask(022);
  ::umask(old);
  return old;
}

} // namespace

// A regular target is replaced whole and keeps its permission bits; a new one gets what a
// plain open would give it. Nothing is left beside it.
TEST(AtomicFileWriter, ReplacesRegularFilesKeepingTheirPermissionBits) {
  const std::string dir = Folder("regular");
  const struct {
    const char* name;
    mode_t old; // 0: no file yet
  } cases[] = {{"private", 0600}, {"shared", 0644}, {"group", 0660}, {"script", 0755}, {"new", 0}};
  std::vector<std::string> names;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string target = dir + "/" + c.name;
    if (c.old) {
      Put(target, "the user's file, longer than the new one");
      ASSERT_EQ(::chmod(target.c_str(), c.old), 0);
    }
    AtomicFileWriter writer;
    EXPECT_TRUE(WriteWhole(writer, target, "new")) << std::strerror(writer.Error());
    EXPECT_EQ(writer.Error(), 0);
    EXPECT_EQ(Bytes(target), "new");
    EXPECT_EQ(ModeOf(target) & 07777, c.old ? c.old : 0666 & ~Umask());
    EXPECT_TRUE(S_ISREG(ModeOf(target)));
    names.push_back(c.name);
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(bvk_test::FolderEntries(dir), names);
}

// Text mode writes "\n" as CR LF, as the C runtime names do; binary mode writes bytes as given.
TEST(AtomicFileWriter, ModesAreTheWindowsOnes) {
  const std::string dir = Folder("modes");
  AtomicFileWriter writer;
  EXPECT_TRUE(WriteWhole(writer, dir + "/text", "a\nb\n", "w"));
  EXPECT_EQ(Bytes(dir + "/text"), "a\r\nb\r\n");
  EXPECT_TRUE(WriteWhole(writer, dir + "/binary", "a\nb\n", "wb"));
  EXPECT_EQ(Bytes(dir + "/binary"), "a\nb\n");
  for (const char* mode : {"r", "a", "w+", "rb", ""}) {
    EXPECT_EQ(writer.Open((dir + "/refused").c_str(), mode), nullptr) << mode;
    EXPECT_EQ(writer.Error(), EINVAL) << mode;
  }
  EXPECT_EQ(bvk_test::FolderEntries(dir), (std::vector<std::string>{"binary", "text"}));
}

// A link is written through: the file it names (at the end of a chain) is replaced and the
// link stays. A link planted beside the target, where a predictable new name would be, is
// never followed.
TEST(AtomicFileWriter, WritesThroughSymbolicLinks) {
  const std::string dir = Folder("links"), elsewhere = Folder("links_elsewhere");
  const std::string up = "../" + elsewhere.substr(elsewhere.rfind('/') + 1) + "/";
  Put(elsewhere + "/model", "old model");
  ASSERT_EQ(::chmod((elsewhere + "/model").c_str(), 0640), 0);
  ASSERT_EQ(::symlink((up + "model").c_str(), (dir + "/relative").c_str()), 0);
  ASSERT_EQ(::symlink((dir + "/relative").c_str(), (dir + "/chain").c_str()), 0);
  ASSERT_EQ(::symlink((up + "created").c_str(), (dir + "/dangling").c_str()), 0);
  ASSERT_EQ(::symlink("loop_b", (dir + "/loop_a").c_str()), 0);
  ASSERT_EQ(::symlink("loop_a", (dir + "/loop_b").c_str()), 0);
  Put(elsewhere + "/victim", "not to be touched");
  for (const char* planted : {"/relative.~001.tmp", "/plain.~001.tmp"})
    ASSERT_EQ(::symlink((elsewhere + "/victim").c_str(), (dir + planted).c_str()), 0);

  const struct {
    const char* link;
    const char* file; // in `elsewhere`; null: refused
    int error;
  } cases[] = {{"relative", "model", 0},
               {"chain", "model", 0},
               {"dangling", "created", 0},
               {"loop_a", nullptr, ELOOP}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.link);
    const std::string link = dir + "/" + c.link;
    const std::string before = [&] {
      char target[4096] = {};
      return ::readlink(link.c_str(), target, sizeof target - 1) > 0 ? std::string(target) : "";
    }();
    AtomicFileWriter writer;
    const std::string bytes = std::string("through ") + c.link;
    EXPECT_EQ(WriteWhole(writer, link, bytes), c.file != nullptr);
    EXPECT_EQ(writer.Error(), c.error);
    EXPECT_TRUE(S_ISLNK(ModeOf(link, false))) << "the link stays";
    char after[4096] = {};
    ASSERT_GT(::readlink(link.c_str(), after, sizeof after - 1), 0);
    EXPECT_EQ(after, before);
    if (c.file) {
      EXPECT_EQ(Bytes(elsewhere + "/" + c.file), bytes);
      EXPECT_TRUE(S_ISREG(ModeOf(elsewhere + "/" + c.file, false)));
    }
  }
  EXPECT_EQ(ModeOf(elsewhere + "/model") & 0777, 0640u);
  AtomicFileWriter writer;
  EXPECT_TRUE(WriteWhole(writer, dir + "/plain", "plain"));
  EXPECT_EQ(Bytes(elsewhere + "/victim"), "not to be touched");
  EXPECT_EQ(bvk_test::FolderEntries(dir),
            (std::vector<std::string>{"chain", "dangling", "loop_a", "loop_b", "plain",
                                      "plain.~001.tmp", "relative", "relative.~001.tmp"}));
  EXPECT_EQ(bvk_test::FolderEntries(elsewhere),
            (std::vector<std::string>{"created", "model", "victim"}));
}

// Targets that are not regular files: a FIFO or a character device is written in place (a FIFO
// without a reader is refused at once, never waited for); a folder, a socket and a block device
// are refused. Each stays what it was.
TEST(AtomicFileWriter, TargetsThatAreNotRegularFiles) {
  const std::string dir = Folder("special");
  const std::string fifo = dir + "/fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  const std::string folder = dir + "/folder";
  ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
  const std::string socketPath = dir + "/socket";
  const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
  ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // Device nodes of our own where the process may make them (as root); elsewhere the
  // system's null device, which a process that may not make nodes cannot replace either.
  std::string null = dir + "/null", block = dir + "/block";
  if (::mknod(null.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) null = "/dev/null";
  if (::mknod(block.c_str(), S_IFBLK | 0600, makedev(7, 200)) != 0) block.clear();

  const struct {
    std::string target;
    bool written;
    int error;
    std::function<bool(mode_t)> kind;
  } cases[] = {{fifo, false, ENXIO, [](mode_t m) { return S_ISFIFO(m); }},
               {null, true, 0, [](mode_t m) { return S_ISCHR(m); }},
               {folder, false, EISDIR, [](mode_t m) { return S_ISDIR(m); }},
               {socketPath, false, EACCES, [](mode_t m) { return S_ISSOCK(m); }},
               {block, false, EACCES, [](mode_t m) { return S_ISBLK(m); }}};
  for (const auto& c : cases) {
    if (c.target.empty()) continue;
    SCOPED_TRACE(c.target);
    AtomicFileWriter writer;
    EXPECT_EQ(WriteWhole(writer, c.target, "bytes"), c.written);
    EXPECT_EQ(writer.Error(), c.error) << std::strerror(writer.Error());
    EXPECT_TRUE(c.kind(ModeOf(c.target, false)));
  }

  // A FIFO with a reader receives the bytes, as "wb" would give them.
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  AtomicFileWriter writer;
  EXPECT_TRUE(WriteWhole(writer, fifo, "through the pipe"));
  char received[64] = {};
  EXPECT_EQ(::read(reader, received, sizeof received), 16);
  EXPECT_STREQ(received, "through the pipe");
  ::close(reader);
  ::close(sock);
  EXPECT_TRUE(S_ISFIFO(ModeOf(fifo, false)));

  // A device that refuses the bytes: the write fails, and says why.
  if (::access("/dev/full", W_OK) == 0) {
    EXPECT_FALSE(WriteWhole(writer, "/dev/full", std::string(100000, 'x')));
    EXPECT_EQ(writer.Error(), ENOSPC);
  }
  std::vector<std::string> expected = {"fifo", "folder", "socket"};
  if (null != "/dev/null") expected.push_back("null");
  if (!block.empty()) expected.push_back("block");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(bvk_test::FolderEntries(dir), expected) << "nothing new beside the targets";
}

// The new file's name does not grow with the target's: a name as long as the folder takes
// is written like any other.
TEST(AtomicFileWriter, NamesAsLongAsTheFolderTakes) {
  const std::string dir = Folder("long");
  for (std::size_t length : {254u, 255u}) {
    const std::string name(length, 'n');
    Put(dir + "/" + name, "old");
    AtomicFileWriter writer;
    EXPECT_TRUE(WriteWhole(writer, dir + "/" + name, "new")) << length;
    EXPECT_EQ(Bytes(dir + "/" + name), "new") << length;
  }
  EXPECT_EQ(bvk_test::FolderEntries(dir).size(), 2u);
}

// Every way out but a whole write leaves the target as it was and nothing beside it.
TEST(AtomicFileWriter, UnfinishedWritesLeaveTheTarget) {
  const std::string dir = Folder("unfinished");
  const std::string target = dir + "/model";
  Put(target, "the user's file");
  {
    AtomicFileWriter writer;
    FILE* file = writer.Open(target.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("half", file);
    std::fflush(file);
    EXPECT_EQ(bvk_test::FolderEntries(dir).size(), 2u) << "the new file is beside the target";
    writer.Abandon();
    EXPECT_EQ(bvk_test::FolderEntries(dir), std::vector<std::string>{"model"});
    ASSERT_NE(writer.Open(target.c_str(), "wb"), nullptr);
    std::fputs("half", writer.Stream());
  } // left unfinished: the destructor abandons it
  EXPECT_EQ(Bytes(target), "the user's file");
  EXPECT_EQ(bvk_test::FolderEntries(dir), std::vector<std::string>{"model"});

  AtomicFileWriter writer;
  EXPECT_FALSE(writer.Commit()) << "nothing was opened";
  EXPECT_EQ(writer.Open((dir + "/no/folder/x").c_str(), "wb"), nullptr);
  EXPECT_EQ(writer.Error(), ENOENT);
  if (::geteuid() != 0) { // root may write anything
    ASSERT_EQ(::chmod(target.c_str(), 0444), 0);
    EXPECT_EQ(writer.Open(target.c_str(), "wb"), nullptr);
    EXPECT_EQ(writer.Error(), EACCES);
    ASSERT_EQ(::chmod(target.c_str(), 0644), 0);
  }
  // Two writers of one target: each commit puts a whole file in place, the last one stays.
  AtomicFileWriter first, second;
  FILE* a = first.Open(target.c_str(), "wb");
  FILE* b = second.Open(target.c_str(), "wb");
  ASSERT_TRUE(a && b);
  std::fputs("first", a);
  std::fputs("second", b);
  EXPECT_TRUE(second.Commit());
  EXPECT_TRUE(first.Commit());
  EXPECT_EQ(Bytes(target), "first");
  EXPECT_EQ(bvk_test::FolderEntries(dir), std::vector<std::string>{"model"});
}

// A full file system: the write fails when the stream is flushed or closed, the target keeps
// its bytes and the partial file is removed.
TEST(AtomicFileWriter, AFullDiskLeavesTheTarget) {
  const std::string dir = Folder("full");
  bvk_test::FullDisk disk(dir);
  const std::string target = dir + "/model";
  Put(target, "the user's file");
  ASSERT_TRUE(disk.Fill(4096)) << disk.Kind();
  for (const char* mode : {"wb", "w"}) {
    SCOPED_TRACE(std::string(disk.Kind()) + ", mode " + mode);
    AtomicFileWriter writer;
    EXPECT_FALSE(WriteWhole(writer, target, std::string(64 * 1024, '\n'), mode));
    EXPECT_TRUE(writer.Error() == ENOSPC || writer.Error() == EFBIG)
        << std::strerror(writer.Error());
  }
  disk.Release();
  EXPECT_EQ(Bytes(target), "the user's file");
  EXPECT_EQ(bvk_test::FolderEntries(dir), std::vector<std::string>{"model"});
}
