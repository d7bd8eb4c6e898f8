// Internal to the toolkit: the pieces of the brep archive record (3.x arrays, the legacy
// 2.x form, and the copy that version-2 archives receive).
#pragma once

#include <vector>

#include "opennurbs_brep.h"

class ON_BinaryArchive;

class ON_BrepArchiveIO {
public:
  // What an edge or trim record says about its proxy, kept until the curves can be hooked up.
  struct EdgeProxy {
    ON_Interval proxy_domain; // part of the curve used
    ON_Interval domain;       // the element's own domain
    bool reversed = false;    // runs against the curve
  };

  static bool ReadV3(ON_BinaryArchive& archive, int minor, ON_Brep& brep);
  static bool WriteV3Record(ON_BinaryArchive& archive, const ON_Brep& brep);
  static bool ReadLegacyV2(ON_BinaryArchive& archive, int minor, ON_Brep& brep);

  // True when every edge and trim uses its whole, unreversed, clamped NURBS curve and every
  // surface is a NURBS surface: what version-2 readers understand.
  static bool IsV2Ready(const ON_Brep& brep);
  // A copy of src that IsV2Ready accepts, with the same shape.
  static bool MakeV2Copy(const ON_Brep& src, ON_Brep& dst);

  static bool ReadVertex(ON_BinaryArchive& archive, ON_BrepVertex& v);
  static bool WriteVertex(ON_BinaryArchive& archive, const ON_BrepVertex& v);
  static bool ReadEdge(ON_BinaryArchive& archive, bool v3_form, ON_BrepEdge& e, EdgeProxy& proxy);
  static bool WriteEdge(ON_BinaryArchive& archive, bool v3_form, const ON_BrepEdge& e);
  static bool ReadTrim(ON_BinaryArchive& archive, bool v3_form, ON_BrepTrim& t, EdgeProxy& proxy);
  static bool WriteTrim(ON_BinaryArchive& archive, bool v3_form, const ON_BrepTrim& t);
  static bool ReadLoop(ON_BinaryArchive& archive, ON_BrepLoop& l);
  static bool WriteLoop(ON_BinaryArchive& archive, const ON_BrepLoop& l);
  static bool ReadFace(ON_BinaryArchive& archive, ON_BrepFace& f);
  static bool WriteFace(ON_BinaryArchive& archive, const ON_BrepFace& f);
  static bool SkipMeshes(ON_BinaryArchive& archive, int face_count);
  static bool WriteNoMeshes(ON_BinaryArchive& archive, int face_count);

  // True when every 2-D and 3-D curve of the brep has an increasing domain. The legacy forms
  // store curves without the proxy domains that the 3.x record holds; an empty or reversed
  // curve domain would give an element that this toolkit writes and then cannot read again,
  // so the legacy readers refuse such a brep.
  static bool CurveDomainsIncrease(const ON_Brep& brep);

  static bool HookUpCurveProxy(ON_CurveProxy& proxy, const ON_Curve* curve,
                               const EdgeProxy& stored);
  static bool HookUp(ON_Brep& brep, const std::vector<EdgeProxy>& edges,
                     const std::vector<EdgeProxy>& trims);
};
