// Entity classes that the system only reads (a user drew them; tests make them): rays,
// construction lines, ellipses, lightweight polylines, 2D solids, 2D polylines, attributes,
// and the compound entities whose parts come from explode (multilines, hatches, 3D solids,
// bodies, regions).
#pragma once

#include <functional>
#include <vector>

#include "arx/AcDbEntities.h"

class ARXSIM_API AcDbRay : public AcDbCurve {
  ARXSIM_DECLARE_MEMBERS(AcDbRay)
public:
  AcDbRay() = default;
  AcGePoint3d basePoint() const;
  AcGeVector3d unitDir() const;
  Acad::ErrorStatus setBasePoint(const AcGePoint3d& p);
  // Stored at unit length.
  Acad::ErrorStatus setUnitDir(const AcGeVector3d& v);
  // The parameter is the distance from the base point; a ray has no end (eNotApplicable).
  Acad::ErrorStatus getStartParam(double& param) const override;
  Acad::ErrorStatus getEndParam(double& param) const override;
  Acad::ErrorStatus getStartPoint(AcGePoint3d& point) const override;
  Acad::ErrorStatus getEndPoint(AcGePoint3d& point) const override;
  Acad::ErrorStatus getPointAtParam(double param, AcGePoint3d& point) const override;
  Acad::ErrorStatus getDistAtParam(double param, double& dist) const override;
  Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;
  void arxsimDump(arxsim::DumpWriter& out) const override;

private:
  AcGePoint3d m_base;
  AcGeVector3d m_dir{1, 0, 0};
};

class ARXSIM_API AcDbXline : public AcDbCurve {
  ARXSIM_DECLARE_MEMBERS(AcDbXline)
public:
  AcDbXline() = default;
  AcGePoint3d basePoint() const;
  AcGeVector3d unitDir() const;
  Acad::ErrorStatus setBasePoint(const AcGePoint3d& p);
  Acad::ErrorStatus setUnitDir(const AcGeVector3d& v);
  // The parameter is the signed distance from the base point; a construction line has
  // neither start nor end, nor distances along it (eNotApplicable).
  Acad::ErrorStatus getStartParam(double& param) const override;
  Acad::ErrorStatus getEndParam(double& param) const override;
  Acad::ErrorStatus getStartPoint(AcGePoint3d& point) const override;
  Acad::ErrorStatus getEndPoint(AcGePoint3d& point) const override;
  Acad::ErrorStatus getPointAtParam(double param, AcGePoint3d& point) const override;
  Acad::ErrorStatus getDistAtParam(double param, double& dist) const override;
  Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;
  void arxsimDump(arxsim::DumpWriter& out) const override;

private:
  AcGePoint3d m_base;
  AcGeVector3d m_dir{1, 0, 0};
};

// Angles are measured from the major axis; parameters are those of
// centre + major * cos(t) + minor * sin(t).
class ARXSIM_API AcDbEllipse : public AcDbCurve {
  ARXSIM_DECLARE_MEMBERS(AcDbEllipse)
public:
  AcDbEllipse() = default;
  AcDbEllipse(const AcGePoint3d& center, const AcGeVector3d& unitNormal,
              const AcGeVector3d& majorAxis, double radiusRatio, double startAngle = 0.0,
              double endAngle = 6.28318530717958647692);
  AcGePoint3d center() const;
  AcGeVector3d normal() const;
  AcGeVector3d majorAxis() const;
  // The normal crossed with the major axis, scaled by the radius ratio.
  AcGeVector3d minorAxis() const;
  double radiusRatio() const;
  double startAngle() const;
  double endAngle() const;
  double paramAtAngle(double angle) const;
  // Closed when the angles span the whole ellipse.
  Adesk::Boolean isClosed() const override;
  // Parameters run from that of the start angle to that of the end angle (taken above it).
  Acad::ErrorStatus getStartParam(double& param) const override;
  Acad::ErrorStatus getEndParam(double& param) const override;
  Acad::ErrorStatus getStartPoint(AcGePoint3d& point) const override;
  Acad::ErrorStatus getEndPoint(AcGePoint3d& point) const override;
  Acad::ErrorStatus getPointAtParam(double param, AcGePoint3d& point) const override;
  Acad::ErrorStatus getDistAtParam(double param, double& dist) const override;
  Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;
  void arxsimDump(arxsim::DumpWriter& out) const override;

private:
  AcGePoint3d m_center;
  AcGeVector3d m_normal{0, 0, 1}, m_major{1, 0, 0};
  double m_ratio = 1.0, m_start = 0.0, m_end = 6.28318530717958647692;
};

// A lightweight polyline in the plane z = elevation (normal (0, 0, 1)); a vertex's bulge
// shapes the segment that starts at it.
class ARXSIM_API AcDbPolyline : public AcDbCurve {
  ARXSIM_DECLARE_MEMBERS(AcDbPolyline)
public:
  enum SegType { kLine = 0, kArc = 1, kCoincident = 2, kPoint = 3, kEmpty = 4 };
  AcDbPolyline() = default;
  Acad::ErrorStatus addVertexAt(unsigned int index, const AcGePoint2d& point, double bulge = 0.0,
                                double startWidth = -1.0, double endWidth = -1.0);
  unsigned int numVerts() const;
  Acad::ErrorStatus getPointAt(unsigned int index, AcGePoint3d& point) const;
  Acad::ErrorStatus getBulgeAt(unsigned int index, double& bulge) const;
  // The segment from the vertex to the next: the last vertex of a closed polyline carries
  // the closing segment, that of an open one none.
  SegType segType(unsigned int index) const;
  Acad::ErrorStatus getLineSegAt(unsigned int index, AcGeLineSeg3d& segment) const;
  Acad::ErrorStatus getArcSegAt(unsigned int index, AcGeCircArc3d& arc) const;
  void setClosed(Adesk::Boolean closed);
  Adesk::Boolean isClosed() const override;
  double elevation() const;
  void setElevation(double elevation);
  // Vertex i stands at parameter i; the closing segment of a closed polyline ends at
  // parameter numVerts().
  Acad::ErrorStatus getStartParam(double& param) const override;
  Acad::ErrorStatus getEndParam(double& param) const override;
  Acad::ErrorStatus getStartPoint(AcGePoint3d& point) const override;
  Acad::ErrorStatus getEndPoint(AcGePoint3d& point) const override;
  Acad::ErrorStatus getPointAtParam(double param, AcGePoint3d& point) const override;
  Acad::ErrorStatus getDistAtParam(double param, double& dist) const override;
  Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;
  void arxsimDump(arxsim::DumpWriter& out) const override;

private:
  struct Vertex {
    AcGePoint2d point;
    double bulge;
  };
  bool nextOf(unsigned int index, unsigned int& next) const;
  std::vector<Vertex> m_vertices;
  bool m_closed = false;
  double m_elevation = 0.0;
};

// Corners in the host's order: the third and fourth lie crosswise to the first two.
class ARXSIM_API AcDbSolid : public AcDbEntity {
  ARXSIM_DECLARE_MEMBERS(AcDbSolid)
public:
  AcDbSolid() = default;
  AcDbSolid(const AcGePoint3d& p0, const AcGePoint3d& p1, const AcGePoint3d& p2,
            const AcGePoint3d& p3);
  Acad::ErrorStatus getPointAt(Adesk::UInt16 index, AcGePoint3d& point) const;
  Acad::ErrorStatus setPointAt(Adesk::UInt16 index, const AcGePoint3d& point);
  Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;
  void arxsimDump(arxsim::DumpWriter& out) const override;

private:
  AcGePoint3d m_corners[4];
};

class ARXSIM_API AcDb2dPolyline : public AcDbCurve {
  ARXSIM_DECLARE_MEMBERS(AcDb2dPolyline)
};

class ARXSIM_API AcDbAttribute : public AcDbText {
  ARXSIM_DECLARE_MEMBERS(AcDbAttribute)
};

// Base of the entities the system reads only through explode. A test sets what explode gives:
// the parts are made anew on every call, as new entities in no database that the caller owns.
class ARXSIM_API AcDbCompoundEntity : public AcDbEntity {
  ARXSIM_DECLARE_MEMBERS(AcDbCompoundEntity)
public:
  typedef std::function<Acad::ErrorStatus(AcDbVoidPtrArray&)> PartMaker;
  // Explode gives one new line per segment, in order.
  void arxsimAddLinePart(const AcGePoint3d& start, const AcGePoint3d& end);
  // Explode runs the maker instead (any parts, or a failing status).
  void arxsimSetPartMaker(PartMaker maker);
  Acad::ErrorStatus explode(AcDbVoidPtrArray& entitySet) const override;
  Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;
  void arxsimDump(arxsim::DumpWriter& out) const override;

private:
  std::vector<std::pair<AcGePoint3d, AcGePoint3d>> m_lines;
  PartMaker m_maker;
};

#define ARXSIM_COMPOUND_ENTITY(CLS)                                                                \
  class ARXSIM_API CLS : public AcDbCompoundEntity {                                               \
    ARXSIM_DECLARE_MEMBERS(CLS)                                                                    \
  };

ARXSIM_COMPOUND_ENTITY(AcDbMline)
ARXSIM_COMPOUND_ENTITY(AcDbHatch)
ARXSIM_COMPOUND_ENTITY(AcDb3dSolid)
ARXSIM_COMPOUND_ENTITY(AcDbBody)
ARXSIM_COMPOUND_ENTITY(AcDbRegion)
