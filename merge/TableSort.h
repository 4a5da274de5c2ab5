#pragma once
// Sorting merge rows by one column, standing in for the grid's sort property:
// codes 1-8 are automatic, numeric, text ignoring case and text with case,
// each ascending (odd) or descending (even).
#include <string_view>

class CTextTable;

// Sorts data rows first..last (0-based, inclusive) by column. Rows move whole
// with their print flags; equal keys keep their order; empty cells go last in
// either direction. Texts compare by their Shift-JIS bytes (level-1 kanji in
// reading order), "ignoring case" folds ASCII letters only; numeric keys read
// a sign, digits, thousands commas and a decimal point, half- or full-width,
// and anything else counts 0; automatic puts numbers before texts.
void SortTableRows(CTextTable& table, int column, int sortCode, int firstRow, int lastRow);

// The number a numeric key reads; false when the text is not wholly a number.
bool ParseSortNumber(std::string_view text, double& value);

// Grid sort code for a comparison (0 automatic, 1 numeric, 2 text ignoring
// case, 3 text with case) and direction.
int SortCodeFor(int comparison, bool ascending);
