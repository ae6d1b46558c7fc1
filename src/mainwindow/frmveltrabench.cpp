// Bench mode: instruments placed on the adapter one after another are read as they come.

#include "frmveltra.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QStatusBar>

void frmVeltra::followBench()
{
    m_bench.watch().setIdleCheck([this] { return benchIdle(); });
    // An adapter change seen while an operation holds the window waits for the operation's end.
    m_bench.setBusyCheck([this] { return locked(); });
    connect(&m_bench, &BenchSession::placed, this, &frmVeltra::instrumentPlaced);
    connect(&m_bench, &BenchSession::removed, this, &frmVeltra::instrumentRemoved);
    connect(&m_bench, &BenchSession::unplugged, this, &frmVeltra::adapterUnplugged);
    connect(&m_bench, &BenchSession::plugged, this, &frmVeltra::adapterPlugged);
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
    const bool stored = m_settings.storeBenchEnabled(checked);
    setBenchMode(checked);
    if (!stored)
        statusBar()->showMessage(
            tr("The settings file %1 cannot be written: the bench mode holds for this run only.")
                .arg(QDir::toNativeSeparators(m_settings.filePath())));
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
    // No operation runs and no box or dialog waits for the user.
    return !locked() && QApplication::activeModalWidget() == nullptr;
}

void frmVeltra::instrumentPlaced(const QString &serialNo)
{
    readInstrument(lockWindow(), [this, serialNo] {
        if (!m_bench.readAfterPlaced(serialNo, m_shown.serialNo))
            return;
        presetDatePickers();
        if (const std::optional<QString> at = m_bench.writtenAt(serialNo))
            statusBar()->showMessage(
                tr("Serial %1 was written at %2 in this run").arg(serialNo, *at));
        else
            statusBar()->clearMessage();
    });
}

void frmVeltra::instrumentRemoved()
{
    clearReadOut();
    statusBar()->showMessage(tr("Place the next instrument"));
}

void frmVeltra::noteVerifiedWrite(const WriteResult &result)
{
    if (m_bench.noteWritten(result) && m_bench.watch().running())
        statusBar()->showMessage(
            tr("Done: serial %1, verified. Take it off and place the next instrument")
                .arg(result.entry.serial));
}
