// The numbered report lines, the rejection regions and the decisions of the
// tests, and their verdict texts.
#include "shared.hpp"

#include <algorithm>

namespace pel {

void report_percent(const char* literal, py::handle value) { pel::print(percent(literal, value)); }

std::string Report::line(const char* text) {
  std::string out;
  // Every line but the first of the report starts on a new line, and the first does too when
  // opening_ is newline; with first_ 1, "a" then "b" print "1.a" and "\n2.b".
  if (number_ != first_ || opening_ == Opening::newline) out = "\n";
  out += std::to_string(number_++);
  out += ".";
  out += text;
  return out;
}

void Report::percent(const char* text, py::handle value) {
  pel::print(pel::percent(line(text).c_str(), value));
}

void Report::percent_tuple(const char* text, py::tuple values) {
  // str % tuple: one numbered line whose several %-fields take the tuple's values in order.
  py::object t = steal(PyUnicode_Format(py::str(line(text)).ptr(), values.ptr()));
  pel::print(t);
}

py::str verdict_reject() { return py::str("[결과] : 귀무가설을 기각한다."); }
py::str verdict_retain() { return py::str("[결과] : 귀무가설을 기각하지 못한다."); }

namespace {

// One line with its points filled in: "{0}"/"{1}" by str.format, or "%g" by %.
void print_points(Report& report, const char* format_text, const char* percent_text, Fill fill,
                  py::handle first, py::handle second = py::handle()) {
  if (fill == Fill::format) {
    // A null second handle means a one-sided line with a single point.
    if (second)
      report.format(format_text, first, second);
    else
      report.format(format_text, first);
  } else if (second) {
    report.percent_tuple(percent_text, py::make_tuple(first, second));
  } else {
    report.percent(percent_text, first);
  }
}

}  // namespace

void report_region(Report& report, Tail tail, py::handle lower, py::handle upper,
                   const RegionStyle& style) {
  // With Origin::zero the lower rejection region opens at 0 instead of -oo.
  const bool from_zero = style.origin == Origin::zero;
  switch (tail) {
    case Tail::two_sided:
      print_points(report, "임계값 : {0}, {1}", "임계값 : %g, %g", style.critical, lower, upper);
      print_points(report,
                   from_zero ? "기각역 : (0, {0}) or ({1}, oo)" : "기각역 : (-oo, {0}) or ({1}, oo)",
                   from_zero ? "기각역 : (0, %g) or (%g, oo)" : "기각역 : (-oo, %g) or (%g, oo)",
                   style.region, lower, upper);
      break;
    case Tail::upper:
      print_points(report, "임계값 : {0}", "임계값 : %g", style.critical, upper);
      print_points(report, "기각역 : ({0}, oo)", "기각역 : (%g, oo)", style.region, upper);
      break;
    case Tail::lower:
      print_points(report, "임계값 : {0}", "임계값 : %g", style.critical, lower);
      print_points(report, from_zero ? "기각역 : (0, {0})" : "기각역 : (-oo, {0})",
                   from_zero ? "기각역 : (0, %g)" : "기각역 : (-oo, %g)", style.region, lower);
      break;
  }
}

bool in_region(Tail tail, py::handle stat, py::handle lower, py::handle upper) {
  switch (tail) {
    // Comparisons are strict, so a statistic equal to a critical value is outside the region.
    case Tail::two_sided: return less_than(stat, lower) || less_than(upper, stat);
    case Tail::upper: return less_than(upper, stat);
    case Tail::lower: break;
  }
  // Tail::lower falls out of the switch to this return.
  return less_than(stat, lower);
}

py::object tail_level(Tail tail, py::handle a) {
  // A two-sided test splits the level between the tails: a = 0.05 gives 0.025.
  if (tail == Tail::two_sided) return true_div(a, py_int(2));
  return py::reinterpret_borrow<py::object>(a);
}

bool report_p_decision(Report& report, Tail tail, const TailAreas& areas, py::handle a,
                       const char* p_format) {
  py::object area;
  py::object shown;
  switch (tail) {
    case Tail::two_sided:
      // For two-sided tests the smaller tail is tested and twice it is shown: lower 0.012 and
      // upper 0.988 give area 0.012 and p 0.024, and area is then checked against a / 2.
      area = py_float(std::min(areas.lower, areas.upper));
      shown = mul(area, py_int(2));
      break;
    case Tail::upper: area = shown = py_float(areas.upper); break;
    case Tail::lower: area = shown = py_float(areas.lower); break;
  }
  // p_format is appended to the label, so the caller picks how p is printed.
  report.percent((std::string("p값 : ") + p_format).c_str(), shown);
  report.percent("유의수준 : %g", a);
  return rejects_by_p(area, tail_level(tail, a));
}

double tail_area(Tail tail, const TailAreas& areas) {
  switch (tail) {
    // Here the two-sided area comes precomputed in areas.two_sided, not from doubling the smaller
    // tail.
    case Tail::two_sided: return areas.two_sided;
    case Tail::upper: return areas.upper;
    case Tail::lower: break;
  }
  return areas.lower;
}

}  // namespace pel
