// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/report_window.h"

#include "report/print_module.h"
#include "report/report.h"
#include "report/report_document.h"
#include "report/report_model.h"
#include "shell/window_placement.h"

#include <QApplication>
#include <QClipboard>
#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QStandardPaths>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <QVBoxLayout>
#include <QValidator>

#include <algorithm>
#include <utility>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace ohm {
namespace {

// On Windows the file dialog writes to the registry
// (HKEY_CURRENT_USER\Software\QtProject), which no path can move: there the
// key is taken away again once the dialog is gone, unless it was there before
// (another Qt program's).
class FileDialogTraces {
public:
    FileDialogTraces()
    {
#ifdef Q_OS_WIN
        HKEY key;
        m_keyWasThere = RegOpenKeyExW(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &key) == ERROR_SUCCESS;
        if (m_keyWasThere)
            RegCloseKey(key);
#endif
    }
    ~FileDialogTraces()
    {
#ifdef Q_OS_WIN
        if (!m_keyWasThere)
            RegDeleteTreeW(HKEY_CURRENT_USER, kKey);
#endif
    }
    FileDialogTraces(const FileDialogTraces&) = delete;
    FileDialogTraces& operator=(const FileDialogTraces&) = delete;

private:
#ifdef Q_OS_WIN
    static constexpr const wchar_t* kKey = L"Software\\QtProject";
    bool m_keyWasThere = true;
#endif
};

// Asks where to save, starting at `start`; empty when the user cancels. The
// dialog and its traces are gone before anything is written, so the file the
// user sees appear is the last thing a save does.
QString askPdfPath(QWidget* parent, const QString& start)
{
    const FileDialogTraces traces; // outlives the dialog, which writes as it goes
    QFileDialog dialog(parent, QStringLiteral("計算書をPDFに保存"));
    dialog.setObjectName(QStringLiteral("ReportSaveDialog"));
    // Qt's own dialog: a desktop's dialog may keep a list of recent files.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QStringLiteral("PDF (*.pdf)"));
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    const QFileInfo suggested(start);
    dialog.setDirectory(suggested.absolutePath());
    dialog.selectFile(suggested.fileName());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

// Keeps a head field's text as the report keeps it, so that the field shows
// what the pages and the copy will: no control characters, pasted or typed,
// and no more than kHeadFieldLength units. What went in ends at the cursor, so
// a paste or a key beyond the limit loses its own end, not the field's.
class HeadFieldValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override
    {
        QString before = withoutControls(input.left(pos));
        const QString after = withoutControls(input.mid(pos));
        if (const qsizetype excess = before.size() + after.size() - kHeadFieldLength; excess > 0) {
            m_cut = true;
            before = withoutControls(before.left(std::max<qsizetype>(0, before.size() - excess)));
        }
        input = headFieldText(before + after);
        pos = static_cast<int>(std::min(before.size(), input.size()));
        return Acceptable;
    }
    // Whether a text was cut since the last call.
    bool takeCut() { return std::exchange(m_cut, false); }

private:
    mutable bool m_cut = false;
};

// The one-line status at the window's foot: a long path loses its middle,
// not its file name, and never widens the window; the tooltip has it whole.
class StatusLine : public QLabel {
public:
    using QLabel::QLabel;
    QSize sizeHint() const override { return {0, QLabel::sizeHint().height()}; }
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }
    void say(const QString& text)
    {
        setText(text);
        // A path is shown as its characters, never as markup.
        setToolTip(text.isEmpty() ? QString() : Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const QRect r = contentsRect();
        p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, fontMetrics().elidedText(text(), Qt::ElideMiddle, r.width()));
    }
};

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
    QMessageBox box(QMessageBox::Warning, title, QString(), QMessageBox::Ok, parent);
    box.setObjectName(objectName);
    box.setText(QStringLiteral("計算書を保存できませんでした。\n\n保存先: %1\n理由: %2\n\n%3")
                    .arg(brokenPath(path, box.fontMetrics()), reason, advice));
    box.exec();
}

// The entries' list: a title, a heading or a note is written across the row
// from the first column, as one cell, and asks no width of that column; an
// entry's sheet rows stand in from its title.
class EntryDelegate : public QStyledItemDelegate {
public:
    EntryDelegate(int indent, QObject* parent)
        : QStyledItemDelegate(parent)
        , m_indent(indent)
    {
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        if (index.data(ReportModel::SpansRole).toBool())
            size.setWidth(0);
        else if (indented(index))
            size.rwidth() += m_indent;
        return size;
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (!indented(index)) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        // The row's ground under the indent too, then the cell beside it.
        QStyleOptionViewItem ground = option;
        initStyleOption(&ground, index);
        ground.text.clear();
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &ground, painter, widget);
        QStyleOptionViewItem cell = option;
        cell.rect.setLeft(cell.rect.left() + m_indent);
        QStyledItemDelegate::paint(painter, cell, index);
    }

private:
    static bool indented(const QModelIndex& index)
    {
        return index.column() == 0 && index.data(ReportModel::SheetRowRole).toInt() >= 0;
    }
    int m_indent;
};

class EntryView : public QTreeView {
public:
    explicit EntryView(QWidget* parent)
        : QTreeView(parent)
    {
        setItemDelegate(new EntryDelegate(indentation(), this));
    }

protected:
    // Qt's own spanning rows are kept beside the model as persistent
    // indexes and each one set lays the whole list out again; the model says
    // which rows span, and they are drawn so here. (The rows are one flat
    // list for the same reason: a tree view lays out an entry's children by
    // moving every row after them.)
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QModelIndex first = index.siblingAtColumn(0);
        if (!first.data(ReportModel::SpansRole).toBool()) {
            QTreeView::drawRow(painter, option, index);
            return;
        }
        const int left = header()->sectionViewportPosition(header()->logicalIndex(0));
        QStyleOptionViewItem cell = option;
        cell.rect = QRect(left, option.rect.y(), header()->length(), option.rect.height());
        cell.viewItemPosition = QStyleOptionViewItem::OnlyOne;
        cell.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
        if (selectionModel() && selectionModel()->isSelected(first))
            cell.state |= QStyle::State_Selected;
        if (currentIndex().siblingAtColumn(0) == first && hasFocus())
            cell.state |= QStyle::State_HasFocus;
        itemDelegateForIndex(first)->paint(painter, cell, first);
    }
};

// How many of the latest entries size the columns when the window opens or
// the figures change: about as many as Qt's own sizing would read.
constexpr int kMeasuredAtOpen = 100;

} // namespace

QString suggestedPdfPath()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    return QDir(folder).filePath(
        QStringLiteral("計算書_%1.pdf").arg(QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))));
}

ReportWindow::ReportWindow(Report& report, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_report(report)
    , m_project(new QLineEdit(this))
    , m_designer(new QLineEdit(this))
    , m_date(new QLineEdit(this))
    , m_model(new ReportModel(report, this))
    , m_entries(new EntryView(this))
    , m_status(new StatusLine(this))
{
    setWindowTitle(QStringLiteral("計算書 — Ohmbrel"));
    setObjectName(QStringLiteral("ReportWindow"));
    // Closing the calculator ends the program even while the report is open.
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(640, 480);

    m_project->setObjectName(QStringLiteral("ReportProject"));
    m_designer->setObjectName(QStringLiteral("ReportDesigner"));
    m_date->setObjectName(QStringLiteral("ReportDate"));
    m_project->setText(report.head().project);
    m_designer->setText(report.head().designer);
    m_date->setText(report.head().date);
    auto* head = new QFormLayout;
    const std::pair<const char*, QLineEdit*> fields[] = {
        {"件名(&J)", m_project}, {"作成者(&D)", m_designer}, {"日付(&A)", m_date}};
    for (auto [caption, edit] : fields) {
        head->addRow(QString::fromUtf8(caption), edit);
        // The line under the field says so when a paste or a key did not all
        // go in, until the field is edited again.
        auto* validator = new HeadFieldValidator(edit);
        edit->setValidator(validator);
        auto* cut = new QLabel(QStringLiteral("%1 文字までです。超えた分は入りませんでした。").arg(kHeadFieldLength),
                               this);
        cut->setObjectName(edit->objectName() + QStringLiteral("Cut"));
        head->addRow(QString(), cut);
        head->setRowVisible(cut, false);
        connect(edit, &QLineEdit::textEdited, this, [this, head, edit, cut, validator] {
            const bool wasCut = validator->takeCut();
            head->setRowVisible(cut, wasCut);
            edit->setAccessibleDescription(wasCut ? cut->text() : QString());
            readHead();
        });
    }

    m_entries->setObjectName(QStringLiteral("ReportEntries"));
    m_entries->setAccessibleName(QStringLiteral("計算書の計算"));
    m_entries->setModel(m_model);
    m_entries->setRootIsDecorated(false);
    m_entries->setItemsExpandable(false);
    m_entries->setUniformRowHeights(true);
    m_entries->setAlternatingRowColors(false);
    m_entries->setSelectionMode(QAbstractItemView::SingleSelection);
    m_entries->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_entries->setContextMenuPolicy(Qt::CustomContextMenu);
    // The substituted formulas take what room is left; the rest fit their contents.
    m_entries->header()->setStretchLastSection(false);
    m_entries->header()->setSectionResizeMode(QHeaderView::Interactive);
    m_entries->header()->setSectionResizeMode(2, QHeaderView::Stretch);

    auto* remove = new QPushButton(QStringLiteral("削除"), this);
    remove->setObjectName(QStringLiteral("ReportRemove"));
    auto* clear = new QPushButton(QStringLiteral("すべて消去…"), this);
    clear->setObjectName(QStringLiteral("ReportClear"));
    auto* copy = new QPushButton(QStringLiteral("コピー"), this);
    copy->setObjectName(QStringLiteral("ReportCopy"));
    copy->setToolTip(QStringLiteral("計算書全体をコピー (Ctrl+Shift+C)"));
    auto* print = new QPushButton(QStringLiteral("印刷…"), this);
    print->setObjectName(QStringLiteral("ReportPrint"));
    print->setToolTip(QStringLiteral("Ctrl+P"));
    auto* preview = new QPushButton(QStringLiteral("印刷プレビュー…"), this);
    preview->setObjectName(QStringLiteral("ReportPreview"));
    preview->setToolTip(QStringLiteral("Ctrl+Shift+P"));
    auto* save = new QPushButton(QStringLiteral("PDFに保存…"), this);
    save->setObjectName(QStringLiteral("ReportSave"));
    save->setToolTip(QStringLiteral("Ctrl+Shift+S"));
    for (QPushButton* b : {remove, clear, copy, print, preview, save})
        b->setAutoDefault(false);
    connect(remove, &QPushButton::clicked, this, &ReportWindow::removeSelected);
    connect(clear, &QPushButton::clicked, this, &ReportWindow::clearAll);
    connect(copy, &QPushButton::clicked, this, &ReportWindow::copyAll);
    connect(print, &QPushButton::clicked, this, &ReportWindow::print);
    connect(preview, &QPushButton::clicked, this, &ReportWindow::preview);
    connect(save, &QPushButton::clicked, this, [this] { saveAsPdf(); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(remove);
    buttons->addWidget(clear);
    buttons->addStretch();
    buttons->addWidget(copy);
    buttons->addWidget(print);
    buttons->addWidget(preview);
    buttons->addWidget(save);

    m_status->setObjectName(QStringLiteral("ReportStatus"));
    m_status->setForegroundRole(QPalette::PlaceholderText);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addWidget(m_entries, 1);
    layout->addLayout(buttons);
    layout->addWidget(m_status);

    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_P), this), &QShortcut::activated, this, &ReportWindow::print);
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P), this), &QShortcut::activated, this,
            &ReportWindow::preview);
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), this), &QShortcut::activated, this,
            [this] { saveAsPdf(); });
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C), this), &QShortcut::activated, this,
            &ReportWindow::copyAll);
    // Delete removes an entry only where entries are chosen, not in a head field.
    m_entries->installEventFilter(this);

    connect(m_entries, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        if (const QModelIndex row = m_entries->indexAt(at); row.isValid())
            m_entries->setCurrentIndex(row);
        auto* menu = new QMenu(this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        QAction* removeEntry = menu->addAction(QStringLiteral("この計算を削除\tDel"), this,
                                               &ReportWindow::removeSelected);
        removeEntry->setObjectName(QStringLiteral("ReportRemoveEntry"));
        removeEntry->setEnabled(selectedEntry() >= 0);
        QAction* clearAll = menu->addAction(QStringLiteral("すべて消去…"), this, &ReportWindow::clearAll);
        clearAll->setObjectName(QStringLiteral("ReportClearAll"));
        clearAll->setEnabled(!m_report.entries().empty());
        menu->addSeparator();
        // Rounded as a 計算書 is written, or every figure as its field showed it.
        QAction* exact = menu->addAction(QStringLiteral("全桁で表示"));
        exact->setObjectName(QStringLiteral("ReportExactFigures"));
        exact->setCheckable(true);
        exact->setChecked(m_report.figures() == Figures::Exact);
        connect(exact, &QAction::toggled, this, [this](bool on) {
            m_report.setFigures(on ? Figures::Exact : Figures::Rounded);
            fitColumns(m_model->entryCount() - kMeasuredAtOpen);
        });
        menu->addSeparator();
        menu->addAction(QStringLiteral("印刷プレビュー…\tCtrl+Shift+P"), this, &ReportWindow::preview)
            ->setObjectName(QStringLiteral("ReportPreviewAction"));
        menu->popup(m_entries->viewport()->mapToGlobal(at));
    });

    // The model has heard of each change before these run.
    connect(&m_report, &Report::entryAppended, this, &ReportWindow::showAppended);
    // "保存しました" holds only until the report changes again.
    connect(&m_report, &Report::entriesChanged, this, &ReportWindow::forgetSavedStatus);
    connect(&m_report, &Report::cleared, this, [this] {
        m_widths.fill(0);
        fitColumns(0);
    });
    // The latest entries, which the window shows first.
    fitColumns(m_model->entryCount() - kMeasuredAtOpen);
    if (const int count = m_model->entryCount(); count > 0)
        showEntry(count - 1);
}

bool ReportWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_entries && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        removeSelected();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void ReportWindow::present()
{
    presentWindow(*this, TakeFocus::Yes);
}

void ReportWindow::readHead()
{
    m_report.setHead({m_project->text(), m_designer->text(), m_date->text()});
    forgetSavedStatus();
}

void ReportWindow::forgetSavedStatus()
{
    if (m_report.hasUnsavedChanges())
        static_cast<StatusLine*>(m_status)->say({});
}

void ReportWindow::fitColumns(int from)
{
    // Widened to the text of the entries' rows from `from` on, as Qt's own
    // item cells lay a line out, and never narrowed but by a clear: a press
    // measures its own rows, not the whole report again.
    const QFontMetrics fm(m_entries->font());
    const int margins = 2 * (m_entries->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_entries) + 1);
    for (int c : {0, 1, 3, 4})
        m_widths[c] = std::max(m_widths[c], m_entries->header()->sectionSizeHint(c));
    const QModelIndex start = m_model->titleOf(std::max(0, from));
    for (int row = start.isValid() ? start.row() : m_model->rowCount(); row < m_model->rowCount(); ++row) {
        const QModelIndex first = m_model->index(row, 0);
        if (first.data(ReportModel::SpansRole).toBool())
            continue;
        for (int c : {0, 1, 3, 4}) {
            const QString text = first.siblingAtColumn(c).data().toString();
            const int indent = c == 0 ? m_entries->indentation() : 0;
            m_widths[c] = std::max(m_widths[c], indent + margins + fm.horizontalAdvance(text));
        }
    }
    for (int c : {0, 1, 3, 4})
        m_entries->setColumnWidth(c, c == 0 ? std::min(m_widths[c], 200) : m_widths[c]);
}

void ReportWindow::showEntry(int entry)
{
    // As much of it as fits, its title first.
    m_entries->scrollTo(m_model->lastRowOf(entry));
    m_entries->scrollTo(m_model->titleOf(entry));
}

void ReportWindow::showAppended()
{
    // A new entry shows at once, whatever is selected.
    const int entry = m_model->entryCount() - 1;
    fitColumns(entry);
    showEntry(entry);
}

int ReportWindow::selectedEntry() const
{
    const QModelIndex current = m_entries->currentIndex();
    if (!current.isValid() || !m_entries->selectionModel()->isSelected(current))
        return -1;
    return m_model->entryOf(current);
}

void ReportWindow::removeSelected()
{
    const int entry = selectedEntry();
    if (entry < 0)
        return;
    m_report.remove(static_cast<std::size_t>(entry));
    // The selection stays near its place: the entry that took the removed
    // one's, else the last.
    if (const int count = m_model->entryCount(); count > 0)
        m_entries->setCurrentIndex(m_model->titleOf(std::min(entry, count - 1)));
}

void ReportWindow::clearAll()
{
    if (m_report.entries().empty())
        return;
    QMessageBox box(QMessageBox::Question, windowTitle(),
                    QStringLiteral("計算書の %1 件の計算をすべて消去しますか？").arg(m_report.entries().size()),
                    QMessageBox::NoButton, this);
    box.setObjectName(QStringLiteral("ReportClearConfirm"));
    QPushButton* yes = box.addButton(QStringLiteral("消去"), QMessageBox::DestructiveRole);
    QPushButton* no = box.addButton(QStringLiteral("キャンセル"), QMessageBox::RejectRole);
    box.setDefaultButton(no);
    box.exec();
    if (box.clickedButton() == yes)
        m_report.clear();
}

void ReportWindow::copyAll()
{
    auto* data = new QMimeData;
    data->setText(reportText(m_report));
    data->setHtml(reportHtml(m_report));
    QGuiApplication::clipboard()->setMimeData(data);
}

PrintRequest ReportWindow::printRequest(const QString& title)
{
    return PrintRequest{
        .parent = this,
        .layout = reportPageLayout(),
        .documentName = QStringLiteral("計算書"),
        .dialogTitle = title,
        .suggestedFile = suggestedPdfPath(),
        .paint = [](QPagedPaintDevice& printer,
                    void* report) { return paintReport(*static_cast<Report*>(report), printer) > 0; },
        .context = &m_report,
    };
}

bool ReportWindow::print()
{
    PrintResult result;
    const PrintOutcome outcome = printThroughDialog(printRequest(QStringLiteral("計算書を印刷")), &result);
    return printed(outcome, result);
}

bool ReportWindow::preview()
{
    PrintResult result;
    const PrintOutcome outcome = previewThroughDialog(printRequest(QStringLiteral("計算書の印刷プレビュー")), &result);
    return printed(outcome, result);
}

bool ReportWindow::printed(PrintOutcome outcome, const PrintResult& result)
{
    switch (outcome) {
    case PrintOutcome::Printed:
        m_report.markSaved();
        static_cast<StatusLine*>(m_status)->say(QStringLiteral("印刷しました: %1").arg(result.printer));
        return true;
    case PrintOutcome::ToFile: {
        // Written as a save is, so that a failure leaves a file there as it was.
        QString reason;
        if (saveReportPdf(m_report, result.file, &reason, result.layout)) {
            saved(result.file);
            return true;
        }
        tellWriteFailure(this, windowTitle(), QStringLiteral("ReportPrintFailed"), result.file, reason,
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
        QMessageBox box(QMessageBox::Warning, windowTitle(),
                        text + QStringLiteral("\n\n計算書はそのまま残っています。"), QMessageBox::Ok, this);
        box.setObjectName(QStringLiteral("ReportPrintFailed"));
        box.exec();
        return false;
    }
    case PrintOutcome::Cancelled:
        return false;
    case PrintOutcome::NoPrinter: {
        QMessageBox box(QMessageBox::Information, windowTitle(),
                        QStringLiteral("印刷できるプリンターがありません。\n\n"
                                       "PDFに保存 (Ctrl+Shift+S) して、その PDF を印刷してください。"),
                        QMessageBox::Ok, this);
        box.setObjectName(QStringLiteral("ReportNoPrinter"));
        box.exec();
        return false;
    }
    case PrintOutcome::NoModule:
        break;
    }
    QMessageBox box(QMessageBox::Warning, windowTitle(),
                    QStringLiteral("印刷の部品 (ohmbrel-print) を読み込めないため、印刷できません。"
                                   "PDFに保存して印刷してください。\n\n%1")
                        .arg(result.reason),
                    QMessageBox::Ok, this);
    box.setObjectName(QStringLiteral("ReportPrintMissing"));
    box.exec();
    return false;
}

void ReportWindow::saved(const QString& path)
{
    m_report.markSaved();
    static_cast<StatusLine*>(m_status)->say(QStringLiteral("保存しました: %1").arg(QDir::toNativeSeparators(path)));
}

bool ReportWindow::saveAsPdf(QWidget* over)
{
    QWidget* parent = over ? over : this;
    QString path = suggestedPdfPath();
    for (;;) {
        path = askPdfPath(parent, path);
        if (path.isEmpty())
            return false;
        QString reason;
        if (saveReportPdf(m_report, path, &reason)) {
            saved(path);
            return true;
        }
        tellWriteFailure(parent, windowTitle(), QStringLiteral("ReportSaveFailed"), path, reason,
                         QStringLiteral("計算書はそのまま残っています。別の場所を選んでください。"));
        // Ask again with the same name; a folder that is not there is no place to start from.
        if (!QFileInfo(QFileInfo(path).absolutePath()).isDir())
            path = QFileInfo(suggestedPdfPath()).dir().filePath(QFileInfo(path).fileName());
    }
}

} // namespace ohm
