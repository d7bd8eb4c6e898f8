// Knot-vector and span arithmetic of B-splines in the toolkit's knot convention: a spline of
// order k with n control points stores n + k - 2 knots (the textbook vector without its first
// and last knot). Span i (0 <= i <= n - k) covers [knot[i+k-2], knot[i+k-1]] and uses control
// points i .. i+k-1 and the 2k-2 knots knot[i] .. knot[i+2k-3].
#pragma once

int ON_KnotCount(int order, int cv_count);

// Index of the span holding t: knot[i+k-2] <= t < knot[i+k-1] (side >= 0) or
// knot[i+k-2] < t <= knot[i+k-1] (side < 0); values outside the domain give the end spans,
// and empty spans are never returned. hint (a previous result) is only a starting point.
int ON_NurbsSpanIndex(int order, int cv_count, const double* knot, double t, int side = 0,
                      int hint = 0);

// Number of knots equal to knot[knot_index] (counted around that index).
int ON_KnotMultiplicity(int order, int cv_count, const double* knot, int knot_index);

// end 0: start clamped, 1: end clamped, 2: both.
bool ON_IsKnotVectorClamped(int order, int cv_count, const double* knot, int end = 2);
bool ON_IsKnotVectorPeriodic(int order, int cv_count, const double* knot);
bool ON_IsValidKnotVector(int order, int cv_count, const double* knot);

// Clamped knots with interior spacing delta starting at 0.
bool ON_MakeClampedUniformKnotVector(int order, int cv_count, double* knot, double delta = 1.0);

// Evaluates one span. knot points at the span's 2k-2 knots and cv at its k control points
// (cv_stride doubles apart, homogeneous when rational). v receives der_count + 1 points of
// dim doubles each, v_stride apart: the point, then the derivatives (Euclidean).
bool ON_EvaluateNurbsSpan(int dim, bool is_rat, int order, const double* knot, int cv_stride,
                          const double* cv, int der_count, double t, int v_stride, double* v);

// The span's blossom (polar form) at the order-1 arguments args, in the cv space (cvdim
// doubles, homogeneous coordinates taken as they are); out receives cvdim doubles.
bool ON_EvaluateNurbsBlossom(int cvdim, int order, int cv_stride, const double* cv,
                             const double* knot, const double* args, double* out);

// Coincidence test with a tolerance relative to the coordinates' size.
bool ON_PointsAreCoincident(int dim, const double* a, const double* b);
