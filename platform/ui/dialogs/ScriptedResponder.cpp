/*
 * Plays a script against modal requests. The Answer methods queue steps, each with the request it
 * expects and a handler that gives the answer; Respond compares a request with the front step
 * alone, consumes that step on a match and otherwise gives a default answer. One mutex guards the
 * queue, the record of shown requests and the list of problems, and it is released while a handler
 * runs. Steps still queued count as problems, so Problems is meant for the end of a run.
 */
#include "platform/ui/dialogs/ScriptedResponder.h"

#include "platform/ui/dialogs/MessageBox.h"

#include <utility>

std::string AnswerName(int answer) {
    switch (answer) {
    case 0:
        return "nothing";
    case IDOK:
        return "OK";
    case IDCANCEL:
        return "Cancel";
    case IDABORT:
        return "Abort";
    case IDRETRY:
        return "Retry";
    case IDIGNORE:
        return "Ignore";
    case IDYES:
        return "Yes";
    case IDNO:
        return "No";
    case IDCLOSE:
        return "Close";
    case IDHELP:
        return "Help";
    default:
        return std::to_string(answer);
    }
}

// A message box goes by its string id when that is not 0, otherwise by its text: id 0, text
// "Save?", an unscripted IDNO gives: message "Save?" was shown, answered No (unscripted).
std::string ShownModal::Describe() const {
    std::string what;
    if (kind == ModalKind::Dialog) {
        what = "dialog " + std::to_string(id);
    } else if (kind == ModalKind::Menu) {
        what = "menu";
    } else if (kind == ModalKind::FileDialog) {
        what = "file dialog \"" + text + "\"";
    } else if (kind == ModalKind::PrintDialog) {
        what = "print dialog \"" + text + "\"";
    } else if (id != 0) {
        what = "message " + std::to_string(id);
    } else {
        what = "message \"" + text + "\"";
    }
    // Respond cuts this text at " was shown", so the two wordings must change together.
    return what + " was shown, answered " + AnswerName(answer) + (scripted ? "" : " (unscripted)");
}

std::string ScriptedResponder::Step::Describe() const {
    if (kind == ModalKind::Dialog) {
        return "dialog " + std::to_string(id);
    }
    if (kind == ModalKind::Menu) return "menu";
    if (kind == ModalKind::FileDialog) return "file dialog";
    if (kind == ModalKind::PrintDialog) return "print dialog";
    return byText ? "message \"" + text + "\"" : "message " + std::to_string(id);
}

// Wraps a fixed answer as a handler, so that Respond has just one form of step to run.
static ScriptedResponder::Handler Constant(int answer) {
    return [answer](const ModalRequest&) { return answer; };
}

ScriptedResponder& ScriptedResponder::AnswerMessage(UINT stringId, int answer) {
    std::lock_guard lock(m_lock);
    m_steps.push_back({ModalKind::MessageBox, stringId, false, {}, Constant(answer)});
    return *this;
}

// The id stays 0 and byText makes Matches compare the whole text, letter case included.
ScriptedResponder& ScriptedResponder::AnswerText(std::string text, int answer) {
    std::lock_guard lock(m_lock);
    m_steps.push_back({ModalKind::MessageBox, 0, true, std::move(text), Constant(answer)});
    return *this;
}

// Takes no lock itself: the overload it calls does, and a std::mutex must not be locked twice by
// one thread.
ScriptedResponder& ScriptedResponder::AnswerDialog(UINT templateId, int answer) {
    return AnswerDialog(templateId, Constant(answer));
}

ScriptedResponder& ScriptedResponder::AnswerDialog(UINT templateId, Handler handler) {
    std::lock_guard lock(m_lock);
    m_steps.push_back({ModalKind::Dialog, templateId, false, {}, std::move(handler)});
    return *this;
}

ScriptedResponder& ScriptedResponder::AnswerMenu(UINT command) {
    std::lock_guard lock(m_lock);
    m_steps.push_back({ModalKind::Menu, 0, false, {}, Constant(static_cast<int>(command))});
    return *this;
}

ScriptedResponder& ScriptedResponder::AnswerFileDialog(Handler handler) {
    std::lock_guard lock(m_lock);
    m_steps.push_back({ModalKind::FileDialog, 0, false, {}, std::move(handler)});
    return *this;
}

ScriptedResponder& ScriptedResponder::AnswerNext(Handler handler) {
    std::lock_guard lock(m_lock);
    // A step of no particular kind: marked by an empty text match on any request.
    Step step{ModalKind::MessageBox, static_cast<UINT>(-1), false, {}, std::move(handler)};
    m_steps.push_back(std::move(step));
    return *this;
}

bool ScriptedResponder::Matches(const Step& step, const ModalRequest& request) const {
    // Tested before the kinds are compared, because the wildcard is stored as a MessageBox step
    // and would otherwise turn down dialogs and menus.
    if (step.kind == ModalKind::MessageBox && step.id == static_cast<UINT>(-1) && !step.byText) {
        return true; // AnswerNext
    }
    if (step.kind != request.kind) {
        return false;
    }
    if (step.kind == ModalKind::Menu || step.kind == ModalKind::FileDialog ||
        step.kind == ModalKind::PrintDialog)
        return true;
    return step.byText ? step.text == request.text : step.id == request.id;
}

int ScriptedResponder::Respond(const ModalRequest& request) {
    Handler handler;
    size_t index;
    {
        std::lock_guard lock(m_lock);
        bool scripted = false;
        if (!m_steps.empty()) {
            if (Matches(m_steps.front(), request)) {
                // Moved out first, since pop_front destroys the step that holds it.
                handler = std::move(m_steps.front().handler);
                m_steps.pop_front();
                scripted = true;
            } else {
                // Built only for its wording: a dialog with id 130 reads "dialog 130 was shown,
                // answered nothing (unscripted)" and is cut to "dialog 130".
                ShownModal probe{request.kind, request.id,     request.text,
                                 request.type, request.helpId, 0,
                                 false,        request.file,   request.fromWorker};
                std::string shown = probe.Describe();
                shown = shown.substr(0, shown.find(" was shown"));
                m_problems.push_back("expected " + m_steps.front().Describe() + ", but " + shown +
                                     " was shown");
            }
        }
        // Recorded with answer 0 before the handler runs, so requests the handler causes are
        // listed after this one. An index is kept rather than a reference, because those requests
        // may make the vector reallocate; it holds as long as records are only appended.
        index = m_shown.size();
        m_shown.push_back({request.kind, request.id, request.text, request.type, request.helpId, 0,
                           scripted, request.file, request.fromWorker});
    }

    int answer;
    // An empty handler means that no step matched, or that the matching step was given an empty
    // function; both fall through to the defaults.
    if (handler) {
        // Outside the lock: a handler may press a dialog's button, and that
        // may ask questions of its own.
        answer = handler(request);
    } else if (request.kind == ModalKind::Dialog || request.kind == ModalKind::FileDialog ||
               request.kind == ModalKind::PrintDialog) {
        answer = IDCANCEL;
    } else if (request.kind == ModalKind::Menu) {
        answer = 0;
    } else {
        answer = GetMessageBoxButtons(request.type).defaultId;
    }

    std::lock_guard lock(m_lock);
    m_shown[index].answer = answer;
    return answer;
}

// Returns a copy, so the caller can walk it without holding the lock.
std::vector<ShownModal> ScriptedResponder::Shown() const {
    std::lock_guard lock(m_lock);
    return m_shown;
}

std::vector<UINT> ScriptedResponder::ShownMessageIds() const {
    std::lock_guard lock(m_lock);
    std::vector<UINT> ids;
    for (const auto& s : m_shown) {
        if (s.kind == ModalKind::MessageBox) {
            ids.push_back(s.id);
        }
    }
    return ids;
}

size_t ScriptedResponder::PendingSteps() const {
    std::lock_guard lock(m_lock);
    return m_steps.size();
}

// Reports waiting steps without consuming them. A mismatched step stays at the front, so if
// nothing matches it later it appears twice: as a mismatch and as never shown.
std::vector<std::string> ScriptedResponder::Problems() const {
    std::lock_guard lock(m_lock);
    std::vector<std::string> problems = m_problems;
    for (const auto& step : m_steps) {
        problems.push_back("expected " + step.Describe() + ", but it was never shown");
    }
    return problems;
}

void ScriptedResponder::Clear() {
    std::lock_guard lock(m_lock);
    m_steps.clear();
    m_shown.clear();
    m_problems.clear();
}
