// Saving the shown history table as a PDF file: the table's model is
// written as an HTML table into a rich-text document, which is printed to
// a PDF file that the operator names. Every text of the table and the
// heading is escaped: the report shows the table's text exactly, never
// markup that came with it from the service. A file that cannot be
// written is told to the operator, with its path, and a report saved
// under that name before stays as it was.

#include "logdialog.h"
#include "clientlog.h"
#include "ui_LogDialog.h"

#include "dialogrunner.h"
#include "messageboxes.h"
#include "signin.h"

#include <QAbstractItemModel>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextDocument>

#include <memory>

namespace {
const QString StyleBorder = QStringLiteral("border: 1px solid black; border-collapse: collapse;");
const QString StyleCellSpacing = QStringLiteral("padding: 5px 15px 5px 15px;");
const QString StyleMargin = QStringLiteral("margin: 10px 20px 10px 20px;");
const QString StyleAlign = QStringLiteral("text-align: center;");
// The resolution of a printer at printer resolution: one point a pixel.
constexpr int PdfResolution = 72;
} // namespace

void LogDialog::on_btnPrint_clicked()
{
    currentTab = ui->tabWidgetLog->currentIndex();
    printPdf(currentTab);
}

QString LogDialog::pdfDocumentText(const QAbstractItemModel *model, const QString &name, const QString &from,
                                   const QString &to, const QDateTime &printTime)
{
    QString html = tr("%1 date from: %2 to: %3")
                       .arg(name.toHtmlEscaped(), from.toHtmlEscaped(), to.toHtmlEscaped())
                   + QStringLiteral("<br>");
    html += QStringLiteral("<table style=\"%1%2\"><thead>").arg(StyleBorder, StyleMargin);
    const QString rowStart = QStringLiteral("<tr style=\"%1%2\">").arg(StyleBorder, StyleCellSpacing);
    html += rowStart;
    const int columns = model ? model->columnCount() : 0;
    const int rows = model ? model->rowCount() : 0;
    for (int c = 0; c < columns; ++c) {
        html += QStringLiteral("<th style=\"%1%2\">").arg(StyleBorder, StyleCellSpacing);
        html += model->headerData(c, Qt::Horizontal).toString().toHtmlEscaped();
        html += QStringLiteral("</th>");
    }
    html += QStringLiteral("</tr></thead><tbody>");
    const QString cellStart = QStringLiteral("<td style=\"%1%2%3\">").arg(StyleBorder, StyleCellSpacing, StyleAlign);
    for (int r = 0; r < rows; ++r) {
        html += rowStart;
        for (int c = 0; c < columns; ++c) {
            html += cellStart;
            html += model->data(model->index(r, c)).toString().simplified().toHtmlEscaped();
            html += QStringLiteral("</td>");
        }
        html += QStringLiteral("</tr>");
    }
    html += QStringLiteral("</tbody></table>");
    html += tr("Print date: %1]").arg(printTime.toString(QStringLiteral("yyyy-MM-dd  HH:mm:ss")));
    return html;
}

bool LogDialog::writePdf(const QString &html, const QString &fileName, QPageSize::PageSizeId pageSize,
                         QString *error)
{
    // A file is written beside the chosen one and put in its place only
    // when the whole report is written: a failed write (no folder, no
    // permission, a full disk) leaves a report saved there before as it
    // was. A device or pipe chosen as the file holds no report to keep and
    // must never be replaced by a file: it is written to directly.
    const QFileInfo target(fileName);
    const bool special = target.exists() && !target.isFile() && !target.isDir();
    std::unique_ptr<QFileDevice> file;
    if (special)
        file = std::make_unique<QFile>(fileName);
    else
        file = std::make_unique<QSaveFile>(fileName);
    if (file->open(QIODevice::WriteOnly)) {
        QPdfWriter writer(file.get());
        writer.setResolution(PdfResolution);
        writer.setPageSize(QPageSize(pageSize));
        writer.setPageOrientation(QPageLayout::Portrait);

        QTextDocument document;
        document.setHtml(html);
        document.setPageSize(writer.pageLayout().paintRectPixels(writer.resolution()).size());
        document.print(&writer);
    }
    bool written = false;
    QString why;
    if (file->isOpen()) {
        // What is still buffered is written and checked here: a commit
        // does not see a write that fails in its own last flush (a full
        // disk, a file-size limit), and would put a cut-short report in
        // place of the earlier one.
        const bool flushed = file->flush();
        if (!flushed) {
            // A write cut short gives no reason; the write of the rest
            // does (no space left, file too large).
            file->flush();
            why = file->errorString();
        }
        if (special) {
            file->close();
            written = flushed && file->error() == QFileDevice::NoError;
        } else if (flushed) {
            written = static_cast<QSaveFile *>(file.get())->commit();
        } else {
            // The file written beside is removed; the chosen one stays.
            auto *save = static_cast<QSaveFile *>(file.get());
            save->cancelWriting();
            save->commit();
        }
    }
    if (!written && error)
        *error = why.isEmpty() ? file->errorString() : why;
    return written;
}

void LogDialog::printPdf(int kind)
{
    static const char *const Names[KindCount] = {"LogUsers", "LogDevices", "LogSubscibers", "LogCallReport"};
    if (kind < 0 || kind >= KindCount)
        return;
    const QString name = QLatin1String(Names[kind]);
    QFileDialog dialog(this, tr("Save File"), QDir::current().filePath(name), tr("PDF (*.pdf)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    if (DialogRunner::exec(&dialog) != QDialog::Accepted)
        return;
    const QString fileName = dialog.selectedFiles().value(0);
    if (fileName.isEmpty())
        return;

    // A reply that came in while the dialog was open may have replaced the
    // table's model: the table is read as it is now.
    const QString html = pdfDocumentText(table(kind)->model(), name, fromEdit(kind)->text(), toEdit(kind)->text(),
                                         QDateTime::currentDateTime());
    qCDebug(lcXolClient) << html;
    QString error;
    if (writePdf(html, fileName, kind == KindCallStat ? QPageSize::A1 : QPageSize::A2, &error))
        return;
    qWarning() << "printPdf" << "could not write:" << fileName << error;
    // Should the end of the sign-in close the box unanswered, the operator
    // is told at their next sign-in, naming the history and the file.
    const QString path = QDir::toNativeSeparators(fileName);
    SignIn::tellOutcome(QMessageBox::Critical, tr("Error"),
                        tr("The PDF file could not be written:\n%1\n\n%2").arg(path, error), QMessageBox::Ok, this,
                        tr("History, %1: the PDF file %2 could not be written: %3")
                            .arg(ui->tabWidgetLog->tabText(kind), path, error));
}
