// ON_Surface, the abstract base of every parametric surface, and ON_SurfaceArray, a list of
// surfaces that owns them.
#pragma once

#include "opennurbs_geometry.h"
#include "opennurbs_array.h"
#include "opennurbs_point.h"

class ON_Curve;
class ON_NurbsSurface;

class ON_Surface : public ON_Geometry {
  ON_OBJECT_DECLARE(ON_Surface);

public:
  // How a curve in the surface's parameter space relates to the parameter rectangle.
  enum ISO {
    not_iso = 0,
    x_iso = 1, // first parameter constant, inside the domain
    y_iso = 2, // second parameter constant, inside the domain
    W_iso = 3, // on the side where the first parameter is at its start
    S_iso = 4, // on the side where the second parameter is at its start
    E_iso = 5, // on the side where the first parameter is at its end
    N_iso = 6, // on the side where the second parameter is at its end
    iso_count = 7
  };

  ON_Surface() = default;
  ~ON_Surface() override = default;
  ON_Surface(const ON_Surface&) = default;
  ON_Surface& operator=(const ON_Surface&) = default;

  ON::object_type ObjectType() const override;
  // A box of sampled surface points; classes with an exact box override it.
  bool GetBBox(double* boxmin, double* boxmax, bool bGrowBox = false) const override;

  // Version-2 archives know no surface class but the NURBS surface: every other surface is
  // written as its NURBS form.
  ON_Object* ArchiveSubstitute(int archive_version) const override;

  // dir 0 is the first ("u") parameter, dir 1 the second ("v").
  virtual ON_Interval Domain(int dir) const = 0;
  virtual bool SetDomain(int dir, double t0, double t1);
  virtual int SpanCount(int dir) const = 0;
  // span_vector receives SpanCount(dir) + 1 increasing parameters.
  virtual bool GetSpanVector(int dir, double* span_vector) const = 0;
  virtual int Degree(int dir) const = 0;

  // Evaluates the surface point at (s, t) into v[0..Dimension()-1]. Only der_count 0 is
  // supported: nothing in the toolkit needs surface derivatives.
  virtual bool Evaluate(double s, double t, int der_count, int v_stride, double* v, int side = 0,
                        int* hint = nullptr) const = 0;
  ON_3dPoint PointAt(double s, double t) const;

  // Swaps the two parameters.
  virtual bool Transpose() = 0;
  // Reverses the direction of one parameter (the domain becomes its negated reverse).
  virtual bool Reverse(int dir) = 0;

  virtual bool IsClosed(int dir) const;
  virtual bool IsPeriodic(int dir) const;

  // Which side or iso line of the parameter rectangle a 2-D curve lies on (curve end points
  // and span points tested exactly as the brep trims need it).
  ISO IsIsoparametric(const ON_Curve& curve, const ON_Interval* subdomain = nullptr) const;

  // Fills nurbs with the surface's NURBS form. Returns 0 on failure, 1 when the
  // parameterisation matches the surface's, 2 when only the shape matches.
  virtual int GetNurbForm(ON_NurbsSurface& nurbs, double tolerance = 0.0) const;
  // 0 no NURBS form, 1 same parameterisation, 2 same shape only.
  virtual int HasNurbForm() const;
  // Returns a new NURBS surface (or fills the one given); null on failure.
  ON_NurbsSurface* NurbsSurface(ON_NurbsSurface* pNurbsSurface = nullptr,
                                double tolerance = 0.0) const;

  // The surface's class-specific copy; every concrete surface returns a new copy of itself.
  virtual ON_Surface* DuplicateSurface() const;
};

// A list of surfaces that owns them: the destructor, Destroy and assignment delete them.
class ON_SurfaceArray : public ON_SimpleArray<ON_Surface*> {
public:
  ON_SurfaceArray() = default;
  explicit ON_SurfaceArray(int initial_capacity);
  ~ON_SurfaceArray();
  ON_SurfaceArray(const ON_SurfaceArray& src);
  ON_SurfaceArray& operator=(const ON_SurfaceArray& src);

  // Deletes every surface and empties the list.
  void Destroy();
  bool Duplicate(ON_SurfaceArray& dst) const;
};
