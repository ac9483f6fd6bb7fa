// Term-button labels, sample-line pieces and derivation captions, byte for byte.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fixture_catalogue.h"
#include "labels.h"

// Checks the texts built from unit and type symbols: the length-prefixed term label, the factors
// appended one by one to a sample line, and the caption of a derivation. A small catalogue
// supplies the symbols, and tests with overlong symbols build their own. Term labels are compared
// byte by byte and then read back through SplitTwoPartLabel, so builder and splitter have to agree
// on the layout. The cutting tests place guard bytes behind the allowed size to catch a write past
// it.
#define J "\xF9"    // the joiner between two factors

namespace {

// A catalogue with prefix k on m and s, and the quantity type symbols of the captions.
struct LabelFixture : ::testing::Test
{
    FixtureCatalogue f;
    Catalogue *cat = nullptr;
    // Indices returned by the catalogue; SetUp replaces the zeros before a test body runs.
    int16_t kilo = 0, length = 0, mass = 0, time = 0, empty = 0;

    void SetUp() override
    {
        kilo = f.AddPrefix("k", 1000.0);
        length = f.AddType("Length");
        mass = f.AddType("Mass");
        time = f.AddType("Time");
        // A type with an empty symbol, for the caption row that checks when a joiner is left out.
        empty = f.AddType("");
        f.AddUnit(length, "m", 1.0);
        f.AddUnit(time, "s", 1.0);
        cat = f.Finish();
    }

    // The bytes of a TwoPartLabel up to and including its NUL, found by the length bytes.
    static std::string LabelBytes(const char *label)
    {
        // The layout is main length, main text, superscript length, superscript, NUL. For "km"
        // with superscript 2 that is 1 + 2 + 1 + 1 + 1 = 6 bytes. The length bytes are read as
        // unsigned, since a signed char could turn a large length negative.
        size_t m = (unsigned char)label[0];
        size_t s = (unsigned char)label[1 + m];
        return std::string(label, 3 + m + s);
    }
};

// The superscript is the exponent without its sign, and 1, -1 and 0 leave it empty. For -32768 the
// magnitude 32768 doesn't fit into int16_t, so it has to be formed in a wider type.
TEST_F(LabelFixture, TermLabelBytes)
{
    struct Row
    {
        const char *name;
        UnitRef ref;
        int16_t type;
        int16_t exponent;
        // Built with an explicit size because the bytes contain zeros. The literals are split
        // after a hex escape, as in "\x01" "2", because the digit would otherwise be taken as part
        // of the escape.
        std::string bytes;
    } rows[] = {
        {"prefix and unit, exponent 2", Ref(0, 0), length, 2, std::string("\x02km\x01" "2\0", 6)},
        {"unit, exponent -1", Ref(-1, 0), time, -1, std::string("\x01s\0\0", 4)},
        {"unspecified unit, exponent -3", NO_UNIT, time, -3, std::string("\0\x01" "3\0", 4)},
        {"exponent 1", Ref(-1, 0), time, 1, std::string("\x01s\0\0", 4)},
        {"exponent 0 gives no superscript", Ref(-1, 0), length, 0, std::string("\x01m\0\0", 4)},
        {"exponent 12", Ref(-1, 0), time, 12, std::string("\x01s\x02" "12\0", 6)},
        {"exponent -12", Ref(-1, 0), time, -12, std::string("\x01s\x02" "12\0", 6)},
        {"exponent -32768", Ref(0, 0), length, -32768, std::string("\x02km\x05" "32768\0", 10)},
        {"prefix only", Ref(0, -1), length, 1, std::string("\x01k\0\0", 4)},
    };
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.name);
        char label[LABEL_SIZE];
        memset(label, 0x55, sizeof label);
        FormatTermLabel(label, row.ref, cat->prefixes, cat->types[row.type].units, row.exponent);
        EXPECT_EQ(LabelBytes(label), row.bytes);
        // the splitter reads back what the builder wrote
        TwoPartLabelParts parts = SplitTwoPartLabel(label);
        std::string main(row.bytes.data() + 1, (unsigned char)row.bytes[0]);
        EXPECT_EQ(std::string(parts.mainText, (size_t)parts.mainLength), main);
        // The superscript starts after both length bytes and the main text. For the 6 bytes of
        // "km" squared that is offset 2 + 2 = 4 and length 6 - 3 - 2 = 1, which is the "2".
        EXPECT_EQ(std::string(parts.superText, (size_t)parts.superLength),
                  row.bytes.substr(2 + main.size(), row.bytes.size() - 3 - main.size()));
    }
}

// When prefix and unit are too long together, the main text gives way and the superscript stays
// whole: 62 + 0, 60 + 2 and 57 + 5 characters each come to 62, plus the two length bytes and the
// NUL.
TEST_F(LabelFixture, LongSymbolsAreCutAndTheLabelKeepsItsStructure)
{
    FixtureCatalogue g;
    g.AddPrefix(std::string(60, 'P'), 10.0);
    int16_t t = g.AddType("T");
    g.AddUnit(t, std::string(60, 'U'), 1.0);
    Catalogue *c = g.Finish();

    struct Row
    {
        const char *name;
        int16_t exponent;
        size_t mainLength;
        std::string superscript;
    } rows[] = {
        {"no superscript", 1, 62, ""},
        {"two digits", 12, 60, "12"},
        {"five digits", -32768, 57, "32768"},
    };
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.name);
        char label[LABEL_SIZE + 8];
        memset(label, 0x55, sizeof label);
        FormatTermLabel(label, Ref(0, 0), c->prefixes, c->types[t].units, row.exponent);
        size_t m = (unsigned char)label[0];
        // Stops the test on a wrong length, because m is used as an index into the label below.
        ASSERT_EQ(m, row.mainLength);
        EXPECT_EQ(std::string(label + 1, m), (std::string(60, 'P') + std::string(60, 'U')).substr(0, m));
        size_t s = (unsigned char)label[1 + m];
        EXPECT_EQ(std::string(label + 2 + m, s), row.superscript);
        EXPECT_EQ(label[2 + m + s], '\0');
        EXPECT_LE(3 + m + s, (size_t)LABEL_SIZE);
        EXPECT_EQ(label[LABEL_SIZE], 0x55) << "written beyond the label";
    }
}

// AppendUnitSymbol puts a joiner in front whenever the text already holds something, even if its
// own symbol turns out empty. An empty first factor therefore leaves no joiner, while an empty
// middle one leaves two in a row.
TEST_F(LabelFixture, UnitSymbolsAndExponentsJoin)
{
    // Each row appends the given factors one after the other to an empty text.
    struct Factor
    {
        UnitRef ref;
        int16_t type;
        int16_t exponent;
    };
    struct Row
    {
        const char *name;
        std::vector<Factor> factors;
        const char *text;
    } rows[] = {
        {"one factor, exponent 1", {{Ref(0, 0), length, 1}}, "km"},
        {"one factor, exponent -1", {{Ref(-1, 0), time, -1}}, "s"},
        {"exponent -2 writes 2", {{Ref(-1, 0), time, -2}}, "s2"},
        {"exponent 0 writes 0", {{Ref(-1, 0), length, 0}}, "m0"},
        {"two factors", {{Ref(0, 0), length, 1}, {Ref(-1, 0), time, 3}}, "km" J "s3"},
        {"empty first factor: no joiner", {{NO_UNIT, length, 1}, {Ref(-1, 0), time, 1}}, "s"},
        {"empty middle factor keeps one joiner",
         {{Ref(-1, 0), length, 1}, {NO_UNIT, mass, 1}, {Ref(-1, 0), time, 1}},
         "m" J J "s"},
    };
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.name);
        // The appends continue at the text's NUL, so the buffer has to start as an empty string.
        char text[LABEL_SIZE] = "";
        for (const Factor &factor : row.factors)
        {
            AppendUnitSymbol(text, sizeof text, factor.ref, cat->prefixes,
                             cat->types[factor.type].units);
            // Comes right after its own symbol; the next symbol's joiner then separates it from
            // the following factor.
            AppendExponentText(text, sizeof text, factor.exponent);
        }
        EXPECT_STREQ(text, row.text);
    }
}

// Unlike in the term label, exponent 0 is written here. The sign is dropped for -2 as for 2.
TEST(Labels, ExponentText)
{
    struct Row
    {
        int16_t exponent;
        const char *text;
    } rows[] = {{1, ""}, {-1, ""}, {2, "2"}, {-2, "2"}, {0, "0"}, {-32768, "32768"}, {32767, "32767"}};
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.exponent);
        char text[LABEL_SIZE] = "";
        AppendExponentText(text, sizeof text, row.exponent);
        EXPECT_STREQ(text, row.text);
    }
}

TEST(Labels, AppendsStopAtTheBufferEnd)
{
    char text[8 + 4];
    // Six letters, the joiner and the NUL fill exactly the 8 bytes passed as size; the 4 bytes
    // behind them are the guard.
    memset(text, 0x55, sizeof text);
    strcpy(text, "abcdef");
    AppendTypeFactor(text, 8, "Length", 12);     // joiner fits, then one byte of the symbol
    EXPECT_STREQ(text, "abcdef" J);
    AppendTypeFactor(text, 8, "Length", 12);     // full: nothing more
    EXPECT_STREQ(text, "abcdef" J);
    EXPECT_EQ(text[8], 0x55);
}

// Terms are walked from last to first. For Length 1, Mass 1, Time -2 the walk puts Time2 in the
// denominator, then Mass and Length in the numerator. The part in parentheses is left out when
// there is a numerator and no negative exponent; without any numerator a 1 takes its place.
TEST_F(LabelFixture, DerivationCaptions)
{
    struct Row
    {
        const char *name;
        std::vector<std::pair<int16_t, int16_t>> terms;     // type, exponent, stored order
        const char *text;
    } rows[] = {
        {"numerator and denominator, reversed", {{length, 1}, {mass, 1}, {time, -2}},
         "Mass" J "Length/(Time2)"},
        {"velocity", {{time, -1}, {length, 1}}, "Length/(Time)"},
        {"denominator only", {{time, -1}}, "1/(Time)"},
        {"all negative", {{length, -1}, {time, -2}}, "1/(Time2" J "Length)"},
        {"numerator only", {{length, 3}}, "Length3"},
        {"no terms", {}, "1/()"},
        {"exponent 0 counts as numerator", {{length, 0}}, "Length0"},
        {"exponent 0 beside a denominator", {{time, -1}, {length, 0}}, "Length0/(Time)"},
        {"empty symbol first: no joiner", {{time, 1}, {empty, 1}}, "Time"},
    };
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.name);
        std::vector<DerivationTerm> terms;
        // Captions are made from type symbols alone, so the terms need no units.
        for (auto [type, exponent] : row.terms)
            terms.push_back(DerivationTerm{type, NO_UNIT, NO_UNIT, exponent});
        Derivation d{};
        d.termCount = (int16_t)terms.size();
        // The derivation borrows the vector's storage, so terms has to stay alive and unchanged
        // until the caption is formatted.
        d.terms = terms.empty() ? nullptr : terms.data();
        char text[DERIVATION_TEXT_SIZE];
        FormatDerivationLabel(cat, text, sizeof text, &d);
        EXPECT_STREQ(text, row.text);
    }
}

TEST(Labels, ManyLongTermsAreCutWithinEachHalf)
{
    FixtureCatalogue g;
    int16_t a = g.AddType(std::string(60, 'A'));
    int16_t b = g.AddType(std::string(60, 'B'));
    Catalogue *c = g.Finish();

    std::vector<DerivationTerm> terms;
    // Odd terms go to the numerator as A with 7, even ones to the denominator as B with 7, fifteen
    // on each side.
    for (int i = 0; i < 30; i++)
        terms.push_back(DerivationTerm{i % 2 ? a : b, NO_UNIT, NO_UNIT, (int16_t)(i % 2 ? 7 : -7)});
    Derivation d{};
    d.termCount = (int16_t)terms.size();
    d.terms = terms.data();

    char text[DERIVATION_TEXT_SIZE];
    FormatDerivationLabel(c, text, sizeof text, &d);
    // Each half is cut at 64 bytes: 60 letters, the 7, a joiner and 2 letters of the next symbol.
    // With "/(" and ")" the caption has 64 + 2 + 64 + 1 = 131 characters.
    std::string expected = std::string(60, 'A') + "7" J "AA/(" + std::string(60, 'B') + "7" J "BB)";
    EXPECT_EQ(std::string(text), expected);
    EXPECT_EQ(strlen(text), 131u);

    // A smaller caller's buffer cuts the whole text at its end.
    char small[16 + 4];
    memset(small, 0x55, sizeof small);
    // A size of 16 leaves room for 15 characters and the NUL, so the cut falls inside the first
    // symbol.
    FormatDerivationLabel(c, small, 16, &d);
    EXPECT_EQ(std::string(small), std::string(15, 'A'));
    EXPECT_EQ(small[16], 0x55);
}

}  // namespace
