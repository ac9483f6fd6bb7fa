// The help panel's text layout without a window: every character 8 pixels wide, lines 20
// pixels apart, so that positions can be worked out by hand.
#include <gtest/gtest.h>

#include "helpinternal.h"
#include "wininternal.h"

namespace {

const LONG LINE = 20;
// A text area whose column (between the margin and the scroll bar) holds ten characters.
const LONG WIDTH = HELP_MARGIN + 10 * 8 + HELP_MARGIN + HELP_SCROLL_CX;

LONG Monospace(const char *, size_t n)
{
    return (LONG)n * 8;
}

HELPBLOCK Block(bool item, std::vector<HELPSPAN> spans)
{
    return HELPBLOCK{item, std::move(spans)};
}

HELPLAYOUT Lay(const HELPPANEL &panel, bool showIds = false)
{
    HELPLAYOUT layout;
    HelpLayoutPanel(&layout, &panel, showIds, WIDTH, LINE, 4, Monospace);
    return layout;
}

TEST(HelpLayout, WrapsAtWordsAndJoinsTheWordsOfALine)
{
    HELPPANEL panel{1, "Title", {Block(false, {{"alpha beta gamma delta", 0}})}, 1};
    HELPLAYOUT l = Lay(panel);
    ASSERT_EQ(l.runs.size(), 3u);
    // "alpha beta" fills the column exactly; each longer word starts a line of its own
    const struct { const char *text; LONG x, lineTop, width; } want[] = {
        {"alpha beta", HELP_MARGIN, HELP_MARGIN, 80},
        {"gamma", HELP_MARGIN, HELP_MARGIN + LINE, 40},
        {"delta", HELP_MARGIN, HELP_MARGIN + 2 * LINE, 40},
    };
    for (size_t i = 0; i < 3; i++)
    {
        EXPECT_EQ(l.runs[i].text, want[i].text);
        EXPECT_EQ(l.runs[i].x, want[i].x);
        EXPECT_EQ(l.runs[i].lineTop, want[i].lineTop);
        EXPECT_EQ(l.runs[i].width, want[i].width);
    }
    EXPECT_EQ(l.bodyHeight, HELP_MARGIN + 3 * LINE + HELP_MARGIN);
    EXPECT_EQ(l.headingHeight, LINE + 2 * HELP_MARGIN);
}

TEST(HelpLayout, CutsAWordWiderThanTheColumnBetweenCharacters)
{
    HELPPANEL panel{1, "Title", {Block(false, {{"abcdefghijklmnop", 0}})}, 1};
    HELPLAYOUT l = Lay(panel);
    ASSERT_EQ(l.runs.size(), 2u);
    EXPECT_EQ(l.runs[0].text, "abcdefghij");
    EXPECT_EQ(l.runs[1].text, "klmnop");
    EXPECT_EQ(l.runs[1].lineTop, HELP_MARGIN + LINE);
}

TEST(HelpLayout, ItemsHaveBulletsAndLinksAreNumberedInReadingOrder)
{
    HELPPANEL panel{1, "Title",
                    {Block(true, {{"see ", 0}, {"keys", 30}}),
                     Block(true, {{"and ", 0}, {"idx", 40}}),
                     Block(false, {{"end", 0}})},
                    1};
    HELPLAYOUT l = Lay(panel);
    EXPECT_EQ(l.links, (std::vector<USHORT>{30, 40}));
    ASSERT_EQ(l.runs.size(), 7u);
    EXPECT_EQ(l.runs[0].text, HELP_BULLET);
    EXPECT_EQ(l.runs[1].text, "see");
    EXPECT_EQ(l.runs[1].x, HELP_MARGIN + HELP_ITEM_INDENT);
    EXPECT_EQ(l.runs[2].text, "keys");          // a link is a run of its own
    EXPECT_EQ(l.runs[2].link, 0);
    EXPECT_EQ(l.runs[5].link, 1);
    // list items follow each other without a gap; a paragraph is set apart by half a line
    EXPECT_EQ(l.runs[3].lineTop, HELP_MARGIN + LINE);
    EXPECT_EQ(l.runs[6].lineTop, HELP_MARGIN + 2 * LINE + LINE / 2);
    EXPECT_EQ(l.runs[6].x, HELP_MARGIN);
}

TEST(HelpLayout, WrapsTheTitleAndShowsThePanelIdOnRequest)
{
    HELPPANEL panel{42, "Keys of the main window", {}, 1};
    HELPLAYOUT plain = Lay(panel);
    EXPECT_EQ(plain.heading, (std::vector<std::string>{"Keys of", "the main", "window"}));
    HELPLAYOUT withId = Lay(panel, true);
    EXPECT_EQ(withId.heading.front(), "42: Keys");
    HELPLAYOUT none;
    HelpLayoutPanel(&none, nullptr, false, WIDTH, LINE, 4, Monospace);
    EXPECT_TRUE(none.runs.empty() && none.heading.empty());
    EXPECT_EQ(none.bodyHeight, 0);
}

}   // namespace
