// The library's dialog templates in its three builds: numbering, size, font, template form,
// control ids in tab order, the texts that differ between builds and the combo strings.
#include "afxwin.h"

#include <gtest/gtest.h>

namespace {

using namespace bvkmfc;

// Collects control ids in template order, which is the dialog's tab order, so tests can compare
// whole sequences at once.
std::vector<int> Ids(const DialogRes& d) {
  std::vector<int> ids;
  for (std::size_t i = 0; i < d.controlCount; ++i)
    ids.push_back(d.controls[i].id);
  return ids;
}

// Returns the first control with the given id, or nullptr when none has it.
const DialogControlRes* Control(const DialogRes& d, int id) {
  for (std::size_t i = 0; i < d.controlCount; ++i)
    if (d.controls[i].id == id) return &d.controls[i];
  return nullptr;
}

// Matches the whole caption exactly and skips controls with no text, so a partial caption finds
// nothing.
const DialogControlRes* Label(const DialogRes& d, const wchar_t* text) {
  for (std::size_t i = 0; i < d.controlCount; ++i)
    if (d.controls[i].text && std::wstring(d.controls[i].text) == text) return &d.controls[i];
  return nullptr;
}

// One row per build: the three dialog resource ids, plus the values that differ between builds.
struct Build {
  const char* name;
  UINT export3dm, exportStl, pointFile;
  int height3dm, heightStl, buttonY3dm;
  const wchar_t* font;
  bool extended;
  const wchar_t* stlOk;
  int previewWidth;
};

// Only the dialog ids change from build to build; the control ids checked below are the same in
// all three.
const Build kBuilds[] = {
    {"BVKIO80U", 3000, 3002, 3003, 62, 54, 40, L"MS Shell Dlg", true, L"OK", 76},
    {"BVKIO70", 8000, 8001, 8003, 61, 53, 40, L"MS Shell Dlg", true, L"OK", 76},
    {"BVKIO", 19000, 19002, 9000, 60, 53, 39, L"MS Sans Serif", false, L"&OK", 73},
};

TEST(LibraryDialogResources, EachBuildCarriesItsOwnNumberingAndLayout) {
  HINSTANCE self = GetModuleHandle(nullptr);
  for (const Build& b : kBuilds) {
    const DialogRes* d3 = FindDialogRes(self, b.export3dm);
    const DialogRes* ds = FindDialogRes(self, b.exportStl);
    const DialogRes* dp = FindDialogRes(self, b.pointFile);
    // ASSERT ends the test at the first build missing a dialog, because the lines below
    // dereference all three.
    ASSERT_TRUE(d3 && ds && dp) << b.name;
    for (const DialogRes* d : {d3, ds, dp}) {
      EXPECT_STREQ(d->fontName, b.font) << b.name;
      EXPECT_EQ(d->fontSize, 8) << b.name;
      EXPECT_EQ(d->extended, b.extended) << b.name;
      // Masking keeps just these three bits, so other style bits may differ between builds.
      EXPECT_EQ(d->style & (DS_MODALFRAME | WS_CAPTION | WS_SYSMENU),
                DS_MODALFRAME | WS_CAPTION | WS_SYSMENU)
          << b.name;
    }
    EXPECT_STREQ(d3->caption, L"3DM Export Options") << b.name;
    EXPECT_EQ(d3->cx, 123);
    EXPECT_EQ(d3->cy, b.height3dm) << b.name;
    EXPECT_EQ(Ids(*d3), (std::vector<int>{19000, IDOK, IDCANCEL, IDC_STATIC, IDC_STATIC}))
        << b.name;
    EXPECT_EQ(Control(*d3, IDOK)->y, b.buttonY3dm) << b.name;
    // Both flags are masked but only CBS_DROPDOWNLIST is expected, so the list is unsorted and
    // shows "2.0", "3.0" in init order.
    EXPECT_EQ(Control(*d3, 19000)->style & (CBS_DROPDOWNLIST | CBS_SORT), CBS_DROPDOWNLIST);
    ASSERT_EQ(d3->initCount, 2u);
    EXPECT_STREQ(d3->init[0].text, L"2.0");
    EXPECT_STREQ(d3->init[1].text, L"3.0");

    EXPECT_STREQ(ds->caption, L"STL Export Options");
    EXPECT_EQ(ds->cx, 144);
    EXPECT_EQ(ds->cy, b.heightStl) << b.name;
    EXPECT_EQ(Ids(*ds), (std::vector<int>{IDC_STATIC, 19001, 19002, IDC_STATIC, IDOK, IDCANCEL}));
    EXPECT_STREQ(Control(*ds, IDOK)->text, b.stlOk) << b.name;
    // 19001 starts a group and 19002 has no WS_GROUP, so 19002 belongs to the group 19001 begins.
    EXPECT_TRUE(Control(*ds, 19001)->style & WS_GROUP);
    EXPECT_FALSE(Control(*ds, 19002)->style & WS_GROUP);

    EXPECT_STREQ(dp->caption, L"Point File");
    EXPECT_EQ(dp->cx, 329);
    EXPECT_EQ(dp->cy, 284);
    std::vector<int> tabOrder = Ids(*dp);
    // Keeps only the first 13 ids; controls after IDOK, IDCANCEL and 9000 are not checked, and a
    // shorter list would be padded with zeros and fail.
    tabOrder.resize(13);
    EXPECT_EQ(tabOrder, (std::vector<int>{9001, 9002, 9003, 9007, 9005, 9004, 9006, 9008, 9009,
                                          9010, IDOK, IDCANCEL, 9000}));
    EXPECT_TRUE(Control(*dp, 9000)->style & ES_READONLY);
    EXPECT_FALSE(Control(*dp, 9009)->style & ES_READONLY);
    EXPECT_FALSE(Control(*dp, 9002)->style & LBS_SORT);
    // The preview label is found by its text.
    EXPECT_EQ(Label(*dp, L"Preview (first 100 lines)")->cx, b.previewWidth) << b.name;
    ASSERT_EQ(dp->initCount, 8u);
    EXPECT_STREQ(dp->init[0].text, L"X, Y, Z");
    EXPECT_STREQ(dp->init[7].text, L"Number, Northing, Easting, Elevation, Description");
  }
}

} // namespace
