// BVKHPGL: HP-GL plot files. An object writes one plot file at a time for one of ten pen
// plotters (BVKHPGL_Write.cpp), into a new file that replaces the target at EndWrite; the
// static functions read a plot file into lines and circles through a temporary command file
// (BVKHPGL_Read.cpp).
#pragma once

#include "BVKIODefs.h"

#include <afxwin.h>

#include <cstdio>

#include "opennurbs.h"

class BVKIO_API BVKHPGL {
public:
  BVKHPGL();
  // A copy holds the open file of the object it copies, as the assignment does.
  BVKHPGL(const BVKHPGL& other);
  // Lets go of an open file: the last holder of a file that no holder ended abandons it, and
  // the target stays as it was.
  ~BVKHPGL();
  // Copies every member, the open file included: both objects then write the same file, which
  // stays open until the last of its holders lets go (EndWrite, BeginWrite, assignment or
  // destruction). An open file of this object's own is let go of first.
  BVKHPGL& operator=(const BVKHPGL& other);

  // ----- Writing: SetPlotter/SetUnits, BeginWrite, DrawLine/SelectPen, EndWrite --------------
  void SetPlotter(int plotter); // 0..9, see the plotter table; other values: no velocity/epilogue
  // 0 millimetres (40 plotter units each), 1 inches (1016), else `factor` units per model unit.
  void SetUnits(int units, double factor);
  // Ends a file still open, then opens the plot file and writes the prologue. 0 with
  // m_message "Unable to write to target file." when the path is longer than m_path holds or
  // the file cannot be opened.
  int BeginWrite(const CString& path);
  // Forgets the file (nothing when none is open). When this object was its last holder: the
  // epilogue, and the file replaces the target; when that write fails the target stays as it
  // was and m_message says "Unable to write to target file.".
  void EndWrite();
  // m_factor times value, truncated toward zero and clamped to the int range (NaN gives 0).
  long Coordinate(double value);
  int IsEqual(double x1, double y1, double x2, double y2, double tolerance);
  void DrawLine(double x1, double y1, double x2, double y2); // nothing when no file is open
  void SelectPen(int pen);                                   // nothing when no file is open

  // ----- Reading -----------------------------------------------------------------------------
  // Appends the plot's lines and circles (plotter units, z 0). warn nonzero: a warning box
  // for a file that does not begin as a plot of the supported drivers.
  static int Read(const CString& path, int warn, ON_ClassArray<ON_Line>& lines,
                  ON_ClassArray<ON_Circle>& circles, CString& error);
  static void CheckFile(FILE* file, int warn);
  // Copies the plot's commands into tempPath, one per line; closes the plot file. 0 with
  // "Unable to write temporary file" when tempPath cannot be created or a write to it fails.
  static int CreateCommands(FILE* plotFile, const CString& tempPath, CString& error);
  // Interprets a command file that CreateCommands wrote.
  static int CreateObjects(const CString& tempPath, ON_ClassArray<ON_Line>& lines,
                           ON_ClassArray<ON_Circle>& circles, CString& error);
  // The numbers after a command's two letters, into values; `values` holds 1000 numbers and
  // further ones are not stored. A run of separators counts as one.
  static void GetPoints(TCHAR* line, double* values, int& count);

  TCHAR m_path[256];
  FILE* m_file;
  int m_plotter;
  int m_units;
  double m_factor;
  TCHAR m_message[256];
  int m_penDown;
  double m_lastX;
  double m_lastY;

private:
  // The bodies of the functions above. Each of those runs its body behind the library's
  // failure boundary (BVKIOGuard.h): running out of memory gives its failure answer.
  int BeginWriteUnguarded(const CString& path);
  void EndWriteUnguarded();
  void DrawLineUnguarded(double x1, double y1, double x2, double y2);
  void SelectPenUnguarded(int pen);
  static int ReadUnguarded(const CString& path, int warn, ON_ClassArray<ON_Line>& lines,
                           ON_ClassArray<ON_Circle>& circles, CString& error);
  static void CheckFileUnguarded(FILE* file, int warn);
  static int CreateCommandsUnguarded(FILE* plotFile, const CString& tempPath, CString& error);
  static int CreateObjectsUnguarded(const CString& tempPath, ON_ClassArray<ON_Line>& lines,
                                    ON_ClassArray<ON_Circle>& circles, CString& error);
  static void GetPointsUnguarded(TCHAR* line, double* values, int& count);
};
