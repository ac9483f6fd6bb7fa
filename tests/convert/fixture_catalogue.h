// Small catalogues built in memory for the conversion tests: every name is its symbol and
// " name", and units carry their own factors.
#pragma once

#include <cstdint>
#include <string>

#include "catalogue_builder.h"

using FixtureTerm = BuilderTerm;

struct FixtureCatalogue : CatalogueBuilder
{
    int16_t AddPrefix(const std::string &symbol, double factor)
    {
        return CatalogueBuilder::AddPrefix(symbol + " name", symbol, factor);
    }
    int16_t AddUnit(int16_t type, const std::string &symbol, double a, double b = 0.0)
    {
        return CatalogueBuilder::AddUnit(type, symbol + " name", symbol, a, b, 0);
    }
};

inline UnitRef Ref(int16_t prefix, int16_t unit) { return UnitRef{prefix, unit}; }
inline const UnitRef NO_UNIT = {-1, -1};
