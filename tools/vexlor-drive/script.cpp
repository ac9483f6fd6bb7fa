// Reading vexlor-drive scripts: commands, ids, key names and quoted UTF-8 texts.
#include "script.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cp437.h"
#include "pmwin.h"

struct VSKEYNAME
{
    const char *name;
    USHORT      vk;
};

static const VSKEYNAME VsKeys[] = {
    {"ENTER", VK_NEWLINE},   {"ESC", VK_ESC},           {"TAB", VK_TAB},
    {"F1", VK_F1},           {"F4", VK_F4},             {"F10", VK_F10},
    {"UP", VK_UP},           {"DOWN", VK_DOWN},         {"LEFT", VK_LEFT},
    {"RIGHT", VK_RIGHT},     {"HOME", VK_HOME},         {"END", VK_END},
    {"PAGEUP", VK_PAGEUP},   {"PAGEDOWN", VK_PAGEDOWN}, {"BACKSPACE", VK_BACKSPACE},
    {"DELETE", VK_DELETE},   {"INSERT", VK_INSERT},     {"SPACE", VK_SPACE},
};

struct VSCOMMANDNAME
{
    const char *name;
    DriveKind   kind;
};

static const VSCOMMANDNAME VsCommands[] = {
    {"click", DRV_CLICK},          {"click-at", DRV_CLICK_AT},
    {"click-row", DRV_CLICK_ROW},  {"key", DRV_KEY},
    {"type", DRV_TYPE},            {"wait", DRV_WAIT},
    {"expect", DRV_EXPECT},        {"expect-title", DRV_EXPECT_TITLE},
    {"expect-clipboard", DRV_EXPECT_CLIPBOARD},
    {"clipboard", DRV_CLIPBOARD},  {"print", DRV_PRINT},
    {"shot", DRV_SHOT},            {"wheel", DRV_WHEEL},
    {"expect-focus", DRV_EXPECT_FOCUS},
};

// A cursor over one line of the script.
struct VSLINE
{
    // Points into the line's own characters, so the string must stay unchanged while the cursor is
    // in use. The Drv readers below move it forward past what they take.
    const char *p;
};

static void VsSkipBlanks(VSLINE *l)
{
    while (*l->p == ' ' || *l->p == '\t')
        l->p++;
}

static BOOL VsAtEnd(VSLINE *l)
{
    VsSkipBlanks(l);
    return *l->p == '\0' || *l->p == '#';
}

static std::string VsWord(VSLINE *l)
{
    VsSkipBlanks(l);
    const char *start = l->p;
    while (*l->p && *l->p != ' ' && *l->p != '\t')
        l->p++;
    return std::string(start, (size_t)(l->p - start));
}

static BOOL VsNumber(const std::string &word, LONG lo, LONG hi, LONG *value)
{
    if (word.empty())
        return FALSE;
    char *end = nullptr;
    errno = 0;
    long v = strtol(word.c_str(), &end, 10);
    if (errno || *end || v < lo || v > hi)
        return FALSE;
    *value = (LONG)v;
    return TRUE;
}

// "1025" or a path of ids "1/256": each from 0 to 65535.
static BOOL VsIds(const std::string &word, std::vector<USHORT> *ids)
{
    size_t start = 0;
    while (start <= word.size())
    {
        size_t slash = word.find('/', start);
        std::string part = word.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        LONG v;
        if (!VsNumber(part, 0, 0xFFFF, &v))
            return FALSE;
        ids->push_back((USHORT)v);
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    return !ids->empty();
}

// A text in double quotes; \" and \\ stand for themselves.
static BOOL VsQuoted(VSLINE *l, std::string *text)
{
    VsSkipBlanks(l);
    if (*l->p != '"')
        return FALSE;
    l->p++;
    text->clear();
    while (*l->p && *l->p != '"')
    {
        if (*l->p == '\\' && (l->p[1] == '"' || l->p[1] == '\\'))
            l->p++;
        text->push_back(*l->p++);
    }
    if (*l->p != '"')
        return FALSE;
    l->p++;
    return TRUE;
}

static BOOL VsKeyName(const std::string &word, USHORT *vk, USHORT *mods)
{
    std::string rest = word;
    *mods = 0;
    for (;;)
    {
        if (rest.rfind("CTRL+", 0) == 0)
            *mods |= KC_CTRL, rest.erase(0, 5);
        else if (rest.rfind("SHIFT+", 0) == 0)
            *mods |= KC_SHIFT, rest.erase(0, 6);
        else if (rest.rfind("ALT+", 0) == 0)
            *mods |= KC_ALT, rest.erase(0, 4);
        else
            break;
    }
    for (const VSKEYNAME &k : VsKeys)
        if (rest == k.name)
        {
            *vk = k.vk;
            return TRUE;
        }
    return FALSE;
}

// "DOWN", "SHIFT+UP 3": the wheel's direction, its modifiers and the notches (1 unless
// given, at most 100).
static BOOL VsWheel(VSLINE *l, DriveCommand *c)
{
    std::string rest = VsWord(l);
    c->mods = 0;
    while (rest.rfind("SHIFT+", 0) == 0 || rest.rfind("CTRL+", 0) == 0)
    {
        c->mods |= rest[0] == 'S' ? KC_SHIFT : KC_CTRL;
        rest.erase(0, rest.find('+') + 1);
    }
    LONG notches = 1;
    if (!VsAtEnd(l) && !VsNumber(VsWord(l), 1, 100, &notches))
        return FALSE;
    c->wheelX = c->wheelY = 0;
    if (rest == "UP")
        c->wheelY = notches;
    else if (rest == "DOWN")
        c->wheelY = -notches;
    else if (rest == "LEFT")
        c->wheelX = -notches;
    else if (rest == "RIGHT")
        c->wheelX = notches;
    else
        return FALSE;
    return TRUE;
}

static void VsSetText(DriveCommand *c, const std::string &utf8)
{
    c->utf8 = utf8;
    std::vector<char> buf(utf8.size() + 1);
    Cp437FromUtf8(utf8.c_str(), buf.data(), buf.size());
    c->cp437 = buf.data();
}

// Parses the arguments of one command; FALSE when they do not fit it.
static BOOL VsArguments(VSLINE *l, DriveCommand *c)
{
    std::string text;
    switch (c->kind)
    {
    case DRV_CLICK:
    case DRV_PRINT:
    case DRV_EXPECT_FOCUS:
        return VsIds(VsWord(l), &c->ids);
    case DRV_WHEEL:
        return VsNumber(VsWord(l), -100000, 100000, &c->x) && VsNumber(VsWord(l), -100000, 100000, &c->y) &&
               VsWheel(l, c);
    case DRV_CLICK_AT:
        return VsNumber(VsWord(l), -100000, 100000, &c->x) && VsNumber(VsWord(l), -100000, 100000, &c->y);
    case DRV_WAIT:
        return VsNumber(VsWord(l), 0, 24 * 3600 * 1000, &c->x);
    case DRV_KEY:
        return VsKeyName(VsWord(l), &c->vk, &c->mods);
    case DRV_EXPECT:
        if (!VsIds(VsWord(l), &c->ids))
            return FALSE;
        [[fallthrough]];
    case DRV_CLICK_ROW:
    case DRV_TYPE:
    case DRV_EXPECT_TITLE:
    case DRV_EXPECT_CLIPBOARD:
    case DRV_CLIPBOARD:
        if (!VsQuoted(l, &text))
            return FALSE;
        VsSetText(c, text);
        return TRUE;
    case DRV_SHOT:
        if (VsAtEnd(l))
            return FALSE;
        if (*l->p == '"')
        {
            if (!VsQuoted(l, &text))
                return FALSE;
        }
        else
            text = VsWord(l);
        VsSetText(c, text);
        return !text.empty();
    }
    return FALSE;
}

// The lines of an open script file, each without its line end; closes the file at its end.
struct VsLineReader
{
    FILE  *file;                    // the open script
    char  *line = nullptr;          // getline's buffer, capacity bytes
    size_t capacity = 0;

    ~VsLineReader()
    {
        free(line);
        fclose(file);
    }
};

// The next line into *raw (its bytes as they stand, NULs too); false at the end of the file
// or when it cannot be read further.
static bool VsNextLine(VsLineReader *r, std::string *raw)
{
    ssize_t n = getline(&r->line, &r->capacity, r->file);
    if (n < 0)
        return false;
    raw->assign(r->line, (size_t)n);
    if (!raw->empty() && raw->back() == '\n')
        raw->pop_back();
    return true;
}

int ReadDriveScript(const char *path, std::vector<DriveCommand> *out, std::string *error)
{
    // Read with stdio rather than a stream: a stream would set up the locale machinery of the
    // C++ runtime, a good part of a headless start, for these few lines.
    FILE *in = fopen(path, "r");
    if (!in)
    {
        *error = std::string(path) + ": cannot read the script";
        return 1;
    }
    VsLineReader reader = {in};
    std::string raw;
    int lineNo = 0;
    while (VsNextLine(&reader, &raw))
    {
        lineNo++;
        if (!raw.empty() && raw.back() == '\r')
            raw.pop_back();
        VSLINE l = {raw.c_str()};
        if (VsAtEnd(&l))
            continue;
        std::string word = VsWord(&l);
        DriveCommand c = {};
        c.line = lineNo;
        const VSCOMMANDNAME *found = nullptr;
        for (const VSCOMMANDNAME &n : VsCommands)
            if (word == n.name)
                found = &n;
        char where[64];
        snprintf(where, sizeof where, "%s:%d: ", path, lineNo);
        if (!found)
        {
            *error = where + std::string("unknown command '") + word + "'";
            return 1;
        }
        c.kind = found->kind;
        if (!VsArguments(&l, &c) || !VsAtEnd(&l))
        {
            *error = where + std::string("bad argument for '") + word + "'";
            return 1;
        }
        out->push_back(c);
    }
    return 0;
}
