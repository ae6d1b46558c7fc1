#pragma once
// The settings file, read once into its sections.
//
// Contract: reload() reads the file in one go and takes every section from those bytes; nothing
// reads the file again until the next reload(), so a change made on disk by hand or by another
// program is seen only then. A missing or unusable file gives every default. Every number in
// every section goes through one rule (settingNumber, settingvalue.h). The store*() calls are the
// one writer of their keys: each writes its key into the file, leaving every other byte as it
// was, and the section in memory follows. They report whether the file took the change; the
// value in memory follows either way, as the program goes on with what was asked for.
// The object has no thread of its own and is used on the thread that made it; whoever needs the
// settings is handed the one object (or a section of it) by its owner.

#include "appsettings.h"
#include "benchsettings.h"
#include "historysizes.h"
#include "labelsettings.h"
#include "recordsettings.h"

#include <QMap>
#include <QString>

class Settings
{
public:
    // The settings of the file at filePath, read at once.
    explicit Settings(QString filePath);

    const QString &filePath() const { return m_filePath; }
    void reload();

    const AppSettings &appl() const { return m_appl; }
    // Section [Ports]: the device path of each port number that has one.
    const QMap<int, QString> &ports() const { return m_ports; }
    const BenchSettings &bench() const { return m_bench; }
    const RecordSettings &record() const { return m_record; }
    // Sections [Label] and [Certificate].
    const LabelSettings &label() const { return m_label; }
    const HistorySizes &history() const { return m_history; }

    // "ComPort" and "ConnectViaBluetooth" ("1;3;5").
    bool storeConnection(const ConnectionSettings &connection);
    bool storeComPort(qint16 portNo);
    bool storeShowInfoPswMsg(qint16 show);
    // "ValidMonthOfCalib" read as -1: "12" goes back into the file.
    bool repairValidMonths();
    bool storeBenchEnabled(bool enabled);
    // Only the lists that hold numbers; a list left empty keeps what the file holds.
    bool storeHistorySizes(const HistorySizes &sizes);

private:
    bool store(const QString &section, const QString &key, const QString &text);

    QString m_filePath;
    AppSettings m_appl;
    QMap<int, QString> m_ports;
    BenchSettings m_bench;
    RecordSettings m_record;
    LabelSettings m_label;
    HistorySizes m_history;
};
