// Dialog resources of the wide library: dialogs 3000, 3002 and 3003 in extended templates with "MS
// Shell Dlg" 8. Compiled into that module (it registers itself under the module's handle); the
// controls, ids, texts and initialisation data are the same in all three builds.
#include "afxwin.h"

namespace {
using namespace bvkmfc;

// Controls of dialog 3000, the 3DM export options: the drop-down list 19000 with its label, an
// etched separator, and OK and Cancel. Each entry's last four numbers are its position and size in
// dialog units, inside the 123 by 62 frame given in kDialogs.
static const DialogControlRes kExport3dm[] = {
    {19000, ResKind::ComboBox, nullptr, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 66, 7, 50, 56},
    {IDOK, ResKind::DefPushButton, L"&OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 7, 40, 50, 14},
    {IDCANCEL, ResKind::PushButton, L"&Cancel", BS_PUSHBUTTON | WS_TABSTOP, 66, 40, 50, 14},
    {IDC_STATIC, ResKind::LText, L"3DM version", SS_LEFT | WS_GROUP, 7, 9, 41, 8},
    {IDC_STATIC, ResKind::EtchedLine, nullptr, SS_ETCHEDHORZ, 7, 29, 109, 1},
};
// The two entries are added to list 19000 in this order, so index 0 is "2.0" and index 1 is "3.0";
// reordering them changes what each index means.
static const DialogInitRes kExport3dmInit[] = {{19000, L"2.0"}, {19000, L"3.0"}};

// WS_GROUP on 19001 starts a radio group that 19002 joins, so the two auto radio buttons exclude
// each other. Only the first has WS_TABSTOP: Tab reaches the group once and the arrow keys move
// inside it. The kDialogs entry for 3002 passes no initialisation table.
static const DialogControlRes kExportStl[] = {
    {IDC_STATIC, ResKind::LText, L"File type", SS_LEFT | WS_GROUP, 7, 7, 27, 8},
    {19001, ResKind::AutoRadioButton, L"ASCII", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 55, 7,
     34, 10},
    {19002, ResKind::AutoRadioButton, L"Binary", BS_AUTORADIOBUTTON, 102, 7, 35, 10},
    {IDC_STATIC, ResKind::EtchedLine, nullptr, SS_ETCHEDHORZ, 7, 23, 130, 1},
    {IDOK, ResKind::DefPushButton, L"OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 17, 32, 50, 14},
    {IDCANCEL, ResKind::PushButton, L"Cancel", BS_PUSHBUTTON | WS_TABSTOP, 76, 32, 50, 14},
};

// The ids match the fields of CPointFileDlg: 9000 path (read-only, so the user changes it only
// through 9001 Browse), 9002 preview, 9003 layout, 9004 to 9008 delimiter boxes, 9009 other
// delimiter and 9010 output. Entries are listed in tab order, so the boxes go Tab, Semicolon,
// Comma, Space, Other rather than by id.
static const DialogControlRes kPointFile[] = {
    {9001, ResKind::PushButton, L"&Browse...", BS_PUSHBUTTON | WS_TABSTOP, 262, 20, 50, 13},
    {9002, ResKind::ListBox, nullptr,
     LBS_NOINTEGRALHEIGHT | LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 16, 50, 296, 67},
    {9003, ResKind::ComboBox, nullptr, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 66, 123, 246,
     158},
    {9007, ResKind::AutoCheckBox, L"Tab", BS_AUTOCHECKBOX | WS_TABSTOP, 66, 143, 29, 10},
    {9005, ResKind::AutoCheckBox, L"Semicolon", BS_AUTOCHECKBOX | WS_TABSTOP, 113, 143, 49, 10},
    {9004, ResKind::AutoCheckBox, L"Comma", BS_AUTOCHECKBOX | WS_TABSTOP, 165, 143, 39, 10},
    {9006, ResKind::AutoCheckBox, L"Space", BS_AUTOCHECKBOX | WS_TABSTOP, 215, 143, 37, 10},
    {9008, ResKind::AutoCheckBox, L"Other", BS_AUTOCHECKBOX | WS_TABSTOP, 264, 143, 33, 10},
    {9009, ResKind::Edit, nullptr, ES_LEFT | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 299, 141, 13,
     12},
    {9010, ResKind::ListBox, nullptr,
     LBS_NOINTEGRALHEIGHT | LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 17, 180, 296, 67},
    {IDOK, ResKind::DefPushButton, L"&OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 110, 263, 50, 14},
    {IDCANCEL, ResKind::PushButton, L"&Cancel", BS_PUSHBUTTON | WS_TABSTOP, 168, 263, 50, 14},
    {9000, ResKind::Edit, nullptr, ES_LEFT | ES_AUTOHSCROLL | ES_READONLY | WS_BORDER | WS_TABSTOP,
     66, 20, 189, 12},
    {IDC_STATIC, ResKind::LText, L"Point file name", SS_LEFT | WS_GROUP, 16, 22, 47, 8},
    {IDC_STATIC, ResKind::LText, L"Preview (first 100 lines)", SS_LEFT | WS_GROUP, 16, 38, 76, 8},
    {IDC_STATIC, ResKind::LText, L"Format", SS_LEFT | WS_GROUP, 16, 125, 22, 8},
    {IDC_STATIC, ResKind::LText, L"Delimiters", SS_LEFT | WS_GROUP, 16, 143, 31, 8},
    {IDC_STATIC, ResKind::GroupBox, L"Input", BS_GROUPBOX, 7, 7, 315, 155},
    {IDC_STATIC, ResKind::GroupBox, L"Output (Number, X, Y, Z, Description)", BS_GROUPBOX, 7, 166,
     315, 90},
};
// The eight layouts fill combo 9003 in this order, so their positions are the indices 0..7 that
// m_nFormat ranges over; for example, index 5 is "Number, Northing, Easting, Elevation". Inserting
// or moving an entry shifts every index after it.
static const DialogInitRes kPointFileInit[] = {
    {9003, L"X, Y, Z"},
    {9003, L"Number, X, Y, Z"},
    {9003, L"X, Y, Z, Description"},
    {9003, L"Number, X, Y, Z, Description"},
    {9003, L"Northing, Easting, Elevation"},
    {9003, L"Number, Northing, Easting, Elevation"},
    {9003, L"Northing, Easting, Elevation, Description"},
    {9003, L"Number, Northing, Easting, Elevation, Description"},
};

// BVK_COUNT_OF takes each count from its array, so adding a control or a combo string needs no
// count to be changed by hand. Dialog 3002 passes nullptr and 0 because it has no initialisation
// data.
static const DialogRes kDialogs[] = {
    {3000, L"3DM Export Options", 0, 0, 123, 62,
     DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SHELLFONT, L"MS Shell Dlg", 8, true,
     kExport3dm, BVK_COUNT_OF(kExport3dm), kExport3dmInit, BVK_COUNT_OF(kExport3dmInit)},
    {3002, L"STL Export Options", 0, 0, 144, 54,
     DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SHELLFONT, L"MS Shell Dlg", 8, true,
     kExportStl, BVK_COUNT_OF(kExportStl), nullptr, 0},
    {3003, L"Point File", 0, 0, 329, 284,
     DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SHELLFONT, L"MS Shell Dlg", 8, true,
     kPointFile, BVK_COUNT_OF(kPointFile), kPointFileInit, BVK_COUNT_OF(kPointFileInit)},
};

// The tables sit in an anonymous namespace, so this registration is the only way other code
// reaches them.
BVK_DIALOG_RESOURCES(bvkio80u_dialogs, kDialogs);

} // namespace
