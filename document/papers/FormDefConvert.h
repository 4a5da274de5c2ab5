#pragma once
// Paper definitions in the two fixed-record form-definition formats (".fdf":
// 408-byte forms, ".fd8": the same with the usable sides in two more bytes)
// turned into paper files (".qvg") beside the source, one per form, named by
// the form's product number.
#include <string>

// Converts the file; the number of paper files written. A file of another
// extension, or one that cannot be read, gives 0 without a word; otherwise a
// message tells how many forms were made, after one for each form that could
// not become a paper file.
int ConvertFormDefinitionFile(const std::string& path);
