// The significance levels of the tests and intervals, and the other
// parameters a test or interval cannot give an answer without: a proportion
// of the null hypothesis, a population standard deviation, a sample size, a
// count of successes.
#pragma once

#include "prelude.hpp"

#include <string>

namespace pel {

// Before the body of `row` runs: when the function takes a significance
// level α, refuse a real number or a Decimal outside (0, 0.5] (NaN too) with
// ValueError; a Decimal level of the tests and intervals on the normal
// distribution, whose float arithmetic cannot take one, with TypeError; and a
// level so small that the tail area of a solved critical value, 0.5 - a (or
// a/2), comes out 0.5, with ValueError. Anything else passes here and fails,
// if it fails, where it always did.
void require_level(const Row& row, const Args& args);

// The parameter of `function` that is its significance level: its position
// among the named parameters and its name. False for a function without one.
bool level_parameter(const char* function, std::size_t& position, const char*& name);

// Before the body of `row` runs, each of its parameters that is one number
// is checked, in parameter order. What is no number at all is a TypeError
// naming the parameter: an iterator (refused unread), a missing value (None,
// pd.NA, pd.NaT, numpy's masked value: "m = None: a number is wanted"), a
// complex number of any type ("m = np.complex64(3+5j) is a complex number")
// and a text or bytes ("m = '2' is a text: pass float('2')"), except where
// the function returns or ignores the object, where sympy reads a text (the
// limits of integration), where a table's values may be texts (the point of
// dis_cpdf) and where a count of repetitions is never read; an index of a
// numpy array (j) is the IndexError of its indexing instead, and a
// coefficient that is formatted first (B0, B1 of the simple regression's
// equation) a text's ValueError of the format. A collection of values (a
// list, a tuple, a range, a set, a dict or a view of one, a numpy array of
// one dimension or more, a pandas Series, DataFrame, Index or array such as
// a SparseArray, and any other collection sized_collection names) is a
// TypeError naming the parameter too, the significance level among them,
// except where the function returns the object (and an array or a Series
// where it only subtracts and compares it); one that holds one value says
// how to take it (refuse_one_value). The point of `predict` takes an
// array, a Series, a frame or another collection whose own arithmetic
// multiplies (the line at each of its values), and the point of dis_cpdf
// anything but Python's lists, sets, dicts and numpy's and pandas' own (a
// key of its table may be a tuple, a range or a frozenset). Then, when it
// is given a real number,
// ValueError naming the parameter otherwise:
// - a proportion of the null hypothesis (p0) lies strictly between 0 and 1;
// - a population standard deviation is greater than 0;
// - a sample size is a whole number of 1 or more;
// - a count of successes is a whole number (a float within 1e-9 of one,
//   relative to its size, is one: 0.07 * 100); a fraction below 1 is said to
//   be a proportion, with the count it stands for out of its sample size;
// - a count whose factorial is taken (the k of po_pmf and po_bi_*) is an int
//   of 0 or more (a float, 2.0 too, is the TypeError math.factorial gives
//   it); a size or a number of trials that a formula only multiplies or
//   divides by (the n of bi_mean, the N and n of sim_variance) is 0 or more,
//   a fraction computed with as given, and a sample size that it divides by
//   is not 0 (ZeroDivisionError);
// - a variance (the v of ChiVar_* and sim_*) is not negative;
// - one number of a model or a hypothesis (a mean, a variance, an intercept,
//   a distribution's parameter) is not NaN and not infinite (a Decimal one
//   either);
// - a polynomial's degree is an int of 0 or more (TypeError for a float);
// - the n and k of C(n, k) (bi_coefficient, bi_pmf) are not infinite (a long
//   double beyond a double's range is infinite; an int never is).
// The other numbers (a probability, a point, an index) are checked for
// their kind only, here; their ranges where the function reads them. An
// integer-valued float is a whole number. A Decimal is read as its value
// where a mean, a variance or a deviation goes. Anything else that is not a
// real number passes here and fails, if it fails, where it always did.
void require_parameters(const Row& row, const Args& args);

// The body of `row` raised a TypeError (the current exception): where it is
// Python's arithmetic refusing a Decimal beside a float, or that refusal as
// a function this one called named it, and one of the row's one-number
// parameters holds a Decimal, a TypeError that names the first of them and
// says how to convert it replaces it ("n = Decimal('100') is a Decimal, which
// does not mix with the floats this computes with: pass float(n)"). Nothing
// was printed: the functions whose arithmetic meets such a Decimal fail
// before their first line. Where that arithmetic computes (a Decimal beside
// ints and Decimals), nothing is raised and nothing changes. Anything else
// is left as it is.
void explain_decimal_parameter(const Row& row, const Args& args);

// Whether the parameter at `position` (among the named parameters) of
// `function` is one number: its significance level, or a parameter that
// require_parameters checks. An iterator given there is not read when the
// call begins.
bool one_number_parameter(const char* function, std::size_t position);

// Whether v is of numpy's or pandas' own that their arithmetic computes with
// element by element: an array of one dimension or more, a Series, a
// DataFrame, an Index, a pandas array (a SparseArray, a nullable array).
bool element_wise(py::handle v);

// Whether v is a collection of values of a type no other rule names: it has
// a length and can be iterated (an array.array, a collections.deque, a
// memoryview, a range, a sequence of the caller's own), it is no text or
// bytes, no numpy array, pandas Series, DataFrame, Index or array, and no
// number (a numbers.Number, or what float(), int() or operator.index()
// convert, though its type has a length too). Only its type is looked at.
bool sized_collection(py::handle v);

// A collection of values (a list, an array, a Series, any collection named
// above) that holds exactly one value, given as `name` of `function`, where
// `goes` goes ("one number", "the significance level"): a TypeError, on one
// line, that says so and how to take the value ("m is a pandas Series
// holding one value, where one number goes: pass the value itself,
// m.iloc[0]"). Returns for anything else. Its length is asked of a
// collection of the caller's own type.
void refuse_one_value(const char* function, const char* name, py::handle v, const char* goes);

// The value of a real number when it is a whole number (an int, or an
// integer-valued float, finite): false otherwise, or for anything that is
// not a real number.
bool whole_number(py::handle v, double& value);

// Whether a finite double lies within 1e-9 of a whole number, relative to
// its size: |v - round(v)| <= 1e-9 * max(1, |v|).
bool near_whole(double value);

// A count as the module checks it: a whole number, or a float (numpy's
// too) near_whole, as a percentage times n gives one (0.07 * 100 is
// 7.000000000000001). `value` is the real number's value, as given.
bool whole_count(py::handle v, double& value);

// A float that whole_count takes and that is not exactly whole, as the whole
// number it stands for, a float of its type (7.000000000000001 as 7.0);
// anything else as given.
py::object as_whole_count(py::handle v);

// Whether v is a complex number of any type: Python's complex (numpy's
// complex128 among them) or another numpy complex scalar (complex64,
// clongdouble).
bool is_complex(py::handle v);

// The message for a count that is not a whole number: "<function>(): <name> =
// <v> is not a whole number" (without the function when it is null), with, for a fraction between 0 and 1, that it looks like a
// proportion and, when `size` is given, the count it stands for.
[[noreturn]] void refuse_fractional_count(const char* function, const std::string& name,
                                          py::handle v, const char* what,
                                          py::handle size = py::handle(),
                                          const char* size_name = nullptr);

// Observed counts: require_non_negative(values, name, what), then every
// element that is a real number a whole count (whole_count), refused as above
// ("x[1] = 0.25 is not a whole number: counts are whole numbers, ..."). Returns whether
// every element was a real number.
bool require_counts(py::handle values, const std::string& name, const char* what = "counts");

// One coefficient of a line or an equation (`what`: "the intercept", "the
// slope", "the coefficient of x1"), before the line is printed or used: a
// missing value (None, pd.NA, pd.NaT, a masked value) is a TypeError, NaN
// or an infinity (a float, a numpy float or a Decimal one) a ValueError,
// naming it as `function`(): `name`. With `number`, what is no number at all
// (a date, a list: neither a real or complex number, a Decimal, nor a value
// float() reads) is a TypeError too, a text excepted, whose formatting
// fails first with its ValueError. Anything else that is not a real number
// passes here and fails, if it fails, where it always did.
void require_coefficient(const char* function, const std::string& name, py::handle v,
                         const char* what, bool number = false);

// Whether v is a decimal.Decimal (no numbers.Real, yet a number all the same).
bool is_decimal(py::handle v);

// Whether `raised`, a TypeError, is Python's arithmetic refusing to mix a
// Decimal with a float ("unsupported operand type(s) for +: 'float' and
// 'decimal.Decimal'"). Reading its text may raise.
bool is_decimal_float_refusal(py::handle raised);

// A mean, a variance or a deviation of a hypothesis as the float arithmetic
// of a test takes it: a Decimal as float(v) (Decimal("2.5") is 2.5), anything
// else as given.
py::object decimal_as_float(py::handle v);

}  // namespace pel
