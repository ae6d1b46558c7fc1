#pragma once
// What a label and a certificate take from the settings file. A comment after a text value would
// be part of the value, so comments stand on lines of their own:
//
//   [Label]
//   ; the label's size; 62 x 29 mm is Brother QL's 62 mm tape
//   WidthMm=62
//   HeightMm=29
//   Lab=Example Calibration Lab
//   ; the print queue; empty: ask
//   Printer=QL-800
//   [Certificate]
//   Address=1 Main Street, Springfield
//   ; no certificate of an entry a second person has not released
//   RequireRelease=1
//   ; both set: certificates are signed; a relative path is taken from the settings file's folder
//   SigningCertificate=lab-cert.pem
//   SigningKey=lab-key.pem

#include "inifile.h"
#include "signingfiles.h"

#include <QSizeF>
#include <QString>

class QDir;

struct LabelSettings
{
    QSizeF sizeMm{62.0, 29.0};
    QString lab;
    QString printer;
    QString address;
    bool requireRelease = false;
    SigningFiles signing;

    // A size that is no number, or outside 10 to 300 mm, keeps the default. Relative paths are
    // taken from folder, the settings file's.
    static LabelSettings fromSections(const IniFile::Section &label,
                                      const IniFile::Section &certificate, const QDir &folder);
};
