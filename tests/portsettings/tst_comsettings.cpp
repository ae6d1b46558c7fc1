// The port settings dialog against a bank of fake ports: the list, the start-up selection, the
// connection type, probing, searching, storing, and closing the dialog while a request runs.

#include "comsettings.h"
#include "connector.h"
#include "devicewatch.h"
#include "inifile.h"
#include "instrumentowner.h"
#include "instrumentwatch.h"
#include "link.h"
#include "modaldriver.h"
#include "programpaths.h"
#include "scriptedportbank.h"
#include "scriptedui.h"
#include "settings.h"
#include "testclock.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QMutex>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

using Kind = ScriptedPortBank::Kind;

namespace {

// A port of the bank: its number, how it behaves and what it answers.
struct PortSpec
{
    int portNo = 0;
    Kind kind = Kind::Silent;
    QByteArray reply;
};
using Ports = QList<PortSpec>;
// Port number to how often something happened to it.
using Counts = QMap<int, int>;

// The colour every test expects Panel1 to show once the dialog is idle again, whatever the last
// action was.
const QColor Green(0, 255, 0);
const QString NotFound = QStringLiteral("Veltra not found!");
const QString InvalidPort = QStringLiteral("Invalid selected com port.\nPlease select com port!");
// What the bank reports when asked why port 5 will not open; its text() is the detail expected
// behind the box's details button.
const PortDiagnosis BusyPort5{PortProblem::Busy,
                              {"Com port 5 (/dev/ttyUSB0) is in use by minicom (process 4321): "
                               "close that program or choose another port.",
                               "Process 4321 has the device open."}};
const QString AbsentPort0 =
    QStringLiteral("Com port 0 names no device: choose a port that is present.");

// Text of the box for a port that will not open. The number goes in without padding, so port 5
// gives "com port 5 ." with a space before the stop.
QString cannotOpen(int portNo)
{
    return QStringLiteral("Cannot open com port %1 .\nCheck other running programs or select "
                          "available com port !")
        .arg(portNo);
}

// Four times as fast as real time, a silent port's time limits passing in a quarter of the
// time, until held: then a wait under way never ends by itself, so a test can act in its middle
// without racing its time limit. Held and let go from any thread.
class HoldableClock final : public Clock
{
public:
    // Freezes the reading at the current shifted time. m_heldAt takes the running time less what
    // earlier holds already took away, so a second hold carries on from where the first one was
    // let go.
    void hold()
    {
        const QMutexLocker lock(&m_mutex);
        m_heldAt = m_running.secondsSinceMidnight() - m_heldFor;
    }
    // m_heldFor becomes the whole time lost to holds. Example: held at a running 100 s with
    // nothing lost before, then let go at 130 s: m_heldFor is 30 and the reading resumes at 100. A
    // letGo without a hold leaves m_heldFor as it was.
    void letGo()
    {
        const QMutexLocker lock(&m_mutex);
        if (m_heldAt)
            m_heldFor = m_running.secondsSinceMidnight() - *m_heldAt;
        m_heldAt.reset();
    }
    // Both fields are read and written under the one mutex, since the owner's thread reads the
    // time while the test's thread holds or lets go.
    double secondsSinceMidnight() const override
    {
        const QMutexLocker lock(&m_mutex);
        return m_heldAt ? *m_heldAt : m_running.secondsSinceMidnight() - m_heldFor;
    }
    // Conversion to real waits goes straight to the running clock, so a hold freezes the reading
    // but not the speed.
    double realSeconds(double seconds) const override { return m_running.realSeconds(seconds); }

private:
    // Every reading is this clock's time less m_heldFor, or the frozen m_heldAt while held.
    const TestClock m_running{36000, 4};
    mutable QMutex m_mutex;
    std::optional<double> m_heldAt;
    double m_heldFor = 0;
};

// One program run: the ports, the link on them and its owner, the recorded boxes and a fresh
// program folder.
struct Fixture
{
    // Declared in the order they depend on each other: the link takes the bank and the clock, and
    // the owner takes the link. So each member is built after, and destroyed before, what it
    // refers to.
    ScriptedPortBank bank;
    HoldableClock clock;
    Link link{bank, clock};
    InstrumentOwner owner{link};
    ScriptedUi ui;
    // Declared before settings, which the constructor builds from this folder's path. The folder
    // and any settings file in it are removed when the fixture goes.
    QTemporaryDir folder;

    std::unique_ptr<Settings> settings;

    // The settings file lies inside this run's fresh folder, so tests can prove that nothing was
    // stored by checking that the file does not exist.
    Fixture() : settings(std::make_unique<Settings>(settingsFileFor(folder.path()))) { }

    // The connection settings the program would have read: the port and the connection type.
    void configure(int portNo, int bluetoothOn = 0)
    {
        // The two trailing values come back in the stored ConnectViaBluetooth key, e.g. "1;3;5"
        // after Bluetooth is chosen with OK.
        link.setSettings({qint16(portNo), qint16(bluetoothOn), 3, 5});
    }

    void addPorts(const Ports &ports)
    {
        for (const PortSpec &port : ports)
            bank.add(port.portNo, port.kind, port.reply);
    }

    // Shows the dialog and waits for its start-up sequence to end.
    std::unique_ptr<ComSettings> open()
    {
        // Built on the heap so a test can release it into a QPointer and delete it in the middle
        // of a request.
        auto dialog = std::make_unique<ComSettings>(link, owner, *settings);
        dialog->show();
        // bFormLoading reaches zero when the start-up sequence is done. After five seconds the
        // test only warns and goes on, and its own checks then fail.
        if (!QTest::qWaitFor([&] { return dialog->bFormLoading == 0; }, 5000))
            qWarning("the start-up sequence did not end");
        return dialog;
    }

    // Called on the owner's thread at a frame: the exchange waits there, its reply kept back and
    // the clock held, while `act` runs on the test's thread.
    void holdThen(std::function<void()> act)
    {
        // Replies are held and the clock frozen before act is queued. Then the exchange on the
        // owner's thread can neither finish nor time out while the test's event loop has yet to
        // run act.
        bank.repliesHeld = true;
        clock.hold();
        // Queued to qApp, whose thread is the test's, so act runs from the event loop there and
        // not inside the owner's send callback.
        QMetaObject::invokeMethod(qApp, std::move(act), Qt::QueuedConnection);
    }
    // Undoes holdThen in the reverse order: the clock runs again first, then replies flow.
    void letGo()
    {
        clock.letGo();
        bank.repliesHeld = false;
    }

    // Waits until the requests of what the test did have ended and their results are shown.
    [[nodiscard]] bool settle()
    {
        // Ten seconds bound a hang. [[nodiscard]] makes callers use the result, which every call
        // here wraps in QVERIFY.
        return QTest::qWaitFor([&] { return !owner.busy(); }, 10000);
    }
};

QStringList entryTexts(const QComboBox *combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts.append(combo->itemText(i));
    return texts;
}

// Each entry carries its port number as user data; data that is missing would also give 0 from
// toInt.
QList<int> entryPorts(const QComboBox *combo)
{
    QList<int> ports;
    for (int i = 0; i < combo->count(); ++i)
        ports.append(combo->itemData(i).toInt());
    return ports;
}

// In these tests OptSpeed[0] is Standard and OptSpeed[2] is Bluetooth; OptSpeed[1] is not checked.
bool controlsEnabled(const ComSettings &dialog)
{
    return dialog.ComOK->isEnabled() && dialog.ComRead->isEnabled() && dialog.ComSearch->isEnabled()
        && dialog.Combo1->isEnabled() && dialog.OptSpeed[0]->isEnabled()
        && dialog.OptSpeed[2]->isEnabled();
}

QColor panelColor(const ComSettings &dialog)
{
    return dialog.Panel1->palette().color(QPalette::Window);
}

void selectPort(ComSettings &dialog, int portNo)
{
    // findData gives -1 for a port with no entry, and setCurrentIndex(-1) then clears the
    // selection.
    dialog.Combo1->setCurrentIndex(dialog.Combo1->findData(portNo));
}

// Port 3 configured and open, 5 in use elsewhere, 8 free, and an entry without a number.
void addEntryPorts(Fixture &fixture)
{
    fixture.bank.add(3, Kind::Silent);
    fixture.bank.add(5, Kind::Unopenable);
    fixture.bank.add(8, Kind::Silent);
    // Port 0 is listed but never added to the bank, so it gets an entry with no device behind it;
    // its diagnosis says so.
    fixture.bank.listed = QList<int>{3, 5, 8, 0};
    fixture.bank.diagnoses[5] = BusyPort5;
    fixture.bank.diagnoses[0] = {PortProblem::Absent, {AbsentPort0}};
    // The condition the list adds to port 5's tooltip as a second line, read without opening the
    // port.
    fixture.bank.conditions[5] = QStringLiteral("Busy: in use by minicom (process 4321).");
    // The start-up sequence opens configured port 3, so any later choice starts with a port open.
    fixture.configure(3);
}

} // namespace

// Needed so that QList<PortSpec> and MsgIcon can serve as data columns and be read with QFETCH.
Q_DECLARE_METATYPE(PortSpec)
Q_DECLARE_METATYPE(MsgIcon)

class TestComSettings : public QObject
{
    Q_OBJECT
private slots:
    void portList_data();
    void portList();
    void startSelection_data();
    void startSelection();
    void connectionTypeSwitches();
    void secondConnectionTypeClickDuringReopenIsDropped();
    void entryListTellsWhyAPortWillNotOpen();
    void choosingAnEntry_data();
    void choosingAnEntry();
    void probe_data();
    void probe();
    void search_data();
    void search();
    void okStores_data();
    void okStores();
    void okRefuses_data();
    void okRefuses();
    void closingBeforeStartUpOpensNothing();
    void closingWhileProbeWaits_data();
    void closingWhileProbeWaits();
    void closingModalDialogWhileProbeWaits();
    void closingDuringSearch_data();
    void closingDuringSearch();
    void probeQueuedBehindPoll();
};

void TestComSettings::portList_data()
{
    QTest::addColumn<QList<int>>("listed");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QList<int>>("ports");

    // Padding comes from a field width of two. One-digit numbers get an extra leading space, while
    // three-digit numbers such as 255 overflow the width and get none.
    QTest::newRow("one-digit ports get two spaces, two-digit ports one")
        << QList<int>{3, 12} << QStringList{"Com  3", "Com 12"} << QList<int>{3, 12};
    // listed is the bank's enumeration order and ports is the expected entry order, so this row
    // proves that the entries are sorted by number.
    QTest::newRow("the list keeps port order whatever the enumeration order")
        << QList<int>{12, 3, 1, 255} << QStringList{"Com  1", "Com  3", "Com 12", "Com 255"}
        << QList<int>{1, 3, 12, 255};
    QTest::newRow("port 0 gets an entry of its own")
        << QList<int>{0, 4} << QStringList{"Com  0", "Com  4"} << QList<int>{0, 4};
    QTest::newRow("no ports give an empty list") << QList<int>{} << QStringList{} << QList<int>{};
}

void TestComSettings::portList()
{
    QFETCH(QList<int>, listed);
    QFETCH(QStringList, texts);
    QFETCH(QList<int>, ports);

    Fixture fixture;
    // Ports are added to the bank in sorted order; only bank.listed carries the enumeration order.
    for (int portNo : ports)
        fixture.bank.add(portNo, Kind::Silent);
    fixture.bank.listed = listed;
    // Configured port 99 is never present, so the start-up sequence selects nothing and
    // currentIndex stays -1.
    fixture.configure(99);
    const auto dialog = fixture.open();

    QCOMPARE(entryTexts(dialog->Combo1), texts);
    QCOMPARE(entryPorts(dialog->Combo1), ports);
    QCOMPARE(dialog->Combo1->currentIndex(), -1);
    // Only rows that contain port 3 check its tooltip.
    if (ports.contains(3)) {
        QCOMPARE(dialog->Combo1->itemData(dialog->Combo1->findData(3), Qt::ToolTipRole).toString(),
                 QStringLiteral("/dev/fake3 test adapter"));
    }
    QCOMPARE(dialog->Panel1->text(), QStringLiteral("Please select com port!"));
    QCOMPARE(panelColor(*dialog), Green);
    QVERIFY(fixture.ui.boxes.isEmpty());
}

void TestComSettings::startSelection_data()
{
    QTest::addColumn<int>("configured");
    QTest::addColumn<int>("openBefore");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<int>("openAfter");
    QTest::addColumn<int>("openingsOfConfigured");

    // openBefore 0 means that no port was open before the dialog. openingsOfConfigured is the
    // count the bank holds for the configured port at the end.
    QTest::newRow("configured port present and no port open: selected and opened")
        << 5 << 0 << "Com  5" << 5 << 1;
    // Open port 12 is kept, so configured port 5 records no opening even though it is selected.
    QTest::newRow("configured port present and another port open: selected, the open one kept")
        << 5 << 12 << "Com  5" << 12 << 0;
    QTest::newRow("configured port present and open already: selected, not reopened")
        << 5 << 5 << "Com  5" << 5 << 1;
    // Absent port 7 leaves the combo text empty and no port open.
    QTest::newRow("configured port absent: no selection") << 7 << 0 << "" << 0 << 0;
}

void TestComSettings::startSelection()
{
    QFETCH(int, configured);
    QFETCH(int, openBefore);
    QFETCH(QString, selected);
    QFETCH(int, openAfter);
    QFETCH(int, openingsOfConfigured);

    Fixture fixture;
    for (int portNo : {3, 5, 12})
        fixture.bank.add(portNo, Kind::Silent);
    if (openBefore != 0) {
        // The port that is open before the dialog is set straight on the bank, not through the
        // link.
        fixture.bank.setCommPort(openBefore);
        fixture.bank.setOpenState(true);
    }
    fixture.configure(qint16(configured));
    const auto dialog = fixture.open();

    QCOMPARE(dialog->Combo1->currentText(), selected);
    QCOMPARE(fixture.bank.openPort(), openAfter);
    QCOMPARE(fixture.bank.ports.value(configured).openings, openingsOfConfigured);
    QCOMPARE(dialog->Panel1->text(), QStringLiteral("Please select com port!"));
    QCOMPARE(panelColor(*dialog), Green);
    QVERIFY(controlsEnabled(*dialog));
    QVERIFY(!fixture.ui.busy);
    QVERIFY(fixture.ui.boxes.isEmpty());
}

void TestComSettings::connectionTypeSwitches()
{
    Fixture fixture;
    ScriptedPortBank::Port &port = fixture.bank.add(3, Kind::Silent);
    fixture.configure(3, 1);
    // Built on the stack, not through open(), so the state before the start-up sequence runs can
    // be checked.
    ComSettings dialog(fixture.link, fixture.owner, *fixture.settings);
    dialog.show();
    // Hidden from the first moment, before the start-up sequence has run.
    QVERIFY(dialog.ComSearch->isHidden());
    // Nothing is opened until the start-up sequence runs.
    QCOMPARE(port.openings, 0);
    QTRY_COMPARE(dialog.bFormLoading, qint16(0));

    // Stored BluetoothOn 1 checks the Bluetooth button and opens at 115200,n,8,1; choosing
    // Standard reopens at 9600,e,7,2.
    QVERIFY(dialog.OptSpeed[2]->isChecked());
    QVERIFY(dialog.ComSearch->isHidden());
    QCOMPARE(port.openings, 1);
    QCOMPARE(port.openedWith, QStringLiteral("115200,n,8,1"));

    dialog.OptSpeed[0]->click();
    QVERIFY(!dialog.ComSearch->isHidden());
    QVERIFY(fixture.settle());
    QCOMPARE(port.openings, 2);
    QCOMPARE(port.openedWith, QStringLiteral("9600,e,7,2"));

    dialog.OptSpeed[2]->click();
    QVERIFY(dialog.ComSearch->isHidden());
    QVERIFY(fixture.settle());
    QCOMPARE(port.openings, 3);
    QCOMPARE(port.openedWith, QStringLiteral("115200,n,8,1"));

    dialog.OptSpeed[0]->click();
    QVERIFY(fixture.settle());
    QCOMPARE(port.openings, 4);
    // A click on the type that is already checked reopens nothing, so openings stays at 4.
    dialog.OptSpeed[0]->click();
    QVERIFY(fixture.settle());
    QCOMPARE(port.openings, 4);
    QVERIFY(!dialog.ComSearch->isHidden());
    QVERIFY(controlsEnabled(dialog));

    // Closing without OK stores nothing. The link keeps Bluetooth though Standard was chosen last,
    // and no settings file is written.
    dialog.close();
    QCOMPARE(fixture.link.settings().BluetoothOn, 1);
    QCOMPARE(fixture.link.settings().ComPortNo, 3);
    QVERIFY(!QFile::exists(fixture.settings->filePath()));
}

void TestComSettings::secondConnectionTypeClickDuringReopenIsDropped()
{
    Fixture fixture;
    ScriptedPortBank::Port &port = fixture.bank.add(3, Kind::Silent);
    fixture.configure(3, 1);
    const auto dialog = fixture.open();
    QCOMPARE(port.openings, 1);

    // The reopening is a request under way when the click returns; a second click that arrives
    // then must not start another.
    dialog->OptSpeed[0]->click();
    // Called directly rather than by a click, so it arrives while the reopening from the first
    // click is still under way. Afterwards exactly one reopening is expected, at 9600,e,7,2, with
    // nSpeedIndex 0 and bOptBusy cleared.
    dialog->OptSpeed_Click(2);
    QVERIFY(fixture.settle());
    QCOMPARE(port.openings, 2);
    QCOMPARE(port.openedWith, QStringLiteral("9600,e,7,2"));
    QCOMPARE(dialog->nSpeedIndex, 0);
    QVERIFY(!dialog->bOptBusy);
    QVERIFY(!dialog->ComSearch->isHidden());
}

void TestComSettings::entryListTellsWhyAPortWillNotOpen()
{
    Fixture fixture;
    addEntryPorts(fixture);
    const auto dialog = fixture.open();

    // The list tells without opening anything.
    QCOMPARE(fixture.bank.ports[5].openings, 0);
    const auto toolTip = [&](int portNo) {
        return dialog->Combo1->itemData(dialog->Combo1->findData(portNo), Qt::ToolTipRole)
            .toString();
    };
    QCOMPARE(toolTip(5),
             QStringLiteral("/dev/fake5 test adapter\nBusy: in use by minicom (process 4321)."));
    QCOMPARE(toolTip(3), QStringLiteral("/dev/fake3 test adapter"));
}

void TestComSettings::choosingAnEntry_data()
{
    QTest::addColumn<QList<int>>("chosen");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QStringList>("details");
    QTest::addColumn<int>("openAfter");

    // The box keeps its words; the reason waits behind "Show Details...".
    QTest::newRow("a port in use closes the open port and says why")
        << QList<int>{5} << QStringList{cannotOpen(5)} << QStringList{BusyPort5.text()} << 0;
    // Entry 0 is refused without touching port 3, which stays open. Port 5's failure, by contrast,
    // leaves no port open, so openAfter is 0.
    QTest::newRow("an entry without a number is never opened and says why")
        << QList<int>{0} << QStringList{cannotOpen(0)} << QStringList{AbsentPort0} << 3;
    QTest::newRow("each entry that will not open has its own box")
        << QList<int>{5, 0} << QStringList{cannotOpen(5), cannotOpen(0)}
        << QStringList{BusyPort5.text(), AbsentPort0} << 0;
    // A failed entry does not block the next one: port 8 opens at 9600,e,7,2, and only port 5
    // shows a box.
    QTest::newRow("a free port opens with the standard settings after one that would not")
        << QList<int>{5, 8} << QStringList{cannotOpen(5)} << QStringList{BusyPort5.text()} << 8;
}

void TestComSettings::choosingAnEntry()
{
    QFETCH(QList<int>, chosen);
    QFETCH(QStringList, boxes);
    QFETCH(QStringList, details);
    QFETCH(int, openAfter);

    Fixture fixture;
    addEntryPorts(fixture);
    const auto dialog = fixture.open();
    QCOMPARE(fixture.bank.openPort(), 3);

    QList<bool> lockedDuringBox;
    // Called as each box appears. It records whether OK and the list are disabled and the ui busy
    // at that moment; every recorded value must be true.
    fixture.ui.onBox = [&](const MessageRequest &) {
        lockedDuringBox.append(!dialog->ComOK->isEnabled() && !dialog->Combo1->isEnabled()
                               && fixture.ui.busy);
    };
    // The list is locked while an entry opens: the next choice comes after.
    for (int portNo : chosen) {
        // Each choice is settled before the next, since the list is locked while an entry opens.
        selectPort(*dialog, portNo);
        QVERIFY(fixture.settle());
    }

    QCOMPARE(fixture.ui.texts(), boxes);
    QCOMPARE(lockedDuringBox, QList<bool>(boxes.size(), true));
    for (qsizetype i = 0; i < boxes.size(); ++i) {
        QCOMPARE(fixture.ui.boxes[i].icon, MsgIcon::Exclamation);
        QCOMPARE(fixture.ui.boxes[i].title, QStringLiteral("VeltraSetCalibDate"));
        QCOMPARE(fixture.ui.boxes[i].detailedText, details[i]);
    }
    // Field width two again, so port 5 gives "Com  5". The combo keeps the last choice even when
    // that port failed.
    QCOMPARE(dialog->Combo1->currentText(), QStringLiteral("Com %1").arg(chosen.last(), 2));
    QCOMPARE(fixture.bank.openPort(), openAfter);
    if (openAfter == 8)
        QCOMPARE(fixture.bank.ports[8].openedWith, QStringLiteral("9600,e,7,2"));
    QVERIFY(controlsEnabled(*dialog));
    QVERIFY(!fixture.ui.busy);
    QCOMPARE(panelColor(*dialog), Green);
}

void TestComSettings::probe_data()
{
    QTest::addColumn<int>("storedBluetooth");
    QTest::addColumn<int>("chosenType");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("panelRead");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<int>("bluetoothDuringProbe");

    // chosenType indexes OptSpeed. Per the rows, Bluetooth is on during the probe only when it is
    // both chosen and stored.
    QTest::newRow("an answering port shows its reply as delivered")
        << 0 << 0 << int(Kind::Answering) << "MX70B5 V1.6" << QStringList{} << 0;
    // A silent port leaves the reply panel empty and shows NotFound with an Information icon.
    QTest::newRow("a silent port reports that no instrument was found")
        << 0 << 0 << int(Kind::Silent) << "" << QStringList{NotFound} << 0;
    QTest::newRow("Standard while the stored type is Bluetooth probes with Bluetooth off")
        << 1 << 0 << int(Kind::Answering) << "MX70B5 V1.6" << QStringList{} << 0;
    QTest::newRow("Bluetooth while the stored type is Standard keeps Bluetooth off")
        << 0 << 2 << int(Kind::Answering) << "MX70B5 V1.6" << QStringList{} << 0;
    QTest::newRow("Bluetooth chosen and stored probes with Bluetooth on")
        << 1 << 2 << int(Kind::Answering) << "MX70B5 V1.6" << QStringList{} << 1;
}

void TestComSettings::probe()
{
    QFETCH(int, storedBluetooth);
    QFETCH(int, chosenType);
    QFETCH(int, kind);
    QFETCH(QString, panelRead);
    QFETCH(QStringList, boxes);
    QFETCH(int, bluetoothDuringProbe);

    Fixture fixture;
    fixture.bank.add(3, Kind(kind), "MX70B5 V1.6");
    fixture.configure(3, qint16(storedBluetooth));
    const auto dialog = fixture.open();
    // Clicked only when not yet checked, since a click on the checked type starts nothing.
    if (!dialog->OptSpeed[chosenType]->isChecked())
        dialog->OptSpeed[chosenType]->click();

    QVERIFY(fixture.settle());

    // Asked on the owner's thread, where the link is during the probe.
    int bluetoothSeen = -99;
    // Runs on the owner's thread. "@" is the first frame of a probe, so the link's setting is read
    // while the probe holds the link.
    fixture.bank.onSend = [&](int, const QByteArray &frame) {
        if (frame == "@")
            bluetoothSeen = fixture.link.settings().BluetoothOn;
    };
    dialog->ComRead->click();
    QVERIFY(fixture.settle());

    QCOMPARE(bluetoothSeen, bluetoothDuringProbe);
    // Afterwards the stored type is back, whatever the probe used.
    QCOMPARE(fixture.link.settings().BluetoothOn, storedBluetooth);
    QCOMPARE(dialog->PanelRead->text(), panelRead);
    QCOMPARE(fixture.ui.texts(), boxes);
    for (const MessageRequest &box : fixture.ui.boxes)
        QCOMPARE(box.icon, MsgIcon::Information);
    if (!panelRead.isEmpty())
        QCOMPARE(fixture.link.instrument().Ident, QStringLiteral("Veltra K V1.6"));
    QCOMPARE(fixture.bank.openPort(), 3);
    QCOMPARE(dialog->Panel1->text(), QStringLiteral("Please select com port!"));
    QCOMPARE(panelColor(*dialog), Green);
    QVERIFY(controlsEnabled(*dialog));
}

void TestComSettings::search_data()
{
    QTest::addColumn<Ports>("ports");
    QTest::addColumn<int>("configured");
    QTest::addColumn<int>("chosenBefore");
    QTest::addColumn<QString>("selectedBefore");
    QTest::addColumn<int>("openedAtStart");
    QTest::addColumn<QString>("box");
    QTest::addColumn<MsgIcon>("icon");
    QTest::addColumn<QString>("selectedAfter");
    QTest::addColumn<int>("openAfter");
    QTest::addColumn<QString>("panelRead");
    QTest::addColumn<QString>("ident");
    // openings and stateQueries are checked only for the ports they name. captionsSeen lists
    // captions that must appear on Panel1, its first one first.
    QTest::addColumn<Counts>("openings");
    QTest::addColumn<Counts>("stateQueries");
    QTest::addColumn<QStringList>("captionsSeen");

    // With no ports the search ends at once with an Exclamation box; configured port 1 does not
    // exist.
    QTest::newRow("an empty list says that no port is available")
        << Ports{} << 1 << 0 << "" << 0 << "No com port available!" << MsgIcon::Exclamation << ""
        << 0 << ""
        << "" << Counts{} << Counts{} << QStringList{};
    // The first try, on the open port or else the first entry, shows the reply as delivered and
    // does not interpret it.
    QTest::newRow("without a selection the search starts at the first entry")
        << Ports{{3, Kind::Answering, "Veltra 2 V2.1"}, {5, Kind::Answering, "Veltra 3 V2.1"}} << 9
        << 0 << "" << 0 << "Veltra found on port 3 !" << MsgIcon::Information << "Com  3" << 3
        << "Veltra 2 V2.1"
        << "" << Counts{{3, 1}, {5, 0}} << Counts{} << QStringList{};
    // Port 5 is configured and open from the start, and its answer ends the search before any
    // sweep, so port 3's state is never queried.
    QTest::newRow("an answer on the open port ends the search at once")
        << Ports{{3, Kind::Answering, "Veltra 2 V2.1"}, {5, Kind::Answering, "MX70B5 V1.6"}} << 5
        << 0 << "Com  5" << 1 << "Veltra found on port 5 !" << MsgIcon::Information << "Com  5" << 5
        << "MX70B5 V1.6"
        << "" << Counts{{5, 1}} << Counts{{3, 0}} << QStringList{};
    // Found by the sweep: the panel shows the reply as identified, an older model under its
    // current name, as the instrument record has it.
    QTest::newRow("the sweep passes a silent and a vanished port and finds the third entry")
        << Ports{{2, Kind::Silent, ""},
                 {4, Kind::Gone, ""},
                 {6, Kind::Answering, "MX70B5 Rev B V1.2.1"},
                 {8, Kind::Answering, "Veltra 3 V2.1"}}
        << 2 << 0 << "Com  2" << 1 << "Veltra found on port 6 !" << MsgIcon::Information << "Com  6"
        << 6 << "Veltra K Rev B V1.2.1"
        << "Veltra K Rev B V1.2.1" << Counts{{2, 2}, {4, 0}, {6, 1}} << Counts{{4, 1}, {8, 0}}
        << QStringList{"Search on com port 2...", "Search on com port 6..."};
    // Choosing port 5 fails and leaves no port open. The search finds nothing and shows NotFound;
    // configured port 2 ends open and the selection stays on Com 5.
    QTest::newRow("finding nothing reopens the configured port and keeps the selection")
        << Ports{{2, Kind::Silent, ""}, {5, Kind::Unopenable, ""}} << 2 << 5 << "Com  5" << 1
        << NotFound << MsgIcon::Information << "Com  5" << 2 << ""
        << "" << Counts{{2, 3}} << Counts{} << QStringList{};
}

void TestComSettings::search()
{
    QFETCH(Ports, ports);
    QFETCH(int, configured);
    QFETCH(int, chosenBefore);
    QFETCH(QString, selectedBefore);
    QFETCH(int, openedAtStart);
    QFETCH(QString, box);
    QFETCH(MsgIcon, icon);
    QFETCH(QString, selectedAfter);
    QFETCH(int, openAfter);
    QFETCH(QString, panelRead);
    QFETCH(QString, ident);
    QFETCH(Counts, openings);
    QFETCH(Counts, stateQueries);
    QFETCH(QStringList, captionsSeen);

    Fixture fixture;
    fixture.addPorts(ports);
    fixture.configure(qint16(configured));
    const auto dialog = fixture.open();
    // The choice is settled and its boxes cleared, so only the search's box is compared.
    if (chosenBefore != 0) {
        selectPort(*dialog, chosenBefore);
        QVERIFY(fixture.settle());
        fixture.ui.boxes.clear();
    }
    QCOMPARE(dialog->Combo1->currentText(), selectedBefore);
    QCOMPARE(fixture.bank.ports.value(configured).openings, openedAtStart);

    // The caption is read on the dialog's thread, after the progress reported before the frame.
    QStringList captions;
    fixture.bank.onSend = [&](int, const QByteArray &frame) {
        if (frame == "@")
            QMetaObject::invokeMethod(
                dialog.get(), [&] { captions.append(dialog->Panel1->text()); },
                Qt::QueuedConnection);
    };
    dialog->ComSearch->click();
    QVERIFY(fixture.settle());

    // Exactly one box per search.
    QCOMPARE(fixture.ui.texts(), QStringList{box});
    QCOMPARE(fixture.ui.boxes.first().icon, icon);
    QCOMPARE(dialog->Combo1->currentText(), selectedAfter);
    QCOMPARE(fixture.bank.openPort(), openAfter);
    QCOMPARE(dialog->PanelRead->text(), panelRead);
    QCOMPARE(fixture.link.instrument().Ident, ident);
    for (auto it = openings.cbegin(); it != openings.cend(); ++it)
        QCOMPARE(fixture.bank.ports[it.key()].openings, it.value());
    for (auto it = stateQueries.cbegin(); it != stateQueries.cend(); ++it)
        QCOMPARE(fixture.bank.ports[it.key()].stateQueries, it.value());
    if (!captionsSeen.isEmpty())
        QCOMPARE(captions.first(), captionsSeen.first());
    for (const QString &caption : captionsSeen)
        QVERIFY2(captions.contains(caption), qPrintable(caption));
    // A search changes no setting.
    QCOMPARE(fixture.link.settings().ComPortNo, configured);
    QVERIFY(!QFile::exists(fixture.settings->filePath()));
    QCOMPARE(panelColor(*dialog), Green);
    QVERIFY(controlsEnabled(*dialog));
}

void TestComSettings::okStores_data()
{
    QTest::addColumn<int>("storedBluetooth");
    QTest::addColumn<int>("chosenType");
    QTest::addColumn<int>("chosenPort");
    QTest::addColumn<QString>("comPortKey");
    QTest::addColumn<QString>("bluetoothKey");

    // Values as stored in the Appl section: ComPort holds the port number, ConnectViaBluetooth the
    // type flag followed by the two trailing values given in configure.
    QTest::newRow("Bluetooth chosen on the configured port") << 0 << 2 << 3 << "3"
                                                             << "1;3;5";
    // Standard on port 12 stores flag 0 and port 12, though port 3 was configured with Bluetooth.
    QTest::newRow("Standard chosen on another port") << 1 << 0 << 12 << "12"
                                                     << "0;3;5";
}

void TestComSettings::okStores()
{
    QFETCH(int, storedBluetooth);
    QFETCH(int, chosenType);
    QFETCH(int, chosenPort);
    QFETCH(QString, comPortKey);
    QFETCH(QString, bluetoothKey);

    Fixture fixture;
    fixture.bank.add(3, Kind::Silent);
    fixture.bank.add(12, Kind::Silent);
    fixture.configure(3, qint16(storedBluetooth));
    const auto dialog = fixture.open();
    selectPort(*dialog, chosenPort);
    QVERIFY(fixture.settle());
    if (!dialog->OptSpeed[chosenType]->isChecked())
        dialog->OptSpeed[chosenType]->click();
    QVERIFY(fixture.settle());
    // Openings so far; OK must add none.
    const int openings = fixture.bank.totalOpenings();

    dialog->ComOK->click();
    QVERIFY(fixture.settle());
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QVERIFY(dialog->isHidden());
    QVERIFY(dialog->bUnloaded);
    QCOMPARE(fixture.link.settings().ComPortNo, chosenPort);
    QCOMPARE(fixture.link.settings().BluetoothOn, chosenType == 2 ? 1 : 0);
    // "none" is returned when the key is absent, so a missing key cannot match the expected value.
    QCOMPARE(IniFile::readString(fixture.settings->filePath(), QStringLiteral("Appl"), "ComPort",
                                 "none"),
             comPortKey);
    QCOMPARE(IniFile::readString(fixture.settings->filePath(), QStringLiteral("Appl"),
                                 "ConnectViaBluetooth", "none"),
             bluetoothKey);
    QCOMPARE(fixture.bank.totalOpenings(), openings);
    QVERIFY(fixture.ui.boxes.isEmpty());
}

void TestComSettings::okRefuses_data()
{
    QTest::addColumn<Ports>("ports");
    QTest::addColumn<int>("configured");
    QTest::addColumn<int>("chosenPort");
    QTest::addColumn<QString>("box");

    // No entry can be chosen, so OK asks for one with InvalidPort; configured port 1 does not
    // exist.
    QTest::newRow("an empty list asks for a port") << Ports{} << 1 << 0 << InvalidPort;
    // Choosing port 5 fails as well; that box is cleared so only OK's box is compared.
    QTest::newRow("a chosen port that cannot open says so")
        << Ports{{3, Kind::Silent, ""}, {5, Kind::Unopenable, ""}} << 3 << 5 << cannotOpen(5);
}

void TestComSettings::okRefuses()
{
    QFETCH(Ports, ports);
    QFETCH(int, configured);
    QFETCH(int, chosenPort);
    QFETCH(QString, box);

    Fixture fixture;
    fixture.addPorts(ports);
    fixture.configure(qint16(configured));
    const auto dialog = fixture.open();
    if (chosenPort != 0) {
        selectPort(*dialog, chosenPort);
        QVERIFY(fixture.settle());
        fixture.ui.boxes.clear();
    }

    dialog->ComOK->click();
    QVERIFY(fixture.settle());
    QCOMPARE(fixture.ui.texts(), QStringList{box});
    QCOMPARE(fixture.ui.boxes.first().icon, MsgIcon::Exclamation);
    // The dialog stays open with OK usable, and neither the link nor the settings file changes.
    QVERIFY(dialog->isVisible());
    QVERIFY(!dialog->bUnloaded);
    QVERIFY(dialog->ComOK->isEnabled());
    QCOMPARE(fixture.link.settings().ComPortNo, configured);
    QVERIFY(!QFile::exists(fixture.settings->filePath()));
}

void TestComSettings::closingBeforeStartUpOpensNothing()
{
    Fixture fixture;
    fixture.bank.add(3, Kind::Silent);
    fixture.configure(3);
    ComSettings dialog(fixture.link, fixture.owner, *fixture.settings);
    dialog.show();
    // The start-up sequence waits on TimerStart. Closing now must stop the timer before it fires,
    // so no port is ever opened.
    QVERIFY(dialog.TimerStart->isActive());

    dialog.close();
    QVERIFY(!dialog.TimerStart->isActive());
    QCOMPARE(fixture.bank.totalOpenings(), 0);
}

void TestComSettings::closingWhileProbeWaits_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("closed with the close box") << "close";
    QTest::newRow("closed with Escape") << "escape";
    QTest::newRow("destroyed") << "delete";
}

void TestComSettings::closingWhileProbeWaits()
{
    QFETCH(QString, how);

    Fixture fixture;
    fixture.bank.add(3, Kind::Answering, "Veltra 2 V2.1");
    fixture.configure(3, 1);
    // Released into a QPointer, which becomes null when the dialog is deleted inside the held
    // exchange.
    QPointer<ComSettings> dialog = fixture.open().release();
    // The stored type is Bluetooth. Standard is chosen, so the probe runs with Bluetooth off and
    // the stored value must come back afterwards.
    dialog->OptSpeed[0]->click();
    QVERIFY(fixture.settle());

    // The probe waits for its reply until the dialog goes.
    fixture.bank.onSend = [&](int, const QByteArray &frame) {
        // "\n" is the last frame of a probe, so the hold starts while the probe waits for its
        // reply.
        if (frame != "\n")
            return;
        fixture.holdThen([&] {
            if (how == "close")
                dialog->close();
            else if (how == "escape")
                QTest::keyClick(dialog, Qt::Key_Escape);
            else
                delete dialog;
        });
    };
    dialog->ComRead_Click();
    // Either way of going ends the wait: deletion nulls the pointer, while closing and Escape hide
    // the dialog.
    QTRY_VERIFY(dialog.isNull() || dialog->isHidden());

    // The probe ended with the dialog: the link is back and its profile restored.
    QVERIFY(!fixture.owner.busy());
    QCOMPARE(fixture.link.settings().BluetoothOn, 1);
    QVERIFY(fixture.ui.boxes.isEmpty());
    // A deleted dialog has nothing left to check.
    if (how == "delete")
        return;
    QCOMPARE(dialog->result(), int(QDialog::Rejected));
    // The probe's result never reached the dialog: no reply shown, controls still locked.
    QCOMPARE(dialog->PanelRead->text(), QString());
    // OK stays disabled: the controls locked for the probe are not released once the dialog has
    // gone.
    QVERIFY(!dialog->ComOK->isEnabled());
    QCOMPARE(fixture.link.settings().ComPortNo, 3);
    // Deleted here because release() took the dialog out of its unique_ptr.
    delete dialog;
}

void TestComSettings::closingModalDialogWhileProbeWaits()
{
    Fixture fixture;
    fixture.bank.add(3, Kind::Answering, "Veltra 2 V2.1");
    fixture.configure(3, 1);
    bool closedDuringProbe = false;
    int result = -1;
    {
        // Scoped so the dialog is destroyed before the owner and link are checked below.
        ComSettings dialog(fixture.link, fixture.owner, *fixture.settings);
        fixture.bank.onSend = [&](int, const QByteArray &frame) {
            if (frame == "\n")
                fixture.holdThen([&] { dialog.close(); });
        };
        // The steps given to the driver choose Standard, settle, then start a probe that the send
        // callback closes at its last frame. closedDuringProbe is set only after the dialog is
        // seen hidden.
        ModalDriver driver([&](QDialog &) {
            QTRY_VERIFY(!dialog.bFormLoading);
            dialog.OptSpeed[0]->click();
            QVERIFY(fixture.settle());
            dialog.ComRead->click();
            // Closed during the probe, not by the driver afterwards.
            QTRY_VERIFY(dialog.isHidden());
            closedDuringProbe = true;
        });
        // Bounds the run: if nothing closes the dialog within ten seconds, it ends with 99, which
        // fails the Rejected comparison.
        QTimer::singleShot(10000, &dialog, [&] { dialog.done(99); });
        result = dialog.exec();
        QVERIFY(closedDuringProbe);
    }
    QCOMPARE(result, int(QDialog::Rejected));
    QVERIFY(!fixture.owner.busy());
    QCOMPARE(fixture.link.settings().BluetoothOn, 1);
    QVERIFY(fixture.ui.boxes.isEmpty());
}

void TestComSettings::closingDuringSearch_data()
{
    QTest::addColumn<int>("closeOnPort");
    QTest::addColumn<QString>("how");

    // Port 2 is configured and open, so the first try is on it; port 4 is reached only in the
    // sweep.
    QTest::newRow("closed during the first try, on the open port") << 2 << "close";
    QTest::newRow("closed during the sweep") << 4 << "close";
    QTest::newRow("destroyed during the sweep") << 4 << "delete";
}

void TestComSettings::closingDuringSearch()
{
    QFETCH(int, closeOnPort);
    QFETCH(QString, how);

    Fixture fixture;
    fixture.addPorts(
        {{2, Kind::Silent, ""}, {4, Kind::Silent, ""}, {6, Kind::Answering, "MX70B5 V1.6"}});
    fixture.configure(2);
    QPointer<ComSettings> dialog = fixture.open().release();

    // At the first frame on that port the search waits until the dialog goes. The frames are
    // recorded on the owner's thread and read once it is idle.
    QList<QPair<int, QByteArray>> frames;
    qsizetype framesAtClose = -1;
    bool closing = false;
    // Runs on the owner's thread and records every frame. std::exchange lets only the first frame
    // on the chosen port start the hold; later frames are only recorded.
    fixture.bank.onSend = [&](int portNo, const QByteArray &frame) {
        frames.append({portNo, frame});
        if (portNo != closeOnPort || std::exchange(closing, true))
            return;
        fixture.holdThen([&] {
            if (how == "delete")
                delete dialog;
            else
                dialog->close();
            // Set after the dialog has gone, so the frames from this index on are those sent after
            // the closing.
            framesAtClose = frames.size();
        });
    };
    dialog->ComSearch->click();
    // Waits until act has run; the owner's idleness is checked next.
    QTRY_VERIFY(framesAtClose >= 0);

    // The search ended when the dialog went: the port it had reached is closed, the next port
    // never opened, nothing shown.
    QVERIFY(!fixture.owner.busy());
    // No port is left open, and port 6, which the search had not reached, was never opened.
    QCOMPARE(fixture.bank.openPort(), 0);
    QCOMPARE(fixture.bank.ports[6].openings, 0);
    QVERIFY(fixture.ui.boxes.isEmpty());
    if (how == "delete") {
        QVERIFY(dialog.isNull());
    } else {
        QCOMPARE(dialog->result(), int(QDialog::Rejected));
        QCOMPARE(fixture.link.settings().ComPortNo, 2);
        delete dialog;
    }

    // Nothing of the search follows on the wire: the next request's frames come right after.
    fixture.letGo();
    QObject asker;
    std::optional<QString> next;
    // A fresh request on the same owner, with asker as its context, opens port 6 and probes it.
    // The frames since the closing must be exactly its three.
    fixture.owner.request(
        &asker,
        [](Link &link) {
            Connector connector(link);
            connector.open(6, 0);
            return connector.probe();
        },
        [&](const std::optional<QString> &identity) { next = identity; });
    QVERIFY(fixture.settle());
    QCOMPARE(next, std::optional<QString>(QStringLiteral("MX70B5 V1.6")));
    const QList<QPair<int, QByteArray>> probeOf6{{6, "@"}, {6, "V\r"}, {6, "\n"}};
    QCOMPARE(frames.mid(framesAtClose), probeOf6);
}

void TestComSettings::probeQueuedBehindPoll()
{
    Fixture fixture;
    fixture.bank.add(3, Kind::Answering, "MX70B5 V1.6");
    fixture.configure(3);
    const auto dialog = fixture.open();
    DeviceWatch adapter([] { return QString(); });
    InstrumentWatch watch(fixture.owner, fixture.link, adapter);
    // One poll in this test.
    watch.setPollSeconds(3600);
    QSignalSpy placed(&watch, &InstrumentWatch::placed);

    // While the poll waits for its reply, Read is clicked.
    QList<QByteArray> frames;
    bool clicked = false;
    bool pollUnderWay = false;
    // At "#R\r", the poll's frame, the exchange is held and Read is clicked from the test's
    // thread. act then lets go itself, so the held poll goes on to its reply.
    fixture.bank.onSend = [&](int, const QByteArray &frame) {
        frames.append(frame);
        if (frame != "#R\r")
            return;
        fixture.holdThen([&] {
            // Checked at the click: the owner is busy and the watch is polling, so the probe has
            // to wait behind the poll.
            pollUnderWay = fixture.owner.busy() && watch.polling();
            dialog->ComRead->click();
            clicked = true;
            fixture.letGo();
        });
    };
    watch.start();
    QTRY_VERIFY(clicked);
    QVERIFY(pollUnderWay);
    QVERIFY(fixture.settle());

    // The probe ran after the poll's exchange, not inside it, and both got their answers.
    const QList<QByteArray> pollThenProbe{"@", "#R\r", "\n", "@", "V\r", "\n"};
    // The poll's three frames end before the probe's begin, so the probe did not run inside the
    // poll's exchange.
    QCOMPARE(frames, pollThenProbe);
    // One placed signal, from the single poll.
    QCOMPARE(placed.count(), 1);
    QCOMPARE(dialog->PanelRead->text(), QStringLiteral("MX70B5 V1.6"));
    QVERIFY(fixture.ui.boxes.isEmpty());
    QVERIFY(controlsEnabled(*dialog));
}

// Creates the application object, which qApp in holdThen relies on, and runs each slot once per
// data row.
QTEST_MAIN(TestComSettings)
#include "tst_comsettings.moc"
