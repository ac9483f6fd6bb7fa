/*
 * Passes the arguments and standard streams to RunConvert and returns its result as the exit code.
 */
#include "cli.h"

int main(int argc, char **argv)
{
    return RunConvert(argc, argv, stdout, stderr);
}
