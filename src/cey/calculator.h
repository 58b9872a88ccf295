// The two-operand calculator on cursor readings.
#pragma once

void Relative(double a, double b);
void Calculator();
