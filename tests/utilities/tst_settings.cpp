// The settings object: every section read from one reading of the file, one number rule in each,
// and the one writer of each key.

#include "settings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <map>
#include <memory>

using Writer = std::function<bool(Settings &)>;
// Registering Writer as a metatype lets a QTest data column hold a callable, so QFETCH in
// writersChangeOneKey can take each row's writer.
Q_DECLARE_METATYPE(Writer)

namespace {

// Every line ends in CRLF, and every key differs from its default, so summary shows whether each
// section was read. The writer rows compare bytes, so they also check that these line ends are
// kept.
const QByteArray WholeFile =
    "[Appl]\r\nComPort=3\r\nConnectViaBluetooth=1;4;6\r\nShowInfoPswMsg=1\r\n"
    "ValidMonthOfCalib=24\r\n"
    "[Ports]\r\nCOM3=/dev/ttyUSB0\r\n"
    "[Bench]\r\nEnabled=1\r\nPollSeconds=5\r\nPrintLabel=1\r\n"
    "[Record]\r\nDriver=QPSQL\r\nPort=6543\r\n"
    "[Label]\r\nWidthMm=50\r\nLab=Nordlicht\r\n"
    "[Certificate]\r\nRequireRelease=1\r\n"
    "[History]\r\nSize=900,500\r\n";

// What the settings made of each section of WholeFile, or of the defaults, in one line.
QString summary(const Settings &s)
{
    // The port and the three Bluetooth numbers all come from this one ConnectionSettings, as the
    // file's ComPort and ConnectViaBluetooth keys.
    const ConnectionSettings &c = s.appl().connection;
    // The label part prints requireRelease, which the file keeps under [Certificate], not [Label].
    // An empty ports map joins to an empty string, which gives the two spaces after "ports" in
    // Defaults.
    return QStringLiteral("appl %1 %2;%3;%4 %5 %6 | ports %7 | bench %8 %9 %10 | record %11 %12 | "
                          "label %13 %14 %15 | history %16")
        .arg(c.ComPortNo)
        .arg(c.BluetoothOn)
        .arg(c.BtPromptTimeout)
        .arg(c.BtReplyTimeout)
        .arg(s.appl().ShowInfoPswMsg)
        .arg(s.appl().ValidMonthOfCalib)
        .arg(QStringList(s.ports().values()).join(u','))
        .arg(s.bench().enabled)
        .arg(s.bench().pollSeconds)
        .arg(s.bench().printLabel)
        .arg(s.record().driver)
        .arg(s.record().port)
        .arg(s.label().sizeMm.width())
        .arg(s.label().lab)
        .arg(s.label().requireRelease)
        .arg(HistorySizes::text(s.history().size));
}

// WholeFile as summary prints it. For example, ConnectViaBluetooth=1;4;6 reads back as the three
// numbers 1;4;6.
const QString WholeFileRead =
    QStringLiteral("appl 3 1;4;6 1 24 | ports /dev/ttyUSB0 | bench 1 5 1 | "
                   "record QPSQL 6543 | label 50 Nordlicht 1 | "
                   "history 900,500");
// The summary when no file can be read. Both the empty lab and the empty history size leave
// nothing between their separators.
const QString Defaults = QStringLiteral("appl 1 0;3;5 1 12 | ports  | bench 0 2 0 | "
                                        "record QSQLITE 5432 | label 62  0 | history ");

} // namespace

class TestSettings : public QObject
{
    Q_OBJECT

private slots:
    // QTest runs init before each test function, so each test gets a new, empty temporary folder.
    // Replacing the pointer drops the previous folder.
    void init();

    void numberRuleInEverySection_data();
    void numberRuleInEverySection();
    void readOnceServesEveryReader();
    void writersChangeOneKey_data();
    void writersChangeOneKey();
    void failedWriteKeepsTheValueForThisRun();

private:
    // The file does not exist until store writes it. readOnceServesEveryReader and
    // failedWriteKeepsTheValueForThisRun put a folder at this path instead.
    QString path() const { return m_dir->filePath(QStringLiteral("VeltraSetCheckDate.ini")); }
    void store(const QByteArray &bytes) const;
    QByteArray stored() const;

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestSettings::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// WriteOnly truncates, so each call replaces the whole file. The size check catches a short write.
void TestSettings::store(const QByteArray &bytes) const
{
    QFile file(path());
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A file that cannot be opened gives a visible marker, so a failed comparison shows why.
QByteArray TestSettings::stored() const
{
    QFile file(path());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// One row for every key and sample value, plus three rows for cases only one key shows.
void TestSettings::numberRuleInEverySection_data()
{
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QString>("expected");

    // Each number a section reads, as the section keeps it.
    struct Key
    {
        const char *section;
        const char *key;
        QStringList expected; // for the values below, in their order
    };
    // In order: plain, padded with spaces, trailing letters, empty, negative, too big for 32 bits,
    // and with a decimal comma.
    const QList<QByteArray> values{"5", "  5 ", "5x", "", "-1", "99999999999", "1,5"};
    const QList<Key> keys{
        // Not a number reads -1; a number past 16 bits stops the reading: 0.
        {"Appl", "ComPort", {"5", "5", "-1", "-1", "-1", "0", "2"}},
        // Only a positive number is an interval.
        {"Bench", "PollSeconds", {"5", "5", "2", "2", "2", "99999999999", "1.5"}},
        {"Bench", "Enabled", {"1", "1", "0", "0", "1", "1", "1"}},
        // A port number is whole and from 1 to 65535; anything else is 0.
        {"Record", "Port", {"5", "5", "0", "0", "0", "0", "0"}},
        // From 10 to 300 mm, else the default.
        {"Label", "WidthMm", {"62", "62", "62", "62", "62", "62", "62"}},
        {"Label", "HeightMm", {"29", "29", "29", "29", "29", "29", "29"}},
        {"Certificate", "RequireRelease", {"1", "1", "0", "0", "1", "1", "1"}},
        // Whole numbers from 1 to 10000 separated by commas, else nothing.
        {"History", "Size", {"5", "5", "", "", "", "", "1,5"}},
    };
    for (const Key &k : keys) {
        for (qsizetype i = 0; i < values.size(); ++i) {
            // The row name is built from the section, key and value, for example [Bench]
            // PollSeconds="5x".
            QTest::addRow("[%s] %s=\"%s\"", k.section, k.key, values[i].constData())
                << QByteArray(k.section) << QByteArray(k.key) << values[i] << k.expected[i];
        }
    }
    // A comma counts as a decimal point here, so 50,5 reads 50.5. The same text under ComPort
    // reads 2 in the loop above.
    QTest::newRow("[Label] WidthMm with a decimal comma")
        << QByteArray("Label") << QByteArray("WidthMm") << QByteArray("50,5") << "50.5";
    QTest::newRow("[Label] HeightMm with a unit after it")
        << QByteArray("Label") << QByteArray("HeightMm") << QByteArray("40 mm") << "40";
    QTest::newRow("[Appl] ComPort halves go to the even neighbour")
        << QByteArray("Appl") << QByteArray("ComPort") << QByteArray("2.5") << "2";
}

void TestSettings::numberRuleInEverySection()
{
    QFETCH(QByteArray, section);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, value);
    QFETCH(QString, expected);
    // This file has only the one section and key, with LF line ends. For example:
    // "[Record]\nPort=5x\n".
    store('[' + section + "]\n" + key + '=' + value + '\n');

    const Settings settings(path());
    // The reader is chosen by key alone, which works because no two rows share a key name. The
    // precision of 12 prints 99999999999 in full rather than in exponent form, and 1.5 as "1.5".
    const std::map<QByteArray, std::function<QString()>> read{
        {"ComPort", [&] { return QString::number(settings.appl().connection.ComPortNo); }},
        {"PollSeconds", [&] { return QString::number(settings.bench().pollSeconds, 'g', 12); }},
        {"Enabled", [&] { return QString::number(settings.bench().enabled); }},
        {"Port", [&] { return QString::number(settings.record().port); }},
        {"WidthMm", [&] { return QString::number(settings.label().sizeMm.width()); }},
        {"HeightMm", [&] { return QString::number(settings.label().sizeMm.height()); }},
        {"RequireRelease", [&] { return QString::number(settings.label().requireRelease); }},
        {"Size", [&] { return HistorySizes::text(settings.history().size); }},
    };
    // at throws std::out_of_range for a key with no reader, rather than adding an empty one.
    QCOMPARE(read.at(key)(), expected);
}

// One reading serves every section: what changes on disk afterwards, or a file that goes away,
// is seen at the next reload() and not before.
void TestSettings::readOnceServesEveryReader()
{
    store(WholeFile);
    Settings settings(path());
    QCOMPARE(summary(settings), WholeFileRead);

    // This file has no [Label] or [History], and sets only three keys, so every other field must
    // fall back to its default after reload.
    store("[Appl]\nComPort=9\n[Bench]\nPollSeconds=7\n[Record]\nPort=1\n");
    // The new bytes are not seen yet: the object still answers from its first reading.
    QCOMPARE(summary(settings), WholeFileRead);
    settings.reload();
    QCOMPARE(summary(settings),
             QStringLiteral("appl 9 0;3;5 1 12 | ports  | bench 0 7 0 | "
                            "record QSQLITE 1 | label 62  0 | history "));

    // Removing the file leaves the values read earlier in memory until the next reload.
    QVERIFY(QFile::remove(path()));
    QCOMPARE(settings.appl().connection.ComPortNo, qint16(9));
    settings.reload();
    QCOMPARE(summary(settings), Defaults);
    // A folder where the file should be reads as no file.
    QVERIFY(QDir().mkdir(path()));
    QCOMPARE(summary(Settings(path())), Defaults);
}

void TestSettings::writersChangeOneKey_data()
{
    QTest::addColumn<Writer>("write");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<QString>("read");

    // Each row holds a writer, the whole file expected afterwards, and the summary expected both
    // before and after a reload.
    const QString stored = WholeFileRead;
    QTest::newRow("the port found by a search")
        << Writer([](Settings &s) { return s.storeComPort(7); })
        << QByteArray(WholeFile).replace("ComPort=3", "ComPort=7")
        << QString(stored).replace("appl 3", "appl 7");
    QTest::newRow("the port dialog's port and connection type")
        << Writer([](Settings &s) {
               // The test expects {5, 0, 4, 6} to read back as port 5 and Bluetooth numbers 0;4;6.
               return s.storeConnection({5, 0, 4, 6});
           })
        << QByteArray(WholeFile)
               .replace("ComPort=3", "ComPort=5")
               .replace("Bluetooth=1;4;6", "Bluetooth=0;4;6")
        << QString(stored).replace("appl 3 1;4;6", "appl 5 0;4;6");
    QTest::newRow("the password notice not to be shown again")
        << Writer([](Settings &s) { return s.storeShowInfoPswMsg(0); })
        << QByteArray(WholeFile).replace("ShowInfoPswMsg=1", "ShowInfoPswMsg=0")
        << QString(stored).replace("1;4;6 1 24", "1;4;6 0 24");
    // The test expects the repair to turn the stored 24 into 12 and write that back.
    QTest::newRow("the months repaired")
        << Writer([](Settings &s) { return s.repairValidMonths(); })
        << QByteArray(WholeFile).replace("ValidMonthOfCalib=24", "ValidMonthOfCalib=12")
        << QString(stored).replace(" 24 |", " 12 |");
    QTest::newRow("the bench mode switched off")
        << Writer([](Settings &s) { return s.storeBenchEnabled(false); })
        << QByteArray(WholeFile).replace("Enabled=1", "Enabled=0")
        << QString(stored).replace("bench 1", "bench 0");
    QTest::newRow("the history's size; its columns are new, at the end of the section")
        << Writer([](Settings &s) {
               return s.storeHistorySizes({{800, 400}, {60, 70}});
           })
        << QByteArray(WholeFile).replace("Size=900,500", "Size=800,400") + "Columns=60,70\r\n"
        << QString(stored).replace("900,500", "800,400");
    QTest::newRow("the history's size alone leaves the columns out")
        << Writer([](Settings &s) {
               return s.storeHistorySizes({{800, 400}, {}});
           })
        << QByteArray(WholeFile).replace("Size=900,500", "Size=800,400")
        << QString(stored).replace("900,500", "800,400");
}

// Each writer changes its own key in the file and in memory; every other byte stays.
void TestSettings::writersChangeOneKey()
{
    QFETCH(Writer, write);
    QFETCH(QByteArray, after);
    QFETCH(QString, read);
    store(WholeFile);
    Settings settings(path());
    // A writer returns true when the file was written.
    QVERIFY(write(settings));
    // Comparing the whole byte array proves that no other key, line end or section order changed.
    QCOMPARE(stored(), after);
    QCOMPARE(summary(settings), read);
    // Reloading proves that the bytes on disk read back as the same values that were kept in
    // memory.
    settings.reload();
    QCOMPARE(summary(settings), read);
}

// A file that cannot be written: the writer says so, the run goes on with the new value.
void TestSettings::failedWriteKeepsTheValueForThisRun()
{
    // With a folder at the path, the file cannot be read, so the object starts from defaults, and
    // it cannot be written.
    QVERIFY(QDir().mkdir(path()));
    Settings settings(path());
    QVERIFY(!settings.storeBenchEnabled(true));
    QVERIFY(!settings.storeConnection({4, 1, 3, 5}));
    QVERIFY(settings.bench().enabled);
    // The parentheses keep the commas inside the braces from splitting QCOMPARE's arguments.
    QCOMPARE(settings.appl().connection, (ConnectionSettings{4, 1, 3, 5}));
}

// The moc include below is needed because a Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
