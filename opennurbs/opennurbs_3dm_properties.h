// ON_3dmProperties: the properties section of an archive (revision history, notes, preview
// image, application), with its parts ON_3dmRevisionHistory, ON_3dmNotes, ON_3dmApplication.
#pragma once

#include <ctime>

#include "opennurbs_bitmap.h"
#include "opennurbs_string.h"

class ON_BinaryArchive;

class ON_3dmRevisionHistory {
public:
  ON_3dmRevisionHistory();

  void Default();
  // Written only when it has a last-edit time.
  bool IsValid() const;
  // Starts a new revision now (UTC) by the given user; the first one also sets the creation.
  int NewRevision(const wchar_t* user_name = nullptr);

  bool Write(ON_BinaryArchive& archive) const;
  bool Read(ON_BinaryArchive& archive);

  ON_wString m_sCreatedBy;
  ON_wString m_sLastEditedBy;
  struct tm m_create_time;
  struct tm m_last_edit_time;
  int m_revision_count = 0;
};

class ON_3dmNotes {
public:
  void Default() { *this = ON_3dmNotes(); }
  bool IsValid() const { return !m_notes.IsEmpty(); }

  bool Write(ON_BinaryArchive& archive) const;
  bool Read(ON_BinaryArchive& archive);

  bool m_bVisible = false;
  bool m_bHTML = false;
  ON_wString m_notes;
  int m_window_left = 0;
  int m_window_top = 0;
  int m_window_right = 0;
  int m_window_bottom = 0;
};

class ON_3dmApplication {
public:
  void Default() { *this = ON_3dmApplication(); }
  bool IsValid() const { return !m_application_name.IsEmpty(); }

  bool Write(ON_BinaryArchive& archive) const;
  bool Read(ON_BinaryArchive& archive);

  ON_wString m_application_name;
  ON_wString m_application_URL;
  ON_wString m_application_details;
};

class ON_3dmProperties {
public:
  void Default();

  // The records inside the properties table (reading consumes its end-of-table chunk, writing
  // leaves it to the table's end). Reading reports the toolkit version stored by the file's writer
  // (0 when absent); writing stores the given one.
  bool Read(ON_BinaryArchive& archive, int* opennurbs_version = nullptr);
  bool Write(ON_BinaryArchive& archive, int opennurbs_version) const;

  ON_3dmRevisionHistory m_RevisionHistory;
  ON_3dmNotes m_Notes;
  ON_WindowsBitmap m_PreviewImage;
  ON_3dmApplication m_Application;
};
