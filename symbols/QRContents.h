#pragma once
// The eight payloads of a QR object: plain text and the phone formats of the
// carriers (address books, mails, a bookmark). Fields are kept as UTF-8; their
// maximum lengths count Shift-JIS bytes, which is what the phones receive.
#include <array>
#include <memory>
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
    // Lists the group's fields, in record order, into out.
    virtual void RegisterFields(std::vector<QRContentField>&) const {}

    static void AddField(std::vector<QRContentField>& out, const std::string& text, int maxBytes,
                         int id);
    // Made when asked for: eight groups per code would otherwise each keep
    // a table of their own.
    std::vector<QRContentField> GetFields() const;
    bool HasText() const;
    // Field text by identifier; null when this payload has no such field.
    std::string* FindField(int id) const;

protected:
    // One line "label:value" CR LF per field, in table order.
    std::string BuildLabelledLines(const char* const* labels, const int* ids, int count) const;
};

class CQRContentText : public CQRContentBase {
    DECLARE_DYNAMIC(CQRContentText)
public:
    CQRContentText() = default;
    std::string BuildText() const override { return m_text; }
    std::string BuildDisplayText() const override { return m_text; }
    void RegisterFields(std::vector<QRContentField>& out) const override;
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
    CQRContentAuAddr() = default;
    std::string BuildText() const override;
    std::string BuildDisplayText() const override;
    void RegisterFields(std::vector<QRContentField>& out) const override;
};

class CQRContentDocomoAddr : public CQRContentAddr {
    DECLARE_DYNAMIC(CQRContentDocomoAddr)
public:
    CQRContentDocomoAddr() = default;
    std::string BuildText() const override;
    std::string BuildDisplayText() const override;
    void RegisterFields(std::vector<QRContentField>& out) const override;
};

class CQRContentVodafoneAddr : public CQRContentAddr {
    DECLARE_DYNAMIC(CQRContentVodafoneAddr)
public:
    CQRContentVodafoneAddr() = default;
    std::string BuildText() const override;
    std::string BuildDisplayText() const override;
    void RegisterFields(std::vector<QRContentField>& out) const override;
};

class CQRContentMail : public CQRContentBase {
    DECLARE_DYNAMIC(CQRContentMail)
public:
    std::string BuildDisplayText() const override;
    void RegisterFields(std::vector<QRContentField>& out) const override;
    std::string m_to, m_subject, m_body;
};

// The au and Vodafone phones read the same mail form.
class CQRContentAuMail : public CQRContentMail {
    DECLARE_DYNAMIC(CQRContentAuMail)
public:
    CQRContentAuMail() = default;
    std::string BuildText() const override;
};

class CQRContentDocomoMail : public CQRContentMail {
    DECLARE_DYNAMIC(CQRContentDocomoMail)
public:
    CQRContentDocomoMail() = default;
    std::string BuildText() const override;
};

class CQRContentVodafoneMail : public CQRContentMail {
    DECLARE_DYNAMIC(CQRContentVodafoneMail)
public:
    CQRContentVodafoneMail() = default;
    std::string BuildText() const override;
};

class CQRContentDocomo : public CQRContentBase {
    DECLARE_DYNAMIC(CQRContentDocomo)
};

class CQRContentDocomoBookmark : public CQRContentDocomo {
    DECLARE_DYNAMIC(CQRContentDocomoBookmark)
public:
    CQRContentDocomoBookmark() = default;
    std::string BuildText() const override;
    std::string BuildDisplayText() const override;
    void RegisterFields(std::vector<QRContentField>& out) const override;
    std::string m_site, m_url;
};

class CQRContents {
public:
    CQRContents();
    virtual ~CQRContents();
    CQRContents(const CQRContents&) = delete;
    CQRContents& operator=(const CQRContents&) = delete;

    virtual void Serialize(CArchive& ar);
    // Kind 0-7; any other number gives the plain text.
    CQRContentBase& GetContent(int kind);
    const CQRContentBase& GetContent(int kind) const;
    void ResetAll();
    // Every payload takes the fields of the same kind in the other set, cut to
    // its maxima.
    void Assign(const CQRContents& other);
    // Copies one payload's texts unchanged.
    void AssignKind(int kind, const CQRContentBase& content);
    void CarryOver(int oldKind, int newKind);
    // The payloads in the order the object record stores them.
    std::vector<CQRContentBase*> CollectInRecordOrder();

    // The phone forms: each made when first written; read while absent it
    // is empty.
    CQRContentAuAddr& AuAddr();
    CQRContentDocomoAddr& DocomoAddr();
    CQRContentVodafoneAddr& VodafoneAddr();
    CQRContentAuMail& AuMail();
    CQRContentDocomoMail& DocomoMail();
    CQRContentVodafoneMail& VodafoneMail();
    CQRContentDocomoBookmark& DocomoBookmark();
    const CQRContentAuAddr& AuAddr() const;
    const CQRContentDocomoAddr& DocomoAddr() const;
    const CQRContentVodafoneAddr& VodafoneAddr() const;
    const CQRContentAuMail& AuMail() const;
    const CQRContentDocomoMail& DocomoMail() const;
    const CQRContentVodafoneMail& VodafoneMail() const;
    const CQRContentDocomoBookmark& DocomoBookmark() const;
    bool HasPhoneForms() const;

    CQRContentText m_text;

private:
    CQRContentBase& Form(int kind);
    const CQRContentBase& Form(int kind) const;
    // Kinds 1-7, each made when first written.
    std::array<std::unique_ptr<CQRContentBase>, QRK_COUNT - 1> m_forms;
};
