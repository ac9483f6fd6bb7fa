// vexlor-convert: the converter on the command line, on the same catalogue and the same
// conversion as the window.
#pragma once

#include <cstdio>

// Runs the command with its arguments (argv[0] the command name), writing the result to out
// and messages to err. 0 on success; 1 when the catalogue cannot be read or the result is
// not a number (Overflow, Undefined: the text is still written); 2 for wrong arguments, an
// unknown unit, units of different types or a value that is not a number.
int RunConvert(int argc, char **argv, FILE *out, FILE *err);
