/*
 * Builds the Link over a serial control and a clock, records parity errors from the control's
 * events, and holds the connection settings, which ScopedProfile replaces for its lifetime.
 */
#include "link.h"

Link::Link(SerialControl &comm, const Clock &clock, QObject *parent)
    : QObject(parent),
      Comm1(comm),
      m_clock(clock)
{
    // The table is ready from the start, so that even a failure before the first
    // identification has its "Veltra" title.
    InitDeviceTables();
    connect(&Comm1, &SerialControl::commEvent, this, &Link::Comm1_CommEvent);
}

void Link::Comm1_CommEvent()
{
    // This handler only sets the flag and never clears it.
    if (Comm1.eventCode() == ParityErrorEvent)
        ParityError = 1;
}

QString Link::deviceName() const
{
    // QStringList::value gives an empty string for a type outside the table.
    return DeviceNameTable.value(Instrument.DeviceType);
}

ConnectionSettings Link::settings() const
{
    return {ComPortNo, BluetoothOn, BtPromptTimeout, BtReplyTimeout};
}

void Link::setSettings(const ConnectionSettings &settings)
{
    ComPortNo = settings.ComPortNo;
    BluetoothOn = settings.BluetoothOn;
    BtPromptTimeout = settings.BtPromptTimeout;
    BtReplyTimeout = settings.BtReplyTimeout;
}

Link::ScopedProfile::ScopedProfile(Link &link, qint16 bluetoothOn)
    : m_link(link),
      m_bluetoothOn(link.BluetoothOn)
{
    m_link.BluetoothOn = bluetoothOn;
}

Link::ScopedProfile::~ScopedProfile()
{
    m_link.BluetoothOn = m_bluetoothOn;
}
