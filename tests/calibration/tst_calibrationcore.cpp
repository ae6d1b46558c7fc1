// The calibration core: the read-out of scripted replies, the write sequence step by step on a
// scripted instrument, and the whole sequence against the virtual instrument in both framings
// with the exact bytes it received.

#include "calibrationwrite.h"
#include "fakeinstrument.h"
#include "link.h"
#include "programpaths.h"
#include "qtserialcontrol.h"
#include "scriptedserialcontrol.h"
#include "scriptedui.h"
#include "siminstrument.h"
#include "simrig.h"

#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

using Commands = QByteArrayList;

namespace {

// Frames a payload as the instrument's reply line, "#" + payload + CR LF; line("") gives the bare
// acknowledgement "#\r\n" scripted for write commands and the flag.
QByteArray line(const QByteArray &payload)
{
    return "#" + payload + "\r\n";
}

// The reply that makes the scripted instrument refuse a command, so that exactly one step of a
// sequence fails.
const QByteArray Rejected = "#?\r\n";

// A link on a scripted instrument that answers the identification like a K-40 with serial
// number 12345; each test scripts the rest.
struct ScriptedInstrument
{
    // Members are built in declaration order: the scripted control first, then the fake instrument
    // and the link that both take it, and the core last on the link; reordering them would hand a
    // member an object not yet built.
    ScriptedSerialControl comm;
    FakeInstrument instrument{comm};
    Link link{comm};
    CalibrationCore core{link};

    // Beside the K-40 identification, the dates ("240115 250115") and the "EW1" flag are answered
    // by default, so tests that only care about other steps still get through the read and the
    // write.
    ScriptedInstrument()
    {
        link.InitDeviceTables();
        instrument.answerAsK40();
        instrument.answer("WR", {line("240115 250115")});
        instrument.answer("EW1", {line("")});
    }

    // Opens port 1 on the scripted control; OpenComPort reports success with 0.
    bool open() { return link.OpenComPort(1, 0) == 0; }
};

// Records what the write told its observer, with the commands on the wire at that moment.
struct RecordingObserver final : WriteObserver
{
    const FakeInstrument *instrument = nullptr;
    QList<WriteReport> before;
    QList<WriteReport> ended;
    Commands wireBeforeWrite;

    // Keeps the commands sent so far, so the test can check that nothing of the write reached the
    // wire before the observer was asked; it returns true, and the write then runs to its end.
    bool aboutToWrite(const WriteReport &report) override
    {
        before.append(report);
        wireBeforeWrite = instrument->commands;
        return true;
    }
    void writeEnded(const WriteReport &report) override { ended.append(report); }
};

// Without the transfer-status queries.
Commands withoutStatus(Commands commands)
{
    // removeAll drops every "t" frame, so the expected lists in writeSequence name only the
    // commands themselves.
    commands.removeAll("t");
    return commands;
}

} // namespace

class CalibrationCoreTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // QLocale::setDefault is process-wide: readOutOfTheReplies sets "en_US" or "de_DE", and
    // without this reset later tests would format numbers in that locale.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void readOutOfTheReplies_data();
    void readOutOfTheReplies();
    void failedReadNamesTheCommand_data();
    void failedReadNamesTheCommand();
    void writeSequence_data();
    void writeSequence();
    void observerHearsBeforeTheWriteAndOnceAtTheEnd();
    void observerHearsOfARefusalWhenTheWriteGoesAway();
    void wholeWriteOnTheWire_data();
    void wholeWriteOnTheWire();

private:
    QTemporaryDir m_programDir;
    // Built after m_programDir, which is declared first, so the directory's path exists when the
    // settings file name is derived from it.
    const QString m_settingsFile = settingsFileFor(m_programDir.path());
    ScriptedUi m_ui;
};

void CalibrationCoreTest::initTestCase()
{
    // The settings file lives in this directory, so without it the simulator tests would have
    // nowhere to read their settings.
    QVERIFY(m_programDir.isValid());
}

void CalibrationCoreTest::readOutOfTheReplies_data()
{
    QTest::addColumn<QByteArray>("ident");
    QTest::addColumn<QByteArray>("identEx");
    QTest::addColumn<QByteArray>("battery");
    QTest::addColumn<QByteArray>("dates");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("batteryText");
    QTest::addColumn<QString>("checksum"); // null: none shown
    QTest::addColumn<QDate>("calibration");
    QTest::addColumn<QDate>("expiration"); // null: none kept
    // Date words are read as YYMMDD: "100921" gives 21 September 2010 and "110921" gives 21
    // September 2011; the battery reply "37 0" is read from its first word in tenths of a volt, 37
    // giving "3.7 V".
    QTest::newRow("a K-40 with both dates")
        << QByteArray("Veltra K-40 V1.610") << QByteArray("K-40 1.610 CRC 3A7F1C")
        << QByteArray("37 0") << QByteArray("100921 110921") << "C"
        << "Veltra K-40"
        << "Veltra K-40"
        << "3.7 V"
        << "3A7F1C" << QDate(2010, 9, 21) << QDate(2011, 9, 21);
    QTest::newRow("one date word: no expiration date")
        << QByteArray("Veltra K-40 V1.610") << QByteArray("K-40 1.610 CRC 3A7F1C")
        << QByteArray("37 0") << QByteArray("240115") << "C"
        << "Veltra K-40"
        << "Veltra K-40"
        << "3.7 V"
        << "3A7F1C" << QDate(2024, 1, 15) << QDate();
    // "CRC 3A7F1C " still yields "3A7F1C": the blank at the end would otherwise land in the
    // checksum.
    QTest::newRow("a trailing blank is trimmed before the checksum is cut")
        << QByteArray("Veltra K-40 V1.610") << QByteArray("K-40 1.610 CRC 3A7F1C ")
        << QByteArray("37 0") << QByteArray("240115") << "C"
        << "Veltra K-40"
        << "Veltra K-40"
        << "3.7 V"
        << "3A7F1C" << QDate(2024, 1, 15) << QDate();
    // The extended identity carries a checksum, but this firmware's read-out shows none, so the
    // checksum column is null.
    QTest::newRow("firmware 1.205 shows no checksum")
        << QByteArray("Veltra K 1.205") << QByteArray("K 1.205 CRC 3A7F1C") << QByteArray("41")
        << QByteArray("240115") << "C"
        << "Veltra K"
        << "Veltra K"
        << "4.1 V" << QString() << QDate(2024, 1, 15) << QDate();
    // "12345" tenths gives 1234.5 volts, shown "1234.5 V" even in en_US, where grouping would
    // otherwise print "1,234.5".
    QTest::newRow("a garbled battery reply has no thousands separator")
        << QByteArray("Veltra K-40 V1.610") << QByteArray("K-40 1.610 CRC 3A7F1C")
        << QByteArray("12345") << QByteArray("240115") << "en_US"
        << "Veltra K-40"
        << "Veltra K-40"
        << "1234.5 V"
        << "3A7F1C" << QDate(2024, 1, 15) << QDate();
    QTest::newRow("German: decimal comma, still no thousands separator")
        << QByteArray("Veltra K-40 V1.610") << QByteArray("K-40 1.610 CRC 3A7F1C")
        << QByteArray("12345") << QByteArray("240115") << "de_DE"
        << "Veltra K-40"
        << "Veltra K-40"
        << "1234,5 V"
        << "3A7F1C" << QDate(2024, 1, 15) << QDate();
}

void CalibrationCoreTest::readOutOfTheReplies()
{
    QFETCH(QByteArray, ident);
    QFETCH(QByteArray, identEx);
    QFETCH(QByteArray, battery);
    QFETCH(QByteArray, dates);
    QFETCH(QString, locale);
    QFETCH(QString, device);
    QFETCH(QString, version);
    QFETCH(QString, batteryText);
    QFETCH(QString, checksum);
    QFETCH(QDate, calibration);
    QFETCH(QDate, expiration);
    // Set before the core reads anything, so the battery text is formatted in this row's locale.
    QLocale::setDefault(QLocale(locale));
    ScriptedInstrument s;
    s.instrument.answer("V", {line(ident)});
    s.instrument.answer("Vx", {line(identEx)});
    s.instrument.answer("Ux", {line(battery)});
    s.instrument.answer("WR", {line(dates)});
    QVERIFY(s.open());

    ReadOut out;
    QVERIFY(s.core.read(out).done());
    // V and Vx go out alone, while #R, Ux and WR are each followed by a "t" status query.
    QCOMPARE(s.instrument.commands, (Commands{"V", "Vx", "#R", "t", "Ux", "t", "WR", "t"}));
    QCOMPARE(out.deviceName, device);
    QCOMPARE(out.serialNo, QStringLiteral("12345"));
    // An absent version compares as "(none)", so a mismatch prints a readable value.
    QCOMPARE(out.version.value_or(QStringLiteral("(none)")), version);
    QCOMPARE(out.battery, batteryText);
    QCOMPARE(out.checksum.has_value(), !checksum.isNull());
    QCOMPARE(out.checksum.value_or(QString()), checksum);
    QCOMPARE(out.calibrationDate, std::optional<QDate>(calibration));
    QCOMPARE(out.expirationDate, std::optional<QDate>(expiration));
    QCOMPARE(out.offersExpiration(), !expiration.isNull());
    QVERIFY(m_ui.boxes.isEmpty());
}

void CalibrationCoreTest::failedReadNamesTheCommand_data()
{
    QTest::addColumn<QByteArray>("rejected");
    QTest::newRow("identity") << QByteArray("V");
    QTest::newRow("serial number") << QByteArray("#R");
    QTest::newRow("dates") << QByteArray("WR");
}

void CalibrationCoreTest::failedReadNamesTheCommand()
{
    QFETCH(QByteArray, rejected);
    ScriptedInstrument s;
    // This answer replaces the default one for the same command (the constructor's for "WR"), so
    // the read stops at exactly that command.
    s.instrument.answer(rejected, {Rejected});
    QVERIFY(s.open());

    ReadOut out;
    const Outcome outcome = s.core.read(out);
    QCOMPARE(outcome.kind, Outcome::Kind::CommandFailed);
    QCOMPARE(outcome.command, QString::fromLatin1(rejected));
    // The core shows nothing; the caller decides.
    QVERIFY(m_ui.boxes.isEmpty());
    QCOMPARE(m_ui.beeps, 0);
}

void CalibrationCoreTest::writeSequence_data()
{
    QTest::addColumn<QByteArray>("ident");
    QTest::addColumn<QByteArrayList>("serials");
    QTest::addColumn<QByteArrayList>("dates");
    QTest::addColumn<QByteArray>("rejected");
    QTest::addColumn<bool>("withExpiration");
    QTest::addColumn<Commands>("wire");
    QTest::addColumn<Outcome::Kind>("kind");
    QTest::addColumn<QString>("failed");
    QTest::addColumn<bool>("verified");
    const QByteArray k40 = "Veltra K-40 V1.610";
    // "written" answers the two date reads in turn, old dates before the write and new ones after;
    // "held" has a single reply that serves both reads, so the read-back equals the old dates and
    // the write is not verified.
    const QByteArrayList same{line("12345")};
    const QByteArrayList held{line("240115 250115")};
    const QByteArrayList written{line("240115 250115"), line("240301 250301")};
    QTest::newRow("both dates asked and held")
        << k40 << same << written << QByteArray() << true
        << Commands{"#R", "WR", "WW240301 250301", "EW1", "WR"} << Outcome::Kind::Done << ""
        << true;
    // "010101" is 1 January 2001 in the YYMMDD form: a model whose held dates have two words still
    // gets two when no expiration is asked.
    QTest::newRow("no expiration asked: 1 January 2001 for a model that keeps one")
        << k40 << same << QByteArrayList{line("240115 250115"), line("240301 010101")}
        << QByteArray() << false << Commands{"#R", "WR", "WW240301 010101", "EW1", "WR"}
        << Outcome::Kind::Done << "" << true;
    // One held date word means the write command carries the calibration date alone.
    QTest::newRow("a model with one date gets one")
        << k40 << same << QByteArrayList{line("240115"), line("240301")} << QByteArray() << false
        << Commands{"#R", "WR", "WW240301", "EW1", "WR"} << Outcome::Kind::Done << "" << true;
    QTest::newRow("an instrument that keeps its old dates is not verified")
        << k40 << same << held << QByteArray() << true
        << Commands{"#R", "WR", "WW240301 250301", "EW1", "WR"} << Outcome::Kind::Done << ""
        << false;
    // run() is given 12345 while the instrument now answers 67890, so the sequence stops right
    // after the "#R" check.
    QTest::newRow("another serial number: nothing written")
        << k40 << QByteArrayList{line("67890")} << held << QByteArray() << true << Commands{"#R"}
        << Outcome::Kind::InstrumentChanged << "#R" << false;
    // Firmware 1.600 on a KX is refused before any frame is sent, while 1.605 in the next row goes
    // through the whole sequence.
    QTest::newRow("old KX firmware: nothing on the wire")
        << QByteArray("Veltra KX V1.600") << same << held << QByteArray() << true << Commands{}
        << Outcome::Kind::FirmwareTooOld << "" << false;
    QTest::newRow("KX firmware 1.605 is written")
        << QByteArray("Veltra KX V1.605") << same << written << QByteArray() << true
        << Commands{"#R", "WR", "WW240301 250301", "EW1", "WR"} << Outcome::Kind::Done << ""
        << true;
    // The refused write goes out three times before the outcome names the full command with its
    // dates.
    QTest::newRow("a rejected write names the whole command")
        << k40 << same << held << QByteArray("WW240301 250301") << true
        << Commands{"#R", "WR", "WW240301 250301", "WW240301 250301", "WW240301 250301"}
        << Outcome::Kind::CommandFailed << "WW240301 250301" << false;
    QTest::newRow("a rejected flag after the write")
        << k40 << same << held << QByteArray("EW1") << true
        << Commands{"#R", "WR", "WW240301 250301", "EW1", "EW1", "EW1"}
        << Outcome::Kind::CommandFailed << "EW1" << false;
}

void CalibrationCoreTest::writeSequence()
{
    QFETCH(QByteArray, ident);
    QFETCH(QByteArrayList, serials);
    QFETCH(QByteArrayList, dates);
    QFETCH(QByteArray, rejected);
    QFETCH(bool, withExpiration);
    QFETCH(Commands, wire);
    QFETCH(Outcome::Kind, kind);
    QFETCH(QString, failed);
    QFETCH(bool, verified);
    ScriptedInstrument s;
    s.instrument.answer("V", {line(ident)});
    QVERIFY(s.open());
    QVERIFY(s.core.identify().done());
    s.instrument.answer("#R", serials);
    s.instrument.answer("WR", dates);
    // All three forms of the write are acknowledged, so each row's held dates and request alone
    // decide which is sent.
    s.instrument.answer("WW240301", {line("")});
    s.instrument.answer("WW240301 250301", {line("")});
    s.instrument.answer("WW240301 010101", {line("")});
    if (!rejected.isEmpty())
        s.instrument.answer(rejected, {Rejected});
    // Cleared after identify(), so the comparison below sees only the frames of the write.
    s.instrument.commands.clear();

    // The calibration date is always 1 March 2024; the expiration, 1 March 2025, only in rows that
    // ask for one.
    DateRequest asked{QDate(2024, 3, 1), std::nullopt};
    if (withExpiration)
        asked.expiration = QDate(2025, 3, 1);
    CalibrationWrite write(s.core, asked);
    const Outcome outcome = write.run(QStringLiteral("12345"));

    QCOMPARE(withoutStatus(s.instrument.commands), wire);
    QCOMPARE(outcome.kind, kind);
    QCOMPARE(outcome.command, failed);
    QCOMPARE(write.report().outcome.kind, kind);
    // An absent verification counts as not verified, as it is for the rows that stop before the
    // read-back.
    QCOMPARE(write.report().verified.value_or(false), verified);
    if (kind == Outcome::Kind::InstrumentChanged) {
        QCOMPARE(outcome.serialRead, QStringLiteral("12345"));
        QCOMPARE(outcome.serialNow, QStringLiteral("67890"));
        QCOMPARE(
            instrumentChangedText(outcome),
            QStringLiteral("The instrument has changed since it was read (serial number 12345, "
                           "now 67890). Read it again before changing its dates."));
    }
    QVERIFY(m_ui.boxes.isEmpty());
}

void CalibrationCoreTest::observerHearsBeforeTheWriteAndOnceAtTheEnd()
{
    ScriptedInstrument s;
    QVERIFY(s.open());
    QVERIFY(s.core.identify().done());
    s.instrument.answer("WR", {line("240115 250115"), line("240301 250301")});
    s.instrument.answer("WW240301 250301", {line("")});
    s.instrument.commands.clear();
    RecordingObserver observer;
    observer.instrument = &s.instrument;

    {
        CalibrationWrite write(s.core, {QDate(2024, 3, 1), QDate(2025, 3, 1)}, &observer);
        QVERIFY(write.run(QStringLiteral("12345")).done());
        QCOMPARE(observer.ended.size(), 1);
    }
    // When the observer is asked, only the serial check and the date read, each with its status
    // query, have been sent.
    QCOMPARE(observer.wireBeforeWrite, (Commands{"#R", "t", "WR", "t"}));
    QCOMPARE(observer.before.size(), 1);
    QCOMPARE(observer.before[0].held->calibration, QStringLiteral("240115"));
    QCOMPARE(observer.before[0].held->expiration, QStringLiteral("250115"));
    QCOMPARE(observer.before[0].command, QStringLiteral("WW240301 250301"));
    QVERIFY(!observer.before[0].written);

    QCOMPARE(observer.ended.size(), 1);
    const WriteReport &report = observer.ended[0];
    QCOMPARE(report.asked.calibration, QDate(2024, 3, 1));
    QVERIFY(report.written);
    QCOMPARE(report.readBack->calibration, QStringLiteral("240301"));
    QCOMPARE(report.verified, std::optional<bool>(true));
    QVERIFY(report.outcome.done());
}

void CalibrationCoreTest::observerHearsOfARefusalWhenTheWriteGoesAway()
{
    ScriptedInstrument s;
    // identify() takes the first "#R" reply, so the identity check below reads 54321 against the
    // 12345 it was given.
    s.instrument.answer("#R", {line("12345"), line("54321")});
    QVERIFY(s.open());
    QVERIFY(s.core.identify().done());
    RecordingObserver observer;
    observer.instrument = &s.instrument;
    {
        CalibrationWrite write(s.core, {QDate(2024, 3, 1), std::nullopt}, &observer);
        QCOMPARE(write.checkIdentity(QStringLiteral("12345")).kind,
                 Outcome::Kind::InstrumentChanged);
        // checkIdentity() alone reports nothing; the single end report arrives when the write is
        // destroyed at the close of the block.
        QVERIFY(observer.ended.isEmpty());
    }
    QVERIFY(observer.before.isEmpty());
    QCOMPARE(observer.ended.size(), 1);
    QCOMPARE(observer.ended[0].outcome.kind, Outcome::Kind::InstrumentChanged);
    QCOMPARE(observer.ended[0].outcome.serialNow, QStringLiteral("54321"));
    // The dates were never read, so the report holds none, and no before-write call came.
    QVERIFY(!observer.ended[0].held);
}

void CalibrationCoreTest::wholeWriteOnTheWire_data()
{
    QTest::addColumn<QString>("framing");
    QTest::addColumn<QString>("dates");
    QTest::addColumn<Commands>("wire");
    // On the simulator every command frame follows an "@" frame; plain frames end in CR LF, while
    // framed ones sit between STX and ETX with two hex characters after the payload.
    QTest::newRow("plain, two dates")
        << "plain"
        << "240115 250115"
        << Commands{"@",      "#R\r\n", "@",      "t\r\n",   "@",
                    "WR\r\n", "@",      "t\r\n",  "@",       "WW240301 250301\r\n",
                    "@",      "t\r\n",  "@",      "EW1\r\n", "@",
                    "t\r\n",  "@",      "WR\r\n", "@",       "t\r\n"};
    // "\002" is STX where hex digits follow: "\x02" would take them into its escape.
    QTest::newRow("framed, two dates")
        << "framed"
        << "240115 250115" << Commands{"@", "\x02#R77\x03",
                                       "@", "\x02t76\x03",
                                       "@", "\x02WRAB\x03",
                                       "@", "\x02t76\x03",
                                       "@", "\x02WW240301 25030125\x03",
                                       "@", "\x02t76\x03",
                                       "@", "\002EW1CF\003",
                                       "@", "\x02t76\x03",
                                       "@", "\x02WRAB\x03",
                                       "@", "\x02t76\x03"};
    // With one date held, the write command carries the calibration date alone, and its frame
    // differs only in payload and trailing characters.
    QTest::newRow("framed, one date")
        << "framed"
        << "240115"
        << Commands{"@", "\x02#R77\x03",  "@", "\x02t76\x03",        "@", "\x02WRAB\x03",
                    "@", "\x02t76\x03",   "@", "\x02WW240301DA\x03", "@", "\x02t76\x03",
                    "@", "\002EW1CF\003", "@", "\x02t76\x03",        "@", "\x02WRAB\x03",
                    "@", "\x02t76\x03"};
}

void CalibrationCoreTest::wholeWriteOnTheWire()
{
    QFETCH(QString, framing);
    QFETCH(QString, dates);
    QFETCH(Commands, wire);
    // These rows need the virtual instrument; without it the test is skipped rather than failed.
    SKIP_WITHOUT_SIMULATOR();
    SimLink rig(m_settingsFile);
    Link &link = rig.link;
    const SimInstrument &sim = rig.sim;
    link.InitDeviceTables();
    CalibrationCore core(link);
    QVERIFY(rig.open({"--framing", framing, "--dates", dates}));
    ReadOut before;
    QVERIFY(core.read(before).done());
    // The frames of the read are counted, so that mid() below keeps only those of the write.
    const qsizetype readFrames = sim.received().size();

    DateRequest asked{QDate(2024, 3, 1), std::nullopt};
    // An expiration is asked only when the read-out offers one, which turns the one-date row's
    // write into "WW240301".
    if (before.offersExpiration())
        asked.expiration = QDate(2025, 3, 1);
    CalibrationWrite write(core, asked);
    QVERIFY(write.run(before.serialNo).done());
    QCOMPARE(write.report().verified, std::optional<bool>(true));
    // QTRY_COMPARE_WITH_TIMEOUT retries for up to 5000 ms, since the simulator's list of received
    // frames can lag behind the link.
    QTRY_COMPARE_WITH_TIMEOUT(sim.received().mid(readFrames), wire, 5000);
}

QTEST_MAIN(CalibrationCoreTest)
#include "tst_calibrationcore.moc"
