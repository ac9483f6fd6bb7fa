// The fuzz programs link the bitmap code without the window layer: a program with no
// bitmap resources.
#include "pmres.h"

const RESBINARY *PmFindBitmap(ULONG id)
{
    return nullptr;
}
