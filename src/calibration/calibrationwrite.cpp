/*
 * Carries out one write of calibration dates over the core's link and gathers everything into a
 * WriteReport as it goes. Each step returns its Outcome and passes failures through note(), which
 * keeps only the first not-done outcome as the report's verdict while still returning each one.
 * run() chains checkFirmware, checkIdentity, writeDates and verify, stopping at the first step not
 * done. verify() calls end(), and so does the destructor, so writeEnded fires exactly once even
 * when a step stops early.
 */
#include "calibrationwrite.h"

#include "datetext.h"
#include "link.h"
#include "serialno.h"

#include <QCoreApplication>

CalibrationWrite::CalibrationWrite(CalibrationCore &core, const DateRequest &asked,
                                   WriteObserver *observer)
    : m_core(core),
      m_observer(observer)
{
    m_report.asked = asked;
}

CalibrationWrite::~CalibrationWrite()
{
    end();
}

Outcome CalibrationWrite::note(const Outcome &outcome)
{
    // A later failure never replaces an earlier one: with a refusal already kept, a failed verify
    // leaves the refusal as the outcome.
    if (!outcome.done() && m_report.outcome.done())
        m_report.outcome = outcome;
    return outcome;
}

void CalibrationWrite::end()
{
    if (m_ended)
        return;
    m_ended = true;
    if (m_observer)
        m_observer->writeEnded(m_report);
}

void CalibrationWrite::decline()
{
    note(Outcome::refused(Outcome::Kind::Declined));
}

Outcome CalibrationWrite::checkFirmware()
{
    if (kxFirmwareTooOld(m_core.link().instrument()))
        return note(Outcome::refused(Outcome::Kind::FirmwareTooOld));
    return {};
}

Outcome CalibrationWrite::checkIdentity(const QString &serialRead)
{
    const Outcome asked = m_core.transfer(QStringLiteral("#R"));
    if (!asked.done())
        return note(asked);
    // The serial number comes from the "#R" reply; any difference from the one shown after the
    // last read stops the write before anything is sent.
    const QString serialNow = serialNoOf(m_core.link().responseText());
    if (serialNow != serialRead)
        return note(Outcome::changed(serialRead, serialNow));
    return {};
}

Outcome CalibrationWrite::writeDates()
{
    DateWords held;
    const Outcome opened = m_core.readDates(held);
    if (!opened.done())
        return note(opened);
    m_report.held = held;

    // An instrument that keeps an expiration date always receives one.
    const DateRequest &asked = m_report.asked;
    QString command = QStringLiteral("WW") + instrumentDateText(asked.calibration);
    // With no expiration date asked, an instrument that keeps one gets 1 January 2001; one that
    // keeps none receives only the calibration date.
    if (held.keepsExpiration()) {
        const QDate expiration = asked.expiration
            ? *asked.expiration
            : TextToDate(QStringLiteral("01.01.2001"), false).date();
        command += QStringLiteral(" ") + instrumentDateText(expiration);
    }
    m_report.command = command;
    // The report the observer sees already holds the dates held and the full command.
    if (m_observer && !m_observer->aboutToWrite(m_report))
        return note(Outcome::refused(Outcome::Kind::NotRecorded));

    // "EW1" is sent only after "WW" was accepted; written is set only when both were.
    Outcome sent = m_core.transfer(command);
    if (sent.done())
        sent = m_core.transfer(QStringLiteral("EW1"));
    if (!sent.done())
        return note(sent);
    m_report.written = true;
    return {};
}

Outcome CalibrationWrite::verify(const std::optional<QDate> &alsoWhenHeld)
{
    DateWords readBack;
    const Outcome checked = m_core.readDates(readBack);
    if (checked.done()) {
        m_report.readBack = readBack;
        const DateRequest &asked = m_report.asked;
        bool good = wordHoldsDate(readBack.calibration, asked.calibration);
        // The expiration word is compared only when one was asked or, failing that, when
        // alsoWhenHeld is given and the read-back keeps one; if the "WR" fails, verified stays
        // unset.
        if (asked.expiration)
            good = good && wordHoldsDate(readBack.expiration, *asked.expiration);
        else if (alsoWhenHeld && readBack.keepsExpiration())
            good = good && wordHoldsDate(readBack.expiration, *alsoWhenHeld);
        m_report.verified = good;
    }
    note(checked);
    end();
    return checked;
}

Outcome CalibrationWrite::run(const QString &serialRead)
{
    Outcome outcome = checkFirmware();
    if (outcome.done())
        outcome = checkIdentity(serialRead);
    if (outcome.done())
        outcome = writeDates();
    if (outcome.done())
        outcome = verify();
    return outcome;
}

bool expiresBeforeCalibration(const DateRequest &asked)
{
    return asked.expiration && *asked.expiration < asked.calibration;
}

QString expiresBeforeCalibrationText(const DateRequest &asked)
{
    return QCoreApplication::translate(
               "Calibration", "The expiration date %1 lies before the calibration date %2.")
        .arg(asked.expiration.value_or(QDate()).toString(Qt::ISODate),
             asked.calibration.toString(Qt::ISODate));
}
