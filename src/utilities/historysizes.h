#pragma once
// Section [History] of the settings file: the history window's size and column widths as the
// user left them, "Size=900,500" and "Columns=120,80,...".

#include "inifile.h"

#include <QList>

struct HistorySizes
{
    // Each list empty when the stored one holds anything but whole numbers from 1 to 10000.
    QList<int> size;
    QList<int> columns;

    static HistorySizes fromSection(const IniFile::Section &section);
    // A list as stored: the numbers joined by ",".
    static QString text(const QList<int> &numbers);
};
