/*
 * Shows the calibration record in a dialog: a filterable HistoryModel table that can be swapped
 * for a due list built in a QStandardItemModel, plus buttons that act on the single selected
 * entry. The filter widgets feed the model; selection changes and model resets rerun
 * updateEntryButtons, which reads the selected entry to enable each button and explain any
 * refusal. A worker thread checks the record's chain with its own CalibRecord and queues the
 * verdict back to the window's thread, and the destructor waits for it. Window size and column
 * widths are saved on close and before the due list replaces the history, and restored on
 * switching back.
 */
#include "historywindow.h"

#include "certificate.h"
#include "historymodel.h"
#include "labelprinting.h"
#include "portentry.h"
#include "recorddue.h"
#include "recordhistory.h"
#include "recordrelease.h"
#include "settings.h"
#include "uiservices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QThread>
#include <QVBoxLayout>

namespace {

// Style for a chain that is not intact; an intact chain clears the style back to the default.
const QString RedText = QStringLiteral("color: #b00000;");

// Default export chooser, replaceable through setExportFileChooser; an empty return means the user
// cancelled.
QString askExportFile(QWidget *parent)
{
    return QFileDialog::getSaveFileName(
        parent, HistoryWindow::tr("Export CSV"),
        QDir::home().filePath(QStringLiteral("VeltraCalibRecord.csv")),
        HistoryWindow::tr("CSV files (*.csv);;All files (*)"));
}

// Empty values show as "-", so every line of entryText has something after its label.
QString shown(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("-") : text;
}

QString shownDate(const QDate &date)
{
    return shown(dateText(date));
}

// Every field of an entry, one "label: value" line each.
QString entryText(const RecordEntry &e)
{
    // Times print in local time with the zone abbreviation; an invalid time prints "-".
    const auto local = [](const QDateTime &t) {
        return t.isValid() ? t.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss t"))
                           : QStringLiteral("-");
    };
    const QStringList lines{
        HistoryWindow::tr("Entry: %1").arg(e.id),
        HistoryWindow::tr("Certificate No.: %1").arg(shown(e.certificate)),
        HistoryWindow::tr("Started: %1").arg(local(e.startedAt)),
        HistoryWindow::tr("Finished: %1").arg(local(e.finishedAt)),
        HistoryWindow::tr("Outcome: %1").arg(outcomeShown(e.outcome)),
        HistoryWindow::tr("Detail: %1").arg(shown(e.detail)),
        HistoryWindow::tr("Serial No.: %1").arg(shown(e.serial)),
        HistoryWindow::tr("Model: %1").arg(shown(e.model)),
        HistoryWindow::tr("Firmware: %1")
            .arg(e.firmware ? QString::number(*e.firmware) : QStringLiteral("-")),
        HistoryWindow::tr("Checksum: %1").arg(shown(e.checksum)),
        HistoryWindow::tr("Calibration date before: %1").arg(shownDate(e.calibrationBefore)),
        HistoryWindow::tr("Expiration date before: %1").arg(shownDate(e.expirationBefore)),
        HistoryWindow::tr("Calibration date asked: %1").arg(shownDate(e.calibrationAsked)),
        HistoryWindow::tr("Expiration date asked: %1").arg(shownDate(e.expirationAsked)),
        HistoryWindow::tr("Calibration date read back: %1").arg(shownDate(e.calibrationReadBack)),
        HistoryWindow::tr("Expiration date read back: %1").arg(shownDate(e.expirationReadBack)),
        HistoryWindow::tr("Technician: %1").arg(shown(e.technician)),
        HistoryWindow::tr("Account: %1").arg(shown(e.account)),
        HistoryWindow::tr("Reference: %1").arg(shown(e.reference)),
        HistoryWindow::tr("Bench: %1").arg(shown(e.host)),
        HistoryWindow::tr("Port: %1 %2")
            .arg(e.port ? portName(*e.port) : QString(), e.device)
            .trimmed(),
        HistoryWindow::tr("Written with: %1 %2").arg(sourceShown(e.source), e.programVersion),
        HistoryWindow::tr("Hash: %1").arg(shown(e.hash)),
        HistoryWindow::tr("Release: %1").arg(releaseText(e)),
    };
    return lines.join(u'\n');
}

} // namespace

// The chain check starts last; its verdict is queued to this window's thread, so showVerdict runs
// from the event loop and never during construction.
HistoryWindow::HistoryWindow(Settings &settings, QWidget *parent)
    : QDialog(parent),
      m_settings(settings),
      m_record(settings.record()),
      m_chooseFile(askExportFile)
{
    setWindowTitle(tr("History"));
    resize(1160, 560);

    auto *filterLabel = new QLabel(tr("Serial No. :"), this);
    TextSerial = new QLineEdit(this);
    TextSerial->setClearButtonEnabled(true);
    TextSerial->setPlaceholderText(tr("all instruments"));
    filterLabel->setBuddy(TextSerial);
    auto *outcomeLabel = new QLabel(tr("Outcome :"), this);
    ComboOutcome = new QComboBox(this);
    ComboOutcome->addItem(tr("all outcomes"));
    // Each outcome item carries its RecordOutcome as int data; the first item carries none, which
    // the currentIndexChanged handler reads as no outcome filter.
    for (const RecordOutcome outcome :
         {RecordOutcome::Verified, RecordOutcome::Mismatch, RecordOutcome::Failed,
          RecordOutcome::Refused, RecordOutcome::Interrupted})
        ComboOutcome->addItem(outcomeShown(outcome), int(outcome));
    outcomeLabel->setBuddy(ComboOutcome);
    CheckDue = new QCheckBox(tr("&Due within"), this);
    SpinDueDays = new QSpinBox(this);
    SpinDueDays->setRange(0, 3650);
    SpinDueDays->setValue(30);
    auto *daysLabel = new QLabel(tr("days"), this);
    ComExport = new QPushButton(tr("&Export CSV..."), this);
    ComLabel = new QPushButton(tr("Print &Label..."), this);
    ComCertificate = new QPushButton(tr("&Certificate..."), this);
    ComRelease = new QPushButton(tr("&Release..."), this);
    ComClose = new QPushButton(tr("Close"), this);
    LabelMessage = new QLabel(this);
    LabelMessage->setWordWrap(true);
    LabelMessage->setTextInteractionFlags(Qt::TextSelectableByMouse);
    LabelMessage->hide();
    LabelChain = new QLabel(tr("Chain: being checked..."), this);
    LabelChain->setTextInteractionFlags(Qt::TextSelectableByMouse);

    m_model = new HistoryModel(m_record, this);
    // Seven columns, matching the header labels below and the seven texts showDue puts in each due
    // row.
    m_dueModel = new QStandardItemModel(0, 7, this);
    m_dueModel->setHorizontalHeaderLabels({tr("Serial No."), tr("Model"), tr("Calibration date"),
                                           tr("Expiration date"), tr("Days left"),
                                           tr("Certificate No."), tr("Technician")});
    TableRecord = new QTableView(this);
    // setTableModel also connects the new selection model to updateEntryButtons, so swapping
    // models must go through it rather than setModel.
    setTableModel(m_model);
    TableRecord->setSelectionBehavior(QAbstractItemView::SelectRows);
    TableRecord->setSelectionMode(QAbstractItemView::SingleSelection);
    TableRecord->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TableRecord->setWordWrap(false);
    TableRecord->verticalHeader()->hide();
    // Fixed row heights: the view never measures rows it does not show.
    TableRecord->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    TableRecord->horizontalHeader()->setStretchLastSection(true);
    connect(m_model, &HistoryModel::readFailed, this, &HistoryWindow::showMessage);
    // A reset from a new filter or sort hides the previous error message and reevaluates the
    // buttons, since the old selection no longer applies.
    connect(m_model, &QAbstractItemModel::modelReset, LabelMessage, &QLabel::hide);
    connect(m_model, &QAbstractItemModel::modelReset, this, &HistoryWindow::updateEntryButtons);
    // Turning sorting on reads the first page, newest first.
    TableRecord->horizontalHeader()->setSortIndicator(HistoryModel::Time, Qt::DescendingOrder);
    TableRecord->setSortingEnabled(true);
    fitColumns();

    auto *top = new QHBoxLayout;
    top->addWidget(filterLabel);
    top->addWidget(TextSerial, 1);
    top->addSpacing(12);
    top->addWidget(outcomeLabel);
    top->addWidget(ComboOutcome);
    top->addStretch(1);
    top->addWidget(CheckDue);
    top->addWidget(SpinDueDays);
    top->addWidget(daysLabel);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(ComExport);
    bottom->addWidget(ComLabel);
    bottom->addWidget(ComCertificate);
    bottom->addWidget(ComRelease);
    bottom->addWidget(LabelChain, 1);
    bottom->addWidget(ComClose);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(LabelMessage);
    layout->addWidget(TableRecord, 1);
    layout->addLayout(bottom);

    connect(TextSerial, &QLineEdit::textChanged, this,
            [this](const QString &text) { m_model->setSerialFilter(text.trimmed()); });
    connect(ComboOutcome, &QComboBox::currentIndexChanged, this, [this] {
        const QVariant outcome = ComboOutcome->currentData();
        m_model->setOutcomeFilter(outcome.isValid()
                                      ? std::optional<RecordOutcome>(RecordOutcome(outcome.toInt()))
                                      : std::nullopt);
    });
    connect(CheckDue, &QCheckBox::toggled, this, &HistoryWindow::showDue);
    // A new day count only rebuilds the due list while that list is showing.
    connect(SpinDueDays, &QSpinBox::valueChanged, this, [this] {
        if (CheckDue->isChecked())
            showDue();
    });
    // Details open only in the history view: rows of the due list do not map to HistoryModel rows.
    connect(TableRecord, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        if (TableRecord->model() == m_model)
            showEntry(index.row());
    });
    connect(ComExport, &QPushButton::clicked, this, &HistoryWindow::ComExport_Click);
    connect(ComLabel, &QPushButton::clicked, this, &HistoryWindow::ComLabel_Click);
    connect(ComCertificate, &QPushButton::clicked, this, &HistoryWindow::ComCertificate_Click);
    connect(ComRelease, &QPushButton::clicked, this, &HistoryWindow::ComRelease_Click);
    connect(ComClose, &QPushButton::clicked, this, &QDialog::accept);
    // Saved widths override the ones fitColumns measured, but only when their count matches the
    // model's columns.
    restoreSizes();

    // The worker builds its own CalibRecord from a copy of the record settings and so never
    // touches m_record; it captures this only to queue showVerdict onto the window's thread.
    m_verifier.reset(QThread::create([this, recordSettings = settings.record()] {
        CalibRecord record(recordSettings);
        const ChainVerdict verdict = verifyChain(record);
        QMetaObject::invokeMethod(
            this, [this, verdict] { showVerdict(verdict); }, Qt::QueuedConnection);
    }));
    m_verifier->start();
}

HistoryWindow::~HistoryWindow()
{
    // Waiting first means the worker has finished before any member goes; the wait has no timeout,
    // so destruction blocks until the chain check ends.
    m_verifier->wait();
    // Children go after the members: the model, which reads through m_record, must go first.
    delete m_model;
}

// Replaces the function ComExport_Click asks for a path; it receives this window as parent and
// returns an empty string to cancel.
void HistoryWindow::setExportFileChooser(std::function<QString(QWidget *)> chooser)
{
    m_chooseFile = std::move(chooser);
}

void HistoryWindow::fitColumns()
{
    TableRecord->resizeColumnsToContents();
}

// Stored values of the wrong shape are ignored: the size must hold exactly width and height, and
// the columns exactly ColumnCount widths, so a changed column set keeps the fitted widths.
void HistoryWindow::restoreSizes()
{
    const HistorySizes &sizes = m_settings.history();
    if (const QList<int> &size = sizes.size; size.size() == 2)
        resize(size[0], size[1]);
    const QList<int> &widths = sizes.columns;
    if (widths.size() == HistoryModel::ColumnCount) {
        for (int column = 0; column < HistoryModel::ColumnCount; ++column)
            TableRecord->setColumnWidth(column, widths[column]);
    }
}

// The window size is always taken; column widths are taken only while the history model is
// showing.
void HistoryWindow::keepSizes()
{
    HistorySizes sizes{{width(), height()}, {}};
    // The due list has columns of its own: the history's stay as they were.
    if (TableRecord->model() == m_model) {
        for (int column = 0; column < HistoryModel::ColumnCount; ++column)
            sizes.columns << TableRecord->columnWidth(column);
    }
    m_settings.storeHistorySizes(sizes);
}

// Close, Escape and the window's close button all end in done, so sizes are stored on every way
// out.
void HistoryWindow::done(int result)
{
    keepSizes();
    QDialog::done(result);
}

void HistoryWindow::showMessage(const QString &text)
{
    LabelMessage->setText(text);
    LabelMessage->show();
}

void HistoryWindow::showVerdict(const ChainVerdict &verdict)
{
    // Runs on the window's thread from the queued call; m_verdict being set is what waitForVerdict
    // and showEntry test for.
    m_verdict = verdict;
    LabelChain->setText(tr("Chain: ") + verdict.text());
    LabelChain->setStyleSheet(verdict.kind == ChainVerdict::Kind::Intact ? QString() : RedText);
}

// Waits for the verdict to be delivered, not merely for the thread to end: the thread's last act
// only queues showVerdict, so events must be processed before m_verdict is set. Each round waits
// up to 20 ms on the thread and then runs pending events; false means deadlineMs ran out first.
bool HistoryWindow::waitForVerdict(int deadlineMs)
{
    const QDeadlineTimer deadline(deadlineMs);
    while (!m_verdict && !deadline.hasExpired()) {
        m_verifier->wait(QDeadlineTimer(20));
        QCoreApplication::processEvents();
    }
    return m_verdict.has_value();
}

void HistoryWindow::showDue()
{
    // Filtering and export apply only to HistoryModel, so they are switched off while the due list
    // is showing.
    const bool due = CheckDue->isChecked();
    TextSerial->setEnabled(!due);
    ComboOutcome->setEnabled(!due);
    ComExport->setEnabled(!due);
    if (!due) {
        setTableModel(m_model);
        restoreSizes();
        return;
    }
    // Must come before setTableModel swaps the models, or the history's column widths would not be
    // taken.
    keepSizes();
    QList<DueEntry> entries;
    // The due list is rebuilt from scratch on each call, so a new day count or date replaces every
    // row.
    m_dueModel->removeRows(0, m_dueModel->rowCount());
    // A failed read shows the record's error, and the loop below still shows whatever entries
    // holds.
    if (!dueEntries(m_record, QDate::currentDate(), SpinDueDays->value(), entries))
        showMessage(m_record.errorText());
    for (const DueEntry &entry : entries) {
        const RecordEntry &e = entry.entry;
        // A negative count becomes a translated plural, so -3 gives "expired 3 days ago"; zero and
        // above show the plain number.
        const QString days = entry.daysLeft < 0
            ? tr("expired %n days ago", nullptr, int(-entry.daysLeft))
            : QString::number(entry.daysLeft);
        QList<QStandardItem *> row;
        for (const QString &text :
             {e.serial, e.model, dateText(e.calibrationAsked), dateText(e.expirationAsked), days,
              e.certificate, e.technician}) {
            auto *item = new QStandardItem(text);
            item->setToolTip(text);
            // Expired rows use the same dark red as RedText.
            if (entry.daysLeft < 0)
                item->setForeground(QColor(0xb0, 0, 0));
            row << item;
        }
        m_dueModel->appendRow(row);
    }
    setTableModel(m_dueModel);
    fitColumns();
}

void HistoryWindow::setTableModel(QAbstractItemModel *model)
{
    TableRecord->setModel(model);
    // A new model comes with a new selection model.
    connect(TableRecord->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &HistoryWindow::updateEntryButtons);
    // The buttons follow the new model at once: on the due list selectedRow is empty, so every
    // entry button goes off.
    updateEntryButtons();
}

std::optional<int> HistoryWindow::selectedRow() const
{
    // Only history rows count; since selection is by rows, the Outcome cell stands for the whole
    // row, and anything other than exactly one selected row gives none.
    if (TableRecord->model() != m_model)
        return std::nullopt;
    const QModelIndexList rows = TableRecord->selectionModel()->selectedRows(HistoryModel::Outcome);
    if (rows.size() != 1)
        return std::nullopt;
    return rows.first().row();
}

std::optional<int> HistoryWindow::selectedVerifiedRow() const
{
    const std::optional<int> row = selectedRow();
    // Compares the shown text with outcomeShown(Verified), so the Outcome column must display
    // exactly that text for a row to count as verified.
    if (!row
        || m_model->index(*row, HistoryModel::Outcome).data()
            != outcomeShown(RecordOutcome::Verified))
        return std::nullopt;
    return row;
}

std::optional<RecordEntry> HistoryWindow::selectedVerifiedEntry()
{
    const std::optional<int> row = selectedVerifiedRow();
    return row ? entryOfRow(*row) : std::nullopt;
}

// Reads the full entry by the row's id; on failure tells the user, with the record's error or that
// the entry is gone when there is no error, so callers only need to check for nullopt.
std::optional<RecordEntry> HistoryWindow::entryOfRow(int row)
{
    std::optional<RecordEntry> entry = readEntry(m_record, m_model->entryId(row));
    if (!entry)
        msgBox(m_record.errorText().isEmpty() ? tr("This entry is no longer there.")
                                              : m_record.errorText(),
               MsgButtons::Ok, MsgIcon::Stop, windowTitle());
    return entry;
}

void HistoryWindow::updateEntryButtons()
{
    // The label button needs only a verified row, while the certificate and release buttons also
    // ask their refusal functions about the entry that was read.
    const bool verified = selectedVerifiedRow().has_value();
    ComLabel->setEnabled(verified);
    const std::optional<int> row = selectedRow();
    // readEntry shows no message box, unlike entryOfRow, because this runs on every selection
    // change and reset.
    const std::optional<RecordEntry> entry =
        row ? readEntry(m_record, m_model->entryId(*row)) : std::nullopt;
    // Each button says why it is off: its tooltip is the refusal, empty when it is on.
    const QString noEntry = tr("Select an entry of the history first.");
    // The certificate refusal goes no entry first, then the entry's own certificate rules when
    // verified, and otherwise the not-verified message.
    const QString certificateWhy = !entry ? noEntry
        : verified                        ? certificateRefusal(*entry, m_settings.label())
                                          : tr("Only a verified calibration gets a certificate.");
    ComCertificate->setEnabled(certificateWhy.isEmpty());
    ComCertificate->setToolTip(certificateWhy);
    const QString releaseWhy = entry ? releaseRefusal(*entry, Releaser::thisAccount()) : noEntry;
    ComRelease->setEnabled(releaseWhy.isEmpty());
    ComRelease->setToolTip(releaseWhy);
}

void HistoryWindow::ComRelease_Click()
{
    const std::optional<int> row = selectedRow();
    const std::optional<RecordEntry> entry = row ? entryOfRow(*row) : std::nullopt;
    if (!entry)
        return;
    const Releaser me = Releaser::thisAccount();
    // The writer is named by the technician, or by the account when no technician was recorded.
    const QString question =
        tr("Release entry %1 (certificate %2, serial number %3, written by %4) as %5?\n\nThe "
           "release is kept in the calibration record and cannot be undone.")
            .arg(QString::number(entry->id), entry->certificate, entry->serial,
                 entry->technician.isEmpty() ? entry->account : entry->technician, me.name);
    if (msgBox(question, MsgButtons::YesNo, MsgIcon::Question, windowTitle()) != MsgResult::Yes)
        return;
    RecordEntry released;
    // On success the message uses the entry release returned, so it shows the releaser that was
    // stored.
    if (m_record.release(entry->id, me, QDateTime::currentDateTimeUtc(), released)
        == CalibRecord::Release::Done)
        showMessage(tr("Entry %1 released by %2.").arg(released.id).arg(released.releasedBy));
    else
        msgBox(m_record.errorText(), MsgButtons::Ok, MsgIcon::Stop, windowTitle());
    // The entry may now be released, so every button's refusal is computed again.
    updateEntryButtons();
}

void HistoryWindow::ComLabel_Click()
{
    const std::optional<RecordEntry> entry = selectedVerifiedEntry();
    if (!entry)
        return;
    const LabelPrint printed =
        printEntryLabel(*entry, m_settings.label(), AskPrinter::WhenNoneSet, this);
    // A sent label shows its text in the message line, a failure with text opens an error box, and
    // an empty text shows nothing.
    if (printed.sent)
        showMessage(printed.text);
    else if (!printed.text.isEmpty())
        msgBox(printed.text, MsgButtons::Ok, MsgIcon::Stop, windowTitle());
}

void HistoryWindow::ComCertificate_Click()
{
    // Does nothing unless the selection is a verified entry that can still be read.
    if (const std::optional<RecordEntry> entry = selectedVerifiedEntry())
        saveEntryCertificate(*entry, m_settings.label(), this);
}

void HistoryWindow::showEntry(int row)
{
    const std::optional<RecordEntry> entry = entryOfRow(row);
    if (!entry)
        return;
    // The verdict of the walk if it is done; this entry's own place in the chain otherwise.
    QString chain = m_verdict ? m_verdict->text() : tr("being checked");
    // Only a Broken verdict naming this entry's id marks the entry itself; any other entry gets
    // the overall verdict text.
    if (m_verdict && m_verdict->kind == ChainVerdict::Kind::Broken && m_verdict->id == entry->id)
        chain = tr("this entry breaks it: ") + chain;
    msgBox(entryText(*entry) + tr("\n\nChain: ") + chain, MsgButtons::Ok, MsgIcon::Information,
           windowTitle());
}

void HistoryWindow::ComExport_Click()
{
    const QString path = m_chooseFile(this);
    if (path.isEmpty())
        return;
    // A failed export leaves no half-written file: the old file stays until the new one is whole.
    QSaveFile file(path);
    // Each step runs only if the one before it succeeded; writeCsv exports with the model's
    // current filter.
    const bool exported = file.open(QIODevice::WriteOnly)
        && writeCsv(m_record, m_model->filter(), file) && file.commit();
    if (!exported) {
        // The file's own error is shown when it has one; otherwise the failure came from writeCsv,
        // and the record's error explains it.
        const QString reason =
            file.error() != QFileDevice::NoError ? file.errorString() : m_record.errorText();
        msgBox(tr("The record could not be exported to %1.\n\n%2")
                   .arg(QDir::toNativeSeparators(path), reason),
               MsgButtons::Ok, MsgIcon::Stop);
    }
}
