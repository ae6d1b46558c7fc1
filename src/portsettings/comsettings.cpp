// The port settings dialog: start-up, the port list, enabling, and opening the selected port.

#include "comsettings.h"

#include "connector.h"
#include "devicewatch.h"
#include "instrumentowner.h"
#include "settingvalue.h"
#include "uiservices.h"

#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTimer>

#include <optional>

namespace {

const QColor RestColor(0, 255, 0);
const QColor BusyColor(0, 255, 255);

// What came of opening the selected port.
struct PortOpening
{
    // A port was open and only a closed one was to be opened: nothing was done.
    bool leftOpen = false;
    qint16 outcome = 0;
    PortDiagnosis why;
};

} // namespace

ComSettings::ComSettings(Link &link, InstrumentOwner &owner, Settings &settings, QWidget *parent)
    : QDialog(parent),
      m_link(link),
      m_owner(owner),
      m_settings(settings)
{
    buildForm();
    showBusy(Panel1->text());
    auto *watch = new DeviceWatch(
        [this] {
            if (!m_owner.busy())
                m_watchedPath = m_link.Comm1.devicePath(m_link.settings().ComPortNo);
            return m_watchedPath;
        },
        this);
    connect(watch, &DeviceWatch::devicesChanged, this, &ComSettings::followPorts);
}

ComSettings::~ComSettings()
{
    m_owner.stop(this);
}

QString ComSettings::portEntryText(qint16 portNo)
{
    // The second space keeps one-digit ports aligned with two-digit ones.
    const QString prefix = portNo < 10 ? QStringLiteral("Com  ") : QStringLiteral("Com ");
    return prefix + QString::number(portNo);
}

void ComSettings::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_loaded) {
        m_loaded = true;
        Form_Load();
    }
}

void ComSettings::Form_Load()
{
    bFormLoading = FlagTrue;
    bUnloaded = FlagFalse;
    ui().setBusyPointer(true);
    InitBlueTooth(m_link.settings().BluetoothOn == 0);
    TimerStart->start();
}

void ComSettings::TimerStart_Timer()
{
    TimerStart->stop();
    // A request of the window (a bench poll) may still have the link: the list waits for it.
    if (m_owner.busy()) {
        connect(&m_owner, &InstrumentOwner::idle, this, &ComSettings::TimerStart_Timer,
                Qt::SingleShotConnection);
        return;
    }
    EnableMenue(false);
    const int speedIndex = m_link.settings().BluetoothOn != 0 ? 2 : 0;
    OptSpeed[speedIndex]->setChecked(true);
    OptSpeed_Click(speedIndex);
    Combo1->setEnabled(true);
    Panel1->setVisible(true);
    FillComPorts();

    // The last entry of the configured port is selected; the port is opened when none is.
    const qint16 configured = m_link.settings().ComPortNo;
    int configuredEntry = -1;
    for (int i = 0; i < Combo1->count(); ++i) {
        if (Combo1->itemData(i).toInt() == configured)
            configuredEntry = i;
    }
    if (configuredEntry < 0) {
        endStartUp();
        return;
    }
    Combo1->setCurrentIndex(configuredEntry);
    Combo1->repaint();
    ReOpenComPort(OpenWhen::WhenClosed, [this](qint16) { endStartUp(); });
}

void ComSettings::endStartUp()
{
    ShowSelPort();
    EnableMenue(true);
    ui().setBusyPointer(false);
    bFormLoading = FlagFalse;
}

void ComSettings::FillComPorts()
{
    setPanel1(Panel1->palette().color(QPalette::Window),
              tr("Searching available com ports \nPlease wait..."));

    Combo1->clear();
    for (const int portNo : m_link.Comm1.presentPorts())
        addPortEntry(qint16(portNo));
    // Adding to an empty list selects the first entry; the configured port is chosen afterwards.
    Combo1->setCurrentIndex(-1);
}

void ComSettings::followPorts()
{
    if (!m_loaded || bFormLoading)
        return;
    // While a request has the link the list stays; it is looked at again a moment later.
    if (!Combo1->isEnabled() || m_owner.busy()) {
        QTimer::singleShot(DeviceWatch::SettleMsecs, this, &ComSettings::followPorts);
        return;
    }
    const QSignalBlocker noOpening(Combo1);
    const qint16 selected = selectedPortNo();
    Combo1->clear();
    for (const int portNo : m_link.Comm1.presentPorts())
        addPortEntry(qint16(portNo));
    Combo1->setCurrentIndex(Combo1->findData(selected));
}

void ComSettings::addPortEntry(qint16 portNo)
{
    // The list stays in port order whatever order the enumeration reports.
    int position = 0;
    while (position < Combo1->count() && Combo1->itemData(position).toInt() <= portNo)
        ++position;
    Combo1->insertItem(position, portEntryText(portNo), portNo);
    QString toolTip = m_link.Comm1.portDescription(portNo);
    const QString condition = m_link.Comm1.portCondition(portNo);
    if (!condition.isEmpty())
        toolTip += u'\n' + condition;
    Combo1->setItemData(position, toolTip, Qt::ToolTipRole);
}

void ComSettings::setPanel1(const QColor &color, const QString &caption)
{
    QPalette palette = Panel1->palette();
    palette.setColor(QPalette::Window, color);
    Panel1->setPalette(palette);
    Panel1->setText(caption);
    // Drawn at once: the port enumeration after "Searching available com ports" holds the thread.
    Panel1->repaint();
}

void ComSettings::showBusy(const QString &caption)
{
    setPanel1(BusyColor, caption);
}

void ComSettings::ShowSelPort()
{
    setPanel1(RestColor, tr("Please select com port!"));
}

void ComSettings::InitBlueTooth(bool bFlag)
{
    ComSearch->setVisible(bFlag);
}

void ComSettings::EnableMenue(bool bFlag)
{
    ui().setBusyPointer(!bFlag);
    ComOK->setEnabled(bFlag);
    ComRead->setEnabled(bFlag);
    OptSpeed[0]->setEnabled(bFlag);
    OptSpeed[2]->setEnabled(bFlag);
    Combo1->setEnabled(bFlag);
    ComSearch->setEnabled(bFlag);
}

qint16 ComSettings::selectedPortNo() const
{
    return qint16(Combo1->currentData().toInt());
}

qint16 ComSettings::connectionType() const
{
    return OptSpeed[2]->isChecked() ? 1 : 0;
}

void ComSettings::showInvalidSelection()
{
    msgBox(tr("Invalid selected com port.\nPlease select com port!"), MsgButtons::Ok,
           MsgIcon::Exclamation);
}

void ComSettings::ReOpenComPort(OpenWhen when, const std::function<void(qint16 failed)> &then)
{
    const bool selected = Combo1->currentIndex() >= 0;
    if (!selected && when == OpenWhen::Always) {
        showInvalidSelection();
        then(0);
        return;
    }
    const qint16 portNo = selectedPortNo();
    const qint16 type = connectionType();
    m_owner.request(
        this,
        [&owner = m_owner, self = QPointer<QObject>(this), this, when, selected, portNo,
         type](Link &link) {
            PortOpening opening;
            if (when == OpenWhen::WhenClosed && link.Comm1.openState()) {
                opening.leftOpen = true;
            } else if (!selected) {
                // Said by the result's handler: no port to open.
            } else if (portNo < 1) {
                // A number that names no port is never opened; the reason is asked all the same.
                opening.outcome = PortOpenFailed;
                opening.why = link.Comm1.diagnose(portNo);
            } else {
                owner.report(
                    self, [this, portNo] { showBusy(tr("Opening com port %1...").arg(portNo)); });
                opening.outcome = Connector(link).open(portNo, type);
                opening.why = link.openFailure();
            }
            return opening;
        },
        [this, selected, portNo, then](const PortOpening &opening) {
            if (opening.leftOpen) {
                then(0);
                return;
            }
            if (!selected) {
                showInvalidSelection();
                then(0);
                return;
            }
            if (opening.outcome != 0) {
                // Behind "Show Details...": why, for a number never opened as much as for a
                // failed one.
                msgBox(tr("Cannot open com port %1 .\nCheck other running programs or select "
                          "available com port !")
                           .arg(portNo),
                       MsgButtons::Ok, MsgIcon::Exclamation, ProgramTitle, MsgResult::Ok,
                       opening.why.text());
            }
            ShowSelPort();
            then(opening.outcome != 0 ? -1 : 0);
        });
}

void ComSettings::Combo1_Click()
{
    if (bFormLoading)
        return;
    EnableMenue(false);
    ReOpenComPort(OpenWhen::Always, [this](qint16) { EnableMenue(true); });
}

void ComSettings::OptSpeed_Click(int Index)
{
    if (bFormLoading) {
        nSpeedIndex = qint16(Index);
        return;
    }
    if (bOptBusy)
        return;
    bOptBusy = FlagTrue;
    const bool standard = Index == 0;
    InitBlueTooth(standard);
    const auto chosen = [this, Index] {
        nSpeedIndex = qint16(Index);
        bOptBusy = FlagFalse;
    };
    // Back to Standard only needs the slow profile when the port was opened for Bluetooth.
    if (!standard || nSpeedIndex == 2) {
        EnableMenue(false);
        ReOpenComPort(OpenWhen::Always, [this, chosen](qint16) {
            EnableMenue(true);
            chosen();
        });
        return;
    }
    chosen();
}

void ComSettings::done(int result)
{
    bUnloaded = FlagTrue;
    // Closed before the start-up sequence ran: it must not open ports for a closed dialog.
    TimerStart->stop();
    disconnect(&m_owner, &InstrumentOwner::idle, this, nullptr);
    m_owner.stop(this);
    QDialog::done(result);
}
