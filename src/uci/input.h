// Reading lines from standard input and cutting them into words.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int LINE_SIZE = 4096;
constexpr int WORD_SIZE = 80;

// Reads one line of at most size - 1 bytes from standard input without taking a
// byte beyond it; the newline becomes the terminator. Ends the program with
// status 0 at the end of input.
void read_line(char* buffer, int size);

// Copies the next space-separated word (at most WORD_SIZE - 1 bytes of it) into
// word and returns the text after the whole word.
const char* next_token(const char* text, char* word);

// Decimal conversion in the manner of atoi, saturating at the int32 range.
int32_t parse_int(const char* text);

// Joins the words of text with single spaces into out, a buffer of size bytes,
// up to the end of the text or the word stop (nullptr for none); a word that no
// longer fits is left out. Returns the text after the last word read and sets
// *stopped to whether stop ended the words.
const char* join_words(const char* text, const char* stop, char* out, size_t size, bool* stopped);
