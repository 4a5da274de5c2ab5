#pragma once
// Text scanning shared by the file dialogs, the folder box, the caches and the
// loaders: character codes, searches that skip quoted parts, tokens, fields of
// delimited lists, wildcard matching and message formatting. Texts are UTF-8
// walked by whole characters; a character code is its Unicode value; case
// changes touch ASCII letters only. Positions are byte offsets, -1 for none.
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/core/WinTypes.h"
#include "util/Wildcard.h"

struct OPENFILENAME;

// The code of the character at text (0 for null or at the end).
char32_t GetCharCode(const char* text);
// The code of the last character (0 for "").
char32_t GetLastCharCode(std::string_view text);
// The position after the character at pos.
int NextCharPosition(std::string_view text, int pos);
// The character's UTF-8 bytes ("" for 0).
std::string CharCodeToString(char32_t code);
std::string MakeLowerCopy(std::string_view text);

// The first character at or after start that is one of set's characters.
int FindCharFrom(std::string_view text, std::string_view set, int start);
int FindSubstringFrom(std::string_view text, std::string_view string, int start);
// The next separator at or after start. When a quote character stands at
// start, the quoted part up to its closing character is skipped first (and
// any quoted part straight after it); "(", "<", "[", "{" close with their
// partners, other quotes with themselves.
int FindSeparator(std::string_view text, std::string_view separators, std::string_view quotes,
                  int start);
// The last separator at or after start.
int FindLastSeparator(std::string_view text, std::string_view separators, std::string_view quotes,
                      int start);

// Token index of text into out; the result is its start, -1 when the text has
// fewer tokens. Separators in double quotes (longer than 2 characters) are one
// literal separator string; otherwise a set of separator characters, with a
// token that begins with '"' running to its closing quote.
int GetToken(std::string& out, std::string_view text, int index, std::string_view separators);
int CountTokens(std::string_view text, std::string_view separators);
int GetTokenByChar(std::string& out, std::string_view text, int index, char32_t separator);
int CountTokensByChar(std::string_view text, char32_t separator);
std::string GetTokenString(std::string_view text, int index, char32_t separator);

// One part of item n of a delimited list that may hold zero characters (a
// file-dialog filter: description and pattern pairs, each ended by a zero,
// the list by two). part 0 is the text before the item's start delimiter, 1
// the text up to its end delimiter, a negative part both; startDelimiter -1
// means the end delimiter. The walk stops at the end of text too. The result
// is cut at its first zero and at the last whole character within 259 bytes.
std::string GetDelimitedField(std::string_view text, int item, int part, char32_t endDelimiter,
                              int32_t startDelimiter = -1);
// Part (0 description, 1 pattern) of the selected filter of a file-dialog
// record, or of its custom filter when no filter is selected.
std::string GetFilterText(const OPENFILENAME* record, int part);
// The length of a zero-separated list up to and including its closing zero
// pair (or the zero that ends an empty list).
size_t DoubleZeroListLength(const char* list);

// An argument of FormatMessageText.
using MessageArg = std::variant<int64_t, uint64_t, std::string>;
// A message made from the text of a system error code (messageId) or from a
// format (which wins when both are given): %1 to %99 insert arguments, with
// an optional printf type between '!' (!d!, !s!, !u!, !x!); %n breaks the
// line, %% is a percent sign, %0 ends the text. "" when the code has no text
// or an argument is missing.
std::string FormatMessageText(DWORD messageId, const char* format,
                              const std::vector<MessageArg>& args = {});

// Milliseconds of the tick counter and the time since start, wrapping.
DWORD GetTickTime();
DWORD ElapsedTicks(DWORD start);
