#pragma once
// The bench, for the window and veltra-calib alike: instruments placed on the adapter one after
// another and taken off, the adapter unplugged and plugged in, and the serial numbers written in
// this run. The session keeps what the bench has seen and does what the link needs; its front
// end shows the events and reads the instruments placed.
//
// Contract:
// - Owns the device watch of the link's configured port (its path taken at each look while the
//   link is not lent to a request) and the instrument watch on it (watch(): poll interval,
//   start and stop). The polls, the closing of the port and its opening again are requests of
//   the InstrumentOwner, queued behind the one that runs.
// - Adapter unplugged: the port is closed, then unplugged(). Plugged in: the port is opened with
//   the configured line, then plugged(opened) (a failure's reason in the link's openFailure()).
//   Changes are handled in the order they came, each once, and only while the front end is not
//   busy (setBusyCheck): a change seen while it is waits until frontEndIdle() and is handled from
//   the event loop; of several such changes the last counts.
// - placed(serialNo): an instrument the front end does not show already (instrumentShown) answers
//   the polls; the front end reads it and tells readAfterPlaced() what it read. removed(): the
//   instrument that answered answers no more.
// - noteWritten(result) keeps a write that reached the instrument and was verified, at the time
//   the write session stamped when it ended; writtenAt(serialNo) gives that time as "HH:mm" for a
//   serial number written in this run.

#include "devicewatch.h"
#include "instrumentwatch.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QTime>

#include <functional>
#include <optional>

class InstrumentOwner;
class Link;
struct WriteResult;

class BenchSession : public QObject
{
    Q_OBJECT
public:
    // The owner and its link outlive the session.
    BenchSession(Link &link, InstrumentOwner &owner, QObject *parent = nullptr);

    DeviceWatch &adapter() { return m_adapter; }
    InstrumentWatch &watch() { return m_watch; }

    // The front end runs an operation on the link itself: adapter changes wait for it.
    void setBusyCheck(std::function<bool()> busy) { m_busy = std::move(busy); }
    void frontEndIdle();

    bool adapterAbsent() const { return m_adapterAbsent; }
    // The instrument was taken off and none has been shown since.
    bool instrumentOff() const { return m_instrumentOff; }
    // The front end shows this instrument now (read by the user or after placed()).
    void instrumentShown(const QString &serialNo);
    // False when `read` is not the instrument placed (the read failed or another came): the next
    // answer counts as placed again.
    bool readAfterPlaced(const QString &placed, const QString &read);

    // Whether the write was kept: written and verified.
    bool noteWritten(const WriteResult &result);
    std::optional<QString> writtenAt(const QString &serialNo) const;

signals:
    void placed(const QString &serialNo);
    void removed();
    void unplugged();
    void plugged(bool opened);

private:
    void adapterChanged(bool present);
    void follow(bool present);

    Link &m_link;
    InstrumentOwner &m_owner;
    // The configured port's device path, as last seen while the link was not lent out.
    QString m_adapterPath;
    DeviceWatch m_adapter;
    InstrumentWatch m_watch;
    std::function<bool()> m_busy;
    std::optional<bool> m_deferredPresence;
    bool m_adapterAbsent = false;
    bool m_instrumentOff = false;
    QString m_shownSerialNo;
    // Serial numbers written and verified in this run, with the time of the write.
    QHash<QString, QTime> m_written;
};
