// Reading the accessible model in tests: an object, or a whole tree, as the lines a screen
// reader's listing shows ("push button 'OK' [default focused]"), and finding objects by
// role and name.
#pragma once

#include <string>
#include <vector>

#include "pmaccess.h"

// "role 'name'" and, in brackets, the states worth hearing: focused, active, default, modal,
// editable, read-only, selected; "disabled" and "hidden" where it is not enabled or not
// showing.
std::string AccLine(PMACCID id);
// The object and its descendants, one AccLine each, indented two spaces a level.
std::vector<std::string> AccTree(PMACCID id);
// The first object under root (depth first, root included) of that role and name; any name
// when name is null. PMACC_NONE when there is none.
PMACCID AccFind(PMACCID root, ULONG role, const char *name = nullptr);
// The recorded events as "kind role 'name'" lines, with ": text" or "@offset" where they
// carry one; only the kinds asked for, or all when none is asked for.
std::vector<std::string> AccEvents(const std::vector<ULONG> &kinds = {});
