// veltra-calib watch and write --each: instruments placed on the adapter one after another, until
// SIGINT or SIGTERM.

#include "calibtool.h"

#include "benchsession.h"
#include "benchsettings.h"
#include "exitrequest.h"
#include "exitsignals.h"
#include "link.h"
#include "settings.h"
#include "tooltext.h"
#include "writesession.h"

#include <QEventLoop>
#include <QJsonObject>

int CalibTool::bench(bool printEvents,
                     const std::function<bool(BenchSession &, const ReadOut &)> &placed)
{
    if (const int exitCode = connect(); exitCode != ExitDone)
        return exitCode;
    Link &l = *m_link;
    const auto event = [this, printEvents](const QString &name, const ReadOut *readOut) {
        if (!printEvents)
            return;
        if (m_options.json) {
            QJsonObject object = readOut ? readOutJson(m_place, *readOut, true) : QJsonObject();
            object.insert(QStringLiteral("event"), name);
            printJson(object);
            return;
        }
        // One line per event: what read prints, its lines one after the other.
        QStringList fields;
        if (readOut) {
            for (const QString &line : readOutLines(m_place, *readOut, true))
                fields << line.simplified();
        }
        print({fields.isEmpty() ? name : name + u' ' + fields.join(QStringLiteral("; "))});
    };

    QEventLoop loop;
    const ExitSignals exitSignals;
    // No owner: the polls wait in this thread's event loop, where the signals are heard.
    BenchSession session(l);
    InstrumentWatch &watch = session.watch();
    // The window's poll interval unless the command line gives one.
    watch.setPollSeconds(m_options.pollSeconds.value_or(m_settings->bench().pollSeconds));
    const auto end = [&] {
        watch.stop();
        loop.quit();
    };
    QObject::connect(&exitSignals, &ExitSignals::received, &loop, end);
    QObject::connect(&session, &BenchSession::unplugged, &loop,
                     [&] { event(QStringLiteral("unplugged"), nullptr); });
    QObject::connect(&session, &BenchSession::plugged, &loop, [&](bool opened) {
        event(QStringLiteral("plugged"), nullptr);
        if (!opened)
            fail(ExitDone, l.openFailure().text().replace(u'\n', u' '));
    });
    QObject::connect(&session, &BenchSession::removed, &loop,
                     [&] { event(QStringLiteral("removed"), nullptr); });
    QObject::connect(&session, &BenchSession::placed, &loop, [&](const QString &serialNo) {
        Outcome outcome = m_core->identify();
        DateWords words;
        if (outcome.done())
            outcome = m_core->readDates(words);
        // Asked to end while reading: what the read saw is no news.
        if (exitRequested())
            return;
        if (!outcome.done()) {
            // Most often taken off again at once: read anew at the next answer.
            failed(outcome);
            session.readAfterPlaced(serialNo, QString());
            return;
        }
        const ReadOut readOut = m_core->readOut(words);
        // Swapped between the poll and the read: the next poll reports the one read.
        if (!session.readAfterPlaced(serialNo, readOut.serialNo))
            return;
        event(QStringLiteral("placed"), &readOut);
        if (!placed(session, readOut))
            end();
    });
    watch.start();
    loop.exec();
    return ExitDone;
}

int CalibTool::watch()
{
    return bench(true, [](BenchSession &, const ReadOut &) { return true; });
}

int CalibTool::writeEach()
{
    if (const int exitCode = refuseUnreadable(WriteGate(passwordFile()).check());
        exitCode != ExitDone)
        return exitCode;
    int refused = ExitDone;
    const int exitCode = bench(false, [&](BenchSession &session, const ReadOut &readOut) {
        if (const std::optional<QString> at = session.writtenAt(readOut.serialNo)) {
            fail(
                ExitDone,
                ToolText::tr("serial %1 was written at %2 in this run").arg(readOut.serialNo, *at));
            return true;
        }
        const int result = writeInstrument(readOut);
        if (result == ExitDone) {
            // The clock the tool's write session stamps with.
            session.noteWritten(readOut.serialNo, SystemClock::instance().timeOfDay());
            return true;
        }
        ++m_tally.failed;
        // No password, or a wrong one: the run ends, as the password is asked once.
        if (result == ExitRefused && !m_session->gate().passed()) {
            refused = result;
            return false;
        }
        return true;
    });
    if (exitCode != ExitDone)
        return exitCode;
    if (m_options.json)
        printJson({{QStringLiteral("written"), m_tally.written},
                   {QStringLiteral("verified"), m_tally.verified},
                   {QStringLiteral("failed"), m_tally.failed}});
    else
        print({ToolText::tr("%1 written, %2 verified, %3 failed")
                   .arg(m_tally.written)
                   .arg(m_tally.verified)
                   .arg(m_tally.failed)});
    if (refused != ExitDone)
        return refused;
    return m_tally.failed > 0 ? ExitNotHeld : ExitDone;
}
