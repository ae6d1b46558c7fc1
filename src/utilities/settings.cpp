/*
 * Holds the parsed settings file. reload reads the bytes once and hands each section to its own
 * parser; the store calls each write one key through IniFile and update the matching value in
 * memory whether or not the write succeeded.
 */
#include "settings.h"

#include "portentry.h"

#include <QDir>
#include <QFileInfo>

#include <tuple>

namespace {

const QString ApplSection = QStringLiteral("Appl");

} // namespace

Settings::Settings(QString filePath) : m_filePath(std::move(filePath))
{
    reload();
}

void Settings::reload()
{
    const QByteArray bytes = IniFile::fileBytes(m_filePath);
    const auto section = [&](const char *name) {
        return IniFile::sectionIn(bytes, QString::fromLatin1(name));
    };
    // The record file and relative signing paths are both taken from this absolute folder of the
    // settings file.
    const QDir folder = QFileInfo(m_filePath).absoluteDir();
    m_appl = AppSettings::fromSection(section("Appl"));
    // portEntries takes the whole bytes and finds section [Ports] itself.
    m_ports = portEntries(bytes);
    m_bench = BenchSettings::fromSection(section("Bench"));
    m_record = RecordSettings::fromSection(section("Record"), folder);
    m_label = LabelSettings::fromSections(section("Label"), section("Certificate"), folder);
    m_history = HistorySizes::fromSection(section("History"));
}

bool Settings::store(const QString &section, const QString &key, const QString &text)
{
    return IniFile::writeString(m_filePath, section, key, text);
}

bool Settings::storeConnection(const ConnectionSettings &connection)
{
    // The port is written first and both writes are always attempted; the result is true only when
    // both succeed. m_appl.connection is then replaced whole, so it also holds the port just
    // stored.
    const bool port = storeComPort(connection.ComPortNo);
    m_appl.connection = connection;
    // Three fields joined by semicolons, in the order on, prompt timeout, reply timeout.
    const bool bluetooth = store(ApplSection, QStringLiteral("ConnectViaBluetooth"),
                                 QStringLiteral("%1;%2;%3")
                                     .arg(connection.BluetoothOn)
                                     .arg(connection.BtPromptTimeout)
                                     .arg(connection.BtReplyTimeout));
    return port && bluetooth;
}

bool Settings::storeComPort(qint16 portNo)
{
    m_appl.connection.ComPortNo = portNo;
    return store(ApplSection, QStringLiteral("ComPort"), QString::number(portNo));
}

bool Settings::storeShowInfoPswMsg(qint16 show)
{
    m_appl.ShowInfoPswMsg = show;
    return store(ApplSection, QStringLiteral("ShowInfoPswMsg"), QString::number(show));
}

bool Settings::repairValidMonths()
{
    // Memory is set before the write, so it holds 12 even when the file cannot take it.
    m_appl.ValidMonthOfCalib = 12;
    m_appl.validMonthsRepaired = false;
    return store(ApplSection, QStringLiteral("ValidMonthOfCalib"), QStringLiteral("12"));
}

bool Settings::storeBenchEnabled(bool enabled)
{
    m_bench.enabled = enabled;
    return store(QStringLiteral("Bench"), QStringLiteral("Enabled"),
                 enabled ? QStringLiteral("1") : QStringLiteral("0"));
}

bool Settings::storeHistorySizes(const HistorySizes &sizes)
{
    const QString section = QStringLiteral("History");
    bool stored = true;
    // Each tuple pairs a key with the new list and a pointer to the member it replaces; "Size" is
    // written before "Columns".
    for (const auto &[key, list, kept] :
         {std::tuple{QStringLiteral("Size"), sizes.size, &m_history.size},
          std::tuple{QStringLiteral("Columns"), sizes.columns, &m_history.columns}}) {
        if (list.isEmpty())
            continue;
        *kept = list;
        // store is called before && so a failed first write does not skip the second; stored stays
        // false once any write fails.
        stored = store(section, key, HistorySizes::text(list)) && stored;
    }
    return stored;
}
