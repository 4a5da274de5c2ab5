#pragma once
// A responder for tests: answers modal requests from a script, in order, and
// records everything that was shown ("message 917 was shown, answered Yes").
#include "platform/ui/dialogs/ModalResponder.h"

#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

struct ShownModal {
    ModalKind kind;
    UINT id;          // string id or dialog template id
    std::string text; // message text or dialog caption
    UINT type;
    UINT helpId;
    int answer;
    bool scripted;    // false when no script step matched and the default answered
    std::string file; // the file a message box is about
    bool fromWorker;  // handed over by a worker

    std::string Describe() const;
};

class ScriptedResponder : public ModalResponder {
public:
    using Handler = std::function<int(const ModalRequest&)>;

    // Script steps, consumed in order. A message step matches a message box
    // by string id (or by its text); a dialog step matches a dialog by
    // template id. A handler may work the dialog's widget before answering.
    ScriptedResponder& AnswerMessage(UINT stringId, int answer);
    ScriptedResponder& AnswerText(std::string text, int answer);
    ScriptedResponder& AnswerDialog(UINT templateId, int answer);
    ScriptedResponder& AnswerDialog(UINT templateId, Handler handler);
    ScriptedResponder& AnswerNext(Handler handler); // whatever comes next
    // The next pop-up menu answers this command (0: dismissed).
    ScriptedResponder& AnswerMenu(UINT command);
    // The next file dialog; the handler selects a file in the widget and answers IDOK.
    ScriptedResponder& AnswerFileDialog(Handler handler);

    // A request that no step matches is answered as if Enter were pressed
    // (the box's default button; IDCANCEL for a dialog) and recorded as
    // unscripted. A request that differs from the next step is a problem and
    // leaves the step in place.
    int Respond(const ModalRequest& request) override;

    std::vector<ShownModal> Shown() const;
    std::vector<UINT> ShownMessageIds() const;
    size_t PendingSteps() const;
    // Mismatches and steps never reached; empty when the script ran as written.
    std::vector<std::string> Problems() const;
    void Clear();

private:
    struct Step {
        ModalKind kind;
        UINT id;
        bool byText;
        std::string text;
        Handler handler;
        std::string Describe() const;
    };
    bool Matches(const Step& step, const ModalRequest& request) const;

    mutable std::mutex m_lock;
    std::deque<Step> m_steps;
    std::vector<ShownModal> m_shown;
    std::vector<std::string> m_problems;
};

// "IDYES" -> "Yes" style names for answers, for messages in tests.
std::string AnswerName(int answer);
