/*
 * Watches the udev "tty" subsystem through libudev on the Qt event loop: the constructor makes a
 * context, a netlink monitor filtered to "tty" and a socket notifier on the monitor's descriptor,
 * stopping at the first step that fails, so active() stays false. drain() then empties the
 * monitor's queue and emits ttyChanged once per wakeup that brought any device.
 */
#include "udevmonitor.h"

#include <QSocketNotifier>

#include <libudev.h>

UdevMonitor::UdevMonitor(QObject *parent) : QObject(parent), m_udev(udev_new())
{
    if (m_udev == nullptr)
        return;
    m_monitor = udev_monitor_new_from_netlink(m_udev, "udev");
    if (m_monitor == nullptr)
        return;
    if (udev_monitor_filter_add_match_subsystem_devtype(m_monitor, "tty", nullptr) < 0
        || udev_monitor_enable_receiving(m_monitor) < 0)
        return;
    m_notifier = new QSocketNotifier(udev_monitor_get_fd(m_monitor), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &UdevMonitor::drain);
}

UdevMonitor::~UdevMonitor()
{
    // The notifier goes before the monitor whose descriptor it watches is released.
    delete m_notifier;
    if (m_monitor != nullptr)
        udev_monitor_unref(m_monitor);
    if (m_udev != nullptr)
        udev_unref(m_udev);
}

void UdevMonitor::drain()
{
    // Every pending device is taken, so the notifier does not fire again for the same events.
    bool any = false;
    while (udev_device *device = udev_monitor_receive_device(m_monitor)) {
        udev_device_unref(device);
        any = true;
    }
    if (any)
        emit ttyChanged();
}
