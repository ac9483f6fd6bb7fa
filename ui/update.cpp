// The conversion update as the main window runs it: the source value field is read, the
// conversion computed (ComputeConversion, which knows nothing of windows), and the sample
// line and the target value field written.
#include "conversion.h"
#include "ui.h"

void UpdateConversion(HWND dialog, Catalogue *cat)
{
    // The source field holds at most 64 characters; the size counts the NUL.
    char source[LABEL_SIZE] = "";
    HWND field = WinWindowFromID(dialog, ID_SOURCE_VALUE);
    WinQueryWindowText(field, LABEL_SIZE, source);
    source[LABEL_SIZE - 1] = '\0';

    char target[LABEL_SIZE];
    char sample[LABEL_SIZE];
    ComputeConversion(cat, source, target, sample);

    WinSetDlgItemText(dialog, ID_SAMPLE, sample);
    WinSetDlgItemText(dialog, ID_TARGET_VALUE, target);
}
