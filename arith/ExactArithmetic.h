// Double-precision arithmetic done in integers, for every number the user sees or an alarm
// decides on.
//
// The program must give the same readings, texts and alarms on every x86 PC. With SSE2 the
// processor rounds each double operation once, to 53 bits. The PCs that carry the monitoring
// chip often lack SSE2, and their x87 FPU rounds to 64 bits first and to 53 bits only when
// (and if) the compiler stores the value: a different last bit now and then, depending on
// the compiler, its flags and its register allocation. So these operations compute the exact
// result in integers and round it once, to nearest with ties to even, as IEEE 754 defines
// it; the result is assembled bit by bit. A value they return is an exact double (or float),
// which any FPU loads, compares, widens and prints exactly. So the results depend on no
// compiler, flag (-mpc64, -ffloat-store, -mfpmath) or optimisation. Keep native +, -, *, /
// and narrowing casts off the path of a displayed or compared number: use these instead.
#pragma once

#include <cstdint>

namespace exact {

double Add(double a, double b);
double Multiply(double a, double b);
double Divide(double a, double b);
// Narrows to single precision: rounded to nearest, ties to even; beyond the float range the
// result is infinite (a plain cast would be undefined there).
float ToFloat(double value);
// A whole number times a float, the product rounded once to single precision. (Through a
// double it would round twice: a double holds only 53 of the product's up to 56 bits.)
float MultiplyToFloat(uint32_t count, float factor);

} // namespace exact
