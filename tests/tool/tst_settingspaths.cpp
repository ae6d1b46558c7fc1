// The window and veltra-calib read one settings file into the same connection settings.

#include "filebytes.h"
#include "frmveltra.h"
#include "programpaths.h"
#include "scriptedserialcontrol.h"
#include "scriptedui.h"
#include "settings.h"
#include "toolsettings.h"
#include "windowpart.h"

#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// Each data row is checked twice, once through the window and once through the tool's reader, so
// the two readers must agree on every case.
class SettingsPaths : public QObject
{
    Q_OBJECT
private slots:
    void windowAndToolAgree_data()
    {
        // Raw bytes of the settings file. An empty array means no file is written at all (see the
        // check before writeFileBytes), so the readers fall back to their defaults.
        QTest::addColumn<QByteArray>("ini");
        // ComPortNo, BluetoothOn, BtPromptTimeout, BtReplyTimeout
        QTest::addColumn<QList<int>>("values");

        // Expected order matches the lists built in the comparisons: port 1, Bluetooth off, prompt
        // limit 3, reply limit 5.
        QTest::newRow("no settings file gives the defaults")
            << QByteArray() << QList<int>{1, 0, 3, 5};
        QTest::newRow("a port and a full Bluetooth setting are taken as written")
            << QByteArray("[Appl]\nComPort=7\nConnectViaBluetooth=1;4;6\n")
            << QList<int>{7, 1, 4, 6};
        QTest::newRow("Bluetooth alone raises the missing limits to 1 and 2")
            << QByteArray("[Appl]\nConnectViaBluetooth=1\n") << QList<int>{1, 1, 1, 2};
        QTest::newRow("limits below 1 and 2 are raised")
            << QByteArray("[Appl]\nConnectViaBluetooth=0;0;1\n") << QList<int>{1, 0, 1, 2};
        QTest::newRow("a port that is not a number reads as -1")
            << QByteArray("[Appl]\nComPort=abc\n") << QList<int>{-1, 0, 3, 5};
        // The expected zeros cover fields after the port too: the Bluetooth setting that follows
        // the oversized port is not applied, and the limits are not raised.
        QTest::newRow("a port number that does not fit stops the reading with port 0")
            << QByteArray("[Appl]\nComPort=99999\nConnectViaBluetooth=1;3;5\n")
            << QList<int>{0, 0, 0, 0};
        // Port 4 and the Bluetooth triple are kept, but the limits stay 0 and 1. A failing key
        // later in the file keeps the raise to 1 and 2 from being applied.
        QTest::newRow("a later key that does not fit keeps the limits unraised")
            << QByteArray("[Appl]\nComPort=4\nConnectViaBluetooth=1;0;1\nValidMonthOfCalib=70000\n")
            << QList<int>{4, 1, 0, 1};
    }
    void windowAndToolAgree()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QList<int>, values);

        // QTemporaryDir deletes the folder and the settings file when the test function returns.
        QTemporaryDir dir;
        const QString settingsFile = settingsFileFor(dir.path());
        if (!ini.isEmpty()) {
            QVERIFY(writeFileBytes(settingsFile, ini));
        }
        ScriptedUi ui;
        ScriptedSerialControl comm;
        // The window is built on the same file with the scripted serial control in place of a
        // port.
        frmVeltra window(settingsFile, comm);
        window.Form_Load();
        // Form_Load has started TimerStart; it is stopped so it cannot fire while the settings are
        // compared.
        part<QTimer>(window, "TimerStart")->stop();
        const ConnectionSettings byWindow = window.link().settings();
        // Default ToolOptions carry no command-line overrides, so only the file decides the tool's
        // values.
        const ConnectionSettings byTool =
            toolConnectionSettings(Settings(settingsFile).appl(), ToolOptions());

        QCOMPARE((QList<int>{byWindow.ComPortNo, byWindow.BluetoothOn, byWindow.BtPromptTimeout,
                             byWindow.BtReplyTimeout}),
                 values);
        QCOMPARE((QList<int>{byTool.ComPortNo, byTool.BluetoothOn, byTool.BtPromptTimeout,
                             byTool.BtReplyTimeout}),
                 values);
    }

    // Command-line options replace the port and the Bluetooth flag but keep the file's limits.
    // With the file at 7;0;4;6 and options 9 and true, the result is {9, 1, 4, 6}.
    void commandLineOverridesPortAndType()
    {
        QTemporaryDir dir;
        const QString settingsFile = settingsFileFor(dir.path());
        QVERIFY(writeFileBytes(settingsFile, "[Appl]\nComPort=7\nConnectViaBluetooth=0;4;6\n"));

        const AppSettings appl = Settings(settingsFile).appl();
        ToolOptions options;
        options.port = 9;
        options.bluetooth = true;
        QCOMPARE(toolConnectionSettings(appl, options), (ConnectionSettings{9, 1, 4, 6}));
        // Once a device path is given, ComPortNo becomes 1 even though options.port is still 9.
        options.device = QStringLiteral("/dev/pts/9");
        QCOMPARE(toolConnectionSettings(appl, options).ComPortNo, qint16(1));
    }
};

QTEST_MAIN(SettingsPaths)
#include "tst_settingspaths.moc"
