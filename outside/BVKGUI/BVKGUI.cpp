// The registry class over the platform's registry store, and the about box through the
// scripted UI.
#include "BVKGUI.h"

#include "bvkui.h"

namespace {
// Root 1 picks the current user's hive. Every other value, 0 included, picks the machine's.
bvkwin::Hive HiveOf(int root) {
  return root == 1 ? bvkwin::Hive::CurrentUser : bvkwin::Hive::LocalMachine;
}
} // namespace

BVKRegistry::BVKRegistry() = default;
BVKRegistry::~BVKRegistry() = default;

int BVKRegistry::SetKey(CString key, int root) {
  // An empty path is still stored, so later reads return their default and writes answer 0 until a
  // non-empty key is set.
  key_ = key.GetString();
  root_ = root;
  return key_.empty() ? 0 : 1;
}

int BVKRegistry::ReadBool(CString name, int defaultValue) {
  std::uint32_t value = 0;
  // On any failure the caller's default is returned as given, not reduced to 0 or 1.
  if (key_.empty() || !bvkwin::RegReadDword(HiveOf(root_), key_, name.GetString(), value))
    return defaultValue;
  return value != 0 ? 1 : 0;
}

int BVKRegistry::WriteBool(CString name, int value) {
  if (key_.empty()) return 0;
  return bvkwin::RegWriteDword(HiveOf(root_), key_, name.GetString(), value != 0 ? 1u : 0u) ? 1 : 0;
}

void BVKGUIUtils::About(const CString& title, const CString& text1, const CString& text2) {
  bvkui::ShowAbout(title.GetString(), text1.GetString(), text2.GetString());
}
