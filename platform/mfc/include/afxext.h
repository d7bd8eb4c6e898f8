// Framework extensions: extension modules.
#pragma once
#include "afxwin.h"
#include "afxdllx.h"
