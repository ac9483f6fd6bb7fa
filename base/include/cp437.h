// Code page 437, the single-byte character set of every text inside the program, and its
// mapping to Unicode at the edges (glyphs, clipboard, keyboard, UTF-8 source files).
#pragma once

#include <cstddef>
#include <cstdint>

// The Unicode code point of a code page 437 byte as text: 0x00-0x1F stay control codes.
uint32_t Cp437ToUnicode(uint8_t ch);
// The code point whose glyph shows the byte: 0x01-0x1F and 0x7F as their picture symbols.
uint32_t Cp437GlyphUnicode(uint8_t ch);
// The byte for a code point, or -1 when code page 437 has no form for it. A few look-alikes
// map too: U+03BC (Greek mu) to 0xE6, U+2126 (ohm sign) to 0xEA, U+22C5 (dot operator) to
// 0xF9, U+212B (angstrom sign) to 0x8F, U+03B2 (Greek beta) to 0xE1.
int Cp437FromUnicode(uint32_t cp);

// Decodes one UTF-8 sequence at s (at most len bytes); stores the code point and returns the
// bytes used (at least 1; an invalid byte gives U+FFFD and 1).
size_t Utf8Decode(const char *s, size_t len, uint32_t *cp);
// Encodes one code point as UTF-8 into out (1 to 4 bytes, no NUL) and returns the bytes
// written. A value that is no character (a surrogate, or above U+10FFFF) is written as U+FFFD.
size_t Utf8Encode(uint32_t cp, char out[4]);

// Converts a NUL-terminated text. The output always ends with a NUL and is cut at outSize - 1
// bytes (never inside a UTF-8 sequence). Characters without a code page 437 form become '?'.
// Returns the length written, without the NUL.
size_t Cp437FromUtf8(const char *utf8, char *out, size_t outSize);
size_t Cp437ToUtf8(const char *cp437, char *out, size_t outSize);
