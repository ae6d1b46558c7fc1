// Port numbers and devices: the "Ports" section of the settings file.

#include "inifile.h"
#include "portmap.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

class TestPortMap : public QObject
{
    Q_OBJECT
private:
    // Holds the dev tree and the settings file; it is created once for the test object, and init()
    // rebuilds its contents before each test.
    QTemporaryDir m_dir;
    QString m_ini;
    // Folder of by-id links handed to PortMap; a device reached through a link here is recorded by
    // the link path, as entry 4 shows.
    QString m_byId;
    // The ports the system reports, each a device path and three texts that description() joins in
    // parentheses; the list order is the order in which new devices get their numbers.
    QList<SystemPort> m_system;

    QString device(const QString &name) const
    {
        return m_dir.filePath(QStringLiteral("dev/") + name);
    }
    // Creates an empty file at dev/<name>. A failing QVERIFY returns from this helper only, yet it
    // still marks the running test failed.
    void makeDevice(const QString &name)
    {
        QFile file(device(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // The COMn entry of section Ports, or an empty string when the key is missing.
    QString entry(int portNo) const
    {
        return IniFile::readString(m_ini, "Ports", QStringLiteral("COM%1").arg(portNo), "");
    }
    // The lambda reads m_system each time the map calls it, so edits made between two update()
    // calls on one map are seen.
    PortMap makeMap()
    {
        return PortMap([this] { return m_system; }, m_byId);
    }
    // The info struct starts zeroed, so a failing stat() yields 0. An unchanged inode shows the
    // file was not replaced by a new one.
    static ino_t inode(const QString &path)
    {
        struct stat info
        { };
        ::stat(QFile::encodeName(path).constData(), &info);
        return info.st_ino;
    }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        // removeRecursively() deletes the folder itself, and mkpath() makes it again with
        // dev/by-id, so no file survives from the previous test.
        QDir(m_dir.path()).removeRecursively();
        QVERIFY(QDir().mkpath(m_dir.filePath("dev/by-id")));
        m_byId = m_dir.filePath("dev/by-id");
        m_ini = m_dir.filePath("VeltraSetCheckDate.ini");
        for (const char *name : {"ttyS0", "ttyUSB0", "ttyUSB1"})
            makeDevice(name);
        QVERIFY(QFile::link(device("ttyUSB0"), m_byId + "/usb-FTDI_FT232R_A1-if00-port0"));
        QVERIFY(IniFile::writeString(m_ini, "Appl", "ComPort", "3"));
        QVERIFY(IniFile::writeString(m_ini, "Ports", "COM1", "/dev/veltra-absent-adapter"));
        QVERIFY(IniFile::writeString(m_ini, "Ports", "COM3", device("ttyS0")));
        // Expected numbering: COM1 is held by an absent path and COM3 by ttyS0. Going down this
        // list, ttyUSB1 takes the free 2 and ttyUSB0 the next free 4.
        m_system = {{device("ttyS0"), "", "", ""},
                    {device("ttyUSB1"), "USB-Serial Controller", "Prolific", ""},
                    {device("ttyUSB0"), "FT232R USB UART", "FTDI", "A1"}};
    }

    void newDevicesGetTheLowestFreeNumbers()
    {
        PortMap map = makeMap();
        map.update(m_ini);
        QCOMPARE(entry(1), "/dev/veltra-absent-adapter");
        QCOMPARE(entry(2), device("ttyUSB1"));
        QCOMPARE(entry(3), device("ttyS0"));
        // ttyUSB0 has a by-id link, so its entry is the link, not the kernel name.
        QCOMPARE(entry(4), m_byId + "/usb-FTDI_FT232R_A1-if00-port0");
        QCOMPARE(entry(5), "");
        // ComPort in section Appl is left as it was.
        QCOMPARE(IniFile::readString(m_ini, "Appl", "ComPort", ""), "3");
        QCOMPARE(map.presentPorts(), (QList<int>{2, 3, 4}));
        QVERIFY(!map.isPresent(1));
        QCOMPARE(map.devicePath(1), "/dev/veltra-absent-adapter");
        QCOMPARE(map.description(4),
                 m_byId + "/usb-FTDI_FT232R_A1-if00-port0 (FT232R USB UART, FTDI, A1)");
        QCOMPARE(map.description(3), device("ttyS0"));
        QCOMPARE(map.description(5), "");
    }

    void numbersStayBetweenRunsAndUnchangedFileIsNotWritten()
    {
        makeMap().update(m_ini);
        const QByteArray before = [this] {
            QFile f(m_ini);
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }();
        // Together with the bytes, this shows that the second update() neither rewrote nor
        // replaced the file.
        const ino_t fileBefore = inode(m_ini);
        // Next run: the adapter came back under another kernel name, its by-id link follows it.
        QFile::remove(m_byId + "/usb-FTDI_FT232R_A1-if00-port0");
        makeDevice("ttyUSB7");
        QVERIFY(QFile::link(device("ttyUSB7"), m_byId + "/usb-FTDI_FT232R_A1-if00-port0"));
        // The texts of ttyUSB1 are empty now, yet its entry is unchanged; ttyUSB7 matches COM4
        // through the link, which keeps its name.
        m_system = {{device("ttyS0"), "", "", ""},
                    {device("ttyUSB1"), "", "", ""},
                    {device("ttyUSB7"), "FT232R USB UART", "FTDI", "A1"}};
        PortMap map = makeMap();
        map.update(m_ini);
        QCOMPARE(inode(m_ini), fileBefore);
        QFile file(m_ini);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
        QCOMPARE(map.presentPorts(), (QList<int>{2, 3, 4}));
    }

    // The file is read at reload() only: an entry written by another program after it, or the
    // whole file gone, changes no answer until the next reload().
    void entriesWrittenByOthersAreSeenAtTheNextReload()
    {
        PortMap map = makeMap();
        map.update(m_ini);
        makeDevice("pts7");
        QVERIFY(IniFile::writeString(m_ini, "Ports", "COM9", device("pts7")));
        // COM9 was written after update(), so the map still answers from what it read then.
        QCOMPARE(map.devicePath(9), "");
        QCOMPARE(map.presentPorts(), (QList<int>{2, 3, 4}));
        const QByteArray written = [this] {
            QFile f(m_ini);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        QVERIFY(QFile::remove(m_ini));
        // The settings file is gone, yet the earlier answers stay.
        QCOMPARE(map.devicePath(3), device("ttyS0"));
        QVERIFY(map.isPresent(3));
        QFile file(m_ini);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(written) == written.size());
        file.close();
        map.reload(m_ini);
        // pts7 exists, so after reload() COM9 is both mapped and present.
        QCOMPARE(map.devicePath(9), device("pts7"));
        QCOMPARE(map.presentPorts(), (QList<int>{2, 3, 4, 9}));
    }

    void removedDeviceIsNotListedButKeepsItsNumber()
    {
        PortMap map = makeMap();
        map.update(m_ini);
        QVERIFY(QFile::remove(device("ttyUSB1")));
        m_system.removeAt(1);
        map.update(m_ini);
        // ttyUSB1 is gone from the system and the disk: COM2 drops out of the present list, but
        // its entry remains.
        QCOMPARE(map.presentPorts(), (QList<int>{3, 4}));
        QCOMPARE(entry(2), device("ttyUSB1"));
        // A new device does not take the number of one that is away.
        makeDevice("ttyACM0");
        m_system.append({device("ttyACM0"), "", "", ""});
        map.update(m_ini);
        // COM1 and COM2 are held by absent devices, and 3 and 4 by present ones, so ttyACM0 gets
        // 5.
        QCOMPARE(entry(5), device("ttyACM0"));
    }

    void byIdLinkTooLongForASettingIsNotUsed()
    {
        // The link name is 95 characters after the folder path; the map keeps the kernel path
        // instead of this link.
        const QString longName = m_byId + "/usb-" + QString(80, 'x') + "-if00-port0";
        QVERIFY(QFile::link(device("ttyUSB1"), longName));
        makeMap().update(m_ini);
        QCOMPARE(entry(2), device("ttyUSB1"));
    }
};

QTEST_GUILESS_MAIN(TestPortMap)
#include "tst_portmap.moc"
