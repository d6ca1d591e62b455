// Channel frequency class (CFC) low-pass filter of crash-test channels.
#pragma once

#include "run/model.h"

// Coefficients of the second-order Butterworth section of one pass:
// Y_k = a0*X_k + a1*X_k-1 + a2*X_k-2 + b1*Y_k-1 + b2*Y_k-2.
struct CfcCoefficients {
  double a0 = 0.0;
  double a1 = 0.0;
  double a2 = 0.0;
  double b1 = 0.0;
  double b2 = 0.0;
};

// The coefficients for filter class `cfc_class` at a sampling interval of
// `step_seconds`.
CfcCoefficients cfc_coefficients(int cfc_class, double step_seconds);

// Number of points mirrored at each end of a curve of `point_count` points:
// 0.01 s of data, at least 1 and at most point_count - 2.
int cfc_padding_length(int cfc_class, double step_seconds, int point_count);

// Filters the y values of `curve` (a curve of `data_file`, in its own units)
// in place with the class of `signal`: forward, then backward, each pass
// started on the curve point-reflected about its end. Warns about an
// irregular time step and a low sampling rate. A curve of fewer than 3
// points, a time step that is not positive, or a sampling rate at or below
// 4.155 times the class (where the filter is unstable) ends the run.
void cfc_filter(const DataFile& data_file, const Signal& signal, Curve& curve);

// What cfc_filter does to one curve, found with its checks and messages.
struct CfcPlan {
  CfcCoefficients c;
  int padding = 0;
};

// The checks and messages of cfc_filter and the filter it would apply;
// `curve` is left as it is.
CfcPlan plan_cfc_filter(const DataFile& data_file, const Signal& signal, const Curve& curve);

// Filters curves side by side, as cfc_filter filters each; every curve has
// the plan's length and was planned with it. The chains of the curves
// overlap in time, each keeping its own operations in their order: the same
// bits as one by one.
void apply_cfc_plan(const CfcPlan& plan, const std::vector<Curve*>& curves);
