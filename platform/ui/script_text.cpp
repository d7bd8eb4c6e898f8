// Reading a script of answers from text (the form hostsim takes with --ui-script):
//
//   # comment
//   message-box [ok|cancel|yes|no|<number>] [caption="..."]
//   file-dialog "path"            ($NAME and ${NAME} are taken from the environment)
//   file-dialog cancel
//   dialog <id>|"caption" [fails]
//     click <id> | check <id> 0|1 | select <id> <index>|"text" | type <id> "text"
//     ok | cancel | enter | escape | close
//     expect-check <id> <n> | expect-enabled <id> 0|1 | expect-text <id> "text"
//     expect-selection <id> <n> | expect-count <id> <n>
//     (answers for what the dialog opens itself, e.g. a file-dialog line, may stand here)
//   end
//   about
//   pick miss | pick cancel | pick code <n> | pick entity <id> at <x>,<y>,<z>
//   select cancel | select empty | select class <name> | select ids <id> <id> ...
#include "bvkui_entry.h"

#include <cctype>
#include <cstdlib>
#include <memory>
#include <sstream>

namespace bvkui {
namespace {

// One word of a script line; quoted is set when any part of it came from inside quotes, which lets
// "cancel" as a path differ from the bare word.
struct Token {
  std::string text;
  bool quoted = false;
};

// Splits a line into words and quoted strings; key="value" stays one token "key=value".
bool Tokenize(const std::string& line, std::vector<Token>& out, std::string& error) {
  std::size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
      ++i;
      continue;
    }
    Token t;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
      if (line[i] != '"') {
        t.text += line[i++];
        continue;
      }
      t.quoted = true;
      for (++i;; ++i) {
        if (i >= line.size()) {
          error = "unterminated quoted text";
          return false;
        }
        if (line[i] == '"') {
          ++i;
          break;
        }
        if (line[i] == '\\' && i + 1 < line.size()) {
          ++i;
          // An escaped quote lands here as a plain character instead of ending the string.
          t.text += line[i] == 'n' ? '\n' : line[i] == 't' ? '\t' : line[i];
        } else {
          t.text += line[i];
        }
      }
    }
    out.push_back(t);
  }
  return true;
}

// Only a whole decimal string counts: "12" passes, while "12a" and "" fail. strtoll still allows
// leading blanks and a sign.
bool ToInt(const std::string& s, long long& value) {
  if (s.empty()) return false;
  char* end = nullptr;
  value = std::strtoll(s.c_str(), &end, 10);
  return end && *end == '\0';
}

// $NAME takes letters, digits and underscores; ${NAME} takes everything up to the brace. An unset
// variable expands to nothing. For example, with HOME=/h, "$HOME/a.txt" gives "/h/a.txt".
std::string ExpandEnv(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '$') {
      out += s[i];
      continue;
    }
    std::size_t start = i + 1, end;
    bool braced = start < s.size() && s[start] == '{';
    if (braced) {
      end = s.find('}', start);
      // A "${" with no closing brace copies the rest of the string unchanged.
      if (end == std::string::npos) return out + s.substr(i);
      const char* v = std::getenv(s.substr(start + 1, end - start - 1).c_str());
      out += v ? v : "";
      i = end;
      continue;
    }
    end = start;
    while (end < s.size() && (std::isalnum(static_cast<unsigned char>(s[end])) || s[end] == '_'))
      ++end;
    const char* v = std::getenv(s.substr(start, end - start).c_str());
    out += v ? v : "";
    // Set back one place because the loop's ++i moves to the first character after the name.
    i = end - 1;
  }
  return out;
}

struct Action {
  std::string verb;
  int id = 0;
  long long number = 0;
  std::wstring text;
  bool byText = false;
};

// Runs the actions in order against the live dialog. A failed expectation is reported through
// d.Fail and the later actions still run.
void RunActions(const std::vector<Action>& actions, DialogDriver& d) {
  auto expect = [&d](bool ok, const Action& a, const std::string& got) {
    if (!ok) d.Fail(a.verb + " " + std::to_string(a.id) + " failed: got " + got);
  };
  for (const Action& a : actions) {
    if (a.verb == "click")
      d.Click(a.id);
    else if (a.verb == "check")
      d.Check(a.id, static_cast<int>(a.number));
    else if (a.verb == "select" && a.byText)
      d.SelectText(a.id, a.text);
    else if (a.verb == "select")
      d.Select(a.id, static_cast<int>(a.number));
    else if (a.verb == "type")
      d.Type(a.id, a.text);
    else if (a.verb == "ok")
      d.Ok();
    else if (a.verb == "cancel")
      d.Cancel();
    else if (a.verb == "enter")
      d.Enter();
    else if (a.verb == "escape")
      d.Escape();
    else if (a.verb == "close")
      d.Close();
    else if (a.verb == "expect-check") {
      int got = d.GetCheck(a.id);
      expect(got == a.number, a, std::to_string(got));
    } else if (a.verb == "expect-enabled") {
      bool got = d.IsEnabled(a.id);
      expect(got == (a.number != 0), a, got ? "1" : "0");
    } else if (a.verb == "expect-text") {
      std::wstring got = d.GetText(a.id);
      expect(got == a.text, a, ToUtf8(got));
    } else if (a.verb == "expect-selection") {
      int got = d.GetSelection(a.id);
      expect(got == a.number, a, std::to_string(got));
    } else if (a.verb == "expect-count") {
      auto got = static_cast<long long>(d.GetItems(a.id).size());
      expect(got == a.number, a, std::to_string(got));
    }
  }
}

class Parser {
public:
  explicit Parser(ScriptQueue& target) : q_(target) {}

  bool Line(const std::vector<Token>& t, std::string& error) {
    const std::string& verb = t[0].text;
    // Filling the shared vector here also fills the one the queued DialogActions captured at the
    // "dialog" line, so the actions reach the queue after the entry itself.
    if (inDialog_ && verb == "end") {
      *dialogActions_ = std::move(actions_);
      actions_.clear();
      inDialog_ = false;
      return true;
    }
    // Inside a dialog "select <id> ..." picks a list entry; "select cancel|empty|..." stays
    // the answer to a selection the dialog asks for.
    long long id = 0;
    // A numeric first argument marks a control selection, such as "select 1001 2". "select cancel"
    // fails ToInt and so stays a selection answer.
    bool controlSelect = verb == "select" && t.size() > 1 && ToInt(t[1].text, id);
    // Inside a block, entry verbs other than dialog are queued as ordinary answers right after the
    // dialog, for what the dialog opens while it runs.
    if (inDialog_ && (!IsEntry(verb) || controlSelect)) return DialogAction(t, error);
    if (inDialog_ && verb == "dialog") {
      error = "a dialog inside a dialog block is not supported";
      return false;
    }
    return Entry(t, error);
  }

  // Called after the last line; an open block is an error that carries no line number.
  bool Done(std::string& error) {
    if (inDialog_) error = "dialog block without end";
    return !inDialog_;
  }

private:
  static bool IsEntry(const std::string& verb) {
    return verb == "message-box" || verb == "file-dialog" || verb == "dialog" || verb == "about" ||
           verb == "pick" || verb == "select";
  }

  bool Entry(const std::vector<Token>& t, std::string& error) {
    const std::string& verb = t[0].text;
    if (verb == "message-box") return MessageBoxLine(t, error);
    if (verb == "file-dialog") {
      // An unquoted "cancel" is the cancel form; "cancel" in quotes is taken as a path.
      if (t.size() != 2) return Bad("file-dialog takes a path or cancel", error);
      if (!t[1].quoted && t[1].text == "cancel")
        q_.FileDialogCancel();
      else
        q_.FileDialog(FromUtf8(ExpandEnv(t[1].text)));
      return true;
    }
    if (verb == "dialog") return DialogLine(t, error);
    if (verb == "about") {
      q_.About();
      return true;
    }
    if (verb == "pick") return PickLine(t, error);
    if (verb == "select") return SelectLine(t, error);
    return Bad("unknown line '" + verb + "'", error);
  }

  // Words apply left to right, so the last button word wins: "message-box yes 3" answers 3. The
  // words ok, cancel, yes and no map to the Windows ids 1, 2, 6 and 7.
  bool MessageBoxLine(const std::vector<Token>& t, std::string& error) {
    int button = 1;
    std::wstring caption;
    for (std::size_t i = 1; i < t.size(); ++i) {
      const std::string& s = t[i].text;
      long long n;
      if (s == "ok")
        button = 1;
      else if (s == "cancel")
        button = 2;
      else if (s == "yes")
        button = 6;
      else if (s == "no")
        button = 7;
      else if (s.rfind("caption=", 0) == 0)
        caption = FromUtf8(s.substr(8));
      else if (ToInt(s, n))
        button = static_cast<int>(n);
      else
        return Bad("message-box: unknown word '" + s + "'", error);
    }
    q_.AnswerMessageBox(button, caption);
    return true;
  }

  bool DialogLine(const std::vector<Token>& t, std::string& error) {
    if (t.size() < 2 || t.size() > 3) return Bad("dialog takes an id or a caption", error);
    long long id = 0;
    // A quoted number is a caption, not an id: dialog "12" matches a dialog whose caption is 12.
    bool byId = !t[1].quoted && ToInt(t[1].text, id);
    bool fails = t.size() == 3 && t[2].text == "fails";
    if (t.size() == 3 && !fails) return Bad("dialog: unknown word '" + t[2].text + "'", error);
    if (fails) {
      // A failing dialog opens no block, so no "end" follows it.
      if (!byId) return Bad("dialog ... fails needs an id", error);
      q_.DialogFails(static_cast<int>(id));
      return true;
    }
    // The vector is shared because the lambda must be queued now, while its actions are only known
    // at "end".
    dialogActions_ = std::make_shared<std::vector<Action>>();
    auto actions = dialogActions_;
    DialogActions run = [actions](DialogDriver& d) { RunActions(*actions, d); };
    if (byId)
      q_.Dialog(static_cast<int>(id), run);
    else
      q_.DialogCaption(FromUtf8(t[1].text), run);
    inDialog_ = true;
    return true;
  }

  bool DialogAction(const std::vector<Token>& t, std::string& error) {
    Action a;
    a.verb = t[0].text;
    static const char* noArgs[] = {"ok", "cancel", "enter", "escape", "close"};
    for (const char* v : noArgs) {
      if (a.verb == v) {
        if (t.size() != 1) return Bad(a.verb + " takes nothing", error);
        actions_.push_back(a);
        return true;
      }
    }
    long long id = 0;
    // Every action other than the no-argument ones has a numeric control id as its second word.
    if (t.size() < 2 || !ToInt(t[1].text, id)) return Bad(a.verb + " needs a control id", error);
    a.id = static_cast<int>(id);
    if (a.verb == "click") {
      if (t.size() != 2) return Bad("click takes one id", error);
    } else if (a.verb == "type" || a.verb == "expect-text") {
      if (t.size() != 3) return Bad(a.verb + " takes an id and a text", error);
      a.text = FromUtf8(t[2].text);
    } else if (a.verb == "select" && t.size() == 3 && t[2].quoted) {
      a.byText = true;
      a.text = FromUtf8(t[2].text);
    } else if (a.verb == "check" || a.verb == "select" || a.verb == "expect-check" ||
               a.verb == "expect-enabled" || a.verb == "expect-selection" ||
               a.verb == "expect-count") {
      if (t.size() != 3 || !ToInt(t[2].text, a.number))
        return Bad(a.verb + " takes an id and a number", error);
    } else {
      return Bad("unknown dialog action '" + a.verb + "'", error);
    }
    actions_.push_back(a);
    return true;
  }

  bool PickLine(const std::vector<Token>& t, std::string& error) {
    PickAnswer p;
    long long n = 0;
    if (t.size() == 2 && t[1].text == "miss")
      p.kind = PickAnswer::Miss;
    else if (t.size() == 2 && t[1].text == "cancel")
      p.kind = PickAnswer::Cancel;
    else if (t.size() == 3 && t[1].text == "code" && ToInt(t[2].text, n)) {
      p.kind = PickAnswer::Code;
      p.code = static_cast<int>(n);
    } else if (t.size() == 5 && t[1].text == "entity" && ToInt(t[2].text, n) && t[3].text == "at") {
      p.kind = PickAnswer::Entity;
      p.entity = n;
      std::istringstream xyz(t[4].text);
      char c1 = 0, c2 = 0;
      // The point must be one token with no spaces, such as 1.5,2,-3. A missing comma, or any
      // other separator, fails.
      if (!(xyz >> p.point[0] >> c1 >> p.point[1] >> c2 >> p.point[2]) || c1 != ',' || c2 != ',')
        return Bad("pick entity: the point is x,y,z", error);
    } else {
      return Bad("pick takes miss, cancel, code N or entity ID at X,Y,Z", error);
    }
    q_.Pick(p);
    return true;
  }

  bool SelectLine(const std::vector<Token>& t, std::string& error) {
    SelectAnswer s;
    if (t.size() == 2 && t[1].text == "cancel")
      s.kind = SelectAnswer::Cancel;
    else if (t.size() == 2 && t[1].text == "empty")
      s.kind = SelectAnswer::Empty;
    else if (t.size() == 3 && t[1].text == "class") {
      s.kind = SelectAnswer::Class;
      s.className = FromUtf8(t[2].text);
    } else if (t.size() >= 3 && t[1].text == "ids") {
      s.kind = SelectAnswer::Ids;
      for (std::size_t i = 2; i < t.size(); ++i) {
        long long n;
        if (!ToInt(t[i].text, n)) return Bad("select ids takes numbers", error);
        s.ids.push_back(n);
      }
    } else {
      return Bad("select takes cancel, empty, class NAME or ids ...", error);
    }
    q_.Select(s);
    return true;
  }

  static bool Bad(const std::string& why, std::string& error) {
    error = why;
    return false;
  }

  ScriptQueue& q_;
  bool inDialog_ = false;
  std::vector<Action> actions_;
  std::shared_ptr<std::vector<Action>> dialogActions_;
};

} // namespace

bool ScriptQueue::LoadText(const std::string& text, std::string* error) {
  // Marked as used even if the text then fails to parse.
  scripted_ = true;
  // Parsed into a scratch queue first, so that a bad script adds nothing.
  ScriptQueue scratch;
  Parser parser(scratch);
  std::istringstream in(text);
  std::string line, why;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    std::vector<Token> tokens;
    bool ok = Tokenize(line, tokens, why);
    // Skips blank lines and lines whose first word starts with #. An unquoted token is never
    // empty, so text[0] exists.
    if (ok && (tokens.empty() || (!tokens[0].quoted && tokens[0].text[0] == '#'))) continue;
    if (ok) ok = parser.Line(tokens, why);
    if (!ok) {
      if (error) *error = "line " + std::to_string(number) + ": " + why;
      return false;
    }
  }
  if (!parser.Done(why)) {
    if (error) *error = why;
    return false;
  }
  // scratch took nothing, so this moves every parsed entry in order onto the end of this queue,
  // after anything already queued.
  for (std::size_t i = scratch.next_; i < scratch.queue_.size(); ++i)
    queue_.push_back(std::move(scratch.queue_[i]));
  return true;
}

} // namespace bvkui
