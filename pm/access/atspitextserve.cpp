// The text interfaces of the AT-SPI2 server: Text (entry fields and the help document),
// EditableText (entry fields that take typing), Hypertext (the help document's links) and
// Document. Offsets count characters; runs of words and lines come from atspitext.cpp. Each
// answer goes through the model's own calls, so that an edit follows the entry field's rules.
#include "atspiinternal.h"

#include <algorithm>

#include "atspitext.h"

static const ATSPISDBUS &Ts(void)
{
    return *AtspiLib();
}

// ---- Text

static int TsGetText(ATSPICALL &c)
{
    int32_t start, end;
    int r = AtspiReadInts(c, &start, &end);
    if (r < 0)
        return r;
    if (start < 0)
        start = 0;
    return AtspiReplyString(c, PmAccTextRange(c.id, start, end));
}

typedef void (*TSRUN)(const std::u32string &, long, int, long *, long *);

static int TsTextRun(ATSPICALL &c, TSRUN run)
{
    int32_t offset;
    uint32_t kind;
    int r = Ts().message_read(c.call, "iu", &offset, &kind);
    if (r < 0)
        return r;
    std::u32string text = AtspiDecode(PmAccText(c.id));
    long s = 0, e = 0;
    run(text, offset, (int)kind, &s, &e);
    std::string piece = AtspiEncode(text, s, e);
    return Ts().message_append(c.reply, "sii", piece.c_str(), (int32_t)s, (int32_t)e);
}

static int TsTextBefore(ATSPICALL &c) { return TsTextRun(c, AtspiTextBefore); }
static int TsTextAt(ATSPICALL &c) { return TsTextRun(c, AtspiTextAt); }
static int TsTextAfter(ATSPICALL &c) { return TsTextRun(c, AtspiTextAfter); }
static int TsStringAt(ATSPICALL &c) { return TsTextRun(c, AtspiStringAt); }

static int TsCharacterAt(ATSPICALL &c)
{
    int32_t offset;
    int r = AtspiReadInts(c, &offset);
    if (r < 0)
        return r;
    std::u32string text = AtspiDecode(PmAccText(c.id));
    int32_t ch = offset >= 0 && (size_t)offset < text.size() ? (int32_t)text[(size_t)offset] : 0;
    return AtspiReplyInt(c, ch);
}

// Attributes of a run: there are none, so the run is the whole text.
static int TsTextAttributes(ATSPICALL &c)
{
    int32_t offset;
    int r = AtspiReadInts(c, &offset);
    if (r < 0)
        return r;
    r = AtspiReplyNoAttributes(c);
    return r < 0 ? r : Ts().message_append(c.reply, "ii", (int32_t)0, (int32_t)PmAccTextLength(c.id));
}

static int TsAttributeRun(ATSPICALL &c)
{
    int32_t offset;
    int include;
    int r = Ts().message_read(c.call, "ib", &offset, &include);
    if (r < 0)
        return r;
    r = AtspiReplyNoAttributes(c);
    return r < 0 ? r : Ts().message_append(c.reply, "ii", (int32_t)0, (int32_t)PmAccTextLength(c.id));
}

static int TsTextAttributeValue(ATSPICALL &c)
{
    int32_t offset;
    const char *name;
    int r = Ts().message_read(c.call, "is", &offset, &name);
    return r < 0 ? r : AtspiReplyString(c, "");
}

static int TsCharacterExtents(ATSPICALL &c)
{
    int32_t offset;
    uint32_t coord;
    int r = Ts().message_read(c.call, "iu", &offset, &coord);
    if (r < 0)
        return r;
    PMACCRECT rc = {-1, -1, -1, -1};
    if (coord > ATSPI_COORD_WINDOW || !PmAccCharExtents(c.id, offset, coord == ATSPI_COORD_WINDOW, &rc))
        rc = {-1, -1, -1, -1};
    return Ts().message_append(c.reply, "iiii", (int32_t)rc.x, (int32_t)rc.y, (int32_t)rc.cx, (int32_t)rc.cy);
}

static int TsRangeExtents(ATSPICALL &c)
{
    int32_t start, end;
    uint32_t coord;
    int r = Ts().message_read(c.call, "iiu", &start, &end, &coord);
    if (r < 0)
        return r;
    // the union of the characters' rectangles that are in view
    bool any = false;
    PMACCRECT all = {-1, -1, -1, -1};
    LONG length = PmAccTextLength(c.id);
    if (end < 0 || end > length)
        end = length;
    for (int32_t i = start < 0 ? 0 : start; coord <= ATSPI_COORD_WINDOW && i < end; i++)
    {
        PMACCRECT rc;
        if (!PmAccCharExtents(c.id, i, coord == ATSPI_COORD_WINDOW, &rc))
            continue;
        if (!any)
            all = rc;
        else
        {
            LONG right = std::max(all.x + all.cx, rc.x + rc.cx), bottom = std::max(all.y + all.cy, rc.y + rc.cy);
            all.x = std::min(all.x, rc.x);
            all.y = std::min(all.y, rc.y);
            all.cx = right - all.x;
            all.cy = bottom - all.y;
        }
        any = true;
    }
    return Ts().message_append(c.reply, "iiii", (int32_t)all.x, (int32_t)all.y, (int32_t)all.cx, (int32_t)all.cy);
}

static int TsOffsetAtPoint(ATSPICALL &c)
{
    int32_t x, y;
    uint32_t coord;
    int r = Ts().message_read(c.call, "iiu", &x, &y, &coord);
    if (r < 0)
        return r;
    int32_t found = -1;
    LONG length = PmAccTextLength(c.id);
    for (LONG i = 0; coord <= ATSPI_COORD_WINDOW && i < length && found < 0; i++)
    {
        PMACCRECT rc;
        if (PmAccCharExtents(c.id, i, coord == ATSPI_COORD_WINDOW, &rc) && x >= rc.x && x < rc.x + rc.cx &&
            y >= rc.y && y < rc.y + rc.cy)
            found = (int32_t)i;
    }
    return AtspiReplyInt(c, found);
}

static int TsNSelections(ATSPICALL &c)
{
    LONG s = 0, e = 0;
    bool any = PmAccSelection(c.id, &s, &e) && s != e;
    return AtspiReplyInt(c, any ? 1 : 0);
}

static int TsGetSelection(ATSPICALL &c)
{
    int32_t index;
    int r = AtspiReadInts(c, &index);
    if (r < 0)
        return r;
    LONG s = 0, e = 0;
    if (index != 0 || !PmAccSelection(c.id, &s, &e) || s == e)
        s = e = 0;
    return Ts().message_append(c.reply, "ii", (int32_t)s, (int32_t)e);
}

static int TsRemoveSelection(ATSPICALL &c)
{
    int32_t index;
    int r = AtspiReadInts(c, &index);
    if (r < 0)
        return r;
    LONG caret = PmAccCaret(c.id);
    return AtspiReplyBool(c, index == 0 && caret >= 0 && PmAccSetCaret(c.id, caret));
}

static int TsSetSelection(ATSPICALL &c)
{
    int32_t index, start, end;
    int r = AtspiReadInts(c, &index, &start, &end);
    return r < 0 ? r : AtspiReplyBool(c, index == 0 && PmAccSetSelection(c.id, start, end));
}

static int TsBoundedRanges(ATSPICALL &c)
{
    const ATSPISDBUS &s = Ts();
    int r = s.message_open_container(c.reply, 'a', "(iisv)");
    return r < 0 ? r : s.message_close_container(c.reply);
}

// ---- EditableText

static int TsSetTextContents(ATSPICALL &c)
{
    const char *text;
    int r = Ts().message_read(c.call, "s", &text);
    return r < 0 ? r : AtspiReplyBool(c, PmAccSetText(c.id, text));
}

static int TsInsertText(ATSPICALL &c)
{
    int32_t offset, length;
    const char *text;
    int r = Ts().message_read(c.call, "isi", &offset, &text, &length);
    if (r < 0)
        return r;
    // length counts characters of text to insert; the rest of the text is left out
    std::u32string chars = AtspiDecode(text);
    if (length >= 0 && (size_t)length < chars.size())
        chars.resize((size_t)length);
    std::string cut = AtspiEncode(chars, 0, (long)chars.size());
    return AtspiReplyBool(c, PmAccInsertText(c.id, offset, cut.c_str()));
}

static int TsCopyText(ATSPICALL &c)
{
    int32_t start, end;
    int r = AtspiReadInts(c, &start, &end);
    if (r < 0)
        return r;
    PmAccCopyText(c.id, start, end);
    return 0;                   // CopyText answers nothing
}

static int TsNLinks(ATSPICALL &c)
{
    return AtspiReplyInt(c, PmAccLinkCount(c.id));
}

static int TsGetLink(ATSPICALL &c)
{
    int32_t index;
    int r = AtspiReadInts(c, &index);
    if (r < 0)
        return r;
    if (index < 0 || index >= PmAccLinkCount(c.id))
        return Ts().message_append(c.reply, "(so)", "", ATSPI_NULL_PATH);
    std::string path = AtspiLinkPath(c.id, ATSPI_HYPER + index);
    return Ts().message_append(c.reply, "(so)", AtspiUniqueName(), path.c_str());
}

static int TsGetLinkIndex(ATSPICALL &c)
{
    int32_t offset;
    int r = AtspiReadInts(c, &offset);
    return r < 0 ? r : AtspiReplyInt(c, PmAccLinkIndexAt(c.id, offset));
}

// ---- Document

static int TsDocumentLocale(ATSPICALL &c)
{
    return AtspiReplyString(c, "C");
}

static int TsDocumentAttributeValue(ATSPICALL &c)
{
    const char *name;
    int r = Ts().message_read(c.call, "s", &name);
    return r < 0 ? r : AtspiReplyString(c, "");
}

// ---- the methods and properties

const ATSPIMETHOD AtspiTextMethods[] = {
    // Text
    {ATSPI_IF_TEXT, "GetText", "ii", TsGetText},
    {ATSPI_IF_TEXT, "SetCaretOffset", "i", AtspiAnswerYesNo1<PmAccSetCaret>},
    {ATSPI_IF_TEXT, "GetTextBeforeOffset", "iu", TsTextBefore},
    {ATSPI_IF_TEXT, "GetTextAtOffset", "iu", TsTextAt},
    {ATSPI_IF_TEXT, "GetTextAfterOffset", "iu", TsTextAfter},
    {ATSPI_IF_TEXT, "GetStringAtOffset", "iu", TsStringAt},
    {ATSPI_IF_TEXT, "GetCharacterAtOffset", "i", TsCharacterAt},
    {ATSPI_IF_TEXT, "GetAttributeValue", "is", TsTextAttributeValue},
    {ATSPI_IF_TEXT, "GetAttributes", "i", TsTextAttributes},
    {ATSPI_IF_TEXT, "GetDefaultAttributes", "", AtspiReplyNoAttributes},
    {ATSPI_IF_TEXT, "GetDefaultAttributeSet", "", AtspiReplyNoAttributes},
    {ATSPI_IF_TEXT, "GetAttributeRun", "ib", TsAttributeRun},
    {ATSPI_IF_TEXT, "GetCharacterExtents", "iu", TsCharacterExtents},
    {ATSPI_IF_TEXT, "GetRangeExtents", "iiu", TsRangeExtents},
    {ATSPI_IF_TEXT, "GetOffsetAtPoint", "iiu", TsOffsetAtPoint},
    {ATSPI_IF_TEXT, "GetNSelections", "", TsNSelections},
    {ATSPI_IF_TEXT, "GetSelection", "i", TsGetSelection},
    {ATSPI_IF_TEXT, "AddSelection", "ii", AtspiAnswerYesNo2<PmAccSetSelection>},
    {ATSPI_IF_TEXT, "RemoveSelection", "i", TsRemoveSelection},
    {ATSPI_IF_TEXT, "SetSelection", "iii", TsSetSelection},
    {ATSPI_IF_TEXT, "GetBoundedRanges", "iiiiuuu", TsBoundedRanges},
    {ATSPI_IF_TEXT, "ScrollSubstringTo", "iiu", AtspiReplyFalse},
    {ATSPI_IF_TEXT, "ScrollSubstringToPoint", "iiuii", AtspiReplyFalse},
    // EditableText
    {ATSPI_IF_EDITABLE_TEXT, "SetTextContents", "s", TsSetTextContents},
    {ATSPI_IF_EDITABLE_TEXT, "InsertText", "isi", TsInsertText},
    {ATSPI_IF_EDITABLE_TEXT, "CopyText", "ii", TsCopyText},
    {ATSPI_IF_EDITABLE_TEXT, "CutText", "ii", AtspiAnswerYesNo2<PmAccCutText>},
    {ATSPI_IF_EDITABLE_TEXT, "DeleteText", "ii", AtspiAnswerYesNo2<PmAccDeleteText>},
    {ATSPI_IF_EDITABLE_TEXT, "PasteText", "i", AtspiAnswerYesNo1<PmAccPasteText>},
    // Hypertext
    {ATSPI_IF_HYPERTEXT, "GetNLinks", "", TsNLinks},
    {ATSPI_IF_HYPERTEXT, "GetLink", "i", TsGetLink},
    {ATSPI_IF_HYPERTEXT, "GetLinkIndex", "i", TsGetLinkIndex},
    // Document
    {ATSPI_IF_DOCUMENT, "GetLocale", "", TsDocumentLocale},
    {ATSPI_IF_DOCUMENT, "GetAttributeValue", "s", TsDocumentAttributeValue},
    {ATSPI_IF_DOCUMENT, "GetAttributes", "", AtspiReplyNoAttributes},
};
const size_t AtspiTextMethodCount = sizeof AtspiTextMethods / sizeof AtspiTextMethods[0];

const ATSPIPROPERTY AtspiTextProperties[] = {
    {ATSPI_IF_TEXT, "CharacterCount", "i", AtspiPropNumber<PmAccTextLength>},
    {ATSPI_IF_TEXT, "CaretOffset", "i", AtspiPropNumber<PmAccCaret>},
    {ATSPI_IF_DOCUMENT, "CurrentPageNumber", "i", AtspiPropOne},
    {ATSPI_IF_DOCUMENT, "PageCount", "i", AtspiPropOne},
};
const size_t AtspiTextPropertyCount = sizeof AtspiTextProperties / sizeof AtspiTextProperties[0];
