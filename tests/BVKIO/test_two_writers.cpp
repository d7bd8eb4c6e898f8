// Two processes write one target at once, 100 times each: every write answers 1, the target is
// at every moment one of their files whole, and no file is left beside it.
#include "mesh_io_support.h"
#include "two_writers.h"

#include "BVKSTL.h"

#include "scratch_dir.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace {

const int kRounds = 100;

pid_t StartWriter(const char* format, const std::string& target, int tag) {
  const std::string tagText = std::to_string(tag), rounds = std::to_string(kRounds);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::execl(BVKIO_CONCURRENT_WRITER, BVKIO_CONCURRENT_WRITER, format, target.c_str(),
            tagText.c_str(), rounds.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  return pid;
}

// The tag of the writer whose whole 3DM file `path` holds: every point object at x = tag, as
// many as that writer writes; 0 when the file is not such a file, -1 when there is none yet.
int TagOf3dm(const std::string& path) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return -1;
  ONX_Model model;
  bool read = false;
  {
    ON_BinaryFile archive(ON::read3dm, file);
    read = model.Read(archive, nullptr);
  }
  std::fclose(file);
  if (!read || model.m_object_table.Count() == 0) return 0;
  const ON_Point* first = ON_Point::Cast(model.m_object_table[0].m_object);
  const int tag = first ? static_cast<int>(first->point.x) : 0;
  if (tag != 1 && tag != 2) return 0;
  if (model.m_object_table.Count() != two_writers::PointCount(tag)) return 0;
  for (int i = 0; i < model.m_object_table.Count(); i++) {
    const ON_Point* point = ON_Point::Cast(model.m_object_table[i].m_object);
    if (!point || point->point.x != tag || point->point.y != i) return 0;
  }
  return tag;
}

// The same for binary STL: the file is exactly the bytes one of the writers writes.
int TagOfStl(const std::string& path, const std::string references[2]) {
  std::string bytes;
  if (::access(path.c_str(), F_OK) != 0) return -1;
  if (!mesh_io_test::ReadBytes(path, bytes)) return 0;
  for (int tag : {1, 2})
    if (bytes == references[tag - 1]) return tag;
  return 0;
}

} // namespace

TEST(TwoWriters, OneTargetAHundredTimesAtOnce) {
  for (const char* format : {"3dm", "stl"}) {
    SCOPED_TRACE(format);
    static int run = 0; // a folder of its own for each run, also when the test is repeated
    const std::string dir =
        mesh_io_test::Scratch(std::string("two_") + format + "_" + std::to_string(++run));
    ASSERT_EQ(::mkdir(dir.c_str(), 0755), 0);
    const std::string target = dir + "/model." + format;
    // The bytes each writer's STL file has, written once beforehand elsewhere.
    std::string references[2];
    for (int tag : {1, 2}) {
      const std::string reference = dir + "_reference" + std::to_string(tag) + ".stl";
      CString error;
      ASSERT_EQ(BVKSTL::MeshToSTL(two_writers::StlMesh(tag), CString(reference.c_str()), 1, error),
                1);
      ASSERT_TRUE(mesh_io_test::ReadBytes(reference, references[tag - 1]));
    }

    const pid_t writers[2] = {StartWriter(format, target, 1), StartWriter(format, target, 2)};
    ASSERT_GT(writers[0], 0);
    ASSERT_GT(writers[1], 0);
    int status[2] = {-1, -1}, running = 2, looks = 0, seen[3] = {0, 0, 0};
    while (running > 0) {
      for (int k = 0; k < 2; k++) {
        if (status[k] == -1 && ::waitpid(writers[k], &status[k], WNOHANG) == writers[k]) running--;
      }
      const int tag =
          std::string(format) == "3dm" ? TagOf3dm(target) : TagOfStl(target, references);
      if (tag < 0) continue; // not written yet
      looks++;
      EXPECT_NE(tag, 0) << "at look " << looks << " the target is not one writer's whole file";
      if (tag > 0) seen[tag]++;
      if (tag == 0) break;
    }
    for (int k = 0; k < 2; k++) {
      if (status[k] == -1) ::waitpid(writers[k], &status[k], 0);
      ASSERT_TRUE(WIFEXITED(status[k])) << "writer " << k + 1;
      EXPECT_EQ(WEXITSTATUS(status[k]), 0) << "writes of writer " << k + 1 << " that answered 0";
    }
    const int last = std::string(format) == "3dm" ? TagOf3dm(target) : TagOfStl(target, references);
    EXPECT_TRUE(last == 1 || last == 2) << last;
    EXPECT_GT(looks, 0);
    EXPECT_EQ(bvk_test::FolderEntries(dir),
              std::vector<std::string>{"model." + std::string(format)})
        << "no file left beside the target";
    std::printf("%s: %d looks at the target, %d at writer 1's file, %d at writer 2's\n", format,
                looks, seen[1], seen[2]);
  }
}
