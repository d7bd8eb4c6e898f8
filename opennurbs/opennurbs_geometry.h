// ON_Geometry: the base of every object that has a location in space (curves, meshes, points,
// annotations, instance definitions and references, lights).
#pragma once

#include "opennurbs_object.h"
#include "opennurbs_bounding_box.h"
#include "opennurbs_xform.h"

class ON_Geometry : public ON_Object {
  ON_OBJECT_DECLARE(ON_Geometry);

public:
  ON_Geometry() = default;
  ~ON_Geometry() override = default;
  ON_Geometry(const ON_Geometry&) = default;
  ON_Geometry& operator=(const ON_Geometry&) = default;

  // Number of coordinates of the object's points (2 for trimming curves, else 3).
  virtual int Dimension() const { return 3; }

  // Writes the box into boxmin[Dimension()] and boxmax[Dimension()]; with bGrowBox the incoming
  // box (when valid) is enlarged instead of replaced. False when the object has no box.
  virtual bool GetBBox(double* boxmin, double* boxmax, bool bGrowBox = false) const;

  // The box as a 3-D value; an invalid box when GetBBox fails.
  ON_BoundingBox BoundingBox() const;

  // Applies the transform to the object; false when the class cannot be transformed.
  virtual bool Transform(const ON_Xform& xform);
};
