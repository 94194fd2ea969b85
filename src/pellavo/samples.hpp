// A sample of numbers read once into doubles, and the interpreter's own
// arithmetic replayed on them.
//
// A list of floats, a list of ints, and a float64 or int64 array or Series
// (the forms an analyst hands over, once data_arguments.hpp has widened the
// narrower ones) hold the same values; the functions compute with them what
// the same values in a list give. Where every value is a finite float, or an
// int of at most 53 bits, no Python code runs while they are summed, squared
// or ordered, so the interpreter's operations can be replayed on the doubles
// in the same order: the same bits, without a Python object per term. Any
// other sample (mixed types, other numbers, texts, NaN or inf, an empty one)
// is not read, and the caller takes the path of Python objects, on a list of
// the values (`as_list`), which raises what the list would.
#pragma once

#include "prelude.hpp"

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace pel {

struct Sample {
  // floats: the values are Python floats (float64 data);
  // ints: Python ints (int64 data), each exact as a double.
  enum class Kind { floats, ints };
  Kind kind = Kind::floats;
  std::vector<double> values;
  // The exact sum of an ints sample (never past 2^53 * 2^63 in magnitude).
  __int128 int_sum = 0;
  // sum(x) of a floats sample, taken as the values are read.
  double float_sum = 0.0;

  std::size_t size() const { return values.size(); }
  // One value as the Python number the list holds: a float or an int.
  py::object number(double v) const;
};

// Read x into `out` when it is a non-empty list of exactly floats, or of
// exactly ints of at most 53 bits, or a one-dimensional float64 or int64
// numpy array or pandas Series with such values, every value finite. The
// values are copied: nothing of x is held afterwards. False otherwise.
// `sums`: false where only the values are wanted; float_sum is then 0.
bool read_sample(py::handle x, Sample& out, bool sums = true);

// A new numpy array (float64, or int64 for ints) of the sample's values:
// read again, it is the same sample.
py::object sample_array(const Sample& x);

// Whether x is a numpy array or a pandas Series (or of a subclass of one).
bool is_array_or_series(py::handle x);

// x as read_sample reads it: the array of the values of a pandas Series
// (exactly a Series, of numpy data), x itself otherwise.
py::object sample_source(py::handle x);

// A one-dimensional numpy array or pandas Series as the list of its values
// (Python floats and ints, what .tolist() gives); anything else as it is.
py::object as_list(py::handle x);

// as_list(x), with a caller's list (exactly a list) copied: a list of our own
// with the same items, which no signal handler or other code of the caller's
// can shorten while a statistic reads it, so that every sum and every count
// of one call is of the same values.
py::object held_values(py::handle x);

// The builtin sum of floats, from its start value int 0: the first float is
// added to 0 (so -0.0 becomes 0.0), the others with Neumaier's compensated
// summation, and the compensation is added at the end when it is finite and
// not zero, exactly as the interpreter's sum does it for floats.
class BuiltinSum {
 public:
  void add(double x) {
    if (first_) {
      f_ = 0.0 + x;
      first_ = false;
      return;
    }
    double t = f_ + x;
    // Both candidates computed, one kept: no branch to mispredict.
    const double big_first = (f_ - t) + x;
    const double small_first = (x - t) + f_;
    c_ += std::fabs(f_) >= std::fabs(x) ? big_first : small_first;
    f_ = t;
  }
  double result() const {
    double f = f_;
    if (c_ != 0.0 && std::isfinite(c_)) f += c_;
    return f;
  }

 private:
  double f_ = 0.0;
  double c_ = 0.0;
  bool first_ = true;
};

// sum(x) of the sample, as the builtin sum gives it: a float, or an int.
py::object sample_sum(const Sample& x);

// Mean(x) of the sample, float(sum(x) / len(x)).
double sample_mean(const Sample& x);

// d ** 2 as the interpreter's float power computes it. False where the
// power would raise or leave the range it is answered in here (the caller
// then takes the object path, which raises what the interpreter raises).
bool float_square(double d, double& out);

// d ** k for a small positive integer k, as the interpreter's float power
// computes it (the platform pow of |d|, the sign put back for odd k).
bool float_power(double d, int k, double& out);

// out[i] = d[i] ** 2 for i < n, each as float_square gives it (computed a
// run at a time); false where one leaves its range.
bool float_squares(const double* d, std::size_t n, double* out);

// How many values the loops over a sample take at a time.
constexpr std::size_t kRun = 4096;

// sum((v - m) ** 2 for v in x), false where a term leaves that range.
bool squared_deviations_about(const Sample& x, double m, double& out);

// The same two sums about two centres m1 and m2 in one pass over x: out1 as
// squared_deviations_about(x, m1) gives it, out2 as it gives about m2.
bool squared_deviations_about_both(const Sample& x, double m1, double m2, double& out1,
                                   double& out2);

// True when fn is the interpreter's math.sqrt, the function the module's
// `math.sqrt` is when nobody rebound it: a float's square root is then the
// correctly rounded std::sqrt.
bool is_math_sqrt(py::handle fn);

// True when each of the module names is bound to this module's own function
// of that name (a missing name is not: the functions' own lookup raises),
// and when the module's `math.sqrt` is the interpreter's: the conditions
// under which a computation on samples may stand in for those functions.
bool own_functions(std::initializer_list<const char*> names);
bool own_math_sqrt();

// The k-th smallest value (from 0) of the sample, as the stable sort of the
// list would place it: ties between 0.0 and -0.0 keep the order of the list.
// The values are reordered, not changed.
class OrderStatistics {
 public:
  explicit OrderStatistics(Sample& x);
  double at(std::size_t k);

 private:
  Sample& x_;
  bool sorted_ = false;
  // The positions already selected: every value before one is no greater,
  // every value after it no smaller, so a later selection looks only
  // between the nearest two.
  std::vector<std::size_t> placed_;
};

}  // namespace pel
