// Dialog resources of the host program itself, with the ids of the plug-in's and the library's
// dialogs (102, 3000, 3002, 3003). A module that shows its dialog without first making its own
// resources current gets one of these instead, and the transcript names the decoy.
#include <afxwin.h>

namespace {
using namespace bvkmfc;

const DialogControlRes kButtons[] = {
    {IDOK, ResKind::DefPushButton, L"OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 10, 40, 50, 14},
    {IDCANCEL, ResKind::PushButton, L"Cancel", BS_PUSHBUTTON | WS_TABSTOP, 70, 40, 50, 14},
};

const DWORD kStyle = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;

const DialogRes kDecoys[] = {
    {102, L"Host decoy 102", 0, 0, 130, 60, kStyle, L"MS Shell Dlg", 8, true, kButtons,
     BVK_COUNT_OF(kButtons), nullptr, 0},
    {3000, L"Host decoy 3000", 0, 0, 130, 60, kStyle, L"MS Shell Dlg", 8, true, kButtons,
     BVK_COUNT_OF(kButtons), nullptr, 0},
    {3002, L"Host decoy 3002", 0, 0, 130, 60, kStyle, L"MS Shell Dlg", 8, true, kButtons,
     BVK_COUNT_OF(kButtons), nullptr, 0},
    {3003, L"Host decoy 3003", 0, 0, 130, 60, kStyle, L"MS Shell Dlg", 8, true, kButtons,
     BVK_COUNT_OF(kButtons), nullptr, 0},
};

BVK_DIALOG_RESOURCES(hostsim_decoys, kDecoys);

} // namespace
