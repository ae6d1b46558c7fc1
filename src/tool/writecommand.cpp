// veltra-calib write: the write session with the command line as its answers and lines on
// standard output and error as its boxes.

#include "calibtool.h"

#include "link.h"
#include "programpaths.h"
#include "settings.h"
#include "terminal.h"
#include "tooltext.h"
#include "writesession.h"

#include <QEventLoop>

#include <optional>

// Nothing is asked but the password: the command line has said the rest.
class CalibTool::WriteLines final : public WriteQuestions
{
public:
    WriteLines(CalibTool &tool, const ReadOut &readOut, bool keepsExpiration, WriteEnded then)
        : m_tool(tool),
          m_readOut(readOut),
          m_keepsExpiration(keepsExpiration),
          m_then(std::move(then))
    { }

    void passwordFileError(const PasswordFileResult &file) override
    {
        m_exitCode = m_tool.refuseUnreadable({WriteGate::Step::FileError, file});
    }

    std::optional<QString> askPassword() override
    {
        if (m_tool.m_options.passwordStdin)
            return readStdinLine();
        if (isTerminal(stdin))
            return readHiddenLine(ToolText::tr("Password: "));
        m_noTerminal = true;
        m_tool.fail(ExitRefused,
                    ToolText::tr("a password protects writing: type it on a terminal "
                                 "or give it with --password-stdin"));
        return std::nullopt;
    }

    bool confirmWrite() override { return true; }

    void finished(const WriteResult &result) override
    {
        report(result);
        m_then(m_exitCode, result);
    }

private:
    void report(const WriteResult &result)
    {
        if (result.report.written)
            ++m_tool.m_tally.written;
        switch (result.end) {
        case WriteResult::End::PasswordFile:
            return;
        case WriteResult::End::WrongPassword:
            if (!m_noTerminal)
                m_tool.fail(ExitRefused, ToolText::tr("wrong password"));
            if (!result.recordError.isEmpty())
                m_tool.fail(ExitRefused, result.recordError);
            m_exitCode = ExitRefused;
            return;
        case WriteResult::End::Stopped:
        case WriteResult::End::Checked:
            break;
        }
        if (result.written.kind == Outcome::Kind::NotRecorded) {
            m_exitCode = m_tool.fail(ExitRefused,
                                     result.recordError
                                         + ToolText::tr(" Nothing was written to the instrument."));
            return;
        }
        const Outcome outcome = result.written.done() ? result.checked : result.written;
        if (!outcome.done()) {
            m_exitCode = m_tool.failed(outcome);
            return;
        }
        shown(result);
    }

    void shown(const WriteResult &result)
    {
        const QString certificate = result.entry.certificate;
        if (m_tool.m_options.json) {
            QJsonObject object = readOutJson(m_tool.m_place, m_readOut, true);
            addWriteJson(object, result.report, m_keepsExpiration);
            addCertificateJson(object, certificate);
            m_tool.printJson(object);
        } else {
            m_tool.print(readOutLines(m_tool.m_place, m_readOut, true)
                         + writeLines(result.report, m_keepsExpiration)
                         + certificateLines(certificate));
        }
        if (!result.recordError.isEmpty())
            m_tool.fail(ExitDone,
                        ToolText::tr("the outcome could not be kept in the calibration record: ")
                            + result.recordError);
        if (!result.verified()) {
            m_exitCode = m_tool.fail(ExitNotHeld,
                                     ToolText::tr("written, but the instrument does "
                                                  "not hold the dates"));
            return;
        }
        ++m_tool.m_tally.verified;
    }

    CalibTool &m_tool;
    const ReadOut m_readOut;
    bool m_keepsExpiration;
    WriteEnded m_then;
    // No terminal to ask on, and no --password-stdin: said so already.
    bool m_noTerminal = false;
    int m_exitCode = ExitDone;
};

int CalibTool::write()
{
    if (m_options.each)
        return writeEach();
    // A password file that is there but cannot be read protects like a password.
    if (const int exitCode = refuseUnreadable(WriteGate(passwordFile()).check());
        exitCode != ExitDone)
        return exitCode;
    ReadOut readOut;
    if (const int exitCode = readInstrument(readOut, true); exitCode != ExitDone)
        return exitCode;
    // The steps are requests of the owner: the event loop runs until the last one's result.
    std::optional<int> exitCode;
    QEventLoop loop;
    writeInstrument(readOut, [&exitCode, &loop](int ended, const WriteResult &) {
        exitCode = ended;
        loop.quit();
    });
    if (!exitCode)
        loop.exec();
    return *exitCode;
}

int CalibTool::refuseUnreadable(const WriteGate::Check &access) const
{
    if (access.step != WriteGate::Step::FileError)
        return ExitDone;
    QString text = access.file.text();
    return fail(ExitRefused, text.replace(u'\n', u' ').simplified());
}

void CalibTool::writeInstrument(const ReadOut &readOut, WriteEnded then)
{
    const bool keepsExpiration = readOut.dateWords.keepsExpiration();
    if (keepsExpiration && !m_options.expiration && !m_options.noExpiration) {
        then(fail(ExitUsage,
                  ToolText::tr("this %1 keeps an expiration date: give EXPIRES or "
                               "--no-expiration")
                      .arg(readOut.deviceName)),
             {});
        return;
    }
    std::optional<QDate> expiration = m_options.expiration;
    if (!keepsExpiration && expiration) {
        if (!m_options.each) {
            then(fail(ExitUsage,
                      ToolText::tr("this %1 keeps no expiration date: give CALIB only")
                          .arg(readOut.deviceName)),
                 {});
            return;
        }
        // A bench of mixed models: an instrument with one date takes the calibration date alone.
        expiration.reset();
    }

    // As in the window, the instrument has been read when the password is asked: a refusal is
    // kept in the record with the instrument it was meant for.
    WriteOrder order;
    order.asked = {m_options.calibration, expiration};
    order.serialShown = readOut.serialNo;
    order.record = m_settings->record();
    if (!m_options.reference.isEmpty())
        order.record.reference = m_options.reference;
    order.port = m_place.number;
    order.device = m_place.device;
    m_writeLines = std::make_shared<WriteLines>(*this, readOut, keepsExpiration, std::move(then));
    m_session->start(*m_writeLines, order);
}
