#pragma once
// Where the calibration record lives: section [Record] of the settings file.
//
//   [Record]
//   ; QSQLITE (default) or QPSQL
//   Driver=QPSQL
//   ; a host name, or the folder of the server's socket
//   Host=db.lab.example
//   Port=5432
//   Database=veltra
//   User=bench
//   ; the bench's reference source, kept in each entry
//   Reference=Cs-137 source S-0042
//
// With QSQLITE the record is the file VeltraCalibRecord.db beside the settings file, and the
// other keys are not used. The settings hold no password: libpq finds it in ~/.pgpass, the file
// named by PGPASSFILE or a service file.

#include "inifile.h"

#include <QString>

class QDir;

inline const QString RecordFileName = QStringLiteral("VeltraCalibRecord.db");

struct RecordSettings
{
    QString driver = QStringLiteral("QSQLITE");
    QString sqliteFile; // QSQLITE: the record file
    QString host; // QPSQL; empty lets libpq choose
    int port = 5432;
    QString database = QStringLiteral("veltra");
    QString user; // empty lets libpq take the account name
    QString reference; // empty: none named

    // Section [Record] of the settings file; the record file lies in folder, the settings file's.
    static RecordSettings fromSection(const IniFile::Section &section, const QDir &folder);

    bool isPostgres() const { return driver == QLatin1String("QPSQL"); }
    // Names the record for a message: the file, or the server and database.
    QString describe() const;
};
