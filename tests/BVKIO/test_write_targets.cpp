// Every file writer of the library against the targets a user's folder can hold: a symbolic
// link, a private file, a name as long as the folder takes, a FIFO, a device node, a folder, and
// a full file system. Each writer replaces the user's file only with a whole file of its own
// (an OBJ file and its MTL file both or neither) and answers 0 with its message otherwise.
#include "BVK3DM.h"
#include "BVKOBJ.h"
#include "BVKSAT.h"
#include "BVKSTL.h"
#include "HPGL/BVKHPGL.h"
#include "TXT/BVKTXT.h"
#include "full_disk.h"
#include "mesh_io_support.h"

#include "scratch_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <dirent.h>
#include <functional>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace mesh_io_test;

namespace {

struct Outcome {
  int result;
  std::string message;
};

std::string Text(const CString& text) {
  std::string out;
  for (int i = 0; i < text.GetLength(); i++)
    out += static_cast<char>(text[i]);
  return out;
}

// Large enough to overflow the few kilobytes a full disk leaves (about 30 KB in every format).
const ON_Mesh& Mesh() {
  static const ON_Mesh mesh = LargeTorus(5000);
  return mesh;
}

Outcome WithMessage(int result, const CString& error) {
  return Outcome{result, Text(error)};
}

struct Writer {
  const char* name;
  const char* extension;
  const char* failure; // the message of a failed write; empty where the function has none
  std::function<Outcome(const CString& path)> write;
};

const std::vector<Writer>& Writers() {
  static const std::vector<Writer> writers = {
      {"3DM sequence", ".3dm", "",
       [](const CString& path) {
         if (!BVK3DM::WriteStart(path, nullptr)) return Outcome{0, ""};
         BVK3DM::WriteObject(&Mesh(), nullptr);
         return Outcome{BVK3DM::WriteEnd(3), ""};
       }},
      {"3DM converter", ".3dm", "",
       [](const CString& path) {
         CString error;
         return WithMessage(BVK3DM::MeshTo3DM(Mesh(), path, 2, error), error);
       }},
      {"STL ASCII", ".stl", "Unable to write to STL file",
       [](const CString& path) {
         CString error;
         return WithMessage(BVKSTL::MeshToSTL(Mesh(), path, 0, error), error);
       }},
      {"STL binary", ".stl", "Unable to write to STL file",
       [](const CString& path) {
         CString error;
         return WithMessage(BVKSTL::MeshToSTL(Mesh(), path, 1, error), error);
       }},
      {"OBJ with MTL", ".obj", "Unable to write to OBJ file",
       [](const CString& path) {
         CString error;
         return WithMessage(BVKOBJ::MeshToOBJ(Mesh(), path, 1, error), error);
       }},
      {"SAT", ".sat", "Unable to write to file",
       [](const CString& path) {
         CString error;
         return WithMessage(BVKSAT::MeshToSAT(Mesh(), path, 0, error), error);
       }},
      {"HP-GL", ".plt", "Unable to write to target file.",
       [](const CString& path) {
         BVKHPGL plot;
         if (!plot.BeginWrite(path)) return Outcome{0, Text(plot.m_message)};
         for (int i = 0; i < 500; i++)
           plot.DrawLine(i, 0, i, 10);
         plot.EndWrite(); // no result: a failure is told in the message
         const std::string message = Text(plot.m_message);
         return Outcome{message.empty() ? 1 : 0, message};
       }},
      {"points", ".txt", "Unable to write to file",
       [](const CString& path) {
         ON_3dPointArray points;
         for (int i = 0; i < 500; i++)
           points.Append(ON_3dPoint(i / 7.0, i / 3.0, -i));
         CString error;
         return WithMessage(BVKTXT::Write(path, points, ',', error), error);
       }},
  };
  return writers;
}

// A new folder for each call, so that a repeated run starts afresh.
std::string Folder(const std::string& name) {
  static int made = 0;
  const std::string dir = Scratch(name + "_" + std::to_string(++made));
  ::mkdir(dir.c_str(), 0755);
  return dir;
}

std::string Bytes(const std::string& path) {
  std::string bytes;
  ReadBytes(path, bytes);
  return bytes;
}

mode_t ModeOf(const std::string& path) {
  struct stat info = {};
  return ::lstat(path.c_str(), &info) == 0 ? info.st_mode : 0;
}

// The MTL file that the OBJ writer puts beside `stem`.obj.
std::string MtlOf(const std::string& stem) {
  return stem + ".mtl";
}

} // namespace

// A link is written through (the link stays, the file it names is replaced and keeps its
// permission bits), a private file stays private, and a name as long as the folder takes is
// written like any other; nothing is left beside the targets.
TEST(WriterTargets, LinksPermissionsAndLongNames) {
  for (const Writer& w : Writers()) {
    SCOPED_TRACE(w.name);
    const std::string dir =
        Folder(std::string("plain_") + w.extension + "_" + std::to_string(&w - Writers().data()));
    const std::string elsewhere = dir + "/elsewhere";
    ::mkdir(elsewhere.c_str(), 0755);
    const std::string real = elsewhere + "/real" + w.extension;
    WriteBytes(real, "old");
    ASSERT_EQ(::chmod(real.c_str(), 0640), 0);
    const std::string link = dir + "/link" + w.extension;
    ASSERT_EQ(::symlink(("elsewhere/real" + std::string(w.extension)).c_str(), link.c_str()), 0);
    const std::string secret = dir + "/secret" + w.extension;
    WriteBytes(secret, "old");
    ASSERT_EQ(::chmod(secret.c_str(), 0600), 0);
    const std::string longName = std::string(254 - std::strlen(w.extension), 'n') + w.extension;
    WriteBytes(dir + "/" + longName, "old");

    // The long name is given relative to the folder, the way that also fits the HP-GL
    // writer's path member (255 characters).
    for (const std::string& target : {link, secret, longName}) {
      char here[4096];
      ASSERT_NE(::getcwd(here, sizeof here), nullptr);
      ASSERT_EQ(::chdir(dir.c_str()), 0);
      const Outcome outcome = w.write(CString(target.c_str()));
      ASSERT_EQ(::chdir(here), 0);
      EXPECT_EQ(outcome.result, 1) << target << ": " << outcome.message;
      const std::string written = Bytes(target[0] == '/' ? target : dir + "/" + target);
      EXPECT_NE(written, "old") << target;
      EXPECT_GT(written.size(), 1000u) << target;
    }
    EXPECT_TRUE(S_ISLNK(ModeOf(link)));
    EXPECT_EQ(ModeOf(real) & 07777, 0640u);
    EXPECT_EQ(ModeOf(secret) & 07777, 0600u);

    std::vector<std::string> expected = {"elsewhere", longName, "link" + std::string(w.extension),
                                         "secret" + std::string(w.extension)};
    if (std::string(w.extension) == ".obj") {
      for (const std::string& stem :
           {std::string("link"), std::string("secret"), longName.substr(0, longName.size() - 4)})
        expected.push_back(MtlOf(stem));
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(bvk_test::FolderEntries(dir), expected);
    EXPECT_EQ(bvk_test::FolderEntries(elsewhere),
              std::vector<std::string>{"real" + std::string(w.extension)});
  }
}

// A FIFO without a reader is refused at once (never waited for), a device node is written in
// place and stays a device, a folder is refused; each answers as a target that does not open.
TEST(WriterTargets, FifosDevicesAndFolders) {
  for (const Writer& w : Writers()) {
    SCOPED_TRACE(w.name);
    const std::string dir = Folder(std::string("special_") + std::to_string(&w - Writers().data()));
    const std::string fifo = dir + "/fifo" + w.extension;
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const std::string folder = dir + "/folder" + w.extension;
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    // A null device of our own where the process may make one; the system's otherwise, which
    // such a process could not replace either (the OBJ writer's MTL file would go into /dev).
    std::string device = dir + "/device" + w.extension;
    const bool ownDevice = ::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    if (!ownDevice) device = "/dev/null";

    for (const std::string& refused : {fifo, folder}) {
      const Outcome outcome = w.write(CString(refused.c_str()));
      EXPECT_EQ(outcome.result, 0) << refused;
      EXPECT_EQ(outcome.message, w.failure) << refused;
    }
    EXPECT_TRUE(S_ISFIFO(ModeOf(fifo)));
    EXPECT_TRUE(S_ISDIR(ModeOf(folder)));
    EXPECT_EQ(bvk_test::FolderEntries(folder), std::vector<std::string>{});
    if (ownDevice || std::string(w.extension) != ".obj") {
      const Outcome outcome = w.write(CString(device.c_str()));
      EXPECT_EQ(outcome.result, 1) << outcome.message;
      EXPECT_TRUE(S_ISCHR(ModeOf(device)));
    }
    std::vector<std::string> expected = {"fifo" + std::string(w.extension),
                                         "folder" + std::string(w.extension)};
    if (ownDevice) {
      expected.push_back("device" + std::string(w.extension));
      if (std::string(w.extension) == ".obj") expected.push_back(MtlOf("device"));
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(bvk_test::FolderEntries(dir), expected)
        << "no MTL file without its OBJ file, nothing left beside";
  }
}

// A full file system: every writer answers 0 (with its message where it has one), and every
// previous file, the OBJ writer's MTL file included, is as it was.
TEST(WriterTargets, AFullDiskLeavesEveryPreviousFile) {
  const std::string dir = Folder("full");
  bvk_test::FullDisk disk(dir);
  std::vector<std::string> names;
  for (const Writer& w : Writers()) {
    const std::string stem = "model" + std::to_string(&w - Writers().data());
    names.push_back(stem + w.extension);
    WriteBytes(dir + "/" + names.back(), "previous " + names.back());
    if (std::string(w.extension) == ".obj") {
      names.push_back(MtlOf(stem));
      WriteBytes(dir + "/" + names.back(), "previous " + names.back());
    }
  }
  ASSERT_TRUE(disk.Fill(4096)) << disk.Kind();
  for (const Writer& w : Writers()) {
    SCOPED_TRACE(std::string(w.name) + " on " + disk.Kind());
    const std::string target = dir + "/model" + std::to_string(&w - Writers().data()) + w.extension;
    const Outcome outcome = w.write(CString(target.c_str()));
    EXPECT_EQ(outcome.result, 0);
    EXPECT_EQ(outcome.message, w.failure);
  }
  disk.Release();
  for (const std::string& name : names)
    EXPECT_EQ(Bytes(dir + "/" + name), "previous " + name);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(bvk_test::FolderEntries(dir), names);
}
