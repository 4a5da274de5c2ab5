// mergeprint_probe --rows N [--job customer|address] [--output FILE.pdf]
// [--save FILE.qvd] [--fields FILE.csv]: builds the merge job of N rows, saves
// it as a document the program opens and/or prints it without a screen to the
// PDF printer, and writes its fields for bench/check_merge_pdf.py; printing
// writes "pages <n>".
#include <QtWidgets/QApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "document/VRNDoc.h"
#include "objects/model/ObjSet.h"
#include "platform/ui/Resources.h"
#include "resources/lumora/LumoraResources.h"
#include "symbols/ObjBarcode.h"
#include "tests/document/printview/MergePrintJob.h"

int main(int argc, char** argv) {
    int rows = 50;
    std::string output, save, fields;
    mergejob::Job job = mergejob::Job::Customer;
    // Options are read in pairs of name and value. An unknown name is skipped together with its
    // value, and a last name without a value is ignored.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--job"))
            job = !std::strcmp(argv[i + 1], "address") ? mergejob::Job::Address
                                                       : mergejob::Job::Customer;
        else if (!std::strcmp(argv[i], "--fields"))
            fields = argv[i + 1];
        else if (!std::strcmp(argv[i], "--rows"))
            rows = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--output"))
            output = argv[i + 1];
        else if (!std::strcmp(argv[i], "--save"))
            save = argv[i + 1];
    }
    // A number that atoi cannot read comes out as 0 and is refused here. --fields alone is not
    // enough: the probe must save or print something.
    if ((output.empty() && save.empty()) || rows <= 0) {
        std::fprintf(stderr, "usage: mergeprint_probe --rows N [--job customer|address] "
                             "[--output FILE.pdf] [--save FILE.qvd] [--fields FILE.csv]\n");
        return 2;
    }
    // The fields depend on the row numbers only, so they are written before the application and
    // the document exist.
    if (!fields.empty() && !mergejob::WriteFields(fields, job, rows)) {
        std::fprintf(stderr, "cannot write the fields to %s\n", fields.c_str());
        return 1;
    }
    QApplication app(argc, argv);
    ScopedResourceModule resources(LumoraResourceModule());
    std::string error;
    int pages = 0;
    {
        CVRNDoc doc;
        // Declared after the document, hence destroyed before it, as its source refers to the
        // document.
        mergejob::ScopedActiveDocument active(doc);
        if (!mergejob::Build(doc, LUMORA_APPDIR, rows, &error, job)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        if (!save.empty() && !mergejob::Save(doc, save)) {
            std::fprintf(stderr, "cannot save the job as %s\n", save.c_str());
            return 1;
        }
        // Saving alone ends here, without the "pages" line.
        if (output.empty()) return 0;
        // The count covers fronts and backs, and the job prints fronts only. 50 rows on 24 labels
        // a sheet need 3 sheets: 6 pages counted, 3 printed.
        pages = doc.GetPageCount() / 2;
        if (!mergejob::PrintHeadless(doc, output)) {
            std::fprintf(stderr, "no PDF was written to %s\n", output.c_str());
            return 1;
        }
        // Goes to stderr, so that stdout holds nothing but the "pages" line.
        if (std::getenv("PROBE_DEBUG")) {
            CDMObjSet* set = doc.GetObjSetMgr().FindSet(1);
            // set is tested in the loop's condition because FindSet may give null when there is no
            // such set.
            for (int i = 0; set && i < set->GetSize(); ++i)
                if (auto* b = dynamic_cast<CObjBarcode*>(set->GetObjAt(i))) {
                    const RECT o = b->GetOutlineRect();
                    std::fprintf(stderr, "outline %ld %ld %ld %ld mw %d bh %d fs %d q %d\n",
                                 long(o.left), long(o.top), long(o.right), long(o.bottom),
                                 b->GetModuleWidth(), b->GetBarHeight(), b->GetFontSize(),
                                 b->GetQuietZone());
                }
        }
    }
    std::printf("pages %d\n", pages);
    return 0;
}
