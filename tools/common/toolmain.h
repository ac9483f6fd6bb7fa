// What every command-line tool of the project does at its start and its end: output that
// could not be written is a failure named with the system's reason, a reader that has gone
// away ends the tool quietly, and no exception leaves the tool unreported.
#pragma once

#include <cstdio>

// Called first in main. Makes a broken pipe end the tool quietly by its signal, as command-
// line tools end, even when the tool was started with SIGPIPE ignored or blocked; keeps a
// closed standard stream closed to writes, so that a file the tool opens later cannot take
// its number and receive its output; and replaces stdout by a stream over the same file that
// remembers why a write failed.
void ToolInit(const char *name);

// Flushes and closes stdout. 0 when everything written to it reached its place; otherwise
// "NAME: cannot write the output: REASON" (the system's reason of the first failed write) on
// stderr and 1; a reader that has gone ends the tool by SIGPIPE, without a message. A closed
// stdout that was never written to is no failure.
int ToolFinishOutput(void);

// Flushes a stream written in the course of a run (a line that must reach a reader before the
// tool goes on). 0 when it is written; 1 with errno set to the reason otherwise. A reader of
// stdout that has gone ends the tool by SIGPIPE.
int ToolFlush(FILE *stream);

// Runs body as the tool's main routine: ToolInit first, then body inside a handler that names
// any exception escaping it ("NAME: out of memory", "NAME: internal fault: WHAT") and makes
// the status 1, then ToolFinishOutput. The status is body's when it failed, else the output's.
int ToolMain(const char *name, int (*body)(int argc, char **argv), int argc, char **argv);
