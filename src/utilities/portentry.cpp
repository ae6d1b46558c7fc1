/*
 * Maps port numbers to device paths in section [Ports]: reading parses the section once and asks
 * it for every possible key, and writing changes one key.
 */
#include "portentry.h"

#include "inifile.h"

namespace {

const QString PortsSection = QStringLiteral("Ports");

} // namespace

QString portName(int portNo)
{
    return QStringLiteral("COM%1").arg(portNo);
}

QMap<int, QString> portEntries(const QByteArray &bytes)
{
    const IniFile::Section section = IniFile::sectionIn(bytes, PortsSection);
    QMap<int, QString> entries;
    // Only keys "COM1" to "COM255" are looked up, so a key such as "COM0" or "COM256" is never
    // read.
    for (int portNo = 1; portNo <= LastPortNo; ++portNo) {
        const QString path = section.value(portName(portNo)).trimmed();
        if (!path.isEmpty())
            entries.insert(portNo, path);
    }
    return entries;
}

bool writePortEntry(const QString &iniPath, int portNo, const QString &devicePath)
{
    return IniFile::writeString(iniPath, PortsSection, portName(portNo), devicePath);
}
