// The accessibility layer's private interface, grouped by the file that owns each function.
#pragma once

#include "pmaccess.h"
#include "wininternal.h"

// ---- accevent.cpp
// Hands ev to the listener; nothing without one.
void AccEmit(const PMACCEVENT *ev);
