// Signed certificates: made by veltra-calib with the lab's key and certificate that the test makes,
// checked with poppler's pdfsig (valid, PAdES, the lab's name; no longer valid after one changed
// byte), still declared PDF/A-1b; the refusals of keys and certificates that cannot be used; and
// the signer's name read back from a file; the History window's save, signed or refused with a box.

#include "calibrecord.h"
#include "filebytes.h"
#include "labelprinting.h"
#include "labpki.h"
#include "pdfsignature.h"
#include "pdftools.h"
#include "programpaths.h"
#include "scriptedui.h"
#include "settings.h"

#include <QFile>
#include <QFileDialog>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString LabName = QStringLiteral("Nordlicht Strahlenmesstechnik Kalibrierlabor");
// The limit for each run of pdfsig and of the tool.
constexpr int ToolLimitMs = 60000;

// pdfsig's report on the file's signatures, without checking the certificate's chain of trust.
QString pdfsig(const QString &pdf)
{
    QProcess process;
    process.start(QStringLiteral("pdfsig"), {QStringLiteral("-nocert"), pdf});
    // The result of the wait is not checked; whatever output exists is read anyway.
    process.waitForFinished(ToolLimitMs);
    // Standard output and standard error are joined, so the checks see messages from either
    // stream.
    return QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
}

bool writeFile(const QString &path, const QByteArray &bytes, QFile::Permissions permissions)
{
    // The permissions are set after writing; false if either step fails.
    return writeFileBytes(path, bytes) && QFile::setPermissions(path, permissions);
}

// Mode 0600.
constexpr QFile::Permissions OwnerOnly = QFile::ReadOwner | QFile::WriteOwner;

} // namespace

class PdfSignTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void signedCertificateIsValid_data();
    void signedCertificateIsValid();
    void changedByteBreaksTheSignature_data();
    void changedByteBreaksTheSignature();
    void unusableKeysAreRefused_data();
    void unusableKeysAreRefused();
    void signerOfAFile_data();
    void signerOfAFile();
    void windowSavesSignedOrSaysWhy_data();
    void windowSavesSignedOrSaysWhy();

private:
    // The settings file with the given [Certificate] keys.
    bool writeSettings(const QByteArray &keys) const;
    // veltra-calib certificate for the record's entry into file, with the given [Certificate]
    // keys; its exit code, and its standard error in error.
    int makeCertificate(const QByteArray &keys, const QString &file, QString &error);
    QString path(const QString &name) const { return m_folder.filePath(name); }

    // One folder for the whole test object, holding the keys, the settings, the record and every
    // PDF made.
    QTemporaryDir m_folder;
    // Initialized after m_folder because it is declared after it, which lets it use the folder's
    // path.
    const QString m_settingsFile = settingsFileFor(m_folder.path());
    LabIdentity m_lab;
    LabIdentity m_expired;
    LabIdentity m_future;
    RecordEntry m_entry;
};

void PdfSignTest::initTestCase()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdfsig")).isEmpty()
        || !PdfTools::available())
        QSKIP("poppler-utils and zbar-tools are needed");
    // The lab's certificate, issued by a CA of its own, and the CA's after it in the same file.
    const LabIdentity ca = LabIdentity::make(QStringLiteral("Nordlicht Test CA"), -30, 3650);
    m_lab = LabIdentity::make(LabName, -1, 365, &ca);
    // Made so that the refusal rows expect one certificate to have already expired and the other
    // to be not yet valid.
    m_expired = LabIdentity::make(LabName, -400, -35);
    m_future = LabIdentity::make(LabName, 10, 375);
    const LabIdentity other = LabIdentity::make(QStringLiteral("Another Lab"));
    const LabIdentity ec = LabIdentity::make(LabName, -1, 365, nullptr, KeyKind::Ec);
    QVERIFY(!ca.key.isEmpty() && !m_lab.key.isEmpty() && !m_expired.key.isEmpty()
            && !m_future.key.isEmpty() && !other.key.isEmpty() && !ec.key.isEmpty());
    QVERIFY(writeFile(path("lab-cert.pem"), m_lab.certificate + ca.certificate, OwnerOnly));
    // Owner read only (mode 0400), so an accepted key need not be 0600.
    QVERIFY(writeFile(path("lab-key.pem"), m_lab.key, QFile::ReadOwner));
    QVERIFY(writeFile(path("ec-cert.pem"), ec.certificate, OwnerOnly));
    QVERIFY(writeFile(path("ec-key.pem"), ec.key, OwnerOnly));
    QVERIFY(writeFile(path("expired-cert.pem"), m_expired.certificate, OwnerOnly));
    QVERIFY(writeFile(path("expired-key.pem"), m_expired.key, OwnerOnly));
    QVERIFY(writeFile(path("future-cert.pem"), m_future.certificate, OwnerOnly));
    QVERIFY(writeFile(path("future-key.pem"), m_future.key, OwnerOnly));
    QVERIFY(writeFile(path("other-key.pem"), other.key, OwnerOnly));
    QVERIFY(writeFile(path("encrypted-key.pem"), m_lab.encryptedKey("geheim"), OwnerOnly));
    // Modes 0604 and 0640, the ones named in the refusal messages.
    QVERIFY(writeFile(path("shared-key.pem"), m_lab.key, OwnerOnly | QFile::ReadOther));
    QVERIFY(writeFile(path("group-key.pem"), m_lab.key, OwnerOnly | QFile::ReadGroup));

    // A single entry kept in the record; every run of the tool and the window's save use its
    // certificate number.
    m_entry = RecordEntry::startedNow(RecordSource::Window);
    m_entry.serial = QStringLiteral("40417");
    m_entry.model = QStringLiteral("Veltra KX-2");
    m_entry.technician = QStringLiteral("Maria Keller");
    m_entry.calibrationAsked = m_entry.calibrationReadBack = QDate(2026, 12, 10);
    m_entry.expirationAsked = m_entry.expirationReadBack = QDate(2027, 12, 10);
    CalibRecord record(Settings(m_settingsFile).record());
    // errorText gives the reason when the record refuses the entry.
    QVERIFY2(record.add(m_entry), qPrintable(record.errorText()));
    m_entry.finishedAt = m_entry.startedAt.addSecs(5);
    m_entry.outcome = RecordOutcome::Verified;
    QVERIFY2(record.complete(m_entry), qPrintable(record.errorText()));
}

bool PdfSignTest::writeSettings(const QByteArray &keys) const
{
    // Rewrites the whole file each time, so keys from an earlier row never linger.
    return writeFileBytes(m_settingsFile, "[Label]\nLab=Nordlicht\n[Certificate]\n" + keys);
}

int PdfSignTest::makeCertificate(const QByteArray &keys, const QString &file, QString &error)
{
    // -1 also stands for a timeout or a crash, so any case expecting 0 or 1 fails on them; error
    // is set only when the tool finished.
    if (!writeSettings(keys))
        return -1;
    QProcess tool;
    tool.start(qEnvironmentVariable("VELTRA_CALIB"),
               {QStringLiteral("--settings"), m_settingsFile, QStringLiteral("certificate"),
                m_entry.certificate, QStringLiteral("-o"), file});
    if (!tool.waitForFinished(ToolLimitMs))
        return -1;
    error = QString::fromLocal8Bit(tool.readAllStandardError());
    return tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
}

void PdfSignTest::signedCertificateIsValid_data()
{
    QTest::addColumn<QByteArray>("keys");

    // Relative names are found beside the settings file; a key of mode 0400 is the owner's alone.
    QTest::newRow("an RSA key, the CA's certificate after the lab's")
        << QByteArray("SigningCertificate=lab-cert.pem\nSigningKey=lab-key.pem\n");
    QTest::newRow("an EC P-256 key, a self-signed certificate")
        << QByteArray("SigningCertificate=ec-cert.pem\nSigningKey=ec-key.pem\n");
}

void PdfSignTest::signedCertificateIsValid()
{
    QFETCH(QByteArray, keys);
    const QString pdf = path("signed.pdf");
    QString error;
    // Exit code 0 means the certificate was made and signed.
    QCOMPARE(makeCertificate(keys, pdf, error), 0);
    QVERIFY2(!error.contains(QStringLiteral("veltra-calib:")), qPrintable(error));

    const QString report = pdfsig(pdf);
    for (const QString &line : {QStringLiteral("Signer Certificate Common Name: ") + LabName,
                                QStringLiteral("Signature Type: ETSI.CAdES.detached"),
                                QStringLiteral("Signature Validation: Signature is Valid."),
                                QStringLiteral("Total document signed")})
        QVERIFY2(report.contains(line), qPrintable(line + QStringLiteral(" in:\n") + report));
    // Exactly one signature in the file.
    QVERIFY(!report.contains(QStringLiteral("Signature #2")));
    QCOMPARE(certificateSigner(fileBytes(pdf)), LabName);

    // The signed attributes PAdES asks for, by their object identifiers in DER: the
    // signing-certificate-v2 (1.2.840.113549.1.9.16.2.47) and no signing-time (1.2.840.113549.1.9.5),
    // whose place is the dictionary's /M.
    const QByteArray bytes = fileBytes(pdf);
    // 11 is the length of "/Contents <". The last occurrence is used because the signature is in
    // the update at the end of the file.
    const qsizetype contents = bytes.lastIndexOf("/Contents <") + 11;
    const QByteArray cms =
        QByteArray::fromHex(bytes.mid(contents, bytes.indexOf('>', contents) - contents));
    QVERIFY(cms.contains(QByteArray::fromHex("060b2a864886f70d010910022f")));
    QVERIFY(!cms.contains(QByteArray::fromHex("06092a864886f70d010905")));
    QVERIFY(bytes.contains("/M (D:"));

    // Still the one A4 page declared PDF/A-1b, with its text.
    QVERIFY(bytes.contains("pdfaid:part=\"1\""));
    QVERIFY(bytes.contains("pdfaid:conformance=\"B\""));
    // The signature came as an update with a classic table after the page's own file.
    QCOMPARE(bytes.count("%%EOF"), 2);
    // 10 is the length of "startxref\n". The next line is the byte offset of the last
    // cross-reference section, which must start with a classic "xref" table and point back with
    // /Prev.
    const qsizetype startxref = bytes.lastIndexOf("startxref\n") + 10;
    const QByteArray update = bytes.mid(bytes.mid(startxref).split('\n').first().toLongLong());
    QVERIFY2(update.startsWith("xref\n") && update.contains("/Prev "), update.left(200));
    int pages = 0;
    // Only the page count is used here; the size is ignored.
    PdfTools::pageSizeMm(pdf, pages);
    QCOMPARE(pages, 1);
    QVERIFY(PdfTools::text(pdf).contains(m_entry.certificate));
}

void PdfSignTest::changedByteBreaksTheSignature_data()
{
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("to");

    // Each row changes one byte of the signed ranges: a letter, a digit-prefix letter, or a number
    // in a name.
    QTest::newRow("the certificate number in the file's metadata")
        << QByteArray("Calibration certificate VC-") << QByteArray("Calibration certificatf VC-");
    QTest::newRow("the signing time in the signature's own dictionary")
        << QByteArray("/M (D:") << QByteArray("/M (E:");
    QTest::newRow("the signature field's name")
        << QByteArray("/T (Signature1)") << QByteArray("/T (Signature2)");
}

void PdfSignTest::changedByteBreaksTheSignature()
{
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    const QString pdf = path("changed.pdf");
    QString error;
    QCOMPARE(
        makeCertificate("SigningCertificate=lab-cert.pem\nSigningKey=lab-key.pem\n", pdf, error),
        0);
    QByteArray bytes = fileBytes(pdf);
    const qsizetype at = bytes.indexOf(from);
    QVERIFY2(at >= 0, from);
    // Only the first occurrence is changed, and the length stays the same, so the offsets of the
    // byte range still hold.
    bytes.replace(at, from.size(), to);
    QVERIFY(writeFileBytes(pdf, bytes));

    const QString report = pdfsig(pdf);
    // The signer is still named, so the signature is read but no longer valid.
    QVERIFY2(report.contains(QStringLiteral("Signer Certificate Common Name: ") + LabName),
             qPrintable(report));
    QVERIFY2(!report.contains(QStringLiteral("Signature is Valid")), qPrintable(report));
}

void PdfSignTest::unusableKeysAreRefused_data()
{
    QTest::addColumn<QByteArray>("keys");
    QTest::addColumn<QString>("reason");

    // Relative names resolve beside the settings file, so each reason holds %1 for the folder's
    // absolute path.
    const QByteArray labCertificate = "SigningCertificate=lab-cert.pem\n";
    QTest::newRow("a certificate file that does not exist")
        << QByteArray("SigningCertificate=missing.pem\nSigningKey=lab-key.pem\n")
        << QStringLiteral("%1/missing.pem cannot be read");
    QTest::newRow("a certificate file holding a key")
        << QByteArray("SigningCertificate=lab-key.pem\nSigningKey=lab-key.pem\n")
        << QStringLiteral("%1/lab-key.pem holds no certificate in PEM form");
    QTest::newRow("a key file holding a certificate")
        << labCertificate + "SigningKey=expired-cert.pem\n"
        << QStringLiteral("%1/expired-cert.pem holds no private key in PEM form");
    QTest::newRow("a key that is not the certificate's")
        << labCertificate + "SigningKey=other-key.pem\n"
        << QStringLiteral("the key in %1/other-key.pem does not belong to the certificate in "
                          "%1/lab-cert.pem");
    QTest::newRow("an encrypted key") << labCertificate + "SigningKey=encrypted-key.pem\n"
                                      << QStringLiteral("%1/encrypted-key.pem holds an "
                                                        "encrypted key");
    QTest::newRow("a key every account can read")
        << labCertificate + "SigningKey=shared-key.pem\n"
        << QStringLiteral("%1/shared-key.pem may be read or run by others (mode 0604)");
    QTest::newRow("a key its group can read")
        << labCertificate + "SigningKey=group-key.pem\n"
        << QStringLiteral("%1/group-key.pem may be read or run by others (mode 0640)");
    QTest::newRow("an expired certificate")
        << QByteArray("SigningCertificate=expired-cert.pem\nSigningKey=expired-key.pem\n")
        << QStringLiteral("the certificate in %1/expired-cert.pem expired on ");
    QTest::newRow("a certificate not valid yet")
        << QByteArray("SigningCertificate=future-cert.pem\nSigningKey=future-key.pem\n")
        << QStringLiteral("the certificate in %1/future-cert.pem is valid only from ");
    // With only a key named, the message shows both settings, the certificate's empty.
    QTest::newRow("a key without its certificate")
        << QByteArray("SigningKey=lab-key.pem\n")
        << QStringLiteral("[Certificate] names a signing key or certificate but not both: "
                          "SigningCertificate=, SigningKey=%1/lab-key.pem");
}

void PdfSignTest::unusableKeysAreRefused()
{
    QFETCH(QByteArray, keys);
    QFETCH(QString, reason);
    const QString pdf = path("refused.pdf");
    QString error;
    // Exit code 1 is a refusal; no output file may be left behind.
    QCOMPARE(makeCertificate(keys, pdf, error), 1);
    QVERIFY2(error.contains(QStringLiteral("veltra-calib: ") + reason.arg(m_folder.path())),
             qPrintable(error));
    QVERIFY(!QFile::exists(pdf));
}

void PdfSignTest::signerOfAFile_data()
{
    QTest::addColumn<QByteArray>("pdf");
    QTest::addColumn<std::optional<QString>>("signer");

    QString error;
    // The files are made inside the _data slot, because the rows need the bytes of a signed and of
    // an unsigned certificate.
    QVERIFY(makeCertificate("SigningCertificate=lab-cert.pem\nSigningKey=lab-key.pem\n",
                            path("signer.pdf"), error)
            == 0);
    // Empty keys give an unsigned certificate.
    QVERIFY(makeCertificate("", path("unsigned.pdf"), error) == 0);
    const QByteArray signedPdf = fileBytes(path("signer.pdf"));
    QVERIFY(!signedPdf.isEmpty());
    const qsizetype contents = signedPdf.lastIndexOf("/Contents <") + 11;

    QTest::newRow("a signed certificate names the lab") << signedPdf << std::optional(LabName);
    QTest::newRow("an unsigned certificate")
        << fileBytes(path("unsigned.pdf")) << std::optional<QString>();
    QTest::newRow("bytes that are no PDF")
        << QByteArray("/ByteRange [0 5 9 0]") << std::optional<QString>();
    // Prefixing the range's second number with 99 makes it far longer than the file; for example,
    // [0 1234 becomes [0 991234. The replace works on a copy of the signed bytes.
    QTest::newRow("a byte range beyond the file's end")
        << QByteArray(signedPdf).replace("/ByteRange [0 ", "/ByteRange [0 99")
        << std::optional<QString>();
    // The first 8 hex digits of Contents become zeros at the same length, so the signature no
    // longer parses as CMS.
    QTest::newRow("a signature that is no CMS")
        << QByteArray(signedPdf).replace(contents, 8, "00000000") << std::optional<QString>();
}

void PdfSignTest::signerOfAFile()
{
    QFETCH(QByteArray, pdf);
    QFETCH(std::optional<QString>, signer);
    QCOMPARE(certificateSigner(pdf), signer);
}

void PdfSignTest::windowSavesSignedOrSaysWhy_data()
{
    QTest::addColumn<QByteArray>("keys");
    QTest::addColumn<QString>("box");

    QTest::newRow("the lab's key signs")
        << QByteArray("SigningCertificate=lab-cert.pem\nSigningKey=lab-key.pem\n") << QString();
    QTest::newRow("a key every account can read gives a box naming it")
        << QByteArray("SigningCertificate=lab-cert.pem\nSigningKey=shared-key.pem\n")
        << QStringLiteral("The certificate was not saved.\n\n%1/shared-key.pem may be read or "
                          "run by others (mode 0604): allow its owner only, with chmod 600");
}

void PdfSignTest::windowSavesSignedOrSaysWhy()
{
    QFETCH(QByteArray, keys);
    QFETCH(QString, box);
    QVERIFY(writeSettings(keys));
    const QString pdf = path("window.pdf");
    // The rows share the folder; without removing the first row's file, the second row's check
    // that no file exists would fail.
    QFile::remove(pdf);
    ScriptedUi ui;
    ui.answerDialog<QFileDialog>([&](QFileDialog &dialog) {
        dialog.selectFile(pdf);
        // QFileDialog's own accept(), which takes the file typed, is public only as QDialog's.
        static_cast<QDialog &>(dialog).accept();
    });
    // The result is true only when the certificate was saved; the refused row must return false.
    QCOMPARE(saveEntryCertificate(m_entry, Settings(m_settingsFile).label(), nullptr),
             box.isEmpty());
    if (box.isEmpty()) {
        QCOMPARE(ui.boxes.size(), 0);
        QCOMPARE(certificateSigner(fileBytes(pdf)), LabName);
    } else {
        QCOMPARE(ui.boxes.size(), 1);
        // The box's text must match exactly, including the chmod hint, with the folder's path
        // filled in.
        QCOMPARE(ui.boxes.first().text, box.arg(m_folder.path()));
        QVERIFY(!QFile::exists(pdf));
    }
}

QTEST_MAIN(PdfSignTest)
#include "tst_pdfsign.moc"
