#include "benchsettings.h"

#include "settingvalue.h"

BenchSettings BenchSettings::fromSection(const IniFile::Section &section)
{
    BenchSettings s;
    s.enabled = settingSwitch(section.value(QStringLiteral("Enabled")));
    s.printLabel = settingSwitch(section.value(QStringLiteral("PrintLabel")));
    // An interval of 0 or below, or no number, would poll without pause or never.
    const SettingValue poll = settingNumber(section.value(QStringLiteral("PollSeconds")));
    if (poll.kind() == SettingValue::Kind::Number && poll.toDouble() > 0)
        s.pollSeconds = poll.toDouble();
    return s;
}
