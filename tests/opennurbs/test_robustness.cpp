// Files made to hurt the reader: nesting beyond the bound, NURBS orders and counts at the edge of
// int, Rhino 2 breps whose curves have empty or reversed domains, a file that shrinks while it
// is read (also after an earlier read ended) and a file cut short inside the object table. Each
// must end in a clean failure or a correct result, quickly, also under the sanitizers. The fixtures
// are made here, in memory.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "opennurbs.h"
#include "opennurbs_mapguard.h"
#include "record_roundtrip.h"
#include "scratch_dir.h"

namespace {

using Bytes = std::vector<unsigned char>;

// A class record of the class with the uuid whose data chunk `data` writes, as WriteObject
// frames it.
// (Kept out of line: inlined into the tests, it trips a false free-nonheap-object warning of
// gcc 12.)
__attribute__((noinline)) Bytes ClassRecord(const ON_ClassId& cls,
                                            const std::function<bool(ON_BinaryArchive&)>& data) {
  ON_BinaryArchiveBuffer out(ON::write3dm);
  out.SetArchive3dmVersion(3);
  const bool ok = out.BeginWrite3dmChunk(TCODE_OPENNURBS_CLASS, 0) &&
                  out.BeginWrite3dmChunk(TCODE_OPENNURBS_CLASS_UUID, 0) &&
                  out.WriteUuid(cls.Uuid()) && out.EndWrite3dmChunk() &&
                  out.BeginWrite3dmChunk(TCODE_OPENNURBS_CLASS_DATA, 0) && data(out) &&
                  out.EndWrite3dmChunk() && out.BeginWrite3dmChunk(TCODE_OPENNURBS_CLASS_END, 0) &&
                  out.EndWrite3dmChunk() && out.EndWrite3dmChunk();
  return ok ? Bytes(out.Buffer(), out.Buffer() + out.SizeOfBuffer()) : Bytes();
}

// Poly-curves nested `depth` deep, each holding the next as its one segment, the innermost a
// line. Written level by level (no recursion), so any depth can be made.
Bytes NestedPolyCurves(int depth) {
  ON_BinaryArchiveBuffer out(ON::write3dm);
  out.SetArchive3dmVersion(3);
  ON_SimpleArray<double> t;
  t.Append(0.0);
  t.Append(1.0);
  bool ok = true;
  for (int i = 0; ok && i < depth; i++) {
    ok = out.BeginWrite3dmChunk(TCODE_OPENNURBS_CLASS, 0) &&
         out.BeginWrite3dmChunk(TCODE_OPENNURBS_CLASS_UUID, 0) &&
         out.WriteUuid(ON_PolyCurve::m_ON_PolyCurve_class_id.Uuid()) && out.EndWrite3dmChunk() &&
         out.BeginWrite3dmChunk(TCODE_OPENNURBS_CLASS_DATA, 0) && out.Write3dmChunkVersion(1, 0) &&
         out.WriteInt(1) && out.WriteInt(0) && out.WriteInt(0) &&
         out.WriteBoundingBox(ON_BoundingBox()) && out.WriteArray(t);
  }
  const ON_LineCurve line(ON_Line(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0)), 0.0, 1.0);
  ok = ok && out.WriteObject(line);
  for (int i = 0; ok && i < depth; i++) {
    ok = out.EndWrite3dmChunk() && out.BeginWrite3dmChunk(TCODE_OPENNURBS_CLASS_END, 0) &&
         out.EndWrite3dmChunk() && out.EndWrite3dmChunk();
  }
  return ok ? Bytes(out.Buffer(), out.Buffer() + out.SizeOfBuffer()) : Bytes();
}

TEST(Robustness, RecordNestingIsBounded) {
  struct Case {
    const char* what;
    int depth;
    bool reads;
  } cases[] = {
      {"a few levels read", 5, true},
      {"fifty levels read", 50, true},
      {"past the bound: refused like a damaged record", 100, false},
      {"30000 levels: refused, the stack intact", 30000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes bytes = NestedPolyCurves(c.depth);
    ASSERT_FALSE(bytes.empty());
    std::unique_ptr<ON_Object> back = record_test::ReadRecord(bytes, 3);
    EXPECT_EQ(back != nullptr, c.reads);
    if (back) {
      EXPECT_NE(ON_PolyCurve::Cast(back.get()), nullptr);
    }
  }
}

// The body of a NURBS curve record with the header's counts and as many numbers as the chunk
// must hold for them (when that is small enough to write).
bool WriteNurbsCurveData(ON_BinaryArchive& out, int order, int cv_count, int knot_count,
                         size_t stored) {
  bool ok = out.Write3dmChunkVersion(1, 0) && out.WriteInt(3) && out.WriteInt(0) &&
            out.WriteInt(order) && out.WriteInt(cv_count) && out.WriteInt(0) && out.WriteInt(0) &&
            out.WriteBoundingBox(ON_BoundingBox()) && out.WriteInt(knot_count);
  for (size_t i = 0; ok && i < stored; i++)
    ok = out.WriteDouble(static_cast<double>(i));
  return ok;
}

TEST(Robustness, NurbsCurveOrderAndCountsAreChecked) {
  struct Case {
    const char* what;
    int order, cv_count, knot_count;
    size_t stored; // doubles in the chunk after the header
    bool reads;
  } cases[] = {
      {"a cubic", 4, 5, 7, 7 + 1 + 15, true},
      {"order 64 (the bound)", 64, 64, 126, 126 + 1 + 192, true},
      {"order 65", 65, 65, 128, 128 + 1 + 195, false},
      {"order 46400 (minutes of evaluation)", 46400, 46400, 92798, 92798 + 1 + 139200, false},
      {"order + cv_count - 2 past INT_MAX", 3, INT_MAX, INT_MAX, 0, false},
      {"cv_count INT_MAX with order 2", 2, INT_MAX, INT_MAX, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes bytes =
        ClassRecord(ON_NurbsCurve::m_ON_NurbsCurve_class_id, [&](ON_BinaryArchive& out) {
          return WriteNurbsCurveData(out, c.order, c.cv_count, c.knot_count, c.stored);
        });
    ASSERT_FALSE(bytes.empty());
    std::unique_ptr<ON_Object> back = record_test::ReadRecord(bytes, 3);
    EXPECT_EQ(back != nullptr, c.reads);
  }
  ON_NurbsCurve curve;
  EXPECT_FALSE(curve.Create(3, false, 65, 70));
  EXPECT_FALSE(curve.Create(3, true, 4, INT_MAX / 2));
  EXPECT_EQ(ON_KnotCount(4, INT_MAX), 0);
}

TEST(Robustness, PolyCurveSegmentCountCannotOverflow) {
  for (int count : {INT_MAX, INT_MAX - 1, -1}) {
    SCOPED_TRACE(count);
    const Bytes bytes =
        ClassRecord(ON_PolyCurve::m_ON_PolyCurve_class_id, [&](ON_BinaryArchive& out) {
          ON_SimpleArray<double> t;
          t.Append(0.0);
          return out.Write3dmChunkVersion(1, 0) && out.WriteInt(count) && out.WriteInt(0) &&
                 out.WriteInt(0) && out.WriteBoundingBox(ON_BoundingBox()) && out.WriteArray(t);
        });
    EXPECT_EQ(record_test::ReadRecord(bytes, 3), nullptr);
  }
}

// A Rhino 2 brep record (chunk version 2.0): one face on a bilinear patch, one loop of one
// trim, one edge; the trim's 2-D curve is a line whose two knots are given.
Bytes LegacyBrep(double knot0, double knot1) {
  return ClassRecord(ON_Brep::m_ON_Brep_class_id, [&](ON_BinaryArchive& out) {
    ON_NurbsCurve trim_curve(2, false, 2, 2);
    trim_curve.SetCV(0, ON_3dPoint(0, 0, 0));
    trim_curve.SetCV(1, ON_3dPoint(1, 0, 0));
    trim_curve.SetKnot(0, knot0);
    trim_curve.SetKnot(1, knot1);
    ON_NurbsCurve edge_curve(3, false, 2, 2);
    edge_curve.SetCV(0, ON_3dPoint(0, 0, 0));
    edge_curve.SetCV(1, ON_3dPoint(1, 0, 0));
    edge_curve.SetKnot(0, 0.0);
    edge_curve.SetKnot(1, 1.0);
    ON_PolyCurve trim_poly, edge_poly;
    trim_poly.Append(trim_curve.Duplicate());
    edge_poly.Append(edge_curve.Duplicate());
    ON_NurbsSurface surface(3, false, 2, 2, 2, 2);
    surface.MakeClampedUniformKnotVector(0);
    surface.MakeClampedUniformKnotVector(1);
    for (int i = 0; i < 2; i++)
      for (int j = 0; j < 2; j++)
        surface.SetCV(i, j, ON_3dPoint(i, j, 0));
    bool ok = out.Write3dmChunkVersion(2, 0);
    for (int count : {1, 1, 1, 1, 0})
      ok = ok && out.WriteInt(count); // faces, edges, loops, trims, flag
    ok = ok && out.WritePoint(ON_3dPoint(0, 0, 0)) && out.WritePoint(ON_3dPoint(1, 1, 0));
    ok = ok && trim_poly.Write(out) && edge_poly.Write(out) && surface.Write(out);
    // The face, its loop and its trim (index, twin, owns edge, edge, rev3d, gcon, mono, tols).
    ok = ok && out.WriteInt(0) && out.WriteInt(0) && out.WriteInt(0) && out.WriteInt(0) &&
         out.WritePoint(ON_3dPoint(0, 0, 0)) && out.WritePoint(ON_3dPoint(1, 1, 0)) &&
         out.WriteInt(1);
    const double box[4] = {0, 0, 1, 1};
    ok = ok && out.WriteInt(0) && out.WriteInt(1) && out.WriteDouble(4, box) && out.WriteInt(1);
    ok = ok && out.WriteInt(0) && out.WriteInt(-1) && out.WriteChar((unsigned char)1) &&
         out.WriteInt(0) && out.WriteInt(0) && out.WriteInt(0) && out.WriteInt(0) &&
         out.WriteDouble(0.001) && out.WriteDouble(0.001);
    return ok && out.WriteChar((unsigned char)0); // no render mesh
  });
}

__attribute__((noinline)) bool ReadsBack(const ON_Object& obj) {
  return record_test::RoundTrip(obj, 3) != nullptr;
}

TEST(Robustness, LegacyBrepTrimsNeedIncreasingCurveDomains) {
  struct Case {
    const char* what;
    double knot0, knot1;
    bool reads;
  } cases[] = {
      {"an increasing domain reads", 0.0, 1.0, true},
      {"an empty domain makes the brep invalid", 1.0, 1.0, false},
      {"a reversed domain makes the brep invalid", 1.0, 0.0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes bytes = LegacyBrep(c.knot0, c.knot1);
    ASSERT_FALSE(bytes.empty());
    std::unique_ptr<ON_Object> back = record_test::ReadRecord(bytes, 2);
    ASSERT_EQ(back != nullptr, c.reads);
    if (!back) continue;
    // What reads must write and read again.
    const ON_Brep* brep = ON_Brep::Cast(back.get());
    ASSERT_NE(brep, nullptr);
    EXPECT_TRUE(ReadsBack(*brep));
  }
}

// A model of `count` points on one layer, written to a scratch file; answers its path.
std::string WritePointModel(int count, const char* name) {
  ONX_Model model;
  ON_Layer layer;
  layer.SetLayerName(L"Default");
  model.m_layer_table.Append(layer);
  for (int i = 0; i < count; i++) {
    ONX_Model_Object& mo = model.m_object_table.AppendNew();
    mo.m_object = new ON_Point(ON_3dPoint(i, 0, 0));
    mo.m_bDeleteObject = true;
  }
  const std::string& dir = bvk_test::ScratchDir("opennurbs_tests");
  if (dir.empty()) return std::string();
  const std::string path = dir + "/" + name;
  return model.Write(path.c_str(), 3) ? path : std::string();
}

void RemoveScratch(const std::string& path) {
  std::remove(path.c_str());
}

TEST(Robustness, FileShrinkingUnderTheReaderFailsTheRead) {
  const std::string path = WritePointModel(200000, "shrinks.3dm");
  ASSERT_FALSE(path.empty());
  FILE* fp = ON::OpenFile(path.c_str(), "rb");
  ASSERT_NE(fp, nullptr);
  {
    // The archive maps the whole file; then the file loses all but its first page.
    ON_BinaryFile archive(ON::read3dm, fp);
    ASSERT_EQ(truncate(path.c_str(), 4096), 0);
    ONX_Model model;
    EXPECT_FALSE(model.Read(archive));
  }
  ON::CloseFile(fp);
  // A later read of the (now short) file fails as any cut file does, and one of a whole file works.
  ONX_Model again;
  EXPECT_FALSE(again.Read(path.c_str()));
  RemoveScratch(path);
  const std::string whole = WritePointModel(10, "whole.3dm");
  ONX_Model model;
  EXPECT_TRUE(model.Read(whole.c_str()));
  EXPECT_EQ(model.m_object_table.Count(), 10);
  RemoveScratch(whole);
}

// Two guarded reads overlap and the first ends first: the second is still guarded when its
// file shrinks.
TEST(Robustness, FileShrinkingUnderALaterReaderFailsItsRead) {
  const std::string first = WritePointModel(10, "first.3dm");
  const std::string later = WritePointModel(200000, "later.3dm");
  ASSERT_FALSE(first.empty());
  ASSERT_FALSE(later.empty());
  FILE* first_fp = ON::OpenFile(first.c_str(), "rb");
  FILE* later_fp = ON::OpenFile(later.c_str(), "rb");
  ASSERT_NE(first_fp, nullptr);
  ASSERT_NE(later_fp, nullptr);
  {
    auto first_archive = std::make_unique<ON_BinaryFile>(ON::read3dm, first_fp);
    ON_BinaryFile later_archive(ON::read3dm, later_fp);
    first_archive.reset();
    ASSERT_EQ(truncate(later.c_str(), 4096), 0);
    ONX_Model model;
    EXPECT_FALSE(model.Read(later_archive));
  }
  ON::CloseFile(first_fp);
  ON::CloseFile(later_fp);
  RemoveScratch(first);
  RemoveScratch(later);
}

// One guard per process: every copy of the toolkit calls the one in the storage's shared
// library, instead of installing and restoring a handler of its own.
TEST(Robustness, MapGuardLivesBesideTheStorage) {
  Dl_info guard = {}, storage = {};
  ASSERT_NE(dladdr(reinterpret_cast<void*>(&ON_MapGuard::Register), &guard), 0);
  ASSERT_NE(dladdr(reinterpret_cast<void*>(&ON_Malloc), &storage), 0);
  ASSERT_NE(guard.dli_fname, nullptr);
  EXPECT_STREQ(guard.dli_fname, storage.dli_fname);
  EXPECT_NE(std::string(guard.dli_fname).find("libopennurbs_memory"), std::string::npos)
      << guard.dli_fname;
}

TEST(Robustness, FileCutInsideTheObjectTableKeepsTheObjectsBeforeTheCut) {
  const std::string path = WritePointModel(1000, "cut.3dm");
  ASSERT_FALSE(path.empty());
  FILE* fp = ON::OpenFile(path.c_str(), "rb");
  ASSERT_NE(fp, nullptr);
  ASSERT_EQ(std::fseek(fp, 0, SEEK_END), 0);
  std::vector<unsigned char> bytes(static_cast<size_t>(std::ftell(fp)));
  std::rewind(fp);
  ASSERT_EQ(std::fread(bytes.data(), 1, bytes.size(), fp), bytes.size());
  ON::CloseFile(fp);
  RemoveScratch(path);
  // Cut at 60% of the file: inside the object table, which holds nearly all the bytes.
  const size_t cut = bytes.size() * 6 / 10;
  ON_BinaryArchiveBuffer archive(ON::read3dm, bytes.data(), cut);
  ONX_Model model;
  EXPECT_FALSE(model.Read(archive));
  EXPECT_EQ(model.m_layer_table.Count(), 1);
  EXPECT_GT(model.m_object_table.Count(), 400);
  EXPECT_LT(model.m_object_table.Count(), 1000);
  // The objects kept are the first ones, in order.
  for (int i = 0; i < model.m_object_table.Count(); i++) {
    const ON_Point* point = ON_Point::Cast(model.m_object_table[i].m_object);
    ASSERT_NE(point, nullptr);
    ASSERT_EQ(point->point.x, i);
  }
}

} // namespace
