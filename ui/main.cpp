// The program on the desktop: its resources become the module's own, then the main routine.
#include "ui.h"

int main()
{
    PmSetResources(&VexlorResources);
    return VexlorMain();
}
