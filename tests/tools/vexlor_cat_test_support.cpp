#include "vexlor_cat_test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

int ReadSource(const std::string &text, Catalogue *cat, CatMessages *msgs)
{
    return ReadCatalogueSource(text.data(), text.size(), "catalogue.txt", cat, msgs);
}

std::string Joined(const CatMessages &msgs)
{
    std::string out;
    for (const std::string &line : msgs.lines)
        out += line + "\n";
    return out;
}

std::string Replace(std::string text, const std::string &from, const std::string &to)
{
    size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

std::string TempPath(const char *name)
{
    // The process id keeps test processes running side by side apart, the counter the calls within
    // one process.
    static std::atomic<int> counter{0};
    std::string unique = std::to_string(getpid()) + "-" + std::to_string(counter++) + "-" + name;
    return (std::filesystem::temp_directory_path() / ("vexlor-cat-test-" + unique)).string();
}

Bytes ReadBytes(const std::string &path)
{
    std::ifstream f(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

std::string ReadText(const std::string &path)
{
    Bytes b = ReadBytes(path);
    return std::string(b.begin(), b.end());
}

Bytes StoreToBytes(Catalogue *cat)
{
    std::string path = TempPath("store.dta");
    EXPECT_EQ(StoreCatalogueFile(cat, 1, path.c_str()), 0);
    Bytes b = ReadBytes(path);
    std::remove(path.c_str());
    return b;
}

namespace
{
struct Walker                       // a cursor over a data file that zeroes meaningless bytes
{
    Bytes &b;
    size_t pos;
    // Once false it stays false: Has then refuses everything and pos no longer moves, so a loop
    // may check it late.
    bool ok;

    bool Has(size_t n) const { return ok && b.size() - pos >= n; }
    int16_t S16At(size_t at) const { return (int16_t)GetLE16(b, at); }
    void Zero(size_t at, size_t n)
    {
        for (size_t i = 0; i < n; i++)
            b[at + i] = 0;
    }
    void String()
    {
        if (!Has(2))
        {
            ok = false;
            return;
        }
        int16_t len = S16At(pos);
        pos += 2;
        if (len <= 0 || !Has((size_t)len))
            ok = false;
        else
            pos += (size_t)len;
    }
    // Starts a record of size bytes; returns its offset, or the size of b when it does not fit.
    size_t Record(size_t size)
    {
        if (!Has(size))
        {
            ok = false;
            return 0;
        }
        size_t at = pos;
        pos += size;
        return at;
    }
};
}

Bytes MaskedDataFile(const Bytes &file)
{
    Bytes b = file;
    Walker w = {b, 0, true};
    w.String();
    size_t cat = w.Record(20);
    if (!w.ok)
        return {};
    w.Zero(cat + 2, 6);             // padding and the types reference
    w.Zero(cat + 12, 4);            // the prefixes reference
    int16_t typeCount = w.S16At(cat), prefixCount = w.S16At(cat + 10);
    // The type records stand together before the first type's strings, so their offsets are kept
    // for the second pass.
    std::vector<size_t> types;
    for (int16_t t = 0; t < typeCount && w.ok; t++)
    {
        size_t at = w.Record(40);
        if (!w.ok)
            break;
        types.push_back(at);
        w.Zero(at, 4);
        w.Zero(at + 8, 4);
        w.Zero(at + 14, 6);
        w.Zero(at + 26, 6);
    }
    for (size_t at : types)
    {
        if (!w.ok)
            break;
        int16_t names = w.S16At(at + 4), derivations = w.S16At(at + 12), units = w.S16At(at + 24);
        w.String();
        for (int16_t n = 0; n < names; n++)
            w.String();
        // A type's derivation records come before its first term, so the term counts are collected
        // first; the unit records below are handled the same way.
        std::vector<int16_t> termCounts;
        for (int16_t d = 0; d < derivations && w.ok; d++)
        {
            size_t r = w.Record(12);
            if (!w.ok)
                break;
            termCounts.push_back(w.S16At(r));
            w.Zero(r + 2, 6);
        }
        for (int16_t terms : termCounts)
            for (int16_t i = 0; i < terms; i++)
                w.Record(12);
        std::vector<size_t> unitRecs;
        for (int16_t u = 0; u < units && w.ok; u++)
        {
            size_t r = w.Record(32);
            if (!w.ok)
                break;
            unitRecs.push_back(r);
            w.Zero(r, 8);
            w.Zero(r + 25, 1);
            w.Zero(r + 28, 4);
        }
        for (size_t r : unitRecs)
        {
            w.String();
            w.String();
            for (int16_t a = 0; a < w.S16At(r + 26) && w.ok; a++)
                w.Record(12);
        }
    }
    for (int16_t p = 0; p < prefixCount && w.ok; p++)
    {
        size_t r = w.Record(16);
        if (w.ok)
            w.Zero(r, 8);
    }
    for (int16_t p = 0; p < prefixCount && w.ok; p++)
    {
        w.String();
        w.String();
    }
    if (!w.ok)
        return {};
    // Whatever follows the last prefix string is dropped and takes no part in a comparison.
    b.resize(w.pos);
    return b;
}

void ShippedCatalogueTest::SetUp()
{
    std::string text = ReadText(VEXLOR_CATALOGUE_SOURCE);
    ASSERT_FALSE(text.empty());
    ASSERT_EQ(ReadCatalogueSource(text.data(), text.size(), "catalogue.txt", &cat, &msgs), 0) << Joined(msgs);
    // Set only now, because TearDown runs even when an assertion above has ended SetUp.
    loaded = true;
}

void ShippedCatalogueTest::TearDown()
{
    if (loaded)
        ReleaseCatalogue(&cat);
}

const QuantityType *ShippedCatalogueTest::Type(const char *symbol) const
{
    int16_t t = FindQuantityType(&cat, symbol);
    return t >= 0 ? &cat.types[t] : nullptr;
}

const Unit *ShippedCatalogueTest::UnitOf(const char *type, const char *symbol) const
{
    const QuantityType *q = Type(type);
    UnitRef ref = q ? ParseUnitText(&cat, q, symbol) : UnitRef{-1, -1};
    // A symbol read with a prefix, such as km as kilo with m, is refused as well. The pointer
    // leads into cat and is valid until TearDown.
    return ref.unit >= 0 && ref.prefix < 0 ? &q->units[ref.unit] : nullptr;
}
