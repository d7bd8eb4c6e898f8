// The scripted answers, the transcript and the calls through which the layers show things.
#include "bvkui_entry.h"

#include <utf_codec.h>

#include <sstream>

namespace bvkui {

// Gives each entry kind the same word the script text uses for it (message-box, file-dialog,
// dialog, about, pick, select), so failure texts name the line a script author would write; any
// other value gives "?".
static const char* KindName(int kind) {
  switch (kind) {
  case kMessageBox:
    return "message-box";
  case kFileDialog:
    return "file-dialog";
  case kDialog:
    return "dialog";
  case kAbout:
    return "about";
  case kPick:
    return "pick";
  case kSelect:
    return "select";
  }
  return "?";
}

// The kind of call as a user names it.
static const char* CallName(int kind) {
  switch (kind) {
  case kMessageBox:
    return "message box";
  case kFileDialog:
    return "file dialog";
  case kDialog:
    return "dialog";
  case kAbout:
    return "about box";
  case kPick:
    return "pick";
  case kSelect:
    return "selection";
  }
  return "?";
}

// ---------------------------------------------------------------------------------------------
// Text

std::string ToUtf8(const std::wstring& text) {
  // A lone surrogate or a value beyond U+10FFFF comes out as U+FFFD rather than failing, so every
  // transcript piece can be written out as bytes.
  return utf::ToUtf8(text.data(), text.size());
}

// A byte that starts no well-formed sequence becomes U+FFFD.
std::wstring FromUtf8(const std::string& text) {
  return utf::FromUtf8(text.data(), text.size(), utf::Malformed::replacement);
}

// ---------------------------------------------------------------------------------------------
// Transcript

void TranscriptLog::Add(const std::wstring& piece) {
  // Add is the only path that grows the transcript: Print and Append both reach it, and so does
  // every failure through AddFailure. The echo stream gets exactly the same pieces in the same
  // order.
  text_ += piece;
  if (echo_) {
    std::string bytes = ToUtf8(piece);
    std::fwrite(bytes.data(), 1, bytes.size(), echo_);
    // Flushed after every piece so the echo is current at once, instead of lagging in the stream's
    // buffer behind other output.
    std::fflush(echo_);
  }
}

void TranscriptLog::Print(const std::wstring& text) {
  Add(text);
}

void TranscriptLog::Append(const std::wstring& line) {
  std::wstring piece;
  // An event always starts on a fresh line, even after a Print without a line end. For example,
  // text "abc" plus Append("[about] ...") gives "abc\n[about] ...\n". An empty transcript gets no
  // leading line end.
  if (!text_.empty() && text_.back() != L'\n') piece += L'\n';
  piece += line;
  piece += L'\n';
  Add(piece);
}

std::string TranscriptLog::Utf8() const {
  return ToUtf8(text_);
}

void TranscriptLog::Clear() {
  // Only the text is dropped; the echo stream set by SetEcho stays in force.
  text_.clear();
}

TranscriptLog& Transcript() {
  // A function-local static built on first use, so every layer in the process writes into this one
  // log.
  static TranscriptLog log;
  return log;
}

// ---------------------------------------------------------------------------------------------
// Queue

ScriptQueue::ScriptQueue() = default;
ScriptQueue::~ScriptQueue() = default;

ScriptQueue& Script() {
  static ScriptQueue queue;
  return queue;
}

// Reset marks the script as used and SetStrict restores strict mode. After this, a call with no
// answer is recorded as a failure instead of being reported on stderr.
void ResetAll() {
  Script().Reset();
  Script().SetStrict(true);
  Transcript().Clear();
}

// Every other field keeps its default: button 1, file.ok false (a cancel), null dialog actions (a
// cancel), and Cancel for pick and select. That is why FileDialogCancel and About push a bare
// entry.
static std::unique_ptr<ScriptQueue::Entry> MakeEntry(int kind) {
  auto e = std::make_unique<ScriptQueue::Entry>();
  e->kind = kind;
  return e;
}

// An empty caption matches any caption; a non-empty one makes Take refuse a message box with
// another caption.
ScriptQueue& ScriptQueue::AnswerMessageBox(int button, const std::wstring& caption) {
  auto e = MakeEntry(kMessageBox);
  e->button = button;
  e->caption = caption;
  Push(std::move(e));
  return *this;
}

ScriptQueue& ScriptQueue::FileDialog(const std::wstring& path) {
  auto e = MakeEntry(kFileDialog);
  e->file.ok = true;
  e->file.path = path;
  Push(std::move(e));
  return *this;
}

ScriptQueue& ScriptQueue::FileDialogCancel() {
  Push(MakeEntry(kFileDialog));
  return *this;
}

// A template id of 0 would match any dialog, because Take only checks a non-zero id.
ScriptQueue& ScriptQueue::Dialog(int templateId, DialogActions actions) {
  auto e = MakeEntry(kDialog);
  e->templateId = templateId;
  e->dialog.actions = std::move(actions);
  Push(std::move(e));
  return *this;
}

// templateId stays 0, so only the caption decides the match.
ScriptQueue& ScriptQueue::DialogCaption(const std::wstring& caption, DialogActions actions) {
  auto e = MakeEntry(kDialog);
  e->caption = caption;
  e->dialog.actions = std::move(actions);
  Push(std::move(e));
  return *this;
}

// actions stay null; the fails flag alone tells the caller that the dialog cannot be created.
ScriptQueue& ScriptQueue::DialogFails(int templateId) {
  auto e = MakeEntry(kDialog);
  e->templateId = templateId;
  e->dialog.fails = true;
  Push(std::move(e));
  return *this;
}

ScriptQueue& ScriptQueue::About() {
  Push(MakeEntry(kAbout));
  return *this;
}

ScriptQueue& ScriptQueue::Pick(const PickAnswer& answer) {
  auto e = MakeEntry(kPick);
  e->pick = answer;
  Push(std::move(e));
  return *this;
}

ScriptQueue& ScriptQueue::Select(const SelectAnswer& answer) {
  auto e = MakeEntry(kSelect);
  e->select = answer;
  Push(std::move(e));
  return *this;
}

void ScriptQueue::Push(std::unique_ptr<Entry> entry) {
  // Any queued answer counts as using the script, so later unanswered calls become failures rather
  // than stderr notes.
  scripted_ = true;
  queue_.push_back(std::move(entry));
}

std::size_t ScriptQueue::Pending() const {
  // Taken entries stay in queue_ as moved-from slots until Finish or Reset, so next_ rather than
  // size() marks how many are used. For example, with 3 queued and 1 taken, the result is 2.
  return queue_.size() - next_;
}

void ScriptQueue::AddFailure(const std::string& why) {
  failures_.push_back(why);
  // Also written to the transcript, so a failure appears in order among the events that led to it.
  Transcript().Append(L"[failure] " + FromUtf8(why));
}

bool ScriptQueue::Finish() {
  // Each leftover answer becomes its own failure, named by kind. For example, an untaken pick and
  // select give "unused answer: pick" and "unused answer: select".
  while (next_ < queue_.size()) {
    AddFailure(std::string("unused answer: ") + KindName(queue_[next_]->kind));
    ++next_;
  }
  // The queue is emptied, but failures are kept, so a second Finish still returns false until
  // Reset.
  queue_.clear();
  next_ = 0;
  return failures_.empty();
}

void ScriptQueue::Reset() {
  scripted_ = true;
  queue_.clear();
  next_ = 0;
  failures_.clear();
}

// Checks run in this order: an answer is left, its kind, its template id if non-zero, then its
// caption if non-empty. A mismatch leaves the entry in place, so a later call of the right kind
// can still take it. For example, with dialog 101 queued, OpenDialog for template 102 records
// "unexpected dialog 102 ... (the script expected dialog 101)", and 101 stays next.
std::unique_ptr<ScriptQueue::Entry> ScriptQueue::Take(int kind, const std::wstring& what,
                                                      int templateId, const std::wstring& caption) {
  auto unexpected = [&](const std::string& detail) -> std::unique_ptr<Entry> {
    // Before any use of the script, nothing is recorded whatever the strict setting; the caller
    // just gets a null and so the lenient answer.
    if (!scripted_) {
      // A program that never scripts the user (one that only links a module) would otherwise
      // see a dialog answer Cancel without a word.
      std::fprintf(stderr,
                   "%s %s %s: this platform has no screen, and the program queued no answer for "
                   "it (bvkui::Script(), bvkui.h)\n",
                   CallName(kind), ToUtf8(what).c_str(),
                   kind == kMessageBox ? "answered OK" : "cancelled");
      return nullptr;
    }
    // Outside strict mode a miss is silent, and the caller falls back to its lenient answer.
    if (strict_)
      AddFailure(std::string("unexpected ") + KindName(kind) + " " + ToUtf8(what) + detail);
    return nullptr;
  };
  if (next_ >= queue_.size()) return unexpected(" (no answer left)");
  Entry& e = *queue_[next_];
  if (e.kind != kind)
    return unexpected(std::string(" (the script expected a ") + KindName(e.kind) + ")");
  if (e.templateId != 0 && e.templateId != templateId)
    return unexpected(" (the script expected dialog " + std::to_string(e.templateId) + ")");
  if (!e.caption.empty() && e.caption != caption)
    return unexpected(" (the script expected \"" + ToUtf8(e.caption) + "\")");
  // The moved-from slot holds null from here on; only indices at or after next_ are read again.
  return std::move(queue_[next_++]);
}

// ---------------------------------------------------------------------------------------------
// Calls made by the layers

static std::wstring Quote(const std::wstring& text) {
  // Escapes line ends, tabs, quotes and backslashes so every event stays on one transcript line.
  // For example, a caption a<newline>b becomes "a\nb" with a literal backslash.
  std::wstring out = L"\"";
  for (wchar_t c : text) {
    if (c == L'\n')
      out += L"\\n";
    else if (c == L'\r')
      out += L"\\r";
    else if (c == L'\t')
      out += L"\\t";
    else if (c == L'"')
      out += L"\\\"";
    else if (c == L'\\')
      out += L"\\\\";
    else
      out += c;
  }
  return out + L"\"";
}

int ShowMessageBox(const MessageBoxRequest& r) {
  // The caption goes in twice: quoted for failure messages, and raw for matching against a
  // scripted caption.
  auto e = Script().Take(kMessageBox, Quote(r.caption), 0, r.caption);
  // With no usable answer the box reports button 1, the OK answer.
  int button = e ? e->button : 1;
  Transcript().Append(L"[message-box] owner=" + Quote(r.owner) + L" caption=" + Quote(r.caption) +
                      L" type=" + std::to_wstring(r.type) + L" text=" + Quote(r.text) + L" -> " +
                      std::to_wstring(button));
  return button;
}

FileDialogAnswer ShowFileDialog(const FileDialogRequest& r) {
  // An empty caption is passed because file-dialog entries never carry one, so only the kind is
  // checked.
  auto e = Script().Take(kFileDialog, Quote(r.filter), 0, L"");
  FileDialogAnswer answer = e ? e->file : FileDialogAnswer{};
  Transcript().Append(std::wstring(L"[file-dialog] ") + (r.open ? L"open" : L"save") + L" ext=" +
                      Quote(r.defaultExt) + L" name=" + Quote(r.fileName) + L" flags=" +
                      std::to_wstring(r.flags) + L" filter=" + Quote(r.filter) + L" -> " +
                      (answer.ok ? Quote(answer.path) : std::wstring(L"cancel")));
  return answer;
}

DialogAnswer OpenDialog(const DialogRequest& r) {
  // Nothing is written to the transcript here; the caller receives the answer and runs its actions
  // or handles fails itself.
  auto e = Script().Take(kDialog, std::to_wstring(r.templateId) + L" " + Quote(r.caption),
                         r.templateId, r.caption);
  return e ? e->dialog : DialogAnswer{};
}

void ShowAbout(const std::wstring& title, const std::wstring& line1, const std::wstring& line2) {
  // The entry is taken only so the script's order and kinds are checked; it carries no data for
  // the about box.
  auto e = Script().Take(kAbout, Quote(title), 0, L"");
  Transcript().Append(L"[about] title=" + Quote(title) + L" line1=" + Quote(line1) + L" line2=" +
                      Quote(line2));
}

PickAnswer Pick(const std::wstring& prompt) {
  auto e = Script().Take(kPick, Quote(prompt), 0, L"");
  PickAnswer answer = e ? e->pick : PickAnswer{};
  std::wstring what;
  // With no entry the answer is the default Cancel. The picked point is returned but not written
  // to the transcript.
  switch (answer.kind) {
  case PickAnswer::Entity:
    what = L"entity " + std::to_wstring(answer.entity);
    break;
  case PickAnswer::Miss:
    what = L"miss";
    break;
  case PickAnswer::Cancel:
    what = L"cancel";
    break;
  case PickAnswer::Code:
    what = L"code " + std::to_wstring(answer.code);
    break;
  }
  Transcript().Append(L"[pick] prompt=" + Quote(prompt) + L" -> " + what);
  return answer;
}

SelectAnswer Select(const SelectRequest& r) {
  auto e = Script().Take(kSelect, Quote(r.prompt), 0, L"");
  // For example, ids {4, 9} are logged as "ids 4 9"; with no entry the answer is Cancel.
  SelectAnswer answer = e ? e->select : SelectAnswer{};
  std::wstring what;
  switch (answer.kind) {
  case SelectAnswer::Ids:
    what = L"ids";
    for (auto id : answer.ids)
      what += L" " + std::to_wstring(id);
    break;
  case SelectAnswer::Class:
    what = L"class " + answer.className;
    break;
  case SelectAnswer::Empty:
    what = L"empty";
    break;
  case SelectAnswer::Cancel:
    what = L"cancel";
    break;
  }
  Transcript().Append(L"[select] mode=" + Quote(r.mode) + L" prompt=" + Quote(r.prompt) +
                      L" remove=" + Quote(r.removePrompt) + L" filter=" + Quote(r.filter) +
                      L" -> " + what);
  return answer;
}

} // namespace bvkui
