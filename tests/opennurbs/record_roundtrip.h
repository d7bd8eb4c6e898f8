// Archive round trips in memory for the toolkit tests: an object's class record written into
// an archive of a given version, and read back.
#pragma once

#include "opennurbs.h"

#include <memory>
#include <vector>

namespace record_test {

// The bytes of one class record (as WriteObject makes it) in an archive of version; empty
// when the write fails.
inline std::vector<unsigned char> WriteRecord(const ON_Object& obj, int version) {
  ON_BinaryArchiveBuffer out(ON::write3dm);
  out.SetArchive3dmVersion(version);
  if (!out.WriteObject(obj)) return {};
  return std::vector<unsigned char>(out.Buffer(), out.Buffer() + out.SizeOfBuffer());
}

// Reads one class record back; null when the read does not return 1 (failed, or a class
// the toolkit does not know).
inline std::unique_ptr<ON_Object> ReadRecord(const std::vector<unsigned char>& bytes, int version) {
  ON_BinaryArchiveBuffer in(ON::read3dm, bytes.data(), bytes.size());
  in.SetArchive3dmVersion(version);
  ON_Object* obj = nullptr;
  const int rc = in.ReadObject(&obj);
  std::unique_ptr<ON_Object> owned(obj);
  if (rc != 1) return nullptr;
  return owned;
}

// Write then read; null when either step fails.
inline std::unique_ptr<ON_Object> RoundTrip(const ON_Object& obj, int version) {
  const std::vector<unsigned char> bytes = WriteRecord(obj, version);
  if (bytes.empty()) return nullptr;
  return ReadRecord(bytes, version);
}

// Write then read; the read object is of class T or the result is null.
template <class T> std::unique_ptr<T> RoundTrip(const ON_Object& obj, int version) {
  std::unique_ptr<ON_Object> back = RoundTrip(obj, version);
  if (!back || !T::Cast(back.get())) return nullptr;
  return std::unique_ptr<T>(static_cast<T*>(back.release()));
}

} // namespace record_test
