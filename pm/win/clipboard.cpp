// The clipboard and the text last selected (PRIMARY) in code page 437, over the backend's
// UTF-8 ones (in-memory ones when the desktop has none: stand-ins of backend.cpp).
#include <cstdlib>
#include <cstring>
#include <string>

#include "wininternal.h"
#include "cp437.h"

// A read may wait for another program (a desktop's selection is that program's to give):
// what is drawn is shown first, so that the backend can show it again meanwhile.
static char *CbGet(char *(*get)(void))
{
    for (int rounds = 0; rounds < 8 && PmPaintAll(); rounds++)
        ;
    PmPresentAll();
    char *utf8 = get();
    if (!utf8)
        return nullptr;
    size_t size = strlen(utf8) + 1;         // code page 437 never needs more bytes than UTF-8
    char *cp = (char *)malloc(size);
    if (cp)
        Cp437FromUtf8(utf8, cp, size);
    free(utf8);
    if (cp && !cp[0])
    {
        free(cp);
        cp = nullptr;
    }
    return cp;
}

static void CbSet(void (*set)(const char *), const char *cp437)
{
    if (!cp437)
        cp437 = "";
    size_t size = strlen(cp437) * 3 + 1;    // each byte is at most three UTF-8 bytes
    std::string utf8(size, '\0');
    size_t n = Cp437ToUtf8(cp437, &utf8[0], size);
    utf8.resize(n);
    set(utf8.c_str());
}

char *PmClipboardGetText(void)
{
    const PMBACKEND *be = PmBackend();
    return be ? CbGet(be->getClipboard) : nullptr;
}

void PmClipboardSetText(const char *cp437)
{
    if (const PMBACKEND *be = PmBackend())
        CbSet(be->setClipboard, cp437);
}

char *PmPrimaryGetText(void)
{
    const PMBACKEND *be = PmBackend();
    return be ? CbGet(be->getPrimary) : nullptr;
}

void PmPrimarySetText(const char *cp437)
{
    if (const PMBACKEND *be = PmBackend())
        CbSet(be->setPrimary, cp437);
}
