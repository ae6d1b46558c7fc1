/*
 * Reads section [Record] into RecordSettings, each key falling back to the struct's default, and
 * names the record for messages.
 */
#include "recordsettings.h"

#include "settingvalue.h"

#include <QDir>

#include <cmath>

RecordSettings RecordSettings::fromSection(const IniFile::Section &section, const QDir &folder)
{
    RecordSettings settings;
    const auto read = [&](const char *key, const QString &defaultText) {
        return section.value(QString::fromLatin1(key), defaultText).trimmed();
    };
    // Upper-cased, so "qpsql" also selects PostgreSQL in isPostgres().
    settings.driver = read("Driver", settings.driver).toUpper();
    // Set for every driver and always beside the settings file; no key can move it.
    settings.sqliteFile = folder.filePath(RecordFileName);
    settings.host = read("Host", settings.host);
    // The default goes in as text so a missing key is read like a written one. "5432 tcp" gives
    // 5432, as settingNumber takes the first word, while "5432.5", "70000" and "" give 0.
    const SettingValue port = settingNumber(read("Port", QString::number(settings.port)));
    const double number = port.toDouble();
    // A port that is no whole number in range keeps no meaning; 0 makes the connection fail with
    // its name shown.
    settings.port = port.kind() == SettingValue::Kind::Number && number >= 1 && number <= 65535
            && number == std::floor(number)
        ? static_cast<int>(number)
        : 0;
    settings.database = read("Database", settings.database);
    settings.user = read("User", settings.user);
    settings.reference = read("Reference", settings.reference);
    return settings;
}

QString RecordSettings::describe() const
{
    if (!isPostgres())
        return QDir::toNativeSeparators(sqliteFile);
    const QString server = host.isEmpty() ? QStringLiteral("the local server") : host;
    return QStringLiteral("database \"%1\" on the PostgreSQL server %2, port %3")
        .arg(database, server)
        .arg(port);
}
