#pragma once
// How the window asks the questions of a write and shows its outcome: dialogs and message boxes
// (calibwrite.cpp). The write itself is the session's.

#include "frmveltra.h"

class frmVeltra::WriteBoxes final : public WriteQuestions
{
public:
    explicit WriteBoxes(frmVeltra &window) : m_window(window) { }

    void passwordFileError(const PasswordFileResult &file) override;
    void noPassword() override;
    std::optional<QString> askPassword() override;
    bool confirmWrite() override;
    void writeEnded(const Outcome &outcome) override;
    // The window reads the instrument and checks whatever its write did.
    bool checksAfterStop() const override { return true; }
    void beforeCheck(const std::function<void(std::optional<QDate>)> &then) override;
    void finished(const WriteResult &result) override;

private:
    frmVeltra &m_window;
};
