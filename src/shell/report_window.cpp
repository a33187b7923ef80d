// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/report_window.h"

#include "print/print_loader.h"
#include "report/report.h"
#include "report/report_document.h"
#include "report/report_file.h"
#include "report/report_model.h"
#include "shell/window_placement.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QDropEvent>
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
#include <QUndoStack>
#include <QVBoxLayout>
#include <QValidator>

#include <algorithm>
#include <functional>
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

// Qt's own dialog for the report's file, as for the PDF: to save as (the
// name suggested in `start`) or to open. Empty when the user cancels.
QString askReportFilePath(QWidget* parent, const QString& start, bool saving)
{
    const FileDialogTraces traces;
    QFileDialog dialog(parent, saving ? QStringLiteral("計算書を保存") : QStringLiteral("計算書を開く"));
    dialog.setObjectName(saving ? QStringLiteral("ReportFileSaveDialog") : QStringLiteral("ReportFileOpenDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(saving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilter(QStringLiteral("Ohmbrel 計算書 (*.ohmbrel)"));
    if (saving)
        dialog.setDefaultSuffix(QLatin1String(kReportFileSuffix));
    const QFileInfo suggested(start);
    dialog.setDirectory(saving ? suggested.absolutePath() : start);
    if (saving)
        dialog.selectFile(suggested.fileName());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    const QString chosen = dialog.selectedFiles().constFirst();
    lastReportFolder() = QFileInfo(chosen).absolutePath();
    return chosen;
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

    // A name is edited in a line over its whole row, cleaned as a head field
    // is; Enter keeps it, Esc leaves the name as it was.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        auto* edit = new QLineEdit(parent);
        edit->setObjectName(QStringLiteral("ReportNameEdit"));
        edit->setValidator(new HeadFieldValidator(edit));
        const bool heading = index.data(ReportModel::HeadingRole).toBool();
        edit->setPlaceholderText(heading ? QStringLiteral("見出し") : QStringLiteral("名称（例: 1F 事務室）"));
        edit->setAccessibleName(heading ? QStringLiteral("見出し") : QStringLiteral("計算の名称"));
        return edit;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        QStyledItemDelegate::setEditorData(editor, index);
        static_cast<QLineEdit*>(editor)->selectAll();
    }
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        const auto* view = qobject_cast<const QTreeView*>(option.widget);
        const int width = view ? view->header()->length() - option.rect.left() : option.rect.width();
        editor->setGeometry(option.rect.left(), option.rect.top(), std::max(width, option.rect.width()),
                            option.rect.height());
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
        // A title or heading row drags its item to another place in the list.
        setDragEnabled(true);
        setAcceptDrops(true);
        setDropIndicatorShown(true);
        setDragDropMode(QAbstractItemView::InternalMove);
        setDefaultDropAction(Qt::MoveAction);
    }

    // A cell's options as the list paints it: its font, its style's margins.
    QStyleOptionViewItem cellOption() const
    {
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        return option;
    }

    // Called with the dragged item and the place (from 0, the count for the
    // end) before which it was dropped.
    std::function<void(int item, int before)> dropped;

protected:
    // The item a drag from this list carries, or -1.
    int carried(const QDropEvent* event) const
    {
        return static_cast<const ReportModel*>(model())->draggedEntry(event->mimeData());
    }
    void dragEnterEvent(QDragEnterEvent* event) override
    {
        QTreeView::dragEnterEvent(event);
        if (carried(event) >= 0) {
            event->setDropAction(Qt::MoveAction);
            event->accept();
        }
    }
    void dragMoveEvent(QDragMoveEvent* event) override
    {
        QTreeView::dragMoveEvent(event);
        if (carried(event) >= 0) {
            event->setDropAction(Qt::MoveAction);
            event->accept();
        }
    }
    void dropEvent(QDropEvent* event) override
    {
        stopAutoScroll();
        setState(NoState);
        viewport()->update();
        const int item = carried(event);
        if (item < 0) {
            event->ignore();
            return;
        }
        // On the upper half of an item's first row: before it; anywhere else
        // on it: after it; below the list: at the end.
        const QPoint at = event->position().toPoint();
        const QModelIndex row = indexAt(at);
        int before = static_cast<const ReportModel*>(model())->entryCount();
        if (row.isValid()) {
            const int target = row.data(ReportModel::EntryRole).toInt();
            const bool upper = row.data(ReportModel::SheetRowRole).toInt() < 0 && at.y() < visualRect(row).center().y();
            before = upper ? target : target + 1;
        }
        event->setDropAction(Qt::MoveAction);
        event->accept();
        if (dropped)
            dropped(item, before);
    }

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

// Whether the entry at `index` can be opened in the calculator: a
// calculation, which names its block (a heading names none).
bool revisable(const Report& report, int index)
{
    return index >= 0 && static_cast<std::size_t>(index) < report.entries().size()
           && !report.entries()[static_cast<std::size_t>(index)].block.isEmpty();
}

// How many of the latest entries size the columns when the window opens or
// the figures change: about as many as Qt's own sizing would read.
constexpr int kMeasuredAtOpen = 100;

} // namespace

SaveAnswer askToSave(QWidget* parent, const QString& title, const QString& objectName, const QStringList& unsaved,
                     const QString& question)
{
    QMessageBox box(QMessageBox::Question, title, unsaved.join(QLatin1Char('\n')) + u'\n' + question,
                    QMessageBox::NoButton, parent);
    box.setObjectName(objectName);
    QPushButton* save = box.addButton(QStringLiteral("保存"), QMessageBox::AcceptRole);
    QPushButton* discard = box.addButton(QStringLiteral("保存しない"), QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(QStringLiteral("キャンセル"), QMessageBox::RejectRole);
    box.setDefaultButton(save);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == save)
        return SaveAnswer::Save;
    return box.clickedButton() == discard ? SaveAnswer::Discard : SaveAnswer::Cancel;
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

ReportWindow::ReportWindow(Report& report, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_report(report)
    , m_project(new QLineEdit(this))
    , m_designer(new QLineEdit(this))
    , m_date(new QLineEdit(this))
    , m_model(new ReportModel(report, this))
    , m_entries(new EntryView(this))
    , m_status(new StatusLine(this))
    , m_undo(report.undoStack().createUndoAction(this, QStringLiteral("元に戻す")))
    , m_redo(report.undoStack().createRedoAction(this, QStringLiteral("やり直し")))
    , m_revisingBanner(new QLabel(this))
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
        // Ctrl+Z in a head field undoes in the report, where the typing went.
        edit->installEventFilter(this);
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

    m_revisingBanner->setObjectName(QStringLiteral("ReportRevising"));
    m_revisingBanner->setTextFormat(Qt::PlainText); // a name is shown as its characters
    m_revisingBanner->setWordWrap(true);
    m_revisingBanner->setFrameShape(QFrame::StyledPanel);
    m_revisingBanner->setMargin(4);
    m_revisingBanner->hide();

    m_status->setObjectName(QStringLiteral("ReportStatus"));
    m_status->setForegroundRole(QPalette::PlaceholderText);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addWidget(m_revisingBanner);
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
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), this), &QShortcut::activated, this,
            [this] { saveFile(); });
    connect(new QShortcut(QKeySequence(Qt::Key_F12), this), &QShortcut::activated, this, [this] { saveFileAs(); });
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_O), this), &QShortcut::activated, this,
            &ReportWindow::openFile);
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_N), this), &QShortcut::activated, this,
            &ReportWindow::newReport);
    // Delete removes an entry only where entries are chosen, not in a head field.
    m_entries->installEventFilter(this);
    m_entries->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(m_entries, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.data(ReportModel::SheetRowRole).toInt() < 0)
            startRename(m_model->entryOf(index));
    });
    static_cast<EntryView*>(m_entries)->dropped = [this](int item, int before) {
        const int to = before > item ? before - 1 : before;
        if (to == item)
            return;
        m_report.move(static_cast<std::size_t>(item), static_cast<std::size_t>(to));
        selectEntry(to);
    };

    // Undo and redo of every change of the report, wherever the focus is in
    // the window (an in-place name editor keeps its own).
    m_undo->setObjectName(QStringLiteral("ReportUndo"));
    m_undo->setShortcuts(QKeySequence::Undo);
    m_redo->setObjectName(QStringLiteral("ReportRedo"));
    m_redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    auto* heading = new QAction(QStringLiteral("見出しを挿入"), this);
    heading->setObjectName(QStringLiteral("ReportInsertHeading"));
    heading->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    connect(heading, &QAction::triggered, this, &ReportWindow::insertHeading);
    auto* rename = new QAction(QStringLiteral("名前を変更"), this);
    rename->setObjectName(QStringLiteral("ReportRename"));
    rename->setShortcut(QKeySequence(Qt::Key_F2));
    // Anywhere in the window, as Ctrl+Enter: the window opens with the
    // keyboard in 件名, where F2 means nothing else.
    rename->setShortcutContext(Qt::WindowShortcut);
    connect(rename, &QAction::triggered, this, &ReportWindow::renameSelected);
    addActions({m_undo, m_redo, heading});
    m_entries->addAction(rename);
    // An undo or redo selects and shows what it changed (the actions undo
    // first: the stack connected to them first).
    for (QAction* action : {m_undo, m_redo})
        connect(action, &QAction::triggered, this, [this] { selectEntry(m_touched); });
    for (auto signal : {&Report::entryInserted, &Report::entryChanged})
        connect(&m_report, signal, this, [this](std::size_t index) { m_touched = static_cast<int>(index); });
    connect(&m_report, &Report::entryMoved, this,
            [this](std::size_t, std::size_t to) { m_touched = static_cast<int>(to); });
    connect(&m_report, &Report::entryRemoved, this, [this](std::size_t index) {
        m_touched = std::min(static_cast<int>(index), static_cast<int>(m_report.entries().size()) - 1);
    });
    connect(&m_report, &Report::entryAppended, this,
            [this] { m_touched = static_cast<int>(m_report.entries().size()) - 1; });
    connect(&m_report, &Report::cleared, this, [this] { m_touched = -1; });
    connect(&m_report, &Report::headChanged, this, &ReportWindow::showHead);

    connect(m_entries, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        if (const QModelIndex row = m_entries->indexAt(at); row.isValid())
            m_entries->setCurrentIndex(row);
        auto* menu = new QMenu(this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        const int selected = selectedEntry();
        const bool onHeading = selected >= 0
                               && m_report.entries()[static_cast<std::size_t>(selected)].kind
                                      == ReportEntry::Kind::Heading;
        QAction* removeEntry = menu->addAction(onHeading ? QStringLiteral("この見出しを削除\tDel")
                                                         : QStringLiteral("この計算を削除\tDel"),
                                               this, &ReportWindow::removeSelected);
        removeEntry->setObjectName(QStringLiteral("ReportRemoveEntry"));
        removeEntry->setEnabled(selectedEntry() >= 0);
        // Its inputs back in the calculator, where the next press replaces it.
        QAction* revise = menu->addAction(QStringLiteral("計算機で開く\tEnter"), this,
                                          [this] { requestRevise(selectedEntry()); });
        revise->setObjectName(QStringLiteral("ReportReviseEntry"));
        revise->setEnabled(revisable(m_report, selectedEntry()));
        QAction* clearAll = menu->addAction(QStringLiteral("すべて消去…"), this, &ReportWindow::clearAll);
        clearAll->setObjectName(QStringLiteral("ReportClearAll"));
        clearAll->setEnabled(!m_report.entries().empty());
        menu->addSeparator();
        // The editor they open takes the focus once the menu has given it back.
        QAction* heading = menu->addAction(QStringLiteral("見出しを挿入\tCtrl+Enter"));
        connect(heading, &QAction::triggered, this, &ReportWindow::insertHeading, Qt::QueuedConnection);
        heading->setObjectName(QStringLiteral("ReportMenuInsertHeading"));
        QAction* rename = menu->addAction(QStringLiteral("名前を変更\tF2"));
        connect(rename, &QAction::triggered, this, &ReportWindow::renameSelected, Qt::QueuedConnection);
        rename->setObjectName(QStringLiteral("ReportMenuRename"));
        rename->setEnabled(selectedEntry() >= 0);
        menu->addAction(m_undo);
        menu->addAction(m_redo);
        menu->addSeparator();
        menu->addAction(QStringLiteral("上書き保存\tCtrl+S"), this, [this] { saveFile(); })
            ->setObjectName(QStringLiteral("ReportFileSave"));
        menu->addAction(QStringLiteral("名前を付けて保存…\tF12"), this, [this] { saveFileAs(); })
            ->setObjectName(QStringLiteral("ReportFileSaveAs"));
        menu->addAction(QStringLiteral("開く…\tCtrl+O"), this, &ReportWindow::openFile)
            ->setObjectName(QStringLiteral("ReportFileOpen"));
        menu->addAction(QStringLiteral("新規\tCtrl+N"), this, &ReportWindow::newReport)
            ->setObjectName(QStringLiteral("ReportFileNew"));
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
    // The entry revised is followed by its serial wherever it goes.
    connect(&m_report, &Report::entriesChanged, this, &ReportWindow::followRevised);
    connect(&m_report, &Report::entryChanged, this,
            [this](std::size_t index) { fitColumns(static_cast<int>(index), static_cast<int>(index) + 1); });
    connect(&m_report, &Report::cleared, this, [this] {
        m_widths.fill(0);
        fitColumns(0);
    });
    // A file opened or a new report: everything the window shows is new.
    connect(&m_report, &Report::reset, this, [this] {
        // Its entries are others, whatever their serials.
        endRevising();
        m_project->setText(m_report.head().project);
        m_designer->setText(m_report.head().designer);
        m_date->setText(m_report.head().date);
        m_widths.fill(0);
        fitColumns(m_model->entryCount() - kMeasuredAtOpen);
        if (const int count = m_model->entryCount(); count > 0)
            showEntry(count - 1);
    });
    connect(&m_report, &Report::entriesChanged, this, &ReportWindow::updateTitle);
    connect(&m_report.undoStack(), &QUndoStack::indexChanged, this, &ReportWindow::updateTitle);
    connect(&m_report.undoStack(), &QUndoStack::cleanChanged, this, &ReportWindow::updateTitle);
    // The latest entries, which the window shows first.
    fitColumns(m_model->entryCount() - kMeasuredAtOpen);
    if (const int count = m_model->entryCount(); count > 0)
        showEntry(count - 1);
}

bool ReportWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_entries && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Delete) {
            removeSelected();
            return true;
        }
        if (key->modifiers() == Qt::AltModifier && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
            moveSelected(key->key() == Qt::Key_Up ? -1 : 1);
            return true;
        }
    }
    // A head field leaves undo and redo to the report's shortcuts.
    if (event->type() == QEvent::ShortcutOverride
        && (watched == m_project || watched == m_designer || watched == m_date)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QKeySequence pressed(key->keyCombination());
        const auto ours = [&](const QAction* action) { return action->shortcuts().contains(pressed); };
        if (ours(m_undo) || ours(m_redo))
            return true; // not accepted: the shortcut goes on to the window
    }
    // Enter (the main one or the keypad's) on any row of a calculation opens
    // it in the calculator; on anything else it does what the list does. An
    // open name editor's Enter, which the editor passes on, only commits the name.
    if (watched == m_entries && event->type() == QEvent::KeyPress && QApplication::focusWidget() == m_entries) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (enter && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier
            && revisable(m_report, selectedEntry())) {
            if (!key->isAutoRepeat())
                requestRevise(selectedEntry());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ReportWindow::finishEditing()
{
    // The name being typed is part of the report from here on: a save, a
    // print or the close question that follows sees it.
    QWidget* focus = QApplication::focusWidget();
    if (!focus || focus == m_entries || !m_entries->viewport()->isAncestorOf(focus))
        return;
    QAbstractItemDelegate* delegate = m_entries->itemDelegate();
    emit delegate->commitData(focus);
    emit delegate->closeEditor(focus, QAbstractItemDelegate::NoHint);
}

ReportWindow::~ReportWindow()
{
    // The views' last events (an editor closed as the window goes) reach no
    // half-destroyed window.
    disconnect(&m_report, nullptr, this, nullptr);
    disconnect(&m_report.undoStack(), nullptr, this, nullptr);
}

void ReportWindow::keyPressEvent(QKeyEvent* event)
{
    // Esc anywhere in the window that nothing else took (an open editor or
    // menu takes its own) ends the revising.
    if (event->key() == Qt::Key_Escape && m_revising) {
        endRevising();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ReportWindow::closeEvent(QCloseEvent* event)
{
    // Without the banner in sight a press would replace an entry unseen.
    endRevising();
    QWidget::closeEvent(event);
}

void ReportWindow::requestRevise(int entry)
{
    if (revisable(m_report, entry))
        emit reviseRequested(m_report.entries()[static_cast<std::size_t>(entry)].serial);
}

void ReportWindow::startRevising(std::uint64_t serial, const QString& button)
{
    if (!m_report.indexOfSerial(serial))
        return;
    m_revising = serial;
    m_revisingButton = button;
    followRevised();
}

void ReportWindow::endRevising()
{
    if (!m_revising)
        return;
    m_revising.reset();
    m_model->setMarked(std::nullopt);
    m_revisingBanner->hide();
    m_revisingBanner->clear();
}

void ReportWindow::followRevised()
{
    if (!m_revising)
        return;
    const std::optional<std::size_t> index = m_report.indexOfSerial(*m_revising);
    if (!index) {
        endRevising();
        return;
    }
    // Its number and name as the report heads it (its title when it has no
    // name), and the button whose press replaces it.
    const ReportEntry& entry = m_report.entries()[*index];
    m_revisingBanner->setText(QStringLiteral("%1. %2 を修正中 — %3 で置き換え（Esc で終了）")
                                  .arg(*index + 1)
                                  .arg(entry.name.isEmpty() ? entry.title() : entry.name, m_revisingButton));
    m_revisingBanner->show();
    m_model->setMarked(m_revising);
}

void ReportWindow::present()
{
    presentWindow(*this, TakeFocus::Yes);
}

void ReportWindow::readHead()
{
    m_report.setHead({m_project->text(), m_designer->text(), m_date->text()});
    forgetSavedStatus();
    updateTitle();
}

void ReportWindow::showHead()
{
    const ReportHead& head = m_report.head();
    for (auto [edit, text] :
         {std::pair{m_project, head.project}, std::pair{m_designer, head.designer}, std::pair{m_date, head.date}})
        if (edit->text() != text)
            edit->setText(text);
    forgetSavedStatus();
}

void ReportWindow::forgetSavedStatus()
{
    if (m_report.hasUnsavedChanges())
        static_cast<StatusLine*>(m_status)->say({});
}

void ReportWindow::fitColumns(int from, int to)
{
    // Widened to the text of the entries' rows from `from` on (up to `to`,
    // when given), and never narrowed but by a clear: a press measures its own
    // rows, not the whole report again. Each cell asks the delegate, which
    // lays its text out as the style paints it: in the row's own font, with
    // the style's margins and the fractions of a pixel that whole-pixel
    // advances would drop (and the item then elides).
    const QStyleOptionViewItem option = static_cast<const EntryView*>(m_entries)->cellOption();
    const QAbstractItemDelegate* delegate = m_entries->itemDelegate();
    for (int c : {0, 1, 3, 4})
        m_widths[c] = std::max(m_widths[c], m_entries->header()->sectionSizeHint(c));
    const QModelIndex start = m_model->titleOf(std::max(0, from));
    const QModelIndex end = to >= 0 ? m_model->titleOf(to) : QModelIndex();
    const int stop = end.isValid() ? end.row() : m_model->rowCount();
    for (int row = start.isValid() ? start.row() : m_model->rowCount(); row < stop; ++row) {
        const QModelIndex first = m_model->index(row, 0);
        if (first.data(ReportModel::SpansRole).toBool())
            continue;
        for (int c : {0, 1, 3, 4}) {
            const QModelIndex cell = first.siblingAtColumn(c);
            if (!cell.data().toString().isEmpty())
                m_widths[c] = std::max(m_widths[c], delegate->sizeHint(option, cell).width());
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
    finishEditing();
    const int entry = selectedEntry();
    if (entry < 0)
        return;
    m_report.remove(static_cast<std::size_t>(entry));
    // The selection stays near its place: the entry that took the removed
    // one's, else the last.
    if (const int count = m_model->entryCount(); count > 0)
        m_entries->setCurrentIndex(m_model->titleOf(std::min(entry, count - 1)));
}

void ReportWindow::selectEntry(int entry)
{
    if (entry < 0 || entry >= m_model->entryCount())
        return;
    m_entries->setCurrentIndex(m_model->titleOf(entry));
    showEntry(entry);
}

void ReportWindow::startRename(int entry)
{
    if (entry < 0 || entry >= m_model->entryCount())
        return;
    selectEntry(entry);
    m_entries->setFocus();
    m_entries->edit(m_model->titleOf(entry));
}

void ReportWindow::renameSelected()
{
    // With nothing chosen, the newest item: a calculation is named straight
    // after its press, when the window opens on it.
    const int selected = selectedEntry();
    startRename(selected >= 0 ? selected : m_model->entryCount() - 1);
}

void ReportWindow::insertHeading()
{
    finishEditing();
    const int selected = selectedEntry();
    const int at = selected >= 0 ? selected + 1 : m_model->entryCount();
    m_report.insertHeading(static_cast<std::size_t>(at), QStringLiteral("見出し"));
    startRename(at);
}

void ReportWindow::moveSelected(int step)
{
    finishEditing();
    const int entry = selectedEntry();
    const int to = entry + step;
    if (entry < 0 || to < 0 || to >= m_model->entryCount())
        return;
    m_report.move(static_cast<std::size_t>(entry), static_cast<std::size_t>(to));
    selectEntry(to);
}

void ReportWindow::clearAll()
{
    finishEditing();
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
    finishEditing();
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

bool ReportWindow::print()
{
    finishEditing();
    PrintResult result;
    const PrintOutcome outcome = printThroughDialog(printRequest(QStringLiteral("計算書を印刷")), ReportPages(m_report),
                                                    &result);
    return printed(outcome, result);
}

bool ReportWindow::preview()
{
    finishEditing();
    PrintResult result;
    const PrintOutcome outcome = previewThroughDialog(printRequest(QStringLiteral("計算書の印刷プレビュー")),
                                                      ReportPages(m_report), &result);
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
    finishEditing();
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

namespace ohm {

void ReportWindow::updateTitle()
{
    if (m_filePath.isEmpty()) {
        setWindowModified(false);
        setWindowTitle(QStringLiteral("計算書 — Ohmbrel"));
        return;
    }
    // A name's own "[*]" is no mark of Qt's.
    QString name = QFileInfo(m_filePath).fileName();
    name.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    setWindowTitle(QStringLiteral("%1[*] — 計算書 — Ohmbrel").arg(name));
    setWindowModified(m_report.fileModified());
}

bool ReportWindow::writeFile(const QString& path, QWidget* parent)
{
    QString reason;
    if (!saveReportFile(m_report, path, &reason)) {
        tellWriteFailure(parent, windowTitle(), QStringLiteral("ReportFileSaveFailed"), path, reason,
                         QStringLiteral("計算書はそのまま残っています。"));
        return false;
    }
    m_filePath = QFileInfo(path).absoluteFilePath();
    lastReportFolder() = QFileInfo(path).absolutePath();
    m_report.markFileSaved();
    static_cast<StatusLine*>(m_status)->say(QStringLiteral("保存しました: %1").arg(QDir::toNativeSeparators(path)));
    updateTitle();
    return true;
}

bool ReportWindow::saveFile(QWidget* over)
{
    finishEditing();
    if (m_filePath.isEmpty())
        return saveFileAs(over);
    return writeFile(m_filePath, over ? over : this);
}

bool ReportWindow::saveFileAs(QWidget* over)
{
    finishEditing();
    QWidget* parent = over ? over : this;
    QString path = m_filePath.isEmpty() ? QDir(startFolder())
                                              .filePath(reportFileBaseName(m_report.head().project) + u'.'
                                                        + QLatin1String(kReportFileSuffix))
                                        : m_filePath;
    for (;;) {
        path = askReportFilePath(parent, path, true);
        if (path.isEmpty())
            return false;
        if (writeFile(path, parent))
            return true;
        // Asked again with the same name, from a folder that is there.
        if (!QFileInfo(QFileInfo(path).absolutePath()).isDir())
            path = QDir(startFolder()).filePath(QFileInfo(path).fileName());
    }
}

bool ReportWindow::mayReplace(const QString& before)
{
    if (!m_report.hasUnsavedChanges())
        return true;
    switch (
        askToSave(this, windowTitle(), QStringLiteral("ReportReplaceUnsaved"), m_report.describeUnsaved(), before)) {
    case SaveAnswer::Discard:
        return true;
    case SaveAnswer::Save:
        return saveFile();
    case SaveAnswer::Cancel:
        break;
    }
    return false;
}

bool ReportWindow::openFile()
{
    finishEditing();
    if (!mayReplace(QStringLiteral("別の計算書を開く前に保存しますか？")))
        return false;
    const QString path = askReportFilePath(this, startFolder(), false);
    return !path.isEmpty() && loadFile(path);
}

bool ReportWindow::newReport()
{
    finishEditing();
    if (!mayReplace(QStringLiteral("新しい計算書にする前に保存しますか？")))
        return false;
    m_filePath.clear();
    // A new report's head, today's date included.
    m_report.load(Report().head(), {});
    m_report.forgetFile();
    static_cast<StatusLine*>(m_status)->say({});
    updateTitle();
    return true;
}

bool ReportWindow::loadFile(const QString& path, QWidget* over)
{
    QString message;
    if (!openReportFile(m_report, path, &message)) {
        QMessageBox box(QMessageBox::Warning, windowTitle(), message, QMessageBox::Ok, over ? over : this);
        box.setObjectName(QStringLiteral("ReportFileRefused"));
        box.exec();
        return false;
    }
    m_filePath = QFileInfo(path).absoluteFilePath();
    lastReportFolder() = QFileInfo(path).absolutePath();
    static_cast<StatusLine*>(m_status)->say(QStringLiteral("開きました: %1").arg(QDir::toNativeSeparators(path)));
    updateTitle();
    return true;
}

} // namespace ohm
