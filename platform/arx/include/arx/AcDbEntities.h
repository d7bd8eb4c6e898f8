// The entity classes of the host API stand-in with the constructors, setters and getters the
// system's code uses: points, lines, circles, arcs, 3D polylines, polyface and polygon meshes
// with their vertices and face records, 3D faces, splines, texts, dimensions, leaders and
// block references.
//
// Host behaviour kept here: circles, arcs, texts, dimensions and leaders refuse a transform
// that does not scale all directions alike (eCannotScaleNonUniformly, entity unchanged); a
// polyface mesh takes no vertex after its first face record (eVertexAfterFace) and no face
// record that names a vertex it does not have (eInvalidFaceVertexIndex); a spline given
// inconsistent NURBS data stays null.
#pragma once

#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "arx/AcDbCore.h"

// A single position is all the point carries; like every entity in this header it starts open for
// write and stays so until close(), so setters called right after construction need no open call.
class ARXSIM_API AcDbPoint : public AcDbEntity {
  ARXSIM_DECLARE_MEMBERS(AcDbPoint)
public:
  AcDbPoint() = default;
  explicit AcDbPoint(const AcGePoint3d& position) : m_position(position) {}
  AcGePoint3d position() const;
  Acad::ErrorStatus setPosition(const AcGePoint3d& position);
  Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;
  void arxsimDump(arxsim::DumpWriter& out) const override;

private:
  AcGePoint3d m_position;
};

class ARXSIM_API AcDbLine : public AcDbCurve {
  ARXSIM_DECLARE_MEMBERS(AcDbLine)
public:
  AcDbLine() = default;
  // Nothing checks that the two ends differ, so a zero-length line can be built.
  AcDbLine(const AcGePoint3d& start, const AcGePoint3d& end) : m_start(start), m_end(end) {}
  AcGePoint3d startPoint() const;
  AcGePoint3d endPoint() const;
  Acad::ErrorStatus setStartPoint(const AcGePoint3d& p);
  Acad::ErrorStatus setEndPoint(const AcGePoint3d& p);
  // Parameters run from 0 to the line's length.
  Acad::ErrorStatus getStartParam(double& param) const override;
  Acad::ErrorStatus getEndParam(double& param) const override;
  Acad::ErrorStatus getStartPoint(AcGePoint3d& point) const override;
  Acad::ErrorStatus getEndPoint(AcGePoint3d& point) const override;
  // The parameter is the distance from the start point. For a line from (0,0,0) to (3,4,0) the
  // length is 5, the end parameter 5, and parameter 2.5 gives (1.5,2,0).
  Acad::ErrorStatus getPointAtParam(double param, AcGePoint3d& point) const override;
  Acad::ErrorStatus getDistAtParam(double param, double& dist) const override;
  Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;
  void arxsimDump(arxsim::DumpWriter& out) const override;

private:
  AcGePoint3d m_start, m_end;
};

// A circle keeps its centre, normal and radius apart. The default one has normal (0,0,1) and
// radius 0, so it is degenerate until setRadius is called.
class ARXSIM_API AcDbCircle : public AcDbCurve {
  ARXSIM_DECLARE_MEMBERS(AcDbCircle)
public:
  AcDbCircle() = default;
  AcDbCircle(const AcGePoint3d& center, const AcGeVector3d& normal, double radius);
  AcGePoint3d center() const;
  AcGeVector3d normal() const;
  double radius() const;
  Acad::ErrorStatus setCenter(const AcGePoint3d& c);
  Acad::ErrorStatus setNormal(const AcGeVector3d& n);
  Acad::ErrorStatus setRadius(double r);
  // Every circle answers closed, whatever its radius.
  Adesk::Boolean isClosed() const override { return true; }
  // Parameters are angles from 0 to 2 pi in the object coordinate system.
  Acad::ErrorStatus getStartParam(double& param) const override;
  Acad::ErrorStatus getEndParam(double& param) const override;
  Acad::ErrorStatus getStartPoint(AcGePoint3d& point) const override;
  Acad::ErrorStatus getEndPoint(AcGePoint3d& point) const override;
  Acad::ErrorStatus getPointAtParam(double param, AcGePoint3d& point) const override;
  Acad::ErrorStatus getDistAtParam(double param, double& dist) const override;
  // Per the header's rule, a non-uniform scale is refused with the circle unchanged.
  Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;
  void arxsimDump(arxsim::DumpWriter& out) const override;

private:
  AcGePoint3d m_center;
  AcGeVector3d m_normal{0, 0, 1};
  double m_radius = 0.0;
};

// Angles are measured counter-clockwise about the normal from the object x axis of the
// arbitrary-axis rule.
class ARXSIM_API AcDbArc : public AcDbCurve {
  ARXSIM_DECLARE_MEMBERS(AcDbArc)
public:
  AcDbArc() = default;
  // The angles are in radians, measured as the comment above the class says; the end angle may be
  // numerically below the start.
  AcDbArc(const AcGePoint3d& center, const AcGeVector3d& normal, double radius, double startAngle,
          double endAngle);
  AcGePoint3d center() const;
  AcGeVector3d normal() const;
  double radius() const;
  double startAngle() const;
  double endAngle() const;
  Acad::ErrorStatus setCenter(const AcGePoint3d& c);
  Acad::ErrorStatus setNormal(const AcGeVector3d& n);
  Acad::ErrorStatus setRadius(double r);
  Acad::ErrorStatus setStartAngle(double a);
  Acad::ErrorStatus setEndAngle(double a);
  // Parameters run from the start angle to the end angle (taken above the start angle).
  Acad::ErrorStatus getStartParam(double& param) const override;
  // With start 3π/2 and end π/2 the end is lifted by 2π to 5π/2, so parameters run from 3π/2 to
  // 5π/2 and the sweep is π.
  Acad::ErrorStatus getEndParam(double& param) const override;
  Acad::ErrorStatus getStartPoint(AcGePoint3d& point) const override;
  Acad::ErrorStatus getEndPoint(AcGePoint3d& point) const override;
  Acad::ErrorStatus getPointAtParam(double param, AcGePoint3d& point) const override;
  Acad::ErrorStatus getDistAtParam(double param, double& dist) const override;
  Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;
  void arxsimDump(arxsim::DumpWriter& out) const override;

private:
  // The angular extent that the end parameter and the distances build on: end angle minus start
  // angle, taken as in the example on getEndParam.
  double sweep() const;
  AcGePoint3d m_center;
  AcGeVector3d m_normal{0, 0, 1};
  double m_radius = 0.0, m_startAngle = 0.0, m_endAngle = 0.0;
};

// Base of the vertex and face-record sub-objects.
class ARXSIM_API AcDbVertex : public AcDbEntity {
  // Face records derive from this class too, so the ids a polyface iterator gives may name either
  // class. A typed acdbOpenObject tells them apart by answering eNotThatKindOfClass.
  ARXSIM_DECLARE_MEMBERS(AcDbVertex)
};

class ARXSIM_API AcDb3dPolylineVertex : public AcDbVertex {
  ARXSIM_DECLARE_MEMBERS(AcDb3dPolylineVertex)
public:
  AcDb3dPolylineVertex() = default;
  explicit AcDb3dPolylineVertex(const AcGePoint3d& position) : m_position(position) {}
  AcGePoint3d position() const;
  Acad::ErrorStatus setPosition(const AcGePoint3d& p);
  // A new vertex is a simple vertex until the host, or a test through the setter below, gives it
  // another type.
  AcDb::Vertex3dType vertexType() const;
  // The host sets the type when it fits a spline to a polyline: the frame's vertices become
  // control vertices and the vertices along the curve fit vertices. Tests set it here.
  Acad::ErrorStatus arxsimSetVertexType(AcDb::Vertex3dType type);
  Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;
  void arxsimDump(arxsim::DumpWriter& out) const override;

private:
  // The owning polyline may read the position directly, without opening the vertex.
  friend class AcDb3dPolyline;
  AcGePoint3d m_position;
  AcDb::Vertex3dType m_type = AcDb::k3dSimpleVertex;
};

// The polyline stores only whether it is closed. Its coordinates live in the vertex sub-objects it
// adopts, which become resident with it.
class ARXSIM_API AcDb3dPolyline : public AcDbCurve {
  ARXSIM_DECLARE_MEMBERS(AcDb3dPolyline)
public:
  AcDb3dPolyline() = default;
  // A polyline with a vertex at each point (fixtures).
  AcDb3dPolyline(AcDb::Poly3dType type, const AcGePoint3dArray& vertices,
                 Adesk::Boolean closed = false);
  // From here on the polyline owns the vertex: closing the vertex ends its open, and the vertex
  // lives on with the polyline rather than being deleted.
  Acad::ErrorStatus appendVertex(AcDb3dPolylineVertex* vertex);
  // Also hands back the new vertex's id, which callers use to reopen it later.
  Acad::ErrorStatus appendVertex(AcDbObjectId& id, AcDb3dPolylineVertex* vertex);
  Acad::ErrorStatus makeClosed();
  Acad::ErrorStatus makeOpen();
  Adesk::Boolean isClosed() const override;
  // The caller deletes the iterator.
  AcDbObjectIterator* vertexIterator() const;
  // Parameters run from 0 at the first vertex by 1 per vertex (the closing segment included).
  Acad::ErrorStatus getStartParam(double& param) const override;
  // An open polyline with 4 vertices runs from 0 to 3; closed, it runs to 4 because the closing
  // segment back to the first vertex adds one.
  Acad::ErrorStatus getEndParam(double& param) const override;
  Acad::ErrorStatus getStartPoint(AcGePoint3d& point) const override;
  Acad::ErrorStatus getEndPoint(AcGePoint3d& point) const override;
  Acad::ErrorStatus getPointAtParam(double param, AcGePoint3d& point) const override;
  Acad::ErrorStatus getDistAtParam(double param, double& dist) const override;
  Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;
  void arxsimDump(arxsim::DumpWriter& out) const override;

private:
  // The vertices' positions, collected in append order from the children; the curve queries work
  // on this list.
  std::vector<AcGePoint3d> points() const;
  bool m_closed = false;
};

class ARXSIM_API AcDbPolyFaceMeshVertex : public AcDbVertex {
  ARXSIM_DECLARE_MEMBERS(AcDbPolyFaceMeshVertex)
public:
  AcDbPolyFaceMeshVertex() = default;
  explicit AcDbPolyFaceMeshVertex(const AcGePoint3d& position) : m_position(position) {}
  AcGePoint3d position() const;
  Acad::ErrorStatus setPosition(const AcGePoint3d& p);
  Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;
  void arxsimDump(arxsim::DumpWriter& out) const override;

private:
  friend class AcDbPolyFaceMesh;
  // The mesh may read this position directly as its friend.
  AcGePoint3d m_position;
};

// Four polyface vertex numbers: 1-based, 0 for "no fourth vertex", negative when the edge
// that starts at that vertex is invisible.
class ARXSIM_API AcDbFaceRecord : public AcDbVertex {
  ARXSIM_DECLARE_MEMBERS(AcDbFaceRecord)
public:
  AcDbFaceRecord() = default;
  // For example (1,2,-3,0) is a triangle on vertices 1, 2 and 3 whose edge from vertex 3 back to
  // vertex 1 is hidden.
  AcDbFaceRecord(Adesk::Int16 v0, Adesk::Int16 v1, Adesk::Int16 v2, Adesk::Int16 v3);
  Acad::ErrorStatus getVertexAt(Adesk::UInt16 index, Adesk::Int16& number) const;
  Acad::ErrorStatus setVertexAt(Adesk::UInt16 index, Adesk::Int16 number);
  // A face record only names vertices, so a transform has nothing to move and always answers eOk.
  Acad::ErrorStatus transformBy(const AcGeMatrix3d&) override { return Acad::eOk; }
  void arxsimDump(arxsim::DumpWriter& out) const override;

private:
  Adesk::Int16 m_numbers[4] = {0, 0, 0, 0};
};

class ARXSIM_API AcDbPolyFaceMesh : public AcDbEntity {
  ARXSIM_DECLARE_MEMBERS(AcDbPolyFaceMesh)
public:
  AcDbPolyFaceMesh() = default;
  // Vertices must all come before the first face record. A face record may name only vertices
  // already appended, so the order of calls matters.
  Acad::ErrorStatus appendVertex(AcDbPolyFaceMeshVertex* vertex);
  Acad::ErrorStatus appendVertex(AcDbObjectId& id, AcDbPolyFaceMeshVertex* vertex);
  Acad::ErrorStatus appendFaceRecord(AcDbFaceRecord* face);
  Acad::ErrorStatus appendFaceRecord(AcDbObjectId& id, AcDbFaceRecord* face);
  // Counts of what has been appended so far, kept apart from the children list that holds both
  // kinds mixed.
  Adesk::Int16 numVertices() const;
  Adesk::Int16 numFaces() const;
  // All vertices first, then the face records. The caller deletes the iterator.
  AcDbObjectIterator* vertexIterator() const;
  Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;
  void arxsimDump(arxsim::DumpWriter& out) const override;

private:
  // Both appends go through here. isFace chooses which counter grows and which order and index
  // rule applies; id, when given, receives the new sub-object's id.
  Acad::ErrorStatus appendSub(AcDbObjectId* id, AcDbVertex* sub, bool isFace);
  // m_faces > 0 is what makes a later vertex append refused. m_vertices bounds the numbers a face
  // record may use.
  int m_vertices = 0, m_faces = 0;
};

class ARXSIM_API AcDbPolygonMeshVertex : public AcDbVertex {
  ARXSIM_DECLARE_MEMBERS(AcDbPolygonMeshVertex)
public:
  AcDbPolygonMeshVertex() = default;
  explicit AcDbPolygonMeshVertex(const AcGePoint3d& position) : m_position(position) {}
  AcGePoint3d position() const;
  Acad::ErrorStatus setPosition(const AcGePoint3d& p);
  Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;
  void arxsimDump(arxsim::DumpWriter& out) const override;

private:
  friend class AcDbPolygonMesh;
  AcGePoint3d m_position;
};

// M rows of N vertices, row by row.
class ARXSIM_API AcDbPolygonMesh : public AcDbEntity {
  ARXSIM_DECLARE_MEMBERS(AcDbPolygonMesh)
public:
  AcDbPolygonMesh() = default;
  // The ordinary constructor closes the mesh in both directions by default, while the default
  // constructor leaves both flags false.
  AcDbPolygonMesh(AcDb::PolyMeshType type, Adesk::Int16 mSize, Adesk::Int16 nSize,
                  const AcGePoint3dArray& vertices, Adesk::Boolean mClosed = true,
                  Adesk::Boolean nClosed = true);
  // With mSize 2 and nSize 3 the mesh expects 6 vertices, vertex (i,j) at position i*3+j in append
  // order.
  Adesk::Int16 mSize() const;
  Adesk::Int16 nSize() const;
  Adesk::Boolean isMClosed() const;
  Adesk::Boolean isNClosed() const;
  Acad::ErrorStatus setMSize(Adesk::Int16 m);
  Acad::ErrorStatus setNSize(Adesk::Int16 n);
  Acad::ErrorStatus makeMClosed();
  Acad::ErrorStatus makeNClosed();
  // Appended vertices fill the grid row by row; the count should match mSize()*nSize() for the
  // grid to be complete.
  Acad::ErrorStatus appendVertex(AcDbPolygonMeshVertex* vertex);
  AcDbObjectIterator* vertexIterator() const;
  Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;
  void arxsimDump(arxsim::DumpWriter& out) const override;

private:
  // Zero until the sizes are set.
  Adesk::Int16 m_m = 0, m_n = 0;
  bool m_mClosed = false, m_nClosed = false;
};

class ARXSIM_API AcDbFace : public AcDbEntity {
  ARXSIM_DECLARE_MEMBERS(AcDbFace)
public:
  AcDbFace() = default;
  AcDbFace(const AcGePoint3d& p0, const AcGePoint3d& p1, const AcGePoint3d& p2,
           const AcGePoint3d& p3, Adesk::Boolean e0vis = true, Adesk::Boolean e1vis = true,
           Adesk::Boolean e2vis = true, Adesk::Boolean e3vis = true);
  // A triangle: the fourth corner is the third.
  AcDbFace(const AcGePoint3d& p0, const AcGePoint3d& p1, const AcGePoint3d& p2,
           Adesk::Boolean e0vis = true, Adesk::Boolean e1vis = true, Adesk::Boolean e2vis = true,
           Adesk::Boolean e3vis = true);
  // The four corners are stored in m_corners, indexed 0 to 3.
  Acad::ErrorStatus getVertexAt(Adesk::UInt16 index, AcGePoint3d& point) const;
  Acad::ErrorStatus setVertexAt(Adesk::UInt16 index, const AcGePoint3d& point);
  Acad::ErrorStatus isEdgeVisibleAt(Adesk::UInt16 index, Adesk::Boolean& visible) const;
  Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;
  void arxsimDump(arxsim::DumpWriter& out) const override;

private:
  AcGePoint3d m_corners[4];
  // Each flag belongs to the edge that starts at the corner of the same index.
  bool m_visible[4] = {true, true, true, true};
};

class ARXSIM_API AcDbSpline : public AcDbCurve {
  ARXSIM_DECLARE_MEMBERS(AcDbSpline)
public:
  // A default spline has degree 0 and no data, below what setNurbsData accepts, so it starts out
  // null.
  AcDbSpline() = default;
  // Checks the data (degree at least 1, at least degree + 1 control points, control points +
  // degree + 1 non-decreasing knots, a positive weight per control point when rational);
  // data that fails leaves the spline null and answers eInvalidInput.
  Acad::ErrorStatus setNurbsData(int degree, Adesk::Boolean rational, Adesk::Boolean closed,
                                 Adesk::Boolean periodic, const AcGePoint3dArray& controlPoints,
                                 const AcGeDoubleArray& knots, const AcGeDoubleArray& weights,
                                 double controlPtTol = 0.0, double knotTol = 0.0);
  // The same checks as the plain-array overload, with the knots given as a knot vector.
  Acad::ErrorStatus setNurbsData(int degree, Adesk::Boolean rational, Adesk::Boolean closed,
                                 Adesk::Boolean periodic, const AcGePoint3dArray& controlPoints,
                                 const AcGeKnotVector& knots, const AcGeDoubleArray& weights,
                                 double controlPtTol = 0.0, double knotTol = 0.0);
  Acad::ErrorStatus getNurbsData(int& degree, Adesk::Boolean& rational, Adesk::Boolean& closed,
                                 Adesk::Boolean& periodic, AcGePoint3dArray& controlPoints,
                                 AcGeDoubleArray& knots, AcGeDoubleArray& weights,
                                 double& controlPtTol, double& knotTol) const;
  Acad::ErrorStatus getNurbsData(int& degree, Adesk::Boolean& rational, Adesk::Boolean& closed,
                                 Adesk::Boolean& periodic, AcGePoint3dArray& controlPoints,
                                 AcGeKnotVector& knots, AcGeDoubleArray& weights,
                                 double& controlPtTol, double& knotTol) const;
  // True while no valid NURBS data has been set, including after a failed setNurbsData.
  Adesk::Boolean isNull() const;
  int degree() const;
  Adesk::Boolean isRational() const;
  Adesk::Boolean isClosed() const override;
  Adesk::Boolean isPeriodic() const;
  int numControlPoints() const;
  // Parameters run over the knots' domain (from knot degree to knot count - degree - 1).
  Acad::ErrorStatus getStartParam(double& param) const override;
  // For degree 3 with 4 control points there are 8 knots, say {0,0,0,0,1,1,1,1}; the domain runs
  // from knot 3 to knot 4, so 0 to 1.
  Acad::ErrorStatus getEndParam(double& param) const override;
  Acad::ErrorStatus getStartPoint(AcGePoint3d& point) const override;
  Acad::ErrorStatus getEndPoint(AcGePoint3d& point) const override;
  Acad::ErrorStatus getPointAtParam(double param, AcGePoint3d& point) const override;
  Acad::ErrorStatus getDistAtParam(double param, double& dist) const override;
  Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;
  void arxsimDump(arxsim::DumpWriter& out) const override;

private:
  // The raw NURBS data exactly as last accepted; the weights matter only when m_rational is set.
  int m_degree = 0;
  bool m_rational = false, m_closed = false, m_periodic = false;
  std::vector<AcGePoint3d> m_points;
  std::vector<double> m_knots, m_weights;
  // Tolerances handed in with the data and handed back by getNurbsData.
  double m_pointTol = 0.0, m_knotTol = 0.0;
};

class ARXSIM_API AcDbMText : public AcDbEntity {
  ARXSIM_DECLARE_MEMBERS(AcDbMText)
public:
  enum AttachmentPoint {
    kTopLeft = 1,
    kTopCenter = 2,
    kTopRight = 3,
    kMiddleLeft = 4,
    kMiddleCenter = 5,
    kMiddleRight = 6,
    kBottomLeft = 7,
    kBottomCenter = 8,
    kBottomRight = 9
  };
  AcDbMText() = default;
  AcGePoint3d location() const;
  Acad::ErrorStatus setLocation(const AcGePoint3d& p);
  // A copy the caller frees with acutDelString (or free).
  ACHAR* contents() const;
  // Stores the text that contents() copies back out.
  int setContents(const ACHAR* text);
  double textHeight() const;
  Acad::ErrorStatus setTextHeight(double h);
  AttachmentPoint attachment() const;
  Acad::ErrorStatus setAttachment(AttachmentPoint a);
  AcGeVector3d direction() const;
  AcGeVector3d normal() const;
  Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;
  void arxsimDump(arxsim::DumpWriter& out) const override;

private:
  AcGePoint3d m_location;
  std::wstring m_contents;
  // The host's default text height for new text.
  double m_height = 0.2;
  // The location is read as the top-left corner unless setAttachment says otherwise.
  AttachmentPoint m_attachment = kTopLeft;
  // Direction and normal default to the world x axis and z axis; no setters for them are declared,
  // so only transformBy can change them.
  AcGeVector3d m_direction{1, 0, 0}, m_normal{0, 0, 1};
};

class ARXSIM_API AcDbText : public AcDbEntity {
  ARXSIM_DECLARE_MEMBERS(AcDbText)
public:
  AcDbText() = default;
  // Unlike multiline text, this constructor's height defaults to 0.0, and the style id defaults to
  // null.
  AcDbText(const AcGePoint3d& position, const ACHAR* text, AcDbObjectId style = AcDbObjectId::kNull,
           double height = 0.0, double rotation = 0.0);
  AcGePoint3d position() const;
  Acad::ErrorStatus setPosition(const AcGePoint3d& p);
  // A copy the caller frees with acutDelString (or free).
  ACHAR* textString() const;
  Acad::ErrorStatus setTextString(const ACHAR* text);
  double height() const;
  Acad::ErrorStatus setHeight(double h);
  double rotation() const;
  Acad::ErrorStatus setRotation(double r);
  AcDbObjectId textStyle() const;
  Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;
  void arxsimDump(arxsim::DumpWriter& out) const override;

private:
  AcGePoint3d m_position;
  std::wstring m_text;
  // Reading the style id needs no open of the style record.
  AcDbObjectId m_style;
  double m_height = 0.0, m_rotation = 0.0;
};

// Dimension variables set on an entity override its style's; the getters answer the override,
// else the style's value, else the host's default.
class ARXSIM_API AcDbDimension : public AcDbEntity {
  // The constructors are protected, so only the concrete dimension classes below are made.
  ARXSIM_DECLARE_MEMBERS(AcDbDimension)
public:
  AcDbObjectId dimensionStyle() const;
  Acad::ErrorStatus setDimensionStyle(AcDbObjectId style);
  // A copy the caller frees with acutDelString (or free).
  ACHAR* dimensionText() const;
  Acad::ErrorStatus setDimensionText(const ACHAR* text);
  AcGePoint3d textPosition() const;
  Acad::ErrorStatus setTextPosition(const AcGePoint3d& p);
  // Each of these getters goes through variable() with its own name. An entity with no style and
  // no override answers the host default.
  double dimasz() const;
  double dimtxt() const;
  double dimexe() const;
  double dimexo() const;
  double dimscale() const;
  double dimcen() const;
  int dimdec() const;
  int dimadec() const;
  int dimtad() const;
  bool dimtoh() const;
  bool dimtih() const;
  // Each setter stores an override under the variable's name, so the style's value stops applying
  // to this entity for that variable.
  Acad::ErrorStatus setDimasz(double v);
  Acad::ErrorStatus setDimtxt(double v);
  Acad::ErrorStatus setDimexe(double v);
  Acad::ErrorStatus setDimexo(double v);
  Acad::ErrorStatus setDimscale(double v);
  Acad::ErrorStatus setDimcen(double v);
  Acad::ErrorStatus setDimdec(int v);
  Acad::ErrorStatus setDimadec(int v);
  Acad::ErrorStatus setDimtad(int v);
  Acad::ErrorStatus setDimtoh(bool v);
  Acad::ErrorStatus setDimtih(bool v);
  void arxsimDump(arxsim::DumpWriter& out) const override;

protected:
  AcDbDimension() = default;
  AcDbDimension(const ACHAR* text, AcDbObjectId style);
  // Points move with the dimension; a transform that is not uniform is refused first.
  Acad::ErrorStatus transformPoints(const AcGeMatrix3d& xform,
                                    std::initializer_list<AcGePoint3d*> points);
  // The lookup behind the getters: the override map first, then the style's value, then the
  // default.
  double variable(const char* name) const;
  Acad::ErrorStatus setVariable(const char* name, double value);

private:
  AcDbObjectId m_style;
  std::wstring m_text;
  AcGePoint3d m_textPosition;
  // Only variables set on this entity appear here, keyed by name. An empty map means every value
  // comes from the style or the default.
  std::map<std::string, double> m_overrides;
};

class ARXSIM_API AcDbRotatedDimension : public AcDbDimension {
  ARXSIM_DECLARE_MEMBERS(AcDbRotatedDimension)
public:
  AcDbRotatedDimension() = default;
  // The dimension text defaults to null and the style to the null id, so the getters fall back as
  // described on the base class.
  AcDbRotatedDimension(double rotation, const AcGePoint3d& xLine1Point,
                       const AcGePoint3d& xLine2Point, const AcGePoint3d& dimLinePoint,
                       const ACHAR* dimText = nullptr, AcDbObjectId dimStyle = AcDbObjectId::kNull);
  double rotation() const;
  AcGePoint3d xLine1Point() const;
  AcGePoint3d xLine2Point() const;
  AcGePoint3d dimLinePoint() const;
  // Moves the two extension-line points and the dimension-line point through transformPoints, so a
  // non-uniform matrix is refused first.
  Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;
  void arxsimDump(arxsim::DumpWriter& out) const override;

private:
  double m_rotation = 0.0;
  AcGePoint3d m_x1, m_x2, m_dimLine;
};

class ARXSIM_API AcDbRadialDimension : public AcDbDimension {
  ARXSIM_DECLARE_MEMBERS(AcDbRadialDimension)
public:
  AcDbRadialDimension() = default;
  // The chord point lies on the measured circle; the leader length extends past it.
  AcDbRadialDimension(const AcGePoint3d& center, const AcGePoint3d& chordPoint, double leaderLength,
                      const ACHAR* dimText = nullptr, AcDbObjectId dimStyle = AcDbObjectId::kNull);
  AcGePoint3d center() const;
  AcGePoint3d chordPoint() const;
  double leaderLength() const;
  Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;
  void arxsimDump(arxsim::DumpWriter& out) const override;

private:
  AcGePoint3d m_center, m_chord;
  double m_leaderLength = 0.0;
};

class ARXSIM_API AcDb3PointAngularDimension : public AcDbDimension {
  ARXSIM_DECLARE_MEMBERS(AcDb3PointAngularDimension)
public:
  AcDb3PointAngularDimension() = default;
  AcDb3PointAngularDimension(const AcGePoint3d& centerPoint, const AcGePoint3d& xLine1Point,
                             const AcGePoint3d& xLine2Point, const AcGePoint3d& arcPoint,
                             const ACHAR* dimText = nullptr,
                             AcDbObjectId dimStyle = AcDbObjectId::kNull);
  AcGePoint3d centerPoint() const;
  AcGePoint3d xLine1Point() const;
  AcGePoint3d xLine2Point() const;
  AcGePoint3d arcPoint() const;
  Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;
  void arxsimDump(arxsim::DumpWriter& out) const override;

private:
  // The centre and the two extension-line points fix the angle; the arc point places the dimension
  // arc.
  AcGePoint3d m_center, m_x1, m_x2, m_arc;
};

class ARXSIM_API AcDbLeader : public AcDbCurve {
  ARXSIM_DECLARE_MEMBERS(AcDbLeader)
public:
  AcDbLeader() = default;
  // Vertices are kept in append order; vertexAt counts from 0.
  Adesk::Boolean appendVertex(const AcGePoint3d& point);
  int numVertices() const;
  AcGePoint3d vertexAt(int i) const;
  AcDbObjectId dimensionStyle() const;
  Acad::ErrorStatus setDimensionStyle(AcDbObjectId style);
  // The leader's own arrow size when set, else its style's, else the host's default.
  double dimasz() const;
  double dimscale() const;
  Acad::ErrorStatus setDimasz(double v);
  Acad::ErrorStatus setDimscale(double v);
  Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;
  void arxsimDump(arxsim::DumpWriter& out) const override;

private:
  std::vector<AcGePoint3d> m_vertices;
  AcDbObjectId m_style;
  // The leader's own overrides by name, checked before the style's value.
  std::map<std::string, double> m_overrides;
};

class ARXSIM_API AcDbBlockReference : public AcDbEntity {
  ARXSIM_DECLARE_MEMBERS(AcDbBlockReference)
public:
  AcDbBlockReference() = default;
  // Places the reference at the given point and names the block record it shows. Reading that id
  // later needs no open of the record.
  AcDbBlockReference(const AcGePoint3d& position, AcDbObjectId blockTableRecord);
  AcDbObjectId blockTableRecord() const;
  Acad::ErrorStatus setBlockTableRecord(AcDbObjectId id);
  AcGeMatrix3d blockTransform() const;
  // The block transform and position are separate accessors over the reference's placement;
  // transformBy also changes the placement.
  Acad::ErrorStatus setBlockTransform(const AcGeMatrix3d& xform);
  AcGePoint3d position() const;
  Acad::ErrorStatus setPosition(const AcGePoint3d& p);
  Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;
  void arxsimDump(arxsim::DumpWriter& out) const override;

private:
  AcDbObjectId m_block;
  // The reference's placement matrix, as answered by blockTransform().
  AcGeMatrix3d m_xform;
};
