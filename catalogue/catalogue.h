// The unit catalogue: quantity types, derivations, units and prefixes, with the user's
// current selections held inside the records. Plain records and free functions; texts are
// NUL-terminated code page 437 strings. The catalogue owns every text and array its records
// refer to: a loaded catalogue's texts all live in its storage block (the file's bytes),
// its names and units arrays in its arrays block, and each other array in an allocation of
// its own; a catalogue built in memory (storage and arrays null) gives every text and array
// an allocation of its own. Every block, text and array is allocated with malloc or calloc,
// since ReleaseCatalogue frees them with free.
#pragma once

#include <cstdint>

typedef int16_t CatIndex;           // every count and index of the catalogue is signed 16-bit

struct UnitRef                      // a unit with an optional prefix
{
    int16_t prefix;                 // index into Catalogue::prefixes; negative: no prefix
    int16_t unit;                   // index into the owning type's units; negative: unspecified
};

struct UnitAuxRecord                // 12 opaque bytes kept with a unit, never interpreted
{
    uint8_t bytes[12];
};

struct Unit
{
    char          *name;            // long name, shown in the unit picker
    char          *symbol;          // short symbol, shown on buttons and read by ParseUnitText
    double         aFactor;         // value v of the unit is v * aFactor + bFactor in the base
    double         bFactor;         // offset to the base unit
    uint8_t        noPrefix;        // non-zero: never combined with a prefix
    int16_t        auxCount;        // number of aux records
    UnitAuxRecord *aux;             // auxCount records; nullptr when auxCount <= 0
};

struct Prefix
{
    char  *name;                    // long name, written in front of a unit name
    char  *symbol;                  // written in front of a unit symbol
    double factor;                  // multiplier the prefix applies
};

struct DerivationTerm
{
    int16_t typeIndex;              // index into Catalogue::types of the factor's type
    UnitRef sourceUnit;             // unit of the factor when its derivation is the source
    UnitRef targetUnit;             // the same for the target
    int16_t exponent;               // power of the factor; negative powers form the denominator
};

struct Derivation
{
    int16_t         termCount;      // number of factors
    DerivationTerm *terms;          // termCount terms; nullptr when termCount <= 0
    uint8_t         reserved[4];    // loaded and stored unchanged
};

struct QuantityType
{
    char       *symbol;             // the quantity symbol, unique across the catalogue
    int16_t     nameCount;          // number of display names
    int16_t     currentName;        // index of the display name the main window shows
    char      **names;              // nameCount display names; nullptr when nameCount <= 0
    int16_t     derivationCount;    // number of derivations
    Derivation *derivations;        // derivationCount records; nullptr when none
    int16_t     sourceDerivation;   // derivation of the source; negative: the Root form
    int16_t     targetDerivation;   // the same for the target
    int16_t     unitCount;          // number of the type's own units
    Unit       *units;              // unitCount units; nullptr when none
    UnitRef     sourceRootUnit;     // source unit in the Root form
    UnitRef     targetRootUnit;     // target unit in the Root form
};

struct Catalogue
{
    int16_t       typeCount;        // number of quantity types
    QuantityType *types;            // typeCount types; nullptr when none
    int16_t       currentType;      // index of the current type; -1 in an empty catalogue
    int16_t       prefixCount;      // number of prefixes
    Prefix       *prefixes;         // prefixCount prefixes; nullptr when none
    uint8_t       reserved[4];      // loaded and stored unchanged
    void         *storage;         // a loaded catalogue's file bytes, which hold all its texts;
                                    // null when every text is an allocation of its own
    void         *arrays;          // a loaded catalogue's names and units arrays, all in one
                                    // block; null when every array is an allocation of its own
};

// The data file's fixed name, looked up in the current directory.
#define CATALOGUE_FILE_NAME "Vexlor.Dta"
// The names file beside it: the aliases and spellings vexlor-convert reads (vexlor-cat
// names writes it from the catalogue source); the window never reads it.
#define NAMES_FILE_NAME "Vexlor.Als"
// The header text every data file begins with.
#define CATALOGUE_HEADER_TEXT "Tarnovelquimbrastone, Release 1.0"
// The most terms one derivation may have: far beyond what any quantity needs, so that the
// bound only limits what a data file can make its readers walk, and small enough that a
// window can give every term of a source and a target derivation a control id of its own
// below 0x8000 (ui/ checks at compile time that its term buttons' ids fit).
#define CATALOGUE_MAX_TERMS 15865
// The largest data file that is read (64 MiB): far above any real catalogue, and a bound on
// what a wrong file can make the program hold in memory.
#define CATALOGUE_MAX_FILE_SIZE (64u * 1024u * 1024u)

// Why a data file could not be loaded.
enum CatalogueFault
{
    CATALOGUE_LOADED = 0,           // no fault: the whole catalogue was read
    CATALOGUE_NOT_FOUND,            // no file of that name
    CATALOGUE_NOT_REGULAR,          // a folder, a pipe, a device or the like
    CATALOGUE_UNREADABLE,           // it exists but cannot be opened or read
    CATALOGUE_TOO_LARGE,            // more than CATALOGUE_MAX_FILE_SIZE bytes
    CATALOGUE_NOT_CATALOGUE,        // it does not begin with the header text
    CATALOGUE_DAMAGED,              // it ends early or holds values outside their arrays
    // The locator's own (datadir.h), for a file that loads but cannot be used, and for a
    // place it cannot name:
    CATALOGUE_NO_TYPES,             // it holds no quantity type
    CATALOGUE_NO_TYPE_NAME,         // its current quantity type has no display name
    CATALOGUE_FOLDER_UNKNOWN,       // the installed data folder is not known
};

// Lookups by text; whole texts compared byte for byte, case-sensitively; first match wins.
int16_t FindQuantityType(const Catalogue *cat, const char *symbol);      // -1 when not found
int16_t FindTypeName(const QuantityType *type, const char *name);        // -1 when not found
UnitRef ParseUnitText(const Catalogue *cat, const QuantityType *type, const char *text);

// Frees everything the catalogue owns, not the record itself; the counts are not reset,
// types and prefixes become nullptr. Arrays that are nullptr are skipped, so a partly
// built catalogue (arrays zeroed when allocated) is released by the same call.
void ReleaseCatalogue(Catalogue *cat);

// Reads Vexlor.Dta from the current directory into cat (contents undefined on entry); when
// no file has that exact name, the one file whose name matches it ignoring case.
// 0 when the whole catalogue was read; 1 on failure, cat then holding the empty catalogue.
// A file that ends early, holds a negative count, a text without its NUL or an index
// outside its array is refused, so every reader of a loaded catalogue may index directly.
int LoadCatalogue(Catalogue *cat);

// Writes cat to Vexlor.Dta in the current directory (over the case variant LoadCatalogue
// would read, if that is the file there); releases it afterwards when keep is 0.
// 0 when the file was written; 1 on failure, the old file kept and nothing released.
// A catalogue that LoadCatalogue would refuse is not written.
int StoreCatalogue(Catalogue *cat, uint8_t keep);

// The same reader and writer on an explicit path, for the catalogue tool and the tests.
// LoadCatalogue and StoreCatalogue are these with the data file of the current directory.
// A file is opened without waiting (a pipe or device named like it is refused, never read)
// and must be a regular file of at most CATALOGUE_MAX_FILE_SIZE bytes; fault, when given,
// receives why a load failed, and errno the system's reason when that is
// CATALOGUE_NOT_FOUND or CATALOGUE_UNREADABLE.
int LoadCatalogueFile(Catalogue *cat, const char *path, CatalogueFault *fault = nullptr);
// LoadCatalogue on the data file of the folder dir (the same name lookup).
int LoadCatalogueFrom(Catalogue *cat, const char *dir, CatalogueFault *fault = nullptr);
int StoreCatalogueFile(Catalogue *cat, uint8_t keep, const char *path);
