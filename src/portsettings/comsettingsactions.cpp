// The port settings dialog's three actions: probe the selected port, search all ports, store the
// choice.

#include "comsettings.h"

#include "blockingwaits.h"
#include "connector.h"
#include "instrumentowner.h"
#include "settings.h"
#include "settingvalue.h"
#include "uiservices.h"

#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>

#include <optional>

namespace {

// What a search came to: the port that answered and its reply, none when no port did.
struct PortSearch
{
    std::optional<int> found;
    std::optional<QString> identity;
    // Found by the first try, on the port that was open: the reply is shown as delivered.
    bool firstTry = false;
};

} // namespace

void ComSettings::ComRead_Click()
{
    EnableMenue(false);
    ReOpenComPort(OpenWhen::WhenClosed, [this](qint16 failed) {
        if (failed)
            EnableMenue(true);
        else
            probeOpenPort();
    });
}

void ComSettings::probeOpenPort()
{
    showBusy(tr("Reading Veltra..."));
    PanelRead->clear();
    const bool standard = connectionType() == 0;
    m_owner.request(
        this,
        [standard](Link &link) {
            // A Standard probe runs with the standard time limits whatever the stored
            // connection type.
            const Link::ScopedProfile profile(link,
                                              standard ? qint16(0) : link.settings().BluetoothOn);
            return Connector(link).probe();
        },
        [this](const std::optional<QString> &identity) {
            ShowSelPort();
            if (identity) {
                // The reply as the instrument gave it; the instrument record gets the current
                // model name.
                PanelRead->setText(*identity);
                m_link.ParseIdentity(*identity);
            } else {
                msgBox(tr("Veltra not found!"), MsgButtons::Ok, MsgIcon::Information);
            }
            EnableMenue(true);
        });
}

void ComSettings::ComSearch_Click()
{
    if (Combo1->currentIndex() >= 0) {
        searchFromSelection();
        return;
    }
    if (Combo1->count() == 0) {
        msgBox(tr("No com port available!"), MsgButtons::Ok, MsgIcon::Exclamation);
        return;
    }
    // The first entry is chosen and opened as a click on it would, and the search follows.
    {
        const QSignalBlocker noClick(Combo1);
        Combo1->setCurrentIndex(0);
    }
    EnableMenue(false);
    ReOpenComPort(OpenWhen::Always, [this](qint16) { searchFromSelection(); });
}

void ComSettings::searchFromSelection()
{
    EnableMenue(false);
    const qint16 selected = selectedPortNo();
    showBusy(tr("Search on com port %1...").arg(selected));
    PanelRead->clear();

    QList<int> listed;
    for (int i = 0; i < Combo1->count(); ++i)
        listed.append(Combo1->itemData(i).toInt());
    const qint16 type = connectionType();
    m_owner.request(
        this,
        [&owner = m_owner, self = QPointer<QObject>(this), this, selected, listed,
         type](Link &link) {
            PortSearch search;
            // First the port that is open now, then every listed port in list order.
            Connector connector(link);
            search.identity = connector.probe();
            if (search.identity) {
                search.found = selected;
                search.firstTry = true;
                return search;
            }
            if (!BlockingWaits::stopRequested()) {
                const auto progress = [&owner, self, this](int portNo) {
                    owner.report(self, [this, portNo] {
                        showBusy(tr("Search on com port %1...").arg(portNo));
                    });
                };
                const Connector::SearchResult sweep =
                    connector.search(listed, type, {progress, &BlockingWaits::stopRequested});
                search.found = sweep.found;
                search.identity = sweep.identity;
            }
            // Stopped halfway (the dialog closed): no port of the search stays open.
            if (BlockingWaits::stopRequested())
                link.closeComPort();
            return search;
        },
        [this](const PortSearch &search) {
            if (!search.found) {
                msgBox(tr("Veltra not found!"), MsgButtons::Ok, MsgIcon::Information);
                m_owner.request(
                    this,
                    [](Link &link) {
                        const ConnectionSettings configured = link.settings();
                        return Connector(link).open(configured.ComPortNo, configured.BluetoothOn);
                    },
                    [this](qint16) {
                        ShowSelPort();
                        EnableMenue(true);
                    });
                return;
            }
            // Found by the sweep: shown as identified, with an older model's current name.
            PanelRead->setText(search.firstTry ? *search.identity
                                               : m_link.ParseIdentity(*search.identity).Ident);
            msgBox(tr("Veltra found on port %1 !").arg(*search.found), MsgButtons::Ok,
                   MsgIcon::Information);
            // The port is open already; the selection only follows it.
            bFormLoading = FlagTrue;
            Combo1->setCurrentIndex(Combo1->findData(*search.found));
            bFormLoading = FlagFalse;
            ShowSelPort();
            EnableMenue(true);
        });
}

void ComSettings::ComOK_Click()
{
    if (Combo1->currentIndex() < 0) {
        showInvalidSelection();
        return;
    }
    ComOK->setEnabled(false);
    ReOpenComPort(OpenWhen::WhenClosed, [this](qint16 failed) {
        if (failed)
            ComOK->setEnabled(true);
        else
            storeChoice();
    });
}

void ComSettings::storeChoice()
{
    ui().setBusyPointer(true);
    ConnectionSettings settings = m_link.settings();
    settings.ComPortNo = selectedPortNo();
    settings.BluetoothOn = connectionType();
    m_link.setSettings(settings);
    m_settings.storeConnection(settings);
    accept();
}
