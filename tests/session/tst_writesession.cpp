// One write session, driven by scripted answers as either front end drives it: with each step
// run at once (the command-line tool) and as requests of the instrument's owner (the window).
// What reaches the wire, what is asked, the verdict and what the record keeps.

#include "calibrecord.h"
#include "fakeinstrument.h"
#include "instrumentowner.h"
#include "link.h"
#include "passwordstore.h"
#include "programpaths.h"
#include "recordhistory.h"
#include "scriptedserialcontrol.h"
#include "settings.h"
#include "testclock.h"
#include "writesession.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using Commands = QByteArrayList;

namespace {

// Frames a payload the way the fake instrument sends it back: "#", then the payload, then CR LF.
// So line("12345") gives "#12345\r\n", and line("") gives the bare "#\r\n" that the rig scripts
// for the write steps.
QByteArray line(const QByteArray &payload)
{
    return "#" + payload + "\r\n";
}

// The answers of a front end, and what it was asked and shown.
struct ScriptedQuestions final : WriteQuestions
{
    // What askPassword hands back. Each outcomes row sets it from its "typed" column; the
    // unreadable-file test leaves it unset, since the password is never asked there.
    std::optional<QString> typed;
    // The answer to confirmWrite; a row with false ends the session as Stopped before any command
    // is sent.
    bool confirm = true;
    // Each callback appends its own tag, so the list keeps both which questions came and in what
    // order; the rows compare it whole.
    QStringList asked;
    // Set only by finished, so having a value marks that the session has ended; the tests wait on
    // it.
    std::optional<WriteResult> result;

    // Only the tag is kept; the file result itself is not inspected.
    void passwordFileError(const PasswordFileResult &) override { asked << "password file"; }
    void noPassword() override { asked << "no password"; }
    std::optional<QString> askPassword() override
    {
        asked << "password";
        return typed;
    }
    bool confirmWrite() override
    {
        asked << "confirm";
        return confirm;
    }
    void finished(const WriteResult &written) override { result = written; }
};

// AtOnce calls each job and its callback right away on the calling stack. Owner hands them to
// InstrumentOwner::request, where the callback may come after start has returned, which is why
// outcomes waits with QTRY_VERIFY2.
enum class Runner { AtOnce, Owner };

// A K-40 with serial number 12345 that keeps two dates, identified before the write; the test
// scripts "#R" and "WR" for the write.
struct Rig
{
    // Holds the settings file and the password file, and removes both when the rig goes away.
    // Members are built in declaration order, so folder must stay above settingsFile, comm above
    // instrument and link, and link above core and owner.
    QTemporaryDir folder;
    const QString settingsFile = settingsFileFor(folder.path());
    ScriptedSerialControl comm;
    FakeInstrument instrument{comm};
    // 10:00 on the session's clock, whatever the wall clock says.
    TestClock clock{36000};
    Link link{comm, clock};
    CalibrationCore core{link};
    InstrumentOwner owner{link};
    // Built in the constructor body, after the runner has been chosen.
    std::unique_ptr<WriteSession> session;

    explicit Rig(Runner runner)
    {
        link.InitDeviceTables();
        instrument.answerAsK40();
        // The dates in the write command are the ones the tests put in order.asked: 2024-03-01 and
        // 2025-03-01 give "240301 250301".
        instrument.answer("WW240301 250301", {line("")});
        instrument.answer("EW1", {line("")});
        // The one place where the two front ends differ: the session passes every instrument step
        // through it as a job on the link plus a callback for its outcome.
        InstrumentRunner run;
        if (runner == Runner::AtOnce)
            run = [this](const std::function<Outcome(Link &)> &job,
                         const std::function<void(const Outcome &)> &done) { done(job(link)); };
        else
            run = [this](std::function<Outcome(Link &)> job,
                         std::function<void(const Outcome &)> done) {
                owner.request(&owner, std::move(job), std::move(done));
            };
        // The password file lives in the rig's folder, so a test can place a password there, or a
        // folder of that name, before calling start.
        session = std::make_unique<WriteSession>(core, RecordSource::Tool, clock, std::move(run),
                                                 folder.filePath(PasswordFileName));
    }

    bool identify()
    {
        // The port is opened before identify runs, and identify is skipped if the open fails. The
        // identification commands are then cleared, so that commands() shows only what the session
        // sends.
        const bool identified = link.OpenComPort(1, 0) == 0 && core.identify().done();
        instrument.commands.clear();
        return identified;
    }

    Commands commands() const
    {
        // Works on a copy, so removing the "t" commands leaves the fake's own list untouched for
        // later calls.
        Commands sent = instrument.commands;
        sent.removeAll("t");
        return sent;
    }

    QList<RecordEntry> entries() const
    {
        // Opens the record anew from the settings file, so it sees what the session stored through
        // order.record.
        CalibRecord record(Settings(settingsFile).record());
        QList<RecordEntry> all;
        forEachEntry(record, {}, [&](const RecordEntry &e) {
            all << e;
            return true;
        });
        return all;
    }
};

} // namespace

class WriteSessionTest : public QObject
{
    Q_OBJECT

private slots:
    void outcomes_data();
    void outcomes();
    void unreadablePasswordFileSendsNothing();
};

void WriteSessionTest::outcomes_data()
{
    QTest::addColumn<QString>("password"); // null: none set
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<QByteArray>("serialNow");
    QTest::addColumn<QByteArray>("readBack");
    QTest::addColumn<Commands>("expected");
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<int>("end");
    QTest::addColumn<bool>("verified");
    QTest::addColumn<QList<int>>("recorded"); // RecordOutcome of each entry

    // What a front end is asked when no password is set: first it is told there is none, then it
    // is asked to confirm.
    const QStringList confirmed{"no password", "confirm"};
    // The full traffic of a write that goes through, in the order the session sends it.
    const Commands written{"#R", "WR", "WW240301 250301", "EW1", "WR"};
    QTest::newRow("declined: nothing sent, nothing recorded")
        << QString() << QString() << false << QByteArray("12345") << QByteArray("240301 250301")
        << Commands() << confirmed << int(WriteResult::End::Stopped) << false << QList<int>();
    // A wrong answer ends the session at the password question: no confirmation is asked and
    // nothing reaches the wire, yet the refusal is still kept as an entry.
    QTest::newRow("a wrong password sends nothing and is recorded")
        << QStringLiteral("Secret") << QStringLiteral("guess") << true << QByteArray("12345")
        << QByteArray("240301 250301") << Commands() << QStringList{"password"}
        << int(WriteResult::End::WrongPassword) << false << QList<int>{int(RecordOutcome::Refused)};
    // The serial answered to "#R", 54321, differs from order.serialShown, 12345, so the session
    // stops after that one command and records a refusal.
    QTest::newRow("another instrument on the adapter is not written")
        << QString() << QString() << true << QByteArray("54321") << QByteArray("240301 250301")
        << Commands{"#R"} << confirmed << int(WriteResult::End::Stopped) << false
        << QList<int>{int(RecordOutcome::Refused)};
    // The trailing space in "12345 " still counts as the shown serial.
    QTest::newRow("the right password, the dates read back: verified")
        << QStringLiteral("Secret") << QStringLiteral("Secret") << true << QByteArray("12345 ")
        << QByteArray("240301 250301") << written << QStringList{"password", "confirm"}
        << int(WriteResult::End::Checked) << true << QList<int>{int(RecordOutcome::Verified)};
    // The read back gives 240115 250115, the same dates as the first line scripted for "WR", not
    // the asked 240301 250301, so the check ends as a mismatch.
    QTest::newRow("other dates read back: a mismatch")
        << QString() << QString() << true << QByteArray("12345") << QByteArray("240115 250115")
        << written << confirmed << int(WriteResult::End::Checked) << false
        << QList<int>{int(RecordOutcome::Mismatch)};
}

void WriteSessionTest::outcomes()
{
    QFETCH(QString, password);
    QFETCH(QString, typed);
    QFETCH(bool, confirm);
    QFETCH(QByteArray, serialNow);
    QFETCH(QByteArray, readBack);
    QFETCH(Commands, expected);
    QFETCH(QStringList, asked);
    QFETCH(int, end);
    QFETCH(bool, verified);
    QFETCH(QList<int>, recorded);

    // Each row runs under both front ends, each with a new rig, so no commands, entries or
    // password carry over from the first run to the second.
    for (const Runner runner : {Runner::AtOnce, Runner::Owner}) {
        const char *const frontEnd = runner == Runner::AtOnce ? "at once" : "owner";
        Rig rig(runner);
        QVERIFY(rig.identify());
        // A null password column leaves the folder without a password file, which is the "no
        // password" case.
        if (!password.isNull()) {
            PasswordStore store(rig.folder.filePath(PasswordFileName));
            store.setPassword(password);
            QVERIFY(store.WritePassword().ok());
        }
        // Set per row after identify, so identification has already run on the rig's own answers.
        rig.instrument.answer("#R", {line(serialNow)});
        rig.instrument.answer("WR", {line("240115 250115"), line(readBack)});
        ScriptedQuestions questions;
        questions.typed = typed;
        questions.confirm = confirm;

        WriteOrder order;
        order.asked = {QDate(2024, 3, 1), QDate(2025, 3, 1)};
        order.serialShown = QStringLiteral("12345");
        order.record = Settings(rig.settingsFile).record();
        rig.session->start(questions, order);
        // QTRY_VERIFY2 turns the event loop until the result arrives, which the Owner runner
        // needs; frontEnd names the failing runner in the message.
        QTRY_VERIFY2(questions.result.has_value(), frontEnd);
        QVERIFY(!rig.session->running());

        QCOMPARE(rig.commands(), expected);
        QCOMPARE(questions.asked, asked);
        const WriteResult &result = *questions.result;
        QCOMPARE(int(result.end), end);
        QCOMPARE(result.verified(), verified);
        // Empty even in the rows that keep no entry.
        QCOMPARE(result.recordError, QString());
        // The end time comes from the rig's TestClock: 36000 seconds after midnight is 10:00 under
        // both runners.
        QCOMPARE(result.endedAt.toString(QStringLiteral("HH:mm")), QStringLiteral("10:00"));
        QList<int> outcomes;
        for (const RecordEntry &entry : rig.entries())
            outcomes << int(entry.outcome);
        QCOMPARE(outcomes, recorded);
        // A certificate number is given only to a verified write.
        QCOMPARE(result.entry.certificate.isEmpty(), !verified);
        // The gate holds for the run: passed by the right password or by none set.
        QCOMPARE(rig.session->gate().passed(), typed == password);
    }
}

// A password file that is there but cannot be read must not count as "no password".
void WriteSessionTest::unreadablePasswordFileSendsNothing()
{
    Rig rig(Runner::AtOnce);
    QVERIFY(rig.identify());
    // Makes a folder where the password file is looked for, so the file exists but cannot be read
    // as one.
    QVERIFY(QDir(rig.folder.path()).mkdir(PasswordFileName));
    ScriptedQuestions questions;
    WriteOrder order;
    order.asked = {QDate(2024, 3, 1), QDate(2025, 3, 1)};
    order.serialShown = QStringLiteral("12345");
    order.record = Settings(rig.settingsFile).record();
    rig.session->start(questions, order);
    // No waiting is needed here: the AtOnce runner has finished the whole session before start
    // returns.
    QVERIFY(questions.result.has_value());
    QCOMPARE(int(questions.result->end), int(WriteResult::End::PasswordFile));
    QCOMPARE(questions.asked, QStringList{"password file"});
    QCOMPARE(rig.commands(), Commands());
    QVERIFY(!rig.session->gate().passed());
}

// QTEST_GUILESS_MAIN creates a QCoreApplication, so QTRY_VERIFY2 has an event loop to turn.
QTEST_GUILESS_MAIN(WriteSessionTest)
#include "tst_writesession.moc"
