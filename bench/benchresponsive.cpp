// Responsiveness benchmark: the longest time the window's thread does not answer while the program
// waits for silent instruments, measured as the longest gap between the ticks of a 10 ms timer in
// this process. Each scenario runs twice: the way the window did it before the instrument's owner
// (the link's calls made on the window's thread, as its handlers made them) and the window
// itself, which hands them to the owner. Scenarios: the start-up wait on a silent configured port
// (the search declined), a search over four silent ports, the port dialog's search over the same
// four ports (before the owner its handler made the same calls as the start's search, so the
// "before" figure is that one), bench polls of an empty adapter (through the owner; the watch no
// longer polls on the window's thread, so that row has no "before") for 6 s, and a write of the
// calibration date to an instrument that has gone silent.
// Target: at most 0.25 s.

#include "benchsetup.h"
#include "calibrationwrite.h"
#include "comsettings.h"
#include "connector.h"
#include "devicewatch.h"
#include "frmveltra.h"
#include "instrumentowner.h"
#include "instrumentwatch.h"
#include "programpaths.h"
#include "qtserialcontrol.h"
#include "scriptedui.h"
#include "settings.h"
#include "siminstrument.h"
#include "windowpart.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace {

constexpr int TickMsecs = 10;
constexpr int RunLimitMsecs = 60000;
constexpr int PollingMsecs = 6000;

// The longest gap between two ticks of a 10 ms timer while it runs.
class Ticker
{
public:
    Ticker()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const double now = static_cast<double>(m_clock.nsecsElapsed()) / 1e9;
            m_longest = std::max(m_longest, now - m_last);
            m_last = now;
        });
        m_clock.start();
        m_timer.start(TickMsecs);
    }
    double longest() const { return m_longest; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    double m_last = 0;
    double m_longest = 0;
};

// A program folder whose settings name COM1, silent simulators as ports 1 to `silentPorts`.
struct Rig
{
    QTemporaryDir folder;
    const QString settingsFile = settingsFileFor(folder.path());
    std::vector<std::unique_ptr<SimInstrument>> sims;

    bool start(int silentPorts)
    {
        QFile ini(settingsFile);
        if (!ini.open(QIODevice::WriteOnly) || ini.write("[Appl]\nComPort=1\n") < 0)
            return false;
        ini.close();
        for (int portNo = 1; portNo <= silentPorts; ++portNo) {
            auto sim = std::make_unique<SimInstrument>();
            if (!sim->start({QStringLiteral("--silent")}, portNo, settingsFile)) {
                std::fprintf(stderr, "%s\n", qPrintable(sim->errorText()));
                return false;
            }
            sims.push_back(std::move(sim));
        }
        return true;
    }
};

// One silent simulator as COM1, its port open on a link of this thread.
struct SilentPort
{
    Rig rig;
    std::optional<QtSerialControl> comm;
    std::optional<Link> link;

    bool open()
    {
        if (!rig.start(1))
            return false;
        comm.emplace([] { return QList<SystemPort>(); }, rig.settingsFile);
        link.emplace(*comm);
        return link->OpenComPort(1, 0) == 0;
    }
};

// The start's waits as the window's handler made them on its own thread.
double beforeOwner(bool search)
{
    Rig rig;
    if (!rig.start(search ? 4 : 1))
        return -1;
    QtSerialControl comm([] { return QList<SystemPort>(); }, rig.settingsFile);
    Link link(comm);
    Connector connector(link);
    const Ticker ticker;
    if (connector.open(1, 0) == 0)
        connector.probe(true);
    if (search)
        connector.search(Connector::allPorts(), 0, {});
    // The next tick ends the last gap.
    QEventLoop loop;
    QTimer::singleShot(3 * TickMsecs, &loop, &QEventLoop::quit);
    loop.exec();
    return ticker.longest();
}

// Runs the event loop until `ended` says so, looked at every 50 ms, or the run's time limit.
void runUntil(const std::function<bool()> &ended)
{
    QElapsedTimer limit;
    limit.start();
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, [&] {
        if (ended() || limit.hasExpired(RunLimitMsecs))
            loop.quit();
    });
    check.start(50);
    loop.exec();
}

// The window's start, to its end.
double window(bool search)
{
    Rig rig;
    if (!rig.start(search ? 4 : 1))
        return -1;
    ScriptedUi ui;
    // The search question, then the transfer error's OK.
    ui.answers.enqueue(search ? MsgResult::Yes : MsgResult::No);
    QtSerialControl comm([] { return QList<SystemPort>(); }, rig.settingsFile);
    frmVeltra w(rig.settingsFile, comm);
    w.setEndProgram([] {});
    const Ticker ticker;
    w.Form_Load();
    runUntil([&] {
        return part<QPushButton>(w, "ComRead")->isEnabled()
            && !part<QTimer>(w, "TimerStart")->isActive();
    });
    return ticker.longest();
}

// The port dialog's "Search Veltra" from the configured port, to "Veltra not found!" and the
// configured port opened again.
double dialogSearch()
{
    Rig rig;
    if (!rig.start(4))
        return -1;
    ScriptedUi ui;
    QtSerialControl comm([] { return QList<SystemPort>(); }, rig.settingsFile);
    Link link(comm);
    InstrumentOwner owner(link);
    link.setSettings({1, 0, 3, 5});
    Settings settings(rig.settingsFile);
    ComSettings dialog(link, owner, settings);
    dialog.show();
    runUntil([&] { return dialog.bFormLoading == 0; });
    const Ticker ticker;
    dialog.ComSearch->click();
    runUntil([&] { return !owner.busy() && dialog.ComSearch->isEnabled(); });
    return ui.boxes.size() == 1 ? ticker.longest() : -1;
}

// Bench mode's polls of an adapter with no instrument on it, each waiting for three prompts.
double polls()
{
    SilentPort port;
    if (!port.open())
        return -1;
    Link &link = *port.link;
    InstrumentOwner owner(link);
    DeviceWatch adapter([] { return QString(); });
    InstrumentWatch watch(owner, link, adapter);
    watch.setPollSeconds(0.1);
    const Ticker ticker;
    watch.start();
    QEventLoop loop;
    QTimer::singleShot(PollingMsecs, &loop, &QEventLoop::quit);
    loop.exec();
    watch.stop();
    const double longest = ticker.longest();
    owner.stop();
    return longest;
}

// A write on a silent instrument ("#R" finds no one), its steps made on the window's thread.
double writeBefore()
{
    SilentPort port;
    if (!port.open())
        return -1;
    CalibrationCore core(*port.link);
    const Ticker ticker;
    CalibrationWrite write(core, {QDate::currentDate(), std::nullopt});
    write.run(QString());
    QEventLoop loop;
    QTimer::singleShot(3 * TickMsecs, &loop, &QEventLoop::quit);
    loop.exec();
    return ticker.longest();
}

// The window's write on a silent instrument, from "&Change Calib Date..." to its last box: the
// question's Yes, then the boxes of the failed "#R", the failed read and the failed check.
double writeWindow()
{
    Rig rig;
    if (!rig.start(1))
        return -1;
    ScriptedUi ui;
    ui.answers.enqueue(MsgResult::Yes);
    QtSerialControl comm([] { return QList<SystemPort>(); }, rig.settingsFile);
    frmVeltra w(rig.settingsFile, comm);
    w.setEndProgram([] {});
    w.setShowInfoPswMsg(0);
    if (w.link().OpenComPort(1, 0) != 0)
        return -1;
    const Ticker ticker;
    QEventLoop loop;
    QObject::connect(&w, &frmVeltra::unlocked, &loop, &QEventLoop::quit);
    QTimer::singleShot(RunLimitMsecs, &loop, &QEventLoop::quit);
    w.ComChange_Click();
    loop.exec();
    return ticker.longest();
}

} // namespace

int main(int argc, char *argv[])
{
    preferOffscreen();
    QApplication app(argc, argv);
    findSimulatorNextToBenchmark();

    std::printf("Longest answer of the window's thread (a 10 ms timer), seconds; target <= 0.25\n");
    std::printf("%-44s %10s %10s\n", "scenario", "before", "after");
    const double startBefore = beforeOwner(false);
    const double startAfter = window(false);
    std::printf("%-44s %10.3f %10.3f\n", "start-up wait on a silent port", startBefore, startAfter);
    const double searchBefore = beforeOwner(true);
    const double searchAfter = window(true);
    std::printf("%-44s %10.3f %10.3f\n", "search over four silent ports", searchBefore,
                searchAfter);
    std::printf("%-44s %10.3f %10.3f\n", "port dialog's search over four silent ports",
                searchBefore, dialogSearch());
    std::printf("%-44s %10s %10.3f\n", "bench polls of an empty adapter", "-", polls());
    const double writeOnWindowThread = writeBefore();
    const double writeThroughOwner = writeWindow();
    std::printf("%-44s %10.3f %10.3f\n", "a write on a silent instrument", writeOnWindowThread,
                writeThroughOwner);
    return 0;
}
