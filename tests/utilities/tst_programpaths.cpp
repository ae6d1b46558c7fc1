/*
 * Tests how the program picks the folder for its settings file and for the password file beside
 * it. settingsFolderFor, settingsFileFor and passwordFileBeside get temporary program folders. A
 * writable portable folder keeps the files. A folder that cannot exist, a read-only folder or an
 * installed copy sends them to the per-user config folder, and files shipped in the program folder
 * are copied there. IniFile then checks that the chosen file really holds and keeps the settings.
 * initTestCase turns on test mode before any path is asked for, and init empties the config folder
 * so that copies from earlier cases do not carry over.
 */
#include "inifile.h"
#include "programpaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

class TestProgramPaths : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void writableProgramFolderKeepsTheSettings_data();
    void writableProgramFolderKeepsTheSettings();
    void folderThatCannotExistFallsBackToConfigFolder();
    void programFolderThatKeepsNoFilesHasThemCopied_data();
    void programFolderThatKeepsNoFilesHasThemCopied();
    void installedCopyKeepsItsFilesPerUser_data();
    void installedCopyKeepsItsFilesPerUser();
    void appSettingsLiveInSectionAppl();

private:
    QString configFolder() const;

    // Recreated for each case, so program folders from one case never reach the next.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestProgramPaths::initTestCase()
{
    // Keeps the per-user folder of the tests away from the real one.
    QStandardPaths::setTestModeEnabled(true);
}

void TestProgramPaths::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // Files copied by an earlier case would already be there and hide whether this case copied
    // anything.
    QDir(configFolder()).removeRecursively();
}

QString TestProgramPaths::configFolder() const
{
    // With test mode on, this points into Qt's separate test location, not the user's real config
    // folder.
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
}

void TestProgramPaths::writableProgramFolderKeepsTheSettings_data()
{
    QTest::addColumn<QString>("suffix");

    QTest::newRow("a folder without separator gets one") << QString();
    QTest::newRow("a folder ending in a separator gets no second one") << QStringLiteral("/");
}

void TestProgramPaths::writableProgramFolderKeepsTheSettings()
{
    QFETCH(QString, suffix);

    // The result uses native separators and ends in exactly one separator, whether or not the
    // input ended in one.
    const QString expected = QDir::toNativeSeparators(m_dir->path()) + QDir::separator();
    QCOMPARE(settingsFolderFor(m_dir->path() + suffix), expected);
    const QString settingsFile = settingsFileFor(m_dir->path() + suffix);
    QCOMPARE(settingsFile, expected + QStringLiteral("VeltraSetCheckDate.ini"));
    // The password file is placed in the same folder as the settings file it is given.
    QCOMPARE(passwordFileBeside(settingsFile), expected + QStringLiteral("VeltraSetCalibDate.psw"));
}

void TestProgramPaths::folderThatCannotExistFallsBackToConfigFolder()
{
    // Below a regular file no folder can be created, whoever runs the test.
    QFile blocker(m_dir->filePath(QStringLiteral("program")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    // program/bin cannot be created below the regular file "program", so the config folder is
    // chosen instead.
    const QString folder = settingsFolderFor(m_dir->filePath(QStringLiteral("program/bin")));
    QCOMPARE(folder, QDir::toNativeSeparators(configFolder()) + QDir::separator());
    // The fallback folder must exist on return, not just be named.
    QVERIFY(QFileInfo(folder).isDir());
}

void TestProgramPaths::programFolderThatKeepsNoFilesHasThemCopied_data()
{
    QTest::addColumn<bool>("installed");
    QTest::newRow("a read-only program folder") << false;
    QTest::newRow("an installed copy, beside its desktop entry, even where it could write") << true;
}

void TestProgramPaths::programFolderThatKeepsNoFilesHasThemCopied()
{
    QFETCH(bool, installed);
    const QString programFolder = m_dir->filePath(QStringLiteral("usr/bin"));
    QVERIFY(QDir().mkpath(programFolder));
    // Files shipped in the program folder: settings with ComPort=4 and an 81-byte password file
    // whose content is only compared after copying.
    QFile shipped(programFolder + QStringLiteral("/VeltraSetCheckDate.ini"));
    QVERIFY(shipped.open(QIODevice::WriteOnly));
    shipped.write("[Appl]\r\nComPort=4\r\n");
    shipped.close();
    QFile shippedPassword(programFolder + QStringLiteral("/VeltraSetCalibDate.psw"));
    QVERIFY(shippedPassword.open(QIODevice::WriteOnly));
    shippedPassword.write(QByteArray(81, '\x55'));
    shippedPassword.close();
    if (installed) {
        // A desktop entry under the prefix's share/applications marks the program folder as
        // installed, even though it stays writable.
        QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("usr/share/applications"))));
        QFile entry(m_dir->filePath(
            QStringLiteral("usr/share/applications/org.veltra.SetCalibDate.desktop")));
        QVERIFY(entry.open(QIODevice::WriteOnly));
    }
    // Only the not-installed row makes the program folder read-only.
    if (!installed)
        QVERIFY(QFile::setPermissions(programFolder, QFile::ReadOwner | QFile::ExeOwner));
    const auto restore = qScopeGuard([&programFolder] {
        QFile::setPermissions(programFolder,
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    });
    // Write permission that survives means this user bypasses it, so a read-only program folder
    // cannot be tested.
    if (!installed && QFileInfo(programFolder).isWritable())
        QSKIP("This user writes into read-only folders (root), so the folder always keeps the "
              "settings.");

    const QString ownFolder = QDir::toNativeSeparators(configFolder()) + QDir::separator();
    // Asking for the settings file copies the shipped files into the config folder, so the shipped
    // value 4 is read from there.
    const QString settingsFile = settingsFileFor(programFolder);
    QCOMPARE(settingsFile, ownFolder + QStringLiteral("VeltraSetCheckDate.ini"));
    QCOMPARE(IniFile::readString(settingsFile, QStringLiteral("Appl"), QStringLiteral("ComPort"),
                                 QStringLiteral("1")),
             QStringLiteral("4"));
    // A password shipped beside a read-only installation stays in force, beside the user's
    // settings file.
    QCOMPARE(passwordFileBeside(settingsFile),
             ownFolder + QStringLiteral("VeltraSetCalibDate.psw"));
    QFile ownPassword(passwordFileBeside(settingsFile));
    QVERIFY(ownPassword.open(QIODevice::ReadOnly));
    QCOMPARE(ownPassword.readAll(), QByteArray(81, '\x55'));
    ownPassword.close();
    // Writing succeeds in the config folder even where the program folder refuses writes.
    QVERIFY(IniFile::writeString(settingsFile, QStringLiteral("Appl"), QStringLiteral("ComPort"),
                                 QStringLiteral("5")));
    QCOMPARE(IniFile::readString(settingsFile, QStringLiteral("Appl"), QStringLiteral("ComPort"),
                                 QStringLiteral("1")),
             QStringLiteral("5"));

    // The next start keeps the user's own file.
    QCOMPARE(settingsFileFor(programFolder), settingsFile);
    // Asking again must not copy the shipped file over the user's, so 5 stays.
    QCOMPARE(IniFile::readString(settingsFile, QStringLiteral("Appl"), QStringLiteral("ComPort"),
                                 QStringLiteral("1")),
             QStringLiteral("5"));
}

void TestProgramPaths::installedCopyKeepsItsFilesPerUser_data()
{
    QTest::addColumn<QString>("programFolder");
    QTest::addColumn<QString>("installBinFolder");
    QTest::addColumn<bool>("desktopEntry");
    QTest::addColumn<bool>("installed");

    QTest::newRow("the program in the install's binary folder") << "usr/bin"
                                                                << "usr/bin" << false << true;
    // usr/bin written with a detour and a trailing separator, so folders are compared after their
    // paths are resolved.
    QTest::newRow("the install's binary folder written another way")
        << "usr/bin"
        << "usr/share/../bin/" << false << true;
    // "bin" is a link to usr/bin made by the case itself, so links are resolved before comparing.
    QTest::newRow("the program reached through a link to the install's binary folder")
        << "bin"
        << "usr/bin" << false << true;
    // A desktop entry beside the program counts as installed even though the given binary folder
    // differs.
    QTest::newRow("the program beside its install's desktop entry, installed to another prefix")
        << "usr/bin"
        << "opt/bin" << true << true;
    // Neither a matching binary folder nor a desktop entry, so the folder is portable and keeps
    // its files.
    QTest::newRow("the program in a prefix without its desktop entry")
        << "usr/bin"
        << "opt/bin" << false << false;
    // A desktop entry exists under usr, but "portable" does not sit beside it, so the copy stays
    // portable.
    QTest::newRow("a portable copy elsewhere") << "portable"
                                               << "usr/bin" << true << false;
}

void TestProgramPaths::installedCopyKeepsItsFilesPerUser()
{
    QFETCH(QString, programFolder);
    QFETCH(QString, installBinFolder);
    QFETCH(bool, desktopEntry);
    QFETCH(bool, installed);

    // Every folder is writable here, so only the installed decision can send the files away.
    const QDir root(m_dir->path());
    QVERIFY(root.mkpath(QStringLiteral("usr/bin")));
    QVERIFY(root.mkpath(QStringLiteral("portable")));
    // The link target is relative and resolves from the link's own folder, so "bin" leads to
    // usr/bin.
    QVERIFY(QFile::link(QStringLiteral("usr/bin"), root.filePath(QStringLiteral("bin"))));
    if (desktopEntry) {
        QVERIFY(root.mkpath(QStringLiteral("usr/share/applications")));
        QFile entry(root.filePath(
            QStringLiteral("usr/share/applications/org.veltra.SetCalibDate.desktop")));
        QVERIFY(entry.open(QIODevice::WriteOnly));
    }

    const QString folder = root.filePath(programFolder);
    const QString expected = installed
        ? QDir::toNativeSeparators(configFolder()) + QDir::separator()
        : QDir::toNativeSeparators(folder) + QDir::separator();
    // The second argument is the install's binary folder that the program folder is compared with.
    QCOMPARE(settingsFolderFor(folder, root.filePath(installBinFolder)), expected);
}

void TestProgramPaths::appSettingsLiveInSectionAppl()
{
    // The temporary folder is writable and not installed, so the settings file is placed straight
    // in it.
    const QString settingsFile = settingsFileFor(m_dir->path());
    // No file exists yet, so the default comes back.
    QCOMPARE(IniFile::readString(settingsFile, QStringLiteral("Appl"), QStringLiteral("ComPort"),
                                 QStringLiteral("1")),
             QStringLiteral("1"));
    QVERIFY(IniFile::writeString(settingsFile, QStringLiteral("Appl"), QStringLiteral("ComPort"),
                                 QStringLiteral("7")));
    QVERIFY(IniFile::writeString(settingsFile, QStringLiteral("Appl"),
                                 QStringLiteral("ConnectViaBluetooth"), QStringLiteral("1;3;5")));

    QFile file(m_dir->filePath(QStringLiteral("VeltraSetCheckDate.ini")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The first write creates the file with CRLF endings and the section; the second adds its key
    // after ComPort.
    QCOMPARE(file.readAll(), QByteArray("[Appl]\r\nComPort=7\r\nConnectViaBluetooth=1;3;5\r\n"));
    // The key is looked up without regard to case.
    QCOMPARE(IniFile::readString(settingsFile, QStringLiteral("Appl"),
                                 QStringLiteral("connectviabluetooth"), QString()),
             QStringLiteral("1;3;5"));
}

// Creates a QCoreApplication, whose application name the config folder location depends on.
QTEST_GUILESS_MAIN(TestProgramPaths)
#include "tst_programpaths.moc"
