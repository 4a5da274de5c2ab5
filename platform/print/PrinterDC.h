#pragma once
// Printer DCs. Device units are printer dots at the printer's resolution
// with (0, 0) at the corner of the printable area; PHYSICALOFFSETX/Y give
// that corner's place on the paper, so a view origin of minus the offset puts
// logical 0 on the physical corner of the paper. The "PDF" printer writes a
// PDF file whose pages have the paper's size; drawing stays vector and
// bitmaps go in at their own resolution.
#include <functional>
#include <memory>
#include <string>

#include "platform/gdi/DC.h"
#include "platform/print/Printers.h"

class CPrinterDC : public CDC {
public:
    CPrinterDC() = default;
    // output: the file to print to (the PDF printer's file; for a system
    // printer a PDF file instead of the printer); empty for the default.
    CPrinterDC(const PrinterSettings& settings, const std::string& output = std::string()) {
        Create(settings, output);
    }
    BOOL Create(const PrinterSettings& settings, const std::string& output = std::string());
};

// Where the PDF printer writes when neither the DC nor StartDoc names a file:
// "<documents folder>/<job name>.pdf", the job name's extension (".qvd")
// left out. When that file exists the job takes "<job name> (2).pdf", (3), ...
std::string DefaultPdfOutput(const std::string& jobName);
// Whether a file is one a job of that name wrote there: DefaultPdfOutput's
// file, or one of the "(2)", "(3)", ... names taken beside it.
bool IsDefaultPdfOutputOf(const std::string& path, const std::string& jobName);
// The folder DefaultPdfOutput writes into, and whether that is the home
// folder standing in for a documents folder that is not there.
std::string DefaultPdfFolder(bool* homeForDocuments = nullptr);
// Called with the path of every PDF file a job has written (the PDF
// printer's, or a system printer's job sent to a file), on the printing
// thread once the file is complete. Null removes the listener.
void SetPdfWrittenListener(std::function<void(const std::string& path)> listener);
// The file the PDF printer's next job writes when neither its DC nor StartDoc
// names one (a run without a screen asks no question); taken by that job.
void SetPdfOutputForNextJob(const std::string& path);

// The output of a print job that could not be written (the PDF printer's
// file, a job sent to a file): its path and the system's reason. StartDoc,
// EndPage or EndDoc then fails and a file written in part is removed. Taken
// once by whoever reports the failed job; empty paths when none failed since.
struct PrintOutputFailure {
    std::string path;
    std::string reason;
};
PrintOutputFailure TakePrintOutputFailure();
