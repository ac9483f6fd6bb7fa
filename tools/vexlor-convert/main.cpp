#include "cli.h"
#include "toolmain.h"

static int CvtMain(int argc, char **argv)
{
    return RunConvert(argc, argv, stdout, stderr, stdin);
}

// The output is checked at the end: a result that could not be written is a failure.
int main(int argc, char **argv)
{
    return ToolMain("vexlor-convert", CvtMain, argc, argv);
}
