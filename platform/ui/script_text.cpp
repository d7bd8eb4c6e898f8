// Reading a script of answers from text (the form hostsim takes with --ui-script).
#include "bvkui.h"

namespace bvkui {

bool ScriptQueue::LoadText(const std::string&, std::string* error) {
  if (error) *error = "script text is not read yet";
  return false;
}

} // namespace bvkui
