#pragma once
// The merge-print jobs of the print tests and the merge-print benchmark, on
// the shipped A4 24-up paper, link mode on, one row per label, front side
// only. The customer job: label 1 holds a text linked to column 0, a Code 128
// barcode with its text linked to column 1 and a QR code linked to column 2.
// The address job is shaped like real address labels: three auto-fitted text
// lines (postcode and address, building and room, the name with its
// honorific) on columns 0-2, a Code 128 on column 3 and a QR code with a URL
// on column 4.
#include <string>

class CVRNDoc;

namespace mergejob {

constexpr int kColumns = 3;
constexpr int kRowsPerPage = 8;
constexpr int kLabelsPerPage = kColumns * kRowsPerPage;

std::string RowText(int row);    // "Customer 0007 山田太郎"
std::string RowBarcode(int row); // 490000000007
std::string RowUrl(int row);     // https://example.jp/item/000007?ref=label

enum class Job { Customer, Address };

// One row of the address job, in the order of its columns.
struct AddressRow {
    std::string address;  // 〒150-0007 東京都渋谷区神宮前1-1-8
    std::string building; // 桜ビル 308号室
    std::string name;     // 山田 太郎 様
    std::string code;     // 490000000007
    std::string url;      // https://example.jp/c/000007
};
AddressRow RowAddress(int row);

// A text frame of the address job in 0.1 mm from the label's corner.
struct Frame {
    int left, top, right, bottom;
};
constexpr Frame kAddressFrame{20, 20, 440, 75};
constexpr Frame kBuildingFrame{20, 80, 440, 130};
constexpr Frame kNameFrame{20, 135, 440, 205};

// The job's fields as CSV (UTF-8): a header line, then a line a row; the two
// last columns are the Code 128's and the QR code's data, the others texts
// printed as they are (bench/check_merge_pdf.py --fields, gLabels' merge).
bool WriteFields(const std::string& path, Job job, int rows);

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
bool Build(CVRNDoc& doc, const std::string& appDir, int rows, std::string* error,
           Job job = Job::Customer);

// Writes the job as a document the program opens (and prints with /p).
bool Save(CVRNDoc& doc, const std::string& path);

// Prints the document without a screen as the print command does: a print
// view in a hidden frame is sent command 57607, the application's printer
// being the built-in PDF printer writing to pdfPath, its copies collated or
// not. False when no file came.
bool PrintHeadless(CVRNDoc& doc, const std::string& pdfPath, bool collate = false);

} // namespace mergejob
