#pragma once
// Reader and writer of initialization files ("[Section]" lines and "key=value" lines).
//
// Section and key names match without regard to case; spaces around keys and values are ignored.
// A read never fails: a missing or unreadable file, a file over 1 MiB, or a missing section or key
// gives the default text; at most 79 characters of a value come back. A write replaces the value
// in place and keeps every other line as it was; it goes to a temporary file that is renamed over
// the old one, so the file is never left half-written.

#include <QHash>
#include <QString>

namespace IniFile {

constexpr int MaxValueLength = 79;
constexpr qint64 MaxFileSize = qint64{1024} * 1024;

QString readString(const QString &path, const QString &section, const QString &key,
                   const QString &defaultText);
// The same for a file's bytes already in memory (readString reads the file, then this).
QString valueIn(const QByteArray &bytes, const QString &section, const QString &key,
                const QString &defaultText);

// Every key of a section, taken in one pass over the bytes; value() answers as valueIn would
// (names without regard to case, the first entry of a key wins).
class Section
{
public:
    QString value(const QString &key, const QString &defaultText = QString()) const;

private:
    friend Section sectionIn(const QByteArray &bytes, const QString &name);
    QHash<QString, QString> m_values; // by case-folded name
};
Section sectionIn(const QByteArray &bytes, const QString &name);

// The file's bytes for valuesIn; empty when it is missing or cannot be used (as readString).
QByteArray fileBytes(const QString &path);

// Returns false when the file could not be written; the old file is then unchanged.
bool writeString(const QString &path, const QString &section, const QString &key,
                 const QString &text);

} // namespace IniFile
