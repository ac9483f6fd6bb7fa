// Control program: process exit.
#pragma once

#include "pmdef.h"

#define EXIT_THREAD   0
#define EXIT_PROCESS  1

[[noreturn]] void DosExit(ULONG action, ULONG result);
