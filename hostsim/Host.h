// The host simulator's core: one drawing, the plug-in loaded as the host loads an application,
// application messages, commands run by name with the contract checks after each, the
// transcript and the drawing dump. The program (main.cpp) and in-process tests drive it.
#pragma once

#include <string>
#include <vector>

#include "arx/arxsim_host.h"

namespace hostsim {

class Host {
public:
  // A fresh host: an empty default drawing as the working database, no commands, no
  // breaches or faults, the program's framework state named appName (the caption of the
  // framework's message boxes).
  explicit Host(const std::wstring& appName = L"AutoCAD");
  ~Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  // dlopen (a path without a folder names a file in the current folder); the module's static
  // objects and DLL entry run here. The module must answer this host's API version; then it
  // gets kInitAppMsg.
  bool Load(const std::string& path);
  // kUnloadAppMsg, then dlclose.
  bool Unload();
  // Any application message; answers whether the module answered kRetOK.
  bool Message(int code);
  // Runs a command as typed on the command line, then checks what it left behind: open or
  // leaked objects, the resource-handle stack, the framework's resource handle and module
  // state, selection sets, iterators.
  bool Command(const std::wstring& name);
  bool ExpectCommand(const std::wstring& name, bool known);

  // Ends the run: answers still queued in a strict script become failures.
  void Finish();
  std::string Dump() const;
  std::string Transcript() const;
  // Contract breaches, script failures and failed actions, in the order they happened.
  std::vector<std::string> Failures() const;
  bool Ok() const { return Failures().empty(); }
  AcDbDatabase* Database() const { return m_db; }

private:
  void Fail(const std::string& why);
  void CheckAfter(const std::string& action, size_t firstBreach);

  AcDbDatabase* m_db = nullptr;
  void* m_module = nullptr;
  AcRx::AppRetCode (*m_entry)(AcRx::AppMsgCode, void*) = nullptr;
  std::vector<std::string> m_failures;
};

} // namespace hostsim
