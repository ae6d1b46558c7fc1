// The main window against the virtual instrument: the connection at start, the port search and
// the read-out.

#include "filebytes.h"
#include "frmveltra.h"
#include "inifile.h"
#include "programpaths.h"
#include "qtserialcontrol.h"
#include "scriptedserialcontrol.h"
#include "scriptedui.h"
#include "siminstrument.h"
#include "testclock.h"
#include "windowpart.h"

#include <QAccessible>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// Time limit in milliseconds for each wait on the start sequence. The search test triples it
// because it steps through seven port numbers before it finds the instrument.
constexpr int StartMsecs = 30000;

// Records each text the wait panel painted, once per change.
class PanelPaints : public QObject
{
public:
    // Installing itself as the label's event filter lets every event for the panel pass through
    // eventFilter before the label handles it.
    explicit PanelPaints(QLabel *panel) : m_panel(panel) { panel->installEventFilter(this); }
    // Texts in the order they were painted. Consecutive repeats are collapsed, so a text that is
    // repainted ten times appears once. A text that comes back after another one appears again.
    QStringList texts;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only Paint events are recorded. A text that was set and then replaced before the panel
        // next painted never reaches the list, so the list holds what was actually shown.
        if (watched == m_panel && event->type() == QEvent::Paint
            && (texts.isEmpty() || texts.last() != m_panel->text()))
            texts.append(m_panel->text());
        // Returning false lets the label still paint itself. The filter only watches.
        return false;
    }

private:
    QLabel *m_panel;
};

// A program folder with a settings file, simulators registered as ports in it, and the window
// on the real serial control (with no system ports, so only the simulators have numbers).
class Rig
{
public:
    // Declared before settingsFile so the folder exists first; settingsFile's initializer reads
    // its path. Swapping the two declarations would build the path from a folder that is not
    // constructed yet.
    QTemporaryDir programFolder;
    const QString settingsFile = settingsFileFor(programFolder.path());

    // Writes the settings before any simulator or window exists, so both read them from the start.
    // If the file cannot be opened, no settings file is written and nothing reports it.
    explicit Rig(const QByteArray &ini)
    {
        QFile file(settingsFile);
        if (file.open(QIODevice::WriteOnly))
            file.write(ini);
    }

    // Registers the simulator under portNo in the rig's settings file. The simulator is kept in
    // sims even when it fails to start, and only the returned flag, checked by the caller's
    // QVERIFY, reports the failure.
    bool addSim(int portNo, const QStringList &arguments)
    {
        auto sim = std::make_unique<SimInstrument>();
        const bool started = sim->start(arguments, portNo, settingsFile);
        if (!started)
            qWarning() << sim->errorText();
        sims.push_back(std::move(sim));
        return started;
    }

    // A start that meets a silent instrument runs the window's clock four times as fast, so the
    // silent port's time limits pass in a quarter of the time; a simulator that answers still
    // gives its prompt within milliseconds.
    frmVeltra &startWindow(double clockSpeed = 1)
    {
        clock = std::make_unique<TestClock>(36000, clockSpeed);
        comm = std::make_unique<QtSerialControl>([] { return QList<SystemPort>(); }, settingsFile);
        window = std::make_unique<frmVeltra>(settingsFile, *comm, *clock);
        // Stands in for ending the program. It counts the calls and records whether the port was
        // still open at that moment, which the terminate test checks.
        window->setEndProgram([this] {
            ++endings;
            portOpenAtEnd = comm->openState();
        });
        // The window is shown before Form_Load runs, so the wait panel is on screen while the
        // start sequence paints its texts.
        window->show();
        // Form_Load returns before the start is over. The tests then poll finished() with QTRY,
        // which keeps the event loop and the window's timers running.
        window->Form_Load();
        return *window;
    }

    // The start counts as over only when the read button is enabled and the TimerStart timer has
    // stopped, both at once.
    bool finished() const
    {
        return part<QPushButton>(*window, "ComRead")->isEnabled()
            && !part<QTimer>(*window, "TimerStart")->isActive();
    }

    // Not passed to the window, yet the tests read the window's message boxes from it. Its answers
    // are taken in the order they were queued.
    ScriptedUi ui;
    std::vector<std::unique_ptr<SimInstrument>> sims;
    std::unique_ptr<TestClock> clock;
    std::unique_ptr<QtSerialControl> comm;
    // Members are destroyed in reverse order, so window goes before comm and clock, which it holds
    // by reference.
    std::unique_ptr<frmVeltra> window;
    // Number of times the window asked the program to end.
    int endings = 0;
    bool portOpenAtEnd = false;
};

// The question asked when port 3 does not answer. The \r\r pair is part of the compared text.
const QString QuestionFor3 =
    QStringLiteral("Veltra not found (com port 3) !\r\rSearch Veltra on com ports?");

// Builds a diagnosis with a single sentence. The tests compare a box's detailedText with its
// text().
PortDiagnosis diagnosis(PortProblem problem, const QString &sentence)
{
    return {problem, {sentence}};
}

// The transfer error for the "V" command. The declined-search tests count it to make sure it is
// reported exactly once.
const QString TransferErrorV =
    QStringLiteral("Data transfer to instrument fails (V) !\nPlease check connection cable,\n"
                   "Com port (Selection!) and device status !");

} // namespace

class MainWindowStart : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        SKIP_WITHOUT_SIMULATOR();
        // Literal dates and numbers below are in this locale's short form.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    // The configured port answers: no message box appears, the read-out shows the simulator's
    // default data and the wait picture is hidden.
    void instrumentOnTheConfiguredPort()
    {
        Rig rig("[Appl]\nComPort=3\n");
        QVERIFY(rig.addSim(3, {}));
        const QByteArray settingsBefore = fileBytes(rig.settingsFile);
        frmVeltra &w = rig.startWindow();
        QTRY_VERIFY_WITH_TIMEOUT(rig.finished(), StartMsecs);

        QCOMPARE(rig.ui.texts(), QStringList());
        QCOMPARE(w.windowTitle(), QStringLiteral("Veltra K-40"));
        QCOMPARE(part<QGroupBox>(w, "Frame1")->title(), QStringLiteral("Veltra K-40"));
        QCOMPARE(part<QLabel>(w, "LabelSerialNo")->text(), QStringLiteral("12345"));
        QCOMPARE(part<QLabel>(w, "LabelVer")->text(), QStringLiteral("Veltra K-40"));
        QCOMPARE(part<QLabel>(w, "LabelBatt")->text(), QStringLiteral("3.7 V"));
        QCOMPARE(part<QLabel>(w, "LabelCheckSum")->text(), QStringLiteral("3A7F1C"));
        QVERIFY(part<QLabel>(w, "LabelCheckSum")->isEnabled());
        QCOMPARE(part<QLabel>(w, "LabelCalDate[0]")->text(), QStringLiteral("1/15/24"));
        QCOMPARE(part<QLabel>(w, "LabelCalDate[1]")->text(), QStringLiteral("1/15/25"));
        QVERIFY(part<QFrame>(w, "PictureWait")->isHidden());
        QVERIFY(!rig.ui.busy);
        // A byte-for-byte comparison, so a successful start on the configured port must not
        // rewrite the settings file, not even with the same value.
        QCOMPARE(fileBytes(rig.settingsFile), settingsBefore);
        QCOMPARE(w.startComPort(), qint16(3));
    }

    // Each value label must be the buddy of its caption and take its accessible name from its own
    // text. The caption must be among the value's Label relations.
    void readOutRowsAreLabelledByTheirCaptions()
    {
        Rig rig("[Appl]\nComPort=1\n");
        QVERIFY(rig.addSim(1, {}));
        frmVeltra &w = rig.startWindow();
        QTRY_VERIFY_WITH_TIMEOUT(rig.finished(), StartMsecs);

        const QList<QPair<QLabel *, QLabel *>> rows{
            {part<QLabel>(w, "PanelSerialNo"), part<QLabel>(w, "LabelSerialNo")},
            {part<QLabel>(w, "PanelVer"), part<QLabel>(w, "LabelVer")},
            {part<QLabel>(w, "PanelBatt"), part<QLabel>(w, "LabelBatt")},
            {part<QLabel>(w, "PanelCheckSum"), part<QLabel>(w, "LabelCheckSum")},
            {part<QLabel>(w, "Label1[2]"), part<QLabel>(w, "LabelCalDate[0]")},
            {part<QLabel>(w, "Label1[3]"), part<QLabel>(w, "LabelCalDate[1]")}};
        for (const auto &[caption, value] : rows) {
            QCOMPARE(caption->buddy(), value);
            QAccessibleInterface *valueInterface = QAccessible::queryAccessibleInterface(value);
            QVERIFY(valueInterface);
            QCOMPARE(valueInterface->text(QAccessible::Name), value->text());
            // The caption labels the value (the frame around them labels it as well).
            QStringList labelNames;
            for (const auto &[label, relation] : valueInterface->relations(QAccessible::Label))
                labelNames.append(label->text(QAccessible::Name));
            QVERIFY2(labelNames.contains(caption->text()), qPrintable(labelNames.join(u'|')));
            // Every value label accepts Tab focus, so the keyboard can reach the read-out.
            QVERIFY(value->focusPolicy() & Qt::TabFocus);
        }
        QCOMPARE(QAccessible::queryAccessibleInterface(part<QLabel>(w, "LabelSerialNo"))
                     ->text(QAccessible::Name),
                 QStringLiteral("12345"));

        // The keyboard reaches the serial number from the caption row before it.
        w.activateWindow();
        part<QLabel>(w, "LabelSerialNo")->setFocus();
        QTRY_VERIFY(part<QLabel>(w, "LabelSerialNo")->hasFocus());
        // Tab from the serial number lands on the version, the next row, so the tab order follows
        // the rows.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), part<QLabel>(w, "LabelVer"));
    }

    // Port 3 stays silent and port 7 answers. After the Yes answer the search must go through
    // ports 1 to 7 in order, stop at 7 and store 7 as the port.
    void searchFindsTheInstrumentOnAnotherPort()
    {
        Rig rig("[Appl]\nComPort=3\n");
        QVERIFY(rig.addSim(3, {QStringLiteral("--silent")}));
        QVERIFY(rig.addSim(7, {}));
        rig.ui.answers.append(MsgResult::Yes);
        frmVeltra &w = rig.startWindow(4);
        // Attached after Form_Load has returned, yet the test expects even the text for port 1 in
        // the list.
        PanelPaints paints(part<QLabel>(w, "PanelWait"));
        // Three times the usual limit, because ports 1 to 6 are each tried before port 7 answers.
        QTRY_VERIFY_WITH_TIMEOUT(rig.finished(), 3 * StartMsecs);

        QCOMPARE(rig.ui.boxes.size(), 1);
        const MessageRequest &question = rig.ui.boxes.first();
        QCOMPARE(question.text,
                 QStringLiteral("Veltra not found (com port 3) !\r\rSearch Veltra on com ports?"));
        QCOMPARE(question.title, QStringLiteral("Veltra"));
        QCOMPARE(question.icon, MsgIcon::Question);
        QCOMPARE(question.buttons, MsgButtons::YesNo);
        QCOMPARE(question.defaultButton, MsgResult::No);

        // Keeps only the search texts, since the panel shows other wait texts as well. The list
        // must run 1 to 7 with no repeats and nothing after 7.
        const QStringList searched = paints.texts.filter(QStringLiteral("Search on com port"));
        QCOMPARE(searched,
                 (QStringList{"Search on com port 1 ...", "Search on com port 2 ...",
                              "Search on com port 3 ...", "Search on com port 4 ...",
                              "Search on com port 5 ...", "Search on com port 6 ...",
                              "Search on com port 7 ..."}));
        QCOMPARE(part<QLabel>(w, "LabelSerialNo")->text(), QStringLiteral("12345"));
        // The found port is written back under [Appl] as ComPort=7. The link's settings hold 7 as
        // well.
        QCOMPARE(IniFile::readString(rig.settingsFile, QStringLiteral("Appl"),
                                     QStringLiteral("ComPort"), QString()),
                 QStringLiteral("7"));
        QCOMPARE(w.link().settings().ComPortNo, qint16(7));
        QVERIFY(part<QFrame>(w, "PictureWait")->isHidden());
    }

    // With No answered, exactly two boxes appear: the question, then one transfer error. The
    // read-out stays empty, port 3 stays selected and open, and the settings file is unchanged.
    void declinedSearchReportsOneTransferError()
    {
        Rig rig("[Appl]\nComPort=3\n");
        QVERIFY(rig.addSim(3, {QStringLiteral("--silent")}));
        rig.ui.answers.append(MsgResult::No);
        const QByteArray settingsBefore = fileBytes(rig.settingsFile);
        frmVeltra &w = rig.startWindow(4);
        QTRY_VERIFY_WITH_TIMEOUT(rig.finished(), StartMsecs);

        QCOMPARE(rig.ui.boxes.size(), 2);
        QCOMPARE(rig.ui.texts().count(TransferErrorV), 1);
        QVERIFY(!rig.ui.busy);
        QVERIFY(part<QMenu>(w, "mnuFile")->isEnabled());
        QCOMPARE(part<QLabel>(w, "LabelSerialNo")->text(), QString());
        QCOMPARE(part<QLabel>(w, "LabelCalDate[0]")->text(), QString());
        QCOMPARE(w.link().settings().ComPortNo, qint16(3));
        QVERIFY(rig.comm->openState());
        QCOMPARE(fileBytes(rig.settingsFile), settingsBefore);
    }

    // A helper process opens the simulator's device and prints "open" once it holds it. Waiting
    // for that line makes sure the port is busy before the window starts.
    void portHeldByAnotherProgramExplainsTheQuestion()
    {
        Rig rig("[Appl]\nComPort=3\n");
        QVERIFY(rig.addSim(3, {}));
        const QString device = rig.sims.front()->devicePath();
        QProcess holder;
        holder.start(QCoreApplication::applicationDirPath() + QStringLiteral("/port-holder"),
                     {device});
        QVERIFY(holder.waitForReadyRead(10000));
        QCOMPARE(holder.readLine(), QByteArray("open\n"));
        rig.ui.answers.append(MsgResult::No);
        rig.startWindow();
        QTRY_VERIFY_WITH_TIMEOUT(rig.finished(), StartMsecs);

        // Only the question's details explain the busy port: they name the device, the helper and
        // its process id.
        QCOMPARE(rig.ui.texts(), (QStringList{QuestionFor3, TransferErrorV}));
        const QString details = rig.ui.boxes.first().detailedText;
        QVERIFY2(details.startsWith(QStringLiteral("Com port 3 (%1) is in use by port-holder "
                                                   "(process %2): close that program or choose "
                                                   "another port.\n")
                                        .arg(device)
                                        .arg(holder.processId())),
                 qPrintable(details));
        // The transfer error after a declined search has nothing to add.
        QCOMPARE(rig.ui.boxes.last().detailedText, QString());
        // Ends the helper's input and waits up to ten seconds for it to exit before the rig is
        // destroyed.
        holder.closeWriteChannel();
        QVERIFY(holder.waitForFinished(10000));
    }

    // Port 3 is always refused for permission. Port 2 is refused either for permission or for
    // being in use, and explained tells whether the final transfer error carries port 3's
    // diagnosis.
    void searchOfRefusedPorts_data()
    {
        QTest::addColumn<PortProblem>("otherPortProblem");
        QTest::addColumn<bool>("explained");
        QTest::newRow("every port refused for permission: the transfer error says why")
            << PortProblem::NoPermission << true;
        QTest::newRow("a port in use besides: the transfer error has no details")
            << PortProblem::Busy << false;
    }
    // Runs on ScriptedSerialControl instead of simulators. With both ports refused for permission,
    // the last box repeats port 3's diagnosis; with port 2 busy instead, the last box's details
    // are empty.
    void searchOfRefusedPorts()
    {
        QFETCH(PortProblem, otherPortProblem);
        QFETCH(bool, explained);
        QTemporaryDir folder;
        const QString settingsFile = settingsFileFor(folder.path());
        QVERIFY(writeFileBytes(settingsFile, "[Appl]\nComPort=3\n"));
        ScriptedUi ui;
        ui.answers.append(MsgResult::Yes);
        ScriptedSerialControl comm;
        comm.portsPresent = {2, 3};
        comm.refusedPorts = {2, 3};
        const PortDiagnosis configured =
            diagnosis(PortProblem::NoPermission,
                      QStringLiteral("Com port 3 (/dev/ttyS2) may not be opened "
                                     "by account alice: join group dialout."));
        comm.diagnoses[2] = diagnosis(otherPortProblem, QStringLiteral("Com port 2: refused."));
        comm.diagnoses[3] = configured;
        // Built without a test clock, unlike the windows made by Rig.
        frmVeltra window(settingsFile, comm);
        window.show();
        window.Form_Load();
        // The same end-of-start condition as Rig::finished, written out because there is no Rig
        // here.
        QTRY_VERIFY_WITH_TIMEOUT(part<QPushButton>(window, "ComRead")->isEnabled()
                                     && !part<QTimer>(window, "TimerStart")->isActive(),
                                 StartMsecs);

        QCOMPARE(ui.texts(), (QStringList{QuestionFor3, TransferErrorV}));
        QCOMPARE(ui.boxes.first().detailedText, configured.text());
        QCOMPARE(ui.boxes.last().detailedText, explained ? configured.text() : QString());
    }

    // Columns: the simulator's arguments, the expected calibration and expiration texts, whether
    // the expiration rows show, ComChange's y position and the checksum text.
    void readOut_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("calibration");
        QTest::addColumn<QString>("expiration");
        QTest::addColumn<bool>("expirationRows");
        QTest::addColumn<int>("changeTop");
        QTest::addColumn<QString>("checksum");

        // "100921" shows as 9/21/10 in the US short form, so the digits read as year, month, day.
        // "101301", month 13 of 2010, shows as 1/1/11.
        QTest::newRow("two dates show the expiration rows")
            << QStringList{"--dates", "100921 110921"} << "9/21/10"
            << "9/21/11" << true << 138 << "3A7F1C";
        // With the expiration rows hidden, ComChange moves up from 138 to 80, a lift of 58 pixels.
        QTest::newRow("one date hides the expiration rows and moves the button up")
            << QStringList{"--dates", "100921"} << "9/21/10"
            << "" << false << 80 << "3A7F1C";
        QTest::newRow("month 13 rolls over into January")
            << QStringList{"--dates", "101301 110921"} << "1/1/11"
            << "9/21/11" << true << 138 << "3A7F1C";
        QTest::newRow("firmware 1.205 shows no checksum")
            << QStringList{"--ident", "Veltra K-40 V1.205"} << "1/15/24"
            << "1/15/25" << true << 138 << "";
        QTest::newRow("a point in the checksum field takes the five characters before it")
            << QStringList{"--ident-ex", "K-40 ABCDE 1.610"} << "1/15/24"
            << "1/15/25" << true << 138 << "ABCDE";
    }
    void readOut()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, calibration);
        QFETCH(QString, expiration);
        QFETCH(bool, expirationRows);
        QFETCH(int, changeTop);
        QFETCH(QString, checksum);

        Rig rig("[Appl]\nComPort=2\n");
        QVERIFY(rig.addSim(2, arguments));
        frmVeltra &w = rig.startWindow();
        QTRY_VERIFY_WITH_TIMEOUT(rig.finished(), StartMsecs);

        QCOMPARE(rig.ui.texts(), QStringList());
        QCOMPARE(part<QLabel>(w, "LabelCalDate[0]")->text(), calibration);
        QCOMPARE(part<QLabel>(w, "LabelCalDate[1]")->text(), expiration);
        for (QWidget *control : std::initializer_list<QWidget *>{
                 part<QCheckBox>(w, "CheckStatus"), part<QDateEdit>(w, "DTPicker1[1]"),
                 part<QLabel>(w, "LabelCalDate[1]"), part<QLabel>(w, "Label1[1]"),
                 part<QLabel>(w, "Label1[3]")})
            QCOMPARE(control->isVisible(), expirationRows);
        // An exact pixel position, so changing the layout of the rows changes these expected
        // values.
        QCOMPARE(part<QPushButton>(w, "ComChange")->y(), changeTop);
        // Every expiration date here has passed: it shows in red with "expired" below it.
        QCOMPARE(part<QLabel>(w, "LabelExpiry")->text(),
                 expirationRows ? QStringLiteral("expired") : QString());
        QCOMPARE(part<QLabel>(w, "LabelExpiry")->isVisible(), expirationRows);
        // The red colour is checked only when the expiration row is visible.
        if (expirationRows)
            QCOMPARE(part<QLabel>(w, "LabelCalDate[1]")->palette().color(QPalette::WindowText),
                     frmVeltra::ExpiredText);
        QCOMPARE(part<QLabel>(w, "LabelCheckSum")->text(), checksum);
        // When the checksum is empty, both the value and its caption are disabled.
        QCOMPARE(part<QLabel>(w, "LabelCheckSum")->isEnabled(), !checksum.isEmpty());
        QCOMPARE(part<QLabel>(w, "PanelCheckSum")->isEnabled(), !checksum.isEmpty());

        // The box only ever shows the expiration rows of an instrument that keeps a date.
        part<QCheckBox>(w, "CheckStatus")->setChecked(true);
        // The box was ticked first, so this click unticks it, and the expiration rows must then
        // hide for every instrument.
        part<QCheckBox>(w, "CheckStatus")->click();
        QVERIFY(part<QLabel>(w, "Label1[1]")->isHidden());
        // Calls the handler directly with 1, apart from the box's click. The rows come back only
        // for an instrument with two dates.
        w.CheckStatus_Click(1);
        QCOMPARE(part<QLabel>(w, "Label1[1]")->isVisible(), expirationRows);
        QCOMPARE(part<QDateEdit>(w, "DTPicker1[1]")->isVisible(), expirationRows);
    }

    void failedDateReadAsksToTerminate_data()
    {
        QTest::addColumn<MsgResult>("answer");
        QTest::newRow("the user stays: the dates are cleared") << MsgResult::No;
        QTest::newRow("the user quits: the port is closed first") << MsgResult::Yes;
    }
    void failedDateReadAsksToTerminate()
    {
        QFETCH(MsgResult, answer);
        Rig rig("[Appl]\nComPort=1\n");
        // The identification takes eight commands ("V" and "t", "V", "Vx", "#R", "t", "Ux", "t");
        // the instrument vanishes on the ninth, "WR".
        QVERIFY(rig.addSim(1, {QStringLiteral("--hangup-after"), QStringLiteral("8")}));
        // Ok acknowledges the WR transfer error. The second answer goes to "Terminate program ?".
        rig.ui.answers.append({MsgResult::Ok, answer});
        frmVeltra &w = rig.startWindow();
        // Filled in after the start begins, so empty dates afterwards show they were cleared, not
        // merely never filled.
        part<QLabel>(w, "LabelCalDate[0]")->setText(QStringLiteral("old"));
        part<QLabel>(w, "LabelCalDate[1]")->setText(QStringLiteral("old"));
        QTRY_VERIFY_WITH_TIMEOUT(rig.finished(), StartMsecs);

        QCOMPARE(rig.ui.boxes.size(), 2);
        QVERIFY(rig.ui.boxes[0].text.startsWith(
            QStringLiteral("Data transfer to instrument fails (WR) !")));
        QCOMPARE(rig.ui.boxes[1].text, QStringLiteral("Terminate program ?"));
        QCOMPARE(rig.ui.boxes[1].title, QStringLiteral("Veltra K-40"));
        QCOMPARE(rig.ui.boxes[1].defaultButton, MsgResult::Yes);
        // No: the end hook is never called, the window stays and the dates are cleared. Yes: the
        // hook runs once, and the port was already closed when it ran.
        if (answer == MsgResult::No) {
            QCOMPARE(rig.endings, 0);
            QVERIFY(w.isVisible());
            QCOMPARE(part<QLabel>(w, "LabelCalDate[0]")->text(), QString());
            QCOMPARE(part<QLabel>(w, "LabelCalDate[1]")->text(), QString());
            QVERIFY(part<QCheckBox>(w, "CheckStatus")->isHidden());
        } else {
            QCOMPARE(rig.endings, 1);
            QVERIFY(!rig.portOpenAtEnd);
        }
    }
};

QTEST_MAIN(MainWindowStart)
#include "tst_mainwindowstart.moc"
