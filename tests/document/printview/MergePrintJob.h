#pragma once
// The merge-print job of the print tests and the merge-print benchmark: the
// shipped A4 24-up paper; label 1 holds a text linked to column 0, a Code 128
// barcode with its text linked to column 1 and a QR code linked to column 2;
// link mode on, one row per label, front side only.
#include <string>

class CVRNDoc;

namespace mergejob {

constexpr int kColumns = 3;
constexpr int kRowsPerPage = 8;
constexpr int kLabelsPerPage = kColumns * kRowsPerPage;

std::string RowText(int row);    // "Customer 0007 山田太郎"
std::string RowBarcode(int row); // 490000000007
std::string RowUrl(int row);     // https://example.jp/item/000007?ref=label

// Makes the document the one whose print row range the merge tables read
// (the application's part) while the object lives.
class ScopedActiveDocument {
public:
    explicit ScopedActiveDocument(CVRNDoc& doc);
    ~ScopedActiveDocument();
    ScopedActiveDocument(const ScopedActiveDocument&) = delete;
    ScopedActiveDocument& operator=(const ScopedActiveDocument&) = delete;
};

// Opens the paper from the program folder and fills the document with the
// job of that many rows; false (with the reason) when the paper is missing.
bool Build(CVRNDoc& doc, const std::string& appDir, int rows, std::string* error);

// Writes the job as a document the program opens (and prints with /p).
bool Save(CVRNDoc& doc, const std::string& path);

// Prints the document without a screen as the print command does: a print
// view in a hidden frame is sent command 57607, the application's printer
// being the built-in PDF printer writing to pdfPath, its copies collated or
// not. False when no file came.
bool PrintHeadless(CVRNDoc& doc, const std::string& pdfPath, bool collate = false);

} // namespace mergejob
