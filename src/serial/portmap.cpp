/*
 * Keeps the map from port numbers to device paths, read from the settings file with portEntries()
 * and extended with ports the system reports. reload() takes the entries anew only when the file
 * or its bytes differ from the last reading. update() walks the source's ports, picks each one's
 * by-id link where one matches, skips ports some entry already names, and gives the others the
 * lowest free number through writePortEntry(). The lookups answer from m_paths and the last
 * update's system ports, checking the file system only for presence.
 */
#include "portmap.h"

#include "inifile.h"
#include "portentry.h"

#include <QDir>
#include <QFileInfo>
#include <QSerialPortInfo>

namespace {

QString canonical(const QString &path)
{
    // Empty when the path does not exist, so callers treat an empty result as "no match by
    // target".
    return QFileInfo(path).canonicalFilePath();
}

} // namespace

QList<SystemPort> PortMap::systemPorts()
{
    QList<SystemPort> ports;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
        ports.append(
            {info.systemLocation(), info.description(), info.manufacturer(), info.serialNumber()});
    return ports;
}

PortMap::PortMap(SystemPortSource source, QString byIdFolder)
    : m_source(std::move(source)),
      m_byIdFolder(std::move(byIdFolder))
{ }

void PortMap::reload(const QString &iniPath)
{
    QByteArray content = IniFile::fileBytes(iniPath);
    if (m_loaded && iniPath == m_iniPath && content == m_fileContent)
        return;
    m_iniPath = iniPath;
    m_fileContent = std::move(content);
    m_loaded = true;
    // Replaces the whole map, so entries written by other programs are taken as they stand.
    m_paths = portEntries(m_fileContent);
}

QString PortMap::devicePath(int portNo) const
{
    return m_paths.value(portNo);
}

void PortMap::update(const QString &iniPath)
{
    reload(iniPath);
    m_updated = true;
    // Rebuilt on each update, so an unplugged port loses its description details.
    m_systemPorts.clear();
    bool written = false;
    for (const SystemPort &port : m_source()) {
        m_systemPorts.insert(port.path, port);
        const QString path = preferredPath(port.path);
        if (isNamed(port.path, path))
            continue;
        const int portNo = lowestFreeNumber();
        // With every number from 1 to MaxPortNo taken, the remaining ports get no entry.
        if (portNo == 0)
            break;
        // Entered in memory even when the write fails, so the number stays taken until a later
        // reload() sees changed bytes.
        m_paths[portNo] = path;
        written |= writePortEntry(iniPath, portNo, path);
    }
    // The entries are known already; the bytes are taken once more so that the next reload sees
    // our own writes as no change.
    if (written)
        m_fileContent = IniFile::fileBytes(iniPath);
}

bool PortMap::isPresent(int portNo) const
{
    const QString path = devicePath(portNo);
    return !path.isEmpty() && QFileInfo::exists(path);
}

QList<int> PortMap::presentPorts() const
{
    QList<int> ports;
    for (auto it = m_paths.cbegin(); it != m_paths.cend(); ++it) {
        if (QFileInfo::exists(it.value()))
            ports.append(it.key());
    }
    return ports;
}

QString PortMap::description(int portNo) const
{
    const QString path = devicePath(portNo);
    if (path.isEmpty())
        return {};
    const QString target = canonical(path);
    for (const SystemPort &port : m_systemPorts) {
        // Matches by the exact path or the same device: an entry holding a by-id link that
        // resolves to /dev/ttyUSB0 matches the system port /dev/ttyUSB0.
        if (port.path != path && (target.isEmpty() || canonical(port.path) != target))
            continue;
        QStringList details;
        for (const QString &detail : {port.description, port.manufacturer, port.serialNumber}) {
            if (!detail.isEmpty())
                details.append(detail);
        }
        // A matching port with no details leaves the search going; with no match at all, the bare
        // path is returned.
        if (!details.isEmpty())
            return path + QStringLiteral(" (") + details.join(QStringLiteral(", "))
                + QLatin1Char(')');
    }
    return path;
}

QString PortMap::preferredPath(const QString &systemPath) const
{
    const QString target = canonical(systemPath);
    if (target.isEmpty())
        return systemPath;
    const QDir folder(m_byIdFolder);
    // Names in alphabetical order, so the first matching link wins; links longer than a settings
    // value may hold are passed over.
    for (const QString &name : folder.entryList(QDir::Files | QDir::System, QDir::Name)) {
        const QString link = folder.filePath(name);
        if (link.size() <= IniFile::MaxValueLength && canonical(link) == target)
            return link;
    }
    return systemPath;
}

bool PortMap::isNamed(const QString &systemPath, const QString &preferred) const
{
    const QString target = canonical(systemPath);
    for (const QString &path : m_paths) {
        if (path == systemPath || path == preferred)
            return true;
        // Catches an entry that names the same device through another link.
        if (!target.isEmpty() && canonical(path) == target)
            return true;
    }
    return false;
}

int PortMap::lowestFreeNumber() const
{
    // The lowest number without an entry, whether or not its device is present; 0 when all are
    // used.
    for (int portNo = 1; portNo <= MaxPortNo; ++portNo) {
        if (!m_paths.contains(portNo))
            return portNo;
    }
    return 0;
}
