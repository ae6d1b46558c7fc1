// The bench session on the virtual instrument behind an adapter (a link to its terminal, removed
// and made again): instruments placed and taken off, the adapter unplugged and plugged in, a change
// of the adapter while the link is busy, and the times of the writes.

#include "benchsession.h"
#include "filebytes.h"
#include "instrumentowner.h"
#include "portentry.h"
#include "programpaths.h"
#include "simrig.h"
#include "testclock.h"
#include "writesession.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <future>
#include <memory>

namespace {

// Generous for a busy machine: the device watch settles for a moment after each change, and an
// empty adapter is seen after three prompt limits.
constexpr int NoticeMsecs = 15000;

// The virtual instrument as COM1 behind a link that stands for the adapter, a link on it, and a
// bench session whose front end notes each event in `events`.
struct BenchRig
{
    QTemporaryDir folder;
    QString adapterPath = folder.filePath(QStringLiteral("adapter"));
    const QString settingsFile = settingsFileFor(folder.path());
    // Four times real speed: an empty adapter's poll is over in about half a second.
    TestClock clock{36000, 4};
    SimLink sim{settingsFile, clock};
    std::unique_ptr<InstrumentOwner> owner;
    std::unique_ptr<BenchSession> session;
    QStringList events;
    // Like the window, the front end shows what it read, so an instrument it shows is no news.
    bool showsReadOut = false;
    // The front end's next read fails.
    bool failNextRead = false;

    bool start(QStringList simArguments)
    {
        if (!sim.startSim(simArguments << QStringLiteral("--framing") << QStringLiteral("plain"))
            || !plug() || !writePortEntry(settingsFile, 1, adapterPath)
            || sim.link.OpenComPort(1, 0) != 0)
            return false;
        owner = std::make_unique<InstrumentOwner>(sim.link);
        session = std::make_unique<BenchSession>(sim.link, *owner);
        session->watch().setPollSeconds(0.1);
        QObject::connect(
            session.get(), &BenchSession::placed, session.get(), [this](const QString &serialNo) {
                events << QStringLiteral("placed ") + serialNo;
                const QString read = std::exchange(failNextRead, false) ? QString() : serialNo;
                if (session->readAfterPlaced(serialNo, read) && showsReadOut)
                    session->instrumentShown(serialNo);
            });
        QObject::connect(session.get(), &BenchSession::removed, session.get(),
                         [this] { events << QStringLiteral("removed"); });
        QObject::connect(session.get(), &BenchSession::unplugged, session.get(), [this] {
            events << (sim.link.Comm1.openState() ? QStringLiteral("unplugged, port open")
                                                  : QStringLiteral("unplugged"));
        });
        QObject::connect(session.get(), &BenchSession::plugged, session.get(), [this](bool open) {
            events << (open ? QStringLiteral("plugged") : QStringLiteral("plugged, port not open"));
        });
        return true;
    }

    bool plug() { return QFile::link(sim.sim.devicePath(), adapterPath); }
    bool unplug() { return QFile::remove(adapterPath); }
    // Frames the instrument has received: wake-ups, and commands when it is on the adapter.
    qsizetype frames() const { return sim.sim.received().size(); }
};

} // namespace

class tst_BenchSession : public QObject
{
    Q_OBJECT

private slots:
    void followsTheBench_data();
    void followsTheBench();
    void adapterChangeWaitsForTheLink_data();
    void adapterChangeWaitsForTheLink();
    void writtenAtKeepsTheWritesTime_data();
    void writtenAtKeepsTheWritesTime();
};

void tst_BenchSession::followsTheBench_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<bool>("window");
    QTest::addColumn<bool>("failFirstRead");
    // "+unplug" and "+plug" act on the adapter once the events before them have come.
    QTest::addColumn<QStringList>("steps");

    QTest::newRow("taken off and another placed, window")
        << QByteArray("1.0 remove\n3.0 place serial=40124\n") << true << false
        << QStringList{"placed 12345", "removed", "placed 40124"};
    QTest::newRow("taken off and another placed, tool")
        << QByteArray("1.0 remove\n3.0 place serial=40124\n") << false << false
        << QStringList{"placed 12345", "removed", "placed 40124"};
    QTest::newRow("a read that failed: the next answer is placed again")
        << QByteArray() << true << true << QStringList{"placed 12345", "placed 12345"};
    QTest::newRow("unplugged and plugged in, window: the instrument shown is no news")
        << QByteArray() << true << false
        << QStringList{"placed 12345", "+unplug", "unplugged", "+plug", "plugged"};
    QTest::newRow("unplugged and plugged in, tool: the instrument is placed anew")
        << QByteArray() << false << false
        << QStringList{"placed 12345", "+unplug", "unplugged", "+plug", "plugged", "placed 12345"};
    QTest::newRow("unplugged with the adapter empty: no removed")
        << QByteArray("1.0 remove\n") << true << false
        << QStringList{"placed 12345", "removed", "+unplug", "unplugged", "+plug", "plugged"};
}

void tst_BenchSession::followsTheBench()
{
    SKIP_WITHOUT_SIMULATOR();
    QFETCH(QByteArray, script);
    QFETCH(bool, window);
    QFETCH(bool, failFirstRead);
    QFETCH(QStringList, steps);
    BenchRig rig;
    QStringList simArguments;
    if (!script.isEmpty()) {
        const QString scriptFile = rig.folder.filePath(QStringLiteral("bench.script"));
        QVERIFY(writeFileBytes(scriptFile, script));
        simArguments << QStringLiteral("--script") << scriptFile;
    }
    QVERIFY(rig.start(simArguments));
    rig.showsReadOut = window;
    rig.failNextRead = failFirstRead;
    rig.session->watch().start();

    QStringList expected;
    for (const QString &step : std::as_const(steps)) {
        if (step == QLatin1String("+unplug") || step == QLatin1String("+plug")) {
            QTRY_COMPARE_WITH_TIMEOUT(rig.events, expected, NoticeMsecs);
            QVERIFY(step == QLatin1String("+unplug") ? rig.unplug() : rig.plug());
            continue;
        }
        expected << step;
    }
    QTRY_COMPARE_WITH_TIMEOUT(rig.events, expected, NoticeMsecs);
    // A few polls more bring nothing new.
    const qsizetype frames = rig.frames();
    QTRY_VERIFY_WITH_TIMEOUT(rig.frames() >= frames + 9, NoticeMsecs);
    QCOMPARE(rig.events, expected);
    QCOMPARE(rig.session->adapterAbsent(), false);
}

void tst_BenchSession::adapterChangeWaitsForTheLink_data()
{
    // Who has the link when the adapter changes: an owner's request, or the front end itself.
    QTest::addColumn<bool>("frontEndBusy");
    QTest::addColumn<QStringList>("changes");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("unplugged during a request: closed after it, once")
        << false << QStringList{"+unplug"} << QStringList{"done", "unplugged"};
    QTest::newRow("unplugged and plugged in during a request: both, in order")
        << false << QStringList{"+unplug", "+plug"} << QStringList{"done", "unplugged", "plugged"};
    QTest::newRow("unplugged while the front end is busy: closed when it is idle, once")
        << true << QStringList{"+unplug"} << QStringList{"idle", "unplugged"};
    QTest::newRow("unplugged and plugged in while the front end is busy: the last counts")
        << true << QStringList{"+unplug", "+plug"} << QStringList{"idle", "plugged"};
}

void tst_BenchSession::adapterChangeWaitsForTheLink()
{
    SKIP_WITHOUT_SIMULATOR();
    QFETCH(bool, frontEndBusy);
    QFETCH(QStringList, changes);
    QFETCH(QStringList, expected);
    BenchRig rig;
    QVERIFY(rig.start({}));
    bool busy = frontEndBusy;
    rig.session->setBusyCheck([&busy] { return busy; });

    // A request that holds the link until the test lets it go, and says whether the port was
    // still open at its end.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    if (!frontEndBusy)
        rig.owner->request(
            rig.session.get(),
            [released](Link &link) {
                released.wait();
                return link.Comm1.openState();
            },
            [&rig](bool open) {
                rig.events << (open ? QStringLiteral("done") : QStringLiteral("done, port closed"));
            });

    QSignalSpy presence(&rig.session->adapter(), &DeviceWatch::presenceChanged);
    for (const QString &change : std::as_const(changes)) {
        QVERIFY(change == QLatin1String("+unplug") ? rig.unplug() : rig.plug());
        const qsizetype seen = presence.size();
        QTRY_COMPARE_WITH_TIMEOUT(presence.size(), seen + 1, NoticeMsecs);
    }
    QCOMPARE(rig.events, QStringList());

    if (frontEndBusy) {
        busy = false;
        rig.events << QStringLiteral("idle");
        rig.session->frontEndIdle();
    } else {
        release.set_value();
    }
    QTRY_COMPARE_WITH_TIMEOUT(rig.events, expected, NoticeMsecs);
    // A request made now runs after anything the change might still have queued.
    bool last = false;
    rig.owner->request(
        rig.session.get(), [](Link &) { return true; }, [&last](bool) { last = true; });
    QTRY_VERIFY_WITH_TIMEOUT(last, NoticeMsecs);
    QCOMPARE(rig.events, expected);
    QCOMPARE(rig.sim.link.Comm1.openState(), expected.last() == QLatin1String("plugged"));
}

void tst_BenchSession::writtenAtKeepsTheWritesTime_data()
{
    QTest::addColumn<bool>("written");
    QTest::addColumn<bool>("verified");
    // None: not kept.
    QTest::addColumn<QString>("writtenAt");

    // The time the write session stamped, a second before midnight: the minute is not rounded up.
    QTest::newRow("written and verified: kept at the time the write ended")
        << true << true << QStringLiteral("23:59");
    QTest::newRow("written, not verified: written again when placed again")
        << true << false << QString();
    QTest::newRow("nothing written, the dates already held: not this run's write")
        << false << true << QString();
}

void tst_BenchSession::writtenAtKeepsTheWritesTime()
{
    QFETCH(bool, written);
    QFETCH(bool, verified);
    QTemporaryDir folder;
    const TestClock clock(0, 1);
    SimLink sim(settingsFileFor(folder.path()), clock);
    InstrumentOwner owner(sim.link);
    BenchSession session(sim.link, owner);
    WriteResult result;
    result.end = WriteResult::End::Checked;
    result.report.written = written;
    result.report.verified = verified;
    result.entry.serial = QStringLiteral("40124");
    result.endedAt = QTime(23, 59, 59);
    session.noteWritten(result);

    QTEST(session.writtenAt(QStringLiteral("40124")).value_or(QString()), "writtenAt");
    QCOMPARE(session.writtenAt(QStringLiteral("40125")), std::nullopt);
}

QTEST_GUILESS_MAIN(tst_BenchSession)
#include "tst_benchsession.moc"
