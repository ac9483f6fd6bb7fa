// The help library reader: the line-oriented UTF-8 text format described in README.md,
// turned into panels of code page 437 paragraphs, list items and links.
#include "helpinternal.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "cp437.h"
#include "pmcase.h"

// Reads a help library from memory or from a file and builds the panels the rest of the help code
// shows. HelpLoadLibraryFile reads the bytes and passes them to HelpParseLibrary, which sends the
// first line to HlHeader and later ones through HlLine to either HlDirective or HlTextLine. One
// HLPARSE carries the open panel, the line number and the error buffer through these steps.
// HlFinish must come last: it checks the links, converts the text to code page 437 and adds an
// index where the library names none. A failed parse leaves the library empty.
struct HLPARSE                  // the reader's state while it goes through the lines
{
    HELPLIBRARY *lib;
    char        *err;
    size_t       errSize;
    LONG         line;          // the line being read, from 1
    LONG         panel;         // position of the open panel in lib->panels; -1 before the first
    bool         inBlock;       // the panel's last block takes further text lines
    size_t       panelBytes;    // text bytes of the open panel so far
    bool         sawText;       // the open panel has body text
    // Runs parallel to lib->panels, so a panel's position also finds its line here.
    std::vector<LONG> panelLines;       // per panel: line of its ":panel"
    // Targets are kept until HlFinish because a link may point to a panel defined further down.
    // linkIds and linkLines grow together, one entry per link.
    std::vector<USHORT> linkIds;        // every link target, with the line it is on
    std::vector<LONG>   linkLines;
    // Holds a line only once lib->helpOnHelp is no longer -1; indexLine goes with lib->index in
    // the same way.
    LONG         helpOnHelpLine;
    LONG         indexLine;
};

// Always returns 1, so a caller can report and leave in one statement. The message is cut at 199
// characters, and a line of 0 means the fault belongs to no single line.
static int HlFail(HLPARSE *p, const char *fmt, ...)
{
    char what[200];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(what, sizeof what, fmt, ap);
    va_end(ap);
    if (p->err && p->errSize)
    {
        if (p->line > 0)
            snprintf(p->err, p->errSize, "line %ld: %s", (long)p->line, what);
        else
            snprintf(p->err, p->errSize, "%s", what);
    }
    return 1;
}

// A decimal panel id 1..65535 filling s[0..n) exactly; 0 when it is not one.
static ULONG HlParseId(const char *s, size_t n)
{
    // Five digits are enough for 65535 and keep v far from overflow. Leading zeros count as
    // digits: "00012" gives 12, but "000012" is refused.
    if (n == 0 || n > 5)
        return 0;
    ULONG v = 0;
    for (size_t i = 0; i < n; i++)
    {
        if (s[i] < '0' || s[i] > '9')
            return 0;
        v = v * 10 + (ULONG)(s[i] - '0');
    }
    return v <= 0xFFFF ? v : 0;
}

static bool HlIsSpace(char c)
{
    // The cast matters where char is signed: UTF-8 bytes from 0x80 up would otherwise be negative
    // and pass for white space. A carriage return counts as space, so CR LF line ends need no
    // other care.
    return c == ' ' || c == '\t' || ((unsigned char)c < 0x20);
}

// The line's text with runs of white space made one space and none at either end.
static std::string HlCollapse(const char *s, size_t n)
{
    std::string out;
    out.reserve(n);                                 // never longer than its source
    bool pending = false;
    for (size_t i = 0; i < n; i++)
    {
        if (HlIsSpace(s[i]))
        {
            pending = !out.empty();
            continue;
        }
        if (pending)
            out += ' ';
        pending = false;
        out += s[i];
    }
    return out;
}

static void HlAddText(HELPBLOCK *b, const char *s, size_t n, USHORT link)
{
    if (n == 0)
        return;
    // Plain text is joined to a plain span before it, while a link gets a span of its own even
    // right after another link. Link 0 marks plain text, which works because HlParseId accepts no
    // id of 0.
    if (!b->spans.empty() && b->spans.back().link == 0 && link == 0)
    {
        b->spans.back().text.append(s, n);
        return;
    }
    HELPSPAN sp;
    sp.text.assign(s, n);
    sp.link = link;
    b->spans.push_back(sp);
}

// Adds one text line (already collapsed, not empty) to block b, splitting out its links.
static int HlAddLine(HLPARSE *p, HELPBLOCK *b, const std::string &t)
{
    // The line break between two source lines becomes one plain space, outside any link at the end
    // of the earlier line.
    if (!b->spans.empty())
        HlAddText(b, " ", 1, 0);
    size_t i = 0;
    while (i < t.size())
    {
        size_t open = t.find("[[", i);
        if (open == std::string::npos)
        {
            HlAddText(b, t.data() + i, t.size() - i, 0);
            break;
        }
        // For "See [[12|Keys]] now" this adds "See ", the code below adds "Keys" with link 12, and
        // the next round adds " now".
        HlAddText(b, t.data() + i, open - i, 0);
        size_t close = t.find("]]", open + 2);
        if (close == std::string::npos)
            return HlFail(p, "unterminated link: \"[[\" without \"]]\" on the same line");
        size_t bar = t.find('|', open + 2);
        // A bar found beyond the closing brackets belongs to later text or a later link, so this
        // link has none.
        if (bar == std::string::npos || bar > close)
            return HlFail(p, "link without shown text: write [[panel|text]]");
        ULONG id = HlParseId(t.data() + open + 2, bar - open - 2);
        if (id == 0)
            return HlFail(p, "link to \"%.*s\": a panel id is a number from 1 to 65535",
                          (int)std::min<size_t>(bar - open - 2, 40), t.data() + open + 2);
        std::string shown = HlCollapse(t.data() + bar + 1, close - bar - 1);
        if (shown.empty())
            return HlFail(p, "link to panel %lu with no shown text", (unsigned long)id);
        HlAddText(b, shown.data(), shown.size(), (USHORT)id);
        p->linkIds.push_back((USHORT)id);
        p->linkLines.push_back(p->line);
        i = close + 2;
    }
    return 0;
}

static int HlCountBytes(HLPARSE *p, size_t n)
{
    p->panelBytes += n;
    // The title and every text line count towards one limit per panel, measured in UTF-8 bytes
    // before conversion.
    if (p->panelBytes > HELP_LIB_MAX_PANEL)
        return HlFail(p, "panel %u holds more than %d bytes of text",
                      (unsigned)p->lib->panels[p->panel].id, HELP_LIB_MAX_PANEL);
    return 0;
}

// Runs when the next :panel arrives and again at the end of the text, since only then is it
// certain that no title will follow. The error names the line of the panel's own :panel, so
// p->line is changed for the message and then put back.
static int HlEndPanel(HLPARSE *p)
{
    if (p->panel >= 0 && p->lib->panels[p->panel].title.empty())
    {
        LONG keep = p->line;
        p->line = p->panelLines[p->panel];
        HlFail(p, "panel %u has no :title", (unsigned)p->lib->panels[p->panel].id);
        p->line = keep;
        return 1;
    }
    return 0;
}

static int HlDirective(HLPARSE *p, const char *s, size_t n)
{
    size_t nameLen = 0;
    while (nameLen < n && !HlIsSpace(s[nameLen]))
        nameLen++;
    std::string name(s, nameLen);
    std::string arg = HlCollapse(s + nameLen, n - nameLen);
    HELPLIBRARY *lib = p->lib;

    if (name == ":panel")
    {
        if (HlEndPanel(p))
            return 1;
        ULONG id = HlParseId(arg.data(), arg.size());
        if (id == 0)
            return HlFail(p, ":panel needs a panel id from 1 to 65535, not \"%.40s\"", arg.c_str());
        LONG dup = HelpFindPanel(lib, id);
        if (dup >= 0)
            return HlFail(p, "panel %lu is defined twice (first on line %ld)", (unsigned long)id,
                          (long)p->panelLines[dup]);
        if ((LONG)lib->panels.size() >= HELP_LIB_MAX_PANELS)
            return HlFail(p, "more than %d panels", HELP_LIB_MAX_PANELS);
        HELPPANEL panel;
        panel.id = (USHORT)id;
        panel.line = p->line;
        lib->panels.push_back(panel);
        p->panelLines.push_back(p->line);
        p->panel = (LONG)lib->panels.size() - 1;
        p->inBlock = false;
        p->panelBytes = 0;
        p->sawText = false;
        return 0;
    }
    if (name != ":title" && name != ":helponhelp" && name != ":index")
        return HlFail(p, "unknown directive \"%.40s\"", name.c_str());
    if (p->panel < 0)
        return HlFail(p, "%s before the first :panel", name.c_str());
    // Taken only after the :panel case has returned, because push_back may move the panels and
    // leave an older pointer dangling.
    HELPPANEL *panel = &lib->panels[p->panel];
    if (name == ":title")
    {
        if (!panel->title.empty())
            return HlFail(p, "panel %u has a second :title", (unsigned)panel->id);
        if (p->sawText)
            return HlFail(p, ":title of panel %u after its text", (unsigned)panel->id);
        if (arg.empty())
            return HlFail(p, ":title without text");
        size_t chars = 0;
        // Counts characters, not bytes, by skipping UTF-8 continuation bytes (10xxxxxx): C3 A9
        // counts as one.
        for (size_t i = 0; i < arg.size(); i++)
            chars += ((unsigned char)arg[i] & 0xC0) != 0x80;
        if (chars > HELP_LIB_MAX_TITLE)
            return HlFail(p, "title longer than %d characters", HELP_LIB_MAX_TITLE);
        panel->title = arg;
        return HlCountBytes(p, arg.size());
    }
    if (!arg.empty())
        return HlFail(p, "%s takes nothing after it", name.c_str());
    if (name == ":helponhelp")
    {
        if (lib->helpOnHelp >= 0)
            return HlFail(p, "a second :helponhelp panel (the first is on line %ld)", (long)p->helpOnHelpLine);
        // A position stays valid because panels are only ever appended during a parse.
        lib->helpOnHelp = p->panel;
        p->helpOnHelpLine = p->line;
        return 0;
    }
    if (lib->index >= 0)
        return HlFail(p, "a second :index panel (the first is on line %ld)", (long)p->indexLine);
    lib->index = p->panel;
    p->indexLine = p->line;
    return 0;
}

static int HlTextLine(HLPARSE *p, const char *s, size_t n)
{
    if (p->panel < 0)
        return HlFail(p, "text before the first :panel");
    HELPPANEL *panel = &p->lib->panels[p->panel];
    if (panel->title.empty())
        return HlFail(p, "text of panel %u before its :title", (unsigned)panel->id);
    // HlLine has already cut trailing white space, so "- " arrives as "-" and is plain text; an
    // item therefore always has some text.
    bool item = n >= 2 && s[0] == '-' && s[1] == ' ';
    std::string t = HlCollapse(item ? s + 2 : s, item ? n - 2 : n);
    // Counts the collapsed line with its link markup, plus one for the line break, before anything
    // is added to the panel.
    if (HlCountBytes(p, t.size() + 1))
        return 1;
    // An item always opens a new block, and following lines continue it: "- one", "two", "- three"
    // give the items "one two" and "three".
    if (item || !p->inBlock)
    {
        HELPBLOCK b;
        b.item = item;
        panel->blocks.push_back(b);
        p->inBlock = true;
    }
    p->sawText = true;
    return HlAddLine(p, &panel->blocks.back(), t);
}

static int HlLine(HLPARSE *p, const char *s, size_t n)
{
    while (n > 0 && HlIsSpace(s[n - 1]))
        n--;
    // A comment line leaves inBlock alone, so a paragraph runs on across it, whereas a blank line
    // ends it. Only the first column counts: an indented "#" or ":" is ordinary text.
    if (n > 0 && s[0] == '#')
        return 0;
    if (n == 0 || std::all_of(s, s + n, HlIsSpace))
    {
        p->inBlock = false;
        return 0;
    }
    if (s[0] == ':')
    {
        p->inBlock = false;
        return HlDirective(p, s, n);
    }
    return HlTextLine(p, s, n);
}

static std::string HlToCp437(const std::string &utf8)
{
    std::vector<char> out(utf8.size() + 1);
    size_t n = Cp437FromUtf8(utf8.c_str(), out.data(), out.size());
    return std::string(out.data(), n);
}

static bool HlTitleLess(const HELPPANEL *a, const HELPPANEL *b)
{
    size_t n = std::min(a->title.size(), b->title.size());
    for (size_t i = 0; i < n; i++)
    {
        int ca = PmFoldAscii((unsigned char)a->title[i]), cb = PmFoldAscii((unsigned char)b->title[i]);
        if (ca != cb)
            return ca < cb;
    }
    if (a->title.size() != b->title.size())
        return a->title.size() < b->title.size();
    return a->id < b->id;
}

// Appends the index panel: every panel's title as a link, in title order.
static void HlBuildIndex(HELPLIBRARY *lib)
{
    std::vector<const HELPPANEL *> order;
    // These pointers into lib->panels hold only until the push_back at the end, which is why the
    // index is built apart and added last.
    for (const HELPPANEL &panel : lib->panels)
        order.push_back(&panel);
    std::sort(order.begin(), order.end(), HlTitleLess);
    HELPPANEL index;
    // HelpFindPanel never matches id 0, so this panel is reached through lib->index and cannot
    // clash with a panel of the library.
    index.id = 0;
    index.title = "Index";
    index.line = 0;
    for (const HELPPANEL *panel : order)
    {
        HELPBLOCK b;
        b.item = true;
        HELPSPAN sp;
        sp.text = panel->title;
        sp.link = panel->id;
        b.spans.push_back(sp);
        index.blocks.push_back(b);
    }
    lib->panels.push_back(index);
    lib->index = (LONG)lib->panels.size() - 1;
}

static int HlFinish(HLPARSE *p)
{
    HELPLIBRARY *lib = p->lib;
    if (HlEndPanel(p))
        return 1;
    if (lib->panels.empty())
        return HlFail(p, "the library holds no panels");
    for (size_t i = 0; i < p->linkIds.size(); i++)
    {
        if (HelpFindPanel(lib, p->linkIds[i]) < 0)
        {
            p->line = p->linkLines[i];
            return HlFail(p, "link to panel %u, which does not exist", (unsigned)p->linkIds[i]);
        }
    }
    // Conversion comes before HlBuildIndex, which copies the titles; the index entries are then
    // already in code page 437 and are not converted twice.
    for (HELPPANEL &panel : lib->panels)
    {
        panel.title = HlToCp437(panel.title);
        for (HELPBLOCK &b : panel.blocks)
            for (HELPSPAN &sp : b.spans)
                sp.text = HlToCp437(sp.text);
    }
    if (lib->index < 0)
        HlBuildIndex(lib);
    return 0;
}

static int HlHeader(HLPARSE *p, const char *s, size_t n)
{
    static const char tag[] = ":helplibrary";
    const size_t tagLen = sizeof tag - 1;
    while (n > 0 && HlIsSpace(s[n - 1]))
        n--;
    // White space must follow the tag, so ":helplibrary1" is refused. The version is compared as
    // text, so "01" is refused too.
    if (n <= tagLen || memcmp(s, tag, tagLen) != 0 || !HlIsSpace(s[tagLen]))
        return HlFail(p, "not a help library: the first line must be \":helplibrary %d\"", HELP_LIB_VERSION);
    std::string ver = HlCollapse(s + tagLen, n - tagLen);
    if (ver != "1")
        return HlFail(p, "help library version \"%.20s\" is not known; this reader reads version %d",
                      ver.c_str(), HELP_LIB_VERSION);
    return 0;
}

static void HlClear(HELPLIBRARY *lib)
{
    lib->panels.clear();
    lib->helpOnHelp = -1;
    lib->index = -1;
}

int HelpParseLibrary(const char *text, size_t len, HELPLIBRARY *lib, char *err, size_t errSize)
{
    HLPARSE p = {};
    p.lib = lib;
    p.err = err;
    p.errSize = errSize;
    p.panel = -1;
    if (err && errSize)
        err[0] = 0;
    HlClear(lib);
    if (len > HELP_LIB_MAX_FILE)
        return HlFail(&p, "the library is larger than %d bytes", HELP_LIB_MAX_FILE);
    // A null text is treated as an empty one and ends in the "empty file" error below.
    if (!text)
        len = 0;
    // Checked before parsing because HlToCp437 passes C strings, which would end at a NUL.
    if (text && memchr(text, 0, len))
    {
        const char *nul = (const char *)memchr(text, 0, len);
        p.line = 1 + (LONG)std::count(text, nul, '\n');
        HlFail(&p, "NUL byte in the text");
        HlClear(lib);
        return 1;
    }
    size_t pos = 0;
    if (len >= 3 && memcmp(text, "\xEF\xBB\xBF", 3) == 0)
        pos = 3;                // a byte order mark some editors write
    int rc = 0;
    while (rc == 0 && pos < len)
    {
        // The last line needs no newline, and a final newline does not start another, empty line.
        const char *nl = (const char *)memchr(text + pos, '\n', len - pos);
        size_t end = nl ? (size_t)(nl - text) : len;
        p.line++;
        rc = p.line == 1 ? HlHeader(&p, text + pos, end - pos) : HlLine(&p, text + pos, end - pos);
        pos = nl ? end + 1 : len;
    }
    if (rc == 0 && p.line == 0)
    {
        p.line = 1;
        rc = HlFail(&p, "empty file: the first line must be \":helplibrary %d\"", HELP_LIB_VERSION);
    }
    if (rc == 0)
    {
        // The remaining checks concern the whole library, so no line is named unless HlFinish sets
        // one itself.
        p.line = 0;
        rc = HlFinish(&p);
    }
    if (rc != 0)
        HlClear(lib);
    return rc;
}

ULONG HelpLoadLibraryFile(const char *path, HELPLIBRARY *lib, char *err, size_t errSize)
{
    HlClear(lib);
    // Opened without waiting, so that a pipe named like the library cannot hold the
    // program; only a regular file is read.
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
    {
        snprintf(err, errSize, "%s: %s", path, strerror(errno));
        return HMERR_OPEN_LIB_FILE;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
    {
        close(fd);
        snprintf(err, errSize, "%s: not a regular file", path);
        return HMERR_OPEN_LIB_FILE;
    }
    // Checked before the buffer is allocated, so the reported size cannot ask for more than a
    // library may have.
    if ((uintmax_t)st.st_size > HELP_LIB_MAX_FILE)
    {
        close(fd);
        snprintf(err, errSize, "%s: larger than %d bytes", path, HELP_LIB_MAX_FILE);
        return HMERR_READ_LIB_FILE;
    }
    // Room for one byte more than the file holds, so that its end is seen in one read; a
    // file that grew meanwhile gets more room, up to one byte more than a library may have.
    // Left uninitialised: every byte parsed is one read.
    size_t capacity = (size_t)st.st_size + 1;
    std::unique_ptr<char[]> buf(new char[capacity]);
    size_t n = 0;
    bool bad = false;
    while (n < HELP_LIB_MAX_FILE + 1)
    {
        if (n == capacity)
        {
            // Here capacity is below the limit plus one, so the new buffer is always larger and
            // read is never asked for zero bytes; a result of 0 thus means the end of the file.
            // Reaching the limit plus one ends the loop, and HelpParseLibrary then refuses the
            // size.
            size_t grown = std::min<size_t>(capacity * 2, HELP_LIB_MAX_FILE + 1);
            std::unique_ptr<char[]> more(new char[grown]);
            memcpy(more.get(), buf.get(), n);
            buf.swap(more);
            capacity = grown;
        }
        ssize_t got = read(fd, buf.get() + n, capacity - n);
        // A signal interrupted the read before any data came, so it is simply tried again.
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
        {
            bad = got < 0;
            break;
        }
        n += (size_t)got;
    }
    close(fd);
    if (bad)
    {
        snprintf(err, errSize, "%s: cannot be read", path);
        return HMERR_READ_LIB_FILE;
    }
    char why[256];
    if (HelpParseLibrary(buf.get(), n, lib, why, sizeof why) != 0)
    {
        snprintf(err, errSize, "%s: %s", path, why);
        return HMERR_READ_LIB_FILE;
    }
    return 0;
}

LONG HelpFindPanel(const HELPLIBRARY *lib, ULONG id)
{
    // Refuses 0 and anything beyond 16 bits before the search. The first match is the only one,
    // since HlDirective refuses a repeated id.
    if (id == 0 || id > 0xFFFF)
        return -1;
    for (size_t i = 0; i < lib->panels.size(); i++)
        if (lib->panels[i].id == id)
            return (LONG)i;
    return -1;
}
