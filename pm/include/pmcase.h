// Case folding of single-byte texts, for the comparisons inside the window system that
// ignore case: menu mnemonics, list box rows, help file names and help panel titles.
#pragma once

// The small letter of an ASCII capital; every other byte, code page 437's accented capitals
// included, as it is.
constexpr unsigned char PmFoldAscii(unsigned char c)
{
    return c >= 'A' && c <= 'Z' ? (unsigned char)(c - 'A' + 'a') : c;
}
