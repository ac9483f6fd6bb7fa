// The conversion update as the main window runs it: the window glue around
// ComputeConversion. Kept apart so that the computation links without the window system.
#include "conversion.h"

#include "pmwin.h"

void UpdateConversion(HWND dialog, Catalogue *cat)
{
    // The source field holds at most 64 characters; the size counts the NUL.
    char source[LABEL_SIZE] = "";
    HWND field = WinWindowFromID(dialog, CONVERT_ID_SOURCE_VALUE);
    WinQueryWindowText(field, LABEL_SIZE, source);
    source[LABEL_SIZE - 1] = '\0';

    char target[LABEL_SIZE];
    char sample[LABEL_SIZE];
    ComputeConversion(cat, source, target, sample);

    WinSetDlgItemText(dialog, CONVERT_ID_SAMPLE_LINE, sample);
    WinSetDlgItemText(dialog, CONVERT_ID_TARGET_VALUE, target);
}
