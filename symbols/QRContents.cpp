/*
 * Holds the texts of one QR object, as plain text and as phone forms, and builds the payload
 * strings from them. A content group describes itself through RegisterFields, and the base class
 * does storing, clearing, searching and copying from that one table. CQRContents owns the plain
 * text and up to seven phone forms, which are made on demand or when a loaded record fills them;
 * const readers of an absent form get a shared empty one. The order of the AddField calls and of
 * kRecordOrder is the storage layout, so both must stay as they are for stored records to load.
 */
#include "symbols/QRContents.h"

#include "platform/archive/Archive.h"
#include "platform/core/TextCodec.h"

IMPLEMENT_DYNAMIC(CQRContentBase, CObject)
IMPLEMENT_DYNAMIC(CQRContentText, CQRContentBase)
IMPLEMENT_DYNAMIC(CQRContentAddr, CQRContentBase)
IMPLEMENT_DYNAMIC(CQRContentAuAddr, CQRContentAddr)
IMPLEMENT_DYNAMIC(CQRContentDocomoAddr, CQRContentAddr)
IMPLEMENT_DYNAMIC(CQRContentVodafoneAddr, CQRContentAddr)
IMPLEMENT_DYNAMIC(CQRContentMail, CQRContentBase)
IMPLEMENT_DYNAMIC(CQRContentAuMail, CQRContentMail)
IMPLEMENT_DYNAMIC(CQRContentDocomoMail, CQRContentMail)
IMPLEMENT_DYNAMIC(CQRContentVodafoneMail, CQRContentMail)
IMPLEMENT_DYNAMIC(CQRContentDocomo, CQRContentBase)
IMPLEMENT_DYNAMIC(CQRContentDocomoBookmark, CQRContentDocomo)

namespace {
// Ends the lines of the au and Vodafone payloads and of the display texts; the docomo payloads
// separate their fields with semicolons instead.
const char kCrLf[] = "\r\n";
} // namespace

// ---- base ----

// A document full of codes holds eight content groups per code: the field
// table is made when asked for instead of living in every group.
std::vector<QRContentField> CQRContentBase::GetFields() const {
    // The entries point into this object's own strings, so a table may be used only while the
    // group lives.
    std::vector<QRContentField> fields;
    RegisterFields(fields);
    return fields;
}

void CQRContentBase::AddField(std::vector<QRContentField>& out, const std::string& text,
                              int maxBytes, int id) {
    // The table hands out the group's own strings for editing: the group is
    // only const while it is being listed.
    out.push_back({const_cast<std::string*>(&text), maxBytes, id});
}

// A group that registers no fields counts as empty. CQRContents uses this answer to decide whether
// a loaded form is worth keeping.
bool CQRContentBase::HasText() const {
    for (const QRContentField& f : GetFields())
        if (!f.text->empty()) return true;
    return false;
}

// Only registered fields are found: a docomo address inherits m_tel3, but asking it for QRF_TEL3
// gives null.
std::string* CQRContentBase::FindField(int id) const {
    for (const QRContentField& f : GetFields())
        if (f.id == id) return f.text;
    return nullptr;
}

// The strings go out and come in by table position, with no identifier or count beside them.
// Moving, adding or dropping an AddField call therefore shifts everything after it in the record.
void CQRContentBase::Serialize(CArchive& ar) {
    for (QRContentField& f : GetFields()) {
        if (ar.IsStoring()) {
            ar << *f.text;
        } else {
            ar >> *f.text;
        }
    }
}

// Members that the class does not register keep their text, since the table is all this loop sees.
void CQRContentBase::ClearFields() {
    for (QRContentField& f : GetFields())
        f.text->clear();
}

// A class that does not override this shows the notice, which asks for CQRContentBase to be
// extended.
std::string CQRContentBase::BuildText() const {
    return "CQRContentBaseを拡張してください。";
}

std::string CQRContentBase::BuildDisplayText() const {
    return "CQRContentBaseを拡張してください。";
}

// Walks this group's table and looks each identifier up in the other one, so the two may be of
// different classes. A 30-digit TEL1 from an au address (limit 36) arrives in a docomo address
// (limit 24) as its first 24 digits.
void CQRContentBase::CopyFieldsById(const CQRContentBase& other) {
    for (QRContentField& f : GetFields()) {
        const std::string* source = other.FindField(f.id);
        // No such field in the source leaves the own text alone. The pointer test makes copying a
        // group onto itself do nothing, so its texts are not even cut.
        if (!source || source == f.text) continue;
        // Cut at the last whole character so that no half of a double-byte
        // character reaches the phone.
        *f.text = CutToCp932Bytes(*source, static_cast<size_t>(f.maxBytes));
    }
}

// Labels and ids are parallel arrays and must both hold at least count entries. A field that the
// group lacks still gets its line, with nothing after the colon.
std::string CQRContentBase::BuildLabelledLines(const char* const* labels, const int* ids,
                                               int count) const {
    std::string out;
    for (int i = 0; i < count; ++i) {
        const std::string* value = FindField(ids[i]);
        out += labels[i];
        out += ":";
        if (value) out += *value;
        out += kCrLf;
    }
    return out;
}

// ---- plain text ----

void CQRContentText::RegisterFields(std::vector<QRContentField>& out) const {
    AddField(out, m_text, 7089, QRF_TEXT);
}

// ---- address books ----

void CQRContentAuAddr::RegisterFields(std::vector<QRContentField>& out) const {
    // This order is the one stored; the display order is a separate matter and comes from kAuIds.
    AddField(out, m_name, 24, QRF_NAME);
    AddField(out, m_reading, 24, QRF_READING);
    AddField(out, m_tel1, 36, QRF_TEL1);
    AddField(out, m_tel2, 36, QRF_TEL2);
    AddField(out, m_tel3, 36, QRF_TEL3);
    AddField(out, m_mail1, 64, QRF_MAIL1);
    AddField(out, m_mail2, 64, QRF_MAIL2);
    AddField(out, m_mail3, 64, QRF_MAIL3);
    AddField(out, m_memo, 80, QRF_MEMO);
    AddField(out, m_address, 80, QRF_ADDRESS);
}

namespace {
// Empty fields keep their line, so an address without a third number still contains "TEL3:" and a
// line end. The reading travels as NAME2 and the memo comes first.
std::string AuStyleAddress(const CQRContentAddr& a, bool withAddress) {
    std::string s = "MEMORY:" + a.m_memo + kCrLf + "NAME1:" + a.m_name + kCrLf +
                    "NAME2:" + a.m_reading + kCrLf + "TEL1:" + a.m_tel1 + kCrLf +
                    "TEL2:" + a.m_tel2 + kCrLf + "TEL3:" + a.m_tel3 + kCrLf + "MAIL1:" + a.m_mail1 +
                    kCrLf + "MAIL2:" + a.m_mail2 + kCrLf + "MAIL3:" + a.m_mail3 + kCrLf;
    // The Vodafone form registers no address field, so its text leaves this line out.
    if (withAddress) s += "ADD:" + a.m_address + kCrLf;
    return s;
}

// Entry n here names the field in entry n of kAuIds. The address has to stay last, because the
// Vodafone form uses the same arrays and stops after nine entries.
const char* const kAuLabels[] = {"メモ", "名前",    "フリガナ", "TEL1",    "TEL2",
                                 "TEL3", "メール1", "メール2",  "メール3", "住所"};
const int kAuIds[] = {QRF_MEMO, QRF_NAME,  QRF_READING, QRF_TEL1,  QRF_TEL2,
                      QRF_TEL3, QRF_MAIL1, QRF_MAIL2,   QRF_MAIL3, QRF_ADDRESS};
} // namespace

std::string CQRContentAuAddr::BuildText() const {
    return AuStyleAddress(*this, true);
}

std::string CQRContentAuAddr::BuildDisplayText() const {
    return BuildLabelledLines(kAuLabels, kAuIds, 10);
}

void CQRContentVodafoneAddr::RegisterFields(std::vector<QRContentField>& out) const {
    AddField(out, m_name, 24, QRF_NAME);
    AddField(out, m_reading, 24, QRF_READING);
    AddField(out, m_tel1, 24, QRF_TEL1);
    AddField(out, m_tel2, 24, QRF_TEL2);
    AddField(out, m_tel3, 24, QRF_TEL3);
    AddField(out, m_mail1, 64, QRF_MAIL1);
    AddField(out, m_mail2, 64, QRF_MAIL2);
    AddField(out, m_mail3, 64, QRF_MAIL3);
    AddField(out, m_memo, 80, QRF_MEMO);
}

std::string CQRContentVodafoneAddr::BuildText() const {
    return AuStyleAddress(*this, false);
}

std::string CQRContentVodafoneAddr::BuildDisplayText() const {
    // Nine of the ten entries: the address at the end is not part of this form.
    return BuildLabelledLines(kAuLabels, kAuIds, 9);
}

void CQRContentDocomoAddr::RegisterFields(std::vector<QRContentField>& out) const {
    AddField(out, m_name, 24, QRF_NAME);
    AddField(out, m_reading, 24, QRF_READING);
    AddField(out, m_tel1, 24, QRF_TEL1);
    AddField(out, m_tel2, 24, QRF_TEL2);
    AddField(out, m_mail1, 64, QRF_MAIL1);
    AddField(out, m_memo, 80, QRF_MEMO);
}

// Each value is closed by a semicolon and one more closes the record. With only the name "A"
// filled in, the result is "MECARD:N:A;SOUND:;TEL:;TEL-AV:;EMAIL:;NOTE:;;".
std::string CQRContentDocomoAddr::BuildText() const {
    return "MECARD:N:" + m_name + ";SOUND:" + m_reading + ";TEL:" + m_tel1 + ";TEL-AV:" + m_tel2 +
           ";EMAIL:" + m_mail1 + ";NOTE:" + m_memo + ";;";
}

std::string CQRContentDocomoAddr::BuildDisplayText() const {
    static const char* const labels[] = {"名前", "フリガナ", "TEL1", "TEL-AV", "メール", "メモ"};
    static const int ids[] = {QRF_NAME, QRF_READING, QRF_TEL1, QRF_TEL2, QRF_MAIL1, QRF_MEMO};
    return BuildLabelledLines(labels, ids, 6);
}

// ---- mails ----

void CQRContentMail::RegisterFields(std::vector<QRContentField>& out) const {
    // Shared by the three mail forms, which differ in BuildText alone; their limits, record order
    // and display text are therefore the same.
    AddField(out, m_to, 64, QRF_RECIPIENT);
    AddField(out, m_subject, 64, QRF_SUBJECT);
    AddField(out, m_body, 100, QRF_BODY);
}

std::string CQRContentMail::BuildDisplayText() const {
    static const char* const labels[] = {"宛先", "件名", "本文"};
    static const int ids[] = {QRF_RECIPIENT, QRF_SUBJECT, QRF_BODY};
    return BuildLabelledLines(labels, ids, 3);
}

namespace {
std::string AuStyleMail(const CQRContentMail& m) {
    return "MAILTO:" + m.m_to + kCrLf + "SUBJECT:" + m.m_subject + kCrLf + "BODY:" + m.m_body +
           kCrLf;
}
} // namespace

std::string CQRContentAuMail::BuildText() const {
    return AuStyleMail(*this);
}

std::string CQRContentVodafoneMail::BuildText() const {
    return AuStyleMail(*this);
}

// Same closing rule as the docomo address: the first of the two last semicolons ends the body, the
// second the record.
std::string CQRContentDocomoMail::BuildText() const {
    return "MATMSG:TO:" + m_to + ";SUB:" + m_subject + ";BODY:" + m_body + ";;";
}

// ---- bookmark ----

void CQRContentDocomoBookmark::RegisterFields(std::vector<QRContentField>& out) const {
    AddField(out, m_site, 64, QRF_SITE);
    AddField(out, m_url, 100, QRF_URL);
}

std::string CQRContentDocomoBookmark::BuildText() const {
    return "MEBKM:TITLE:" + m_site + ";URL:" + m_url + ";;";
}

std::string CQRContentDocomoBookmark::BuildDisplayText() const {
    static const char* const labels[] = {"サイト名", "URL"};
    static const int ids[] = {QRF_SITE, QRF_URL};
    return BuildLabelledLines(labels, ids, 2);
}

// ---- the set ----

namespace {

// True for kinds 1 to 7. It guards the kind - 1 index into m_forms, so that negative numbers and 8
// or more fall back to the plain text.
bool IsPhoneKind(int kind) {
    return kind > QRK_TEXT && kind < QRK_COUNT;
}

// The class made for a kind must be the one that the typed accessors below cast to. The bookmark
// is the default branch, so a new kind needs a case of its own.
std::unique_ptr<CQRContentBase> MakeForm(int kind) {
    switch (kind) {
    case QRK_AU_ADDR:
        return std::make_unique<CQRContentAuAddr>();
    case QRK_DOCOMO_ADDR:
        return std::make_unique<CQRContentDocomoAddr>();
    case QRK_VODAFONE_ADDR:
        return std::make_unique<CQRContentVodafoneAddr>();
    case QRK_AU_MAIL:
        return std::make_unique<CQRContentAuMail>();
    case QRK_DOCOMO_MAIL:
        return std::make_unique<CQRContentDocomoMail>();
    case QRK_VODAFONE_MAIL:
        return std::make_unique<CQRContentVodafoneMail>();
    default:
        return std::make_unique<CQRContentDocomoBookmark>();
    }
}

// The kinds in the order the object record stores their forms; the plain
// text comes last.
constexpr int kRecordOrder[] = {QRK_AU_ADDR,      QRK_AU_MAIL,         QRK_DOCOMO_ADDR,
                                QRK_DOCOMO_MAIL,  QRK_DOCOMO_BOOKMARK, QRK_VODAFONE_ADDR,
                                QRK_VODAFONE_MAIL};

} // namespace

CQRContents::CQRContents() = default;
CQRContents::~CQRContents() = default;

// The kind must be 1 to 7, which callers check or give as a constant. Just asking through this
// overload creates the form, and from then on HasPhoneForms is true.
CQRContentBase& CQRContents::Form(int kind) {
    std::unique_ptr<CQRContentBase>& form = m_forms[static_cast<size_t>(kind - 1)];
    if (!form) form = MakeForm(kind);
    return *form;
}

// The array is built by the first call and shared by all sets. A reference got while the form was
// absent keeps pointing at the shared empty one, even after this set makes its own form.
const CQRContentBase& CQRContents::Form(int kind) const {
    // Shared empties, never written: every writer goes through the other
    // overload, which makes the code's own form.
    static const std::array<std::unique_ptr<CQRContentBase>, QRK_COUNT - 1> empty = [] {
        std::array<std::unique_ptr<CQRContentBase>, QRK_COUNT - 1> forms;
        for (int k = QRK_AU_ADDR; k < QRK_COUNT; ++k)
            forms[static_cast<size_t>(k - 1)] = MakeForm(k);
        return forms;
    }();
    const size_t i = static_cast<size_t>(kind - 1);
    return m_forms[i] ? *m_forms[i] : *empty[i];
}

// The cast holds because MakeForm builds exactly this class for the kind. Like the six accessors
// after it, this makes the form if it is absent; the const ones further down do not.
CQRContentAuAddr& CQRContents::AuAddr() {
    return static_cast<CQRContentAuAddr&>(Form(QRK_AU_ADDR));
}
CQRContentDocomoAddr& CQRContents::DocomoAddr() {
    return static_cast<CQRContentDocomoAddr&>(Form(QRK_DOCOMO_ADDR));
}
CQRContentVodafoneAddr& CQRContents::VodafoneAddr() {
    return static_cast<CQRContentVodafoneAddr&>(Form(QRK_VODAFONE_ADDR));
}
CQRContentAuMail& CQRContents::AuMail() {
    return static_cast<CQRContentAuMail&>(Form(QRK_AU_MAIL));
}
CQRContentDocomoMail& CQRContents::DocomoMail() {
    return static_cast<CQRContentDocomoMail&>(Form(QRK_DOCOMO_MAIL));
}
CQRContentVodafoneMail& CQRContents::VodafoneMail() {
    return static_cast<CQRContentVodafoneMail&>(Form(QRK_VODAFONE_MAIL));
}
CQRContentDocomoBookmark& CQRContents::DocomoBookmark() {
    return static_cast<CQRContentDocomoBookmark&>(Form(QRK_DOCOMO_BOOKMARK));
}
const CQRContentAuAddr& CQRContents::AuAddr() const {
    return static_cast<const CQRContentAuAddr&>(Form(QRK_AU_ADDR));
}
const CQRContentDocomoAddr& CQRContents::DocomoAddr() const {
    return static_cast<const CQRContentDocomoAddr&>(Form(QRK_DOCOMO_ADDR));
}
const CQRContentVodafoneAddr& CQRContents::VodafoneAddr() const {
    return static_cast<const CQRContentVodafoneAddr&>(Form(QRK_VODAFONE_ADDR));
}
const CQRContentAuMail& CQRContents::AuMail() const {
    return static_cast<const CQRContentAuMail&>(Form(QRK_AU_MAIL));
}
const CQRContentDocomoMail& CQRContents::DocomoMail() const {
    return static_cast<const CQRContentDocomoMail&>(Form(QRK_DOCOMO_MAIL));
}
const CQRContentVodafoneMail& CQRContents::VodafoneMail() const {
    return static_cast<const CQRContentVodafoneMail&>(Form(QRK_VODAFONE_MAIL));
}
const CQRContentDocomoBookmark& CQRContents::DocomoBookmark() const {
    return static_cast<const CQRContentDocomoBookmark&>(Form(QRK_DOCOMO_BOOKMARK));
}

CQRContentBase& CQRContents::GetContent(int kind) {
    return IsPhoneKind(kind) ? Form(kind) : m_text;
}

const CQRContentBase& CQRContents::GetContent(int kind) const {
    return IsPhoneKind(kind) ? Form(kind) : m_text;
}

// Asks whether a form exists, not whether it has text: one that was made and left empty counts
// too.
bool CQRContents::HasPhoneForms() const {
    for (const auto& form : m_forms)
        if (form) return true;
    return false;
}

// Makes all seven forms as a side effect. The pointers remain the property of the set and end with
// ResetAll, with loading, or with an Assign that drops the form.
std::vector<CQRContentBase*> CQRContents::CollectInRecordOrder() {
    std::vector<CQRContentBase*> out;
    for (int kind : kRecordOrder)
        out.push_back(&Form(kind));
    out.push_back(&m_text);
    return out;
}

void CQRContents::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        // The const view selects the Form overload that creates nothing, so saving does not fill
        // the set with empty forms. Absent ones are written as empty strings, which keeps the
        // record layout the same for every code.
        const CQRContents& self = *this;
        for (int kind : kRecordOrder)
            const_cast<CQRContentBase&>(self.Form(kind)).Serialize(ar);
        m_text.Serialize(ar);
        return;
    }
    // Most codes carry only their text: a phone form is kept only when the
    // record fills it, so a document full of codes stays small.
    ResetAll();
    for (int kind : kRecordOrder) {
        // The record has no mark for an empty form, so each one must be read in full to reach the
        // next, even if it is then thrown away.
        std::unique_ptr<CQRContentBase> form = MakeForm(kind);
        form->Serialize(ar);
        if (form->HasText()) m_forms[static_cast<size_t>(kind - 1)] = std::move(form);
    }
    m_text.Serialize(ar);
}

// References and pointers to phone forms are invalid after this; m_text is a member and is merely
// emptied.
void CQRContents::ResetAll() {
    m_text.ClearFields();
    for (auto& form : m_forms)
        form.reset();
}

// A form that the other set lacks is dropped here too, so old text cannot survive. Assigning a set
// to itself changes nothing, as CopyFieldsById skips identical strings.
void CQRContents::Assign(const CQRContents& other) {
    m_text.CopyFieldsById(other.m_text);
    for (int k = QRK_AU_ADDR; k < QRK_COUNT; ++k) {
        if (other.m_forms[static_cast<size_t>(k - 1)])
            Form(k).CopyFieldsById(other.Form(k));
        else
            m_forms[static_cast<size_t>(k - 1)].reset();
    }
}

void CQRContents::AssignKind(int kind, const CQRContentBase& content) {
    // Empty content for an absent form leaves it absent. If the form exists, the copy goes ahead,
    // because empty texts must then overwrite the old ones.
    if (IsPhoneKind(kind) && !m_forms[static_cast<size_t>(kind - 1)] && !content.HasText()) return;
    CQRContentBase& mine = GetContent(kind);
    // Fields are paired by position, not by identifier, so the content should be of the given
    // kind. A docomo address put into an au one would have its mail, the fifth field, land in
    // TEL3.
    const auto theirs = content.GetFields();
    const auto fields = mine.GetFields();
    for (size_t i = 0; i < fields.size() && i < theirs.size(); ++i)
        *fields[i].text = *theirs[i].text;
}

// Used with two kinds of one set: fields known to both are carried and the rest of the target
// stays. From au to docomo address, six fields move; from a mail to the bookmark, none do. Both
// forms exist afterwards, since the non-const GetContent makes them.
void CQRContents::CarryOver(int oldKind, int newKind) {
    if (oldKind == newKind) return;
    GetContent(newKind).CopyFieldsById(GetContent(oldKind));
}
