/*
 * Finds the instrument over the link: opens ports, asks for the identity with "V", and keeps the
 * port found in the settings. search() walks the given ports in order, skipping absent ones, and
 * after opening and after probing asks the cancelled hook, returning at once when it says so; the
 * first port whose probe answers stays open and ends the search.
 */
#include "connector.h"

#include "portmap.h"
#include "settings.h"

#include <algorithm>

QList<int> Connector::allPorts()
{
    QList<int> ports;
    for (int portNo = 1; portNo <= PortMap::MaxPortNo; ++portNo)
        ports.append(portNo);
    return ports;
}

qint16 Connector::open(int portNo, qint16 fastProfile)
{
    return m_link.OpenComPort(qint16(portNo), fastProfile);
}

std::optional<QString> Connector::probe(bool verifyStatus)
{
    if (m_link.DoTransfer(QStringLiteral("V"), verifyStatus ? 1 : 0) == -1)
        return std::nullopt;
    return m_link.responseText();
}

bool Connector::SearchResult::onlyDenied() const
{
    // No port present gives no failures and so false; two ports that both refused for permission
    // give true.
    return opened == 0 && !openFailures.isEmpty()
        && std::all_of(openFailures.cbegin(), openFailures.cend(), [](const PortDiagnosis &why) {
               return why.problem == PortProblem::NoPermission;
           });
}

Connector::SearchResult Connector::search(const QList<int> &ports, qint16 fastProfile,
                                          const SearchHooks &hooks)
{
    SearchResult result;
    // A missing cancelled hook counts as never cancelled.
    const auto cancelled = [&] { return hooks.cancelled && hooks.cancelled(); };
    for (const int portNo : ports) {
        if (hooks.progress)
            hooks.progress(portNo);
        if (!m_link.Comm1.isPresent(portNo))
            continue;
        const qint16 opening = open(portNo, fastProfile);
        if (cancelled()) {
            result.cancelled = true;
            return result;
        }
        if (opening != 0) {
            result.openFailures.insert(portNo, m_link.openFailure());
            continue;
        }
        ++result.opened;
        // Each probe overwrites the identity, so it is empty unless the last port probed answered.
        result.identity = probe();
        if (cancelled()) {
            result.cancelled = true;
            return result;
        }
        if (result.identity) {
            result.found = portNo;
            return result;
        }
    }
    return result;
}

void Connector::keepPort(int portNo, Settings &settingsFile)
{
    ConnectionSettings settings = m_link.settings();
    // An unchanged port leaves the link and the settings file untouched.
    if (settings.ComPortNo == portNo)
        return;
    settings.ComPortNo = qint16(portNo);
    m_link.setSettings(settings);
    settingsFile.storeComPort(settings.ComPortNo);
}
