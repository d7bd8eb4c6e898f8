// ON_UUID: the 16-byte Windows GUID layout, shared with the platform layer's GUID type,
// and the uuid helpers (nil test, compare, create, text form).
#pragma once

#include "opennurbs_defines.h"

// The platform layer declares the same struct under the same guard, so both name one type.
#ifndef GUID_DEFINED
#define GUID_DEFINED
typedef struct _GUID {
  uint32_t Data1;
  uint16_t Data2;
  uint16_t Data3;
  uint8_t Data4[8];
} GUID;
#endif

typedef struct _GUID ON_UUID;

extern const ON_UUID ON_nil_uuid;

bool ON_UuidIsNil(const ON_UUID& uuid);
bool ON_UuidIsNotNil(const ON_UUID& uuid);

// -1, 0 or +1; orders by Data1, Data2, Data3, then Data4 bytes. Null pointers sort first.
int ON_UuidCompare(const ON_UUID& a, const ON_UUID& b);
int ON_UuidCompare(const ON_UUID* a, const ON_UUID* b);

// A fresh random (version 4) uuid. Returns false only if no randomness was available.
bool ON_CreateUuid(ON_UUID& uuid);

// Parses "8-4-4-4-12" hex text, with or without surrounding braces. Unparsable text gives
// the nil uuid.
ON_UUID ON_UuidFromString(const char* s);
ON_UUID ON_UuidFromString(const wchar_t* s);

// Writes the lowercase 8-4-4-4-12 form (36 characters plus the terminator) into s, which
// must hold at least 37 characters; returns s.
char* ON_UuidToString(const ON_UUID& uuid, char* s);
wchar_t* ON_UuidToString(const ON_UUID& uuid, wchar_t* s);

class ON_String;
class ON_wString;
const char* ON_UuidToString(const ON_UUID& uuid, ON_String& s);
const wchar_t* ON_UuidToString(const ON_UUID& uuid, ON_wString& s);

// Windows' own header defines equality for GUIDs under this guard; the platform layer
// must test it too so that only one definition exists.
#ifndef _SYS_GUID_OPERATOR_EQ_
#define _SYS_GUID_OPERATOR_EQ_
inline bool operator==(const struct _GUID& a, const struct _GUID& b) {
  return 0 == ON_UuidCompare(a, b);
}
inline bool operator!=(const struct _GUID& a, const struct _GUID& b) {
  return 0 != ON_UuidCompare(a, b);
}
#endif

// Strict ordering, for sorting and map keys.
struct ON_UuidLess {
  bool operator()(const ON_UUID& a, const ON_UUID& b) const { return ON_UuidCompare(a, b) < 0; }
};
