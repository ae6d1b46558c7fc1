#pragma once
// veltra-calib: one command of the command line against one instrument, through the same
// calibration core as the window. Errors go to stderr, one line each; the result is the exit code.
// Every exchange with the instrument is a request of the tool's InstrumentOwner, made when the
// command connects; this thread runs the event loop until the results come, and shows them.

#include "calibrationcore.h"
#include "portmap.h"
#include "tooloptions.h"
#include "tooloutput.h"
#include "writegate.h"

#include <QTemporaryDir>

#include <functional>
#include <memory>

class BenchSession;
class InstrumentOwner;
class Link;
class QtSerialControl;
class Settings;
class WriteSession;
enum class ParityDecision;
struct WriteResult;

class CalibTool
{
public:
    explicit CalibTool(const ToolOptions &options);
    ~CalibTool();

    int run();

private:
    int ports();
    int identify(bool withDates);
    int write();
    int history();
    // The bench (benchcommands.cpp): instruments placed on the adapter one after another.
    int watch();
    int writeEach();
    // Watches the adapter until SIGINT or SIGTERM; each instrument placed is read and handed to
    // placed, which calls `next` once it is done with it, saying whether to go on. Events are
    // printed with printEvents.
    using Next = std::function<void(bool goOn)>;
    using Placed = std::function<void(BenchSession &, const ReadOut &, const Next &next)>;
    int bench(bool printEvents, const Placed &placed);

    // Settings file, port, line profile and the owner of the instrument; then the port open (as
    // a request), or the exit code why not.
    int connect();
    bool search();
    int readInstrument(ReadOut &readOut, bool withDates);
    // Beside the settings file, also for --settings FILE.
    QString passwordFile() const;
    // ExitRefused, said on stderr, when the password file cannot be read.
    int refuseUnreadable(const WriteGate::Check &access) const;
    // The write of an instrument just read, its result printed (writecommand.cpp); `then` gets
    // the exit code and the write's result once it has ended: from the event loop, as the last
    // step's result comes, or before writeInstrument returns when the command line already
    // refuses it.
    class WriteLines;
    using WriteEnded = std::function<void(int exitCode, const WriteResult &result)>;
    void writeInstrument(const ReadOut &readOut, WriteEnded then);
    ParityDecision parityFailed() const;

    void print(const QStringList &lines) const;
    void printJson(const QJsonObject &object) const;
    int fail(int exitCode, const QString &text) const;
    int failed(const Outcome &outcome) const;

    ToolOptions m_options;
    QTemporaryDir m_deviceFolder;
    std::unique_ptr<QtSerialControl> m_comm;
    std::unique_ptr<Link> m_link;
    // Runs every exchange of the command, the bench's too; after the link, so it ends first.
    std::unique_ptr<InstrumentOwner> m_owner;
    std::unique_ptr<CalibrationCore> m_core;
    // Made with the core; its password gate holds for the run (write --each).
    std::unique_ptr<WriteSession> m_session;
    // The questions and lines of the write that runs, or ran last (shared: its deleter is made
    // where the class is known, in writecommand.cpp).
    std::shared_ptr<WriteLines> m_writeLines;
    // Read once at the start of run().
    std::unique_ptr<Settings> m_settings;
    PortPlace m_place;
    // Writes of this run.
    struct Tally
    {
        int written = 0;
        int verified = 0;
        int failed = 0;
    } m_tally;
};
