// Selection through the scripted user interaction: picks with misses, cancels and codes the
// host answers to rejected requests, class filters, point and multiple selections in drawing
// order, long prompts, and dividing curves into points with its refusals. The fixture's checks
// show that no selection set, object or iterator is left open after any call.
#include <cmath>
#include <limits>
#include <vector>

#include "BVKAcadUtils.h"
#include "host_fixture.h"

namespace {

// Builds scripted answers for the host's pick and select prompts, adds lines and circles to the
// drawing, and reads back highlight flags and the transcript of prompts and messages that the
// calls leave behind.
class SelectionTest : public HostTest {
protected:
  // An Entity answer names the object by its old id and carries the pick point; tests that ignore
  // the point leave it at the origin.
  static bvkui::PickAnswer Picks(AcDbObjectId id, double x = 0, double y = 0, double z = 0) {
    bvkui::PickAnswer a;
    a.kind = bvkui::PickAnswer::Entity;
    a.entity = id.asOldId();
    a.point[0] = x;
    a.point[1] = y;
    a.point[2] = z;
    return a;
  }
  // An answer made of a kind alone, plus a host result code that only matters when the kind is
  // Code; entity and point keep their defaults.
  static bvkui::PickAnswer Answer(bvkui::PickAnswer::Kind kind, int code = 0) {
    bvkui::PickAnswer a;
    a.kind = kind;
    a.code = code;
    return a;
  }
  // Keeps the ids in the order given, so a test can hand them over in an order other than the
  // drawing order the selection calls are checked against.
  static bvkui::SelectAnswer Selects(const std::vector<AcDbObjectId>& ids) {
    bvkui::SelectAnswer a;
    a.kind = bvkui::SelectAnswer::Ids;
    for (const AcDbObjectId& id : ids)
      a.ids.push_back(id.asOldId());
    return a;
  }
  // A default-constructed answer; SelectPoints and SelectEntities treat it as a cancelled
  // selection and return 0 with "No entities selected".
  static bvkui::SelectAnswer Cancelled() { return bvkui::SelectAnswer(); }

  // A unit-long vertical line at x, so each x gives a separate entity; the order of these calls is
  // the drawing order the later tests expect.
  AcDbObjectId line(double x) {
    return add(new AcDbLine(AcGePoint3d(x, 0, 0), AcGePoint3d(x, 1, 0)));
  }
  AcDbObjectId circle(double x) {
    return add(new AcDbCircle(AcGePoint3d(x, 0, 0), AcGeVector3d(0, 0, 1), 1.0));
  }

  // Looks at the entity through arxsim::peek inside an InspectionScope and returns the simulator's
  // highlight flag.
  bool highlighted(AcDbObjectId id) {
    arxsim::InspectionScope look;
    return AcDbEntity::cast(arxsim::peek(id))->arxsimIsHighlighted();
  }

  // Counts matches in the whole transcript, overlapping ones included, because each search
  // restarts one character past the last match: "aa" in "aaa" counts 2.
  size_t count(const std::string& text) const {
    const std::string all = transcript();
    size_t n = 0;
    for (size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + 1))
      n++;
    return n;
  }
};

// UTF-8 lets error texts compare with plain string literals.
std::string Utf8(const CString& text) {
  return bvkui::ToUtf8(std::wstring(text.GetString()));
}

// A miss prints "Object not selected" and prompts again, so three misses and a pick make four
// prompts; with an empty prompt argument the host shows "Select an object:".
TEST_F(SelectionTest, MissesAskAgainUntilAPick) {
  const AcDbObjectId target = line(0);
  // Answers queue in order and each prompt takes the next one.
  bvkui::Script()
      .Pick(Answer(bvkui::PickAnswer::Miss))
      .Pick(Answer(bvkui::PickAnswer::Miss))
      .Pick(Answer(bvkui::PickAnswer::Miss))
      .Pick(Picks(target, 1, 2, 3));
  AcDbObjectId id;
  AcGePoint3d point;
  CString error(_T("untouched"));
  // Returns 1 on a pick and fills the point from it; the error string is only written on failure,
  // so "untouched" survives.
  EXPECT_EQ(1, BVKAcadUtils::SelectEntity(CString(), 1, id, point, error));
  EXPECT_EQ(target, id);
  EXPECT_EQ(AcGePoint3d(1, 2, 3), point);
  EXPECT_EQ("untouched", Utf8(error));
  EXPECT_EQ(3u, count("\nObject not selected\n"));
  EXPECT_EQ(4u, count("[pick] prompt=\"Select an object:\""));
  EXPECT_TRUE(highlighted(target));
}

// Cancel, a rejected request, a keyword and an unknown code each end the pick at once with 0, a
// null id and the cancel message, without the retry a miss gets.
TEST_F(SelectionTest, CancelAndUnexpectedCodesEndThePick) {
  struct Case {
    const char* what;
    bvkui::PickAnswer answer;
  } cases[] = {
      {"cancel", Answer(bvkui::PickAnswer::Cancel)},
      {"request rejected", Answer(bvkui::PickAnswer::Code, RTREJ)},
      {"keyword", Answer(bvkui::PickAnswer::Code, RTKWORD)},
      {"unknown code", Answer(bvkui::PickAnswer::Code, 12345)},
  };
  // One line in the drawing; no answer here names it, so the call never gets an object.
  line(0);
  for (const Case& c : cases) {
    bvkui::Script().Pick(c.answer);
    AcDbObjectId id;
    CString error;
    EXPECT_EQ(0, BVKAcadUtils::SelectEntity(CString(_T("Pick one")), 1, id, error)) << c.what;
    EXPECT_TRUE(id.isNull()) << c.what;
    EXPECT_EQ("Object selection cancelled", Utf8(error)) << c.what;
    // Nothing left pending shows each call took exactly one answer and prompted no more.
    EXPECT_EQ(0u, bvkui::Script().Pending()) << c.what;
  }
  // A given prompt reaches the host unchanged, once per case.
  EXPECT_EQ(4u, count("[pick] prompt=\"Pick one\""));
  EXPECT_EQ(0u, count("Object not selected"));
}

// A pick whose class is not listed prints "Object was filtered out" and prompts again; a cancel
// after it still ends with the cancel message.
TEST_F(SelectionTest, ClassFilterAsksAgainUntilAListedClass) {
  const AcDbObjectId c = circle(0);
  const AcDbObjectId l = line(5);
  CStringArray classes;
  classes.Add(_T("AcDbLine"));
  classes.Add(_T("AcDbArc"));

  bvkui::Script().Pick(Picks(c)).Pick(Answer(bvkui::PickAnswer::Cancel));
  AcDbObjectId id;
  CString error;
  EXPECT_EQ(0, BVKAcadUtils::SelectEntityOfClass(CString(), 1, classes, id, error));
  EXPECT_EQ("Object selection cancelled", Utf8(error));
  EXPECT_EQ(1u, count("\nObject was filtered out\n"));

  // The circle is filtered out again, then the line is accepted with its pick point, bringing the
  // filter count to two.
  bvkui::Script().Pick(Picks(c)).Pick(Picks(l, 5, 0.5, 0));
  AcGePoint3d point;
  EXPECT_EQ(1, BVKAcadUtils::SelectEntityOfClass(CString(), 1, classes, id, point, error));
  EXPECT_EQ(l, id);
  EXPECT_EQ(AcGePoint3d(5, 0.5, 0), point);
  EXPECT_EQ(2u, count("\nObject was filtered out\n"));
  EXPECT_TRUE(highlighted(l));
  EXPECT_FALSE(highlighted(c)) << "only an accepted object is highlighted";

  // One class name; the name compares exactly.
  bvkui::Script().Pick(Picks(l)).Pick(Picks(c));
  // The single-name overload with 0 as the second argument returns the circle but leaves it
  // unhighlighted, where 1 above highlighted the line.
  EXPECT_EQ(1,
            BVKAcadUtils::SelectEntityOfClass(CString(), 0, CString(_T("AcDbCircle")), id, error));
  EXPECT_EQ(c, id);
  EXPECT_FALSE(highlighted(c));

  // An empty list accepts nothing.
  bvkui::Script().Pick(Picks(l)).Pick(Answer(bvkui::PickAnswer::Cancel));
  // With an empty list the line is filtered out too, the fourth such message counted over this
  // test.
  EXPECT_EQ(0, BVKAcadUtils::SelectEntityOfClass(CString(), 0, CStringArray(), id, error));
  EXPECT_EQ(4u, count("\nObject was filtered out\n"));
}

// Points come back in drawing order, p1 before p2, although the answer lists p2 first; the line
// never reaches the result.
TEST_F(SelectionTest, PointsComeInDrawingOrder) {
  const AcDbObjectId p1 = add(new AcDbPoint(AcGePoint3d(1, 0, 0)));
  const AcDbObjectId l = line(0);
  const AcDbObjectId p2 = add(new AcDbPoint(AcGePoint3d(2, 0, 0)));
  AcGePoint3dArray points;
  // A point already in the array shows the call appends to it.
  points.append(AcGePoint3d(9, 9, 9));
  CString error;
  bvkui::Script().Select(Selects({p2, l, p1}));
  EXPECT_EQ(1, BVKAcadUtils::SelectPoints(points, error));
  ASSERT_EQ(3, points.length());
  EXPECT_EQ(AcGePoint3d(9, 9, 9), points[0]) << "appended, never cleared";
  EXPECT_EQ(AcGePoint3d(1, 0, 0), points[1]);
  EXPECT_EQ(AcGePoint3d(2, 0, 0), points[2]);
  // The filter goes to the host as a group code 0 entry naming POINT, once for this call.
  EXPECT_EQ(1u, count("filter=\"0=POINT\""));

  // The filter keeps the line out of the set: nothing selected.
  bvkui::Script().Select(Selects({l}));
  EXPECT_EQ(0, BVKAcadUtils::SelectPoints(points, error));
  EXPECT_EQ("No entities selected", Utf8(error));
  // A cancelled selection returns 0 and leaves the three points in place.
  bvkui::Script().Select(Cancelled());
  EXPECT_EQ(0, BVKAcadUtils::SelectPoints(points, error));
  EXPECT_EQ(3, points.length());
}

// Five answers in reverse drawing order: the two lines come back in drawing order and the three
// circles are counted in a single "filtered out" message.
TEST_F(SelectionTest, ClassFilterCountsWhatItLeavesOut) {
  const AcDbObjectId c1 = circle(0);
  const AcDbObjectId l1 = line(1);
  const AcDbObjectId c2 = circle(2);
  const AcDbObjectId l2 = line(3);
  const AcDbObjectId c3 = circle(4);
  CStringArray classes;
  classes.Add(_T("AcDbLine"));
  AcDbObjectIdArray ids;
  CString error;
  bvkui::Script().Select(Selects({c3, l2, c2, l1, c1}));
  EXPECT_EQ(1, BVKAcadUtils::SelectEntities(CString(_T("Pick lines")), 1, classes, ids, error));
  ASSERT_EQ(2, ids.length());
  EXPECT_EQ(l1, ids[0]) << "drawing order, not selection order";
  EXPECT_EQ(l2, ids[1]);
  EXPECT_EQ(1u, count("3 object(s) were filtered out\n"));
  // With a prompt, the host gets mode ":$", the prompt, and "Remove objects" as the removal
  // prompt.
  EXPECT_EQ(1u, count("[select] mode=\":$\" prompt=\"Pick lines\" remove=\"Remove objects\""));
  EXPECT_TRUE(highlighted(l1));
  EXPECT_FALSE(highlighted(c1));

  // Circles only: an empty array stays empty and fails, one already holding ids succeeds.
  AcDbObjectIdArray none;
  bvkui::Script().Select(Selects({c1, c2})).Select(Selects({c3}));
  // An empty array given only circles fails with "No valid objects selected"; an empty prompt
  // sends an empty mode, prompt and removal prompt.
  EXPECT_EQ(0, BVKAcadUtils::SelectEntities(CString(), 0, classes, none, error));
  EXPECT_EQ("No valid objects selected", Utf8(error));
  EXPECT_EQ(1u, count("[select] mode=\"\" prompt=\"\" remove=\"\""));
  EXPECT_EQ(1u, count("2 object(s) were filtered out\n"));
  // c3 alone is filtered out and nothing is appended; the 1 comes from the two ids already held,
  // and the array keeps its length of 2.
  EXPECT_EQ(1, BVKAcadUtils::SelectEntities(CString(), 0, classes, ids, error));
  EXPECT_EQ(2, ids.length());

  bvkui::Script().Select(Cancelled());
  // A cancel fails even though ids is not empty, and its message differs from the all-filtered
  // case.
  EXPECT_EQ(0, BVKAcadUtils::SelectEntities(CString(), 0, classes, ids, error));
  EXPECT_EQ("No entities selected", Utf8(error));
}

// Without a class list every member comes back in drawing order, each highlighted with 1, and no
// filter message is printed.
TEST_F(SelectionTest, WithoutFilterEveryMemberInDrawingOrder) {
  const AcDbObjectId c = circle(0);
  const AcDbObjectId l = line(1);
  AcDbObjectIdArray ids;
  CString error;
  bvkui::Script().Select(Selects({l, c}));
  EXPECT_EQ(1, BVKAcadUtils::SelectEntities(CString(_T("Objects")), 1, ids, error));
  ASSERT_EQ(2, ids.length());
  EXPECT_EQ(c, ids[0]);
  EXPECT_EQ(l, ids[1]);
  EXPECT_TRUE(highlighted(c));
  EXPECT_TRUE(highlighted(l));
  EXPECT_EQ(0u, count("filtered out"));

  // The Empty kind stands for a host answer with no set; the call returns 0 with the same message
  // a cancel gives.
  bvkui::SelectAnswer empty;
  empty.kind = bvkui::SelectAnswer::Empty;
  bvkui::Script().Select(empty);
  EXPECT_EQ(0, BVKAcadUtils::SelectEntities(CString(_T("Objects")), 1, ids, error));
  EXPECT_EQ("No entities selected", Utf8(error));
}

// A 300-character prompt reaches the host cut to 254 characters in both overloads, and no run of
// 255 appears anywhere in the transcript.
TEST_F(SelectionTest, LongPromptsAreCutToTheHostsBuffer) {
  const AcDbObjectId l = line(0);
  const std::wstring prompt(300, L'p');
  AcDbObjectIdArray ids;
  CString error;
  bvkui::Script().Select(Selects({l})).Select(Selects({l}));
  EXPECT_EQ(1, BVKAcadUtils::SelectEntities(CString(prompt.c_str()), 0, ids, error));
  CStringArray classes;
  classes.Add(_T("AcDbLine"));
  EXPECT_EQ(1, BVKAcadUtils::SelectEntities(CString(prompt.c_str()), 0, classes, ids, error));
  EXPECT_EQ(2u, count("prompt=\"" + std::string(254, 'p') + "\" remove=\"Remove objects\""));
  EXPECT_EQ(0u, count(std::string(255, 'p')));
}

// With opening circles made to fail, the circle is skipped: it is neither returned nor counted as
// filtered out, and the call still returns 1 for the line.
TEST_F(SelectionTest, AMemberThatDoesNotOpenIsPassedOver) {
  const AcDbObjectId c = circle(0);
  const AcDbObjectId l = line(1);
  CStringArray classes;
  classes.Add(_T("AcDbLine"));
  classes.Add(_T("AcDbCircle"));
  ASSERT_TRUE(arxsim::addFault("open:AcDbCircle"));
  AcDbObjectIdArray ids;
  CString error;
  bvkui::Script().Select(Selects({c, l}));
  EXPECT_EQ(1, BVKAcadUtils::SelectEntities(CString(), 1, classes, ids, error));
  ASSERT_EQ(1, ids.length());
  EXPECT_EQ(l, ids[0]);
  EXPECT_EQ(0u, count("filtered out"));

  AcGePoint3dArray points;
  ASSERT_TRUE(arxsim::addFault("open:AcDbPoint"));
  add(new AcDbPoint(AcGePoint3d(1, 1, 1)));
  // A Class answer naming AcDbPoint brings the new point into the set; it fails to open, so
  // nothing is appended, yet the call returns 1.
  bvkui::Script().Select(bvkui::SelectAnswer{bvkui::SelectAnswer::Class, {}, L"AcDbPoint"});
  EXPECT_EQ(1, BVKAcadUtils::SelectPoints(points, error));
  EXPECT_EQ(0, points.length());
}

// ---- DivideCurve --------------------------------------------------------------------------

class DivideCurveTest : public HostTest {
protected:
  // Divides the curve of the id; the points, or the answer 0 and nothing appended.
  template <class T> int divide(AcDbObjectId id, double spacing, std::vector<AcGePoint3d>& out) {
    // The curve stays open through the call; the sentinel at index 0 shows DivideCurve appends,
    // and out gets only what follows it.
    Opened<T> curve(id);
    AcGePoint3dArray points;
    points.append(AcGePoint3d(-7, -7, -7));
    const int answer = BVKAcadUtils::DivideCurve(curve.get(), spacing, points);
    EXPECT_EQ(AcGePoint3d(-7, -7, -7), points[0]) << "appended, never cleared";
    // Cleared, so each call's points replace the previous call's.
    out.clear();
    for (int i = 1; i < points.length(); i++)
      out.push_back(points[i]);
    return answer;
  }
};

// Spacing 3 on a line of length 10 gives 0, 3, 6, 9 from the loop and then the end at 10; a
// spacing of 10 or more leaves only start and end.
TEST_F(DivideCurveTest, LinesAtEvenParameters) {
  const AcDbObjectId ten = add(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0)));
  std::vector<AcGePoint3d> points;
  ASSERT_EQ(1, divide<AcDbLine>(ten, 3, points));
  const double expected[] = {0, 3, 6, 9, 10};
  ASSERT_EQ(5u, points.size());
  for (int i = 0; i < 5; i++)
    EXPECT_NEAR(expected[i], points[i].x, 1e-12);
  for (double spacing : {10.0, 15.0}) {
    ASSERT_EQ(1, divide<AcDbLine>(ten, spacing, points));
    ASSERT_EQ(2u, points.size()) << spacing;
    EXPECT_EQ(AcGePoint3d(0, 0, 0), points[0]);
    EXPECT_EQ(AcGePoint3d(10, 0, 0), points[1]);
  }
  // Eleven from the loop (the last just below the end by repeated addition), then the end.
  const AcDbObjectId one = add(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(0, 1, 0)));
  ASSERT_EQ(1, divide<AcDbLine>(one, 0.1, points));
  ASSERT_EQ(12u, points.size());
  EXPECT_LT(points[10].y, 1.0);
  EXPECT_NEAR(1.0, points[10].y, 1e-12);
  EXPECT_EQ(AcGePoint3d(0, 1, 0), points[11]);
}

TEST_F(DivideCurveTest, CurvedEntities) {
  // A square of side 2 with one semicircular side (bulge 1): vertex i at parameter i.
  AcDbPolyline* polyline = new AcDbPolyline;
  polyline->addVertexAt(0, AcGePoint2d(0, 0));
  polyline->addVertexAt(1, AcGePoint2d(2, 0), 1.0);
  polyline->addVertexAt(2, AcGePoint2d(2, 2));
  polyline->addVertexAt(3, AcGePoint2d(0, 2));
  polyline->setClosed(true);
  const AcDbObjectId square = add(polyline);
  const double perimeter = 6.0 + Pi();
  std::vector<AcGePoint3d> points;
  // The spacing becomes a parameter step of (end − start) · spacing / length = 4 · (L/8) / L =
  // 0.5, so the 9 points fall at parameters 0 to 4 in halves, even though the arc makes the
  // segment lengths unequal.
  ASSERT_EQ(1, divide<AcDbPolyline>(square, perimeter / 8, points));
  ASSERT_EQ(9u, points.size());
  EXPECT_EQ(AcGePoint3d(0, 0, 0), points[0]);
  EXPECT_TRUE(points[2].isEqualTo(AcGePoint3d(2, 0, 0), tolerance())) << "parameter 1";
  EXPECT_TRUE(points[3].isEqualTo(AcGePoint3d(3, 1, 0), tolerance()))
      << "the arc's middle at parameter 1.5";
  EXPECT_EQ(AcGePoint3d(0, 0, 0), points[8]);

  // A half ellipse of radii 2 and 1: parameters 0 to pi.
  const AcDbObjectId ellipse = add(new AcDbEllipse(AcGePoint3d(0, 0, 0), AcGeVector3d(0, 0, 1),
                                                   AcGeVector3d(2, 0, 0), 0.5, 0.0, Pi()));
  // A spacing longer than the half ellipse (about 4.844) makes a step past π, giving only start
  // and end.
  ASSERT_EQ(1, divide<AcDbEllipse>(ellipse, 100.0, points));
  ASSERT_EQ(2u, points.size());
  EXPECT_TRUE(points[1].isEqualTo(AcGePoint3d(-2, 0, 0), tolerance()));
  // The 1e-9 keeps the step just above π/2, so the loop's next point would pass π and the result
  // is start, parameter π/2 and end.
  ASSERT_EQ(1, divide<AcDbEllipse>(ellipse, 4.8442241102738 / 2 + 1e-9, points));
  ASSERT_EQ(3u, points.size());
  EXPECT_TRUE(points[1].isEqualTo(AcGePoint3d(0, 1, 0), tolerance())) << "the parameter pi / 2";

  // A quadratic rational spline: the quarter of the unit circle, parameters 0 to 1.
  AcDbSpline* spline = new AcDbSpline;
  AcGePoint3dArray cvs;
  cvs.append(AcGePoint3d(1, 0, 0));
  cvs.append(AcGePoint3d(1, 1, 0));
  cvs.append(AcGePoint3d(0, 1, 0));
  AcGeDoubleArray knots, weights;
  for (double k : {0.0, 0.0, 0.0, 1.0, 1.0, 1.0})
    knots.append(k);
  for (double w : {1.0, std::sqrt(0.5), 1.0})
    weights.append(w);
  ASSERT_EQ(Acad::eOk, spline->setNurbsData(2, true, false, false, cvs, knots, weights));
  const AcDbObjectId quarter = add(spline);
  // Length π/2 over the parameter range 0 to 1 gives a step just above 0.5: start, parameter 0.5,
  // end.
  ASSERT_EQ(1, divide<AcDbSpline>(quarter, Pi() / 4 * (1 + 1e-6), points));
  ASSERT_EQ(3u, points.size());
  EXPECT_TRUE(points[1].isEqualTo(AcGePoint3d(std::sqrt(0.5), std::sqrt(0.5), 0), tolerance()))
      << "the middle parameter of a symmetric weighting is the arc's middle";

  // A spline-fit 3D polyline is divided along its fit vertices.
  AcGePoint3dArray frame;
  frame.append(AcGePoint3d(0, 0, 0));
  frame.append(AcGePoint3d(5, 5, 5));
  frame.append(AcGePoint3d(1, 0, 0));
  frame.append(AcGePoint3d(2, 0, 0));
  AcDb3dPolyline* fitted = new AcDb3dPolyline(AcDb::k3dQuadSplinePoly, frame);
  const AcDbObjectId fit = add(fitted);
  markVertex(fit, 1, AcDb::k3dControlVertex);
  // The marked vertex is not on the curve, so spacing 1 gives three points, with (1,0,0) between
  // start and end.
  ASSERT_EQ(1, divide<AcDb3dPolyline>(fit, 1.0, points));
  ASSERT_EQ(3u, points.size());
  EXPECT_EQ(AcGePoint3d(1, 0, 0), points[1]);
}

// No length to divide: the end point, after the start point when the parameters span a range
// (the loop's one pass with an infinite step).
TEST_F(DivideCurveTest, ZeroLengthCurvesGiveTheirEndPoint) {
  // Three vertices at one place: parameters 0 to 2 with no length.
  AcDbPolyline* coincident = new AcDbPolyline;
  for (unsigned int i = 0; i < 3; i++)
    coincident->addVertexAt(i, AcGePoint2d(4, 5));
  struct Case {
    const char* what;
    AcDbObjectId id;
    size_t count;
    AcGePoint3d end;
  } cases[] = {
      {"a line from a point to itself, parameters 0 to 0",
       add(new AcDbLine(AcGePoint3d(1, 2, 3), AcGePoint3d(1, 2, 3))), 1, AcGePoint3d(1, 2, 3)},
      {"a polyline of three coincident vertices, parameters 0 to 2", add(coincident), 2,
       AcGePoint3d(4, 5, 0)},
  };
  for (const Case& c : cases) {
    std::vector<AcGePoint3d> points;
    // A large and a tiny spacing give the same points, since zero length turns any spacing into
    // the same step.
    for (double spacing : {1.0, 1e-300}) {
      ASSERT_EQ(1, divide<AcDbCurve>(c.id, spacing, points)) << c.what;
      ASSERT_EQ(c.count, points.size()) << c.what;
      for (const AcGePoint3d& p : points)
        EXPECT_EQ(c.end, p) << c.what;
    }
  }
}

// Zero, negative, NaN and minus-infinite spacings are refused with 0 before anything is appended.
TEST_F(DivideCurveTest, RefusalsAppendNothing) {
  const AcDbObjectId ten = add(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0)));
  std::vector<AcGePoint3d> points;
  for (double spacing : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(),
                         -std::numeric_limits<double>::infinity()}) {
    EXPECT_EQ(0, divide<AcDbLine>(ten, spacing, points)) << spacing;
    EXPECT_TRUE(points.empty()) << spacing;
  }
  AcDbRay* ray = new AcDbRay;
  ray->setUnitDir(AcGeVector3d(1, 0, 0));
  const AcDbObjectId rayId = add(ray);
  EXPECT_EQ(0, divide<AcDbRay>(rayId, 1.0, points)) << "a ray has no end parameter";
  EXPECT_TRUE(points.empty());
  const AcDbObjectId xline = add(new AcDbXline);
  EXPECT_EQ(0, divide<AcDbXline>(xline, 1.0, points)) << "a construction line has no start";
  const AcDbObjectId empty = add(new AcDbSpline);
  EXPECT_EQ(0, divide<AcDbSpline>(empty, 1.0, points)) << "a null spline has no parameters";
  // Parameters near 1e20 do not move by a step of 1.
  const AcDbObjectId far = add(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1e20, 0, 0)));
  EXPECT_EQ(0, divide<AcDbLine>(far, 1.0, points));
  EXPECT_TRUE(points.empty());
  // With parameter equal to distance on a line, a step of 1e19 gives 0 to 9e19 from the loop (10
  // points) and then the end at 1e20: 11 points.
  EXPECT_EQ(1, divide<AcDbLine>(far, 1e19, points));
  EXPECT_EQ(11u, points.size());
}

} // namespace
