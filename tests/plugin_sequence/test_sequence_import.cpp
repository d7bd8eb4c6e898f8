// A version-3 file with layers, instance definitions (one nested in another), their members
// and references, written through the library's writing sequence, imports through the host
// simulator with every object imported and nothing ignored: as blocks and block references,
// and with "Explode blocks" as the members placed by each reference.
#include <gtest/gtest.h>

#include "BVK3DM.h"
#include "blocks_harness.h"

namespace {

using namespace blocks_test;

ON_Xform Translation(double x, double y, double z) {
  ON_Xform xform(1);
  xform.m_xform[0][3] = x;
  xform.m_xform[1][3] = y;
  xform.m_xform[2][3] = z;
  return xform;
}

ON_3dmObjectAttributes OnLayer(int layer, int rgb = -1) {
  ON_3dmObjectAttributes attributes;
  attributes.m_layer_index = layer;
  if (rgb >= 0) {
    attributes.SetColorSource(ON::color_from_object);
    attributes.m_color = ON_Color(static_cast<unsigned int>(rgb));
  }
  return attributes;
}

ON_InstanceRef Reference(int definition, const ON_Xform& xform) {
  ON_InstanceRef ref;
  ref.m_instance_definition_uuid = BVK3DM::WriteGetInstanceDefinition(definition)->Uuid();
  ref.m_xform = xform;
  return ref;
}

// Layers "Default" and "Red"; "Frame" (a line on Red, a green point; its member list as the
// caller passed it also names an object never written), "Nest" (a reference to Frame); in
// model space a line, a reference to Frame and one to Nest.
std::string WriteThroughSequence(const std::string& name) {
  if (plugin_harness::ScratchDir().empty()) return "";
  const std::string path = plugin_harness::ScratchDir() + "/" + name;
  if (!BVK3DM::WriteStart(CString(path.c_str()), nullptr)) return "";
  BVK3DM::WriteLayer(L"Default", 0);
  BVK3DM::WriteLayer(L"Red", 0x0000FF);

  ON_InstanceDefinition frame;
  frame.SetName(L"Frame");
  ON_UUID stranger;
  UuidCreate(&stranger);
  frame.m_object_uuid.Append(stranger);
  if (!BVK3DM::WriteInstanceDefinition(frame)) return "";
  const ON_LineCurve memberLine(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0));
  const ON_Point memberPoint(ON_3dPoint(2, 3, 0));
  ON_3dmObjectAttributes red = OnLayer(1), green = OnLayer(0, 0x00FF00);
  BVK3DM::WriteObjectToInstanceDefinition(&memberLine, &red, 0);
  BVK3DM::WriteObjectToInstanceDefinition(&memberPoint, &green, 0);

  ON_InstanceDefinition nest;
  nest.SetName(L"Nest");
  if (!BVK3DM::WriteInstanceDefinition(nest)) return "";
  const ON_InstanceRef nested = Reference(0, Translation(0, 10, 0));
  ON_3dmObjectAttributes plain = OnLayer(0);
  BVK3DM::WriteObjectToInstanceDefinition(&nested, &plain, 1);

  const ON_LineCurve line(ON_3dPoint(5, 5, 0), ON_3dPoint(6, 6, 0));
  const ON_InstanceRef toFrame = Reference(0, Translation(10, 0, 0));
  const ON_InstanceRef toNest = Reference(1, Translation(100, 0, 0));
  ON_3dmObjectAttributes blue = OnLayer(1, 0xFF0000);
  BVK3DM::WriteObject(&line, &plain);
  BVK3DM::WriteObject(&toFrame, &blue);
  BVK3DM::WriteObject(&toNest, &plain);
  return BVK3DM::WriteEnd(3) ? path : "";
}

const char kSummary[] = "Successfully imported 3 object(s)\n";

TEST(SequenceWrittenBlocks, ImportAsBlocksAndReferences) {
  const std::string path = WriteThroughSequence("blocks.3dm");
  ASSERT_FALSE(path.empty());
  const ImportRun run = Import(path, false);
  EXPECT_TRUE(run.failures.empty()) << run.Why();
  EXPECT_NE(run.transcript.find(kSummary), std::string::npos) << run.Why();
  EXPECT_EQ(run.transcript.find("ignored"), std::string::npos) << run.Why();
  EXPECT_EQ(run.transcript.find("Failure"), std::string::npos) << run.Why();

  const std::vector<std::string> frame = Entities(run.dump, "Frame");
  ASSERT_EQ(frame.size(), 2u) << run.Why();
  EXPECT_EQ(frame[0].find("AcDbLine "), 0u) << frame[0];
  EXPECT_EQ(Field(frame[0], "layer"), "\"Red\"");
  EXPECT_EQ(Entities(run.dump, "Nest", "AcDbBlockReference").size(), 1u) << run.Why();
  EXPECT_EQ(Entities(run.dump, "*Model_Space", "AcDbBlockReference").size(), 2u) << run.Why();
  EXPECT_EQ(Entities(run.dump, "*Model_Space", "AcDbLine").size(), 1u) << run.Why();
}

TEST(SequenceWrittenBlocks, ImportExplodedAsPlacedMembers) {
  const std::string path = WriteThroughSequence("exploded.3dm");
  ASSERT_FALSE(path.empty());
  const ImportRun run = Import(path, true);
  EXPECT_TRUE(run.failures.empty()) << run.Why();
  EXPECT_NE(run.transcript.find(kSummary), std::string::npos) << run.Why();
  EXPECT_EQ(run.transcript.find("ignored"), std::string::npos) << run.Why();
  EXPECT_EQ(run.transcript.find("Failure"), std::string::npos) << run.Why();
  EXPECT_FALSE(HasBlock(run.dump, "Frame")) << run.Why();
  EXPECT_EQ(Entities(run.dump, "*Model_Space", "AcDbBlockReference").size(), 0u) << run.Why();
  // The file's line, Frame's line at (10,0,0) and again through Nest at (100,10,0).
  const std::vector<std::string> lines = Entities(run.dump, "*Model_Space", "AcDbLine");
  ASSERT_EQ(lines.size(), 3u) << run.Why();
  std::string starts;
  for (const std::string& l : lines)
    starts += Field(l, "start") + " ";
  EXPECT_NE(starts.find(Point(10, 0, 0)), std::string::npos) << starts;
  EXPECT_NE(starts.find(Point(100, 10, 0)), std::string::npos) << starts;
  EXPECT_EQ(Entities(run.dump, "*Model_Space", "AcDbPoint").size(), 2u) << run.Why();
}

} // namespace
