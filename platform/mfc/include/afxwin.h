// The application framework stand-in: objects and message maps, module state and resources,
// the application object, headless windows with modal dialogs and data exchange driven by
// the scripted UI (platform/ui), list and combo boxes, message boxes.
//
// Module state: every module has one (AfxGetStaticModuleState, from bvk_mfc_module_*); the
// program has the process state. The current one is per thread. Resources (dialog templates)
// are looked up through the current module state: first its resource handle, then the
// extension modules chained to it (CDynLinkLibrary).
#pragma once

#include "afxstr.h"
#include "afxres.h"
#include "windows.h"

#include <map>
#include <memory>
#include <vector>

#ifndef BVKMFC_API
#define BVKMFC_API __attribute__((visibility("default")))
#endif
#define PASCAL
#define AFXAPI
#define AFX_DATA
#define AFX_EXT_CLASS __attribute__((visibility("default")))
#define AFX_EXT_API __attribute__((visibility("default")))
#define AFX_EXT_DATA __attribute__((visibility("default")))
#define afx_msg
#define AFX_MANAGE_STATE(p) AFX_MAINTAIN_STATE2 _ctlState(p)
#define ASSERT(x) ((void)0)
#define VERIFY(x) ((void)(x))
#define TRACE(...) ((void)0)
#define UNUSED_ALWAYS(x) ((void)(x))

class CWinApp;
class CWnd;
class CDynLinkLibrary;

// ---------------------------------------------------------------------------------------------
// Module state

struct BVKMFC_API AFX_MODULE_STATE {
  CWinApp* m_pCurrentWinApp = nullptr;
  HINSTANCE m_hCurrentInstanceHandle = nullptr;
  HINSTANCE m_hCurrentResourceHandle = nullptr;
  std::wstring m_appName; // the caption of the framework's message boxes
  BOOL m_bDLL = FALSE;
  std::vector<CDynLinkLibrary*> m_libraryList; // extension modules, in the order they joined
};

BVKMFC_API AFX_MODULE_STATE* AfxGetModuleState();
BVKMFC_API AFX_MODULE_STATE* AfxGetAppModuleState(); // the program's (process) state
// Each module's own static state (defined in that module by bvk_mfc_module_w/_a; hidden, so
// that no module's call binds to another module's state).
__attribute__((visibility("hidden"))) AFX_MODULE_STATE* AfxGetStaticModuleState();

// Makes a module state current for its lifetime and restores the one before.
class BVKMFC_API AFX_MAINTAIN_STATE2 {
public:
  explicit AFX_MAINTAIN_STATE2(AFX_MODULE_STATE* state);
  ~AFX_MAINTAIN_STATE2();
  AFX_MAINTAIN_STATE2(const AFX_MAINTAIN_STATE2&) = delete;
  AFX_MAINTAIN_STATE2& operator=(const AFX_MAINTAIN_STATE2&) = delete;

private:
  AFX_MODULE_STATE* previous_;
};
typedef AFX_MAINTAIN_STATE2 AFX_MAINTAIN_STATE;

BVKMFC_API CWinApp* AfxGetApp();
BVKMFC_API LPCTSTR AfxGetAppName();
BVKMFC_API HINSTANCE AfxGetInstanceHandle();
BVKMFC_API HINSTANCE AfxGetResourceHandle();
BVKMFC_API void AfxSetResourceHandle(HINSTANCE resource);
// The module whose resources hold the dialog `id`: the current resource handle, then the
// current state's extension modules; null when none holds it.
BVKMFC_API HINSTANCE AfxFindDialogResourceHandle(UINT id);

namespace bvkmfc {
BVKMFC_API void SetCurrentModuleState(AFX_MODULE_STATE* state); // null: the process state
BVKMFC_API AFX_MODULE_STATE* CurrentModuleStateOrNull();
// The framework's part of a regular DLL's entry (used by bvk_mfc_regular_dll).
BVKMFC_API BOOL RegularDllAttach(AFX_MODULE_STATE* state, HINSTANCE instance);
BVKMFC_API void RegularDllDetach(AFX_MODULE_STATE* state);
// Depth of the application's wait cursor (CWaitCursor).
BVKMFC_API int WaitCursorDepth();
} // namespace bvkmfc

// ---------------------------------------------------------------------------------------------
// Objects and message maps

class BVKMFC_API CObject {
public:
  virtual ~CObject() = default;

protected:
  CObject() = default;
};

class CCmdTarget;
typedef void (CCmdTarget::*AFX_PMSG)();

struct AFX_MSGMAP_ENTRY {
  UINT nCode; // notification code
  UINT nID;   // control id
  AFX_PMSG pfn;
};

struct AFX_MSGMAP {
  const AFX_MSGMAP* (*pfnGetBaseMap)();
  const AFX_MSGMAP_ENTRY* lpEntries;
};

#define BN_CLICKED 0u
#define EN_CHANGE 0x0300u
#define CBN_SELCHANGE 1u
#define LBN_SELCHANGE 1u

#define DECLARE_MESSAGE_MAP()                                                                      \
protected:                                                                                         \
  static const AFX_MSGMAP* GetThisMessageMap();                                                    \
  const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                     \
  const AFX_MSGMAP* theClass::GetMessageMap() const {                                              \
    return GetThisMessageMap();                                                                    \
  }                                                                                                \
  const AFX_MSGMAP* theClass::GetThisMessageMap() {                                                \
    typedef theClass ThisClass;                                                                    \
    static_assert(sizeof(ThisClass*) != 0, "used by maps without entries");                        \
    typedef baseClass TheBaseClass;                                                                \
    static const AFX_MSGMAP_ENTRY _messageEntries[] = {
#define END_MESSAGE_MAP()                                                                          \
  { 0, 0, nullptr }                                                                                \
  }                                                                                                \
  ;                                                                                                \
  static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]};    \
  return &messageMap;                                                                              \
  }
#define ON_BN_CLICKED(id, memberFxn)                                                               \
  {BN_CLICKED, (UINT)(id), static_cast<AFX_PMSG>(&ThisClass::memberFxn)},
#define ON_EN_CHANGE(id, memberFxn)                                                                \
  {EN_CHANGE, (UINT)(id), static_cast<AFX_PMSG>(&ThisClass::memberFxn)},
#define ON_CBN_SELCHANGE(id, memberFxn)                                                            \
  {CBN_SELCHANGE, (UINT)(id), static_cast<AFX_PMSG>(&ThisClass::memberFxn)},
#define ON_LBN_SELCHANGE(id, memberFxn)                                                            \
  {LBN_SELCHANGE, (UINT)(id), static_cast<AFX_PMSG>(&ThisClass::memberFxn)},

class BVKMFC_API CCmdTarget : public CObject {
public:
  // Runs the handler of the first entry for (code, id) in this class's map or a base's;
  // answers whether one ran.
  bool DispatchNotification(UINT code, UINT id);

protected:
  static const AFX_MSGMAP* GetThisMessageMap();
  virtual const AFX_MSGMAP* GetMessageMap() const;
};

// ---------------------------------------------------------------------------------------------
// The application object

class BVKMFC_API CWinApp : public CCmdTarget {
public:
  explicit CWinApp(LPCTSTR appName = nullptr);
  ~CWinApp() override;
  virtual BOOL InitInstance();
  virtual int ExitInstance();
  void BeginWaitCursor();
  void EndWaitCursor();

  LPCTSTR m_pszAppName = nullptr;
  HINSTANCE m_hInstance = nullptr;

protected:
  DECLARE_MESSAGE_MAP()

private:
  AFX_MODULE_STATE* state_;
  CString name_;
};

class BVKMFC_API CWaitCursor {
public:
  CWaitCursor();
  ~CWaitCursor();
  void Restore() {}
};

// ---------------------------------------------------------------------------------------------
// Headless windows

namespace bvkmfc {
enum class ControlKind {
  Button,
  DefButton,
  CheckBox,
  Radio,
  GroupBox,
  Static,
  Line,
  Edit,
  Combo,
  List
};
struct Control; // a created control (internal)
struct Window;  // a created dialog window (internal)
} // namespace bvkmfc

class BVKMFC_API CWnd : public CCmdTarget {
public:
  CWnd() = default;
  ~CWnd() override;
  HWND GetSafeHwnd() const { return m_hWnd; }
  CWnd* GetDlgItem(int id) const;
  BOOL EnableWindow(BOOL enable = TRUE);
  BOOL IsWindowEnabled() const;
  void SetWindowText(LPCTSTR text);
  void GetWindowText(CString& text) const;
  int GetWindowTextLength() const;
  BOOL UpdateData(BOOL saveAndValidate = TRUE);
  int MessageBox(LPCTSTR text, LPCTSTR caption = nullptr, UINT type = MB_OK);
  virtual void DoDataExchange(class CDataExchange* pDX);

  HWND m_hWnd = nullptr;

protected:
  DECLARE_MESSAGE_MAP()
  friend struct bvkmfc::Window;
};

class BVKMFC_API CDialog : public CWnd {
public:
  explicit CDialog(UINT templateId, CWnd* parent = nullptr);
  explicit CDialog(LPCTSTR templateName, CWnd* parent = nullptr);
  ~CDialog() override;
  virtual INT_PTR DoModal();
  virtual BOOL OnInitDialog();
  void EndDialog(int result);

protected:
  virtual void OnOK();
  virtual void OnCancel();
  DECLARE_MESSAGE_MAP()

  UINT m_nIDHelp = 0;
  CWnd* m_pParentWnd = nullptr;

private:
  friend struct bvkmfc::Window;
  UINT templateId_;
};

class BVKMFC_API CListBox : public CWnd {
public:
  int AddString(LPCTSTR text);
  void ResetContent();
  int GetCount() const;
  int GetText(int index, CString& text) const;
  int GetCurSel() const;
  int SetCurSel(int index);
};

class BVKMFC_API CComboBox : public CWnd {
public:
  int AddString(LPCTSTR text);
  void ResetContent();
  int GetCount() const;
  void GetLBText(int index, CString& text) const;
  int GetCurSel() const;
  int SetCurSel(int index);
};

class BVKMFC_API CButton : public CWnd {
public:
  int GetCheck() const;
  void SetCheck(int check);
};

class BVKMFC_API CEdit : public CWnd {};

// ---------------------------------------------------------------------------------------------
// Data exchange (no validation: nothing in the system validates)

class BVKMFC_API CDataExchange {
public:
  CDataExchange(CWnd* dialog, BOOL saveAndValidate)
      : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog) {}
  BOOL m_bSaveAndValidate;
  CWnd* m_pDlgWnd;
};

BVKMFC_API void DDX_Check(CDataExchange* pDX, int id, int& value);
BVKMFC_API void DDX_Radio(CDataExchange* pDX, int firstId, int& value);
BVKMFC_API void DDX_CBIndex(CDataExchange* pDX, int id, int& index);
BVKMFC_API void DDX_LBIndex(CDataExchange* pDX, int id, int& index);
BVKMFC_API void DDX_Text(CDataExchange* pDX, int id, CString& value);
BVKMFC_API void DDX_Control(CDataExchange* pDX, int id, CWnd& control);

// ---------------------------------------------------------------------------------------------
// Message boxes: the caption is the current module state's application name.

BVKMFC_API int AfxMessageBox(LPCTSTR text, UINT type = MB_OK, UINT helpId = 0);

#include "afxdlgs.h"
