// "Terminate program ?": No keeps everything as it was, Yes closes the port and ends the process.

#include "frmveltra.h"
#include "programpaths.h"
#include "scriptedserialcontrol.h"
#include "scriptedui.h"
#include "windowpart.h"

#include <QAction>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Checks the question the main window asks on close or File Exit: No changes nothing, and Yes
// closes the port and then ends the program. In-process the ending goes through a replaceable
// hook, so the test survives and can see the port's state at that moment. The real ending of the
// process is exercised in a helper executable next to the test binary. The helper runs with a
// temporary XDG_RUNTIME_DIR, so the files of the single-instance guard land where the test can
// check they are gone.
QString helperPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/mainwindow-testhelper");
}

} // namespace

class MainWindowShutdown : public QObject
{
    Q_OBJECT
private slots:
    void terminateQuestion_data()
    {
        QTest::addColumn<MsgResult>("answer");
        QTest::addColumn<bool>("fromMenu");
        QTest::newRow("No from the close box keeps the window and the port")
            << MsgResult::No << false;
        QTest::newRow("No from File Exit keeps the window and the port") << MsgResult::No << true;
        QTest::newRow("Yes closes the port, then ends the program") << MsgResult::Yes << false;
        QTest::newRow("Yes from File Exit ends the program") << MsgResult::Yes << true;
    }
    void terminateQuestion()
    {
        QFETCH(MsgResult, answer);
        QFETCH(bool, fromMenu);
        ScriptedUi ui;
        // The answer is queued before the question is asked, since the box is answered while close
        // or trigger runs.
        ui.answers.append(answer);
        ScriptedSerialControl comm;
        QTemporaryDir folder;
        frmVeltra window(settingsFileFor(folder.path()), comm);
        int endings = 0;
        bool portOpenAtEnd = true;
        // The hook replaces the real ending and records whether the port was still open when it
        // ran.
        window.setEndProgram([&] {
            ++endings;
            portOpenAtEnd = comm.openState();
        });
        // The port is opened first, so its closing, or the lack of one, can be observed.
        QCOMPARE(window.link().OpenComPort(1, 0), qint16(0));
        window.show();

        if (fromMenu)
            part<QAction>(window, "mnuExit")->trigger();
        else
            window.close();

        QCOMPARE(ui.boxes.size(), 1);
        const MessageRequest &box = ui.boxes.first();
        QCOMPARE(box.text, QStringLiteral("Terminate program ?"));
        QCOMPARE(box.title, QStringLiteral("Veltra"));
        QCOMPARE(box.icon, MsgIcon::Question);
        QCOMPARE(box.buttons, MsgButtons::YesNo);
        // Yes is the default answer, so Enter ends the program.
        QCOMPARE(box.defaultButton, MsgResult::Yes);
        if (answer == MsgResult::No) {
            QCOMPARE(endings, 0);
            QVERIFY(window.isVisible());
            QVERIFY(comm.openState());
            // With No, no close of the port is even attempted.
            QCOMPARE(comm.closings, 0);
        } else {
            QCOMPARE(endings, 1);
            // The port is already closed when the ending runs.
            QVERIFY(!portOpenAtEnd);
        }
    }

    // Nothing runs on after Yes, yet the single-instance guard takes its files along.
    void yesEndsTheProcessAtOnce()
    {
        QTemporaryDir runtime;
        QProcess helper;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Only the helper's runtime folder is redirected; the rest of the environment is
        // inherited.
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        helper.setProcessEnvironment(environment);
        helper.start(helperPath(), {QStringLiteral("terminate")});
        QVERIFY2(helper.waitForFinished(15000), qPrintable(helper.errorString()));
        QCOMPARE(helper.exitStatus(), QProcess::NormalExit);
        QCOMPARE(helper.exitCode(), 0);
        QCOMPARE(helper.readAllStandardOutput(), QByteArray("guarded\n"));
        // The runtime folder must be empty, hidden and system entries included, once the helper
        // has ended.
        QCOMPARE(
            QDir(runtime.path())
                .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList());
    }
};

QTEST_MAIN(MainWindowShutdown)
#include "tst_mainwindowshutdown.moc"
