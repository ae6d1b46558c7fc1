// Calibration record benchmark. First table: storing an entry before a write (add) and
// completing it afterwards with its link in the chain (complete), each its own transaction,
// median of many entries, on a SQLite file and on a local PostgreSQL server started for the run
// (socket only, default durability). Target: under 5 ms each on SQLite. Second table: opening
// the history window on a record of 100,000 entries until its first rows show, median of
// several openings. Target: under 300 ms. Third table, on the same record: what falls due
// (target 0.3 s) and walking the whole chain (target 2 s), median of several runs.

#include "benchsetup.h"
#include "historymodel.h"
#include "historywindow.h"
#include "measure.h"
#include "pgserver.h"
#include "recordbackends.h"
#include "recordchain.h"
#include "recorddue.h"
#include "recordfill.h"
#include "settings.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// The first of these entries is stored but left out of the add times, so the add column counts
// Entries - 1 = 199 while the complete column uses all 200.
constexpr int Entries = 200;
constexpr int Openings = 7;
constexpr int HistoryEntries = 100000;
// Walks sets the number of runs for both the due/verify table and the certificate check table.
constexpr int Walks = 3;

// The name labels the printed row and also names this backend's files in the folder, such as
// bench-SQLite.ini and bench-SQLite.pdf.
struct Backend
{
    const char *name;
    RecordSettings settings;
};

// Converts nanoseconds to milliseconds, for example 2,500,000 ns gives 2.5; callers divide by 1000
// again where a table is in seconds.
double msSince(const QElapsedTimer &clock)
{
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

// Each entry is added and then completed, with each step timed on its own; the first failure
// prints the record's error text and stops the whole row.
bool entryRow(const Backend &backend)
{
    CalibRecord record(backend.settings);
    QList<double> adds;
    QList<double> completes;
    for (int i = 0; i < Entries; ++i) {
        RecordEntry entry = RecordEntry::startedNow(RecordSource::Window);
        entry.serial = QStringLiteral("104233");
        entry.calibrationAsked = QDate(2026, 12, 1);
        QElapsedTimer clock;
        clock.start();
        if (!record.add(entry)) {
            std::fprintf(stderr, "bench-record: %s\n", qPrintable(record.errorText()));
            return false;
        }
        // The first add opens the record and makes its table: not what a write waits for.
        if (i > 0)
            adds << msSince(clock);
        // The completion marks the entry as verified, with a read-back equal to the asked date.
        entry.outcome = RecordOutcome::Verified;
        entry.finishedAt = QDateTime::currentDateTimeUtc();
        entry.calibrationReadBack = entry.calibrationAsked;
        // Restarting the clock keeps the add's time out of the complete time.
        clock.start();
        if (!record.complete(entry)) {
            std::fprintf(stderr, "bench-record: %s\n", qPrintable(record.errorText()));
            return false;
        }
        completes << msSince(clock);
    }
    // The target column shows 5 ms only for SQLite and a dash for PostgreSQL.
    std::printf("%-12s %8d %12.2f %14.2f %10s\n", backend.name, Entries - 1, median(adds),
                median(completes), backend.settings.isPostgres() ? "-" : "5");
    return true;
}

// A settings file in folder that names the backend's record; empty when it cannot be written.
QString writeSettingsFile(const Backend &backend, const QString &folder)
{
    const QString ini = folder + QStringLiteral("/bench-%1.ini").arg(QLatin1String(backend.name));
    const RecordSettings &r = backend.settings;
    QFile settings(ini);
    // For SQLite nothing is written; an empty write returns 0, not below 0, so the file name is
    // still returned, and only a failed open or write gives the empty string.
    if (!settings.open(QIODevice::WriteOnly)
        || settings.write(r.isPostgres() ? QStringLiteral("[Record]\nDriver=QPSQL\nHost=%1\nPort="
                                                          "%2\nDatabase=%3\nUser=%4\n")
                                               .arg(r.host)
                                               .arg(r.port)
                                               .arg(r.database, r.user)
                                               .toUtf8()
                                         : QByteArray())
            < 0)
        return {};
    return ini;
}

bool historyRow(const Backend &backend, const QString &folder)
{
    {
        // The record lives only inside this block, so it is destroyed before any history window
        // opens on the same data.
        CalibRecord record(backend.settings);
        // HistoryEntries, 100,000, are filled once per backend, and walkRow and checkRow read this
        // same record afterwards.
        if (!fillRecord(record, HistoryEntries)) {
            std::fprintf(stderr, "bench-record: filling the record failed: %s\n",
                         qPrintable(record.errorText()));
            return false;
        }
    }
    QList<double> openings;
    int shownRows = 0;
    for (int i = 0; i < Openings; ++i) {
        QElapsedTimer clock;
        clock.start();
        // The timed span includes writing the settings file and building Settings again on each
        // opening, not only the window itself.
        Settings settings(writeSettingsFile(backend, folder));
        HistoryWindow window(settings);
        window.show();
        // A single pass of events lets the shown window do its queued work; the row count is read
        // afterwards, and the forced repaint puts painting inside the measured time.
        QCoreApplication::processEvents();
        shownRows = window.TableRecord->model()->rowCount();
        window.TableRecord->viewport()->repaint();
        openings << msSince(clock);
        // An opening that shows zero rows counts as a failure and ends the run.
        if (shownRows == 0) {
            std::fprintf(stderr, "bench-record: the history showed no rows\n");
            return false;
        }
    }
    std::printf("%-12s %10d %10d %12.1f %10d\n", backend.name, HistoryEntries, shownRows,
                median(openings), 300);
    return true;
}

// What falls due and the chain's verdict on the record historyRow() filled.
bool walkRow(const Backend &backend)
{
    // A fresh record is opened on the settings historyRow() filled, so this row must run after
    // that table.
    CalibRecord record(backend.settings);
    QList<double> dues;
    QList<double> verifies;
    qsizetype dueCount = 0;
    ChainVerdict verdict;
    for (int i = 0; i < Walks; ++i) {
        QElapsedTimer clock;
        clock.start();
        QList<DueEntry> due;
        // Entries falling due within 30 days of today are collected; a false return prints the
        // record's error and stops.
        if (!dueEntries(record, QDate::currentDate(), 30, due)) {
            std::fprintf(stderr, "bench-record: %s\n", qPrintable(record.errorText()));
            return false;
        }
        // Dividing by 1000 gives seconds, which matches the targets of 0.3 s and 2 s.
        dues << msSince(clock) / 1000;
        dueCount = due.size();
        clock.start();
        verdict = verifyChain(record);
        verifies << msSince(clock) / 1000;
        // Any verdict other than Intact stops the row and prints the verdict's own text.
        if (verdict.kind != ChainVerdict::Kind::Intact) {
            std::fprintf(stderr, "bench-record: %s\n", qPrintable(verdict.text()));
            return false;
        }
    }
    // The due count and the chain's entry count come from the last of the Walks runs.
    std::printf("%-12s %10lld %8lld %8.3f %8.1f %14lld %10.3f %8.1f\n", backend.name,
                static_cast<long long>(HistoryEntries), static_cast<long long>(dueCount),
                median(dues), 0.3, static_cast<long long>(verdict.entries), median(verifies), 2.0);
    return true;
}

// veltra-calib on the settings file ini; false, said on stderr, when it does not end with 0.
bool runTool(const QString &ini, const QStringList &arguments)
{
    QProcess tool;
    // The tool is expected in the same folder as this benchmark's executable.
    tool.start(QCoreApplication::applicationDirPath() + QStringLiteral("/veltra-calib"),
               QStringList{QStringLiteral("--settings"), ini} + arguments);
    // Waiting more than 60 s, a crash or a nonzero exit code each count as failure, and the tool's
    // stderr is printed.
    if (!tool.waitForFinished(60000) || tool.exitStatus() != QProcess::NormalExit
        || tool.exitCode() != 0) {
        std::fprintf(stderr, "bench-record: veltra-calib %s failed: %s\n",
                     qPrintable(arguments.join(u' ')), tool.readAllStandardError().constData());
        return false;
    }
    return true;
}

// certificate --check on the record historyRow() filled, for the newest verified entry.
bool checkRow(const Backend &backend, const QString &folder)
{
    const QString ini = writeSettingsFile(backend, folder);
    // An empty path means the settings file could not be written.
    if (ini.isEmpty())
        return false;
    const RecordSettings &r = backend.settings;
    qint64 newest = 0;
    {
        CalibRecord record(r);
        if (!record.open())
            return false;
        QSqlQuery query(record.database());
        // The highest id among verified entries picks the newest one to certify.
        if (!query.exec(QStringLiteral("SELECT MAX(id) FROM calibration_record "
                                       "WHERE outcome = 'verified'"))
            || !query.next())
            return false;
        newest = query.value(0).toLongLong();
    }
    const QString pdf = folder + QStringLiteral("/bench-%1.pdf").arg(QLatin1String(backend.name));
    // The certificate is made once and not timed; only the later --check runs are measured.
    if (!runTool(
            ini,
            {QStringLiteral("certificate"), QString::number(newest), QStringLiteral("-o"), pdf}))
        return false;
    QList<double> checks;
    for (int i = 0; i < Walks; ++i) {
        QElapsedTimer clock;
        clock.start();
        if (!runTool(ini, {QStringLiteral("certificate"), QStringLiteral("--check"), pdf}))
            return false;
        // Each time covers a whole process from start to end, including its startup.
        checks << msSince(clock) / 1000;
    }
    std::printf("%-12s %10lld %10.3f %8.1f\n", backend.name, static_cast<long long>(newest),
                median(checks), 2.0);
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    preferOffscreen();
    QApplication app(argc, argv);

    // The temporary folder holds the SQLite file, the settings files and the PDFs.
    QTemporaryDir folder;
    QList<Backend> backends;
    RecordSettings sqlite;
    sqlite.sqliteFile = folder.filePath(RecordFileName);
    backends.append({"SQLite", sqlite});
    PgServer server;
    // If the server does not start, only the SQLite row runs; this is reported on stderr but does
    // not fail the program.
    if (server.start()) {
        backends.append({"PostgreSQL", recordSettingsFor(Postgres, server, QString())});
    } else {
        std::fprintf(stderr, "bench-record: no PostgreSQL row: %s\n",
                     qPrintable(server.errorText()));
    }

    std::printf("Storing an entry (add) and completing it (complete), median ms\n\n");
    std::printf("%-12s %8s %12s %14s %10s\n", "record", "entries", "add ms", "complete ms",
                "target ms");
    // Any failed row returns 1 at once, which skips every later table.
    for (const Backend &backend : backends) {
        if (!entryRow(backend))
            return 1;
    }
    std::printf("\nOpening the history window until its first rows show, median of %d, ms\n\n",
                Openings);
    std::printf("%-12s %10s %10s %12s %10s\n", "record", "entries", "rows shown", "open ms",
                "target ms");
    // The history pass fills each backend's record, and the due, verify and check tables depend on
    // it, so the order of these loops matters.
    for (const Backend &backend : backends) {
        if (!historyRow(backend, folder.path()))
            return 1;
    }
    std::printf("\nWhat falls due within 30 days (due) and walking the chain (verify), median of "
                "%d, s\n\n",
                Walks);
    std::printf("%-12s %10s %8s %8s %8s %14s %10s %8s\n", "record", "entries", "due", "due s",
                "target", "chain entries", "verify s", "target");
    for (const Backend &backend : backends) {
        if (!walkRow(backend))
            return 1;
    }
    std::printf(
        "\nveltra-calib certificate --check as a process, newest entry, median of %d, s\n\n",
        Walks);
    std::printf("%-12s %10s %10s %8s\n", "record", "entry", "check s", "target");
    for (const Backend &backend : backends) {
        if (!checkRow(backend, folder.path()))
            return 1;
    }
    return 0;
}
