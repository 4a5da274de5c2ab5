// The QR page and the phone-payload dialogs as a user meets them: text
// typed applies at once, the phone kinds and their dialogs fill the
// payloads, the size controls follow automatic or manual size, and the
// frame fit is one undoable change.
#include "SymbolPaneFixture.h"

#include "APP/panes/QRCarrierDlgs.h"

namespace {

using QRPane = SymbolPaneFixture;
using Q = CQRCodePage;

// The code is selected first so that the page loads it. Typing then goes through TypeKeys, and the
// last part pastes while nothing is selected.
TEST_F(QRPane, TypedTextReachesTheCodeAtOnceAndANewCodeStartsWithTheHint) {
    const int b = view->GetBleed();
    CObjQRCode* qr = AddQRCode({b + 100, b + 100, b + 300, b + 300}, "abc");
    // Keep the id and not the pointer: a later step may replace the object in the document, so
    // QRNow looks it up afresh for each check.
    const uint32_t id = qr->GetId();
    qr->SetName("QR 1");
    Select(qr);
    CQRCodePage* page = QRPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Text(page, Q::IDC_CONTENT), "abc");
    EXPECT_EQ(Text(page, IDC_OBJECT_NAME), "QR 1");
    EXPECT_TRUE(page->IsDlgButtonChecked(Q::IDC_KIND_TEXT));
    EXPECT_TRUE(Enabled(page, Q::IDC_CONTENT));
    EXPECT_FALSE(Enabled(page, Q::IDC_EDIT_CONTENT));
    EXPECT_FALSE(Enabled(page, Q::IDC_PHONE_KIND));
    // -1 is a combo box without a choice: a plain text code matches none of the phone entries.
    EXPECT_EQ(page->m_phoneKind.GetCurSel(), -1);
    const int steps = Steps();
    // TypeKeys puts the caret at the end unless told to replace, so "abc" becomes "abcde" through
    // two key messages.
    TypeKeys(page, Q::IDC_CONTENT, "de");
    EXPECT_EQ(QRNow(id)->GetContents().m_text.m_text, "abcde");
    EXPECT_EQ(Steps(), steps + 2); // each keystroke is applied

    // The page pastes a new code from its copy when nothing is selected.
    view->ClearSelection();
    Pump();
    const int before = Steps();
    // The button belongs to the pane's dialog, not to the QR page, hence the different window
    // here.
    Click(dialog, IDC_PASTE_NEW);
    EXPECT_EQ(Steps(), before + 1);
    // Pasting leaves the new code selected, which is how it is found. Its id must differ from the
    // first code's, or the old object was merely selected again.
    auto* made = dynamic_cast<CObjQRCode*>(view->GetFirstSelectedObj());
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made->GetId(), id);
    EXPECT_EQ(made->GetRect().Width(), 200); // 20 mm
}

TEST_F(QRPane, AnEmptyTextShowsTheHint) {
    const int b = view->GetBleed();
    CObjQRCode* qr = AddQRCode({b + 100, b + 100, b + 300, b + 300}, "x");
    // Selecting the code first puts "x" on the page, so the hint checked at the end cannot be
    // there from the start.
    Select(qr);
    view->ClearSelection();
    Pump();
    // With no selection the page has to be brought up by hand: QRPage casts the active page and
    // gives null when another one is in front.
    dialog->m_sheet.SetActivePage(CFigurePropDialog::PageOfType(OBJ_QRCODE));
    Pump();
    // A null object stands for a page with no code behind it; this is the case in which the hint
    // fills the edit.
    QRPage()->ReloadFromObject(nullptr);
    EXPECT_EQ(Text(QRPage(), Q::IDC_CONTENT), "ここに文字を入力してください");
}

TEST_F(QRPane, PhoneKindsFollowTheListAndAnAuMailKeepsItsKind) {
    const int b = view->GetBleed();
    CObjQRCode* qr = AddQRCode({b + 100, b + 100, b + 300, b + 300}, "t");
    const uint32_t id = qr->GetId();
    Select(qr);
    CQRCodePage* page = QRPage();
    ASSERT_NE(page, nullptr);
    // No entry chosen yet: the DoCoMo address book.
    Click(page, Q::IDC_KIND_PHONE);
    EXPECT_EQ(QRNow(id)->GetKind(), QRK_DOCOMO_ADDR);
    EXPECT_FALSE(Enabled(page, Q::IDC_CONTENT));
    EXPECT_TRUE(Enabled(page, Q::IDC_EDIT_CONTENT));
    // Pairs of list index and resulting kind. Entry 0 comes last because the code is already a
    // DoCoMo address book, so each pick in the loop is a real change.
    const std::pair<int, int> picks[] = {{1, QRK_AU_ADDR},         {2, QRK_VODAFONE_ADDR},
                                         {3, QRK_DOCOMO_MAIL},     {4, QRK_VODAFONE_MAIL},
                                         {5, QRK_DOCOMO_BOOKMARK}, {0, QRK_DOCOMO_ADDR}};
    for (const auto& [index, kind] : picks) {
        Choose(page, Q::IDC_PHONE_KIND, index);
        EXPECT_EQ(QRNow(id)->GetKind(), kind) << index;
    }
    Click(page, Q::IDC_KIND_TEXT);
    EXPECT_EQ(QRNow(id)->GetKind(), QRK_TEXT);
    // The contents hold a payload for each kind side by side, so going through the phone kinds
    // must leave the plain text as it was.
    EXPECT_EQ(QRNow(id)->GetContents().m_text.m_text, "t");

    // The au mail shows the shared entry and stays an au mail through a change.
    CObjQRCode* mail = AddQRCode({b + 400, b + 100, b + 600, b + 300}, "", QRK_AU_MAIL);
    const uint32_t mailId = mail->GetId();
    // Written straight into the object before it is selected, so the page loads them. The two
    // addresses differ to tell the au payload from the Vodafone one, which shares list entry 4.
    mail->GetContents().AuMail().m_to = "au@example.jp";
    mail->GetContents().VodafoneMail().m_to = "sb@example.jp";
    Select(mail);
    EXPECT_EQ(page->m_phoneKind.GetCurSel(), 4);
    // A change that has nothing to do with the kind. If the page took the kind back from list
    // entry 4, the code would turn into a QRK_VODAFONE_MAIL here.
    Choose(page, Q::IDC_EC_LEVEL, 2);
    EXPECT_EQ(QRNow(mailId)->GetKind(), QRK_AU_MAIL);
    EXPECT_EQ(QRNow(mailId)->GetContents().AuMail().m_to, "au@example.jp");
    EXPECT_EQ(QRNow(mailId)->GetBlock().level, 2);
}

TEST_F(QRPane, AnotherAddressBookTakesTheSameFieldsCutToItsMaximum) {
    const int b = view->GetBleed();
    CObjQRCode* qr = AddQRCode({b + 100, b + 100, b + 300, b + 300}, "", QRK_AU_ADDR);
    const uint32_t id = qr->GetId();
    CQRContentAuAddr& au = qr->GetContents().AuAddr();
    au.m_name = "あいうえおかきくけこさしすせそ"; // 30 bytes; DoCoMo keeps 24
    au.m_tel1 = "03-1111-2222";
    au.m_tel3 = "090-3333-4444"; // DoCoMo has no third telephone
    au.m_mail1 = "a@example.jp";
    Select(qr);
    CQRCodePage* page = QRPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->m_phoneKind.GetCurSel(), 1);
    const int steps = Steps();
    // Entry 0 turns the au address book into the DoCoMo one. The new kind and the copied fields
    // must arrive together as a single step.
    Choose(page, Q::IDC_PHONE_KIND, 0);
    EXPECT_EQ(Steps(), steps + 1);
    const CQRContentDocomoAddr& docomo = QRNow(id)->GetContents().DocomoAddr();
    EXPECT_EQ(QRNow(id)->GetKind(), QRK_DOCOMO_ADDR);
    // Twelve characters of two bytes make exactly 24 bytes, so the last three of the fifteen are
    // dropped and no character is split.
    EXPECT_EQ(docomo.m_name, "あいうえおかきくけこさし");
    EXPECT_EQ(docomo.m_tel1, "03-1111-2222");
    EXPECT_EQ(docomo.m_mail1, "a@example.jp");
    // The copy only reads the au payload, so a field with no DoCoMo counterpart is still there
    // afterwards.
    EXPECT_EQ(QRNow(id)->GetContents().AuAddr().m_tel3, "090-3333-4444"); // kept for switching back
}

TEST_F(QRPane, VersionAndModuleSizeOnlyForManualSize) {
    const int b = view->GetBleed();
    CObjQRCode* qr = AddQRCode({b + 100, b + 100, b + 300, b + 300}, "", QRK_VODAFONE_ADDR);
    const uint32_t id = qr->GetId();
    Select(qr);
    CQRCodePage* page = QRPage();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->IsDlgButtonChecked(Q::IDC_SIZE_AUTO));
    EXPECT_FALSE(Enabled(page, Q::IDC_VERSION));
    EXPECT_FALSE(Enabled(page, Q::IDC_MODULE_SIZE));
    // The list itself depends on the size mode. For this kind automatic size offers no L, so index
    // 0 means M here but L in the manual list below; an index is not a level by itself.
    EXPECT_EQ(Items(page, Q::IDC_EC_LEVEL),
              (std::vector<std::string>{"M(15%)", "Q(25%)", "H(30%)"}));
    const int steps = Steps();
    Click(page, Q::IDC_SIZE_MANUAL);
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_FALSE(QRNow(id)->IsAutoSize());
    EXPECT_TRUE(Enabled(page, Q::IDC_VERSION));
    EXPECT_TRUE(Enabled(page, Q::IDC_MODULE_SIZE));
    EXPECT_EQ(Items(page, Q::IDC_EC_LEVEL),
              (std::vector<std::string>{"L(7%)", "M(15%)", "Q(25%)", "H(30%)"}));

    // A DoCoMo code takes version 40 by hand; the module size in mm.
    Choose(page, Q::IDC_PHONE_KIND, 0);
    // The last argument selects the whole text first, so "40" replaces the old number instead of
    // being added to it. 40 is the largest version a QR code has.
    TypeKeys(page, Q::IDC_VERSION, "40", true);
    EXPECT_EQ(QRNow(id)->GetBlock().version, 40);
    TypeKeys(page, Q::IDC_MODULE_SIZE, "0.5", true);
    // The edit takes millimetres while the block keeps hundredths: 0.5 mm is stored as 50.
    EXPECT_EQ(QRNow(id)->GetBlock().moduleSize, 50);
    // Applying the module size must not disturb the version typed before it.
    EXPECT_EQ(Text(page, Q::IDC_VERSION), "40");
    Click(page, Q::IDC_SIZE_AUTO);
    EXPECT_TRUE(QRNow(id)->IsAutoSize());
    EXPECT_FALSE(Enabled(page, Q::IDC_VERSION));
}

TEST_F(QRPane, ASizeChangeWithSeveralSelectedReachesEachCodeInOneStep) {
    const int b = view->GetBleed();
    const uint32_t one = AddQRCode({b + 100, b + 100, b + 300, b + 300}, "one")->GetId();
    const uint32_t two = AddQRCode({b + 400, b + 100, b + 600, b + 300}, "two")->GetId();
    Select(QRNow(one));
    // TRUE adds the second code to the selection instead of replacing the first; the count
    // asserted below depends on it.
    view->SelectObj(QRNow(two), TRUE);
    Pump();
    ASSERT_EQ(view->GetSelectedCount(), 2);
    CQRCodePage* page = QRPage();
    ASSERT_NE(page, nullptr);
    const int steps = Steps();
    Click(page, Q::IDC_SIZE_MANUAL);
    EXPECT_EQ(Steps(), steps + 1);
    // The texts differ on purpose. Were the whole page written to both codes, and not just the
    // size mode, one of them would take over the other's text.
    for (const auto& [id, text] : {std::pair{one, "one"}, std::pair{two, "two"}}) {
        EXPECT_FALSE(QRNow(id)->IsAutoSize()) << text;
        EXPECT_EQ(QRNow(id)->GetContents().m_text.m_text, text);
    }
    // One undo has to bring back both codes, since they were changed in one step.
    doc->OnEditUndo();
    Pump();
    EXPECT_TRUE(QRNow(one)->IsAutoSize());
    EXPECT_TRUE(QRNow(two)->IsAutoSize());
}

TEST_F(QRPane, TheVersionAndCellSizeFieldsShowTheirWholeValues) {
    const int b = view->GetBleed();
    CObjQRCode* qr = AddQRCode({b + 100, b + 100, b + 300, b + 300}, "abc");
    Select(qr);
    CQRCodePage* page = QRPage();
    ASSERT_NE(page, nullptr);
    // Version and module size are disabled in automatic size, so they can be typed into only after
    // this click.
    Click(page, Q::IDC_SIZE_MANUAL);
    // The widest values each field takes.
    for (const auto& [id, value] :
         {std::pair{Q::IDC_VERSION, "40"}, std::pair{Q::IDC_MODULE_SIZE, "0.68"},
          std::pair{Q::IDC_MODULE_SIZE, "1.00"}}) {
        TypeKeys(page, id, value, true);
        // The measuring works on the Qt widget, so the window handle is turned into its widget
        // first.
        QWidget* field = WidgetOfWindow(page->GetDlgItem(id)->m_hWnd);
        std::string why;
        EXPECT_TRUE(ShowsWholeText(field, &why)) << id << ": " << why;
    }
}

TEST_F(QRPane, FittingTheFrameToTheSymbolIsOneUndoableChange) {
    const int b = view->GetBleed();
    // The frame is 300 by 150, deliberately not square, so that equal width and height afterwards
    // show that the fit set both sides.
    CObjQRCode* qr = AddQRCode({b + 100, b + 100, b + 400, b + 250}, "fit");
    const uint32_t id = qr->GetId();
    Select(qr);
    Picture();
    const int extent = GetQRCodeExtent(*QRNow(id));
    // An extent of 0 would make the size checks below meaningless, so the test stops here in that
    // case.
    ASSERT_GT(extent, 0);
    const CRect before = QRNow(id)->GetRect();
    // Adding the code was a change of its own. With the flag cleared, IsModified below can only be
    // true through the fit.
    doc->SetModifiedFlag(FALSE);
    const int steps = Steps();
    Click(QRPage(), Q::IDC_FIT_FRAME);
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(QRNow(id)->GetRect().Width(), extent);
    EXPECT_EQ(QRNow(id)->GetRect().Height(), extent);
    // The frame is resized about its centre, so the symbol stays where the user put it.
    EXPECT_EQ(QRNow(id)->GetRect().CenterPoint(), before.CenterPoint());
    doc->OnEditUndo();
    Pump();
    EXPECT_EQ(QRNow(id)->GetRect(), before);
}

// Fills the dialog's edits in field order and answers it.
ScriptedResponder::Handler FillCarrierDialog(std::vector<std::string> texts, int answer,
                                             std::vector<std::string>* shown = nullptr) {
    // The texts are captured by value, so the handler may outlive the caller's list. shown is a
    // plain pointer and must stay valid until the dialog has been answered.
    return [texts, answer, shown](const ModalRequest& request) {
        HWND dlg = WindowOfWidget(request.widget);
        size_t n = 0;
        for (HWND c = ::GetWindow(dlg, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
            // Labels and buttons are children too. Skipping them makes n count edits only, so
            // texts[n] goes to the edit numbered n.
            if (GetClassNameString(c) != "Edit") continue;
            // Read before the next line overwrites it, so shown holds what the dialog opened with.
            // With an empty texts list nothing is written and the handler is a pure reader.
            if (shown) shown->push_back(GetWindowTextUtf8(c));
            if (n < texts.size()) ::SetWindowText(c, texts[n].c_str());
            ++n;
        }
        return answer;
    };
}

TEST_F(QRPane, EachPhoneKindsDialogFillsItsPayload) {
    const int b = view->GetBleed();
    // Texts of the payload formats' own table where it has them.
    const struct {
        int kind;
        UINT dialog;
        // In the order of the dialog's edits, which must also be the order of the payload's
        // GetFields, as both are indexed alike below. A shorter list leaves the remaining edits
        // untouched.
        std::vector<std::string> typed;
        const char* text; // the payload's text to encode; null: fields compared
    } cases[] = {
        {QRK_DOCOMO_ADDR,
         7595,
         {"山田太郎", "ﾔﾏﾀﾞﾀﾛｳ", "03-1234-5678"},
         "MECARD:N:山田太郎;SOUND:ﾔﾏﾀﾞﾀﾛｳ;TEL:03-1234-5678;TEL-AV:;EMAIL:;NOTE:;;"},
        {QRK_AU_MAIL,
         7599,
         {"someone@example.jp", "件名", "本文"},
         "MAILTO:someone@example.jp\r\nSUBJECT:件名\r\nBODY:本文\r\n"},
        {QRK_VODAFONE_MAIL,
         7597,
         {"someone@example.jp", "件名", "本文"},
         "MAILTO:someone@example.jp\r\nSUBJECT:件名\r\nBODY:本文\r\n"},
        {QRK_DOCOMO_BOOKMARK,
         7600,
         {"ラベル", "https://example.jp/"},
         "MEBKM:TITLE:ラベル;URL:https://example.jp/;;"},
        {QRK_AU_ADDR, 7596, {"a", "b", "1", "2", "3", "m1", "m2", "m3", "memo", "addr"}, nullptr},
        {QRK_VODAFONE_ADDR, 7593, {"a", "b", "1", "2", "3", "m1", "m2", "m3", "memo"}, nullptr},
        {QRK_DOCOMO_MAIL, 7598, {"to@example.jp", "s", "body"}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        CObjQRCode* qr = AddQRCode({b + 100, b + 100, b + 300, b + 300}, "", c.kind);
        const uint32_t id = qr->GetId();
        Select(qr);
        CQRCodePage* page = QRPage();
        ASSERT_NE(page, nullptr);
        // Cancel leaves the payload alone.
        responses.responder->AnswerDialog(c.dialog, FillCarrierDialog(c.typed, IDCANCEL));
        // Counted once for both clicks: Cancel must add nothing, and OK then adds one step however
        // many fields were filled.
        const int steps = Steps();
        Click(page, Q::IDC_EDIT_CONTENT);
        EXPECT_EQ(Steps(), steps);
        EXPECT_FALSE(QRNow(id)->GetContent().HasText());
        responses.responder->AnswerDialog(c.dialog, FillCarrierDialog(c.typed, IDOK));
        Click(page, Q::IDC_EDIT_CONTENT);
        EXPECT_EQ(Steps(), steps + 1);
        // Taken after the OK step, because the reference points into the object the document holds
        // now and a later step may replace that object.
        const CQRContentBase& payload = QRNow(id)->GetContent();
        if (c.text) {
            EXPECT_EQ(payload.BuildText(), c.text);
        }
        const std::vector<QRContentField> fields = payload.GetFields();
        // The expected count is the larger of the two, so this fails only when the payload has
        // fewer fields than were typed. It guards the indexing in the loop below.
        ASSERT_EQ(fields.size(), c.typed.size() < fields.size() ? fields.size() : c.typed.size());
        for (size_t n = 0; n < c.typed.size(); ++n)
            EXPECT_EQ(*fields[n].text, c.typed[n]) << n;
        std::string summary = payload.BuildDisplayText();
        std::erase(summary, '\r'); // the edit shows bare line feeds
        EXPECT_EQ(Text(page, Q::IDC_CONTENT), summary);
        // Reopened, the dialog shows what OK took over.
        std::vector<std::string> shown;
        responses.responder->AnswerDialog(c.dialog, FillCarrierDialog({}, IDCANCEL, &shown));
        Click(page, Q::IDC_EDIT_CONTENT);
        // The handler collects the text of every edit, so the list is cut to the typed ones: for
        // DoCoMo the first three are kept.
        shown.resize(c.typed.size());
        EXPECT_EQ(shown, c.typed);
        view->ClearSelection();
        Pump();
        // Leaving the code keeps what the dialog gave it.
        const std::vector<QRContentField> kept = QRNow(id)->GetContent().GetFields();
        for (size_t n = 0; n < c.typed.size(); ++n)
            EXPECT_EQ(*kept[n].text, c.typed[n]) << "after leaving, field " << n;
    }
    // The responder gathers its complaints while it runs, so they are checked once, after all
    // kinds.
    EXPECT_TRUE(responses.responder->Problems().empty());
}

TEST_F(QRPane, CarrierEditsRefuseBytesPastTheFieldsMaximum) {
    auto dialog = CreateCarrierDialog(QRK_DOCOMO_ADDR);
    ASSERT_NE(dialog, nullptr);
    // A kind without a dialog gives null, not some default dialog, so a caller has to check the
    // result.
    EXPECT_EQ(CreateCarrierDialog(QRK_TEXT), nullptr);
    EXPECT_EQ(CreateCarrierDialog(8), nullptr);
    std::string typedName;
    responses.responder->AnswerDialog(7595, [&](const ModalRequest& request) {
        HWND dlg = WindowOfWidget(request.widget);
        HWND name = ::GetDlgItem(dlg, 2220);
        ::SetFocus(name);
        // Twelve double-byte characters fill the 24 bytes; the thirteenth is refused.
        for (const char32_t ch : QString::fromUtf8("あいうえおかきくけこさしすx").toStdU32String())
            ::SendMessage(name, WM_CHAR, static_cast<WPARAM>(ch), 1);
        // Neither す, which would make 26 bytes, nor the single-byte x after it, which would make
        // 25, gets in. The text is read here because the edit exists only while the dialog runs.
        typedName = GetWindowTextUtf8(name);
        return IDOK;
    });
    ASSERT_EQ(dialog->DoModal(), IDOK);
    EXPECT_EQ(typedName, "あいうえおかきくけこさし");
    // The cast is valid only because the dialog was created for QRK_DOCOMO_ADDR; GetContent
    // returns the common payload type.
    EXPECT_EQ(static_cast<CQRContentDocomoAddr*>(dialog->GetContent())->m_name,
              "あいうえおかきくけこさし");

    // Enlarged, the mail dialog widens its edits and makes the body taller.
    auto mail = CreateCarrierDialog(QRK_DOCOMO_MAIL);
    struct Sizes {
        CRect to, body, ok, label;
    } before, after;
    responses.responder->AnswerDialog(7598, [&](const ModalRequest& request) {
        HWND dlg = WindowOfWidget(request.widget);
        auto rect = [dlg](int id) {
            RECT r{};
            ::GetWindowRect(::GetDlgItem(dlg, id), &r);
            return CRect(r);
        };
        // The label is reached by its place as the dialog's first child, so the order of the
        // controls matters here.
        HWND label = ::GetWindow(dlg, GW_CHILD);
        auto take = [&](Sizes& s) {
            s.to = rect(2245);
            s.body = rect(2249);
            s.ok = rect(IDOK);
            RECT r{};
            ::GetWindowRect(label, &r);
            s.label = CRect(r);
        };
        take(before);
        RECT w{};
        ::GetWindowRect(dlg, &w);
        ::SetWindowPos(dlg, nullptr, 0, 0, w.right - w.left + 100, w.bottom - w.top + 60,
                       SWP_NOMOVE | SWP_NOZORDER);
        // Pending events are handled before measuring again, so that the layout has followed the
        // new size.
        Pump();
        take(after);
        return IDCANCEL;
    });
    mail->DoModal();
    // The dialog grew by 100 across and 60 down. The address edit takes the width, the body takes
    // the height, OK moves by both, and the label stays put.
    EXPECT_EQ(after.to.Width(), before.to.Width() + 100);
    EXPECT_EQ(after.body.Height(), before.body.Height() + 60);
    EXPECT_EQ(after.ok.left - before.ok.left, 100);
    EXPECT_EQ(after.ok.top - before.ok.top, 60);
    // Rectangles are in screen coordinates; they compare directly because SWP_NOMOVE keeps the
    // dialog's corner in place.
    EXPECT_EQ(after.label, before.label);
}

} // namespace
