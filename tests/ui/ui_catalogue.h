// Small catalogues built in memory for the user-interface tests: prefixes and units of
// factor 1, since only their names and symbols are shown.
#pragma once

#include <cstdint>
#include <string>

#include "catalogue_builder.h"

using UiTermSpec = BuilderTerm;

struct UiCatalogue : CatalogueBuilder
{
    int16_t AddPrefix(const std::string &name, const std::string &symbol)
    {
        return CatalogueBuilder::AddPrefix(name, symbol, 1.0);
    }
    int16_t AddUnit(int16_t type, const std::string &name, const std::string &symbol,
                    uint8_t noPrefix = 0)
    {
        return CatalogueBuilder::AddUnit(type, name, symbol, 1.0, 0.0, noPrefix);
    }
};
