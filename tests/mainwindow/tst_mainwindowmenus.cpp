// The menus and dialogs of the main window, the program's real message box, dialog and busy
// pointer, and the keyboard's way through the window.

#include "comsettings.h"
#include "frmveltra.h"
#include "modaldriver.h"
#include "passwordchange.h"
#include "passwordinput.h"
#include "passwordstore.h"
#include "programpaths.h"
#include "scriptedserialcontrol.h"
#include "scriptedui.h"
#include "singleinstance.h"
#include "widgetui.h"
#include "windowpart.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Drives the main window's password, port-settings and menu flows, the program's real message box
// and dialog path, the busy pointer, single-instance activation and tab order. Each test builds
// its own window over a scripted UI and a scripted serial control. The scripted UI records the
// dialogs and boxes the window asks for, and the tests compare those lists and the bytes the
// serial control was asked to write. All slots share the one temporary folder in m_dir and the
// settings file derived from it, so a file written in one test stays for the tests after it. The
// writeSettings helper puts raw INI bytes into that file before a window is built.
void writeSettings(const QString &settingsFile, const QByteArray &ini)
{
    QFile file(settingsFile);
    // A failed open is silent: the test then runs on whatever settings file was already there, or
    // on none.
    if (file.open(QIODevice::WriteOnly))
        file.write(ini);
}

} // namespace

class MainWindowMenus : public QObject
{
    Q_OBJECT
private slots:
    // Each row gives the stored password (empty means no password file), the text typed into the
    // input dialog and the dialogs expected in order.
    void setPassword_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("dialogs");
        QTest::newRow("without a password the change dialog opens at once")
            << ""
            << "" << QStringList{"PasswordChange"};
        QTest::newRow("the right password opens the change dialog")
            << "secret"
            << "secret" << QStringList{"PasswordInput", "PasswordChange"};
        // The typed text differs only in the case of its first letter, so the comparison is case
        // sensitive: the input dialog is the last one shown, and no message text follows it.
        QTest::newRow("a password in other case ends silently")
            << "secret"
            << "Secret" << QStringList{"PasswordInput"};
    }
    void setPassword()
    {
        QFETCH(QString, password);
        QFETCH(QString, typed);
        QFETCH(QStringList, dialogs);
        // The password file lives in the shared folder, so a password stored by an earlier row is
        // removed; otherwise the empty row would meet an unexpected PasswordInput.
        QFile::remove(m_dir.filePath(PasswordFileName));
        ScriptedUi ui;
        if (!password.isEmpty()) {
            PasswordStore store(m_dir.filePath(PasswordFileName));
            store.setPassword(password);
            QVERIFY(store.WritePassword().ok());
        }

        ScriptedSerialControl comm;
        frmVeltra window(m_settingsFile, comm);
        if (!password.isEmpty()) {
            // Answers are registered before the menu is triggered, because the dialogs are shown
            // and recorded while trigger() runs.
            ui.answerDialog<PasswordInput>([&typed](PasswordInput &input) {
                input.TextCode->setText(typed);
                input.ComOK->click();
            });
        }
        // The change dialog is always rejected, so no new password is stored; a row that never
        // reaches it leaves this answer unused.
        ui.answerDialog<PasswordChange>([](PasswordChange &change) { change.reject(); });
        part<QAction>(window, "mnuSetPassword")->trigger();
        QCOMPARE(ui.dialogs, dialogs);
        // The password menu must produce no message box text and send no serial bytes.
        QCOMPARE(ui.texts(), QStringList());
        QVERIFY(comm.written.isEmpty());
    }

    // A password file that cannot be read keeps the change dialog closed.
    void unreadablePasswordFileOpensNoDialog()
    {
        QFile::remove(m_dir.filePath(PasswordFileName));
        // A directory in place of the password file makes the path exist yet fail to read as a
        // file.
        QVERIFY(QDir(m_dir.path()).mkdir(PasswordFileName));
        ScriptedUi ui;
        ScriptedSerialControl comm;
        frmVeltra window(m_settingsFile, comm);
        part<QAction>(window, "mnuSetPassword")->trigger();
        // The directory goes right after the trigger, before any check can fail and leave it
        // behind for the tests that follow.
        QVERIFY(QDir(m_dir.path()).rmdir(PasswordFileName));
        QCOMPARE(ui.dialogs, QStringList());
        QCOMPARE(ui.boxes.size(), 1);
        // startsWith lets the box carry further detail after its fixed first sentence.
        QVERIFY(ui.boxes[0].text.startsWith(QStringLiteral("Cannot read password file!")));
        QVERIFY(!QFileInfo::exists(m_dir.filePath(PasswordFileName)));
    }

    void bluetoothOpensThePortDialogInsteadOfReading()
    {
        // Bluetooth is on, with the two time limits 3 and 5, the same fields the settings test
        // reads from this key.
        writeSettings(m_settingsFile, "[Appl]\nComPort=1\nConnectViaBluetooth=1;3;5\n");
        ScriptedUi ui;
        ScriptedSerialControl comm;
        frmVeltra window(m_settingsFile, comm);
        // -1 marks a dialog that never ran; the answer overwrites it with the byte count at the
        // moment the dialog closes.
        qsizetype writtenWhenClosed = -1;
        ui.answerDialog<ComSettings>([&](ComSettings &settings) {
            writtenWhenClosed = comm.written.size();
            settings.reject();
        });
        window.Form_Load();
        // The read runs from the event loop after Form_Load, so the test waits up to 10 s for
        // ComRead to be enabled again.
        QTRY_VERIFY_WITH_TIMEOUT(part<QPushButton>(window, "ComRead")->isEnabled(), 10000);
        QCOMPARE(ui.dialogs, QStringList{"ComSettings"});
        // Equal counts show that nothing was written after the dialog closed: with Bluetooth on,
        // no read follows the port dialog.
        QCOMPARE(comm.written.size(), writtenWhenClosed);
        QCOMPARE(window.startComPort(), qint16(1));
        QCOMPARE(part<QLabel>(window, "LabelSerialNo")->text(), QString());
        QVERIFY(part<QFrame>(window, "PictureWait")->isHidden());
        QVERIFY(!ui.busy);
    }

    void portSettingsAreFollowedByARead()
    {
        ScriptedUi ui;
        ScriptedSerialControl comm;
        frmVeltra window(m_settingsFile, comm);
        // The port is opened directly so that the read after the dialog has a port to write to; 0
        // is taken as success.
        QCOMPARE(window.link().OpenComPort(1, 0), qint16(0));
        qsizetype writtenWhenClosed = -1;
        ui.answerDialog<ComSettings>([&](ComSettings &settings) {
            writtenWhenClosed = comm.written.size();
            settings.reject();
        });
        part<QAction>(window, "mnuSettings")->trigger();
        QTRY_COMPARE(ui.dialogs, QStringList{"ComSettings"});
        // The read after the dialog wakes the instrument; nothing answers here.
        QTRY_VERIFY_WITH_TIMEOUT(!window.locked(), 20000);
        QVERIFY(comm.written.size() > writtenWhenClosed);
        // The first byte written after the dialog closed must be the single '@' that starts the
        // read.
        QCOMPARE(comm.written.at(writtenWhenClosed), QByteArray("@"));
        QVERIFY(part<QPushButton>(window, "ComRead")->isEnabled());
    }

    void realMessageBox_data()
    {
        QTest::addColumn<bool>("pressEscape");
        QTest::newRow("the No button answers No") << false;
        QTest::newRow("Escape answers No") << true;
    }
    void realMessageBox()
    {
        QFETCH(bool, pressEscape);
        WidgetUi ui;
        QMessageBox *seen = nullptr;
        QString shownText;
        QString shownDetails;
        QString defaultText;
        Qt::WindowFlags flags;
        // The driver is handed each modal dialog; every field is copied before the answer, since
        // the box is gone once it is answered.
        ModalDriver driver([&](QDialog &modal) {
            seen = qobject_cast<QMessageBox *>(&modal);
            // Other modal dialogs get no answer here, but driver.seen still lists them, and the
            // compare below catches it.
            if (!seen)
                return;
            shownText = seen->text();
            shownDetails = seen->detailedText();
            defaultText = seen->defaultButton() ? seen->defaultButton()->text() : QString();
            flags = seen->windowFlags();
            if (pressEscape)
                QTest::keyClick(seen, Qt::Key_Escape);
            else
                seen->button(QMessageBox::No)->click();
        });
        const MsgResult result = ui.msgBox(
            {QStringLiteral("Veltra"), QStringLiteral("Veltra not found (com port 3) !\r\rSearch?"),
             MsgIcon::Question, MsgButtons::YesNo, MsgResult::No,
             QStringLiteral("Com port 3 (/dev/ttyUSB0) is in use "
                            "by minicom (process 4321).")});
        QCOMPARE(result, MsgResult::No);
        QCOMPARE(driver.seen, QStringList{"QMessageBox"});
        // The request's '\r' breaks arrive as '\n' in the shown box, so '\r\r' becomes one blank
        // line.
        QCOMPARE(shownText, QStringLiteral("Veltra not found (com port 3) !\n\nSearch?"));
        QCOMPARE(shownDetails,
                 QStringLiteral("Com port 3 (/dev/ttyUSB0) is in use by minicom (process 4321)."));
        // '&No' carries the mnemonic ampersand, which shows that MsgResult::No chose the box's No
        // button as default.
        QCOMPARE(defaultText, QStringLiteral("&No"));
        // The box must stay above other windows.
        QVERIFY(flags & Qt::WindowStaysOnTopHint);
    }

    // The program's own dialogs run modally through the same seam, answered from the keyboard.
    void realDialog()
    {
        WidgetUi ui;
        PasswordInput input;
        ModalDriver driver([](QDialog &modal) {
            auto *shown = qobject_cast<PasswordInput *>(&modal);
            // A failing QVERIFY only leaves the lambda; the compares after showDialog still report
            // a dialog that was not answered.
            QVERIFY(shown);
            QTest::keyClicks(shown->TextCode, QStringLiteral("secret"));
            // Return accepts the dialog through its default button, with no click.
            QTest::keyClick(shown->TextCode, Qt::Key_Return);
        });
        ui.showDialog(input);
        QCOMPARE(driver.seen, QStringList{"PasswordInput"});
        QCOMPARE(input.result(), int(QDialog::Accepted));
        QCOMPARE(input.password(), QStringLiteral("secret"));
    }

    void busyPointerDoesNotStack()
    {
        WidgetUi ui;
        // Two calls with true must push only one override cursor, so one call with false clears it
        // completely.
        ui.setBusyPointer(true);
        ui.setBusyPointer(true);
        QVERIFY(QGuiApplication::overrideCursor());
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        ui.setBusyPointer(false);
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
        // A second false with no cursor set must change nothing.
        ui.setBusyPointer(false);
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    }

    void aSecondStartRestoresTheMinimizedWindow()
    {
        ScriptedUi ui;
        ScriptedSerialControl comm;
        frmVeltra window(m_settingsFile, comm);
        QTemporaryDir folder;
        SingleInstance running(folder.path());
        // The first instance claims the folder, and the second one below must find it taken.
        QVERIFY(running.tryBecomeFirst());
        connect(&running, &SingleInstance::activationRequested, &window, &frmVeltra::bringToFront);
        window.showMinimized();
        QVERIFY(window.windowState() & Qt::WindowMinimized);

        SingleInstance second(folder.path());
        QVERIFY(!second.tryBecomeFirst());
        QVERIFY(second.ActivatePrevInstance());
        // The activation reaches the first instance through the event loop, so the restore is
        // awaited rather than checked at once.
        QTRY_VERIFY(!(window.windowState() & Qt::WindowMinimized));
        QVERIFY(window.isVisible());
    }

    void tabReachesEveryControl()
    {
        ScriptedUi ui;
        ScriptedSerialControl comm;
        frmVeltra window(m_settingsFile, comm);
        window.show();
        // Key clicks only move focus once the window is active.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        part<QLabel>(window, "LabelSerialNo")->setFocus();
        QSet<QWidget *> reached;
        // Forty presses are far more than the eleven controls listed below, so the tab order
        // cycles through them fully.
        for (int i = 0; i < 40; ++i) {
            reached.insert(QApplication::focusWidget());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        // A control counts as reached when focus landed on it or on a widget inside it, as with
        // the inner editor of a compound control.
        const auto reachedOrInside = [&reached](QWidget *control) {
            for (QWidget *widget : reached) {
                if (widget == control || control->isAncestorOf(widget))
                    return true;
            }
            return false;
        };
        for (QWidget *control : std::initializer_list<QWidget *>{
                 part<QLabel>(window, "LabelSerialNo"), part<QLabel>(window, "LabelVer"),
                 part<QLabel>(window, "LabelBatt"), part<QLabel>(window, "LabelCheckSum"),
                 part<QLabel>(window, "LabelCalDate[0]"), part<QLabel>(window, "LabelCalDate[1]"),
                 part<QPushButton>(window, "ComRead"), part<QDateEdit>(window, "DTPicker1[0]"),
                 part<QCheckBox>(window, "CheckStatus"), part<QDateEdit>(window, "DTPicker1[1]"),
                 part<QPushButton>(window, "ComChange")})
            QVERIFY2(reachedOrInside(control),
                     qPrintable(control->objectName() + control->metaObject()->className()));
    }

private:
    // m_dir is declared before m_settingsFile, so it exists when the settings path is derived from
    // it.
    QTemporaryDir m_dir;
    const QString m_settingsFile = settingsFileFor(m_dir.path());
};

QTEST_MAIN(MainWindowMenus)
#include "tst_mainwindowmenus.moc"
