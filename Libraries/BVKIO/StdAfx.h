// Precompiled header of the geometry-file library: the framework, the Windows names and the
// 3DM toolkit, in the order every source of the library expects them.
#pragma once

#include <windows.h>
#include <tchar.h>
#include <afxwin.h>

#include "opennurbs.h"
