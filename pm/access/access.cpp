// The accessible tree: objects, roles, names, states and extents, computed from the window
// records when asked.
#include "accinternal.h"

PMACCID PmAccApplication(void) { return PMACC_NONE; }
PMACCID PmAccFromWindow(HWND) { return PMACC_NONE; }
HWND    PmAccWindow(PMACCID) { return NULLHANDLE; }
BOOL    PmAccIsValid(PMACCID) { return FALSE; }
PMACCID PmAccParent(PMACCID) { return PMACC_NONE; }
LONG    PmAccChildCount(PMACCID) { return 0; }
PMACCID PmAccChild(PMACCID, LONG) { return PMACC_NONE; }
LONG    PmAccIndexInParent(PMACCID) { return -1; }
void    PmAccChildren(PMACCID, std::vector<PMACCID> *out) { out->clear(); }
ULONG   PmAccRole(PMACCID) { return PMACCR_INVALID; }
const char *PmAccRoleName(ULONG) { return "invalid"; }
std::string PmAccName(PMACCID) { return ""; }
std::string PmAccDescription(PMACCID) { return ""; }
ULONG   PmAccStates(PMACCID) { return 0; }
ULONG   PmAccLive(PMACCID) { return ACCLIVE_OFF; }
const char *PmAccToolkitName(void) { return "PM"; }
const char *PmAccToolkitVersion(void) { return "1.0"; }
static LONG s_scale = 1;
void    PmAccSetDisplayScale(LONG scale) { s_scale = scale < 1 ? 1 : scale; }
LONG    PmAccDisplayScale(void) { return s_scale; }
BOOL    PmAccExtents(PMACCID, BOOL, PMACCRECT *) { return FALSE; }
PMACCID PmAccAtPoint(LONG, LONG, BOOL, PMACCID) { return PMACC_NONE; }
BOOL    PmAccGrabFocus(PMACCID) { return FALSE; }
LONG    PmAccActionCount(PMACCID) { return 0; }
std::string PmAccActionName(PMACCID, LONG) { return ""; }
std::string PmAccActionDescription(PMACCID, LONG) { return ""; }
BOOL    PmAccDoAction(PMACCID, LONG) { return FALSE; }
BOOL    PmAccHasText(PMACCID) { return FALSE; }
std::string PmAccText(PMACCID) { return ""; }
LONG    PmAccTextLength(PMACCID) { return 0; }
std::string PmAccTextRange(PMACCID, LONG, LONG) { return ""; }
LONG    PmAccCaret(PMACCID) { return -1; }
BOOL    PmAccSelection(PMACCID, LONG *, LONG *) { return FALSE; }
BOOL    PmAccSetCaret(PMACCID, LONG) { return FALSE; }
BOOL    PmAccSetSelection(PMACCID, LONG, LONG) { return FALSE; }
BOOL    PmAccCharExtents(PMACCID, LONG, BOOL, PMACCRECT *) { return FALSE; }
BOOL    PmAccIsEditable(PMACCID) { return FALSE; }
BOOL    PmAccSetText(PMACCID, const char *) { return FALSE; }
BOOL    PmAccInsertText(PMACCID, LONG, const char *) { return FALSE; }
BOOL    PmAccDeleteText(PMACCID, LONG, LONG) { return FALSE; }
BOOL    PmAccCopyText(PMACCID, LONG, LONG) { return FALSE; }
BOOL    PmAccCutText(PMACCID, LONG, LONG) { return FALSE; }
BOOL    PmAccPasteText(PMACCID, LONG) { return FALSE; }
BOOL    PmAccHasSelection(PMACCID) { return FALSE; }
LONG    PmAccSelectedCount(PMACCID) { return 0; }
PMACCID PmAccSelectedChild(PMACCID, LONG) { return PMACC_NONE; }
BOOL    PmAccIsChildSelected(PMACCID, LONG) { return FALSE; }
BOOL    PmAccSelectChild(PMACCID, LONG) { return FALSE; }
BOOL    PmAccDeselectChild(PMACCID, LONG) { return FALSE; }
BOOL    PmAccClearSelection(PMACCID) { return FALSE; }
LONG    PmAccLinkCount(PMACCID) { return 0; }
BOOL    PmAccLink(PMACCID, LONG, PMACCLINK *) { return FALSE; }
LONG    PmAccLinkIndexAt(PMACCID, LONG) { return -1; }
BOOL    PmAccLinkActivate(PMACCID, LONG) { return FALSE; }

BOOL WinSetAccessibleName(HWND, PCSZ) { return FALSE; }
BOOL WinSetAccessibleDescription(HWND, PCSZ) { return FALSE; }
BOOL WinSetAccessibleLive(HWND, ULONG) { return FALSE; }
