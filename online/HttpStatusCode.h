#pragma once
// The result of one download: the HTTP status, 0 when no request was made or
// the transfer did not end properly.
class CHttpStatusCode {
public:
    CHttpStatusCode() = default;
    explicit CHttpStatusCode(int status) : m_nStatus(status) {}
    virtual ~CHttpStatusCode() = default;

    // 200, 201, 202 and 304 only; other 2xx codes are not.
    bool IsSuccess() const {
        return m_nStatus == 200 || m_nStatus == 201 || m_nStatus == 202 || m_nStatus == 304;
    }
    int GetStatus() const { return m_nStatus; }

    int m_nStatus = 0;
};
