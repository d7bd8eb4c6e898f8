// Run-time classes and heap of the host API stand-in, and the application message codes.
#pragma once

#include "arx/ArxBase.h"

// Copying is deleted, so each descriptor exists once, as the function-local static that
// ARXSIM_DEFINE_MEMBERS builds, and the pointers handed out by desc() all name that one object.
class ARXSIM_API AcRxClass {
public:
  AcRxClass(const ACHAR* name, AcRxClass* parent, const char* dxfName = "");
  AcRxClass(const AcRxClass&) = delete;
  AcRxClass& operator=(const AcRxClass&) = delete;
  const ACHAR* name() const { return m_name; }
  AcRxClass* myParent() const { return m_parent; }
  // The DXF type name a selection filter matches ("POINT", "LINE", ...).
  const char* dxfName() const { return m_dxfName; }
  bool isDerivedFrom(const AcRxClass* other) const;

private:
  const ACHAR* m_name;
  AcRxClass* m_parent;
  const char* m_dxfName;
};

class ARXSIM_API AcRxObject {
public:
  virtual ~AcRxObject();
  static AcRxClass* desc();
  virtual AcRxClass* isA() const;
  // Asks the dynamic class through the virtual isA(), so the test answers for the real type even
  // when called through a base pointer.
  bool isKindOf(const AcRxClass* c) const { return isA()->isDerivedFrom(c); }
  // Every object is an AcRxObject, so this cast only strips const; classes using
  // ARXSIM_DECLARE_MEMBERS get their own cast that checks isKindOf and answers null for null or
  // foreign input.
  static AcRxObject* cast(const AcRxObject* p) { return const_cast<AcRxObject*>(p); }
};

// Declares the run-time class members of a class; the matching definition names its parent.
#define ARXSIM_DECLARE_MEMBERS(CLS)                                                                \
public:                                                                                            \
  static AcRxClass* desc();                                                                        \
  AcRxClass* isA() const override;                                                                 \
  static CLS* cast(const AcRxObject* p) {                                                          \
    return (p && p->isKindOf(CLS::desc())) ? static_cast<CLS*>(const_cast<AcRxObject*>(p))         \
                                           : nullptr;                                              \
  }

// The two levels let the argument be expanded first, so the L prefix pastes onto the finished
// string literal: with CLS = AcDbLine, ARXSIM_WIDEN(#CLS) gives L"AcDbLine".
#define ARXSIM_WIDEN2(x) L##x
#define ARXSIM_WIDEN(x) ARXSIM_WIDEN2(x)
// The descriptor is a function-local static built on the first desc() call, after PARENT::desc()
// has built the parent's, so the parent chain exists whatever order the modules' static objects
// are built in.
#define ARXSIM_DEFINE_MEMBERS(CLS, PARENT, DXF)                                                    \
  AcRxClass* CLS::desc() {                                                                         \
    static AcRxClass theClass(ARXSIM_WIDEN(#CLS), PARENT::desc(), DXF);                            \
    return &theClass;                                                                              \
  }                                                                                                \
  AcRxClass* CLS::isA() const {                                                                    \
    return CLS::desc();                                                                            \
  }

// Every host object comes from the host's heap; the stand-in counts what is live.
class ARXSIM_API AcHeapOperators {
public:
  static void* operator new(size_t size);
  static void operator delete(void* p);
  static void* operator new[](size_t size);
  static void operator delete[](void* p);
  // The placement forms only hand back the storage they are given; this operator delete is the one
  // the language calls if a constructor throws during placement new, and it releases nothing.
  static void* operator new(size_t, void* place) { return place; }
  static void operator delete(void*, void*) {}
};

ARXSIM_API void* acad_malloc(size_t size);
ARXSIM_API void acad_free(void* p);

namespace AcRx {
// These codes cross the module boundary as raw numbers to acrxEntryPoint, so each value is written
// out instead of being left to declaration order.
enum AppMsgCode {
  kNullMsg = 0,
  kInitAppMsg = 1,
  kUnloadAppMsg = 2,
  kLoadDwgMsg = 3,
  kUnloadDwgMsg = 4,
  kInvkSubrMsg = 5,
  kCfgMsg = 6,
  kEndMsg = 7,
  kQuitMsg = 8,
  kSaveMsg = 9,
  kDependencyMsg = 10,
  kNoDependencyMsg = 11,
  kOleUnloadAppMsg = 12,
  kPreQuitMsg = 13,
  kInitDialogMsg = 14,
  kEndDialogMsg = 15
};
enum AppRetCode { kRetOK = 0, kRetError = 3 };
} // namespace AcRx
