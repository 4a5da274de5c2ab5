/*
 * Packs a message, given as text or as a string id, into a ModalRequest and returns what RunModal
 * answers. Button sets are worked out separately from the type flags. For file errors, the text is
 * joined from a resource string, the path and an optional reason, and an exception can be turned
 * into words of the kind that reason takes.
 */
#include "platform/ui/dialogs/MessageBox.h"

#include "platform/archive/Exception.h"
#include "platform/ui/Resources.h"
#include "platform/ui/dialogs/ModalResponder.h"

#include <cstdio>
#include <cstring>

// The last value of each set is IDCANCEL where that button exists, IDOK for the lone OK, and 0
// where the set has neither.
MessageBoxButtons GetMessageBoxButtons(UINT type) {
    MessageBoxButtons b{{IDOK, 0, 0}, 1, IDOK, IDOK};
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        b = {{IDOK, IDCANCEL, 0}, 2, IDOK, IDCANCEL};
        break;
    case MB_ABORTRETRYIGNORE:
        b = {{IDABORT, IDRETRY, IDIGNORE}, 3, IDABORT, 0};
        break;
    case MB_YESNOCANCEL:
        b = {{IDYES, IDNO, IDCANCEL}, 3, IDYES, IDCANCEL};
        break;
    case MB_YESNO:
        b = {{IDYES, IDNO, 0}, 2, IDYES, 0};
        break;
    case MB_RETRYCANCEL:
        b = {{IDRETRY, IDCANCEL, 0}, 2, IDRETRY, IDCANCEL};
        break;
    default:
        break; // MB_OK and types this platform does not know: one OK button
    }
    // The default-button bits count from zero once shifted: MB_DEFBUTTON2 (0x100) gives 1, so
    // MB_YESNO defaults to IDNO. An index past the set, such as MB_DEFBUTTON3 with MB_YESNO,
    // leaves the first button as default.
    const int index = static_cast<int>((type & MB_DEFMASK) >> 8);
    if (index < b.count) {
        b.defaultId = b.ids[index];
    }
    return b;
}

int AfxMessageBox(const std::string& text, UINT type, UINT helpId) {
    ModalRequest request;
    request.kind = ModalKind::MessageBox;
    request.id = 0;
    request.text = text;
    request.type = type;
    request.helpId = helpId;
    return RunModal(request);
}

int MessageBoxWithCaption(const std::string& text, const std::string& caption, UINT type) {
    ModalRequest request;
    request.kind = ModalKind::MessageBox;
    request.text = text;
    request.caption = caption;
    request.type = type;
    return RunModal(request);
}

std::string FileMessageText(UINT stringId, const std::string& path, const std::string& reason) {
    std::string text = LoadResourceString(stringId);
    // Only the first %1 is replaced, and an empty path still removes it. Without a placeholder the
    // path goes on its own line.
    if (const size_t at = text.find("%1"); at != std::string::npos)
        text.replace(at, 2, path);
    else if (!path.empty())
        text.append("\n").append(path);
    if (!reason.empty()) text.append("\n").append(reason);
    return text;
}

int FileMessageBox(UINT stringId, const std::string& path, UINT type, const std::string& reason) {
    ModalRequest request;
    request.kind = ModalKind::MessageBox;
    // The box keeps its string id although its text carries the file name.
    request.id = stringId;
    request.text = FileMessageText(stringId, path, reason);
    request.type = type;
    request.helpId = stringId;
    request.file = path;
    return RunModal(request);
}

// A null or unrelated exception fails both casts and gives an empty string, which FileMessageText
// leaves out.
std::string DescribeLoadFailure(const CException* e) {
    if (const auto* fe = dynamic_cast<const CFileException*>(e)) {
        // The system's own words for why, where the system said no.
        if (fe->m_lOsError > 0) return std::strerror(int(fe->m_lOsError));
        if (fe->m_cause == CFileException::endOfFile) return LoadResourceString(IDP_FILE_CUT_SHORT);
        return {};
    }
    if (const auto* ae = dynamic_cast<const CArchiveException*>(e)) {
        if (ae->m_cause == CArchiveException::endOfFile)
            return LoadResourceString(IDP_FILE_CUT_SHORT);
        // Every archive cause except none and endOfFile reads as damage.
        if (ae->m_cause != CArchiveException::none) return LoadResourceString(IDP_FILE_DAMAGED);
    }
    return {};
}

int AfxMessageBox(UINT stringId, UINT type, UINT helpId) {
    ModalRequest request;
    request.kind = ModalKind::MessageBox;
    request.id = stringId;
    request.text = LoadResourceString(stringId);
    // A string that exists but is empty is not reported; either way the box still runs.
    if (request.text.empty() && !HasResourceString(stringId)) {
        // The id check over the sources keeps this from happening; say which
        // id it was rather than showing an unexplained empty box silently.
        std::fprintf(stderr, "AfxMessageBox: no string %u in the resources\n", stringId);
    }
    request.type = type;
    // A help id of -1 stands for the string id; 0 is passed on unchanged.
    request.helpId = helpId == static_cast<UINT>(-1) ? stringId : helpId;
    return RunModal(request);
}
