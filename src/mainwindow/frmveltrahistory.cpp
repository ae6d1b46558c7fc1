// "&History...": the calibration record of this bench, or of the lab's database.

#include "frmveltra.h"

#include "historywindow.h"
#include "uiservices.h"

void frmVeltra::mnuHistory_Click()
{
    HistoryWindow history(m_settings, this);
    ui().showDialog(history);
}
