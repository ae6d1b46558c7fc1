#pragma once
// The main window: the read-out of the instrument, the controls that write the calibration date,
// the menus, the start-up connection and the shutdown question.
//
// Contract:
// - frmVeltra owns the Link built on the serial control and the clock it is given; neither is
//   owned and both must outlive the window. Every time limit of the window and of the port
//   dialog it opens is kept on that clock.
// - The start, "&Read", the write's steps and the bench polls are requests to the
//   InstrumentOwner, which runs them on its own thread. The window answers the user meanwhile
//   and goes on when the result comes; a click during a request is a request queued behind it.
//   Questions and boxes between the steps of an operation are asked on the window's thread,
//   between its requests.
// - The bench and the adapter's plugging are the BenchSession's; the window shows its events.
// - An operation holds the window's lock (lockWindow()) from its first step to its last: the
//   window is locked with EnableMenue(false) while the lock lives and unlocked when the last
//   step lets go of it, in every outcome. A read that an operation runs (after the start's
//   connection, after a write) shares its lock.
// - The rules of reading live in the calibration core, those of a write in the write session
//   (shared with veltra-calib); the handlers turn their outcomes into the message boxes.
// - Closing the window asks "Terminate program ?". Yes closes the port and ends the process at
//   once through the end-program function (replaceable for tests), wherever the question came
//   from; No keeps the window and the open port.
// - Message boxes and the dialogs the window opens go through ui().

#include "benchsession.h"
#include "calibrationcore.h"
#include "connector.h"
#include "instrumentowner.h"
#include "link.h"
#include "readout.h"
#include "recordentry.h"
#include "settings.h"
#include "writesession.h"

#include <QColor>
#include <QDate>
#include <QMainWindow>

#include <functional>
#include <memory>
#include <optional>

struct BenchSettings;
struct DateRequest;
class QAction;
class QCheckBox;
class QDateEdit;
class QFrame;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QTimer;

class frmVeltra : public QMainWindow
{
    Q_OBJECT
public:
    // settingsFile: the program's settings file; the password file lives beside it.
    frmVeltra(const QString &settingsFile, SerialControl &comm,
              const Clock &clock = SystemClock::instance(), QWidget *parent = nullptr);
    ~frmVeltra() override;

    Link &link() { return m_link; }
    InstrumentOwner &owner() { return m_owner; }
    // The settings file, read by InitProgram; the dialogs the window opens are handed it.
    Settings &settings() { return m_settings; }

    // Locks the window while it lives.
    class MenuLock
    {
    public:
        explicit MenuLock(frmVeltra &window);
        ~MenuLock();
        MenuLock(const MenuLock &) = delete;
        MenuLock &operator=(const MenuLock &) = delete;

    private:
        frmVeltra &m_window;
    };
    // Shared by the steps of one operation.
    using WindowLock = std::shared_ptr<const MenuLock>;
    // The running operation's lock, or a new one when none runs.
    WindowLock lockWindow();
    // An operation holds the window.
    bool locked() const { return !m_lock.expired(); }

    // Background of the read-out's value fields.
    static inline const QColor ValueBackground{0x80, 0xff, 0xff};
    static inline const QColor ExpiredText{0xb0, 0x00, 0x00};
    // The window's caption before a read and when no instrument is on the adapter.
    static QString designCaption() { return tr("Veltra Set Calib Date"); }

    // 1 while a write without a password set shows the notice about it ([Appl] ShowInfoPswMsg).
    qint16 showInfoPswMsg() const { return ShowInfoPswMsg; }
    void setShowInfoPswMsg(qint16 show) { ShowInfoPswMsg = show; }
    // Months from the calibration date to the expiration date the picker offers.
    qint16 validMonthOfCalib() const { return ValidMonthOfCalib; }
    // The port the start asked first.
    qint16 startComPort() const { return StartComPort; }

private:
    // The form's parts and the window's variables are its own; each part carries its member's
    // name as its object name (frmveltraform.cpp).

    // Controls.
    QGroupBox *Frame1 = nullptr;
    QLabel *PanelSerialNo = nullptr;
    QLabel *LabelSerialNo = nullptr;
    QLabel *PanelVer = nullptr;
    QLabel *LabelVer = nullptr;
    QLabel *PanelBatt = nullptr;
    QLabel *LabelBatt = nullptr;
    QLabel *PanelCheckSum = nullptr;
    QLabel *LabelCheckSum = nullptr;
    QLabel *Label1[4] = {};
    QLabel *LabelCalDate[2] = {};
    // "expired" or "due in N days" below the expiration date, in red.
    QLabel *LabelExpiry = nullptr;
    QPushButton *ComRead = nullptr;
    QGroupBox *Frame2 = nullptr;
    QDateEdit *DTPicker1[2] = {};
    QCheckBox *CheckStatus = nullptr;
    QPushButton *ComChange = nullptr;
    QFrame *PictureWait = nullptr;
    QLabel *PanelWait = nullptr;
    QTimer *TimerStart = nullptr;

    // Menus.
    QMenu *mnuFile = nullptr;
    QAction *mnuHistory = nullptr;
    QAction *mnuPrintLabel = nullptr;
    QAction *mnuExit = nullptr;
    QMenu *mnuFunctions = nullptr;
    QAction *mnuSettings = nullptr;
    QMenu *mnuOptions = nullptr;
    QAction *mnuSetPassword = nullptr;
    QAction *mnuBenchMode = nullptr;
    QMenu *mnuInf = nullptr;
    QAction *mnuAbout = nullptr;

    // Window variables.
    qint16 ValidMonthOfCalib = 0;
    QString CalibDateText[2];
    qint16 StartComPort = 0;
    qint16 ShowInfoPswMsg = 1;

public:
    // Start-up and shutdown.
    void Form_Load();
    void InitProgram();
    void EnableMenue(bool xFlag);
    void Form_Unload(bool &Cancel);

    // Handlers.
    void mnuHistory_Click();
    // The label of the last verified write of this run.
    void mnuPrintLabel_Click();
    void mnuExit_Click();
    void mnuAbout_Click();
    void mnuSettings_Click();
    void mnuSetPassword_Click();
    void TimerStart_Timer();
    void ComRead_Click();
    void CheckStatus_Click(int Value);
    void ComChange_Click();
    void mnuBenchMode_Click(bool checked);

    // The password is asked until the first write passes it.
    WriteGate &writeGate() { return m_writeSession.gate(); }
    // The instrument the read-out shows.
    const ReadOut &shownInstrument() const { return m_shown; }

    // Ends the process after "Terminate program ?" was answered Yes and the port was closed.
    // The default ends it at once, without returning to any caller that waits for the instrument.
    void setEndProgram(std::function<void()> endProgram);
    // The date Form_Load presets the pickers from.
    void setToday(std::function<QDate()> today);

    // Follows the configured port's device anew (after the port changed).
    void watchConfiguredPort();

    // Bench mode: while the window is idle the instrument on the adapter is asked for its serial
    // number at every poll; another instrument is read at once, none clears the read-out.
    InstrumentWatch &instrumentWatch() { return m_bench.watch(); }

    // Closes the port and ends the process through the end-program function, without a question
    // (the "Terminate program ?" Yes path, and a request to end from outside).
    void closePortAndEnd();

    // Restores the window when minimized and brings it to the front (a second start asked).
    void bringToFront();

signals:
    // The operation that held the window has ended, its last box included.
    void unlocked();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildForm();
    // Shows a text in the wait panel and repaints it at once (the thread stays busy afterwards).
    void setPanelWaitText(const QString &text);
    // "&Read" as a request; `then` follows in every outcome, while `lock` still holds the window.
    void readInstrument(WindowLock lock, std::function<void()> then);
    // What a read brought, shown; boxes for what failed.
    void showRead(const Outcome &identified, const Outcome &dated, const DateWords &words);
    void showReadOut(const ReadOut &readOut);
    void showCalibDate(int index, const std::optional<QDate> &date);
    void showChecksum(const std::optional<QString> &checksum);
    void showExpiry(const std::optional<qint64> &daysLeft);
    // The user asked for an expiration date: the box is ticked and the instrument offers one.
    bool expirationChosen() const;
    // The dates the pickers ask for: the expiration date only when chosen.
    DateRequest askedDates() const;
    void setPickerPreset(QDateEdit *picker, const QDate &date);
    // After a write: a verified one that the record holds gets its label, printed at once with
    // [Bench] PrintLabel=1 and offered by "Print &Label..." until another verified write.
    void labelWrite(const RecordEntry &entry, const QString &recordError);
    // The write's questions and boxes (calibwrite.cpp).
    class WriteBoxes;
    // Locks the window and asks whether to write.
    bool SetCalibDate();
    void writeFinished(const WriteResult &result);
    // The steps of the start after the configured port was asked (TimerStart_Timer).
    void offerSearch(const PortDiagnosis &configuredFailure);
    void searchFailed(const Connector::SearchResult &search);
    void finishStart(int foundPortNo);
    void endStart();
    // The configured port's adapter went away (the port is closed: the read-out is greyed) or
    // came back (the port was opened again: it is read as "&Read" would).
    void adapterUnplugged();
    void adapterPlugged();
    // The two presets of the date pickers from today: the calibration date today, the expiration
    // date ValidMonthOfCalib months later.
    void presetDatePickers();
    void clearReadOut();
    void followBench();
    // Polls wait while an operation holds the window or a box or dialog waits for the user.
    bool benchIdle() const;
    void applyBenchSettings(const BenchSettings &settings);
    void setBenchMode(bool on);
    void instrumentPlaced(const QString &serialNo);
    void instrumentRemoved();
    void noteVerifiedWrite(const WriteResult &result);

    Settings m_settings;
    Link m_link;
    // Goes before the link: a request that runs is stopped before the link goes away.
    InstrumentOwner m_owner{m_link};
    CalibrationCore m_core{m_link};
    std::weak_ptr<const MenuLock> m_lock;
    WindowLock m_startLock;
    // Held from the write's last question to its verdict.
    WindowLock m_writeLock;
    ReadOut m_shown;
    std::unique_ptr<WriteBoxes> m_writeBoxes;
    WriteSession m_writeSession;
    BenchSession m_bench{m_link, m_owner};
    std::function<void()> m_endProgram;
    std::function<QDate()> m_today;
    std::optional<RecordEntry> m_labelEntry;
};
