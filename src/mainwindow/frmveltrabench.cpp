// Bench mode: instruments placed on the adapter one after another are read as they come.

#include "frmveltra.h"

#include "benchsettings.h"
#include "programpaths.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QStatusBar>
#include <QTimer>

#include <utility>

namespace {

// How often a click that came during a poll looks whether the poll has ended.
constexpr int PollEndCheckMsecs = 20;

} // namespace

void frmVeltra::followBench()
{
    m_bench.watch().setIdleCheck([this] { return benchIdle(); });
    // The read and the write still run on this thread, inside the window's lock.
    m_bench.setBusyCheck([this] { return m_lockDepth > 0; });
    connect(&m_bench, &BenchSession::placed, this, &frmVeltra::instrumentPlaced);
    connect(&m_bench, &BenchSession::removed, this, &frmVeltra::instrumentRemoved);
    connect(&m_bench, &BenchSession::unplugged, this, &frmVeltra::adapterUnplugged);
    connect(&m_bench, &BenchSession::plugged, this, &frmVeltra::adapterPlugged);
    m_pollEndCheck = new QTimer(this);
    m_pollEndCheck->setSingleShot(true);
    m_pollEndCheck->setInterval(PollEndCheckMsecs);
    connect(m_pollEndCheck, &QTimer::timeout, this, [this] {
        if (const auto handler = std::exchange(m_clickAfterPoll, nullptr))
            afterPoll(handler);
    });
}

void frmVeltra::applyBenchSettings(const BenchSettings &settings)
{
    m_bench.watch().setPollSeconds(settings.pollSeconds);
    mnuBenchMode->setChecked(settings.enabled);
    setBenchMode(settings.enabled);
}

void frmVeltra::mnuBenchMode_Click(bool checked)
{
    // A file that cannot be written keeps the mode for this run only, and the line says so.
    const bool stored = writeBenchEnabled(checked);
    setBenchMode(checked);
    if (!stored)
        statusBar()->showMessage(
            tr("The settings file %1 cannot be written: the bench mode holds for this run only.")
                .arg(QDir::toNativeSeparators(IniFileName)));
}

void frmVeltra::setBenchMode(bool on)
{
    if (on) {
        m_bench.watch().start();
        return;
    }
    m_bench.watch().stop();
    // The bench's lines go with it; an unplugged adapter's stays.
    if (!m_bench.adapterAbsent())
        statusBar()->clearMessage();
}

bool frmVeltra::benchIdle() const
{
    // No operation runs, no box or dialog waits for the user, and no click waits for a poll to end
    // (polls of an empty adapter follow one another).
    return m_lockDepth == 0 && QApplication::activeModalWidget() == nullptr
        && m_clickAfterPoll == nullptr;
}

void frmVeltra::afterPoll(void (frmVeltra::*handler)())
{
    // Any request has the link: a poll, or the port opened again after the adapter came back.
    if (m_owner.busy() || m_lockDepth > 0) {
        m_clickAfterPoll = handler;
        m_pollEndCheck->start();
        return;
    }
    (this->*handler)();
}

void frmVeltra::instrumentPlaced(const QString &serialNo)
{
    ComRead_Click();
    if (!m_bench.readAfterPlaced(serialNo, LabelSerialNo->text()))
        return;
    presetDatePickers();
    if (const std::optional<QString> at = m_bench.writtenAt(serialNo))
        statusBar()->showMessage(tr("Serial %1 was written at %2 in this run").arg(serialNo, *at));
    else
        statusBar()->clearMessage();
}

void frmVeltra::instrumentRemoved()
{
    clearReadOut();
    statusBar()->showMessage(tr("Place the next instrument"));
}

void frmVeltra::noteVerifiedWrite(const QString &serialNo)
{
    m_bench.noteWritten(serialNo);
    if (m_bench.watch().running())
        statusBar()->showMessage(
            tr("Done: serial %1, verified. Take it off and place the next instrument")
                .arg(serialNo));
}
