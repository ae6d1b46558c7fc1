/*
 * Builds LabelSettings from the [Label] and [Certificate] sections. Each value is trimmed, the two
 * sizes pass through settingNumber and a 10 to 300 mm range check, and the two signing paths are
 * taken relative to the settings file's folder.
 */
#include "labelsettings.h"

#include "settingvalue.h"

#include <QDir>

namespace {

// Only a Number from 10 to 300 inclusive is taken: "62" gives 62, while "400", "abc" (failure, -1)
// or "true" (a truth value, not a Number) give defaultMm.
double sizeValue(const QString &text, double defaultMm)
{
    const SettingValue mm = settingNumber(text);
    return mm.kind() == SettingValue::Kind::Number && mm.toDouble() >= 10.0
            && mm.toDouble() <= 300.0
        ? mm.toDouble()
        : defaultMm;
}

} // namespace

LabelSettings LabelSettings::fromSections(const IniFile::Section &label,
                                          const IniFile::Section &certificate, const QDir &folder)
{
    LabelSettings settings;
    const auto text = [](const IniFile::Section &section, const char *key) {
        return section.value(QString::fromLatin1(key)).trimmed();
    };
    settings.sizeMm = QSizeF(sizeValue(text(label, "WidthMm"), settings.sizeMm.width()),
                             sizeValue(text(label, "HeightMm"), settings.sizeMm.height()));
    settings.lab = text(label, "Lab");
    settings.printer = text(label, "Printer");
    settings.address = text(certificate, "Address");
    const auto path = [&](const char *key) {
        const QString value = text(certificate, key);
        // An empty value stays empty instead of becoming the folder itself, so an unset key still
        // reads as unset.
        return value.isEmpty() ? value : folder.filePath(value);
    };
    settings.signing = {path("SigningCertificate"), path("SigningKey")};
    settings.requireRelease = settingSwitch(text(certificate, "RequireRelease"));
    return settings;
}
