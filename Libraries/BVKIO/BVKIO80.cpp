// The library's shell: its one application object, and the list of the library's file-scope
// objects (BVKIOStatics.h) that puts theApp after the read and write models. The framework's DLL
// entry then calls InitInstance once.
#include "StdAfx.h"

#include "BVKIO80.h"
#include "BVKIOStatics.h"

#include <cstdio>

BEGIN_MESSAGE_MAP(CBVKIO80App, CWinApp)
END_MESSAGE_MAP()

// No application name: message boxes of the library take the caller's caption.
CBVKIO80App::CBVKIO80App() : CWinApp(nullptr) {}

CBVKIO80App::~CBVKIO80App() {}

BOOL CBVKIO80App::InitInstance() {
  CWinApp::InitInstance();
  return TRUE;
}

// The order test's build of the library reports, through a marker after each object, when the
// object was constructed and when it was destroyed.
#ifdef BVKIO_TRACE_STATICS
namespace {
struct StaticTrace {
  explicit StaticTrace(const char* name) : m_name(name) { std::fprintf(stderr, "%s constructed\n", name); }
  ~StaticTrace() { std::fprintf(stderr, "%s destroyed\n", m_name); }
  const char* m_name;
};
} // namespace
#define BVKIO_STATIC(type, name)                                                                  \
  type name;                                                                                       \
  static StaticTrace name##_trace(#name)
#else
#define BVKIO_STATIC(type, name) type name
#endif

// The library's file-scope objects, in the order of their construction. theApp is found by the
// framework through the library's module state, never by name.
BVKIO_STATIC(ONX_Model, m_readModel);
static BVKIO_STATIC(CBVKIO80App, theApp);
