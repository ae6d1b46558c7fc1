#pragma once
// The port settings dialog: choose the serial port and the connection type, probe one port or
// search all of them for an instrument, and store the choice.
//
// Contract:
// - The dialog has no serial control of its own: it works on the link's Comm1, so choosing an
//   entry opens that port at once, and the port stays open when the dialog closes.
// - Every step that opens a port or talks to the instrument is a request to the window's
//   InstrumentOwner; the handler returns at once and goes on when the result comes, the
//   controls locked meanwhile. The dialog touches the link itself only while no request runs.
// - Closing or destroying the dialog stops its requests at once (InstrumentOwner::stop): a
//   request that runs ends within a slice and no result of the dialog's comes any more. A search
//   stopped so closes the port it had reached.
// - Only OK changes the link's connection settings and the settings file. A probe on "Standard"
//   asks the link for the standard limits through a Link::ScopedProfile.
// - Message boxes go through ui().

#include <QDialog>

#include <functional>

class InstrumentOwner;
class Link;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTimer;
class Settings;

class ComSettings : public QDialog
{
    Q_OBJECT
public:
    // The link must be the owner's. OK stores the port and the connection type through settings.
    ComSettings(Link &link, InstrumentOwner &owner, Settings &settings, QWidget *parent = nullptr);
    ~ComSettings() override;

    // Controls. OptSpeed has no element 1.
    QLabel *Panel1 = nullptr;
    QGroupBox *Frame3 = nullptr;
    QRadioButton *OptSpeed[3] = {};
    QGroupBox *Frame1 = nullptr;
    QComboBox *Combo1 = nullptr;
    QGroupBox *Frame2 = nullptr;
    QPushButton *ComRead = nullptr;
    QPushButton *ComSearch = nullptr;
    QLabel *PanelRead = nullptr;
    QPushButton *ComOK = nullptr;
    QTimer *TimerStart = nullptr;

    // Form state.
    qint16 bFormLoading = 0;
    // Set when the dialog closes.
    qint16 bUnloaded = 0;
    qint16 nSpeedIndex = 0;
    // Set while OptSpeed_Click runs, so a second click that arrives meanwhile is dropped.
    qint16 bOptBusy = 0;

    // Routines.
    void ShowSelPort();
    void FillComPorts();
    void InitBlueTooth(bool bFlag);
    void EnableMenue(bool bFlag);
    // Opens the selected port (with WhenClosed only when no port is open) and then calls `then`
    // with True (-1) when that failed, False (0) otherwise.
    enum class OpenWhen { Always, WhenClosed };
    void ReOpenComPort(OpenWhen when, const std::function<void(qint16 failed)> &then);

    // Handlers.
    void Form_Load();
    void TimerStart_Timer();
    void Combo1_Click();
    void OptSpeed_Click(int Index);
    void ComRead_Click();
    void ComSearch_Click();
    void ComOK_Click();

    void done(int result) override;

    static QString portEntryText(qint16 portNo);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildForm();
    void setPanel1(const QColor &color, const QString &caption);
    // Panel1's busy look (cyan) with a progress caption.
    void showBusy(const QString &caption);
    void addPortEntry(qint16 portNo);
    // Lists the ports anew after devices came or went, the selection kept where it is present.
    void followPorts();
    static void showInvalidSelection();
    qint16 selectedPortNo() const;
    qint16 connectionType() const;
    // The steps of the start-up sequence and of the actions after a request has ended.
    void endStartUp();
    void probeOpenPort();
    void searchFromSelection();
    void storeChoice();

    Link &m_link;
    InstrumentOwner &m_owner;
    Settings &m_settings;
    bool m_loaded = false;
    // The configured port's device, as last seen while no request had the link.
    QString m_watchedPath;
};
