// The instrument watch: instruments placed and taken off, the adapter unplugged and plugged in,
// nothing sent while stopped, polls skipped while the owner runs another request, and the event
// loop running while a poll waits for a silent port.

#include "devicewatch.h"
#include "fakeinstrument.h"
#include "filebytes.h"
#include "instrumentowner.h"
#include "instrumentwatch.h"
#include "link.h"
#include "programpaths.h"
#include "simrig.h"
#include "testclock.h"

#include <QFile>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <optional>
#include <type_traits>
#include <utility>

namespace {

// Generous: the device watch settles for a moment after each change, and the machine may be busy.
constexpr int NoticeMsecs = 5000;
constexpr double PollSeconds = 0.05;

// A link on a scripted instrument, on a clock fast enough that a silent poll is over at once,
// watched on a path that stands for the adapter.
struct WatchRig
{
    WatchRig()
    {
        instrument.answer("#R", {"#12345\r\n"});
        // The owner opens and closes the port when the adapter comes and goes.
        QObject::connect(&adapter, &DeviceWatch::presenceChanged, &owner, [this](bool present) {
            owner.request(
                &owner,
                [present](Link &lent) {
                    if (present)
                        lent.OpenComPort(1, 0);
                    else
                        lent.closeComPort();
                    return true;
                },
                [](bool) {});
        });
        QVERIFY(writeFileBytes(device, {}));
        QVERIFY(QFile::link(device, adapterPath));
        // The adapter is there from the start.
        adapter.restart();
        QCOMPARE(link.OpenComPort(1, 0), 0);
        watch.setPollSeconds(PollSeconds);
    }

    QTemporaryDir dir;
    const QString device = dir.filePath(QStringLiteral("device"));
    const QString adapterPath = dir.filePath(QStringLiteral("adapter"));
    ScriptedSerialControl control;
    FakeInstrument instrument{control};
    const TestClock clock{36000, 20};
    Link link{control, clock};
    InstrumentOwner owner{link};
    DeviceWatch adapter{[this] { return adapterPath; }};
    InstrumentWatch watch{owner, link, adapter};
    QSignalSpy placed{&watch, &InstrumentWatch::placed};
    QSignalSpy removed{&watch, &InstrumentWatch::removed};

    // The scripted instrument is the owner's thread's while a request runs: the test looks at it
    // and changes it in a request of its own, between the polls.
    template<typename Look> std::invoke_result_t<Look &> atInstrument(Look look)
    {
        std::optional<std::invoke_result_t<Look &>> seen;
        owner.request(
            &owner, [&look](Link &) { return look(); },
            [&seen](std::invoke_result_t<Look &> value) { seen = std::move(value); });
        if (!QTest::qWaitFor([&seen] { return seen.has_value(); }, NoticeMsecs))
            qFatal("the owner did not run the test's request");
        return *seen;
    }
    QByteArrayList commands()
    {
        return atInstrument([this] { return instrument.commands; });
    }
    QList<QByteArray> written()
    {
        return atInstrument([this] { return control.written; });
    }
};

QStringList serialsOf(const QSignalSpy &placed)
{
    QStringList serials;
    for (const QList<QVariant> &arguments : placed)
        serials << arguments.first().toString();
    return serials;
}

} // namespace

class tst_InstrumentWatch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void followsTheInstruments();
    void sendsNothingWhileStopped();
    void waitsForTheOwnersExchange();
    void followsTheAdapter();
    void eventLoopRunsWhileAPollWaits();
    void benchOfTheVirtualInstrument();

private:
    QTemporaryDir m_programDir;
    const QString m_settingsFile = settingsFileFor(m_programDir.path());
};

void tst_InstrumentWatch::initTestCase()
{
    QVERIFY(m_programDir.isValid());
}

void tst_InstrumentWatch::followsTheInstruments()
{
    WatchRig rig;
    rig.watch.start();
    QTRY_COMPARE_WITH_TIMEOUT(rig.placed.size(), 1, NoticeMsecs);
    QCOMPARE(serialsOf(rig.placed), QStringList{"12345"});

    // The same instrument answering again is no news.
    const qsizetype polls = rig.commands().size();
    QTRY_VERIFY_WITH_TIMEOUT(rig.commands().size() >= polls + 3, NoticeMsecs);
    QCOMPARE(rig.placed.size(), 1);
    QCOMPARE(rig.removed.size(), 0);

    // Taken off: no prompt any more.
    rig.atInstrument([&rig] { return std::exchange(rig.instrument.prompt, {}); });
    QTRY_COMPARE_WITH_TIMEOUT(rig.removed.size(), 1, NoticeMsecs);

    rig.atInstrument([&rig] {
        rig.instrument.answer("#R", {"#40124\r\n"});
        return std::exchange(rig.instrument.prompt, ">");
    });
    QTRY_COMPARE_WITH_TIMEOUT(rig.placed.size(), 2, NoticeMsecs);

    // Swapped without a poll in between that saw the adapter empty.
    rig.atInstrument([&rig] {
        rig.instrument.answer("#R", {"#40125\r\n"});
        return true;
    });
    QTRY_COMPARE_WITH_TIMEOUT(rig.placed.size(), 3, NoticeMsecs);
    QCOMPARE(serialsOf(rig.placed), (QStringList{"12345", "40124", "40125"}));
    QCOMPARE(rig.removed.size(), 1);
    // Only the serial number is ever asked.
    const QByteArrayList commands = rig.commands();
    QCOMPARE(QSet<QByteArray>(commands.begin(), commands.end()), QSet<QByteArray>{"#R"});
}

void tst_InstrumentWatch::sendsNothingWhileStopped()
{
    WatchRig idle;
    WatchRig stopped;
    WatchRig running;
    stopped.watch.start();
    QTRY_COMPARE_WITH_TIMEOUT(stopped.placed.size(), 1, NoticeMsecs);
    stopped.watch.stop();
    QVERIFY(!stopped.watch.running());
    const QList<QByteArray> sentBeforeStop = stopped.written();

    // A watch beside them polls a few times: time enough for the others to have polled too.
    running.watch.start();
    QTRY_VERIFY_WITH_TIMEOUT(running.commands().size() >= 4, NoticeMsecs);
    QVERIFY(idle.written().isEmpty());
    QCOMPARE(stopped.written(), sentBeforeStop);
}

// Another request of the owner (an exchange without DoTransfer) lets polls come due while it
// waits: they are skipped, not queued behind it and not taken for an instrument gone.
void tst_InstrumentWatch::waitsForTheOwnersExchange()
{
    WatchRig rig;
    rig.watch.start();
    QTRY_COMPARE_WITH_TIMEOUT(rig.placed.size(), 1, NoticeMsecs);
    // One request: no poll comes between the set-up and the exchange.
    qsizetype polls = 0;
    const QByteArrayList sent = rig.atInstrument([&rig, &polls] {
        rig.instrument.answer("V", {"#Veltra K-40 V1.610\r\n"});
        rig.instrument.replyDelayMs = 300;
        polls = rig.instrument.commands.size();
        const qint16 result = rig.link.SendReceive(QStringLiteral("V"), 20, 20);
        rig.instrument.replyDelayMs = 1;
        return result == 0 ? rig.instrument.commands.mid(polls) : QByteArrayList{"failed"};
    });
    QCOMPARE(sent, QByteArrayList{"V"});
    QTRY_VERIFY_WITH_TIMEOUT(rig.commands().size() >= polls + 3, NoticeMsecs);
    QCOMPARE(rig.removed.size(), 0);
    QCOMPARE(rig.placed.size(), 1);
}

void tst_InstrumentWatch::followsTheAdapter()
{
    WatchRig rig;
    QSignalSpy unplugged(&rig.watch, &InstrumentWatch::unplugged);
    QSignalSpy plugged(&rig.watch, &InstrumentWatch::plugged);
    rig.watch.start();
    QTRY_COMPARE_WITH_TIMEOUT(rig.placed.size(), 1, NoticeMsecs);

    QVERIFY(QFile::remove(rig.adapterPath));
    QTRY_COMPARE_WITH_TIMEOUT(unplugged.size(), 1, NoticeMsecs);
    const qsizetype sentWhileAway = rig.written().size();

    QVERIFY(QFile::link(rig.device, rig.adapterPath));
    QTRY_COMPARE_WITH_TIMEOUT(plugged.size(), 1, NoticeMsecs);
    // Plugged in again: the same instrument is news again, without removed() in between.
    QTRY_COMPARE_WITH_TIMEOUT(rig.placed.size(), 2, NoticeMsecs);
    QCOMPARE(serialsOf(rig.placed), (QStringList{"12345", "12345"}));
    QCOMPARE(rig.removed.size(), 0);
    QVERIFY(rig.written().size() > sentWhileAway);
}

// A poll of an adapter with no instrument waits for a prompt that never comes, three times; the
// handlers of the window go on running meanwhile, on their own thread.
void tst_InstrumentWatch::eventLoopRunsWhileAPollWaits()
{
    SKIP_WITHOUT_SIMULATOR();
    // At half speed each prompt limit lasts 1.4 s: time enough for the simulator to log the
    // wake-up it waits after, on a busy machine too.
    const TestClock clock(36000, 0.5);
    SimLink rig(m_settingsFile, clock);
    QVERIFY(rig.open({QStringLiteral("--silent")}));
    InstrumentOwner owner(rig.link);
    DeviceWatch adapter([] { return QString(); });
    InstrumentWatch watch(owner, rig.link, adapter);
    // One poll in this test.
    watch.setPollSeconds(3600);

    // Each tick notes how many wake-ups the simulator has seen while the poll is on. A prompt
    // wait that held the loop would let no tick run between a wake-up and the next one.
    QTimer tick;
    tick.setInterval(20);
    QSet<qsizetype> wakeUpsSeenWaiting;
    QObject::connect(&tick, &QTimer::timeout, &tick, [&] {
        if (watch.polling())
            wakeUpsSeenWaiting.insert(rig.sim.received().size());
    });
    tick.start();
    watch.start();
    // The three wake-ups of one poll, each without a prompt.
    QVERIFY(rig.sim.waitForFrames(SimFrame::Direction::Received, 3, 10000));
    QTRY_VERIFY_WITH_TIMEOUT(!watch.polling(), 10000);

    for (const qsizetype wakeUps : {1, 2, 3})
        QVERIFY2(wakeUpsSeenWaiting.contains(wakeUps), qPrintable(QString::number(wakeUps)));
    QCOMPARE(rig.sim.received(), (QList<QByteArray>{"@", "@", "@"}));
}

// The virtual instrument's bench: its instrument taken off and another put on.
void tst_InstrumentWatch::benchOfTheVirtualInstrument()
{
    SKIP_WITHOUT_SIMULATOR();
    QTemporaryDir dir;
    const QString script = dir.filePath(QStringLiteral("bench.txt"));
    QVERIFY(writeFileBytes(script, "1.0 remove\n4.0 place serial=40124 dates=240101 250101\n"));
    const TestClock clock(36000, 10);
    SimLink rig(m_settingsFile, clock);
    QVERIFY(rig.open({QStringLiteral("--script"), script}));
    InstrumentOwner owner(rig.link);
    DeviceWatch adapter([] { return QString(); });
    InstrumentWatch watch(owner, rig.link, adapter);
    watch.setPollSeconds(0.1);
    QSignalSpy placed(&watch, &InstrumentWatch::placed);
    QSignalSpy removed(&watch, &InstrumentWatch::removed);
    watch.start();

    QTRY_COMPARE_WITH_TIMEOUT(placed.size(), 2, 15000);
    QCOMPARE(serialsOf(placed), (QStringList{"12345", "40124"}));
    QCOMPARE(removed.size(), 1);
}

QTEST_GUILESS_MAIN(tst_InstrumentWatch)
#include "tst_instrumentwatch.moc"
