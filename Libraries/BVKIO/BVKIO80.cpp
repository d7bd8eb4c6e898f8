// The library's shell: its one application object. This file is linked last among the
// library's own sources, so theApp is constructed after the read and write models and
// destroyed before them; the framework's DLL entry then calls InitInstance once.
#include "StdAfx.h"

#include "BVKIO80.h"

BEGIN_MESSAGE_MAP(CBVKIO80App, CWinApp)
END_MESSAGE_MAP()

// No application name: message boxes of the library take the caller's caption.
CBVKIO80App::CBVKIO80App() : CWinApp(nullptr) {}

CBVKIO80App::~CBVKIO80App() {}

BOOL CBVKIO80App::InitInstance() {
  CWinApp::InitInstance();
  return TRUE;
}

// Found by the framework through the library's module state, never by name.
static CBVKIO80App theApp;
