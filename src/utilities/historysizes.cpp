/*
 * Reads the stored size and column lists of the history window as whole numbers, keeping a list
 * only when every element passes, and joins a list back into its stored comma-separated text.
 */
#include "historysizes.h"

#include "settingvalue.h"

#include <QStringList>

namespace {

QList<int> numbers(const QString &text)
{
    QList<int> values;
    QString line = CutNull(text);
    while (!line.isEmpty()) {
        // Each element by the one rule of the file's numbers.
        const std::optional<qint16> value = GetValue(line, 1, QStringLiteral(",")).toInt16();
        // One bad element empties the whole list, not just its own entry: "900,0" gives an empty
        // list rather than {900}.
        if (!value || *value <= 0 || *value > 10000)
            return {};
        values << *value;
    }
    return values;
}

} // namespace

HistorySizes HistorySizes::fromSection(const IniFile::Section &section)
{
    return {numbers(section.value(QStringLiteral("Size"))),
            numbers(section.value(QStringLiteral("Columns")))};
}

QString HistorySizes::text(const QList<int> &numbers)
{
    QStringList parts;
    for (const int value : numbers)
        parts << QString::number(value);
    // For example, {900, 500} becomes "900,500", and an empty list becomes an empty string.
    return parts.join(u',');
}
