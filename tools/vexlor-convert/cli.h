// vexlor-convert: the converter on the command line, on the same catalogue and the same
// conversion steps as the window.
#pragma once

#include <cstdio>

// Runs the command with its arguments (argv[0] the command name), writing results to out
// and messages to err; without a conversion in the arguments (or with "-") it reads
// conversions from in, one a line. 0 on success; 1 when the catalogue cannot be read, a
// result is no number (Overflow, Undefined, an underflow to zero), or any line of in
// failed; 2 for wrong arguments, an unknown unit, units of different types or a value that
// is no number.
int RunConvert(int argc, char **argv, FILE *out, FILE *err, FILE *in = stdin);
