/*
 * Runs the command-line tool's commands. run() loads the settings and dispatches on the command.
 * Commands that need an instrument call connect(), which builds the serial control, link, owner,
 * calibration core and write session in that order, then opens the configured port and searches
 * all ports when asked. Each exchange with the instrument is a request to the InstrumentOwner, and
 * answered() holds this thread in a local event loop until the result comes. Output goes to stdout
 * through print() and printJson(); errors go to stderr through fail(), which returns the code it
 * is given.
 */
#include "calibtool.h"

#include "calibrecord.h"
#include "connector.h"
#include "instrumentowner.h"
#include "labelcommands.h"
#include "link.h"
#include "portentry.h"
#include "programpaths.h"
#include "qtserialcontrol.h"
#include "recordcommands.h"
#include "recordhistory.h"
#include "settings.h"
#include "terminal.h"
#include "toolsettings.h"
#include "tooltext.h"
#include "writesession.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <cstdio>
#include <optional>
#include <type_traits>
#include <utility>

namespace {

// Port source for a control that should know only the ports its map file names, without asking the
// system.
QList<SystemPort> noSystemPorts()
{
    return {};
}

// Redraws one stderr line in place through the leading carriage return. %-3d pads the port number
// to three columns so the bar does not shift.
void progress(int portNo)
{
    constexpr int Width = 40;
    // The bar is 40 characters wide. At portNo equal to MaxPortNo it holds 40 '#' and no '.'.
    const int done = portNo * Width / PortMap::MaxPortNo;
    std::fprintf(stderr, "\rSearching COM%-3d [%s%s]", portNo, QByteArray(done, '#').constData(),
                 QByteArray(Width - done, '.').constData());
    std::fflush(stderr);
}

// This thread has nothing else to do while the instrument answers: it runs its event loop until
// the result comes, and hears the parity question and the search's progress there. The exchange
// itself waits on the owner's thread; no request is asked from inside this loop.
template<typename Job> auto answered(InstrumentOwner &owner, Job job)
{
    using Result = std::invoke_result_t<Job &, Link &>;
    // Held in an optional because Result need not be default-constructible. The loop quits only
    // from the done callback, which sets result first, so the dereference below finds a value.
    std::optional<Result> result;
    QEventLoop loop;
    owner.request(&loop, std::move(job), [&result, &loop](Result value) {
        result = std::move(value);
        loop.quit();
    });
    loop.exec();
    return std::move(*result);
}

} // namespace

CalibTool::CalibTool(const ToolOptions &options) : m_options(options)
{ }

CalibTool::~CalibTool() = default;

int CalibTool::run()
{
    // Verbose turns on the link's debug logging category.
    if (m_options.verbose)
        QLoggingCategory::setFilterRules(QStringLiteral("veltra.link.debug=true"));
    // An explicit settings path is made absolute. Otherwise the file is derived from the
    // executable's folder.
    m_settings = std::make_unique<Settings>(
        m_options.settings.isEmpty() ? settingsFileFor(QCoreApplication::applicationDirPath())
                                     : QFileInfo(m_options.settings).absoluteFilePath());
    const Settings &settings = *m_settings;

    switch (m_options.command) {
    case ToolCommand::Version:
        print({toolVersionText()});
        return ExitDone;
    case ToolCommand::Ports:
        return ports();
    case ToolCommand::Identify:
        return identify(false);
    case ToolCommand::Read:
        return identify(true);
    case ToolCommand::Write:
        return write();
    case ToolCommand::History:
        return m_options.verify ? verifyRecord(settings.record(), m_options) : history();
    case ToolCommand::Due:
        return listDue(settings.record(), m_options);
    case ToolCommand::Watch:
        return watch();
    case ToolCommand::Release:
        return releaseEntry(settings.record(), m_options);
    case ToolCommand::Certificate:
        // Certificate with a file to check checks it. Without one it falls through and makes a
        // page the same way as Label.
        if (!m_options.checkFile.isEmpty())
            return checkCertificate(settings.record(), m_options);
        [[fallthrough]];
    case ToolCommand::Label:
        return makePage(settings.record(), settings.label(), m_options);
    }
    // Reached only for a command value that no case handles.
    return ExitUsage;
}

QString CalibTool::passwordFile() const
{
    return passwordFileBeside(m_settings->filePath());
}

int CalibTool::ports()
{
    PortMap map;
    map.update(m_settings->filePath());
    QJsonArray list;
    QStringList lines;
    // Only numbers that the map gives a device path appear. The path is listed whether or not the
    // device is present.
    for (int portNo = 1; portNo <= PortMap::MaxPortNo; ++portNo) {
        const QString device = map.devicePath(portNo);
        if (device.isEmpty())
            continue;
        const bool present = map.isPresent(portNo);
        list.append(QJsonObject{{QStringLiteral("port"), portNo},
                                {QStringLiteral("device"), device},
                                {QStringLiteral("description"), map.description(portNo)},
                                {QStringLiteral("present"), present}});
        // Fixed columns of 7 and 40 characters. "absent " carries a trailing space to match the
        // width of "present".
        lines << portName(portNo).leftJustified(7) + device.leftJustified(40) + QLatin1Char(' ')
                + (present ? ToolText::tr("present") : ToolText::tr("absent ")) + QLatin1Char(' ')
                + map.description(portNo);
    }
    if (m_options.json)
        std::printf("%s\n", QJsonDocument(list).toJson(QJsonDocument::Compact).constData());
    else
        print(lines);
    return ExitDone;
}

int CalibTool::connect()
{
    // The stored connection settings, with the command-line options applied over them.
    const ConnectionSettings settings = toolConnectionSettings(m_settings->appl(), m_options);
    const qint16 portNo = settings.ComPortNo;
    QString iniPath = m_settings->filePath();
    if (!m_options.device.isEmpty()) {
        // A device path stands in as port 1 of a map of its own, so it opens like any port.
        if (!m_deviceFolder.isValid())
            return fail(ExitPort, ToolText::tr("no temporary folder for the device's port map"));
        iniPath = m_deviceFolder.filePath(QStringLiteral("device.ini"));
        if (!writePortEntry(iniPath, portNo, m_options.device))
            return fail(ExitPort,
                        ToolText::tr("cannot note the device path %1").arg(m_options.device));
        // Only the temporary map's single entry is known, so the system is never asked for its
        // ports.
        m_comm = std::make_unique<QtSerialControl>(&noSystemPorts, iniPath);
    } else {
        // Asking the system for its ports costs more than the whole start; a port the map
        // already names needs no asking, a search does.
        const bool known = !m_options.search && m_settings->ports().contains(portNo);
        // Example: port 3 already in the settings' port map and no search requested gives
        // noSystemPorts. A search, or an unmapped port, asks the system.
        m_comm = std::make_unique<QtSerialControl>(known ? &noSystemPorts : &PortMap::systemPorts,
                                                   iniPath);
    }
    // Order matters: the link needs the control, and the owner and core need the link. The
    // session's runner queues each job as an owner request, with the owner as its context.
    m_link = std::make_unique<Link>(*m_comm);
    m_link->setSettings(settings);
    m_link->SetComSettings();
    m_owner = std::make_unique<InstrumentOwner>(*m_link);
    // The tool never asks about parity errors; each one fails the transfer.
    m_owner->setParityDecision([this] { return parityFailed(); });
    m_core = std::make_unique<CalibrationCore>(*m_link);
    m_session = std::make_unique<WriteSession>(
        *m_core, RecordSource::Tool, SystemClock::instance(),
        [this](std::function<Outcome(Link &)> job, std::function<void(const Outcome &)> done) {
            m_owner->request(m_owner.get(), std::move(job), std::move(done));
        },
        passwordFile());

    // The place carries a number only when a port number, not a device path, was used. Its device
    // comes from the port map or from the option.
    m_place = {m_options.device.isEmpty() ? std::optional<int>(portNo) : std::nullopt,
               m_options.device.isEmpty() ? m_settings->ports().value(portNo) : m_options.device};
    // Connector::open returns 0 on success. The opening runs as an owner request.
    const bool opened = answered(*m_owner, [portNo, fast = settings.BluetoothOn](Link &link) {
        return Connector(link).open(portNo, fast) == 0;
    });
    // The search runs only when the option asks for it and the configured port failed to open.
    if (opened || (m_options.search && search()))
        return ExitDone;
    const QString where = m_place.number ? portName(portNo) : m_options.device;
    // The last opening's reason, the search's last when it ran; else what the system knows.
    QString reason = answered(*m_owner, [this, portNo, where](Link &link) {
        QString why = link.openFailure().text();
        if (why.isEmpty()) {
            why = !m_comm->isPresent(portNo)
                ? ToolText::tr("%1: no such device").arg(where)
                : ToolText::tr("%1: the port cannot be opened").arg(where);
        }
        return why;
    });
    // Newlines become spaces so that fail() writes a single line.
    return fail(ExitPort, reason.replace(u'\n', u' '));
}

bool CalibTool::search()
{
    // The bar is drawn only when output is not quiet and stderr is a terminal.
    const bool bar = !m_options.quiet && isTerminal(stderr);
    const Connector::SearchResult result = answered(*m_owner, [this, bar](Link &link) {
        Connector::SearchHooks hooks;
        // The bar is drawn on this thread, in the order the ports came.
        if (bar) {
            // The hook is called inside the search job. report() passes each drawing step on to be
            // run on this thread.
            hooks.progress = [this](int portNo) {
                m_owner->report(m_owner.get(), [portNo] { progress(portNo); });
            };
        }
        return Connector(link).search(Connector::allPorts(), link.settings().BluetoothOn, hooks);
    });
    if (bar)
        std::fputs("\n", stderr);
    if (!result.found)
        return false;
    Connector(*m_link).keepPort(*result.found, *m_settings);
    // The search has entered the ports it found in the file.
    m_settings->reload();
    // Later messages and output name the port that was found.
    m_place = {*result.found, m_settings->ports().value(*result.found)};
    return true;
}

int CalibTool::readInstrument(ReadOut &readOut, bool withDates)
{
    if (const int exitCode = connect(); exitCode != ExitDone)
        return exitCode;
    // With dates, a full read. Without them, identify() followed by a read-out built from an empty
    // request.
    const auto identification = [this, withDates](Link &) {
        if (withDates) {
            ReadOut read;
            const Outcome outcome = m_core->read(read);
            return std::pair(outcome, read);
        }
        const Outcome outcome = m_core->identify();
        return std::pair(outcome, m_core->readOut({}));
    };
    std::pair<Outcome, ReadOut> read = answered(*m_owner, identification);
    // One retry, after a search, when the "V" command got no answer, searching is allowed and a
    // port number rather than a device path is in use.
    if (!read.first.done() && read.first.command == QLatin1String("V") && m_options.search
        && m_place.number.has_value() && search())
        read = answered(*m_owner, identification);
    if (!read.first.done())
        return failed(read.first);
    // readOut is filled only on success.
    readOut = read.second;
    return ExitDone;
}

int CalibTool::identify(bool withDates)
{
    ReadOut readOut;
    if (const int exitCode = readInstrument(readOut, withDates); exitCode != ExitDone)
        return exitCode;
    if (m_options.json)
        printJson(readOutJson(m_place, readOut, withDates));
    else
        print(readOutLines(m_place, readOut, withDates));
    return ExitDone;
}

int CalibTool::history()
{
    CalibRecord record(m_settings->record());
    const HistoryFilter filter{m_options.serial, false, std::nullopt};
    QFile out;
    // Wraps stdout in a QFile so the CSV and JSON writers can write to a QIODevice.
    if (!out.open(stdout, QIODevice::WriteOnly))
        return fail(ExitUsage, ToolText::tr("standard output cannot be written"));
    bool done = false;
    if (m_options.csv) {
        done = writeCsv(record, filter, out);
    } else if (m_options.json) {
        // The JSON is followed by a newline; a successful write of that one byte returns 1.
        done = writeJson(record, filter, out) && out.write("\n") == 1;
    } else {
        // An invalid date prints as "-".
        const auto date = [](const QDate &d) {
            return d.isValid() ? d.toString(Qt::ISODate) : QStringLiteral("-");
        };
        done = forEachEntry(record, filter, [&](const RecordEntry &e) {
            // Two arg() calls: the first fills %1 to %9 with nine strings, and the second fills
            // the remaining %10 to %12.
            const QString line =
                QStringLiteral("%1  %2  %3  %4/%5 -> %6/%7 -> %8/%9  %10  %11@%12\n")
                    .arg(e.startedAt.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                         e.serial, e.model, date(e.calibrationBefore), date(e.expirationBefore),
                         date(e.calibrationAsked), date(e.expirationAsked),
                         date(e.calibrationReadBack), date(e.expirationReadBack))
                    .arg(outcomeText(e.outcome), e.account, e.host);
            // With quiet set, the entries are still walked so that a read error surfaces, but
            // nothing is written.
            return !m_options.quiet ? out.write(line.toUtf8()) >= 0 : true;
        });
    }
    out.close();
    if (!done)
        return fail(ExitUsage,
                    record.errorText().isEmpty() ? out.errorString() : record.errorText());
    return ExitDone;
}

void CalibTool::print(const QStringList &lines) const
{
    // An empty list prints nothing, not even a newline.
    if (m_options.quiet || lines.isEmpty())
        return;
    std::printf("%s\n", qPrintable(lines.join(QLatin1Char('\n'))));
    // At once: a watch's reader acts on each line as it comes.
    std::fflush(stdout);
}

void CalibTool::printJson(const QJsonObject &object) const
{
    std::printf("%s\n", QJsonDocument(object).toJson(QJsonDocument::Compact).constData());
    std::fflush(stdout);
}

// Nobody to ask: a reply garbled on the line fails its transfer, and says so.
ParityDecision CalibTool::parityFailed() const
{
    fail(ExitDone, ToolText::tr("parity error in the instrument's reply"));
    return ParityDecision::Fail;
}

int CalibTool::fail(int exitCode, const QString &text) const
{
    // Flushing stdout first keeps the error after output that was already printed, when both
    // streams reach one terminal.
    std::fflush(stdout);
    std::fprintf(stderr, "veltra-calib: %s\n", qPrintable(text));
    return exitCode;
}

int CalibTool::failed(const Outcome &outcome) const
{
    // Refusals map to ExitRefused, Declined and Done to ExitDone with no message, and failed
    // commands to ExitInstrument.
    switch (outcome.kind) {
    case Outcome::Kind::FirmwareTooOld:
        return fail(ExitRefused, FirmwareTooOldText);
    case Outcome::Kind::InstrumentChanged:
        return fail(ExitRefused, instrumentChangedText(outcome));
    case Outcome::Kind::NotRecorded:
        return fail(ExitRefused, ToolText::tr("the calibration record cannot keep this write"));
    case Outcome::Kind::Declined:
    case Outcome::Kind::Done:
        return ExitDone;
    case Outcome::Kind::CommandFailed:
        break;
    }
    // A failed "V" means that nothing answered on the port at all.
    if (outcome.command == QLatin1String("V"))
        return fail(ExitInstrument,
                    ToolText::tr("no instrument answered on %1").arg(m_place.device));
    return fail(
        ExitInstrument,
        ToolText::tr("the instrument did not accept the command \"%1\"").arg(outcome.command));
}
