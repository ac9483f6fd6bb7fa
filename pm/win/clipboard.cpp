// The clipboard in code page 437, over the backend's UTF-8 clipboard (an in-memory one when
// the desktop has none: a stand-in of backend.cpp).
#include <cstdlib>
#include <cstring>
#include <string>

#include "wininternal.h"
#include "pmcp437.h"

char *PmClipboardGetText(void)
{
    const PMBACKEND *be = PmBackend();
    char *utf8 = nullptr;
    if (be)
        utf8 = be->getClipboard();
    if (!utf8)
        return nullptr;
    size_t size = strlen(utf8) + 1;         // code page 437 never needs more bytes than UTF-8
    char *cp = (char *)malloc(size);
    if (cp)
        PmUtf8ToCp437(utf8, cp, size);
    free(utf8);
    if (cp && !cp[0])
    {
        free(cp);
        cp = nullptr;
    }
    return cp;
}

void PmClipboardSetText(const char *cp437)
{
    if (!cp437)
        cp437 = "";
    size_t size = strlen(cp437) * 3 + 1;    // each byte is at most three UTF-8 bytes
    std::string utf8(size, '\0');
    size_t n = PmCp437ToUtf8(cp437, &utf8[0], size);
    utf8.resize(n);
    const PMBACKEND *be = PmBackend();
    if (be)
        be->setClipboard(utf8.c_str());
}
