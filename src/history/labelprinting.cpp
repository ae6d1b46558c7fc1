/*
 * Prints or saves the label of a verified entry and saves its certificate as a PDF file.
 * printEntryLabel takes the queue from the label settings or, when none is set and asking is
 * allowed, from a print dialog that may choose a PDF file instead; it then builds the label's
 * fields and either writes the PDF or sends them to the queue, and returns the outcome as a status
 * text. saveEntryCertificate asks a save dialog for the file and writes the certificate dated
 * today, showing a failure in a box.
 */
#include "labelprinting.h"

#include "certificate.h"
#include "labelqueue.h"
#include "labelrenderer.h"
#include "labelsettings.h"
#include "uiservices.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QPrintDialog>
#include <QPrinter>

namespace {

// Holds no data; it only gives tr() a translation context for the texts of this file.
class LabelPrinting
{
    Q_DECLARE_TR_FUNCTIONS(LabelPrinting)
};

// The queue or PDF file chosen in the print dialog; empty both when the user cancelled.
struct PrintTarget
{
    QString queue;
    QString file;
};

PrintTarget askPrintTarget(const QSizeF &sizeMm, QWidget *parent)
{
    QPrinter printer;
    // ExactMatch keeps the label's own size in millimetres instead of the nearest standard paper
    // size.
    printer.setPageSize(QPageSize(sizeMm, QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
    printer.setFullPage(true);
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(LabelPrinting::tr("Print Label"));
    // Offers printing to a file besides the queues, so the user may choose a PDF file.
    dialog.setOptions(QAbstractPrintDialog::PrintToFile);
    ui().showDialog(dialog);
    if (dialog.result() != QDialog::Accepted)
        return {};
    // At most one of the two fields is set: a file for PDF output, otherwise the chosen queue's
    // name.
    if (printer.outputFormat() == QPrinter::PdfFormat)
        return {QString(), printer.outputFileName()};
    return {printer.printerName(), QString()};
}

} // namespace

LabelPrint printEntryLabel(const RecordEntry &entry, const LabelSettings &settings, AskPrinter ask,
                           QWidget *parent)
{
    // The file starts empty, so a printer set in the settings always sends to that queue.
    PrintTarget target{settings.printer, QString()};
    if (target.queue.isEmpty()) {
        if (ask == AskPrinter::Never)
            return {false,
                    LabelPrinting::tr("No label printed: no printer is set (Printer in "
                                      "section [Label] of the settings file).")};
        target = askPrintTarget(settings.sizeMm, parent);
    }
    const QList<LabelField> fields = labelFields(entry, settings.lab);
    QString error;
    if (!target.file.isEmpty()) {
        if (!writeLabelPdf(target.file, settings.sizeMm, fields, error))
            return {false, LabelPrinting::tr("The label was not saved: %1").arg(error)};
        return {true,
                LabelPrinting::tr("Label %1 saved as %2.")
                    .arg(entry.certificate, QDir::toNativeSeparators(target.file))};
    }
    // Reached with neither queue nor file only when the dialog was cancelled; the default result
    // (not sent, empty text) tells the caller so.
    if (target.queue.isEmpty())
        return {};
    const std::optional<int> job =
        sendLabel(target.queue, settings.sizeMm, fields, labelTitle(entry), error);
    if (!job)
        return {false, LabelPrinting::tr("The label was not printed: %1").arg(error)};
    return {true,
            LabelPrinting::tr("Label %1 sent to %2 (job %3).")
                .arg(entry.certificate, target.queue, QString::number(*job))};
}

bool saveEntryCertificate(const RecordEntry &entry, const LabelSettings &settings, QWidget *parent)
{
    QFileDialog dialog(parent, LabelPrinting::tr("Save Certificate"),
                       QDir::home().filePath(entry.certificate + QStringLiteral(".pdf")),
                       LabelPrinting::tr("PDF files (*.pdf);;All files (*)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    ui().showDialog(dialog);
    const QStringList files = dialog.selectedFiles();
    // Both are checked, as an accepted dialog is not relied on to have a file.
    if (dialog.result() != QDialog::Accepted || files.isEmpty())
        return false;
    QString error;
    if (writeCertificatePdf(files.first(), entry, settings, QDate::currentDate(), error))
        return true;
    msgBox(LabelPrinting::tr("The certificate was not saved.\n\n%1").arg(error), MsgButtons::Ok,
           MsgIcon::Stop, LabelPrinting::tr("Save Certificate"));
    return false;
}
