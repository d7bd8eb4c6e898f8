// BVKGeo, the maker's geometry utility library: mesh combining and building, control-point
// polylines, small NURBS patches, the NURBS curves of a brep's edges, number and substring
// helpers, the angle between vectors and a headless progress window. Built wide (BVKGeo80U)
// and with 8-bit text (BVKGeo, BVKGeo70); every class holds static functions except
// BVKProgress.
#pragma once

#include <afxwin.h>

#include "opennurbs.h"

#define BVKGEO_API __attribute__((visibility("default")))

class BVKGEO_API BVKMesh {
public:
  // Appends the vertices and faces of every mesh of the array to `result`, renumbering each
  // mesh's faces past the vertices that came before it. An empty array leaves it empty.
  static int Combine(const ON_ClassArray<ON_Mesh>& meshes, ON_Mesh& result);
  static int AddTriangle(ON_Mesh& mesh, const ON_3dPoint& a, const ON_3dPoint& b,
                         const ON_3dPoint& c);
  static int AddQuad(ON_Mesh& mesh, const ON_3dPoint& a, const ON_3dPoint& b, const ON_3dPoint& c,
                     const ON_3dPoint& d);
};

class BVKGEO_API BVKNurbsCurve {
public:
  // The polyline is emptied first, then holds the curve's control points (Euclidean) in order.
  static int CreatePolylineFromControlPoints(const ON_NurbsCurve& curve, ON_Polyline& polyline);
};

class BVKGEO_API BVKNurbsSurface {
public:
  // A bilinear patch with the corners in boundary order; the triangle repeats its last corner.
  static int CreateTriangle(ON_NurbsSurface& surface, const ON_3dPoint& a, const ON_3dPoint& b,
                            const ON_3dPoint& c);
  static int CreateQuad(ON_NurbsSurface& surface, const ON_3dPoint& a, const ON_3dPoint& b,
                        const ON_3dPoint& c, const ON_3dPoint& d);
};

class BVKGEO_API BVKBrep {
public:
  // One NURBS curve per edge, in edge order (deleted edges skipped). 0 with a message when an
  // edge has no 3-D curve or no NURBS form; the array then holds nothing.
  static int GetEdgeCurves(const ON_Brep& brep, ON_ClassArray<ON_NurbsCurve>& curves,
                           CString& error);
};

class BVKGEO_API BVKGeoUtils {
public:
  // The decimal number that begins the text (leading blanks skipped): sign, digits, fraction,
  // exponent, nothing else (no hex, "inf" or "nan"); 0.0 when none does. The 8-bit forms serve
  // the 8-bit builds' callers.
  static double StringToDouble(wchar_t* text);
  static double StringToDouble(char* text);
  // Characters first..last inclusive, cut short by the text's end; always terminated.
  static void SubString(const wchar_t* text, int first, int last, wchar_t* buffer);
  static void SubString(const char* text, int first, int last, char* buffer);
};

class BVKGEO_API BVKVector {
public:
  // The angle in [0, 2 pi) through which `from` turns counter-clockwise about `normal` to
  // reach `to`. The last argument is reserved and ignored.
  static double Angle(const ON_3dVector& from, const ON_3dVector& to, const ON_3dVector& normal,
                      int reserved);
};

// A progress window. Headless here: it keeps its range and position and shows nothing.
class BVKGEO_API BVKProgress {
public:
  BVKProgress(CString title, CString text, double minimum, double maximum, CWnd* parent);
  ~BVKProgress();
  void SetMax(double maximum);
  void StartProgress();
  void StepIt(double step);
  void EndProgress();
  double Position() const { return m_position; }
  bool Started() const { return m_started; }

private:
  CString m_title;
  CString m_text;
  double m_minimum;
  double m_maximum;
  double m_position;
  bool m_started;
};
