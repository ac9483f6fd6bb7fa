// The text layout of a help panel, apart from any window: the title wrapped into heading
// lines, the paragraphs and list items wrapped at word boundaries into runs, and the links
// numbered in reading order. Text widths come from the caller's measure.
#include "helpinternal.h"

#include <algorithm>

#include "wininternal.h"   // the scroll bar's width, kept free of text

struct HYTOKEN                  // a word of a block
{
    std::string text;
    LONG        link;           // index into links; -1 for plain text
    bool        spaceBefore;
};

static void HyTokenize(HELPLAYOUT *l, const HELPBLOCK &b, std::vector<HYTOKEN> *out)
{
    bool space = false;
    for (const HELPSPAN &sp : b.spans)
    {
        LONG link = -1;
        if (sp.link != 0)
        {
            link = (LONG)l->links.size();
            l->links.push_back(sp.link);
        }
        size_t i = 0;
        while (i < sp.text.size())
        {
            if (sp.text[i] == ' ')
            {
                space = true;
                i++;
                continue;
            }
            size_t j = sp.text.find(' ', i);
            if (j == std::string::npos)
                j = sp.text.size();
            HYTOKEN t;
            t.text = sp.text.substr(i, j - i);
            t.link = link;
            t.spaceBefore = space;
            out->push_back(t);
            space = false;
            i = j;
        }
    }
}

struct HYFLOW                   // where the next word of a block goes
{
    LONG left, right;           // the block's text columns
    LONG x;                     // pen position on the current line
    LONG lineTop;
    bool lineEmpty;
};

static void HyNewLine(HELPLAYOUT *l, HYFLOW *f)
{
    f->lineTop += l->lineHeight;
    f->x = f->left;
    f->lineEmpty = true;
}

static void HyPlace(HELPLAYOUT *l, HYFLOW *f, const std::string &text, LONG width, LONG link, bool space, LONG spaceWidth)
{
    LONG gap = (space && !f->lineEmpty) ? spaceWidth : 0;
    if (!f->lineEmpty && f->x + gap + width > f->right)
    {
        HyNewLine(l, f);
        gap = 0;
    }
    HELPRUN *last = l->runs.empty() ? nullptr : &l->runs.back();
    if (last && !f->lineEmpty && last->lineTop == f->lineTop && last->link == link && last->x + last->width == f->x)
    {
        if (gap)
            last->text += ' ';
        last->text += text;
        last->width += gap + width;
    }
    else
    {
        HELPRUN r;
        r.x = f->x + gap;
        r.lineTop = f->lineTop;
        r.width = width;
        r.text = text;
        r.link = link;
        l->runs.push_back(r);
    }
    f->x += gap + width;
    f->lineEmpty = false;
}

// Places one word; a word wider than the whole column is cut between characters.
static void HyPlaceToken(HELPLAYOUT *l, const HELPMEASURE &measure, HYFLOW *f, const HYTOKEN &t, LONG spaceWidth)
{
    LONG w = measure(t.text.data(), t.text.size());
    if (w <= f->right - f->left)
    {
        HyPlace(l, f, t.text, w, t.link, t.spaceBefore, spaceWidth);
        return;
    }
    bool space = t.spaceBefore;
    size_t i = 0;
    while (i < t.text.size())
    {
        if (!f->lineEmpty)
            HyNewLine(l, f);
        size_t n = 1;
        while (i + n < t.text.size() && measure(t.text.data() + i, n + 1) <= f->right - f->left)
            n++;
        std::string piece = t.text.substr(i, n);
        HyPlace(l, f, piece, measure(piece.data(), n), t.link, space, spaceWidth);
        space = false;
        i += n;
    }
}

// Wraps the title into heading lines of at most width pixels.
static void HyLayoutHeading(HELPLAYOUT *l, const HELPPANEL *panel, bool showIds,
                            const HELPMEASURE &measure, LONG width)
{
    std::string title = panel->title;
    if (showIds && panel->id != 0)
        title = std::to_string(panel->id) + ": " + title;
    std::string line;
    size_t i = 0;
    while (i < title.size())
    {
        size_t j = title.find(' ', i);
        if (j == std::string::npos)
            j = title.size();
        std::string word = title.substr(i, j - i);
        std::string tryLine = line.empty() ? word : line + " " + word;
        if (!line.empty() && measure(tryLine.data(), tryLine.size()) > width)
        {
            l->heading.push_back(line);
            line = word;
        }
        else
            line = tryLine;
        i = j + 1;
    }
    if (!line.empty() || l->heading.empty())
        l->heading.push_back(line);
}

void HelpLayoutPanel(HELPLAYOUT *l, const HELPPANEL *panel, bool showIds, LONG width,
                     LONG lineHeight, LONG descender, const HELPMEASURE &measure)
{
    l->runs.clear();
    l->heading.clear();
    l->links.clear();
    l->width = width;
    l->lineHeight = lineHeight;
    l->descender = descender;
    l->headingHeight = 0;
    l->bodyHeight = 0;
    if (!panel)
        return;

    LONG textRight = std::max<LONG>(width - HELP_MARGIN - HELP_SCROLL_CX, HELP_MARGIN + HELP_ITEM_INDENT + 8);
    HyLayoutHeading(l, panel, showIds, measure, textRight - HELP_MARGIN);
    l->headingHeight = (LONG)l->heading.size() * l->lineHeight + 2 * HELP_MARGIN;

    LONG spaceWidth = measure(" ", 1);
    LONG y = HELP_MARGIN;
    bool prevItem = false;
    for (size_t bi = 0; bi < panel->blocks.size(); bi++)
    {
        const HELPBLOCK &b = panel->blocks[bi];
        if (bi > 0 && !(b.item && prevItem))
            y += l->lineHeight / 2;        // paragraphs are set apart; list items are not
        HYFLOW f;
        f.left = HELP_MARGIN + (b.item ? HELP_ITEM_INDENT : 0);
        f.right = textRight;
        f.x = f.left;
        f.lineTop = y;
        f.lineEmpty = true;
        if (b.item)
        {
            HELPRUN bullet;
            bullet.x = HELP_MARGIN + 4;
            bullet.lineTop = y;
            bullet.width = measure(HELP_BULLET, 1);
            bullet.text = HELP_BULLET;
            bullet.link = -1;
            l->runs.push_back(bullet);
        }
        std::vector<HYTOKEN> tokens;
        HyTokenize(l, b, &tokens);
        for (const HYTOKEN &t : tokens)
            HyPlaceToken(l, measure, &f, t, spaceWidth);
        y = f.lineTop + l->lineHeight;
        prevItem = b.item;
    }
    l->bodyHeight = y + HELP_MARGIN;
}

