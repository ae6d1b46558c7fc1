#pragma once
// The port numbers' entries in section "Ports" of the settings file: key "COM"+n, value the path
// of the device behind port n. The key is also the port's name as the user sees it ("COM7").

#include <QMap>
#include <QString>

constexpr int LastPortNo = 255;

QString portName(int portNo);

// The entries of ports 1 to LastPortNo in a settings file's bytes, trimmed; a port without an
// entry, or with an empty one, is not in the map.
QMap<int, QString> portEntries(const QByteArray &bytes);
// False when the file could not be written.
bool writePortEntry(const QString &iniPath, int portNo, const QString &devicePath);
