// Dialog resources as C++ tables. Each module keeps its dialog templates in a table and
// registers it under its own module handle with BVK_DIALOG_RESOURCES(table); the framework
// looks a template up by (module, id) through the current module state, as Windows looks up
// a module's resources. Texts are wide in every build; the 8-bit builds narrow them when a
// control is created.
#pragma once

#include "windows.h"

#include <cstddef>

#ifndef BVKMFC_API
#define BVKMFC_API __attribute__((visibility("default")))
#endif

#define IDC_STATIC (-1)

namespace bvkmfc {

enum class ResKind {
  PushButton,
  DefPushButton,
  AutoCheckBox,
  AutoRadioButton,
  GroupBox,
  LText,
  EtchedLine,
  Edit,
  ComboBox,
  ListBox
};

struct DialogControlRes {
  int id; // IDC_STATIC for none
  ResKind kind;
  const wchar_t* text;
  DWORD style;      // WS_*, BS_*, CBS_*, LBS_*, ES_* bits as the template has them
  int x, y, cx, cy; // dialog units
};

struct DialogInitRes { // one string added to a combo box when the dialog initialises
  int controlId;
  const wchar_t* text;
};

struct DialogRes {
  UINT id;
  const wchar_t* caption;
  int x, y, cx, cy;
  DWORD style;
  const wchar_t* fontName;
  int fontSize;
  bool extended; // DIALOGEX (true) or the classic DIALOG form
  const DialogControlRes* controls;
  std::size_t controlCount;
  const DialogInitRes* init;
  std::size_t initCount;
};

struct ResourceTable {
  const DialogRes* dialogs;
  std::size_t count;
};

BVKMFC_API void RegisterResources(HINSTANCE module, const ResourceTable* table);
BVKMFC_API void UnregisterResources(HINSTANCE module, const ResourceTable* table);
BVKMFC_API const DialogRes* FindDialogRes(HINSTANCE module, UINT id);

// Registers the table with the module that holds this object, while the module is loaded.
class ResourceRegistrar {
public:
  explicit ResourceRegistrar(const ResourceTable* table)
      : table_(table), module_(bvkwin::ModuleOf(this)) {
    RegisterResources(module_, table_);
  }
  ~ResourceRegistrar() { UnregisterResources(module_, table_); }

private:
  const ResourceTable* table_;
  HINSTANCE module_;
};

} // namespace bvkmfc

#define BVK_DIALOG_RESOURCES(name, dialogsArray)                                                   \
  static const ::bvkmfc::ResourceTable name##_table = {dialogsArray, sizeof(dialogsArray) /        \
                                                                         sizeof(dialogsArray[0])}; \
  static const ::bvkmfc::ResourceRegistrar name##_registrar(&name##_table)

#define BVK_COUNT_OF(a) (sizeof(a) / sizeof((a)[0]))

// A module's version block (bvkwin::VersionRes, see bvkwin_version.h), registered under the
// module's handle while the module is loaded, as the dialog tables are.
#define BVK_VERSION_RESOURCE(name, versionRes)                                                     \
  static const ::bvkwin::VersionRegistrar name##_version_registrar(&(versionRes))
