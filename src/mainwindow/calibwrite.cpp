// Writing the calibration date: the window's questions and boxes around the write session, which
// runs the password gate, the steps on the wire, the check and the record.

#include "writeboxes.h"

#include "linkmessages.h"
#include "msgform.h"
#include "passwordfilebox.h"
#include "passwordinput.h"
#include "uiservices.h"

#include <QCheckBox>
#include <QDateEdit>

#include <utility>

bool frmVeltra::expirationChosen() const
{
    return CheckStatus->isChecked() && DTPicker1[1]->isVisibleTo(this);
}

DateRequest frmVeltra::askedDates() const
{
    DateRequest asked{DTPicker1[0]->date(), std::nullopt};
    if (expirationChosen())
        asked.expiration = DTPicker1[1]->date();
    return asked;
}

void frmVeltra::ComChange_Click()
{
    if (expiresBeforeCalibration(askedDates())
        && msgBox(
               tr("%1 Write these dates anyway?").arg(expiresBeforeCalibrationText(askedDates())),
               MsgButtons::YesNo, MsgIcon::Exclamation, ProgramTitle, MsgResult::No)
            != MsgResult::Yes)
        return;
    // The expiration date the user asked for must come back too, even when the read that follows
    // finds no expiration date and hides its controls.
    WriteOrder order;
    order.asked = askedDates();
    order.serialShown = m_shown.serialNo;
    order.record = m_settings.record();
    m_writeSession.start(*m_writeBoxes, order);
}

bool frmVeltra::SetCalibDate()
{
    // Locked from here to the verdict, across the requests of the write, its read and its check.
    m_writeLock = lockWindow();
    return msgBox(tr("Calibration date will be set now.\n\nYou are sure?"), MsgButtons::YesNoCancel,
                  MsgIcon::Question, ProgramTitle, MsgResult::Yes)
        == MsgResult::Yes;
}

void frmVeltra::WriteBoxes::passwordFileError(const PasswordFileResult &file)
{
    passwordFileOk(file);
}

void frmVeltra::WriteBoxes::noPassword()
{
    if (m_window.ShowInfoPswMsg != 1)
        return;
    MsgForm notice(m_window.m_settings, &m_window);
    ui().showDialog(notice);
    m_window.ShowInfoPswMsg = 0;
}

std::optional<QString> frmVeltra::WriteBoxes::askPassword()
{
    PasswordInput input(&m_window);
    ui().showDialog(input);
    return input.password();
}

bool frmVeltra::WriteBoxes::confirmWrite()
{
    return m_window.SetCalibDate();
}

void frmVeltra::WriteBoxes::writeEnded(const Outcome &outcome)
{
    switch (outcome.kind) {
    case Outcome::Kind::FirmwareTooOld:
        msgBox(FirmwareTooOldText, MsgButtons::Ok, MsgIcon::Information);
        break;
    case Outcome::Kind::InstrumentChanged:
        msgBox(instrumentChangedText(outcome), MsgButtons::Ok, MsgIcon::Stop);
        break;
    case Outcome::Kind::CommandFailed:
        ShowTransferError(m_window.m_link, outcome.command);
        break;
    case Outcome::Kind::Done:
    case Outcome::Kind::Declined:
    case Outcome::Kind::NotRecorded: // the verdict says why
        break;
    }
}

void frmVeltra::WriteBoxes::beforeCheck(const std::function<void(std::optional<QDate>)> &then)
{
    frmVeltra &w = m_window;
    w.readInstrument(w.m_writeLock, [&w, then] {
        then(w.expirationChosen() ? std::optional<QDate>(w.DTPicker1[1]->date()) : std::nullopt);
    });
}

void frmVeltra::WriteBoxes::finished(const WriteResult &result)
{
    m_window.writeFinished(result);
}

void frmVeltra::writeFinished(const WriteResult &result)
{
    // Unlocked when the last box of the write has gone.
    const WindowLock lock = std::exchange(m_writeLock, {});
    switch (result.end) {
    case WriteResult::End::PasswordFile:
    case WriteResult::End::WrongPassword: // kept in the record without a word, as the refusal
        return;
    case WriteResult::End::Stopped:
        // Another instrument on the adapter: nothing was written, and a verdict would be about
        // an instrument the read-out does not show. Without its entry in the record nothing was
        // written either.
        if (result.written.kind == Outcome::Kind::NotRecorded)
            msgBox(tr("%1\n\nNothing was written to the instrument.").arg(result.recordError),
                   MsgButtons::Ok, MsgIcon::Stop);
        return;
    case WriteResult::End::Checked:
        break;
    }
    if (!result.checked.done()) {
        ShowTransferError(m_link, result.checked.command);
        return;
    }
    labelWrite(result.entry, result.recordError);
    // The box keeps its words; the entry's certificate number is behind "Show Details...".
    const QString certificate = result.entry.certificate.isEmpty()
        ? QString()
        : tr("Certificate No. %1").arg(result.entry.certificate);
    if (result.verified()) {
        msgBox(tr("Check date successful written!"), MsgButtons::Ok, MsgIcon::Information,
               ProgramTitle, MsgResult::Ok, certificate);
        noteVerifiedWrite(result);
    } else {
        msgBox(tr("Write check date failed!"), MsgButtons::Ok, MsgIcon::Stop, ProgramTitle,
               MsgResult::Ok, certificate);
    }
    if (!result.recordError.isEmpty())
        msgBox(tr("The outcome of this write could not be kept in the calibration record."
                  "\n\n%1")
                   .arg(result.recordError),
               MsgButtons::Ok, MsgIcon::Exclamation);
}
