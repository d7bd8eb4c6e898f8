// ON_3dmProperties and its parts: the properties table of archives 2 and 3.
#include "opennurbs_3dm_properties.h"

#include <cstring>

#include "opennurbs_archive.h"

namespace {
// A zeroed tm has tm_year 0, which is exactly what ON_3dmRevisionHistory::IsValid rejects.
struct tm ZeroTime() {
  struct tm t;
  std::memset(&t, 0, sizeof(t));
  return t;
}

// Accepts major 1 with any minor; the version is read and nothing else is checked.
bool ReadVersion10(ON_BinaryArchive& archive) {
  int major = 0, minor = 0;
  return archive.Read3dmChunkVersion(&major, &minor) && major == 1;
}

// Writes one record chunk around the given body.
template <class Body> bool WriteRecord(ON_BinaryArchive& archive, unsigned int tcode, Body body) {
  // Opens a chunk with header value 0 and runs the body. It always closes the chunk, even when the
  // body fails, so chunk nesting stays balanced. The result is false if either step fails.
  if (!archive.BeginWrite3dmChunk(tcode, 0)) return false;
  const bool ok = body();
  return archive.EndWrite3dmChunk() && ok;
}
} // namespace

ON_3dmRevisionHistory::ON_3dmRevisionHistory() {
  Default();
}

void ON_3dmRevisionHistory::Default() {
  m_sCreatedBy.Empty();
  m_sLastEditedBy.Empty();
  m_create_time = ZeroTime();
  m_last_edit_time = ZeroTime();
  m_revision_count = 0;
}

// tm_year counts years since 1900, so a history that was never edited (year 0) fails.
// ON_3dmProperties::Write then omits the record until NewRevision runs.
bool ON_3dmRevisionHistory::IsValid() const {
  return m_last_edit_time.tm_year > 0;
}

// Treats a count of zero or less as a fresh history and sets the creation time and author. For
// example, count 0 returns 1 and sets the creation fields; count 4 returns 5 and leaves them
// alone; count -2 is reset and returns 1.
int ON_3dmRevisionHistory::NewRevision(const wchar_t* user_name) {
  const time_t now = time(nullptr);
  struct tm utc = ZeroTime();
  // The result is unchecked; if conversion fails, utc stays all-zero and the history stays
  // invalid.
  gmtime_r(&now, &utc);
  m_last_edit_time = utc;
  m_sLastEditedBy = user_name ? user_name : L"";
  if (m_revision_count <= 0) {
    m_revision_count = 0;
    m_create_time = utc;
    m_sCreatedBy = m_sLastEditedBy;
  }
  return ++m_revision_count;
}

bool ON_3dmRevisionHistory::Write(ON_BinaryArchive& archive) const {
  // Field order shared with Read.
  return archive.Write3dmChunkVersion(1, 0) && archive.WriteString(m_sCreatedBy) &&
         archive.WriteTime(m_create_time) && archive.WriteString(m_sLastEditedBy) &&
         archive.WriteTime(m_last_edit_time) && archive.WriteInt(m_revision_count);
}

bool ON_3dmRevisionHistory::Read(ON_BinaryArchive& archive) {
  // Fields not reached by a failed read keep their defaults.
  Default();
  return ReadVersion10(archive) && archive.ReadString(m_sCreatedBy) &&
         archive.ReadTime(m_create_time) && archive.ReadString(m_sLastEditedBy) &&
         archive.ReadTime(m_last_edit_time) && archive.ReadInt(&m_revision_count);
}

bool ON_3dmNotes::Write(ON_BinaryArchive& archive) const {
  // Booleans are stored as ints 1 or 0.
  return archive.Write3dmChunkVersion(1, 0) && archive.WriteInt(m_bHTML ? 1 : 0) &&
         archive.WriteString(m_notes) && archive.WriteInt(m_bVisible ? 1 : 0) &&
         archive.WriteInt(m_window_left) && archive.WriteInt(m_window_top) &&
         archive.WriteInt(m_window_right) && archive.WriteInt(m_window_bottom);
}

bool ON_3dmNotes::Read(ON_BinaryArchive& archive) {
  Default();
  int html = 0, visible = 0;
  if (!ReadVersion10(archive) || !archive.ReadInt(&html) || !archive.ReadString(m_notes) ||
      !archive.ReadInt(&visible) || !archive.ReadInt(&m_window_left) ||
      !archive.ReadInt(&m_window_top) || !archive.ReadInt(&m_window_right) ||
      !archive.ReadInt(&m_window_bottom))
    return false;
  // Any nonzero stored int counts as true.
  m_bHTML = html != 0;
  m_bVisible = visible != 0;
  return true;
}

bool ON_3dmApplication::Write(ON_BinaryArchive& archive) const {
  return archive.Write3dmChunkVersion(1, 0) && archive.WriteString(m_application_name) &&
         archive.WriteString(m_application_URL) && archive.WriteString(m_application_details);
}

bool ON_3dmApplication::Read(ON_BinaryArchive& archive) {
  Default();
  return ReadVersion10(archive) && archive.ReadString(m_application_name) &&
         archive.ReadString(m_application_URL) && archive.ReadString(m_application_details);
}

void ON_3dmProperties::Default() {
  m_RevisionHistory.Default();
  m_Notes.Default();
  m_PreviewImage.Destroy();
  m_Application.Default();
}

// Loops over record chunks until the end-of-table chunk. A failure to open a chunk, close it, or
// decode its body returns false. The toolkit version lives in a chunk header value, not in a body.
bool ON_3dmProperties::Read(ON_BinaryArchive& archive, int* opennurbs_version) {
  Default();
  if (opennurbs_version) *opennurbs_version = 0;
  for (;;) {
    unsigned int tcode = 0;
    int value = 0;
    if (!archive.BeginRead3dmChunk(&tcode, &value)) return false;
    bool ok = true;
    switch (tcode) {
    case TCODE_ENDOFTABLE:
      // Closing here consumes the end-of-table chunk, so the caller continues after the table.
      return archive.EndRead3dmChunk();
    case TCODE_PROPERTIES_OPENNURBS_VERSION:
      if (opennurbs_version) *opennurbs_version = value;
      break;
    case TCODE_PROPERTIES_REVISIONHISTORY:
      ok = m_RevisionHistory.Read(archive);
      break;
    case TCODE_PROPERTIES_NOTES:
      ok = m_Notes.Read(archive);
      break;
    case TCODE_PROPERTIES_PREVIEWIMAGE:
      // Both preview forms load into the same bitmap; if a file holds both, the later record wins.
      ok = m_PreviewImage.ReadUncompressed(archive);
      break;
    case TCODE_PROPERTIES_COMPRESSED_PREVIEWIMAGE:
      ok = m_PreviewImage.ReadCompressed(archive);
      break;
    case TCODE_PROPERTIES_APPLICATION:
      ok = m_Application.Read(archive);
      break;
    default:
      break; // unknown records are skipped by their length
    }
    // The chunk is closed before the body result is checked, so a bad body still leaves the
    // archive at the next chunk boundary before false is returned.
    if (!archive.EndRead3dmChunk() || !ok) return false;
  }
}

bool ON_3dmProperties::Write(ON_BinaryArchive& archive, int opennurbs_version) const {
  // The version is always written first, as the header value of a chunk with an empty body. The
  // other records follow only when valid or non-empty. The preview is always written compressed,
  // whatever form it was read in.
  if (!archive.BeginWrite3dmChunk(TCODE_PROPERTIES_OPENNURBS_VERSION, opennurbs_version) ||
      !archive.EndWrite3dmChunk())
    return false;
  if (m_RevisionHistory.IsValid() && !WriteRecord(archive, TCODE_PROPERTIES_REVISIONHISTORY,
                                                  [&] { return m_RevisionHistory.Write(archive); }))
    return false;
  if (m_Notes.IsValid() &&
      !WriteRecord(archive, TCODE_PROPERTIES_NOTES, [&] { return m_Notes.Write(archive); }))
    return false;
  if (!m_PreviewImage.IsEmpty() &&
      !WriteRecord(archive, TCODE_PROPERTIES_COMPRESSED_PREVIEWIMAGE,
                   [&] { return m_PreviewImage.WriteCompressed(archive); }))
    return false;
  return !m_Application.IsValid() || WriteRecord(archive, TCODE_PROPERTIES_APPLICATION,
                                                 [&] { return m_Application.Write(archive); });
}
