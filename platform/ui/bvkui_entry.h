// The queued answer behind ScriptQueue (shared by the queue and the script-text reader).
#pragma once

#include "bvkui.h"

namespace bvkui {

enum EntryKind { kMessageBox, kFileDialog, kDialog, kAbout, kPick, kSelect };

struct ScriptQueue::Entry {
  int kind = kMessageBox;
  int templateId = 0;   // dialog match, 0 = any
  std::wstring caption; // caption match, empty = any
  int button = 1;
  FileDialogAnswer file;
  DialogAnswer dialog;
  PickAnswer pick;
  SelectAnswer select;
};

} // namespace bvkui
