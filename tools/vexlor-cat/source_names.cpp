// The names the command-line converter reads beside the catalogue's symbols: the source's
// alias, spelling, prefer and reciprocal statements, checked against the built catalogue
// and written as the names file. None of it goes into the data file.
#include "source_internal.h"

#include <set>

static bool SnArgs(SrcReader *r, const std::vector<SrcToken> &tok, const char *usage)
{
    if (tok.size() == 3 || (tok.size() == 2 && usage[0] == 'p'))
        return true;
    SrError(r, r->line, "expected: %s", usage);
    return false;
}

bool SrNameStatement(SrcReader *r, const std::vector<SrcToken> &tok)
{
    const std::string &k = tok[0].text;
    int type = (int)r->types.size() - 1;
    if (k == "alias" || k == "prefer")
    {
        bool alias = k == "alias";
        if (type < 0)
            SrError(r, r->line, "'%s' outside a type (write 'type SYMBOL' first)", k.c_str());
        else if (SnArgs(r, tok, alias ? "alias TEXT UNIT" : "prefer TEXT"))
            (alias ? r->aliases : r->prefers)
                .push_back(SrcNameDecl{r->line, type, tok[1].text, alias ? tok[2].text : ""});
        return true;
    }
    if (k == "spelling" || k == "reciprocal")
    {
        bool spelling = k == "spelling";
        if (SnArgs(r, tok, spelling ? "spelling CANONICAL VARIANT" : "reciprocal TYPE TYPE"))
            (spelling ? r->spellings : r->reciprocals).push_back(SrcNameDecl{r->line, -1, tok[1].text, tok[2].text});
        return true;
    }
    return false;
}

// A text of the names file: not empty, and without the tab that separates its fields.
static bool SnPlainText(SrcReader *r, int line, const std::string &text)
{
    if (!text.empty() && text.find('\t') == std::string::npos)
        return true;
    SrError(r, line, "a name must be a text without tabs, not '%s'", SrShow(text).c_str());
    return false;
}

static bool SnIsSymbol(const QuantityType *type, const std::string &text)
{
    for (int16_t u = 0; u < type->unitCount; u++)
        if (type->units[u].symbol && text == type->units[u].symbol)
            return true;
    return false;
}

static void SnCheckAliases(SrcReader *r, const Catalogue *cat, CatNames *names)
{
    std::set<std::pair<int, std::string>> seen;
    for (const SrcNameDecl &a : r->aliases)
    {
        const QuantityType *type = &cat->types[a.type];
        if (!SnPlainText(r, a.line, a.first))
            continue;
        if (SnIsSymbol(type, a.first))
            SrError(r, a.line, "alias '%s' is already a unit symbol of type '%s'", SrShow(a.first).c_str(),
                    SrShow(type->symbol).c_str());
        else if (!seen.insert({a.type, a.first}).second)
            SrError(r, a.line, "alias '%s' is given twice in type '%s'", SrShow(a.first).c_str(),
                    SrShow(type->symbol).c_str());
        else if (ParseUnitText(cat, type, a.second.c_str()).unit < 0)
            SrError(r, a.line, "alias '%s' stands for '%s', which is no unit of type '%s'", SrShow(a.first).c_str(),
                    SrShow(a.second).c_str(), SrShow(type->symbol).c_str());
        else if (names)
            names->aliases.push_back(CatAlias{type->symbol, a.first, a.second});
    }
    std::set<std::string> preferred;
    for (const SrcNameDecl &p : r->prefers)
    {
        const QuantityType *type = &cat->types[p.type];
        bool aliased = seen.count({p.type, p.first}) > 0;
        if (!SnIsSymbol(type, p.first) && !aliased)
            SrError(r, p.line, "'%s' is neither a unit symbol nor an alias of type '%s'", SrShow(p.first).c_str(),
                    SrShow(type->symbol).c_str());
        else if (!preferred.insert(p.first).second)
            SrError(r, p.line, "'%s' is preferred in two types", SrShow(p.first).c_str());
        else if (names)
            names->prefers.push_back({type->symbol, p.first});
    }
}

static void SnCheckSpellings(SrcReader *r, CatNames *names)
{
    std::set<std::string> variants;
    for (const SrcNameDecl &s : r->spellings)
    {
        if (!SnPlainText(r, s.line, s.first) || !SnPlainText(r, s.line, s.second))
            continue;
        if (s.first == s.second)
            SrError(r, s.line, "a spelling must differ from its canonical text '%s'", SrShow(s.first).c_str());
        else if (!variants.insert(s.second).second)
            SrError(r, s.line, "the spelling '%s' is given twice", SrShow(s.second).c_str());
        else if (names)
            names->spellings.push_back({s.first, s.second});
    }
}

// Two types convert by the reciprocal only when the source pairs them, and only when their
// dimensions (where the source declares them) are inverse.
static void SnCheckReciprocals(SrcReader *r, const Catalogue *cat, CatNames *names)
{
    for (const SrcNameDecl &p : r->reciprocals)
    {
        int16_t a = FindQuantityType(cat, p.first.c_str()), b = FindQuantityType(cat, p.second.c_str());
        if (a < 0 || b < 0)
        {
            SrError(r, p.line, "unknown quantity type symbol '%s'", SrShow(a < 0 ? p.first : p.second).c_str());
            continue;
        }
        const SrcType &ta = r->types[a], &tb = r->types[b];
        bool inverse = a != b && !ta.dim.empty() && ta.dim.size() == tb.dim.size();
        for (const auto &power : ta.dim)
            inverse = inverse && tb.dim.count(power.first) && tb.dim.at(power.first) == -power.second;
        if (a == b || (r->anyDim && !inverse))
            SrError(r, p.line, "types '%s' and '%s' are not of inverse dimensions", SrShow(p.first).c_str(),
                    SrShow(p.second).c_str());
        else if (names)
            names->reciprocals.push_back({p.first, p.second});
    }
}

void SrCheckNames(SrcReader *r, const Catalogue *cat, CatNames *names)
{
    SnCheckAliases(r, cat, names);
    SnCheckSpellings(r, names);
    SnCheckReciprocals(r, cat, names);
}

static void SnField(std::string *out, const std::string &cp437)
{
    *out += '\t';
    *out += SrShow(cp437);
}

// One line a pair: the keyword and the pair's two fields.
static void SnPairLines(std::string *out, const char *keyword,
                        const std::vector<std::pair<std::string, std::string>> &pairs)
{
    for (const auto &p : pairs)
    {
        *out += keyword;
        SnField(out, p.first);
        SnField(out, p.second);
        *out += '\n';
    }
}

void WriteNamesFile(const CatNames &names, const char *sourceName, std::string *out)
{
    *out += "# Generated by vexlor-cat names from ";
    *out += sourceName;
    *out += "; do not edit.\n"
            "# The names vexlor-convert reads beside the units' symbols and names: one declaration\n"
            "# a line, its fields separated by tabs.\n";
    SnPairLines(out, "spelling", names.spellings);
    for (const CatAlias &a : names.aliases)
    {
        *out += "alias";
        SnField(out, a.type);
        SnField(out, a.text);
        SnField(out, a.unit);
        *out += '\n';
    }
    SnPairLines(out, "prefer", names.prefers);
    SnPairLines(out, "reciprocal", names.reciprocals);
}
