#include "catalogue_encoder.h"

namespace {

struct Encoder
{
    Bytes b;
    EncodeOptions opt;
    std::vector<size_t> *offsets;

    void S16(int16_t v) { PutLE16(b, (uint64_t)v); }
    void Fill(size_t n) { b.insert(b.end(), n, opt.refFill); }
    void Raw(const uint8_t *p, size_t n) { b.insert(b.end(), p, p + n); }
    void Double(double d) { PutLEDouble(b, d); }
    void Ref(UnitRef r) { S16(r.prefix); S16(r.unit); }
    void String(const std::string &s)
    {
        if (offsets)
            offsets->push_back(b.size());
        S16((int16_t)(s.size() + 1 + opt.extraAfterNul));
        b.insert(b.end(), s.begin(), s.end());
        b.push_back(0);
        for (size_t i = 0; i < opt.extraAfterNul; i++)
            b.push_back((uint8_t)('a' + i % 26));
    }
};

} // namespace

Bytes EncodeCatalogue(const TCatalogue &c, const EncodeOptions &opt, std::vector<size_t> *offsets)
{
    Encoder e{{}, opt, offsets};
    e.String(c.header);
    e.S16(c.typeCount.value_or((int16_t)c.types.size()));
    e.Fill(2 + 4);
    e.S16(c.currentType);
    e.S16(c.prefixCount.value_or((int16_t)c.prefixes.size()));
    e.Fill(4);
    e.Raw(c.reserved.data(), 4);
    for (const TType &t : c.types)
    {
        e.Fill(4);
        e.S16(t.nameCount.value_or((int16_t)t.names.size()));
        e.S16(t.currentName);
        e.Fill(4);
        e.S16(t.derivationCount.value_or((int16_t)t.derivations.size()));
        e.Fill(2 + 4);
        e.S16(t.sourceDerivation);
        e.S16(t.targetDerivation);
        e.S16(t.unitCount.value_or((int16_t)t.units.size()));
        e.Fill(2 + 4);
        e.Ref(t.sourceRoot);
        e.Ref(t.targetRoot);
    }
    for (const TType &t : c.types)
    {
        e.String(t.symbol);
        for (const std::string &n : t.names)
            e.String(n);
        for (const TDerivation &d : t.derivations)
        {
            e.S16(d.termCount.value_or((int16_t)d.terms.size()));
            e.Fill(2 + 4);
            e.Raw(d.reserved.data(), 4);
        }
        for (const TDerivation &d : t.derivations)
            for (const TTerm &term : d.terms)
            {
                e.S16(term.typeIndex);
                e.Ref(term.source);
                e.Ref(term.target);
                e.S16(term.exponent);
            }
        for (const TUnit &u : t.units)
        {
            e.Fill(8);
            e.Double(u.a);
            e.Double(u.b);
            e.b.push_back(u.noPrefix);
            e.Fill(1);
            e.S16(u.auxCount.value_or((int16_t)u.aux.size()));
            e.Fill(4);
        }
        for (const TUnit &u : t.units)
        {
            e.String(u.name);
            e.String(u.symbol);
            for (const auto &a : u.aux)
                e.Raw(a.data(), 12);
        }
    }
    for (const TPrefix &p : c.prefixes)
    {
        e.Fill(8);
        e.Double(p.factor);
    }
    for (const TPrefix &p : c.prefixes)
    {
        e.String(p.name);
        e.String(p.symbol);
    }
    return e.b;
}
