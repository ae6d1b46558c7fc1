// The configured port's adapter unplugged and plugged in again, as the bench session reports it.

#include "frmveltra.h"

#include <QGroupBox>
#include <QPushButton>
#include <QStatusBar>

void frmVeltra::watchConfiguredPort()
{
    m_bench.adapter().restart();
}

void frmVeltra::adapterUnplugged()
{
    Frame1->setEnabled(false);
    ComChange->setEnabled(false);
    const int portNo = m_link.settings().ComPortNo;
    statusBar()->showMessage(
        tr("Adapter unplugged (com port %1, %2)").arg(portNo).arg(m_link.Comm1.devicePath(portNo)));
}

void frmVeltra::adapterPlugged()
{
    Frame1->setEnabled(true);
    statusBar()->clearMessage();
    // A failed opening shows itself as the read's transfer error, as "&Read" would show it.
    readInstrument(lockWindow(), {});
}
