/*
 * Runs the print and print-setup dialogs over a PRINTDLG and the DEVMODE and DEVNAMES memory
 * blocks it carries. PrintDlg turns the blocks and flags into a Choice, shows it in a
 * PrintDialogWidget through RunModal, reads the widgets back and writes the result out as new
 * blocks, flags and page numbers. The caller's blocks are replaced only once both new ones exist,
 * so a cancel or a failure leaves them as they were. CPrintDialog wraps one PRINTDLG and answers
 * from its blocks, and AfxDoPrintSetup runs the setup form on copies of the application's blocks.
 */
#include "platform/ui/dialogs/PrintDialog.h"

#include "platform/gdi/DC.h"
#include "platform/print/PrinterBlocks.h"
#include "platform/print/Printers.h"
#include "platform/ui/WindowGrab.h"
#include "platform/ui/dialogs/ModalResponder.h"
#include "platform/ui/dialogs/ModalWidget.h"

#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <cstring>

namespace {

// The code of the last failed PrintDlg call, one value for the whole process. PrintDlg clears it
// on entry, so after a plain cancel it reads 0.
DWORD g_lastError = 0;

// Returns FALSE so that a caller can record the code and leave in one statement.
BOOL Fail(DWORD code) {
    g_lastError = code;
    return FALSE;
}

// The device a DEVNAMES block names, or "" when it names none or is unsound.
std::string DeviceOf(HGLOBAL devNames) {
    std::string device;
    // A failed read may have left part of a name behind, so the string is emptied.
    if (devNames && !ReadDevNames(devNames, nullptr, &device, nullptr)) device.clear();
    return device;
}

// The settings a block holds (over the printer's defaults); false when the
// block is unsound.
bool ReadBlock(HGLOBAL devMode, PrinterSettings& s) {
    // The caller fills s with the printer's defaults beforehand, and the block's values are laid
    // over them.
    if (!devMode) return false;
    const void* p = GlobalLock(devMode);
    const size_t bytes = GlobalSize(devMode);
    const bool ok = p && DevModeBlockBytes(p, bytes) > 0 && ReadDevMode(p, bytes, s);
    GlobalUnlock(devMode);
    return ok;
}

// The port list is separated by commas: "A,B" gives "A". Without a comma find returns npos and
// substr keeps the whole string.
std::string FirstPort(const std::string& device) {
    const std::string ports = GetPrinterPorts(device);
    return ports.substr(0, ports.find(','));
}

// A DEVMODE for the settings. The old block's private bytes stay when it
// was made for the same printer, as the driver would keep them.
HGLOBAL MakeDevMode(const PrinterSettings& s, HGLOBAL old) {
    // The caller owns the block returned. The old block is only read here, never freed.
    DEVMODEA filled;
    FillDevMode(s, &filled);
    if (old) {
        const auto* p = static_cast<const BYTE*>(GlobalLock(old));
        const size_t bytes = GlobalSize(old);
        HGLOBAL copy = nullptr;
        if (p && DevModeBlockBytes(p, bytes) > 0) {
            DEVMODEA was;
            std::memcpy(&was, p, std::min(bytes, sizeof was));
            // A name that takes up the whole field may have no terminating zero, so the length is
            // bounded by CCHDEVICENAME.
            const std::string name(
                reinterpret_cast<const char*>(was.dmDeviceName),
                strnlen(reinterpret_cast<const char*>(was.dmDeviceName), CCHDEVICENAME));
            // The private bytes begin after the public part, so the copy is usable only when that
            // part has exactly our size. The name is compared with the one in filled, not with
            // s.printer, because both have then been through the same fixed-size field.
            if (was.dmSize == sizeof(DEVMODEA) &&
                name == std::string(reinterpret_cast<const char*>(filled.dmDeviceName)))
                copy = CopyDevModeBlock(p, bytes);
        }
        GlobalUnlock(old);
        if (copy) {
            auto* dm = static_cast<DEVMODEA*>(GlobalLock(copy));
            // The count of private bytes must be carried over before the public part is
            // overwritten; otherwise the header would no longer describe the bytes that follow it.
            filled.dmDriverExtra = dm->dmDriverExtra;
            std::memcpy(dm, &filled, sizeof filled);
            GlobalUnlock(copy);
            return copy;
        }
    }
    // Reached when there is no old block, when it is unsound or made for another printer, or when
    // the copy failed.
    HGLOBAL block = CreateDevModeBlock(s.printer);
    if (!block) return nullptr;
    std::memcpy(GlobalLock(block), &filled, sizeof filled);
    GlobalUnlock(block);
    return block;
}

// Gives null when the device context cannot be created. Detach takes the handle from the local
// CDC, whose destructor would otherwise delete it on return.
HDC MakeDC(const PrinterSettings& s) {
    DEVMODEA dm;
    FillDevMode(s, &dm);
    CDC dc;
    if (!dc.CreateDC(nullptr, s.printer.c_str(), nullptr, &dm)) return nullptr;
    return dc.Detach(); // the caller deletes it
}

// What the dialog shows and the user changes.
struct Choice {
    PrinterSettings settings;
    bool collate = false;
    // Kept apart from settings.copies, because the count comes from either the DEVMODE or nCopies,
    // depending on PD_USEDEVMODECOPIES.
    int copies = 1;
    // PD_ALLPAGES is 0, so "all pages" means that neither PD_PAGENUMS nor PD_SELECTION is set.
    DWORD range = PD_ALLPAGES;
    int from = 1;
    int to = 1;
};

// The dialog: named widgets, so that a script can work them.
class PrintDialogWidget : public QDialog {
public:
    // PD_PRINTSETUP decides which half of the controls is made. The pointers of the other half
    // stay null, and Read relies on that to know which fields it may change.
    PrintDialogWidget(const PRINTDLG& pd, const Choice& c, QWidget* parent) : QDialog(parent) {
        const bool setup = (pd.Flags & PD_PRINTSETUP) != 0;
        setObjectName(QStringLiteral("lumora_printdialog"));
        setWindowTitle(QString::fromUtf8(setup ? "プリンタの設定" : "印刷"));
        auto* form = new QFormLayout;
        m_printer = new QComboBox(this);
        m_printer->setObjectName(QStringLiteral("printer"));
        for (const std::string& name : EnumPrinterNames())
            m_printer->addItem(QString::fromStdString(name));
        // The list is not editable, so a name that is not in it leaves the current entry selected.
        m_printer->setCurrentText(QString::fromStdString(c.settings.printer));
        form->addRow(QString::fromUtf8("プリンタ名(&N):"), m_printer);
        auto* layout = new QVBoxLayout(this);
        layout->addLayout(form);
        if (setup) {
            m_paper = new QComboBox(this);
            m_paper->setObjectName(QStringLiteral("paper"));
            form->addRow(QString::fromUtf8("サイズ(&Z):"), m_paper);
            m_portrait = new QRadioButton(QString::fromUtf8("縦(&O)"), this);
            m_portrait->setObjectName(QStringLiteral("portrait"));
            m_landscape = new QRadioButton(QString::fromUtf8("横(&A)"), this);
            m_landscape->setObjectName(QStringLiteral("landscape"));
            (c.settings.orientation == DMORIENT_LANDSCAPE ? m_landscape : m_portrait)
                ->setChecked(true);
            auto* row = new QHBoxLayout;
            row->addWidget(m_portrait);
            row->addWidget(m_landscape);
            form->addRow(QString::fromUtf8("印刷の向き:"), row);
            FillPapers(c.settings);
            // Connected only after the first fill, so that selecting the initial printer does not
            // replace the caller's paper with the default one. A later change of printer offers
            // that printer's papers and preselects its default.
            connect(m_printer, &QComboBox::currentTextChanged, this,
                    [this] { FillPapers(DefaultPrinterSettings(Printer())); });
        } else {
            m_all = new QRadioButton(QString::fromUtf8("すべて(&A)"), this);
            m_all->setObjectName(QStringLiteral("all"));
            m_pages = new QRadioButton(QString::fromUtf8("ページ指定(&G)"), this);
            m_pages->setObjectName(QStringLiteral("pages"));
            m_selection = new QRadioButton(QString::fromUtf8("選択した部分(&S)"), this);
            m_selection->setObjectName(QStringLiteral("selection"));
            m_from = new QSpinBox(this);
            m_from->setObjectName(QStringLiteral("from"));
            m_to = new QSpinBox(this);
            m_to->setObjectName(QStringLiteral("to"));
            for (QSpinBox* box : {m_from, m_to})
                box->setRange(0, 0xFFFF);
            // The range has to be set before the values, since a spin box starts at 0 to 99 and
            // would cut a larger page number down.
            m_from->setValue(c.from);
            m_to->setValue(c.to);
            if (pd.Flags & PD_NOPAGENUMS) {
                // Without page numbers the boxes stand empty, not at the
                // document's stand-in limit of 65535 pages.
                for (QSpinBox* box : {m_from, m_to}) {
                    // Qt shows this text in place of the minimum value. It is a space because an
                    // empty text would turn the feature off and show 0.
                    box->setSpecialValueText(QStringLiteral(" "));
                    box->setValue(box->minimum());
                }
            }
            m_pages->setEnabled(!(pd.Flags & PD_NOPAGENUMS));
            m_from->setEnabled(!(pd.Flags & PD_NOPAGENUMS));
            m_to->setEnabled(!(pd.Flags & PD_NOPAGENUMS));
            m_selection->setEnabled(!(pd.Flags & PD_NOSELECTION));
            (c.range == PD_PAGENUMS    ? m_pages
             : c.range == PD_SELECTION ? m_selection
                                       : m_all)
                ->setChecked(true);
            auto* row = new QHBoxLayout;
            row->addWidget(m_all);
            row->addWidget(m_pages);
            row->addWidget(m_from);
            row->addWidget(m_to);
            row->addWidget(m_selection);
            form->addRow(QString::fromUtf8("印刷範囲:"), row);
            m_copies = new QSpinBox(this);
            m_copies->setObjectName(QStringLiteral("copies"));
            // The upper bound also keeps the count within the SHORT and WORD that PrintDlg later
            // casts it to.
            m_copies->setRange(1, 9999);
            m_copies->setValue(c.copies);
            form->addRow(QString::fromUtf8("部数(&C):"), m_copies);
            m_collate = new QCheckBox(QString::fromUtf8("部単位で印刷(&O)"), this);
            m_collate->setObjectName(QStringLiteral("collate"));
            m_collate->setChecked(c.collate);
            form->addRow(QString(), m_collate);
        }
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        buttons->button(QDialogButtonBox::Cancel)->setText(QString::fromUtf8("キャンセル"));
        // Ends with the Windows ids that PrintDlg compares. Escape goes through reject() and
        // yields 0 instead, which is not IDOK either and so counts as a cancel.
        connect(buttons, &QDialogButtonBox::accepted, this, [this] { done(IDOK); });
        connect(buttons, &QDialogButtonBox::rejected, this, [this] { done(IDCANCEL); });
        layout->addWidget(buttons);
    }

    std::string Printer() const { return m_printer->currentText().toStdString(); }

    // The choice as the widgets now stand.
    Choice Read(const Choice& before) const {
        // Starting from the old choice keeps every field that has no control in this form, such as
        // copies in the setup form.
        Choice c = before;
        // Another printer brings its own defaults, as the old settings may not suit it. Only the
        // number of copies is carried over.
        if (Printer() != c.settings.printer) {
            const int copies = c.settings.copies;
            c.settings = DefaultPrinterSettings(Printer());
            c.settings.copies = static_cast<SHORT>(copies);
        }
        // The index is -1 when the printer lists no papers; the paper in the settings then stays.
        if (m_paper && m_paper->currentIndex() >= 0) {
            // An item carries only the paper's id, so its measures are looked up again in the list
            // of the printer now chosen.
            for (const PaperInfo& p : GetPrinterPapers(c.settings.printer)) {
                if (p.id == m_paper->currentData().toInt()) {
                    c.settings.paper = p.id;
                    c.settings.paperWidth = p.width;
                    c.settings.paperHeight = p.height;
                }
            }
        }
        if (m_landscape)
            c.settings.orientation =
                m_landscape->isChecked() ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
        if (m_copies) c.copies = m_copies->value();
        if (m_collate) c.collate = m_collate->isChecked();
        if (m_pages) {
            c.range = m_pages->isChecked()       ? PD_PAGENUMS
                      : m_selection->isChecked() ? PD_SELECTION
                                                 : PD_ALLPAGES;
            // Under PD_NOPAGENUMS the boxes are disabled and hold 0, which is no page the user
            // chose, so the earlier numbers are kept.
            if (m_from->isEnabled()) {
                c.from = m_from->value();
                c.to = m_to->value();
            }
        }
        return c;
    }

private:
    // Used in the setup form only, where m_paper exists. If the printer lacks the wanted paper,
    // the first one in its list stays selected.
    void FillPapers(const PrinterSettings& s) {
        m_paper->clear();
        for (const PaperInfo& p : GetPrinterPapers(s.printer))
            m_paper->addItem(QString::fromStdString(p.name), static_cast<int>(p.id));
        const int at = m_paper->findData(static_cast<int>(s.paper));
        if (at >= 0) m_paper->setCurrentIndex(at);
    }

    // The controls belong to the dialog as their Qt parent, which deletes them. Only m_printer is
    // set in both forms.
    QComboBox* m_printer = nullptr;
    QComboBox* m_paper = nullptr;
    QRadioButton* m_portrait = nullptr;
    QRadioButton* m_landscape = nullptr;
    QRadioButton* m_all = nullptr;
    QRadioButton* m_pages = nullptr;
    QRadioButton* m_selection = nullptr;
    QSpinBox* m_from = nullptr;
    QSpinBox* m_to = nullptr;
    QSpinBox* m_copies = nullptr;
    QCheckBox* m_collate = nullptr;
};

} // namespace

// Lets a caller tell a cancel (0) from a failure after PrintDlg has returned FALSE.
DWORD CommDlgExtendedError() {
    return g_lastError;
}

// On TRUE the blocks in pd are new and belong to the caller; handles it saved from before the call
// may have been freed.
BOOL PrintDlg(PRINTDLG* pd) {
    g_lastError = 0;
    if (!pd || pd->lStructSize != sizeof(PRINTDLG)) return Fail(CDERR_STRUCTSIZE);
    const std::string defaultPrinter = GetDefaultPrinterName();
    if (pd->Flags & PD_RETURNDEFAULT) {
        // Only for callers that hold no blocks yet.
        if (pd->hDevMode || pd->hDevNames) return Fail(PDERR_RETDEFFAILURE);
        pd->hDevNames = CreateDevNamesBlock(defaultPrinter, FirstPort(defaultPrinter), true);
        pd->hDevMode = CreateDevModeBlock(defaultPrinter);
        if (pd->Flags & (PD_RETURNDC | PD_RETURNIC))
            pd->hDC = MakeDC(DefaultPrinterSettings(defaultPrinter));
        return TRUE;
    }

    // The printer the blocks name when it still exists, else the default.
    std::string printer = DeviceOf(pd->hDevNames);
    if (printer.empty() || !PrinterExists(printer)) printer = defaultPrinter;
    Choice before;
    before.settings = DefaultPrinterSettings(printer);
    // The order matters: printer defaults first, then the block over them, then the name, so that
    // the printer chosen above holds whatever name the DEVMODE carries.
    ReadBlock(pd->hDevMode, before.settings);
    before.settings.printer = printer;
    const bool devModeCopies = (pd->Flags & PD_USEDEVMODECOPIES) != 0;
    before.copies =
        devModeCopies ? std::max<int>(before.settings.copies, 1) : std::max<int>(pd->nCopies, 1);
    before.collate =
        devModeCopies ? before.settings.collate == DMCOLLATE_TRUE : (pd->Flags & PD_COLLATE) != 0;
    // If both bits are set, the value matches neither button in the dialog, and "all" is ticked.
    before.range = pd->Flags & (PD_PAGENUMS | PD_SELECTION);
    // 0xFFFF stands for a page not given. With pages 1 to 12 and both fields at 0xFFFF, the boxes
    // start at 1 and 12.
    before.from = pd->nFromPage == 0xFFFF ? pd->nMinPage : pd->nFromPage;
    before.to = pd->nToPage == 0xFFFF ? pd->nMaxPage : pd->nToPage;

    QWidget* parent = WidgetOfWindow(pd->hwndOwner);
    ModalWidget<PrintDialogWidget> holder(*pd, before, parent ? parent->window() : nullptr);
    PrintDialogWidget& dialog = *holder.get();
    ModalRequest request;
    request.kind = ModalKind::PrintDialog;
    request.text = dialog.windowTitle().toStdString();
    request.widget = &dialog;
    // The owner takes no input while the dialog runs. It is enabled again before any return below,
    // unless it was destroyed meanwhile.
    if (pd->hwndOwner) EnableWindow(pd->hwndOwner, FALSE);
    const int answer = RunModal(request);
    if (pd->hwndOwner && IsWindow(pd->hwndOwner)) EnableWindow(pd->hwndOwner, TRUE);
    // If the dialog died with its parent window, the reference to it dangles, so this test must
    // come before Read.
    if (answer != IDOK || !holder.get()) return FALSE;

    Choice c = dialog.Read(before);
    if (!PrinterExists(c.settings.printer)) return Fail(PDERR_PRINTERNOTFOUND);
    // The platform's dialog refuses OK until the range lies within the
    // document's pages; an answer given past it is brought into them.
    const int lo = pd->nMinPage;
    // std::clamp needs its lower bound not to exceed the upper one, so a maximum below the minimum
    // is raised to it.
    const int hi = std::max<int>(pd->nMaxPage, lo);
    c.from = std::clamp(c.from, lo, hi);
    // Clamped against the corrected first page, so the range never runs backwards. With pages 1 to
    // 12, an answer of 20 to 5 becomes 12 to 12, and 3 to 2 becomes 3 to 3.
    c.to = std::clamp(c.to, c.from, hi);

    // The count goes to one place and the other is set to 1, so that copies are not multiplied.
    // Three copies give dmCopies 3 and nCopies 1 here, or dmCopies 1 and nCopies 3 below.
    if (devModeCopies) {
        c.settings.copies = static_cast<SHORT>(c.copies);
        c.settings.collate = c.collate ? DMCOLLATE_TRUE : DMCOLLATE_FALSE;
        pd->nCopies = 1;
    } else {
        c.settings.copies = 1;
        pd->nCopies = static_cast<WORD>(c.copies);
    }
    // Both new blocks are made before the old ones are freed: MakeDevMode still reads the old
    // DEVMODE, and a failure must leave pd's handles valid.
    HGLOBAL devMode = MakeDevMode(c.settings, pd->hDevMode);
    HGLOBAL devNames = CreateDevNamesBlock(c.settings.printer, FirstPort(c.settings.printer),
                                           c.settings.printer == defaultPrinter);
    if (!devMode || !devNames) {
        if (devMode) GlobalFree(devMode);
        if (devNames) GlobalFree(devNames);
        return Fail(CDERR_INITIALIZATION);
    }
    if (pd->hDevMode) GlobalFree(pd->hDevMode);
    if (pd->hDevNames) GlobalFree(pd->hDevNames);
    pd->hDevMode = devMode;
    pd->hDevNames = devNames;
    if (!(pd->Flags & PD_PRINTSETUP)) {
        // The old bits are cleared first, as a range of "all" adds none and could not undo an
        // earlier choice. The setup form has no such controls and leaves these fields alone.
        pd->Flags &= ~(PD_PAGENUMS | PD_SELECTION | PD_COLLATE);
        pd->Flags |= c.range;
        if (c.collate) pd->Flags |= PD_COLLATE;
        pd->nFromPage = static_cast<WORD>(c.from);
        pd->nToPage = static_cast<WORD>(c.to);
    }
    // A device context that cannot be made leaves hDC null, while the call still returns TRUE.
    if (pd->Flags & (PD_RETURNDC | PD_RETURNIC)) pd->hDC = MakeDC(c.settings);
    return TRUE;
}

// ---- CPrintDialog ----------------------------------------------------------------
CPrintDialog::CPrintDialog(BOOL printSetupOnly, DWORD flags, CWnd* parent) {
    m_pd.Flags = flags | PD_RETURNDC;
    if (printSetupOnly) m_pd.Flags |= PD_PRINTSETUP;
    m_pd.hwndOwner = parent ? parent->m_hWnd : nullptr;
}

// IDCANCEL covers both a cancel and a failure; CommDlgExtendedError tells them apart.
INT_PTR CPrintDialog::DoModal() {
    return PrintDlg(&m_pd) ? IDOK : IDCANCEL;
}

// Shows no dialog. It fails when m_pd already holds a block, because PrintDlg refuses
// PD_RETURNDEFAULT then. The flags are put back so that a later DoModal behaves as constructed.
BOOL CPrintDialog::GetDefaults() {
    const DWORD flags = m_pd.Flags;
    m_pd.Flags |= PD_RETURNDEFAULT;
    m_pd.Flags &= ~PD_RETURNDC; // defaults do not make a DC unless asked later
    const BOOL ok = PrintDlg(&m_pd);
    m_pd.Flags = flags;
    return ok;
}

std::string CPrintDialog::GetDeviceName() const {
    std::string s;
    if (m_pd.hDevNames) ReadDevNames(m_pd.hDevNames, nullptr, &s, nullptr);
    return s;
}

std::string CPrintDialog::GetDriverName() const {
    std::string s;
    if (m_pd.hDevNames) ReadDevNames(m_pd.hDevNames, &s, nullptr, nullptr);
    return s;
}

std::string CPrintDialog::GetPortName() const {
    std::string s;
    if (m_pd.hDevNames) ReadDevNames(m_pd.hDevNames, nullptr, nullptr, &s);
    return s;
}

// Returns a copy of the public part only, without the driver's private bytes; all zeros when there
// is no sound block.
DEVMODEA CPrintDialog::GetDevMode() const {
    DEVMODEA dm{};
    if (!m_pd.hDevMode) return dm;
    const void* p = GlobalLock(m_pd.hDevMode);
    const size_t bytes = GlobalSize(m_pd.hDevMode);
    if (p && DevModeBlockBytes(p, bytes) > 0) std::memcpy(&dm, p, std::min(bytes, sizeof dm));
    GlobalUnlock(m_pd.hDevMode);
    return dm;
}

// Reads the count from where PrintDlg stored it. With PD_USEDEVMODECOPIES and no block yet, the
// result is 0.
int CPrintDialog::GetCopies() const {
    if (m_pd.Flags & PD_USEDEVMODECOPIES) return GetDevMode().dmCopies;
    return m_pd.nCopies;
}

// Works from the stored blocks without a dialog. The handle returned is the same one kept in
// m_pd.hDC, so it must be deleted only once.
HDC CPrintDialog::CreatePrinterDC() {
    const std::string device = GetDeviceName();
    if (device.empty() || !PrinterExists(device)) return nullptr;
    PrinterSettings s = DefaultPrinterSettings(device);
    ReadBlock(m_pd.hDevMode, s);
    s.printer = device;
    m_pd.hDC = MakeDC(s);
    return m_pd.hDC;
}

INT_PTR AfxDoPrintSetup(CWnd* parent) {
    CPrintDialog dialog(TRUE,
                        PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE |
                            PD_NOSELECTION,
                        parent);
    // The constructor always asks for a device context, but nothing here would use or delete one.
    dialog.m_pd.Flags &= ~PD_RETURNDC;
    // The application keeps its blocks; the dialog works on copies.
    dialog.m_pd.hDevMode = CopyPrinterBlock(GetAppDevMode());
    dialog.m_pd.hDevNames = CopyPrinterBlock(GetAppDevNames());
    const INT_PTR answer = dialog.DoModal();
    if (answer == IDOK) SetAppPrinterBlocks(dialog.m_pd.hDevNames, dialog.m_pd.hDevMode);
    // The handles are taken from m_pd again because an OK has freed the copies and put new blocks
    // in their place; after a cancel these are still the copies.
    if (dialog.m_pd.hDevMode) GlobalFree(dialog.m_pd.hDevMode);
    if (dialog.m_pd.hDevNames) GlobalFree(dialog.m_pd.hDevNames);
    return answer;
}
