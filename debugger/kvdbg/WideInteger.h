// Number texts read into unsigned values of any number of 32-bit words, least significant
// word first, with the multi-word steps the conversion is made of.
#pragma once

#include <cstdint>

// Multiplies the n words by `factor`; returns the carry out of the top word.
uint32_t wideMultiply(uint32_t *words, int n, uint32_t factor);
// Adds `value` to the n words; returns the carry out of the top word.
uint32_t wideAdd(uint32_t *words, int n, uint32_t value);
// Two's complement negation over the n words.
void wideNegate(uint32_t *words, int n);

// Reads the text in `base` (0: by prefix) into n words; `end` is set after the last digit, or
// to the text when there is none. Returns 1 when the number does not fit, else 0; on overflow
// the words keep the value of the digits before the one that overflowed.
int parseWideInteger(uint32_t *words, int n, const char *text, const char **end, int base);
