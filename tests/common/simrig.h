#pragma once
// Test fixtures on the virtual instrument: SimPort enters it as a port in the program's settings
// file and puts the program's serial control on it (the port map comes from that file alone,
// never from the machine's own ports); SimLink adds the program's link on that port. Tests of the
// main window use WindowSimRig, whose window brings its own link.

#include "clock.h"
#include "link.h"
#include "qtserialcontrol.h"
#include "siminstrument.h"

#include <QDebug>

#include <utility>

struct SimPort
{
    // settingsFile: the program's settings file, which gets the simulator's port entry.
    explicit SimPort(QString file)
        : settingsFile(std::move(file)),
          comm([] { return QList<SystemPort>(); }, settingsFile)
    { }

    const QString settingsFile;
    SimInstrument sim;
    QtSerialControl comm;

    // Starts the simulator with these options, entered as port portNo; false (with the reason as
    // a warning) when it does not start.
    bool startSim(const QStringList &simArguments, int portNo = 1)
    {
        if (sim.start(simArguments, portNo, settingsFile))
            return true;
        qWarning() << sim.errorText();
        return false;
    }
};

struct SimLink : SimPort
{
    explicit SimLink(const QString &file, const Clock &clock = SystemClock::instance())
        : SimPort(file),
          link(comm, clock)
    { }

    // Starts the simulator as port portNo and opens that port; false when either fails.
    bool open(const QStringList &simArguments, int portNo = 1)
    {
        return startSim(simArguments, portNo) && link.OpenComPort(qint16(portNo), 0) == 0;
    }

    Link link;
};
