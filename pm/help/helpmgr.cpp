// The help manager: help instances (object windows that answer the HM_ messages), their
// help tables and libraries, and the association with an application window.
#include "helpinternal.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>

#include "cp437.h"
#include "pmcase.h"
#include "wininternal.h"

#define HM_INSTANCE_CLASS  "PmHelpInstance"
#define HM_MAX_TABLE       1024       // entries of a help table given by address

static std::vector<HELPINSTANCE *> HmInstances;    // every live instance
static bool HmAttached;                 // WM_CREATE of the instance being created took its record

// The instance of a help instance handle; null for anything else. Handles are checked here.
static HELPINSTANCE *HmFind(HWND hwnd)
{
    if (hwnd == NULLHANDLE)
        return nullptr;
    for (HELPINSTANCE *inst : HmInstances)
        if (inst->self == hwnd && WinIsWindow(inst->hab, hwnd))
            return inst;
    return nullptr;
}

static bool HmAppValid(const HELPINSTANCE *inst)
{
    return inst->app != NULLHANDLE && WinIsWindow(inst->hab, inst->app);
}

// ---- the library file

// A plain file name: no directory part and no "..", so that only the current directory is read.
static bool HmIsPlainName(const char *name)
{
    if (!name || !name[0])
        return false;
    if (strchr(name, '/') || strchr(name, '\\') || strstr(name, ".."))
        return false;
    return strcmp(name, ".") != 0;
}

static bool HmSameNameFolded(const char *a, const char *b)
{
    for (; *a && *b; a++, b++)
    {
        int ca = PmFoldAscii((unsigned char)*a), cb = PmFoldAscii((unsigned char)*b);
        if (ca != cb)
            return false;
    }
    return *a == *b;
}

static bool HmIsRegularFile(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

static std::vector<std::string> HmHelpFolders;  // searched after the current folder, in order
static std::string HmFault;             // why the last library was refused; empty after a load

void PmSetHelpPath(const char *folders)
{
    HmHelpFolders.clear();
    std::string path = folders ? folders : "";
    for (size_t from = 0; from < path.size();)
    {
        size_t colon = path.find(':', from);
        size_t end = colon == std::string::npos ? path.size() : colon;
        if (end > from)
            HmHelpFolders.push_back(path.substr(from, end - from));
        from = end + 1;
    }
}

void PmSetHelpFolder(const char *folder)
{
    HmHelpFolders.clear();
    if (folder && folder[0])
        HmHelpFolders.push_back(folder);
}

ULONG PmQueryHelpFault(char *buf, ULONG size)
{
    if (buf && size)
        snprintf(buf, size, "%s", HmFault.c_str());
    return (ULONG)HmFault.size();
}

// The path under which the library exists in folder dir: the name itself, or the first
// entry (in byte order) that matches it without regard to ASCII case. Empty when none.
// Taking the first of several variants is safe for a file that is only read; a reader whose
// file is also written back must refuse such a choice, or it could replace another file.
static std::string HmLocateIn(const std::string &dir, const char *name)
{
    std::string prefix = dir == "." ? std::string() : dir + "/";
    if (HmIsRegularFile(prefix + name))
        return prefix + name;
    std::vector<std::string> found;
    DIR *d = opendir(dir.c_str());
    if (!d)
        return std::string();
    while (struct dirent *e = readdir(d))
        if (HmSameNameFolded(e->d_name, name) && HmIsRegularFile(prefix + e->d_name))
            found.push_back(prefix + e->d_name);
    closedir(d);
    if (found.empty())
        return std::string();
    std::sort(found.begin(), found.end());
    return found[0];
}

// The library in the current directory, else in the first folder of the help path that
// holds it. Empty when none does.
static std::string HmLocateLibrary(const char *name)
{
    std::string path = HmLocateIn(".", name);
    for (size_t i = 0; path.empty() && i < HmHelpFolders.size(); i++)
        path = HmLocateIn(HmHelpFolders[i], name);
    return path;
}

// Loads the library; a refusal keeps its reason for PmQueryHelpFault.
static ULONG HmLoadLibrary(HELPINSTANCE *inst, PCSZ nameCp437)
{
    HmFault.clear();
    if (!nameCp437)
    {
        HmFault = "no help library named";
        return HMERR_OPEN_LIB_FILE;
    }
    char name[512];
    Cp437ToUtf8(nameCp437, name, sizeof name);
    if (!HmIsPlainName(name))
    {
        HmFault = std::string(name) + ": not a plain file name";
        return HMERR_OPEN_LIB_FILE;
    }
    std::string path = HmLocateLibrary(name);
    if (path.empty())
    {
        HmFault = std::string(name) + ": not found in the current folder";
        for (const std::string &folder : HmHelpFolders)
            HmFault += (&folder == &HmHelpFolders.back() ? " or " : ", ") + folder;
        return HMERR_OPEN_LIB_FILE;
    }
    char err[512];
    err[0] = '\0';
    ULONG rc = HelpLoadLibraryFile(path.c_str(), &inst->lib, err, sizeof err);
    if (rc != 0)
        HmFault = err[0] ? err : path + ": cannot be read";
    return rc;
}

// ---- the help table

static void HmCopyEntry(HELPINSTANCE *inst, const HELPTABLE *e)
{
    HELPTABENTRY t;
    t.idAppWindow = e->idAppWindow;
    t.idExtPanel = e->idExtPanel;
    if (e->subItems)
        for (LONG i = 0; i < e->cSubItems; i++)
            t.subItems.push_back(e->subItems[i]);
    inst->table.push_back(t);
}

// Copies the help table: a resource of the program (PHELPTABLE_FROM_ID) or an array in
// memory ended by an entry whose idAppWindow is 0. No table at all is allowed.
static ULONG HmLoadTable(HELPINSTANCE *inst, const HELPINIT *hi)
{
    uintptr_t v = (uintptr_t)hi->phtHelpTable;
    if (v == 0)
        return 0;
    if ((v >> 16) == 0xFFFFu)
    {
        if (hi->hmodHelpTableModule != NULLHANDLE)
            return HMERR_LOAD_DLL;      // the program is the only module there is
        const RESHELPTABLE *res = PmFindHelpTable((ULONG)(v & 0xFFFFu));
        if (!res)
            return HMERR_NO_HELP_TABLE;
        for (LONG i = 0; i < res->cEntries; i++)
            HmCopyEntry(inst, &res->entries[i]);
        return 0;
    }
    for (LONG i = 0; i < HM_MAX_TABLE && hi->phtHelpTable[i].idAppWindow != 0; i++)
        HmCopyEntry(inst, &hi->phtHelpTable[i]);
    return 0;
}

// ---- requests

static MRESULT HmAnswer(ULONG rc)
{
    return MRFROMLONG(rc);
}

static ULONG HmShowId(HELPINSTANCE *inst, ULONG id)
{
    LONG pos = HelpFindPanel(&inst->lib, id);
    if (pos < 0)
        return HMERR_PANEL_NOT_FOUND;
    return HelpShowPanel(inst, pos, true);
}

static ULONG HmDisplayHelp(HELPINSTANCE *inst, MPARAM mp1, MPARAM mp2)
{
    if (LONGFROMMP(mp2) == HM_PANELNAME)
    {
        // Panels have no names of their own; a panel name is matched against the titles.
        const char *name = (const char *)PVOIDFROMMP(mp1);
        if (!name)
            return HMERR_PANEL_NOT_FOUND;
        for (size_t i = 0; i < inst->lib.panels.size(); i++)
            if (inst->lib.panels[i].title == name)
                return HelpShowPanel(inst, (LONG)i, true);
        return HMERR_PANEL_NOT_FOUND;
    }
    ULONG id = LONGFROMMP(mp1);
    if (id == 0)
    {
        if (inst->lib.helpOnHelp < 0)
            return HMERR_PANEL_NOT_FOUND;
        return HelpShowPanel(inst, inst->lib.helpOnHelp, true);
    }
    return HmShowId(inst, id);
}

// The extended-help panel of the associated application window, from the help table.
static ULONG HmExtHelp(HELPINSTANCE *inst)
{
    if (!HmAppValid(inst))
        return HMERR_PANEL_NOT_FOUND;
    USHORT id = WinQueryWindowUShort(inst->app, QWS_ID);
    for (const HELPTABENTRY &e : inst->table)
        if (e.idAppWindow == id)
            return HmShowId(inst, e.idExtPanel);
    return HMERR_PANEL_NOT_FOUND;
}

static ULONG HmKeysHelp(HELPINSTANCE *inst)
{
    if (!HmAppValid(inst))
        return HMERR_PANEL_NOT_FOUND;
    ULONG id = LONGFROMMR(WinSendMsg(inst->app, HM_QUERY_KEYS_HELP, MPVOID, MPVOID)) & 0xFFFFu;
    if (id == 0)
        return HMERR_PANEL_NOT_FOUND;
    return HmShowId(inst, id);
}

static ULONG HmIndex(HELPINSTANCE *inst)
{
    if (inst->lib.index < 0)
        return HMERR_PANEL_NOT_FOUND;
    return HelpShowPanel(inst, inst->lib.index, true);
}

static MRESULT HmCreate(HWND hwnd, MPARAM mp1)
{
    HELPINSTANCE *inst = (HELPINSTANCE *)PVOIDFROMMP(mp1);
    if (!inst)
        return MRFROMLONG(TRUE);        // refuse to exist without a record
    inst->self = hwnd;
    WinSetWindowPtr(hwnd, QWL_USER, inst);
    HmInstances.push_back(inst);
    HmAttached = true;
    return MRFROMLONG(FALSE);
}

static void HmDestroy(HELPINSTANCE *inst)
{
    if (inst->frame && WinIsWindow(inst->hab, inst->frame))
        WinDestroyWindow(inst->frame);
    HmInstances.erase(std::remove(HmInstances.begin(), HmInstances.end(), inst), HmInstances.end());
    WinSetWindowPtr(inst->self, QWL_USER, nullptr);
    delete inst;
}

static MRESULT EXPENTRY HmInstanceWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == WM_CREATE)
        return HmCreate(hwnd, mp1);
    HELPINSTANCE *inst = (HELPINSTANCE *)WinQueryWindowPtr(hwnd, QWL_USER);
    if (!inst)
        return WinDefWindowProc(hwnd, msg, mp1, mp2);

    switch (msg)
    {
    case WM_DESTROY:        HmDestroy(inst); return 0;
    case HM_DISPLAY_HELP:   return HmAnswer(HmDisplayHelp(inst, mp1, mp2));
    case HM_EXT_HELP:
    case HM_GENERAL_HELP:   return HmAnswer(HmExtHelp(inst));
    case HM_KEYS_HELP:      return HmAnswer(HmKeysHelp(inst));
    case HM_HELP_INDEX:
    case HM_HELP_CONTENTS:  return HmAnswer(HmIndex(inst));
    case HM_DISMISS_WINDOW: HelpHideWindow(inst); return HmAnswer(0);
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

void PmRegisterHelpClasses(HAB hab)
{
    WinRegisterClass(hab, HM_INSTANCE_CLASS, HmInstanceWndProc, 0, sizeof(void *));
    HelpRegisterWindowClass(hab);
}

// ---- the public calls

HWND WinCreateHelpInstance(HAB hab, PHELPINIT phinit)
{
    if (!phinit)
        return NULLHANDLE;
    if (!PmIsInitialized())
    {
        phinit->ulReturnCode = HMERR_NO_HELP_INSTANCE;
        return NULLHANDLE;
    }
    HELPINSTANCE *inst = new HELPINSTANCE();
    inst->hab = hab;
    inst->app = NULLHANDLE;
    inst->lib.helpOnHelp = -1;
    inst->lib.index = -1;
    inst->showIds = phinit->fShowPanelId == CMIC_SHOW_PANEL_ID;
    inst->frame = NULLHANDLE;
    inst->client = NULLHANDLE;
    inst->current = -1;
    inst->title = phinit->pszHelpWindowTitle ? phinit->pszHelpWindowTitle : "Help";

    ULONG rc = HmLoadTable(inst, phinit);
    if (rc == 0)
        rc = HmLoadLibrary(inst, phinit->pszHelpLibraryName);
    if (rc != 0)
    {
        phinit->ulReturnCode = rc;
        delete inst;
        return NULLHANDLE;
    }
    HmAttached = false;
    HWND hwnd = WinCreateWindow(HWND_OBJECT, HM_INSTANCE_CLASS, "", 0, 0, 0, 0, 0, NULLHANDLE,
                                HWND_BOTTOM, 0, inst, nullptr);
    if (!hwnd)
    {
        // Once attached, the record belongs to the window and went with its WM_DESTROY.
        if (!HmAttached)
            delete inst;
        phinit->ulReturnCode = HMERR_NO_HELP_INSTANCE;
        return NULLHANDLE;
    }
    phinit->ulReturnCode = 0;
    return hwnd;
}

BOOL WinDestroyHelpInstance(HWND hwndHelpInstance)
{
    HELPINSTANCE *inst = HmFind(hwndHelpInstance);
    if (!inst)
        return FALSE;
    WinDestroyWindow(inst->self);
    return TRUE;
}

BOOL WinAssociateHelpInstance(HWND hwndHelpInstance, HWND hwndApp)
{
    if (hwndHelpInstance == NULLHANDLE)
    {
        // Ends the association of hwndApp with whichever instance holds it.
        bool found = false;
        for (HELPINSTANCE *inst : HmInstances)
            if (hwndApp != NULLHANDLE && inst->app == hwndApp)
            {
                inst->app = NULLHANDLE;
                found = true;
            }
        return found ? TRUE : FALSE;
    }
    HELPINSTANCE *inst = HmFind(hwndHelpInstance);
    if (!inst || hwndApp == NULLHANDLE || !WinIsWindow(inst->hab, hwndApp))
        return FALSE;
    inst->app = hwndApp;
    return TRUE;
}

HWND WinQueryHelpInstance(HWND hwndApp)
{
    // The window itself or the nearest of its parents and owners that has an instance.
    HWND w = hwndApp;
    for (int depth = 0; w != NULLHANDLE && w != HWND_DESKTOP && w != HWND_OBJECT && depth < 64; depth++)
    {
        for (HELPINSTANCE *inst : HmInstances)
            if (inst->app == w && WinIsWindow(inst->hab, inst->self))
                return inst->self;
        HWND up = WinQueryWindow(w, QW_PARENT);
        if (up == NULLHANDLE || up == HWND_DESKTOP || up == HWND_OBJECT)
            up = WinQueryWindow(w, QW_OWNER);
        w = up;
    }
    return NULLHANDLE;
}
