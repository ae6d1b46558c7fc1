// "Print &Label...": the label of the last verified write of this run; with [Bench] PrintLabel=1
// it is printed after each verified write without asking.

#include "frmveltra.h"

#include "labelprinting.h"
#include "uiservices.h"

#include <QAction>
#include <QStatusBar>

void frmVeltra::labelWrite(const RecordEntry &entry, const QString &recordError)
{
    if (entry.outcome != RecordOutcome::Verified || !recordError.isEmpty())
        return;
    m_labelEntry = entry;
    mnuPrintLabel->setEnabled(true);
    if (m_settings.bench().printLabel)
        statusBar()->showMessage(
            printEntryLabel(*m_labelEntry, m_settings.label(), AskPrinter::Never, this).text);
}

void frmVeltra::mnuPrintLabel_Click()
{
    if (!m_labelEntry)
        return;
    const LabelPrint printed =
        printEntryLabel(*m_labelEntry, m_settings.label(), AskPrinter::WhenNoneSet, this);
    if (printed.sent)
        statusBar()->showMessage(printed.text);
    else if (!printed.text.isEmpty())
        msgBox(printed.text, MsgButtons::Ok, MsgIcon::Stop);
}
