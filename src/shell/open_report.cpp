// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/open_report.h"

#include "print/print_loader.h"
#include "report/report.h"
#include "report/report_document.h"
#include "report/report_file.h"
#include "shell/dialogs.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QStandardPaths>

#include <utility>

namespace ohm {
namespace {

// Asks where to save the PDF, starting at `start`; empty when the user cancels.
QString askPdfPath(QWidget* parent, const QString& start)
{
    const QFileInfo suggested(start);
    return askFileName(parent, {.objectName = QStringLiteral("ReportSaveDialog"),
                                .title = QStringLiteral("計算書をPDFに保存"),
                                .mode = FileQuestion::Mode::Save,
                                .nameFilter = QStringLiteral("PDF (*.pdf)"),
                                .defaultSuffix = QStringLiteral("pdf"),
                                .folder = suggested.absolutePath(),
                                .fileName = suggested.fileName()});
}

// The folder the report's file was last saved in or opened from in this
// run; nothing of it is written down.
QString& lastReportFolder()
{
    static QString folder;
    return folder;
}

QString startFolder()
{
    if (!lastReportFolder().isEmpty() && QFileInfo(lastReportFolder()).isDir())
        return lastReportFolder();
    return QFileInfo(suggestedPdfPath()).absolutePath();
}

// The report's file: to save as (the name suggested in `start`) or to open
// (from the folder `start`). Empty when the user cancels.
QString askReportFilePath(QWidget* parent, const QString& start, bool saving)
{
    const QFileInfo suggested(start);
    const QString chosen = askFileName(
        parent, {.objectName = saving ? QStringLiteral("ReportFileSaveDialog") : QStringLiteral("ReportFileOpenDialog"),
                 .title = saving ? QStringLiteral("計算書を保存") : QStringLiteral("計算書を開く"),
                 .mode = saving ? FileQuestion::Mode::Save : FileQuestion::Mode::Open,
                 .nameFilter = QStringLiteral("Ohmbrel 計算書 (*.ohmbrel)"),
                 .defaultSuffix = saving ? QLatin1String(kReportFileSuffix) : QString(),
                 .folder = saving ? suggested.absolutePath() : start,
                 .fileName = saving ? suggested.fileName() : QString()});
    if (!chosen.isEmpty())
        lastReportFolder() = QFileInfo(chosen).absolutePath();
    return chosen;
}

// A path as a message shows it: broken into lines of a readable width, after
// the line's last folder separator, or within a name longer than a line, so
// that a message with a name of 255 characters stays on the screen.
QString brokenPath(const QString& path, const QFontMetrics& fm)
{
    const QString native = QDir::toNativeSeparators(path);
    const int limit = 56 * fm.horizontalAdvance(QLatin1Char('x'));
    QStringList lines;
    QString line;
    qsizetype lastBreak = -1; // in `line`, after a separator
    for (const QChar c : native) {
        if (fm.horizontalAdvance(line + c) > limit && !line.isEmpty()) {
            const qsizetype cut = lastBreak > 0 ? lastBreak : line.size();
            lines << line.left(cut);
            line = line.mid(cut);
            lastBreak = -1;
        }
        line += c;
        if (c == QDir::separator())
            lastBreak = line.size();
    }
    lines << line;
    return lines.join(QLatin1Char('\n'));
}

// Says that the report could not be written to `path`, and why.
void tellWriteFailure(QWidget* parent, const QString& title, const QString& objectName, const QString& path,
                      const QString& reason, const QString& advice)
{
    // The path broken as the message box's font lays it out.
    const QFontMetrics fm(QApplication::font("QMessageBox"));
    ask(parent, {.objectName = objectName,
                 .title = title,
                 .text = QStringLiteral("計算書を保存できませんでした。\n\n保存先: %1\n理由: %2\n\n%3")
                             .arg(brokenPath(path, fm), reason, advice)});
}

} // namespace

SaveAnswer askToSave(QWidget* parent, const QString& title, const QString& objectName, const QStringList& unsaved,
                     const QString& question)
{
    const int pressed = ask(parent, {.objectName = objectName,
                                     .icon = Message::Icon::Question,
                                     .title = title,
                                     .text = unsaved.join(QLatin1Char('\n')) + u'\n' + question,
                                     .buttons = {{QStringLiteral("保存"), Button::Role::Accept},
                                                 {QStringLiteral("保存しない"), Button::Role::Destructive},
                                                 {QStringLiteral("キャンセル"), Button::Role::Reject}},
                                     .defaultButton = 0,
                                     .escapeButton = 2});
    if (pressed == 0)
        return SaveAnswer::Save;
    return pressed == 1 ? SaveAnswer::Discard : SaveAnswer::Cancel;
}

QString suggestedPdfPath()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    return QDir(folder).filePath(
        QStringLiteral("計算書_%1.pdf").arg(QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))));
}

QString reportFileBaseName(const QString& project)
{
    QString name;
    for (const QChar c : withoutControls(project))
        if (!QStringLiteral("/\\:*?\"<>|").contains(c))
            name += c;
    name = name.left(120).trimmed();
    // A leading dot hides the file; Windows drops trailing dots and spaces.
    while (!name.isEmpty() && (name.front() == u'.' || name.back() == u'.' || name.back().isSpace()))
        name = (name.front() == u'.' ? name.mid(1) : name.chopped(1)).trimmed();
    if (name.isEmpty())
        name = QStringLiteral("計算書_%1").arg(QDate::currentDate().toString(QStringLiteral("yyyyMMdd")));
    return name;
}

OpenReport::OpenReport(Report& report, QObject* parent)
    : QObject(parent)
    , m_report(report)
{
    // The entry revised is followed by its serial wherever it goes; gone, or
    // among the entries of another report (whatever their serials), it ends.
    connect(&m_report, &Report::entriesChanged, this, [this] {
        if (m_revising && !m_report.indexOfSerial(*m_revising))
            m_revising.reset();
    });
    connect(&m_report, &Report::reset, this, [this] { m_revising.reset(); });
}

QString OpenReport::title() const
{
    if (m_filePath.isEmpty())
        return QStringLiteral("計算書 — Ohmbrel");
    // A name's own "[*]" is no mark of Qt's.
    QString name = QFileInfo(m_filePath).fileName();
    name.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    return QStringLiteral("%1[*] — 計算書 — Ohmbrel").arg(name);
}

bool OpenReport::fileModified() const
{
    return !m_filePath.isEmpty() && m_report.fileModified();
}

bool OpenReport::saveAsked(QWidget* parent, QString path, const std::function<QString(QWidget*, const QString&)>& ask,
                           const std::function<bool(const QString&, QWidget*)>& write,
                           const std::function<QString()>& fallback)
{
    for (;;) {
        path = ask(parent, path);
        if (path.isEmpty())
            return false;
        if (write(path, parent))
            return true;
        // Asked again with the same name; a folder that is not there is no place to start from.
        if (!QFileInfo(QFileInfo(path).absolutePath()).isDir())
            path = QDir(fallback()).filePath(QFileInfo(path).fileName());
    }
}

bool OpenReport::saveAsPdf(QWidget* parent)
{
    return saveAsked(
        parent, suggestedPdfPath(), askPdfPath,
        [this](const QString& path, QWidget* over) {
            QString reason;
            if (saveReportPdf(m_report, path, &reason)) {
                savedAs(path);
                return true;
            }
            tellWriteFailure(over, title(), QStringLiteral("ReportSaveFailed"), path, reason,
                             QStringLiteral("計算書はそのまま残っています。別の場所を選んでください。"));
            return false;
        },
        [] { return QFileInfo(suggestedPdfPath()).absolutePath(); });
}

bool OpenReport::saveFile(QWidget* parent)
{
    if (m_filePath.isEmpty())
        return saveFileAs(parent);
    return writeFile(m_filePath, parent);
}

bool OpenReport::saveFileAs(QWidget* parent)
{
    const QString start = m_filePath.isEmpty() ? QDir(startFolder())
                                                     .filePath(reportFileBaseName(m_report.head().project) + u'.'
                                                               + QLatin1String(kReportFileSuffix))
                                               : m_filePath;
    return saveAsked(
        parent, start, [](QWidget* over, const QString& path) { return askReportFilePath(over, path, true); },
        [this](const QString& path, QWidget* over) { return writeFile(path, over); }, startFolder);
}

bool OpenReport::writeFile(const QString& path, QWidget* parent)
{
    QString reason;
    if (!saveReportFile(m_report, path, &reason)) {
        tellWriteFailure(parent, title(), QStringLiteral("ReportFileSaveFailed"), path, reason,
                         QStringLiteral("計算書はそのまま残っています。"));
        return false;
    }
    m_filePath = QFileInfo(path).absoluteFilePath();
    lastReportFolder() = QFileInfo(path).absolutePath();
    m_report.markFileSaved();
    emit said(QStringLiteral("保存しました: %1").arg(QDir::toNativeSeparators(path)));
    emit fileChanged();
    return true;
}

void OpenReport::savedAs(const QString& path)
{
    m_report.markSaved();
    emit said(QStringLiteral("保存しました: %1").arg(QDir::toNativeSeparators(path)));
}

bool OpenReport::mayReplace(QWidget* parent, const QString& before)
{
    if (!m_report.hasUnsavedChanges())
        return true;
    switch (askToSave(parent, title(), QStringLiteral("ReportReplaceUnsaved"), m_report.describeUnsaved(), before)) {
    case SaveAnswer::Discard:
        return true;
    case SaveAnswer::Save:
        return saveFile(parent);
    case SaveAnswer::Cancel:
        break;
    }
    return false;
}

bool OpenReport::openFile(QWidget* parent)
{
    if (!mayReplace(parent, QStringLiteral("別の計算書を開く前に保存しますか？")))
        return false;
    const QString path = askReportFilePath(parent, startFolder(), false);
    return !path.isEmpty() && loadFile(path, parent);
}

bool OpenReport::newReport(QWidget* parent)
{
    if (!mayReplace(parent, QStringLiteral("新しい計算書にする前に保存しますか？")))
        return false;
    m_filePath.clear();
    // A new report's head, today's date included.
    m_report.load(Report().head(), {});
    m_report.forgetFile();
    emit said({});
    emit fileChanged();
    return true;
}

bool OpenReport::loadFile(const QString& path, QWidget* parent)
{
    QString message;
    if (!openReportFile(m_report, path, &message)) {
        ask(parent, {.objectName = QStringLiteral("ReportFileRefused"), .title = title(), .text = message});
        return false;
    }
    m_filePath = QFileInfo(path).absoluteFilePath();
    lastReportFolder() = QFileInfo(path).absolutePath();
    emit said(QStringLiteral("開きました: %1").arg(QDir::toNativeSeparators(path)));
    emit fileChanged();
    return true;
}

PrintRequest OpenReport::printRequest(QWidget* parent, const QString& dialogTitle)
{
    return PrintRequest{
        .parent = parent,
        .layout = reportPageLayout(),
        .documentName = QStringLiteral("計算書"),
        .dialogTitle = dialogTitle,
        .suggestedFile = suggestedPdfPath(),
    };
}

namespace {

// The report's pages, as the print module paints them.
class ReportPages : public PrintDocument {
public:
    explicit ReportPages(const Report& report)
        : m_report(report)
    {
    }
    bool paint(QPagedPaintDevice& printer) const override { return paintReport(m_report, printer) > 0; }

private:
    const Report& m_report;
};

} // namespace

bool OpenReport::print(QWidget* parent)
{
    PrintResult result;
    const PrintOutcome outcome = printThroughDialog(printRequest(parent, QStringLiteral("計算書を印刷")),
                                                    ReportPages(m_report), &result);
    return printed(parent, outcome, result);
}

bool OpenReport::preview(QWidget* parent)
{
    PrintResult result;
    const PrintOutcome outcome = previewThroughDialog(printRequest(parent, QStringLiteral("計算書の印刷プレビュー")),
                                                      ReportPages(m_report), &result);
    return printed(parent, outcome, result);
}

bool OpenReport::printed(QWidget* parent, PrintOutcome outcome, const PrintResult& result)
{
    switch (outcome) {
    case PrintOutcome::Printed:
        m_report.markSaved();
        emit said(QStringLiteral("印刷しました: %1").arg(result.printer));
        return true;
    case PrintOutcome::ToFile: {
        // Written as a save is, so that a failure leaves a file there as it was.
        QString reason;
        if (saveReportPdf(m_report, result.file, &reason, result.layout)) {
            savedAs(result.file);
            return true;
        }
        tellWriteFailure(parent, title(), QStringLiteral("ReportPrintFailed"), result.file, reason,
                         QStringLiteral("計算書はそのまま残っています。"));
        return false;
    }
    case PrintOutcome::Failed: {
        QString text =
            QStringLiteral(
                "計算書を印刷できませんでした。\n\nプリンター: %1\n理由: プリンターが印刷を受け付けませんでした")
                .arg(result.printer);
        if (!result.reason.isEmpty())
            text += QStringLiteral("（%1）").arg(result.reason);
        ask(parent, {.objectName = QStringLiteral("ReportPrintFailed"),
                     .title = title(),
                     .text = text + QStringLiteral("\n\n計算書はそのまま残っています。")});
        return false;
    }
    case PrintOutcome::Cancelled:
        return false;
    case PrintOutcome::NoPrinter: {
        ask(parent, {.objectName = QStringLiteral("ReportNoPrinter"),
                     .icon = Message::Icon::Information,
                     .title = title(),
                     .text = QStringLiteral("印刷できるプリンターがありません。\n\n"
                                            "PDFに保存 (Ctrl+Shift+S) して、その PDF を印刷してください。")});
        return false;
    }
    case PrintOutcome::NoModule:
        break;
    }
    ask(parent, {.objectName = QStringLiteral("ReportPrintMissing"),
                 .title = title(),
                 .text = QStringLiteral("印刷の部品 (ohmbrel-print) を読み込めないため、印刷できません。"
                                        "PDFに保存して印刷してください。\n\n%1")
                             .arg(result.reason)});
    return false;
}

void OpenReport::startRevising(std::uint64_t serial, const QString& button)
{
    if (!m_report.indexOfSerial(serial))
        return;
    m_revising = serial;
    m_revisingButton = button;
    emit revisingChanged();
}

void OpenReport::endRevising()
{
    if (!m_revising)
        return;
    m_revising.reset();
    emit revisingChanged();
}

} // namespace ohm
