// BVKNC: the NC program (G-code) reader. A small interpreter with modal state turns rapid and
// linear moves into line curves and circular moves into arcs or full circles.
#pragma once

#include "BVKIODefs.h"

#include <afxwin.h>

#include "opennurbs.h"

class BVKIO_API BVKNC {
public:
  BVKNC();
  ~BVKNC();
  BVKNC& operator=(const BVKNC& other);

  // Appends the program's curves (owned by the caller) to `curves`; the first line is not
  // interpreted. 0 with "Unable to read NC file" or "NC file appears to be empty".
  int Read(const CString& path, ON_CurveArray& curves, CString& error);
  // One block: each letter's word applied in turn up to a "(" or ";", then the block's move.
  int ProcessLine(const TCHAR* line, ON_CurveArray& curves);
  void ProcessCommand(TCHAR letter, double value);
  int ExecuteCommand(ON_CurveArray& curves);
  void AddLine(const ON_3dPoint& from, const ON_3dPoint& to, ON_CurveArray& curves);
  void AddCircle(const ON_3dPoint& centre, double radius, ON_CurveArray& curves);
  void AddArc(const ON_3dPoint& centre, const ON_3dPoint& start, const ON_3dPoint& end,
              int clockwise, ON_CurveArray& curves);

  int m_rapid;
  int m_drawRapid;
  int m_feed;
  int m_linear;
  int m_circular;
  int m_clockwise;
  int m_centreGiven;
  int m_radiusGiven;
  int m_coordsGiven; // an X, Y or Z word since the last G word
  ON_3dPoint m_target;
  ON_3dPoint m_current;
  ON_3dPoint m_centre;
  double m_radius;
  // An X, Y or Z word in the block being interpreted: only such a block makes a circular
  // move, so a block of other words in G2/G3 mode draws nothing.
  int m_blockCoords;

private:
  void Reset();

  // The bodies of the functions above. Each of those runs its body behind the library's
  // failure boundary (BVKIOGuard.h): running out of memory gives its failure answer.
  int ReadUnguarded(const CString& path, ON_CurveArray& curves, CString& error);
  int ProcessLineUnguarded(const TCHAR* line, ON_CurveArray& curves);
  int ExecuteCommandUnguarded(ON_CurveArray& curves);
  void AddLineUnguarded(const ON_3dPoint& from, const ON_3dPoint& to, ON_CurveArray& curves);
  void AddCircleUnguarded(const ON_3dPoint& centre, double radius, ON_CurveArray& curves);
  void AddArcUnguarded(const ON_3dPoint& centre, const ON_3dPoint& start, const ON_3dPoint& end,
                       int clockwise, ON_CurveArray& curves);
};
