#pragma once
// The program's own exception: a string-table id and its text (the table's
// text followed by an optional extra text). Drawing code throws it with
// id 879 when a GDI object cannot be created.
#include <string>

#include "platform/archive/Exception.h"
#include "platform/core/WinTypes.h"
#include "resources/lumora/LumoraIds.h"

class CVRNException : public CException {
    DECLARE_DYNAMIC(CVRNException)
public:
    // Id 0 gives an empty text; otherwise the text of that string id, with
    // the extra text appended when one is given.
    explicit CVRNException(UINT id = 0, const char* extra = nullptr);

    virtual std::string GetMessageText() const { return m_text; }
    virtual UINT GetMessageId() const { return m_id; }

    // FALSE for id 0 (and for no room at all); else copies at most size - 1
    // bytes of the text, ending on a whole character, with a terminating NUL.
    // The help context is not set.
    BOOL GetErrorMessage(char* buffer, UINT size, UINT* helpContext = nullptr) const;
    BOOL GetErrorMessage(std::string& message) const override;

private:
    UINT m_id;
    std::string m_text;
};
