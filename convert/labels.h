// The texts that name units, prefixes and derivations: term-button labels, the unit pieces
// of the sample line and the captions of derivations. Single-byte code page 437 texts; two
// factors in one text are joined by the byte 0xF9, and only the absolute value of an
// exponent is written (its sign shows by the factor's place in a denominator).
// Every write is bounded by the buffer it goes to: a text that does not fit is cut at the
// buffer's end. Nothing here allocates.
#pragma once

#include <cstddef>
#include <cstdint>

#include "catalogue.h"

#define LABEL_SIZE           65     // a label, a label half or a value text: 64 bytes + NUL
#define DERIVATION_TEXT_SIZE 256    // the caller's buffer for a whole derivation text
#define LABEL_JOINER         '\xF9' // the multiplication dot of code page 437

// A TwoPartLabel, in a LABEL_SIZE buffer: M (main length byte), the main text (prefix and
// unit symbol), S (superscript length byte), the superscript text (exponent digits), NUL.
// Readers go by the two length bytes: the label begins with 0 when the main text is empty.

// Writes the TwoPartLabel of ref with the superscript |exponent| when that is above 1
// (-1, 0 and 1 give none). label holds LABEL_SIZE bytes; a long main text is cut so that
// the whole label, superscript included, fits. prefixes is the catalogue's, units the
// array of the type ref belongs to.
void FormatTermLabel(char *label, UnitRef ref, const Prefix *prefixes, const Unit *units,
                     int16_t exponent);

// A TwoPartLabel's parts: M, the main text, S, the superscript text; neither text ends with
// a NUL of its own. label holds at least 2 + M + S bytes.
struct TwoPartLabelParts
{
    int         mainLength;         // M; 0: no main text
    const char *mainText;
    int         superLength;        // S; 0: no superscript
    const char *superText;
};

TwoPartLabelParts SplitTwoPartLabel(const char *label);

// Appends to the text in text (size bytes): the joiner when the text is not empty, then
// the prefix symbol (none for a negative prefix) and the unit symbol (none for a negative
// unit).
void AppendUnitSymbol(char *text, size_t size, UnitRef ref, const Prefix *prefixes,
                      const Unit *units);

// Appends |exponent| in decimal unless it is 1: -1 and 1 append nothing, 0 appends "0".
void AppendExponentText(char *text, size_t size, int16_t exponent);

// Appends the joiner when the text is not empty, the type symbol, and the exponent text.
void AppendTypeFactor(char *text, size_t size, const char *typeSymbol, int16_t exponent);

// Writes the name of a derivation by its terms' quantity type symbols: numerator factors
// (exponent 0 or above) and denominator factors, each half in the reverse of the stored
// order, as "%s", "1/(%s)" or "%s/(%s)". Each half is cut at 64 bytes, so a buffer of
// DERIVATION_TEXT_SIZE always holds the whole text; a smaller one cuts it.
void FormatDerivationLabel(const Catalogue *cat, char *text, size_t size,
                           const Derivation *derivation);
