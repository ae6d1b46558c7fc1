// The password file: its exact bytes, what survives a save and a load, and what a short,
// damaged or oversized file gives.

#include "filebytes.h"
#include "passwordfilebox.h"
#include "passwordstore.h"
#include "programpaths.h"
#include "scriptedui.h"
#include "writegate.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace {

// 'abc' in slot 0, the empty password in slot 1, then "0".
const QByteArray AbcFile = QByteArray::fromHex("5500 5500 5500 F1FF 1000 0F00 0E00 0D00 0C00 0B00 "
                                               "0A00 0900 0800 0700 0600 0500 0400 0300 0200 0100"
                                               "F4FF 1300 1200 1100 1000 0F00 0E00 0D00 0C00 0B00 "
                                               "0A00 0900 0800 0700 0600 0500 0400 0300 0200 0100"
                                               "30");

// 'xyz' coded into one slot: 'x' = 120 - 12, 'y' = 121 - 13, 'z' = 122 - 14, then NUL and spaces.
const QByteArray XyzSlot = QByteArray::fromHex("6C00 6C00 6C00 F1FF 1000 0F00 0E00 0D00 0C00 0B00 "
                                               "0A00 0900 0800 0700 0600 0500 0400 0300 0200 0100");

// Three ways of making the read fail: a folder at the path, a file owned by another account, and a
// read error.
enum class Unreadable { Folder, OtherAccount, ReadError };

} // namespace

// Lets Unreadable serve as a test data column type for addColumn and QFETCH.
Q_DECLARE_METATYPE(Unreadable)

class TestPasswordStore : public QObject
{
    Q_OBJECT

private slots:
    // A new folder and store for every test row, so files never carry over between rows.
    void init();

    void abcIsStoredAsItsDocumentedBytes();
    void documentedBytesLoadAsAbc();
    void passwordsSurviveSaveAndLoad_data();
    void passwordsSurviveSaveAndLoad();
    void emptyPasswordIsStoredAsMinusTwelve();
    void savedFileIsOwnerOnly();
    void shortOrMissingFiles_data();
    void shortOrMissingFiles();
    void damagedValueEmptiesItsSlot_data();
    void damagedValueEmptiesItsSlot();
    void oversizedFileReadsItsFirstBytes();
    void unstorablePasswordIsRefused_data();
    void unstorablePasswordIsRefused();
    void unwritableFileIsReported();
    void unreadableFileKeepsTheProtection_data();
    void unreadableFileKeepsTheProtection();
    void writeGateIsPassedOncePerRun();

private:
    QString filePath() const { return m_folder->filePath(PasswordFileName); }
    // Overwrites the password file with exactly these bytes and checks that all of them were
    // written.
    void writeFile(const QByteArray &bytes) const;

    std::unique_ptr<QTemporaryDir> m_folder;
    // The store of the test's folder, made anew by init().
    PasswordStore m_store{QString()};
};

void TestPasswordStore::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
    m_store = PasswordStore(m_folder->filePath(PasswordFileName));
}

void TestPasswordStore::writeFile(const QByteArray &bytes) const
{
    QFile file(filePath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The comparison covers every byte, including the closing "0", so any change to the coding shows
// up here.
void TestPasswordStore::abcIsStoredAsItsDocumentedBytes()
{
    m_store.setPassword(QStringLiteral("abc"));
    QVERIFY(m_store.WritePassword().ok());
    QCOMPARE(fileBytes(filePath()), AbcFile);
}

void TestPasswordStore::documentedBytesLoadAsAbc()
{
    // The first 40 bytes of AbcFile are slot 0; XyzSlot follows as slot 1, then the closing "0".
    // That makes two 40-byte slots plus one byte, the 81 bytes the save test expects.
    writeFile(AbcFile.left(40) + XyzSlot + "0");
    QVERIFY(m_store.ReadPassword().ok());
    QCOMPARE(m_store.password(), QStringLiteral("abc"));
    QCOMPARE(m_store.secondSlot(), QStringLiteral("xyz"));
}

void TestPasswordStore::passwordsSurviveSaveAndLoad_data()
{
    QTest::addColumn<QString>("slot0");
    QTest::addColumn<QString>("slot1");
    // Twenty characters in 40 bytes, two bytes each, fill the whole slot, leaving no room for a
    // NUL.
    QTest::newRow("twenty characters fill the slot without a NUL")
        << QStringLiteral("ABCDEFGHIJKLMNOPQRST") << QString();
    QTest::newRow("trailing spaces are kept") << QStringLiteral("pass  ") << QString();
    QTest::newRow("leading space and case are kept") << QStringLiteral(" PaSs") << QString();
    QTest::newRow("Latin-1 letters up to code 255 keep their codes")
        << QStringLiteral(u"Grüße\u00ff") << QString();
    QTest::newRow("only spaces is a password") << QStringLiteral("   ") << QString();
    QTest::newRow("second slot is kept beside the first")
        << QStringLiteral("first") << QStringLiteral("second slot 20 chars");
}

// Saves, sets stale values, then reloads. Equal values afterwards show that the load replaced both
// slots, and the size check pins the file at two 40-byte slots and a closing byte.
void TestPasswordStore::passwordsSurviveSaveAndLoad()
{
    QFETCH(QString, slot0);
    QFETCH(QString, slot1);
    m_store.setPassword(slot0);
    m_store.setSecondSlot(slot1);
    QVERIFY(m_store.WritePassword().ok());
    m_store.setPassword(QStringLiteral("stale"));
    m_store.setSecondSlot(QStringLiteral("stale"));
    QVERIFY(m_store.ReadPassword().ok());
    QCOMPARE(m_store.password(), slot0);
    QCOMPARE(m_store.secondSlot(), slot1);
    const QByteArray bytes = fileBytes(filePath());
    QCOMPARE(bytes.size(), 81);
    QCOMPARE(bytes.at(80), '\x30');
}

// Only slot 0 is checked, at offsets 0 to 5 and at its last two bytes, 38 and 39.
void TestPasswordStore::emptyPasswordIsStoredAsMinusTwelve()
{
    m_store.setPassword(QString());
    QVERIFY(m_store.WritePassword().ok());
    const QByteArray bytes = fileBytes(filePath());
    QCOMPARE(bytes.left(6), QByteArray::fromHex("F4FF 1300 1200"));
    QCOMPARE(bytes.mid(38, 2), QByteArray::fromHex("0100"));
    m_store.setPassword(QStringLiteral("stale"));
    QVERIFY(m_store.ReadPassword().ok());
    QCOMPARE(m_store.password(), QString());
}

void TestPasswordStore::savedFileIsOwnerOnly()
{
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // The group and other bits of Qt's permission flags.
    const auto groupAndOthers = QFileDevice::Permissions(0x0077);
    m_store.setPassword(QStringLiteral("new"));
    QVERIFY(m_store.WritePassword().ok());
    // ExeOwner is in the mask as well, so an executable bit on the file also fails the comparison.
    QCOMPARE(QFile::permissions(filePath()) & (ownerOnly | groupAndOthers | QFileDevice::ExeOwner),
             ownerOnly);

    // A file that others could read is tightened at the next save.
    QVERIFY(QFile::setPermissions(filePath(),
                                  ownerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    QVERIFY(m_store.WritePassword().ok());
    QCOMPARE(QFile::permissions(filePath()) & groupAndOthers, QFileDevice::Permissions());
}

// A size of -1 writes no file at all. The other sizes cut the 80 bytes of two slots short, with no
// closing "0".
void TestPasswordStore::shortOrMissingFiles_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("slot0");
    QTest::addColumn<QString>("slot1");
    const QString kept = QStringLiteral("kept");
    QTest::newRow("missing file gives no password") << -1 << QString() << QString();
    QTest::newRow("empty file gives no password") << 0 << QString() << QString();
    QTest::newRow("one byte leaves slot 1 as it was") << 1 << QString() << kept;
    QTest::newRow("39 bytes leave slot 1 as it was") << 39 << QString() << kept;
    QTest::newRow("40 bytes give slot 0 and an empty slot 1")
        << 40 << QStringLiteral("abc") << QString();
    QTest::newRow("79 bytes give slot 0 and an empty slot 1")
        << 79 << QStringLiteral("abc") << QString();
    QTest::newRow("80 bytes give both slots")
        << 80 << QStringLiteral("abc") << QStringLiteral("xyz");
}

// "old" and "kept" are set before reading. With 1 to 39 bytes slot 0 is emptied while slot 1 keeps
// "kept". From 40 bytes slot 0 is read and slot 1 is emptied, and only 80 bytes fill both.
void TestPasswordStore::shortOrMissingFiles()
{
    QFETCH(int, size);
    QFETCH(QString, slot0);
    QFETCH(QString, slot1);
    if (size >= 0)
        writeFile((AbcFile.left(40) + XyzSlot).left(size));
    m_store.setPassword(QStringLiteral("old"));
    m_store.setSecondSlot(QStringLiteral("kept"));
    QVERIFY(m_store.ReadPassword().ok());
    QCOMPARE(m_store.password(), slot0);
    QCOMPARE(m_store.secondSlot(), slot1);
}

// Offsets count bytes from the file's start. 0 and 30 fall in slot 0, and 42 is the second
// two-byte value of slot 1, which starts at 40.
void TestPasswordStore::damagedValueEmptiesItsSlot_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QString>("slot0");
    QTest::addColumn<QString>("slot1");
    QTest::newRow("first value below the NUL code empties slot 0")
        << 0 << QByteArray::fromHex("F3FF") << QString() << QStringLiteral("xyz");
    QTest::newRow("first value above code 255 empties slot 0")
        << 0 << QByteArray::fromHex("F400") << QString() << QStringLiteral("xyz");
    QTest::newRow("huge value after the NUL empties slot 0")
        << 30 << QByteArray::fromHex("FF7F") << QString() << QStringLiteral("xyz");
    QTest::newRow("damaged slot 1 leaves slot 0")
        << 42 << QByteArray::fromHex("0080") << QStringLiteral("abc") << QString();
}

// One bad value empties only the slot it is in; the other slot still loads. The read still reports
// success.
void TestPasswordStore::damagedValueEmptiesItsSlot()
{
    QFETCH(int, offset);
    QFETCH(QByteArray, value);
    QFETCH(QString, slot0);
    QFETCH(QString, slot1);
    QByteArray bytes = AbcFile.left(40) + XyzSlot + "0";
    bytes.replace(offset, 2, value);
    writeFile(bytes);
    QVERIFY(m_store.ReadPassword().ok());
    QCOMPARE(m_store.password(), slot0);
    QCOMPARE(m_store.secondSlot(), slot1);
}

// Four MiB of trailing junk changes nothing: slot 0 loads as abc and slot 1 is empty.
void TestPasswordStore::oversizedFileReadsItsFirstBytes()
{
    writeFile(AbcFile + QByteArray(4 * 1024 * 1024, 'x'));
    QVERIFY(m_store.ReadPassword().ok());
    QCOMPARE(m_store.password(), QStringLiteral("abc"));
    QCOMPARE(m_store.secondSlot(), QString());
}

void TestPasswordStore::unstorablePasswordIsRefused_data()
{
    QTest::addColumn<QString>("slot0");
    QTest::addColumn<QString>("slot1");
    QTest::newRow("21 characters in slot 0")
        << QStringLiteral("ABCDEFGHIJKLMNOPQRSTU") << QString();
    QTest::newRow("21 characters in slot 1")
        << QStringLiteral("ok") << QStringLiteral("ABCDEFGHIJKLMNOPQRSTU");
    QTest::newRow("a character outside Latin-1") << QStringLiteral(u"\u20acuro") << QString();
    QTest::newRow("a NUL inside the password")
        << QStringLiteral("ab") + QChar(0) + QStringLiteral("c") << QString();
}

// The file holds AbcFile beforehand. Its bytes are unchanged afterwards, so a refused password
// leaves the stored one in place, and one Stop box explains the refusal.
void TestPasswordStore::unstorablePasswordIsRefused()
{
    QFETCH(QString, slot0);
    QFETCH(QString, slot1);
    writeFile(AbcFile);
    ScriptedUi ui;
    m_store.setPassword(slot0);
    m_store.setSecondSlot(slot1);
    QVERIFY(!passwordFileOk(m_store.WritePassword()));
    QCOMPARE(ui.boxes.size(), 1);
    QCOMPARE(ui.boxes[0].text, QStringLiteral("Invalid password, cannot save password!"));
    QCOMPARE(ui.boxes[0].title, QStringLiteral("VeltraSetCalibDate"));
    QCOMPARE(ui.boxes[0].icon, MsgIcon::Stop);
    QCOMPARE(ui.boxes[0].buttons, MsgButtons::Ok);
    QCOMPARE(fileBytes(filePath()), AbcFile);
}

// The box text only has to start with this sentence; whatever follows is not checked.
void TestPasswordStore::unwritableFileIsReported()
{
    // A folder in the file's place cannot be replaced by a file, even by root.
    QVERIFY(QDir(m_folder->path()).mkdir(PasswordFileName));
    ScriptedUi ui;
    m_store.setPassword(QStringLiteral("abc"));
    QVERIFY(!passwordFileOk(m_store.WritePassword()));
    QCOMPARE(ui.boxes.size(), 1);
    QVERIFY(ui.boxes[0].text.startsWith(QStringLiteral("Cannot save password!")));
    QCOMPARE(ui.boxes[0].icon, MsgIcon::Stop);
}

void TestPasswordStore::unreadableFileKeepsTheProtection_data()
{
    QTest::addColumn<Unreadable>("kind");
    QTest::newRow("a folder at the file's path") << Unreadable::Folder;
    QTest::newRow("a file its owner keeps to himself, read by another account")
        << Unreadable::OtherAccount;
    QTest::newRow("a file whose every read fails, as on a failing disk") << Unreadable::ReadError;
}

// Reading as "no password" would let the next write of a calibration date through unasked.
void TestPasswordStore::unreadableFileKeepsTheProtection()
{
    // The expected message starts with the file's native path and a newline. The checks below also
    // require more text after it.
    QFETCH(Unreadable, kind);
    const QString message = QStringLiteral("Cannot read password file!\n%1\n")
                                .arg(QDir::toNativeSeparators(filePath()));
    if (kind == Unreadable::OtherAccount) {
        // Root reads any file, so the read runs in a child: as root under the account nobody,
        // otherwise as ourselves with no permission on the file.
        writeFile(AbcFile);
        // Running as root, the file stays readable by its owner and the child drops to another
        // account. Otherwise the file loses every permission, so reading it fails for this
        // account.
        const bool root = ::geteuid() == 0;
        QVERIFY(QFile::setPermissions(filePath(),
                                      root ? QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                           : QFileDevice::Permissions()));
        // Gives other accounts access to the folder, so the child's read fails on the file itself
        // rather than on reaching it.
        QVERIFY(QFile::setPermissions(m_folder->path(), QFileDevice::Permissions(0x7755)));
        const QString child =
            QCoreApplication::applicationDirPath() + QStringLiteral("/store-child");
        QStringList arguments{QStringLiteral("read-password"), m_folder->path()};
        QString program = child;
        if (root) {
            // setpriv runs the child as user and group 65534 with no supplementary groups.
            program = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
            if (program.isEmpty())
                QSKIP("running as root without setpriv: no other account to read as");
            arguments =
                QStringList{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                            QStringLiteral("--clear-groups"), child}
                + arguments;
        }
        QProcess process;
        process.start(program, arguments);
        QVERIFY(process.waitForFinished(10000));
        const QString output = QString::fromLocal8Bit(process.readAllStandardOutput());
        // The child reports the failed read with exit code 1 and prints the message. Output longer
        // than message plus one character means a reason followed the path.
        QCOMPARE(process.exitCode(), 1);
        QVERIFY2(output.startsWith(message) && output.size() > message.size() + 1,
                 qPrintable(output));
        // The child has done every check for this kind; the rest of the function covers the
        // in-process kinds.
        return;
    }
    if (kind == Unreadable::Folder) {
        QVERIFY(QDir(m_folder->path()).mkdir(PasswordFileName));
    } else {
        // Reading the start of our own address space fails with an input/output error, as a
        // failing disk does, for root too.
        if (!QFile::exists(QStringLiteral("/proc/self/mem")))
            QSKIP("no /proc/self/mem to read from");
        QVERIFY(QFile::link(QStringLiteral("/proc/self/mem"), filePath()));
    }
    ScriptedUi ui;
    // "kept" must survive the failed read, so the store never falls back to "no password".
    m_store.setPassword(QStringLiteral("kept"));
    QVERIFY(!passwordFileOk(m_store.ReadPassword()));
    QCOMPARE(m_store.password(), QStringLiteral("kept"));
    QCOMPARE(ui.boxes.size(), 1);
    QVERIFY2(ui.boxes[0].text.startsWith(message) && ui.boxes[0].text.size() > message.size(),
             qPrintable(ui.boxes[0].text));
    QCOMPARE(ui.boxes[0].icon, MsgIcon::Stop);
    QCOMPARE(ui.boxes[0].buttons, MsgButtons::Ok);
}

// The gate reads the file until it is passed; after that nothing on disk closes it again.
void TestPasswordStore::writeGateIsPassedOncePerRun()
{
    // With a folder at the path the gate reports FileError with Unreadable, and refuses an answer,
    // even an empty one.
    QVERIFY(QDir(m_folder->path()).mkdir(PasswordFileName));
    WriteGate gate(filePath());
    const WriteGate::Check unreadable = gate.check();
    QCOMPARE(unreadable.step, WriteGate::Step::FileError);
    QCOMPARE(unreadable.file.error, PasswordFileResult::Error::Unreadable);
    QVERIFY(!gate.answer(QString()));

    QVERIFY(QDir(m_folder->path()).rmdir(PasswordFileName));
    writeFile(AbcFile);
    // Once the file holds abc the gate asks for the password. "ABC" is refused and the gate keeps
    // asking, which shows the comparison is case-sensitive.
    QCOMPARE(gate.check().step, WriteGate::Step::AskPassword);
    QVERIFY(!gate.answer(QStringLiteral("ABC")));
    QVERIFY(!gate.passed());
    QCOMPARE(gate.check().step, WriteGate::Step::AskPassword);
    QVERIFY(gate.answer(QStringLiteral("abc")));
    // After "abc" the file is replaced by a folder, yet check() still says Passed: a passed gate
    // reads nothing more.
    QVERIFY(QFile::remove(filePath()));
    QVERIFY(QDir(m_folder->path()).mkdir(PasswordFileName));
    QCOMPARE(gate.check().step, WriteGate::Step::Passed);

    // Made while the folder still exists, then the folder is removed before the first check. The
    // file is therefore read at check() time, and no file means NoPassword, which counts as
    // passed.
    WriteGate unprotected(filePath());
    QVERIFY(QDir(m_folder->path()).rmdir(PasswordFileName));
    QCOMPARE(unprotected.check().step, WriteGate::Step::NoPassword);
    QVERIFY(unprotected.passed());
}

QTEST_GUILESS_MAIN(TestPasswordStore)
#include "tst_passwordstore.moc"
