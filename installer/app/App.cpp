/*
 * Starts the installer run on a worker thread and keeps the main thread pumping messages until the
 * worker posts the quit. InitInstance then joins the worker and rethrows its failure, which run
 * turns into a message and -1 if it is a runtime error. Otherwise ExitInstance gives back
 * m_result.
 */
#include "installer/app/App.h"

#include <clocale>
#include <exception>
#include <stdexcept>
#include <thread>

#include "installer/vx/Vx.h"
#include "platform/ui/dialogs/MessageBox.h"
#include "util/Log.h"

int Win32_Application::run() {
    try {
        if (!InitInstance()) return ExitInstance(0);
        return ExitInstance(vx::RunMessagePump());
    } catch (const std::runtime_error& e) {
        MessageBoxWithCaption(e.what(), " ", MB_OK);
        return -1;
    }
}

App::App(std::string ownPath, long long stubSize, CInstallerUI& ui)
    : m_ownPath(std::move(ownPath)), m_stubSize(stubSize), m_ui(ui) {}

App::~App() = default;

int App::GetMode() const {
    return m_installer ? m_installer->GetMode() : CInstaller::UNDEFINED;
}

bool App::InitInstance() {
    std::setlocale(LC_ALL, "C.UTF-8");
    m_result = 0;
    GetLog().WriteLine("cmdline: " + m_commandLine);
    // Comes before the worker starts: without the host window, the worker's dialog calls would run
    // on the worker itself.
    vx::InitWindowThread();
    m_installer = std::make_unique<CInstaller>(m_ui, m_stubSize);
    std::exception_ptr failure;
    std::thread run([this, &failure] {
        try {
            m_result = m_installer->Start(m_ownPath);
        } catch (...) {
            // Carried to the main thread, which reports it.
            failure = std::current_exception();
        }
        vx::PostQuitFromAnyThread(0);
    });
    vx::RunMessagePump();
    run.join();
    if (failure) std::rethrow_exception(failure);
    // False keeps run from entering a second pump, for which no quit would be posted.
    return false;
}

int App::ExitInstance(int) {
    if (m_installer) m_installer->DeleteSelfIfAsked(m_ownPath);
    return m_result;
}
