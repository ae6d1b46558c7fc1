// The history window on a real SQLite record: newest first in local time, whole values at the
// default size, the serial and outcome filters, sorting, lazy pages, the whole entry, the chain's
// verdict, what falls due, the sizes kept, the CSV export and its failure, a damaged record, the
// label and certificate of a verified entry, its release by a second person, and the menu items.

#include "filebytes.h"
#include "frmveltra.h"
#include "historymodel.h"
#include "historywindow.h"
#include "programpaths.h"
#include "recordfill.h"
#include "scriptedserialcontrol.h"
#include "scriptedui.h"
#include "settings.h"
#include "windowpart.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <ctime>

namespace {

// Collects the display text of every column in one row, in column order, so a whole row can be
// compared against one list; a cell with no data gives an empty string, as the interrupted entry's
// read-back column shows.
QStringList rowTexts(const QAbstractItemModel &model, int row)
{
    QStringList texts;
    for (int column = 0; column < model.columnCount(); ++column)
        texts << model.index(row, column).data().toString();
    return texts;
}

// Lists the serial column top to bottom; the filter and sort tests compare it to the order they
// expect to see.
QStringList serialColumn(const QAbstractItemModel &model)
{
    QStringList serials;
    for (int row = 0; row < model.rowCount(); ++row)
        serials << model.index(row, HistoryModel::Serial).data().toString();
    return serials;
}

} // namespace

// Each test gets its own temporary folder and settings file from init(), so the record, the export
// files and the sizes one test leaves behind never reach the next.
class TestHistoryWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void showsNewestFirstInLocalTime();
    void filterKeepsSerialNumbersThatStartWithTheText();
    void columnsShowWholeValuesAtTheDefaultSize();
    void filterKeepsOneOutcome_data();
    void filterKeepsOneOutcome();
    void doubleClickShowsTheWholeEntry();
    void statusLineShowsTheChainVerdict_data();
    void statusLineShowsTheChainVerdict();
    void dueViewMarksExpiredInstruments();
    void sizesAreKeptInTheSettings();
    void sortsByTheClickedColumn();
    void readsPagesOnlyAsTheViewScrolls();
    void exportWritesTheFilteredRowsAsCsv();
    void failedExportSaysWhyAndKeepsTheOldFile();
    void damagedRecordIsNamedInTheWindow();
    void fileMenuOpensTheHistoryAboveExit();
    void labelAndCertificateOfVerifiedEntriesOnly_data();
    void labelAndCertificateOfVerifiedEntriesOnly();
    void certificateGoesToTheFileChosen();
    void labelGoesWhereThePrintDialogSays();
    void releaseIsOfferedWhereAllowed_data();
    void releaseIsOfferedWhereAllowed();
    void releaseAsksThenKeepsWhoReleased();

private:
    // The settings as the file holds them now.
    Settings &settings();
    void addEntry(const QString &serial, const char *startedAt, RecordOutcome outcome,
                  const QString &account = QStringLiteral("mkeller"));

    // Holds the program folder for the current test; replacing it in init() removes the previous
    // test's folder.
    std::unique_ptr<QTemporaryDir> m_folder;
    QString m_settingsFile;
    // Built on first use by settings(); reset in init() so it never points into a folder that has
    // been removed.
    std::unique_ptr<Settings> m_settings;
};

void TestHistoryWindow::initTestCase()
{
    // Times are stored in UTC and shown in this zone and format.
    qputenv("TZ", "Europe/Berlin");
    // tzset() makes the C runtime read the TZ just set before any local time is formed; without it
    // the conversions could still use the zone the process started with.
    tzset();
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
}

void TestHistoryWindow::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
    m_settingsFile = settingsFileFor(m_folder->path());
    // Dropping the old Settings here means the next settings() call opens the new folder's file.
    m_settings.reset();
}

Settings &TestHistoryWindow::settings()
{
    if (!m_settings)
        m_settings = std::make_unique<Settings>(m_settingsFile);
    // Reloading on every call picks up what the window wrote, such as sizes saved on close, and
    // what a test wrote into the file directly, such as the RequireRelease line.
    m_settings->reload();
    return *m_settings;
}

// Adds one entry with fixed dates, model, host and account so the rows read the same in every
// test. An Interrupted outcome leaves outcome, finish time and read-back unset, as a write that
// never completed; any other outcome finishes four seconds after the start.
void TestHistoryWindow::addEntry(const QString &serial, const char *startedAt,
                                 RecordOutcome outcome, const QString &account)
{
    CalibRecord record(settings().record());
    RecordEntry e = RecordEntry::startedNow(RecordSource::Window);
    e.account = account;
    // Left empty on purpose, so the rows show the account, "mkeller" by default.
    e.technician.clear();
    e.host = QStringLiteral("bench-2");
    // The start time is given in UTC with a trailing Z; a text that does not parse gives an
    // invalid QDateTime.
    e.startedAt = QDateTime::fromString(QString::fromLatin1(startedAt), Qt::ISODateWithMs);
    e.serial = serial;
    e.model = QStringLiteral("Veltra KX-2");
    e.calibrationBefore = QDate(2025, 11, 20);
    e.expirationBefore = QDate(2026, 11, 20);
    e.calibrationAsked = QDate(2026, 12, 1);
    if (outcome != RecordOutcome::Interrupted) {
        e.outcome = outcome;
        e.finishedAt = e.startedAt.addSecs(4);
        // Only a verified write has a read-back date; for Refused, Mismatch and Failed it stays
        // empty.
        e.calibrationReadBack = outcome == RecordOutcome::Verified ? e.calibrationAsked : QDate();
    }
    QVERIFY2(record.add(e), qPrintable(record.errorText()));
}

// The stored times are UTC and the rows show Berlin time: 09:15:02Z in December is 10:15 at UTC+1,
// while 22:30Z on 1 July is 00:30 on 2 July at UTC+2. The December entry is newer, so it comes
// first.
void TestHistoryWindow::showsNewestFirstInLocalTime()
{
    addEntry(QStringLiteral("1042"), "2026-12-10T09:15:02.250Z", RecordOutcome::Verified);
    addEntry(QStringLiteral("2077"), "2026-07-01T22:30:00.000Z", RecordOutcome::Interrupted);

    HistoryWindow window(settings());
    const QAbstractItemModel &model = *window.TableRecord->model();
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(rowTexts(model, 0),
             (QStringList{"2026-12-10 10:15", "1042", "Veltra KX-2", "2025-11-20 / 2026-11-20",
                          "2026-12-01", "2026-12-01", "verified", "mkeller", "bench-2"}));
    // Summer time, and past midnight in local time.
    QCOMPARE(rowTexts(model, 1),
             (QStringList{"2026-07-02 00:30", "2077", "Veltra KX-2", "2025-11-20 / 2026-11-20",
                          "2026-12-01", "", "interrupted", "mkeller", "bench-2"}));
    // The message line is for problems such as a damaged record; with a good record it stays
    // hidden.
    QVERIFY(window.LabelMessage->isHidden());
}

// The serial filter matches the start of the serial only: "10" keeps "10" and "1042" but not
// "2077", and typing "4" after it makes "104", which keeps "1042" alone.
void TestHistoryWindow::filterKeepsSerialNumbersThatStartWithTheText()
{
    addEntry(QStringLiteral("1042"), "2026-12-10T09:00:00.000Z", RecordOutcome::Verified);
    addEntry(QStringLiteral("2077"), "2026-12-10T10:00:00.000Z", RecordOutcome::Verified);
    addEntry(QStringLiteral("10"), "2026-12-10T11:00:00.000Z", RecordOutcome::Refused);

    HistoryWindow window(settings());
    const QAbstractItemModel &model = *window.TableRecord->model();
    // keyClicks types one key at a time, so the filter runs as the text grows, as it would for a
    // user.
    QTest::keyClicks(window.TextSerial, QStringLiteral("10"));
    QCOMPARE(serialColumn(model), (QStringList{"10", "1042"}));
    QTest::keyClicks(window.TextSerial, QStringLiteral("4"));
    QCOMPARE(serialColumn(model), QStringList{"1042"});
    window.TextSerial->clear();
    // With an empty filter every row returns, newest first: "10" at 11:00, "2077" at 10:00, "1042"
    // at 09:00.
    QCOMPARE(serialColumn(model), (QStringList{"10", "2077", "1042"}));
}

// Long values in every column: each column is at least as wide as its widest value, and all of
// them fit the window's default width.
void TestHistoryWindow::columnsShowWholeValuesAtTheDefaultSize()
{
    // The first entry is interrupted, so its read-back and outcome cells differ from those of the
    // long entry below.
    addEntry(QStringLiteral("10423399"), "2026-12-10T09:15:02.250Z", RecordOutcome::Interrupted);
    {
        // Built by hand rather than with addEntry to fill every column with a long value, all
        // three dates included.
        CalibRecord record(settings().record());
        RecordEntry e = RecordEntry::startedNow(RecordSource::Window);
        e.startedAt = QDateTime(QDate(2026, 12, 10), QTime(23, 59), QTimeZone::utc());
        e.serial = QStringLiteral("10423400");
        e.model = QStringLiteral("Veltra KX-20");
        e.technician = QStringLiteral("Maria Keller-Schmidt");
        e.host = QStringLiteral("bench-12.lab");
        e.calibrationBefore = e.calibrationAsked = e.calibrationReadBack = QDate(2026, 12, 11);
        e.expirationBefore = e.expirationAsked = e.expirationReadBack = QDate(2027, 12, 11);
        e.outcome = RecordOutcome::Mismatch;
        QVERIFY(record.add(e));
    }
    HistoryWindow window(settings());
    window.show();
    // Column widths are compared only once the window is exposed and the table has its real size.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTableView &table = *window.TableRecord;
    int total = 0;
    // For each column the widest text is the header in the header's font or any cell in the
    // table's font, whichever is larger.
    for (int column = 0; column < HistoryModel::ColumnCount; ++column) {
        const QAbstractItemModel &model = *table.model();
        int widest = table.horizontalHeader()->fontMetrics().horizontalAdvance(
            model.headerData(column, Qt::Horizontal).toString());
        for (int row = 0; row < model.rowCount(); ++row)
            widest = qMax(
                widest,
                table.fontMetrics().horizontalAdvance(model.index(row, column).data().toString()));
        // Strictly greater, so a column only as wide as its text, with no room to spare, fails;
        // the message names the column.
        QVERIFY2(table.columnWidth(column) > widest,
                 qPrintable(model.headerData(column, Qt::Horizontal).toString()));
        total += table.columnWidth(column);
    }
    // The sum of all column widths must fit the viewport, so no column needs a horizontal scroll
    // at the default size.
    QVERIFY2(total <= table.viewport()->width(),
             qPrintable(QStringLiteral("%1 > %2").arg(total).arg(table.viewport()->width())));
    // Row 0 is the long entry, started at 23:59 and so newer than the 09:15 one; its read-back
    // cell joins the two read-back dates with " / ".
    const QModelIndex dates = table.model()->index(0, HistoryModel::ReadBack);
    QCOMPARE(dates.data().toString(), QStringLiteral("2026-12-11 / 2027-12-11"));
    QCOMPARE(dates.data(Qt::ToolTipRole).toString(), QStringLiteral("2026-12-11 / 2027-12-11"));
}

void TestHistoryWindow::filterKeepsOneOutcome_data()
{
    // Each row names the text chosen in the outcome box and the serials expected after it, newest
    // first.
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<QStringList>("serials");
    QTest::newRow("all outcomes") << "all outcomes" << QStringList{"4", "3", "2", "1"};
    QTest::newRow("verified") << "verified" << QStringList{"3", "1"};
    // Entry 4 was added as Interrupted, with no outcome set, yet the filter finds it under
    // "interrupted".
    QTest::newRow("interrupted: never completed") << "interrupted" << QStringList{"4"};
    // An outcome that exists in the box but in no entry leaves the table empty.
    QTest::newRow("an outcome no entry has") << "failed" << QStringList();
}

void TestHistoryWindow::filterKeepsOneOutcome()
{
    QFETCH(QString, outcome);
    QFETCH(QStringList, serials);
    addEntry(QStringLiteral("1"), "2026-12-10T09:00:00.000Z", RecordOutcome::Verified);
    addEntry(QStringLiteral("2"), "2026-12-10T10:00:00.000Z", RecordOutcome::Refused);
    addEntry(QStringLiteral("3"), "2026-12-10T11:00:00.000Z", RecordOutcome::Verified);
    addEntry(QStringLiteral("4"), "2026-12-10T12:00:00.000Z", RecordOutcome::Interrupted);

    HistoryWindow window(settings());
    // The outcome is chosen by its visible text; a text missing from the box gives index -1 and
    // the comparison below fails.
    window.ComboOutcome->setCurrentIndex(window.ComboOutcome->findText(outcome));
    QCOMPARE(serialColumn(*window.TableRecord->model()), serials);
}

void TestHistoryWindow::doubleClickShowsTheWholeEntry()
{
    addEntry(QStringLiteral("1042"), "2026-12-10T09:15:02.250Z", RecordOutcome::Verified);
    ScriptedUi ui;
    HistoryWindow window(settings());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Waits for the chain's verdict so the entry's text can include its "Chain:" line.
    QVERIFY(window.waitForVerdict(10000));
    QTableView &table = *window.TableRecord;
    const QRect cell = table.visualRect(table.model()->index(0, HistoryModel::Serial));
    // A view takes a double-click as the second click after a first one.
    QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(table.viewport(), Qt::LeftButton, {}, cell.center());
    // The double-click shows exactly one message box, whose text lists the whole entry, one field
    // per line.
    QCOMPARE(ui.boxes.size(), 1);
    const QString text = ui.boxes[0].text;
    for (const char *line :
         {"Certificate No.: VC-2026-000001", "Serial No.: 1042", "Outcome: verified",
          "Calibration date before: 2025-11-20", "Expiration date before: 2026-11-20",
          "Calibration date read back: 2026-12-01", "Account: mkeller", "Bench: bench-2",
          "Chain: intact: 1 entries"})
        QVERIFY2(text.contains(QLatin1String(line)), qPrintable(text));
}

// An empty tampering text leaves the record as written; otherwise it is SQL run against the
// record's table before the window opens.
void TestHistoryWindow::statusLineShowsTheChainVerdict_data()
{
    QTest::addColumn<QString>("tampering");
    QTest::addColumn<QString>("verdict");
    QTest::newRow("intact") << QString() << "Chain: intact: 2 entries";
    QTest::newRow("a changed entry, in red")
        << "UPDATE calibration_record SET serial = '9999' WHERE id = 1"
        << "Chain: broken at entry 1 (VC-2026-000001): its fields do not match its hash";
}

void TestHistoryWindow::statusLineShowsTheChainVerdict()
{
    QFETCH(QString, tampering);
    QFETCH(QString, verdict);
    addEntry(QStringLiteral("1042"), "2026-12-10T09:00:00.000Z", RecordOutcome::Verified);
    addEntry(QStringLiteral("2077"), "2026-12-10T10:00:00.000Z", RecordOutcome::Refused);
    if (!tampering.isEmpty()) {
        CalibRecord record(settings().record());
        QVERIFY(record.open());
        QSqlQuery query(record.database());
        // The record refuses updates through this trigger, so it is dropped first; without that
        // the tampering UPDATE would fail instead of reaching the chain check.
        QVERIFY(query.exec(QStringLiteral("DROP TRIGGER calibration_record_no_update")));
        QVERIFY(query.exec(tampering));
    }
    HistoryWindow window(settings());
    QVERIFY(window.waitForVerdict(10000));
    QCOMPARE(window.LabelChain->text(), verdict);
    // The label gets a colour in its style sheet only when the chain is broken.
    QCOMPARE(window.LabelChain->styleSheet().contains(QStringLiteral("color")),
             !tampering.isEmpty());
}

// 1 expired 3 days ago, 2 expires in 10 days, 3 in 90 days.
void TestHistoryWindow::dueViewMarksExpiredInstruments()
{
    // Entries are added out of order, 3 then 1 then 2; the due view still lists them by
    // expiration.
    CalibRecord record(settings().record());
    const QList<std::pair<const char *, int>> instruments{{"3", 90}, {"1", -3}, {"2", 10}};
    for (const auto &[serial, days] : instruments) {
        RecordEntry e = RecordEntry::startedNow(RecordSource::Window);
        e.serial = QString::fromLatin1(serial);
        e.model = QStringLiteral("Veltra KX-2");
        // The calibration date is set one year before the expiration, so serial 1, expiring in -3
        // days, was calibrated 368 days ago.
        e.calibrationAsked = QDate::currentDate().addDays(days - 365);
        e.expirationAsked = QDate::currentDate().addDays(days);
        e.outcome = RecordOutcome::Verified;
        QVERIFY(record.add(e));
    }
    HistoryWindow window(settings());
    window.CheckDue->setChecked(true);
    const QAbstractItemModel &due = *window.TableRecord->model();
    // Checking "due" puts a separate model behind the table rather than filtering the record
    // model.
    QCOMPARE(&due, static_cast<const QAbstractItemModel *>(window.dueModel()));
    // With the default day range only 1, expired, and 2, due in 10 days, are listed; 3, due in 90
    // days, is not.
    QCOMPARE(due.rowCount(), 2);
    QCOMPARE(rowTexts(due, 0).mid(0, 5),
             (QStringList{"1", "Veltra KX-2", dateText(QDate::currentDate().addDays(-368)),
                          dateText(QDate::currentDate().addDays(-3)), "expired 3 days ago"}));
    // Column 4 of an instrument not yet expired shows the days left as a bare number, here 10.
    QCOMPARE(due.index(1, 4).data().toString(), QStringLiteral("10"));
    // Only the expired instrument gets a foreground brush, a dark red; the one still valid has no
    // foreground role at all.
    QCOMPARE(due.index(0, 0).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(0xb0, 0, 0));
    QVERIFY(!due.index(1, 0).data(Qt::ForegroundRole).isValid());
    // Widening the range to 100 days takes in serial 3 as well.
    window.SpinDueDays->setValue(100);
    QCOMPARE(due.rowCount(), 3);
    window.CheckDue->setChecked(false);
    // Unchecking "due" returns the table to the record model.
    QCOMPARE(window.TableRecord->model(), static_cast<QAbstractItemModel *>(window.model()));
}

// The first window is closed with its Close button so it saves its size and the serial column's
// width; the second window, built from the reloaded settings, must come back with both.
void TestHistoryWindow::sizesAreKeptInTheSettings()
{
    addEntry(QStringLiteral("1042"), "2026-12-10T09:00:00.000Z", RecordOutcome::Verified);
    {
        HistoryWindow window(settings());
        window.resize(1200, 640);
        window.TableRecord->setColumnWidth(HistoryModel::Serial, 150);
        window.ComClose->click();
    }
    HistoryWindow window(settings());
    QCOMPARE(window.size(), QSize(1200, 640));
    QCOMPARE(window.TableRecord->columnWidth(HistoryModel::Serial), 150);
}

// One click on a header sorts ascending, a second click on the same header descending. Sorting by
// outcome orders the outcome texts: failed (200), mismatch (300), verified (100).
void TestHistoryWindow::sortsByTheClickedColumn()
{
    addEntry(QStringLiteral("300"), "2026-12-10T09:00:00.000Z", RecordOutcome::Mismatch);
    addEntry(QStringLiteral("100"), "2026-12-10T10:00:00.000Z", RecordOutcome::Verified);
    addEntry(QStringLiteral("200"), "2026-12-10T11:00:00.000Z", RecordOutcome::Failed);

    HistoryWindow window(settings());
    window.show();
    QHeaderView *header = window.TableRecord->horizontalHeader();
    // Clicks 5 pixels inside the column's header section, halfway down, so the click lands on that
    // section and not on a border.
    const auto clickHeader = [&](int column) {
        QTest::mouseClick(
            header->viewport(), Qt::LeftButton, {},
            QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
    };
    const QAbstractItemModel &model = *window.TableRecord->model();
    clickHeader(HistoryModel::Serial);
    QCOMPARE(serialColumn(model), (QStringList{"100", "200", "300"}));
    clickHeader(HistoryModel::Serial);
    QCOMPARE(serialColumn(model), (QStringList{"300", "200", "100"}));
    clickHeader(HistoryModel::Outcome);
    QCOMPARE(serialColumn(model), (QStringList{"200", "300", "100"}));
}

// fillRecord writes 2000 entries; the view must show fewer rows at first and read further pages
// only as it scrolls.
void TestHistoryWindow::readsPagesOnlyAsTheViewScrolls()
{
    {
        CalibRecord record(settings().record());
        QVERIFY(fillRecord(record, 2000));
    }
    HistoryWindow window(settings());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QAbstractItemModel &model = *window.TableRecord->model();
    const int firstRows = model.rowCount();
    // Both bounds matter: no rows would mean nothing was read, 2000 would mean the whole record
    // was read at once.
    QVERIFY2(firstRows > 0 && firstRows < 2000, qPrintable(QString::number(firstRows)));
    // Entry 1999 is the newest.
    QCOMPARE(model.index(0, HistoryModel::Serial).data().toString(), QStringLiteral("1499"));

    // Scrolling to the bottom makes the view ask for more rows; QTRY_VERIFY waits for them to
    // arrive.
    window.TableRecord->scrollToBottom();
    QTRY_VERIFY(model.rowCount() > firstRows);
    // Fetching the remaining pages by hand reaches the end without scrolling again and again.
    while (model.canFetchMore({}))
        model.fetchMore({});
    QCOMPARE(model.rowCount(), 2000);
    // The last row holds the oldest entry; the test expects serial "1000" and an interrupted
    // outcome for it.
    QCOMPARE(model.index(1999, HistoryModel::Serial).data().toString(), QStringLiteral("1000"));
    QCOMPARE(model.index(1999, HistoryModel::Outcome).data().toString(),
             QStringLiteral("interrupted"));
}

// The export writes only the rows the filter keeps: "20" keeps "2077" and drops "1042". The
// chooser is replaced so no file dialog opens; it receives the parent widget and returns a path.
void TestHistoryWindow::exportWritesTheFilteredRowsAsCsv()
{
    addEntry(QStringLiteral("1042"), "2026-12-10T09:00:00.000Z", RecordOutcome::Verified);
    addEntry(QStringLiteral("2077"), "2026-12-10T10:00:00.000Z", RecordOutcome::Verified);
    const QString path = m_folder->filePath(QStringLiteral("export.csv"));

    HistoryWindow window(settings());
    window.setExportFileChooser([&](QWidget *) { return path; });
    QTest::keyClicks(window.TextSerial, QStringLiteral("20"));
    ScriptedUi ui;
    QTest::mouseClick(window.ComExport, Qt::LeftButton);
    QCOMPARE(ui.boxes.size(), 0);
    // Splitting on '\n' alone leaves each CRLF line ending in '\r'.
    const QList<QByteArray> lines = fileBytes(path).split('\n');
    QCOMPARE(lines.size(), 3); // header, one entry, nothing after the last CRLF
    QVERIFY(lines[0].startsWith("started_at,finished_at,account,host,source,"));
    // Times are written in UTC ISO form with milliseconds, not in the local form the table shows;
    // the finish time is four seconds after the start, as addEntry sets it.
    QVERIFY(lines[1].startsWith(
        "2026-12-10T10:00:00.000Z,2026-12-10T10:00:04.000Z,mkeller,bench-2,window,"));
    QVERIFY(lines[1].endsWith("\r"));

    // A cancelled dialog writes nothing.
    QFile::remove(path);
    // An empty path stands for a cancelled dialog: nothing is written and no box is shown.
    window.setExportFileChooser([](QWidget *) { return QString(); });
    QTest::mouseClick(window.ComExport, Qt::LeftButton);
    QVERIFY(!QFile::exists(path));
    QCOMPARE(ui.boxes.size(), 0);
}

// A folder at the export path makes the write fail, whichever account runs the tests.
void TestHistoryWindow::failedExportSaysWhyAndKeepsTheOldFile()
{
    addEntry(QStringLiteral("1042"), "2026-12-10T09:00:00.000Z", RecordOutcome::Verified);
    // A folder in the file's place cannot be replaced by a file, even by root.
    const QString path = m_folder->filePath(QStringLiteral("export.csv"));
    QVERIFY(QDir().mkpath(path));

    HistoryWindow window(settings());
    window.setExportFileChooser([&](QWidget *) { return path; });
    ScriptedUi ui;
    QTest::mouseClick(window.ComExport, Qt::LeftButton);
    QCOMPARE(ui.boxes.size(), 1);
    // The failure is shown as a Stop box whose text starts by naming the path.
    QCOMPARE(ui.boxes[0].icon, MsgIcon::Stop);
    QVERIFY2(ui.boxes[0].text.startsWith(
                 QStringLiteral("The record could not be exported to %1.").arg(path)),
             qPrintable(ui.boxes[0].text));
    // The folder is still there, so the failed export did not remove what stood at the path.
    QVERIFY(QFileInfo(path).isDir());
}

// Writes 100 lines of plain text where the record should be, so the file exists but is no
// database.
void TestHistoryWindow::damagedRecordIsNamedInTheWindow()
{
    const QString recordFile = m_folder->filePath(RecordFileName);
    {
        QFile file(recordFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("not a database\n").repeated(100));
    }
    HistoryWindow window(settings());
    window.show();
    // The window still opens, with an empty table and the message line naming the file.
    QCOMPARE(window.TableRecord->model()->rowCount(), 0);
    QVERIFY(window.LabelMessage->isVisible());
    QVERIFY2(window.LabelMessage->text().contains(recordFile),
             qPrintable(window.LabelMessage->text()));
    QVERIFY(window.LabelMessage->text().contains(QStringLiteral("is damaged")));
    // The damaged file is left exactly as it was, neither rewritten nor replaced.
    QCOMPARE(fileBytes(recordFile), QByteArray("not a database\n").repeated(100));
}

// Builds the main window on a scripted serial control, so no instrument is needed just to read its
// File menu.
void TestHistoryWindow::fileMenuOpensTheHistoryAboveExit()
{
    addEntry(QStringLiteral("1042"), "2026-12-10T09:00:00.000Z", RecordOutcome::Verified);
    ScriptedUi ui;
    ScriptedSerialControl comm;
    frmVeltra main(m_settingsFile, comm);
    QStringList items;
    for (const QAction *action : part<QMenu>(main, "mnuFile")->actions())
        items << action->text();
    // The texts keep their '&' marks, so the expected strings also fix each item's shortcut
    // letter.
    QCOMPARE(items, (QStringList{"&History...", "Print &Label...", "E&xit"}));
    // Nothing was written in this run yet.
    QVERIFY(!part<QAction>(main, "mnuPrintLabel")->isEnabled());

    QStringList seen;
    // The handler runs once the history window is shown as a dialog; it reads the serials and
    // closes the window, so trigger() below returns.
    ui.answerDialog<HistoryWindow>([&](HistoryWindow &history) {
        seen = serialColumn(*history.TableRecord->model());
        history.ComClose->click();
    });
    part<QAction>(main, "mnuHistory")->trigger();
    QCOMPARE(seen, QStringList{"1042"});
}

// Of all outcomes, only a verified entry may get a label or a certificate.
void TestHistoryWindow::labelAndCertificateOfVerifiedEntriesOnly_data()
{
    QTest::addColumn<RecordOutcome>("outcome");
    QTest::addColumn<bool>("offered");

    QTest::newRow("a verified entry") << RecordOutcome::Verified << true;
    QTest::newRow("dates that did not read back") << RecordOutcome::Mismatch << false;
    QTest::newRow("a write whose command failed") << RecordOutcome::Failed << false;
    QTest::newRow("a refused write") << RecordOutcome::Refused << false;
    QTest::newRow("a write never completed") << RecordOutcome::Interrupted << false;
}

void TestHistoryWindow::labelAndCertificateOfVerifiedEntriesOnly()
{
    QFETCH(RecordOutcome, outcome);
    QFETCH(bool, offered);
    addEntry(QStringLiteral("1042"), "2026-12-10T09:00:00.000Z", outcome);
    HistoryWindow window(settings());
    // Nothing selected: nothing offered.
    QVERIFY(!window.ComLabel->isEnabled());
    QVERIFY(!window.ComCertificate->isEnabled());
    // Selecting the row makes the buttons follow its outcome.
    window.TableRecord->selectRow(0);
    QCOMPARE(window.ComLabel->isEnabled(), offered);
    QCOMPARE(window.ComCertificate->isEnabled(), offered);
    // The view of what falls due shows no entries of the record.
    window.CheckDue->setChecked(true);
    QVERIFY(!window.ComLabel->isEnabled());
    QVERIFY(!window.ComCertificate->isEnabled());
}

// Each QFileDialog is answered by a handler: first a reject, then a save to a PDF path, then a
// folder path that cannot be written.
void TestHistoryWindow::certificateGoesToTheFileChosen()
{
    addEntry(QStringLiteral("1042"), "2026-12-10T09:00:00.000Z", RecordOutcome::Verified);
    const QString pdf = m_folder->filePath(QStringLiteral("certificate.pdf"));
    HistoryWindow window(settings());
    window.TableRecord->selectRow(0);
    ScriptedUi ui;
    // A rejected dialog writes no file.
    ui.answerDialog<QFileDialog>([](QFileDialog &dialog) { dialog.reject(); });
    window.ComCertificate->click();
    QVERIFY(!QFile::exists(pdf));

    ui.answerDialog<QFileDialog>([&](QFileDialog &dialog) {
        QCOMPARE(dialog.acceptMode(), QFileDialog::AcceptSave);
        dialog.selectFile(pdf);
        // QFileDialog keeps accept() protected; QDialog's public one reaches it.
        static_cast<QDialog &>(dialog).accept();
    });
    window.ComCertificate->click();
    // The dialogs list holds every dialog shown so far, the rejected one included.
    QCOMPARE(ui.dialogs, (QStringList{"QFileDialog", "QFileDialog"}));
    QCOMPARE(ui.boxes.size(), 0);
    QVERIFY(fileBytes(pdf).startsWith("%PDF-"));

    // A file that cannot be written says why.
    const QString folder = m_folder->filePath(QStringLiteral("a folder.pdf"));
    QVERIFY(QDir().mkpath(folder));
    ui.answerDialog<QFileDialog>([&](QFileDialog &dialog) {
        dialog.selectFile(folder);
        // As a dialog left open would be accepted: accept() itself refuses a folder.
        static_cast<QDialog &>(dialog).done(QDialog::Accepted);
    });
    // Saving onto a folder must end in one box that says the certificate was not saved, and leave
    // the folder in place.
    window.ComCertificate->click();
    QCOMPARE(ui.boxes.size(), 1);
    QVERIFY2(ui.boxes[0].text.startsWith(QStringLiteral("The certificate was not saved.")),
             qPrintable(ui.boxes[0].text));
    QVERIFY(QFileInfo(folder).isDir());
}

// With no label printer in the settings, the label goes where the print dialog's printer points,
// here a PDF file, and the message line names that file.
void TestHistoryWindow::labelGoesWhereThePrintDialogSays()
{
    addEntry(QStringLiteral("1042"), "2026-12-10T09:00:00.000Z", RecordOutcome::Verified);
    const QString pdf = m_folder->filePath(QStringLiteral("label.pdf"));
    HistoryWindow window(settings());
    window.TableRecord->selectRow(0);
    ScriptedUi ui;
    // No [Label] Printer: the print dialog chooses, here a PDF file.
    ui.answerDialog<QPrintDialog>([&](QPrintDialog &dialog) {
        // Setting an output file name makes the printer write a PDF instead of printing.
        dialog.printer()->setOutputFileName(pdf);
        dialog.done(QDialog::Accepted);
    });
    window.ComLabel->click();
    QCOMPARE(ui.dialogs, QStringList{"QPrintDialog"});
    QCOMPARE(ui.boxes.size(), 0);
    QVERIFY(fileBytes(pdf).startsWith("%PDF-"));
    QVERIFY2(window.LabelMessage->text().endsWith(QStringLiteral(" saved as %1.").arg(pdf)),
             qPrintable(window.LabelMessage->text()));
}

// An empty reason means release is allowed; otherwise the button's tooltip must contain that
// reason.
void TestHistoryWindow::releaseIsOfferedWhereAllowed_data()
{
    QTest::addColumn<RecordOutcome>("outcome");
    QTest::addColumn<bool>("ownEntry");
    QTest::addColumn<QString>("why");

    QTest::newRow("a verified entry of another account")
        << RecordOutcome::Verified << false << QString();
    QTest::newRow("this account's own work")
        << RecordOutcome::Verified << true << QStringLiteral("written by this account");
    QTest::newRow("dates that did not read back")
        << RecordOutcome::Mismatch << false << QStringLiteral("was not verified (mismatch)");
    QTest::newRow("a write never completed")
        << RecordOutcome::Interrupted << false << QStringLiteral("was not verified (interrupted)");
}

// The entries' account is the seam: the window runs as this account, the entry names another.
void TestHistoryWindow::releaseIsOfferedWhereAllowed()
{
    QFETCH(RecordOutcome, outcome);
    QFETCH(bool, ownEntry);
    QFETCH(QString, why);
    // startedNow gives the account the window runs as; using it as the entry's account makes the
    // entry this account's own work.
    addEntry(QStringLiteral("1042"), "2026-12-10T09:00:00.000Z", outcome,
             ownEntry ? RecordEntry::startedNow(RecordSource::Window).account
                      : QStringLiteral("mkeller"));
    HistoryWindow window(settings());
    QVERIFY(!window.ComRelease->isEnabled());
    // Before any row is selected the button is disabled and its tooltip is not empty.
    QVERIFY(!window.ComRelease->toolTip().isEmpty());
    window.TableRecord->selectRow(0);
    QCOMPARE(window.ComRelease->isEnabled(), why.isEmpty());
    QVERIFY2(window.ComRelease->toolTip().contains(why), qPrintable(window.ComRelease->toolTip()));
    // When release is allowed the tooltip is empty, so a tooltip appears only with a reason.
    QCOMPARE(window.ComRelease->toolTip().isEmpty(), why.isEmpty());
}

// With [Certificate] RequireRelease=1 the certificate waits for the release; the question names
// the entry, and a No leaves the record as it was.
void TestHistoryWindow::releaseAsksThenKeepsWhoReleased()
{
    // writeFileBytes replaces the settings file before any entry is added, and settings() reloads
    // it, so the window sees RequireRelease=1.
    QVERIFY(writeFileBytes(m_settingsFile, "[Certificate]\nRequireRelease=1\n"));
    addEntry(QStringLiteral("1042"), "2026-12-10T09:00:00.000Z", RecordOutcome::Verified);
    HistoryWindow window(settings());
    window.TableRecord->selectRow(0);
    // Though the entry is verified, the certificate stays disabled until it is released, and its
    // tooltip says why.
    QVERIFY(!window.ComCertificate->isEnabled());
    QVERIFY2(window.ComCertificate->toolTip().contains(QStringLiteral("is not released")),
             qPrintable(window.ComCertificate->toolTip()));

    ScriptedUi ui;
    // Answers are used in turn: No to the first release question, Yes to the second.
    ui.answers << MsgResult::No << MsgResult::Yes;
    window.ComRelease->click();
    QCOMPARE(ui.boxes.size(), 1);
    QVERIFY2(ui.boxes[0].text.startsWith(QStringLiteral(
                 "Release entry 1 (certificate VC-2026-000001, serial number 1042, written by "
                 "mkeller) as ")),
             qPrintable(ui.boxes[0].text));
    // After No the release is still offered and the certificate still withheld.
    QVERIFY(window.ComRelease->isEnabled());
    QVERIFY(!window.ComCertificate->isEnabled());

    window.ComRelease->click();
    QCOMPARE(ui.boxes.size(), 2);
    // After Yes the message line names who released the entry, release is no longer offered, and
    // its tooltip says so.
    QVERIFY2(window.LabelMessage->text().startsWith(QStringLiteral("Entry 1 released by ")),
             qPrintable(window.LabelMessage->text()));
    QVERIFY(!window.ComRelease->isEnabled());
    QVERIFY2(window.ComRelease->toolTip().contains(QStringLiteral("already released by")),
             qPrintable(window.ComRelease->toolTip()));
    QVERIFY(window.ComCertificate->isEnabled());
    CalibRecord record(settings().record());
    // Read back from the record, entry 1 now names who released it.
    const std::optional<RecordEntry> entry = readEntry(record, 1);
    QVERIFY(entry && !entry->releasedBy.isEmpty());
    // One entry was added, yet the chain counts two and stays intact after the release.
    QCOMPARE(verifyChain(record).text(), QStringLiteral("intact: 2 entries"));
}

// QTEST_MAIN builds the application the widgets need and runs every private slot above as a test.
QTEST_MAIN(TestHistoryWindow)
#include "tst_historywindow.moc"
