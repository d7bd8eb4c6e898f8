// Test helpers for the annotation and instance tests: write an object's class record into a
// memory archive of a given version and read it back.
#pragma once

#include "opennurbs.h"

#include <memory>
#include <vector>

namespace annot_test {

// The bytes of one class record (as WriteObject makes it) in an archive of version.
inline std::vector<unsigned char> WriteRecord(const ON_Object& obj, int version) {
  ON_BinaryArchiveBuffer out(ON::write3dm);
  out.SetArchive3dmVersion(version);
  if (!out.WriteObject(obj)) return {};
  return std::vector<unsigned char>(out.Buffer(), out.Buffer() + out.SizeOfBuffer());
}

// Reads one class record back; null when the read fails or the class is unknown.
inline std::unique_ptr<ON_Object> ReadRecord(const std::vector<unsigned char>& bytes, int version) {
  ON_BinaryArchiveBuffer in(ON::read3dm, bytes.data(), bytes.size());
  in.SetArchive3dmVersion(version);
  ON_Object* obj = nullptr;
  const int rc = in.ReadObject(&obj);
  std::unique_ptr<ON_Object> owned(obj);
  if (rc != 1) return nullptr;
  return owned;
}

// Write then read; the read object is of class T or the result is null.
template <class T> std::unique_ptr<T> RoundTrip(const ON_Object& obj, int version) {
  std::unique_ptr<ON_Object> back = ReadRecord(WriteRecord(obj, version), version);
  if (!back || !T::Cast(back.get())) return nullptr;
  return std::unique_ptr<T>(static_cast<T*>(back.release()));
}

inline ON_UUID Uuid(const char* text) {
  return ON_UuidFromString(text);
}

} // namespace annot_test
