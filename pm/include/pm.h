// The whole programming interface of the window system.
#pragma once

#include "pmdef.h"
#include "pmwin.h"
#include "pmgpi.h"
#include "pmhelp.h"
#include "pmshl.h"
#include "pmdos.h"
#include "pmres.h"
