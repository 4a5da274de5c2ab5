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
const char kCrLf[] = "\r\n";
} // namespace

// ---- base ----

void CQRContentBase::InitFields()
{
    m_fields.clear();
    RegisterFields();
}

void CQRContentBase::AddField(std::string& text, int maxBytes, int id)
{
    m_fields.push_back({&text, maxBytes, id});
}

std::string* CQRContentBase::FindField(int id) const
{
    for (const QRContentField& f : m_fields)
        if (f.id == id) return f.text;
    return nullptr;
}

void CQRContentBase::Serialize(CArchive& ar)
{
    for (QRContentField& f : m_fields) {
        if (ar.IsStoring()) {
            ar << *f.text;
        } else {
            ar >> *f.text;
        }
    }
}

void CQRContentBase::ClearFields()
{
    for (QRContentField& f : m_fields) f.text->clear();
}

std::string CQRContentBase::BuildText() const { return "CQRContentBaseを拡張してください。"; }

std::string CQRContentBase::BuildDisplayText() const { return "CQRContentBaseを拡張してください。"; }

void CQRContentBase::CopyFieldsById(const CQRContentBase& other)
{
    for (QRContentField& f : m_fields) {
        const std::string* source = other.FindField(f.id);
        if (!source || source == f.text) continue;
        // Cut at the last whole character so that no half of a double-byte
        // character reaches the phone.
        *f.text = CutToCp932Bytes(*source, static_cast<size_t>(f.maxBytes));
    }
}

std::string CQRContentBase::BuildLabelledLines(const char* const* labels, const int* ids,
                                               int count) const
{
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

void CQRContentText::RegisterFields() { AddField(m_text, 7089, QRF_TEXT); }

// ---- address books ----

void CQRContentAuAddr::RegisterFields()
{
    AddField(m_name, 24, QRF_NAME);
    AddField(m_reading, 24, QRF_READING);
    AddField(m_tel1, 36, QRF_TEL1);
    AddField(m_tel2, 36, QRF_TEL2);
    AddField(m_tel3, 36, QRF_TEL3);
    AddField(m_mail1, 64, QRF_MAIL1);
    AddField(m_mail2, 64, QRF_MAIL2);
    AddField(m_mail3, 64, QRF_MAIL3);
    AddField(m_memo, 80, QRF_MEMO);
    AddField(m_address, 80, QRF_ADDRESS);
}

namespace {
std::string AuStyleAddress(const CQRContentAddr& a, bool withAddress)
{
    std::string s = "MEMORY:" + a.m_memo + kCrLf + "NAME1:" + a.m_name + kCrLf + "NAME2:" +
                    a.m_reading + kCrLf + "TEL1:" + a.m_tel1 + kCrLf + "TEL2:" + a.m_tel2 + kCrLf +
                    "TEL3:" + a.m_tel3 + kCrLf + "MAIL1:" + a.m_mail1 + kCrLf + "MAIL2:" +
                    a.m_mail2 + kCrLf + "MAIL3:" + a.m_mail3 + kCrLf;
    if (withAddress) s += "ADD:" + a.m_address + kCrLf;
    return s;
}

const char* const kAuLabels[] = {"メモ",    "名前",    "フリガナ", "TEL1",    "TEL2",
                                 "TEL3",    "メール1", "メール2",  "メール3", "住所"};
const int kAuIds[] = {QRF_MEMO, QRF_NAME,  QRF_READING, QRF_TEL1,  QRF_TEL2,
                      QRF_TEL3, QRF_MAIL1, QRF_MAIL2,   QRF_MAIL3, QRF_ADDRESS};
} // namespace

std::string CQRContentAuAddr::BuildText() const { return AuStyleAddress(*this, true); }

std::string CQRContentAuAddr::BuildDisplayText() const
{
    return BuildLabelledLines(kAuLabels, kAuIds, 10);
}

void CQRContentVodafoneAddr::RegisterFields()
{
    AddField(m_name, 24, QRF_NAME);
    AddField(m_reading, 24, QRF_READING);
    AddField(m_tel1, 24, QRF_TEL1);
    AddField(m_tel2, 24, QRF_TEL2);
    AddField(m_tel3, 24, QRF_TEL3);
    AddField(m_mail1, 64, QRF_MAIL1);
    AddField(m_mail2, 64, QRF_MAIL2);
    AddField(m_mail3, 64, QRF_MAIL3);
    AddField(m_memo, 80, QRF_MEMO);
}

std::string CQRContentVodafoneAddr::BuildText() const { return AuStyleAddress(*this, false); }

std::string CQRContentVodafoneAddr::BuildDisplayText() const
{
    return BuildLabelledLines(kAuLabels, kAuIds, 9);
}

void CQRContentDocomoAddr::RegisterFields()
{
    AddField(m_name, 24, QRF_NAME);
    AddField(m_reading, 24, QRF_READING);
    AddField(m_tel1, 24, QRF_TEL1);
    AddField(m_tel2, 24, QRF_TEL2);
    AddField(m_mail1, 64, QRF_MAIL1);
    AddField(m_memo, 80, QRF_MEMO);
}

std::string CQRContentDocomoAddr::BuildText() const
{
    return "MECARD:N:" + m_name + ";SOUND:" + m_reading + ";TEL:" + m_tel1 + ";TEL-AV:" + m_tel2 +
           ";EMAIL:" + m_mail1 + ";NOTE:" + m_memo + ";;";
}

std::string CQRContentDocomoAddr::BuildDisplayText() const
{
    static const char* const labels[] = {"名前", "フリガナ", "TEL1", "TEL-AV", "メール", "メモ"};
    static const int ids[] = {QRF_NAME, QRF_READING, QRF_TEL1, QRF_TEL2, QRF_MAIL1, QRF_MEMO};
    return BuildLabelledLines(labels, ids, 6);
}

// ---- mails ----

void CQRContentMail::RegisterFields()
{
    AddField(m_to, 64, QRF_RECIPIENT);
    AddField(m_subject, 64, QRF_SUBJECT);
    AddField(m_body, 100, QRF_BODY);
}

std::string CQRContentMail::BuildDisplayText() const
{
    static const char* const labels[] = {"宛先", "件名", "本文"};
    static const int ids[] = {QRF_RECIPIENT, QRF_SUBJECT, QRF_BODY};
    return BuildLabelledLines(labels, ids, 3);
}

namespace {
std::string AuStyleMail(const CQRContentMail& m)
{
    return "MAILTO:" + m.m_to + kCrLf + "SUBJECT:" + m.m_subject + kCrLf + "BODY:" + m.m_body +
           kCrLf;
}
} // namespace

std::string CQRContentAuMail::BuildText() const { return AuStyleMail(*this); }

std::string CQRContentVodafoneMail::BuildText() const { return AuStyleMail(*this); }

std::string CQRContentDocomoMail::BuildText() const
{
    return "MATMSG:TO:" + m_to + ";SUB:" + m_subject + ";BODY:" + m_body + ";;";
}

// ---- bookmark ----

void CQRContentDocomoBookmark::RegisterFields()
{
    AddField(m_site, 64, QRF_SITE);
    AddField(m_url, 100, QRF_URL);
}

std::string CQRContentDocomoBookmark::BuildText() const
{
    return "MEBKM:TITLE:" + m_site + ";URL:" + m_url + ";;";
}

std::string CQRContentDocomoBookmark::BuildDisplayText() const
{
    static const char* const labels[] = {"サイト名", "URL"};
    static const int ids[] = {QRF_SITE, QRF_URL};
    return BuildLabelledLines(labels, ids, 2);
}

// ---- the set ----

CQRContentBase& CQRContents::GetContent(int kind)
{
    switch (kind) {
    case QRK_AU_ADDR: return m_auAddr;
    case QRK_DOCOMO_ADDR: return m_docomoAddr;
    case QRK_VODAFONE_ADDR: return m_vodafoneAddr;
    case QRK_AU_MAIL: return m_auMail;
    case QRK_DOCOMO_MAIL: return m_docomoMail;
    case QRK_VODAFONE_MAIL: return m_vodafoneMail;
    case QRK_DOCOMO_BOOKMARK: return m_docomoBookmark;
    default: return m_text;
    }
}

const CQRContentBase& CQRContents::GetContent(int kind) const
{
    return const_cast<CQRContents*>(this)->GetContent(kind);
}

std::vector<CQRContentBase*> CQRContents::CollectInRecordOrder()
{
    return {&m_auAddr,       &m_auMail,       &m_docomoAddr, &m_docomoMail, &m_docomoBookmark,
            &m_vodafoneAddr, &m_vodafoneMail, &m_text};
}

void CQRContents::Serialize(CArchive& ar)
{
    if (ar.IsLoading()) ResetAll();
    for (CQRContentBase* c : CollectInRecordOrder()) c->Serialize(ar);
}

void CQRContents::ResetAll()
{
    for (int k = 0; k < QRK_COUNT; ++k) GetContent(k).ClearFields();
}

void CQRContents::ClearAllEditors()
{
    for (int k = 0; k < QRK_COUNT; ++k) GetContent(k).InitFields();
}

void CQRContents::Assign(const CQRContents& other)
{
    for (int k = 0; k < QRK_COUNT; ++k) GetContent(k).CopyFieldsById(other.GetContent(k));
}

void CQRContents::AssignKind(int kind, const CQRContentBase& content)
{
    CQRContentBase& mine = GetContent(kind);
    const auto& theirs = content.GetFields();
    const auto& fields = mine.GetFields();
    for (size_t i = 0; i < fields.size() && i < theirs.size(); ++i) *fields[i].text = *theirs[i].text;
}

void CQRContents::CarryOver(int oldKind, int newKind)
{
    if (oldKind == newKind) return;
    GetContent(newKind).CopyFieldsById(GetContent(oldKind));
}
