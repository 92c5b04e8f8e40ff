// Text is UTF-8 everywhere in memory. Field sizes count characters (code points), and
// case-insensitive matching folds ASCII letters only, whatever the locale.

#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Number of code points; a stray continuation byte counts as one character.
std::size_t Utf8Length(std::string_view s);

// Byte offset of the code point with index `cp` (or s.size() when past the end).
std::size_t Utf8Offset(std::string_view s, std::size_t cp);

// `count` code points starting at code point `start` (0-based).
std::string Utf8Copy(std::string_view s, std::size_t start, std::size_t count = std::string::npos);

// Whether the bytes form well-formed UTF-8.
bool Utf8Valid(std::string_view s);

// Length of the well-formed UTF-8 sequence at byte `i` (which must be inside `s`), with its
// code point in `cp`; 0 when the bytes there are malformed or cut short.
std::size_t Utf8Decode(std::string_view s, std::size_t i, char32_t& cp);

// Code point starting at byte `i`; advances `i` past it. A malformed sequence is taken as one
// character (the same unit Utf8Length counts) and decodes to U+FFFD.
char32_t Utf8Next(std::string_view s, std::size_t& i);

// Appends the UTF-8 form of a code point (U+FFFD for a surrogate or a value past U+10FFFF).
void Utf8Append(std::string& out, char32_t cp);

// Trims that remove every character <= ' ' (controls and blank) at the ends, not only spaces.
std::string Trim(std::string_view s);
std::string TrimLeft(std::string_view s);
std::string TrimRight(std::string_view s);
// What Trim keeps, as a view of the text; and Trim in place.
std::string_view TrimView(std::string_view s);
void TrimInPlace(std::string& s);

char AsciiUpper(char c);
char AsciiLower(char c);
std::string AsciiUpper(std::string_view s);
std::string AsciiLower(std::string_view s);
bool SameTextAscii(std::string_view a, std::string_view b);
// Position of `needle` in `hay`, ignoring ASCII case; npos when absent.
std::size_t FindNoCaseAscii(std::string_view hay, std::string_view needle, std::size_t from = 0);

bool StartsWith(std::string_view s, std::string_view prefix);
bool EndsWith(std::string_view s, std::string_view suffix);

// Replaces every occurrence (case-sensitive), left to right, never rescanning replaced text.
std::string ReplaceAll(std::string_view s, std::string_view from, std::string_view to);

bool IsAsciiDigit(char c);

// Lines as a text list reads them: CR LF, a lone CR or a lone LF ends a line; a final break
// adds no empty line.
std::vector<std::string> SplitLines(std::string_view text);
// Every line followed by `lineBreak`.
std::string JoinLines(const std::vector<std::string>& lines, std::string_view lineBreak = "\r\n");

// Keeps only the ASCII digits.
std::string OnlyDigits(std::string_view s);

// Whether every character is an ASCII digit (so also for an empty text).
bool AllAsciiDigits(std::string_view s);

// The text without any of the characters listed in `chars`.
std::string RemoveChars(std::string_view s, std::string_view chars);

// Value of a hexadecimal digit of either case; -1 for any other character.
int HexDigitValue(char c);

} // namespace platform
