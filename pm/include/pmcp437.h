// Code page 437, the single-byte character set of every text inside the window system, is
// the base library's (cp437.h): the tools that know nothing of windows read it there.
#pragma once

#include "cp437.h"
