// Scripted user interaction for the headless platform: a queue of prepared answers for every
// modal interaction (message boxes, file dialogs, dialogs, the about box, picks, selections)
// and one transcript of everything shown and printed, in order.
//
// Every layer that would open a window on the real platform asks this module instead:
//   int button = bvkui::ShowMessageBox({owner, caption, text, type});
// and every line printed on the host's command line goes to bvkui::Transcript().Print(...).
//
// Strict mode (the default): a call for which the script holds no answer of the right kind, and
// an answer still queued when Script().Finish() is called, are failures. They are collected in
// Script().Failures(); the call itself still gets the lenient answer (OK for message boxes,
// Cancel for everything else), so the code under test runs on to a clean end. A program that
// never uses the script (one that only links a module and calls it) gets the same answers, each
// with a line on stderr that says why.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#define BVKUI_API __attribute__((visibility("default")))

namespace bvkui {

// ---------------------------------------------------------------------------------------------
// Transcript

class BVKUI_API TranscriptLog {
public:
  // Command-line output, appended exactly as given (no line end added).
  void Print(const std::wstring& text);
  // One event line ("[message-box] ..."); starts on a fresh line and ends with a line end.
  void Append(const std::wstring& line);
  std::wstring Text() const { return text_; }
  std::string Utf8() const;
  void Clear();
  // Copies everything appended from now on, as UTF-8, to `stream` (null stops echoing).
  void SetEcho(std::FILE* stream) { echo_ = stream; }

private:
  void Add(const std::wstring& piece);
  std::wstring text_;
  std::FILE* echo_ = nullptr;
};

BVKUI_API TranscriptLog& Transcript();

// ---------------------------------------------------------------------------------------------
// Requests and answers

struct MessageBoxRequest {
  std::wstring owner; // "main window", a dialog's caption, or empty for no owner
  std::wstring caption;
  std::wstring text;
  unsigned type = 0; // MB_* bits as passed
};

struct FileDialogRequest {
  bool open = true;
  std::wstring defaultExt;
  std::wstring fileName;
  std::uint32_t flags = 0;
  std::wstring filter;
  std::wstring parent; // empty for none
};

struct FileDialogAnswer {
  bool ok = false;
  std::wstring path;
};

// The dialog side that a script drives. platform/mfc implements it over its headless
// controls; ids are control ids of the dialog template.
class BVKUI_API DialogDriver {
public:
  virtual ~DialogDriver() = default;
  virtual void Click(int id) = 0;             // a button click (routes BN_CLICKED)
  virtual void Check(int id, int state) = 0;  // clicks a check box only when needed
  virtual void Select(int id, int index) = 0; // a combo/list selection (CBN_SELCHANGE)
  virtual void SelectText(int id, const std::wstring& text) = 0;
  virtual void Type(int id, const std::wstring& text) = 0; // replaces an edit's text
  virtual void Ok() = 0;                                   // the OK button
  virtual void Cancel() = 0;                               // the Cancel button
  virtual void Enter() = 0;                                // the default push button
  virtual void Escape() = 0;                               // Esc key
  virtual void Close() = 0;                                // the close box
  virtual int GetCheck(int id) = 0;
  virtual bool IsEnabled(int id) = 0;
  virtual std::wstring GetText(int id) = 0;
  virtual int GetSelection(int id) = 0; // -1 when none
  virtual std::vector<std::wstring> GetItems(int id) = 0;
  virtual bool IsEnded() = 0;
  // A script error inside the dialog (disabled control, unknown id): recorded as a failure.
  virtual void Fail(const std::string& why) = 0;
};

using DialogActions = std::function<void(DialogDriver&)>;

struct DialogRequest {
  int templateId = 0;
  std::wstring caption;
};

struct DialogAnswer {
  bool fails = false;    // the dialog cannot be created: DoModal answers -1
  DialogActions actions; // null: the dialog is cancelled
};

struct PickAnswer {
  enum Kind { Entity, Miss, Cancel, Code };
  Kind kind = Cancel;
  std::int64_t entity = 0; // the host's object id value
  double point[3] = {0, 0, 0};
  int code = 0; // for Code: the raw result code to answer
};

struct SelectRequest {
  std::wstring mode;   // e.g. ":$" or empty
  std::wstring prompt; // selection prompt, empty for the host's own words
  std::wstring removePrompt;
  std::wstring filter; // e.g. "0=POINT", empty for none
};

struct SelectAnswer {
  enum Kind { Ids, Class, Empty, Cancel };
  Kind kind = Cancel;
  std::vector<std::int64_t> ids;
  std::wstring className; // for Class: every entity whose class name matches
};

// ---------------------------------------------------------------------------------------------
// Calls made by the layers (each consumes one queued answer and records the event)

BVKUI_API int ShowMessageBox(const MessageBoxRequest& request); // answers the button id (IDOK=1)
BVKUI_API FileDialogAnswer ShowFileDialog(const FileDialogRequest& request);
BVKUI_API DialogAnswer OpenDialog(const DialogRequest& request);
BVKUI_API void ShowAbout(const std::wstring& title, const std::wstring& line1,
                         const std::wstring& line2);
BVKUI_API PickAnswer Pick(const std::wstring& prompt);
BVKUI_API SelectAnswer Select(const SelectRequest& request);

// ---------------------------------------------------------------------------------------------
// The script

class BVKUI_API ScriptQueue {
public:
  ScriptQueue();
  ~ScriptQueue();

  // Builders; each appends one answer (AnswerMessageBox is not called MessageBox so that the
  // Windows names never clash with it). Optional matches make a call with another caption or
  // template id a failure.
  ScriptQueue& AnswerMessageBox(int button = 1, const std::wstring& caption = L"");
  ScriptQueue& FileDialog(const std::wstring& path);
  ScriptQueue& FileDialogCancel();
  ScriptQueue& Dialog(int templateId, DialogActions actions);
  ScriptQueue& DialogCaption(const std::wstring& caption, DialogActions actions);
  ScriptQueue& DialogFails(int templateId);
  ScriptQueue& About();
  ScriptQueue& Pick(const PickAnswer& answer);
  ScriptQueue& Select(const SelectAnswer& answer);

  // Appends the answers of a script text (see script_text.cpp for the grammar:
  // "message-box [ok|cancel|yes|no] [caption=\"...\"]", "file-dialog \"path\"" / "file-dialog
  // cancel", "dialog ID|\"caption\" [fails]" followed by actions and "end", "about",
  // "pick miss|cancel|code N|entity ID at X,Y,Z", "select cancel|empty|class NAME|ids A B ..").
  // Answers false with a message on the first malformed line and appends nothing.
  bool LoadText(const std::string& text, std::string* error);

  void SetStrict(bool strict) {
    strict_ = strict;
    scripted_ = true;
  }
  bool Strict() const { return strict_; }
  // Records a failure for every answer still queued; answers whether nothing failed at all.
  bool Finish();
  // Drops queued answers and failures (the transcript is kept; clear it separately).
  void Reset();
  std::size_t Pending() const;
  const std::vector<std::string>& Failures() const { return failures_; }
  void AddFailure(const std::string& why);

  struct Entry; // internal
  // Takes the next answer when it has the expected kind (and matches); else records a
  // failure in strict mode and answers null.
  std::unique_ptr<Entry> Take(int kind, const std::wstring& what, int templateId,
                              const std::wstring& caption);

private:
  void Push(std::unique_ptr<Entry> entry);

  std::vector<std::unique_ptr<Entry>> queue_;
  std::size_t next_ = 0;
  bool strict_ = true;
  // Whether the program has used the script at all (queued, loaded, reset or set a mode). Until
  // it has, a call without an answer says so on stderr instead of recording a failure.
  bool scripted_ = false;
  std::vector<std::string> failures_;
};

BVKUI_API ScriptQueue& Script();

// Clears script, failures and transcript: the start of every test.
BVKUI_API void ResetAll();

// Text helpers shared by the layers, by the rules of the project's one codec (utf_codec.h): a
// lone surrogate (wchar_t holds whole code points) or a value beyond U+10FFFF is written as
// U+FFFD; reading, each byte that starts no well-formed sequence (an overlong form, an encoded
// surrogate, a cut-short sequence...) becomes U+FFFD.
BVKUI_API std::string ToUtf8(const std::wstring& text);
BVKUI_API std::wstring FromUtf8(const std::string& text);

} // namespace bvkui
