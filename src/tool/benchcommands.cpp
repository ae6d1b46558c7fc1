// veltra-calib watch and write --each: instruments placed on the adapter one after another, until
// SIGINT or SIGTERM.

#include "calibtool.h"

#include "benchsession.h"
#include "benchsettings.h"
#include "exitrequest.h"
#include "exitsignals.h"
#include "instrumentowner.h"
#include "link.h"
#include "settings.h"
#include "tooltext.h"
#include "writesession.h"

#include <QEventLoop>
#include <QJsonObject>

#include <utility>

int CalibTool::bench(bool printEvents, const Placed &placed)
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

    // This thread only runs the event loop, where the signals, the adapter's changes and the
    // results are heard; every exchange waits on the owner's thread, the window's way.
    QEventLoop loop;
    const ExitSignals exitSignals;
    InstrumentOwner &owner = *m_owner;
    BenchSession session(l, owner);
    InstrumentWatch &watch = session.watch();
    // The window's poll interval unless the command line gives one.
    watch.setPollSeconds(m_options.pollSeconds.value_or(m_settings->bench().pollSeconds));
    // An instrument placed is read, and handed to `placed`, before the bench goes on: no poll and
    // no adapter change comes in between.
    bool busy = false;
    bool ending = false;
    session.setBusyCheck([&busy] { return busy; });
    watch.setIdleCheck([&busy] { return !busy; });
    const auto end = [&] {
        ending = true;
        watch.stop();
        // The running request ends within a slice and sends nothing more; its result still comes,
        // so a write cut short is counted before the loop ends.
        owner.cancel();
        if (!busy)
            loop.quit();
    };
    const Next next = [&](bool goOn) {
        busy = false;
        if (!goOn || ending) {
            end();
            return;
        }
        session.frontEndIdle();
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
        busy = true;
        owner.request(
            &session,
            [this](Link &) {
                ReadOut readOut;
                const Outcome outcome = m_core->read(readOut);
                return std::pair(outcome, readOut);
            },
            [&, serialNo](const std::pair<Outcome, ReadOut> &read) {
                const auto &[outcome, readOut] = read;
                // Asked to end while reading: what the read saw is no news.
                if (ending || exitRequested()) {
                    next(true);
                    return;
                }
                if (!outcome.done()) {
                    // Most often taken off again at once: read anew at the next answer.
                    failed(outcome);
                    session.readAfterPlaced(serialNo, QString());
                    next(true);
                    return;
                }
                // Swapped between the poll and the read: the next poll reports the one read.
                if (!session.readAfterPlaced(serialNo, readOut.serialNo)) {
                    next(true);
                    return;
                }
                event(QStringLiteral("placed"), &readOut);
                placed(session, readOut, next);
            });
    });
    watch.start();
    loop.exec();
    // Nothing more goes to the instrument: what was queued is dropped, and the port is closed.
    owner.stop();
    l.closeComPort();
    return ExitDone;
}

int CalibTool::watch()
{
    return bench(true, [](BenchSession &, const ReadOut &, const Next &next) { next(true); });
}

int CalibTool::writeEach()
{
    if (const int exitCode = refuseUnreadable(WriteGate(passwordFile()).check());
        exitCode != ExitDone)
        return exitCode;
    int refused = ExitDone;
    const int exitCode =
        bench(false, [&](BenchSession &session, const ReadOut &readOut, const Next &next) {
            if (const std::optional<QString> at = session.writtenAt(readOut.serialNo)) {
                fail(ExitDone,
                     ToolText::tr("serial %1 was written at %2 in this run")
                         .arg(readOut.serialNo, *at));
                next(true);
                return;
            }
            writeInstrument(readOut, [&, next](int result, const WriteResult &write) {
                if (result == ExitDone) {
                    // At the time the write session stamped as the write ended.
                    session.noteWritten(write);
                    next(true);
                    return;
                }
                ++m_tally.failed;
                // No password, or a wrong one: the run ends, as the password is asked once.
                if (result == ExitRefused && !m_session->gate().passed()) {
                    refused = result;
                    next(false);
                    return;
                }
                next(true);
            });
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
