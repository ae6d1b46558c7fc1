#include "benchsession.h"

#include "connector.h"
#include "instrumentowner.h"
#include "link.h"
#include "serialnumber.h"
#include "writesession.h"

#include <utility>

BenchSession::BenchSession(Link &link, InstrumentOwner &owner, QObject *parent)
    : QObject(parent),
      m_link(link),
      m_owner(owner),
      m_adapter([this] {
          // While a request has the link its serial control is not this thread's to ask.
          if (!m_owner.busy())
              m_adapterPath = m_link.Comm1.devicePath(m_link.settings().ComPortNo);
          return m_adapterPath;
      }),
      m_watch(owner, link, m_adapter)
{
    connect(&m_watch, &InstrumentWatch::unplugged, this, [this] { adapterChanged(false); });
    connect(&m_watch, &InstrumentWatch::plugged, this, [this] { adapterChanged(true); });
    connect(&m_watch, &InstrumentWatch::placed, this, [this](const QString &serialNo) {
        // The first answer after the mode went on or the adapter came back may be the instrument
        // the front end shows already.
        if (!m_instrumentOff && sameSerial(serialNo, m_shownSerialNo))
            return;
        emit placed(serialNo);
    });
    connect(&m_watch, &InstrumentWatch::removed, this, [this] {
        m_instrumentOff = true;
        m_shownSerialNo.clear();
        emit removed();
    });
}

void BenchSession::adapterChanged(bool present)
{
    // The front end's operation on the link ends by itself when its port goes; the port is this
    // session's to close or open once the operation is over.
    if (m_busy && m_busy()) {
        m_deferredPresence = present;
        return;
    }
    follow(present);
}

void BenchSession::frontEndIdle()
{
    if (!m_deferredPresence)
        return;
    // From the event loop: the front end's handler that ended the operation runs to its end first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (const std::optional<bool> present = std::exchange(m_deferredPresence, {}))
                adapterChanged(*present);
        },
        Qt::QueuedConnection);
}

void BenchSession::follow(bool present)
{
    // The state changes with the signal, so that it follows the changes in their order.
    if (!present) {
        m_owner.request(
            this,
            [](Link &link) {
                if (link.Comm1.openState())
                    link.closeComPort();
                return true;
            },
            [this](bool) {
                m_adapterAbsent = true;
                emit unplugged();
            });
        return;
    }
    m_owner.request(
        this,
        [](Link &link) {
            const ConnectionSettings configured = link.settings();
            return Connector(link).open(configured.ComPortNo, configured.BluetoothOn) == 0;
        },
        [this](bool opened) {
            m_adapterAbsent = false;
            emit plugged(opened);
        });
}

void BenchSession::instrumentShown(const QString &serialNo)
{
    m_instrumentOff = false;
    m_shownSerialNo = serialNo;
}

bool BenchSession::readAfterPlaced(const QString &placed, const QString &read)
{
    if (sameSerial(read, placed))
        return true;
    m_watch.forget();
    return false;
}

bool BenchSession::noteWritten(const WriteResult &result)
{
    if (!result.verified() || !result.report.written)
        return false;
    m_written.insert(result.entry.serial, result.endedAt);
    return true;
}

std::optional<QString> BenchSession::writtenAt(const QString &serialNo) const
{
    const auto written = m_written.constFind(serialNo);
    if (written == m_written.cend())
        return std::nullopt;
    return written->toString(QStringLiteral("HH:mm"));
}
