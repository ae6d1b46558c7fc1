// Writes from the main window against veltra-sim leave their entries in the calibration record
// (SQLite beside the settings): each outcome's fields, and a record that cannot take the entry
// stopping the write before any "WW" reaches the instrument.

#include "calibrecord.h"
#include "frmveltra.h"
#include "inifile.h"
#include "passwordinput.h"
#include "passwordstore.h"
#include "pgserver.h"
#include "programpaths.h"
#include "qtserialcontrol.h"
#include "recordhistory.h"
#include "scriptedui.h"
#include "settings.h"
#include "siminstrument.h"
#include "windowpart.h"
#include "windowsimrig.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

struct SimRig : WindowSimRig
{
    // 1 December 2026, expiring 1 December 2027, and the button.
    void write()
    {
        // Sets the calibration date to 1 December 2026 and checks the flag box, with the window's
        // click handler called directly. It then sets the expiration to 1 December 2027 and
        // presses ComChange. Callers inspect the record and the simulator only after settled()
        // returns.
        part<QDateEdit>(*window, "DTPicker1[0]")->setDate(QDate(2026, 12, 1));
        part<QCheckBox>(*window, "CheckStatus")->setChecked(true);
        window->CheckStatus_Click(1);
        part<QDateEdit>(*window, "DTPicker1[1]")->setDate(QDate(2027, 12, 1));
        window->ComChange_Click();
        settled();
    }

    // Builds the record from a Settings object read from the ini file on every call, so a Record
    // section rewritten during a test is followed. The callback returns true for each entry, so
    // every entry is collected in the order forEachEntry gives them.
    QList<RecordEntry> entries() const
    {
        CalibRecord record(Settings(settingsFile).record());
        QList<RecordEntry> result;
        forEachEntry(record, {}, [&](const RecordEntry &e) {
            result << e;
            return true;
        });
        return result;
    }

    // Counts only commands starting with "WW". Reads and the flag command "EW1" are not counted,
    // and the count covers everything the simulator has received since start.
    qsizetype writesSent() const
    {
        qsizetype count = 0;
        for (const QByteArray &command : port.sim.commands())
            count += command.startsWith("WW") ? 1 : 0;
        return count;
    }
    bool sentWrite() const { return writesSent() > 0; }
};

} // namespace

class TestRecordedWrites : public QObject
{
    Q_OBJECT

private slots:
    void eachOutcomeIsRecorded_data();
    void eachOutcomeIsRecorded();
    void wrongPasswordIsRecordedAsRefused();
    void unusableRecordStopsTheWriteBeforeWW();
    void labServerTakesTheEntryAndStopsTheWriteWhenDown();
};

// Each row gives the simulator's command-line arguments and the outcome, detail and dates the
// single record entry must hold.
void TestRecordedWrites::eachOutcomeIsRecorded_data()
{
    QTest::addColumn<QStringList>("simulator");
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<QDate>("calibrationBefore");
    QTest::addColumn<QDate>("calibrationReadBack");
    QTest::addColumn<QDate>("expirationReadBack");

    // held is the calibration date the simulator reports before any write. Its expiration, 15
    // January 2025, is what comes back when nothing new was kept.
    const QDate held(2024, 1, 15);
    QTest::newRow("the instrument holds the new dates")
        << QStringList() << "verified"
        << "" << held << QDate(2026, 12, 1) << QDate(2027, 12, 1);
    // With --ignore-writes the write goes through but the read-back shows the old dates. That
    // gives the outcome mismatch with an empty detail.
    QTest::newRow("the instrument keeps its old dates")
        << QStringList{"--ignore-writes"} << "mismatch"
        << "" << held << held << QDate(2025, 1, 15);
    // With --reject EW1 the dates still read back as the new ones. The rejected flag command alone
    // makes the outcome failed, and the detail quotes that command.
    QTest::newRow("the instrument rejects the flag command")
        << QStringList{"--reject", "EW1"} << "failed"
        << "\"EW1\" failed" << held << QDate(2026, 12, 1) << QDate(2027, 12, 1);
    // The window reads the instrument again after a refusal: the dates it still holds come back.
    QTest::newRow("old KX firmware is refused before anything is written")
        << QStringList{"--ident", "Veltra KX V1.600"} << "refused"
        << "Firmware of Veltra KX too old, no calibration flag available!" << QDate() << held
        << QDate(2025, 1, 15);
    // With --swap-after 1 the serial changes from 12345 to 67890 after the first read. The entry
    // keeps serial 12345 and holds no dates at all, so every date column is an invalid QDate.
    QTest::newRow("another instrument on the adapter is refused")
        << QStringList{"--swap-after", "1"} << "refused"
        << "The instrument has changed since it was read (serial number 12345, now 67890). "
           "Read it again before changing its dates."
        << QDate() << QDate() << QDate();
}

void TestRecordedWrites::eachOutcomeIsRecorded()
{
    QFETCH(QStringList, simulator);
    QFETCH(QString, outcome);
    QFETCH(QString, detail);
    QFETCH(QDate, calibrationBefore);
    QFETCH(QDate, calibrationReadBack);
    QFETCH(QDate, expirationReadBack);
    SimRig rig;
    QVERIFY2(rig.start(simulator), qPrintable(rig.port.sim.errorText()));
    // No password file exists yet, so the gate stops at NoPassword. The only answer needed is the
    // Yes queued next.
    QCOMPARE(rig.window->writeGate().check().step, WriteGate::Step::NoPassword);
    rig.ui.answers.enqueue(MsgResult::Yes);
    rig.write();

    const QList<RecordEntry> entries = rig.entries();
    QCOMPARE(entries.size(), 1);
    const RecordEntry &e = entries[0];
    QCOMPARE(outcomeText(e.outcome), outcome);
    QCOMPARE(e.detail, detail);
    QCOMPARE(sourceText(e.source), QStringLiteral("window"));
    QCOMPARE(e.serial, QStringLiteral("12345"));
    QCOMPARE(e.port, 1);
    QCOMPARE(e.calibrationAsked, QDate(2026, 12, 1));
    QCOMPARE(e.expirationAsked, QDate(2027, 12, 1));
    QCOMPARE(e.calibrationBefore, calibrationBefore);
    QCOMPARE(e.calibrationReadBack, calibrationReadBack);
    QCOMPARE(e.expirationReadBack, expirationReadBack);
    // Both timestamps are set, and the end is never earlier than the start.
    QVERIFY(e.finishedAt.isValid() && e.finishedAt >= e.startedAt);
}

void TestRecordedWrites::wrongPasswordIsRecordedAsRefused()
{
    SimRig rig;
    QVERIFY2(rig.start({}), qPrintable(rig.port.sim.errorText()));
    // Storing a password in the rig's folder before the write makes the gate ask for it. The
    // dialog is answered with "guess" and Return, which does not match "secret".
    PasswordStore store(rig.folder.filePath(PasswordFileName));
    store.setPassword(QStringLiteral("secret"));
    QVERIFY(store.WritePassword().ok());
    rig.ui.answerDialog<PasswordInput>([](PasswordInput &input) {
        QTest::keyClicks(input.TextCode, QStringLiteral("guess"));
        QTest::keyClick(input.TextCode, Qt::Key_Return);
    });
    rig.write();

    QVERIFY(!rig.sentWrite());
    const QList<RecordEntry> entries = rig.entries();
    QCOMPARE(entries.size(), 1);
    QCOMPARE(outcomeText(entries[0].outcome), QStringLiteral("refused"));
    QCOMPARE(entries[0].detail, QStringLiteral("Wrong password."));
    QCOMPARE(entries[0].serial, QStringLiteral("12345"));
}

void TestRecordedWrites::unusableRecordStopsTheWriteBeforeWW()
{
    SimRig rig;
    QVERIFY2(rig.start({}), qPrintable(rig.port.sim.errorText()));
    const QString recordFile = rig.folder.filePath(RecordFileName);
    // "not a database\n" is 15 bytes, so the file holds 1500 bytes of plain text at the path where
    // the record is expected.
    const QByteArray damaged = QByteArray("not a database\n").repeated(100);
    {
        QFile file(recordFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(damaged);
    }
    QCOMPARE(rig.window->writeGate().check().step, WriteGate::Step::NoPassword);
    rig.ui.answers.enqueue(MsgResult::Yes);
    rig.write();

    QVERIFY(!rig.sentWrite());
    const QStringList texts = rig.ui.texts();
    QCOMPARE(texts.size(), 2); // the question, then why nothing was written
    QVERIFY2(texts[1].contains(recordFile) && texts[1].contains(QStringLiteral("is damaged"))
                 && texts[1].endsWith(QStringLiteral("Nothing was written to the instrument.")),
             qPrintable(texts[1]));
    // Only the second message box, the one explaining the failure, must carry the Stop icon.
    QCOMPARE(rig.ui.boxes[1].icon, MsgIcon::Stop);
    QFile file(recordFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The damaged file is compared byte for byte, so the window neither replaced nor repaired it.
    QCOMPARE(file.readAll(), damaged);
    // ComChange stays enabled after the refusal, so the write can be tried again.
    QVERIFY(part<QPushButton>(*rig.window, "ComChange")->isEnabled());
}

void TestRecordedWrites::labServerTakesTheEntryAndStopsTheWriteWhenDown()
{
    PgServer server;
    // Without a PostgreSQL server that can be started locally the test is skipped rather than
    // failed.
    if (!server.start())
        QSKIP(qPrintable(server.errorText()));
    SimRig rig;
    QVERIFY2(rig.start({}), qPrintable(rig.port.sim.errorText()));
    // Host is given the server's socket folder rather than a host name. Driver QPSQL moves the
    // record from the SQLite file to the server.
    const QList<std::pair<const char *, QString>> keys{{"Driver", QStringLiteral("QPSQL")},
                                                       {"Host", server.socketFolder()},
                                                       {"Port", QString::number(PgServer::port())},
                                                       {"Database", PgServer::database()},
                                                       {"User", PgServer::user()}};
    for (const auto &[key, value] : keys)
        QVERIFY(IniFile::writeString(rig.settingsFile, QStringLiteral("Record"),
                                     QString::fromLatin1(key), value));
    // Without reload the window would keep the Record settings it read at start and write to the
    // SQLite file.
    rig.window->settings().reload();
    QCOMPARE(rig.window->writeGate().check().step, WriteGate::Step::NoPassword);
    rig.ui.answers.enqueue(MsgResult::Yes);
    rig.write();
    QCOMPARE(rig.writesSent(), 1);
    const QList<RecordEntry> entries = rig.entries();
    QCOMPARE(entries.size(), 1);
    QCOMPARE(outcomeText(entries[0].outcome), QStringLiteral("verified"));
    // No SQLite file appears beside the settings, so the verified entry exists only on the server.
    QVERIFY(!QFile::exists(rig.folder.filePath(RecordFileName)));

    server.stop();
    // Clearing the boxes makes texts() hold only the second write's question and the message
    // explaining why it stopped.
    rig.ui.boxes.clear();
    rig.ui.answers.enqueue(MsgResult::Yes);
    rig.write();
    // writesSent counts all commands since start, so the count staying at 1 shows the second write
    // sent no "WW" once the server was down.
    QCOMPARE(rig.writesSent(), 1);
    const QStringList texts = rig.ui.texts();
    QCOMPARE(texts.size(), 2);
    QVERIFY2(texts[1].contains(QStringLiteral("PostgreSQL server %1").arg(server.socketFolder()))
                 && texts[1].contains(QStringLiteral("cannot be reached")),
             qPrintable(texts[1]));
}

QTEST_MAIN(TestRecordedWrites)
#include "tst_recordedwrites.moc"
