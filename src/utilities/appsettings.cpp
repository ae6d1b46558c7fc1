#include "appsettings.h"

#include "settingvalue.h"

#include <QString>

#include <optional>

namespace {

// Reads in key order; false when a number did not fit and the reading stopped.
bool readKeys(const IniFile::Section &section, AppSettings &s)
{
    const auto text = [&](const char *key, const char *defaultText) {
        return section.value(QString::fromLatin1(key), QString::fromLatin1(defaultText));
    };
    // The first word of a setting as a 16-bit number; -1 when it is not a number, nothing when
    // it does not fit.
    const auto firstWord = [&](const char *key, const char *defaultText) {
        return settingNumber(text(key, defaultText)).toInt16();
    };
    ConnectionSettings &c = s.connection;
    const std::optional<qint16> comPort = firstWord("ComPort", "1");
    if (!comPort)
        return false;
    c.ComPortNo = *comPort;

    QString bluetooth = CutNull(text("ConnectViaBluetooth", "0;3;5"));
    for (qint16 *value : {&c.BluetoothOn, &c.BtPromptTimeout, &c.BtReplyTimeout}) {
        const std::optional<qint16> number = GetValue(bluetooth, 1, QStringLiteral(";")).toInt16();
        if (!number)
            return false;
        *value = *number;
    }

    const std::optional<qint16> showInfo = firstWord("ShowInfoPswMsg", "1");
    if (!showInfo)
        return false;
    s.ShowInfoPswMsg = *showInfo;

    const std::optional<qint16> validMonths = firstWord("ValidMonthOfCalib", "12");
    if (!validMonths)
        return false;
    s.ValidMonthOfCalib = *validMonths;
    return true;
}

} // namespace

AppSettings AppSettings::fromSection(const IniFile::Section &section)
{
    // Every key the reading does not reach keeps 0.
    AppSettings s{{0, 0, 0, 0}, 0, 0, false};
    if (!readKeys(section, s))
        return s;
    ConnectionSettings &c = s.connection;
    c.BtPromptTimeout = qMax(c.BtPromptTimeout, qint16(1));
    c.BtReplyTimeout = qMax(c.BtReplyTimeout, qint16(2));
    if (s.ValidMonthOfCalib == -1) {
        s.ValidMonthOfCalib = 12;
        s.validMonthsRepaired = true;
    }
    return s;
}
