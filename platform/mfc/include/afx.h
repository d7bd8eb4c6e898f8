// The framework core: strings and objects.
#pragma once
#include "afxwin.h"
