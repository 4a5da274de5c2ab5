#pragma once
// The eight payloads of a QR object: plain text and the phone formats of the
// carriers (address books, mails, a bookmark). Fields are kept as UTF-8; their
// maximum lengths count Shift-JIS bytes, which is what the phones receive.
#include <string>
#include <vector>

#include "platform/archive/Object.h"

class CArchive;

enum QRFieldId {
    QRF_NAME = 1,
    QRF_READING = 2,
    QRF_MAIL1 = 3,
    QRF_MAIL2 = 4,
    QRF_MAIL3 = 5,
    QRF_TEL1 = 6,
    QRF_TEL2 = 7,
    QRF_TEL3 = 8,
    QRF_MEMO = 9,
    QRF_ADDRESS = 10,
    QRF_RECIPIENT = 11,
    QRF_SUBJECT = 12,
    QRF_BODY = 13,
    QRF_URL = 14,
    QRF_SITE = 15,
    QRF_TEXT = 16,
};

enum QRKind {
    QRK_TEXT = 0,
    QRK_AU_ADDR = 1,
    QRK_DOCOMO_ADDR = 2,
    QRK_VODAFONE_ADDR = 3,
    QRK_AU_MAIL = 4,
    QRK_DOCOMO_MAIL = 5,
    QRK_VODAFONE_MAIL = 6,
    QRK_DOCOMO_BOOKMARK = 7,
    QRK_COUNT = 8,
};

struct QRContentField {
    std::string* text;
    int maxBytes;
    int id;
};

class CQRContentBase : public CObject {
    DECLARE_DYNAMIC(CQRContentBase)
public:
    CQRContentBase() = default;
    CQRContentBase(const CQRContentBase&) = delete;
    CQRContentBase& operator=(const CQRContentBase&) = delete;

    void Serialize(CArchive& ar) override;
    virtual void ClearFields();
    virtual std::string BuildText() const;
    virtual std::string BuildDisplayText() const;
    // Takes the text of every field that the other payload has under the same
    // identifier, cut to this field's maximum; other fields keep their text.
    virtual void CopyFieldsById(const CQRContentBase& other);
    virtual void RegisterFields() {}

    void InitFields();
    void AddField(std::string& text, int maxBytes, int id);
    const std::vector<QRContentField>& GetFields() const { return m_fields; }
    // Field text by identifier; null when this payload has no such field.
    std::string* FindField(int id) const;

protected:
    // One line "label:value" CR LF per field, in table order.
    std::string BuildLabelledLines(const char* const* labels, const int* ids, int count) const;

private:
    std::vector<QRContentField> m_fields;
};

class CQRContentText : public CQRContentBase {
    DECLARE_DYNAMIC(CQRContentText)
public:
    CQRContentText() { InitFields(); }
    std::string BuildText() const override { return m_text; }
    std::string BuildDisplayText() const override { return m_text; }
    void RegisterFields() override;
    std::string m_text;
};

class CQRContentAddr : public CQRContentBase {
    DECLARE_DYNAMIC(CQRContentAddr)
public:
    std::string m_name, m_reading, m_tel1, m_tel2, m_tel3, m_mail1, m_mail2, m_mail3, m_memo,
        m_address;
};

class CQRContentAuAddr : public CQRContentAddr {
    DECLARE_DYNAMIC(CQRContentAuAddr)
public:
    CQRContentAuAddr() { InitFields(); }
    std::string BuildText() const override;
    std::string BuildDisplayText() const override;
    void RegisterFields() override;
};

class CQRContentDocomoAddr : public CQRContentAddr {
    DECLARE_DYNAMIC(CQRContentDocomoAddr)
public:
    CQRContentDocomoAddr() { InitFields(); }
    std::string BuildText() const override;
    std::string BuildDisplayText() const override;
    void RegisterFields() override;
};

class CQRContentVodafoneAddr : public CQRContentAddr {
    DECLARE_DYNAMIC(CQRContentVodafoneAddr)
public:
    CQRContentVodafoneAddr() { InitFields(); }
    std::string BuildText() const override;
    std::string BuildDisplayText() const override;
    void RegisterFields() override;
};

class CQRContentMail : public CQRContentBase {
    DECLARE_DYNAMIC(CQRContentMail)
public:
    std::string BuildDisplayText() const override;
    void RegisterFields() override;
    std::string m_to, m_subject, m_body;
};

// The au and Vodafone phones read the same mail form.
class CQRContentAuMail : public CQRContentMail {
    DECLARE_DYNAMIC(CQRContentAuMail)
public:
    CQRContentAuMail() { InitFields(); }
    std::string BuildText() const override;
};

class CQRContentDocomoMail : public CQRContentMail {
    DECLARE_DYNAMIC(CQRContentDocomoMail)
public:
    CQRContentDocomoMail() { InitFields(); }
    std::string BuildText() const override;
};

class CQRContentVodafoneMail : public CQRContentMail {
    DECLARE_DYNAMIC(CQRContentVodafoneMail)
public:
    CQRContentVodafoneMail() { InitFields(); }
    std::string BuildText() const override;
};

class CQRContentDocomo : public CQRContentBase {
    DECLARE_DYNAMIC(CQRContentDocomo)
};

class CQRContentDocomoBookmark : public CQRContentDocomo {
    DECLARE_DYNAMIC(CQRContentDocomoBookmark)
public:
    CQRContentDocomoBookmark() { InitFields(); }
    std::string BuildText() const override;
    std::string BuildDisplayText() const override;
    void RegisterFields() override;
    std::string m_site, m_url;
};

class CQRContents {
public:
    CQRContents() = default;
    virtual ~CQRContents() = default;
    CQRContents(const CQRContents&) = delete;
    CQRContents& operator=(const CQRContents&) = delete;

    virtual void Serialize(CArchive& ar);
    // Kind 0-7; any other number gives the plain text.
    CQRContentBase& GetContent(int kind);
    const CQRContentBase& GetContent(int kind) const;
    void ResetAll();
    void ClearAllEditors();
    // Every payload takes the fields of the same kind in the other set, cut to
    // its maxima.
    void Assign(const CQRContents& other);
    // Copies one payload's texts unchanged.
    void AssignKind(int kind, const CQRContentBase& content);
    void CarryOver(int oldKind, int newKind);
    // The payloads in the order the object record stores them.
    std::vector<CQRContentBase*> CollectInRecordOrder();

    CQRContentText m_text;
    CQRContentAuAddr m_auAddr;
    CQRContentDocomoAddr m_docomoAddr;
    CQRContentVodafoneAddr m_vodafoneAddr;
    CQRContentAuMail m_auMail;
    CQRContentDocomoMail m_docomoMail;
    CQRContentVodafoneMail m_vodafoneMail;
    CQRContentDocomoBookmark m_docomoBookmark;
};
