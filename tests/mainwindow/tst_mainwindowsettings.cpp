// Loading the main window: the settings keys, their rules and the presets of the date pickers.

#include "filebytes.h"
#include "frmveltra.h"
#include "programpaths.h"
#include "scriptedserialcontrol.h"
#include "scriptedui.h"
#include "windowpart.h"

#include <QAction>
#include <QDateEdit>
#include <QFile>
#include <QFrame>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Loads the main window from a settings file against a fixed today, and checks the value each key
// yields, what the load writes back to the file, and how the two date pickers are preset and
// bounded. keyTable injects Today through setToday and seeds the expiration picker with
// 2000-01-01, so a preset that never happens stays visible. It then runs Form_Load and stops the
// start timer before it can fire. The second test checks the locked state that Form_Load leaves
// until that timer's start runs, and that EnableMenue(true) lifts it.
const QDate Today(2024, 3, 15);

} // namespace

class MainWindowSettings : public QObject
{
    Q_OBJECT
private slots:
    void keyTable_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QList<int>>("values"); // ComPortNo, BluetoothOn, BtPromptTimeout,
            // BtReplyTimeout, ShowInfoPswMsg, ValidMonthOfCalib
        QTest::addColumn<QByteArray>("validMonthsAfter");
        QTest::addColumn<QDate>("expirationPreset");

        // With no file every key takes its default, and 12 months from 2024-03-15 preset
        // 2025-03-15.
        QTest::newRow("no settings file gives the defaults")
            << QByteArray() << QList<int>{1, 0, 3, 5, 1, 12} << QByteArray() << QDate(2025, 3, 15);
        // The repaired value is written back into the file, so the file no longer matches the
        // input.
        QTest::newRow("months that are not a number are repaired to 12")
            << QByteArray("[Appl]\nValidMonthOfCalib=abc\n") << QList<int>{1, 0, 3, 5, 1, 12}
            << QByteArray("12") << QDate(2025, 3, 15);
        QTest::newRow("months -1 are repaired to 12")
            << QByteArray("[Appl]\nValidMonthOfCalib=-1\n") << QList<int>{1, 0, 3, 5, 1, 12}
            << QByteArray("12") << QDate(2025, 3, 15);
        QTest::newRow("months 0 preset today and stay in the file")
            << QByteArray("[Appl]\nValidMonthOfCalib=0\n") << QList<int>{1, 0, 3, 5, 1, 0}
            << QByteArray("0") << QDate(2024, 3, 15);
        // 61 months from 2024-03-15 gives 2029-04-15, past the picker's maximum of 2029-03-15 (60
        // months), so the picker keeps its 2000-01-01 seed.
        QTest::newRow("months 61 lie beyond the picker's limit and are not preset")
            << QByteArray("[Appl]\nValidMonthOfCalib=61\n") << QList<int>{1, 0, 3, 5, 1, 61}
            << QByteArray("61") << QDate(2000, 1, 1);
        // A prompt limit of 0 is raised to 1 and a reply limit of 1 to 2; nothing is written back.
        QTest::newRow("Bluetooth time limits are raised to 1 and 2")
            << QByteArray("[Appl]\nComPort=4\nConnectViaBluetooth=1;0;1\n")
            << QList<int>{4, 1, 1, 2, 1, 12} << QByteArray() << QDate(2025, 3, 15);
        QTest::newRow("missing Bluetooth time limits read as -1 and are raised")
            << QByteArray("[Appl]\nConnectViaBluetooth=1\n") << QList<int>{1, 1, 1, 2, 1, 12}
            << QByteArray() << QDate(2025, 3, 15);
        // Reading stops at ShowInfoPswMsg, so it and the months read 0, the time limits stay at 0
        // and 1 without being raised, and the -1 in the file is not repaired.
        QTest::newRow("an overflowing number stops the reading at its key")
            << QByteArray("[Appl]\nComPort=7\nConnectViaBluetooth=1;0;1\nShowInfoPswMsg=40000\n"
                          "ValidMonthOfCalib=-1\n")
            << QList<int>{7, 1, 0, 1, 0, 0} << QByteArray("-1") << QDate(2024, 3, 15);
        // Reading stops at the first key, so every value is 0; the file keeps its 6, and 0 months
        // preset today.
        QTest::newRow("an overflowing port number leaves every key at 0")
            << QByteArray("[Appl]\nComPort=99999\nValidMonthOfCalib=6\n")
            << QList<int>{0, 0, 0, 0, 0, 0} << QByteArray("6") << QDate(2024, 3, 15);
    }
    void keyTable()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QList<int>, values);
        QFETCH(QByteArray, validMonthsAfter);
        QFETCH(QDate, expirationPreset);

        QTemporaryDir dir;
        const QString settingsFile = settingsFileFor(dir.path());
        if (!ini.isEmpty()) {
            QFile file(settingsFile);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(ini);
        }
        ScriptedUi ui;
        ScriptedSerialControl comm;
        frmVeltra window(settingsFile, comm);
        // Today must be injected before Form_Load, because the picker presets and maxima are
        // computed there.
        window.setToday([] { return Today; });
        part<QDateEdit>(window, "DTPicker1[1]")->setDate(QDate(2000, 1, 1));
        window.Form_Load();
        // The single-shot start would otherwise run during the checks and change the window.
        part<QTimer>(window, "TimerStart")->stop();

        const ConnectionSettings l = window.link().settings();
        QCOMPARE((QList<int>{l.ComPortNo, l.BluetoothOn, l.BtPromptTimeout, l.BtReplyTimeout,
                             window.showInfoPswMsg(), window.validMonthOfCalib()}),
                 values);
        const QByteArray after = fileBytes(settingsFile);
        // An empty expectation means the load must leave the file byte for byte as it was.
        if (validMonthsAfter.isEmpty())
            QCOMPARE(after, ini);
        else
            QVERIFY2(after.contains("ValidMonthOfCalib=" + validMonthsAfter), after.constData());
        QCOMPARE(part<QDateEdit>(window, "DTPicker1[0]")->date(), Today);
        QCOMPARE(part<QDateEdit>(window, "DTPicker1[0]")->maximumDate(), Today);
        // The expiration picker may go up to 60 months past today.
        QCOMPARE(part<QDateEdit>(window, "DTPicker1[1]")->maximumDate(), QDate(2029, 3, 15));
        QCOMPARE(part<QDateEdit>(window, "DTPicker1[1]")->date(), expirationPreset);
        // Repaired and overflowing values raise no message box.
        QVERIFY(ui.boxes.isEmpty());
    }

    void loadingLocksTheWindowAndArmsTheTimer()
    {
        QTemporaryDir dir;
        const QString settingsFile = settingsFileFor(dir.path());
        ScriptedUi ui;
        ScriptedSerialControl comm;
        frmVeltra window(settingsFile, comm);
        window.Form_Load();
        // The start runs once, from the event loop, after the window could show: not yet.
        QVERIFY(part<QTimer>(window, "TimerStart")->isActive());
        QVERIFY(part<QTimer>(window, "TimerStart")->isSingleShot());
        // The wait picture stays hidden while the window is only locked.
        QVERIFY(part<QFrame>(window, "PictureWait")->isHidden());
        QVERIFY(ui.busy);
        for (QWidget *control : std::initializer_list<QWidget *>{
                 part<QPushButton>(window, "ComRead"), part<QPushButton>(window, "ComChange")})
            QVERIFY(!control->isEnabled());
        for (QMenu *menu : {part<QMenu>(window, "mnuFile"), part<QMenu>(window, "mnuFunctions"),
                            part<QMenu>(window, "mnuInf")})
            QVERIFY(!menu->menuAction()->isEnabled());
        // Options stays usable while the other menus are locked.
        QVERIFY(part<QMenu>(window, "mnuOptions")->menuAction()->isEnabled());
        part<QTimer>(window, "TimerStart")->stop();

        // The timer is stopped, so EnableMenue is called by hand to lift the lock, the busy
        // pointer included.
        window.EnableMenue(true);
        QVERIFY(!ui.busy);
        QVERIFY(part<QPushButton>(window, "ComRead")->isEnabled());
        QVERIFY(part<QMenu>(window, "mnuFile")->menuAction()->isEnabled());
    }
};

QTEST_MAIN(MainWindowSettings)
#include "tst_mainwindowsettings.moc"
