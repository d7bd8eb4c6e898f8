// The import engine's passes: dimension styles, layers and the object pass with its summary
// line, counted and skipped objects, and a dimension-style pass that fails.
#include <gtest/gtest.h>

#include <bvkui.h>

#include "arx/arxsim_host.h"
#include "demo_model.h"
#include "plugin_harness.h"

namespace {

using plugin_harness::HostRun;
using plugin_harness::ModelSpace;

// Each call returns a new diagonal unit line, so every added object gets its own curve.
ON_LineCurve* NewLine() {
  return new ON_LineCurve(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 1, 0));
}

// Judging by the expected lines, the fourth AddLayer argument becomes the locked state, and a
// false fifth argument turns the layer off.
TEST(ImportLayers, ColourLockedAndOffStatesAndBlackBecomesWhite) {
  ONX_Model model;
  demo_model::AddLayer(model, L"Black", ON_Color(0, 0, 0));
  demo_model::AddLayer(model, L"Red", ON_Color(255, 0, 0));
  demo_model::AddLayer(model, L"Locked", ON_Color(1, 2, 3), true, true);
  demo_model::AddLayer(model, L"Off", ON_Color(4, 5, 6), false, false);
  // A layer the drawing already has keeps every property of its own.
  demo_model::AddLayer(model, L"0", ON_Color(9, 9, 9), false, true);
  HostRun run = plugin_harness::Import(plugin_harness::WriteModel(model, "layers.3dm"));
  ASSERT_TRUE(run.Ok()) << run.Why();
  struct Case {
    const char* name;
    const char* line;
  } cases[] = {
      {"Black", "name=\"Black\" color=rgb:255,255,255 frozen=false locked=false off=false"},
      {"Red", "name=\"Red\" color=rgb:255,0,0 frozen=false locked=false off=false"},
      {"Locked", "name=\"Locked\" color=rgb:1,2,3 frozen=false locked=true off=false"},
      {"Off", "name=\"Off\" color=rgb:4,5,6 frozen=false locked=false off=true"},
      {"0", "name=\"0\" color=aci:7 frozen=false locked=false off=false"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.line, plugin_harness::LayerLine(run.dump, c.name)) << c.name;
  // The model holds no objects, so the object pass still prints its summary, with a count of 0.
  EXPECT_NE(std::string::npos, run.transcript.find("Successfully imported 0 object(s)\n"))
      << run.transcript;
}

// Appends a style with the given name, text alignment and angular units.
void AddStyle(ONX_Model& model, const wchar_t* name, int textAlign, int angularUnits) {
  if (model.m_font_table.Count() == 0) {
    ON_Font* font = new ON_Font();
    font->SetFontFaceName(L"Arial");
    font->SetFontName(L"Arial");
    font->m_font_index = 0;
    model.m_font_table.Append(font);
  }
  ON_DimStyle* style = new ON_DimStyle();
  style->SetName(name);
  // Each style's index is the table size before it is appended, so the styles are numbered 0, 1, 2
  // in the order they are added.
  style->SetIndex(model.m_dimstyle_table.Count());
  style->SetFontIndex(0);
  // These fixed values are the ones the expected dump line checks. For example, an arrow size of
  // 0.75 must appear as dimasz=0.750000 and a length resolution of 3 as dimdec=3.
  style->SetExtExtension(0.5);
  style->SetExtOffset(0.25);
  style->SetArrowSize(0.75);
  style->SetCenterMark(0.125);
  style->SetTextGap(0.0625);
  style->SetTextHeight(2.5);
  style->SetLengthResolution(3);
  style->SetAngleResolution(1);
  style->SetAngularUnits(angularUnits);
  style->SetTextAlignment(static_cast<ON::eTextDisplayMode>(textAlign));
  model.m_dimstyle_table.Append(style);
}

// Scans the lines after the "[dimension styles]" header for one starting with name="<name>" and a
// space, and returns that whole line. It returns empty when the header is absent, when the next
// "[" section starts first, or when the text ends.
std::string StyleLine(const std::string& dump, const std::string& name) {
  // The trailing space stops "Above" from matching a longer name such as "AboveX".
  const std::string start = "name=\"" + name + "\" ";
  size_t at = dump.find("[dimension styles]");
  while (at != std::string::npos) {
    at = dump.find('\n', at);
    if (at == std::string::npos) break;
    ++at;
    if (dump.compare(at, start.size(), start) == 0)
      return dump.substr(at, dump.find('\n', at) - at);
    if (dump.compare(at, 1, "[") == 0) break;
  }
  return std::string();
}

// "Standard" already exists in the drawing, so it keeps the drawing's own values (0.18 and so on)
// and ignores the file's. The two new styles show how the settings map: text alignment 3 gives
// dimtad=0, alignment 1 gives dimtad=1, and angular units 1 arrive as dimaunit=3.
TEST(ImportDimStyles, NewStylesTakeTheTenValuesAndExistingOnesStayUntouched) {
  ONX_Model model;
  demo_model::AddLayer(model, L"Default", ON_Color(0, 0, 0));
  AddStyle(model, L"InLine", 3, 0);
  AddStyle(model, L"Above", 1, 1);
  AddStyle(model, L"Standard", 1, 1);
  HostRun run = plugin_harness::Import(plugin_harness::WriteModel(model, "styles.3dm"));
  ASSERT_TRUE(run.Ok()) << run.Why();
  EXPECT_EQ("name=\"InLine\" dimasz=0.750000 dimcen=0.125000 dimexe=0.500000 dimexo=0.250000 "
            "dimgap=0.062500 "
            "dimscale=1.000000 dimtxt=2.500000 dimdec=3 dimadec=1 dimaunit=0 dimtad=0 dimtih=true "
            "dimtoh=true",
            StyleLine(run.dump, "InLine"));
  const std::string above = StyleLine(run.dump, "Above");
  EXPECT_EQ("3", plugin_harness::Field(above, "dimaunit")) << above;
  EXPECT_EQ("1", plugin_harness::Field(above, "dimtad")) << above;
  EXPECT_EQ("name=\"Standard\" dimasz=0.180000 dimcen=0.090000 dimexe=0.180000 dimexo=0.062500 "
            "dimgap=0.090000 "
            "dimscale=1.000000 dimtxt=0.180000 dimdec=4 dimadec=0 dimaunit=0 dimtad=0 dimtih=true "
            "dimtoh=true",
            StyleLine(run.dump, "Standard"));
}

// A fault makes locating "Standard" fail. Styles are processed in file order, so "Before" is
// already made, "After" is never reached, and neither the layer pass nor the object pass runs.
TEST(ImportDimStyles, AStyleTheDrawingHasButCannotLocateStopsTheRun) {
  ONX_Model model;
  demo_model::AddLayer(model, L"Default", ON_Color(0, 0, 0));
  AddStyle(model, L"Before", 1, 0);
  AddStyle(model, L"Standard", 1, 0);
  AddStyle(model, L"After", 1, 0);
  demo_model::AddObject(model, NewLine(), 0);
  const std::string file = plugin_harness::WriteModel(model, "styles_fail.3dm");
  HostRun run = plugin_harness::RunCommands({L"Raftel"}, [&] {
    arxsim::addFault("getAt:AcDbDimStyleTable:Standard");
    bvkui::Script()
        .FileDialog(std::wstring(file.begin(), file.end()))
        .Dialog(102, [](bvkui::DialogDriver& d) { d.Ok(); });
  });
  ASSERT_TRUE(run.Ok()) << run.Why();
  EXPECT_NE(std::string::npos,
            run.transcript.find("Failure [Error locating dimension style 'Standard']\n"))
      << run.transcript;
  EXPECT_EQ(std::string::npos, run.transcript.find("Successfully")) << "no summary after a failure";
  EXPECT_FALSE(StyleLine(run.dump, "Before").empty()) << "styles made before stay";
  EXPECT_TRUE(StyleLine(run.dump, "After").empty());
  EXPECT_TRUE(plugin_harness::LayerLine(run.dump, "Default").empty())
      << "the run stopped before the layers";
  EXPECT_TRUE(ModelSpace(run.dump).empty());
}

// Each case is imported twice, once with block exploding off and once on. The summary and the
// entity count must not depend on that switch. The ignored clause appears only when some object
// was unsupported.
TEST(ImportObjects, SummaryLineWithAndWithoutTheIgnoredPart) {
  struct Case {
    const char* name;
    int supported;
    int unsupported;
    int definitionMembers;
    const char* summary;
  } cases[] = {
      {"empty", 0, 0, 0, "Successfully imported 0 object(s)\n"},
      {"all imported", 2, 0, 0, "Successfully imported 2 object(s)\n"},
      {"one surface ignored", 2, 1, 0,
       "Successfully imported 2 object(s). 1 object(s) were ignored\n"},
      {"definition members in neither count", 1, 0, 2, "Successfully imported 1 object(s)\n"},
  };
  for (const Case& c : cases) {
    for (bool explodeBlocks : {false, true}) {
      ONX_Model model;
      demo_model::AddLayer(model, L"Default", ON_Color(0, 0, 0));
      for (int i = 0; i < c.supported; i++)
        demo_model::AddObject(model, NewLine(), 0);
      for (int i = 0; i < c.unsupported; i++) {
        // The unsupported object is a bilinear NURBS patch: dimension 3, not rational, order 2
        // with 2 control points in each direction.
        ON_NurbsSurface* surface = new ON_NurbsSurface(3, false, 2, 2, 2, 2);
        for (int dir = 0; dir < 2; dir++) {
          // With order 2 and two control points, each direction needs 2 + 2 - 2 = 2 knots, here 0
          // and 1.
          surface->SetKnot(dir, 0, 0.0);
          surface->SetKnot(dir, 1, 1.0);
        }
        for (int k = 0; k < 4; k++)
          surface->SetCV(k % 2, k / 2, ON_3dPoint(k % 2, k / 2, 0));
        demo_model::AddObject(model, surface, 0);
      }
      for (int i = 0; i < c.definitionMembers; i++)
        demo_model::AddObject(model, NewLine(), 0).m_attributes.SetMode(ON::idef_object);
      const std::string file =
          plugin_harness::WriteModel(model, std::string("summary_") + c.name + ".3dm");
      plugin_harness::Switches switches;
      switches.blocks = explodeBlocks;
      HostRun run = plugin_harness::Import(file, switches);
      ASSERT_TRUE(run.Ok()) << c.name << "\n" << run.Why();
      EXPECT_NE(std::string::npos, run.transcript.find(c.summary)) << c.name << "\n"
                                                                   << run.transcript;
      EXPECT_EQ(static_cast<size_t>(c.supported), ModelSpace(run.dump).size()) << c.name;
    }
  }
}

// Entities come out in object order and are checked by position. A colour taken from the material
// falls back to bylayer, while one taken from the parent becomes aci:7.
TEST(ImportObjects, EntitiesTakeTheLayerAndTheColourOfTheirObject) {
  ONX_Model model;
  demo_model::AddLayer(model, L"Default", ON_Color(0, 0, 0));
  demo_model::AddLayer(model, L"Walls", ON_Color(0, 0, 255));
  demo_model::AddObject(model, NewLine(), 1);
  demo_model::AddObject(model, NewLine(), 1, ON_Color(10, 20, 30));
  demo_model::AddObject(model, NewLine(), 0).m_attributes.SetColorSource(ON::color_from_material);
  demo_model::AddObject(model, NewLine(), 0).m_attributes.SetColorSource(ON::color_from_parent);
  // A layer the file does not hold: the entity must not be lost.
  demo_model::AddObject(model, NewLine(), 7);
  HostRun run = plugin_harness::Import(plugin_harness::WriteModel(model, "colours.3dm"));
  ASSERT_TRUE(run.Ok()) << run.Why();
  std::vector<std::string> lines = ModelSpace(run.dump, "AcDbLine");
  ASSERT_EQ(5u, lines.size()) << run.dump;
  const char* expected[][2] = {{"\"Walls\"", "bylayer"},
                               {"\"Walls\"", "rgb:10,20,30"},
                               {"\"Default\"", "bylayer"},
                               {"\"Default\"", "aci:7"},
                               {"\"0\"", "bylayer"}};
  for (size_t i = 0; i < lines.size(); i++) {
    EXPECT_EQ(expected[i][0], plugin_harness::Field(lines[i], "layer")) << lines[i];
    EXPECT_EQ(expected[i][1], plugin_harness::Field(lines[i], "color")) << lines[i];
  }
}

// The hidden and locked modes affect neither the entity count nor the summary.
TEST(ImportObjects, HiddenAndLockedObjectsImportLikeNormalOnes) {
  ONX_Model model;
  demo_model::AddLayer(model, L"Default", ON_Color(0, 0, 0));
  demo_model::AddObject(model, NewLine(), 0).m_attributes.SetMode(ON::hidden_object);
  demo_model::AddObject(model, NewLine(), 0).m_attributes.SetMode(ON::locked_object);
  HostRun run = plugin_harness::Import(plugin_harness::WriteModel(model, "modes.3dm"));
  ASSERT_TRUE(run.Ok()) << run.Why();
  EXPECT_EQ(2u, ModelSpace(run.dump, "AcDbLine").size());
  EXPECT_NE(std::string::npos, run.transcript.find("Successfully imported 2 object(s)\n"))
      << run.transcript;
}

} // namespace
