// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/report_window.h"

#include "report/exports.h"
#include "report/report.h"
#include "report/report_document.h"
#include "report/report_model.h"
#include "shell/dialogs.h"
#include "shell/open_report.h"
#include "shell/report_view.h"
#include "shell/window_placement.h"

#include <QAction>
#include <QApplication>
#include <QTimer>
#include <QClipboard>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QUndoStack>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <utility>

namespace ohm {
namespace {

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

ReportWindow::ReportWindow(OpenReport& document, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_document(document)
    , m_report(document.report())
    , m_project(new QLineEdit(this))
    , m_designer(new QLineEdit(this))
    , m_date(new QLineEdit(this))
    , m_model(new ReportModel(m_report, this))
    , m_entries(new ReportView(this))
    , m_status(new StatusLine(this))
    , m_undo(m_report.undoStack().createUndoAction(this, QStringLiteral("元に戻す")))
    , m_redo(m_report.undoStack().createRedoAction(this, QStringLiteral("やり直し")))
    , m_revisingBanner(new QLabel(this))
{
    updateTitle(); // 計算書 — Ohmbrel, or the open file's name
    setObjectName(QStringLiteral("ReportWindow"));
    // Closing the calculator ends the program even while the report is open.
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(640, 480);

    m_project->setObjectName(QStringLiteral("ReportProject"));
    m_designer->setObjectName(QStringLiteral("ReportDesigner"));
    m_date->setObjectName(QStringLiteral("ReportDate"));
    m_project->setText(m_report.head().project);
    m_designer->setText(m_report.head().designer);
    m_date->setText(m_report.head().date);
    QFormLayout* head = makeHead();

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

    QHBoxLayout* buttons = makeButtons();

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

    addKeysAndActions();
    followReport();

    // The latest entries, which the window shows first.
    fitColumns(m_model->entryCount() - kMeasuredAtOpen);
    if (const int count = m_model->entryCount(); count > 0)
        showEntry(count - 1);
}

QFormLayout* ReportWindow::makeHead()
{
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
    return head;
}

QHBoxLayout* ReportWindow::makeButtons()
{
    // The buttons under the list, left to right: what edits the list, then
    // past a stretch what copies, prints and saves it.
    const struct {
        const char* name;
        const char* text;
        const char* tip;
        std::function<void()> act;
        bool stretchAfter = false;
    } buttonDefs[] = {
        {"ReportRemove", "削除", "", [this] { removeSelected(); }},
        {"ReportClear", "すべて消去…", "", [this] { clearAll(); }, true},
        {"ReportCopy", "コピー", "計算書全体をコピー (Ctrl+Shift+C)", [this] { copyAll(); }},
        {"ReportPrint", "印刷…", "Ctrl+P", [this] { print(); }},
        {"ReportPreview", "印刷プレビュー…", "Ctrl+Shift+P", [this] { preview(); }},
    };
    auto* buttons = new QHBoxLayout;
    const auto add = [this, buttons](const QString& name, const QString& text, const QString& tip,
                                     const std::function<void()>& act) {
        auto* button = new QPushButton(text, this);
        button->setObjectName(name);
        button->setToolTip(tip);
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, act);
        buttons->addWidget(button);
    };
    for (const auto& def : buttonDefs) {
        add(QString::fromUtf8(def.name), QString::fromUtf8(def.text), QString::fromUtf8(def.tip), def.act);
        if (def.stretchAfter)
            buttons->addStretch();
    }
    // Last, the saves of the formats that have a button (PDFに保存…), their key as the tip.
    for (const ExportFormat& format : exportFormats())
        if (format.button)
            add(format.objectName, format.command, format.key.toString(QKeySequence::PortableText),
                [this, &format] { saveAs(format); });
    return buttons;
}

void ReportWindow::addKeysAndActions()
{
    // The keys of the buttons above and of the report's file, anywhere in
    // the window, then those of the formats that have one (F12, Ctrl+Shift+S).
    const std::pair<QKeySequence, std::function<void()>> keys[] = {
        {Qt::CTRL | Qt::Key_P, [this] { print(); }},
        {Qt::CTRL | Qt::SHIFT | Qt::Key_P, [this] { preview(); }},
        {Qt::CTRL | Qt::SHIFT | Qt::Key_C, [this] { copyAll(); }},
        {Qt::CTRL | Qt::Key_S, [this] { saveFile(); }},
        {Qt::CTRL | Qt::Key_O, [this] { openFile(); }},
        {Qt::CTRL | Qt::Key_N, [this] { newReport(); }},
    };
    for (const auto& [key, act] : keys)
        connect(new QShortcut(key, this), &QShortcut::activated, this, act);
    for (const ExportFormat& format : exportFormats())
        if (!format.key.isEmpty())
            connect(new QShortcut(format.key, this), &QShortcut::activated, this, [this, &format] { saveAs(format); });
    // Delete removes an entry only where entries are chosen, not in a head field.
    m_entries->installEventFilter(this);
    m_entries->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(m_entries, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.data(ReportModel::SheetRowRole).toInt() < 0)
            startRename(m_model->entryOf(index));
    });
    m_entries->dropped = [this](int item, int before) {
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
    auto* calculator = new QAction(QStringLiteral("計算機を前面に"), this);
    calculator->setObjectName(QStringLiteral("ReportShowCalculator"));
    calculator->setShortcut(QKeySequence(Qt::Key_F6));
    connect(calculator, &QAction::triggered, this, &ReportWindow::calculatorRequested);
    addActions({m_undo, m_redo, heading, calculator});
    m_entries->addAction(rename);
}

void ReportWindow::followReport()
{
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

    connect(m_entries, &QWidget::customContextMenuRequested, this, &ReportWindow::showContextMenu);

    // The model has heard of each change before these run.
    connect(&m_report, &Report::entryAppended, this, &ReportWindow::showAppended);
    // "保存しました" holds only until the report changes again.
    connect(&m_report, &Report::entriesChanged, this, &ReportWindow::forgetSavedStatus);
    // The entry revised is followed by its serial wherever it goes.
    connect(&m_report, &Report::entriesChanged, this, &ReportWindow::showRevising);
    connect(&m_document, &OpenReport::revisingChanged, this, &ReportWindow::showRevising);
    connect(&m_document, &OpenReport::said, this,
            [this](const QString& status) { static_cast<StatusLine*>(m_status)->say(status); });
    connect(&m_document, &OpenReport::fileChanged, this, &ReportWindow::updateTitle);
    connect(&m_report, &Report::entryChanged, this,
            [this](std::size_t index) { fitColumns(static_cast<int>(index), static_cast<int>(index) + 1); });
    connect(&m_report, &Report::cleared, this, [this] {
        m_widths.fill(0);
        fitColumns(0);
    });
    // A file opened or a new report: everything the window shows is new.
    connect(&m_report, &Report::reset, this, [this] {
        // Its entries are others, whatever their serials: revising ended.
        showRevising();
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
}

void ReportWindow::showContextMenu(const QPoint& at)
{
    if (const QModelIndex row = m_entries->indexAt(at); row.isValid())
        m_entries->setCurrentIndex(row);
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const int selected = selectedEntry();
    const bool onHeading = selected >= 0
                           && m_report.entries()[static_cast<std::size_t>(selected)].kind == ReportEntry::Kind::Heading;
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
    // The report's file and its other formats, with the keys the window
    // takes for them: 上書き保存, a save in each format of the list (名前を付けて
    // 保存… for the report's own file), then 開く… and 新規.
    const auto add = [this, menu](const QString& name, const QString& text, const std::function<void()>& act) {
        menu->addAction(text, this, act)->setObjectName(name);
    };
    add(QStringLiteral("ReportFileSave"), QStringLiteral("上書き保存\tCtrl+S"), [this] { saveFile(); });
    for (const ExportFormat& format : exportFormats())
        add(format.objectName + QStringLiteral("As"),
            format.key.isEmpty() ? format.command
                                 : format.command + u'\t' + format.key.toString(QKeySequence::PortableText),
            [this, &format] { saveAs(format); });
    add(QStringLiteral("ReportFileOpen"), QStringLiteral("開く…\tCtrl+O"), [this] { openFile(); });
    add(QStringLiteral("ReportFileNew"), QStringLiteral("新規\tCtrl+N"), [this] { newReport(); });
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
    menu->addAction(QStringLiteral("計算機を前面に\tF6"), this, &ReportWindow::calculatorRequested)
        ->setObjectName(QStringLiteral("ReportMenuShowCalculator"));
    menu->popup(m_entries->viewport()->mapToGlobal(at));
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
    if (event->key() == Qt::Key_Escape && m_document.revising()) {
        m_document.endRevising();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ReportWindow::closeEvent(QCloseEvent* event)
{
    // Without the banner in sight a press would replace an entry unseen.
    m_document.endRevising();
    QWidget::closeEvent(event);
}

void ReportWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || !isActiveWindow())
        return;
    // After the event: a question shown from within it would take the
    // activation it came with. Not under another window's question, whose
    // closing activates this one again.
    QTimer::singleShot(0, this, [this] {
        if (isActiveWindow() && !QApplication::activeModalWidget())
            m_document.checkFileOnDisk(this);
    });
}

void ReportWindow::requestRevise(int entry)
{
    if (revisable(m_report, entry))
        emit reviseRequested(m_report.entries()[static_cast<std::size_t>(entry)].serial);
}

void ReportWindow::showRevising()
{
    // Its number and name as the report heads it (its title when it has no
    // name), and the button whose press replaces it.
    const std::optional<std::uint64_t> serial = m_document.revising();
    const std::optional<std::size_t> index = serial ? m_report.indexOfSerial(*serial) : std::nullopt;
    if (!index) {
        m_model->setMarked(std::nullopt);
        if (!m_revisingBanner->isHidden()) {
            m_revisingBanner->hide();
            m_revisingBanner->clear();
        }
        return;
    }
    const ReportEntry& entry = m_report.entries()[*index];
    m_revisingBanner->setText(QStringLiteral("%1. %2 を修正中 — %3 で置き換え（Esc で終了）")
                                  .arg(*index + 1)
                                  .arg(entry.name.isEmpty() ? entry.title() : entry.name, m_document.revisingButton()));
    m_revisingBanner->show();
    m_model->setMarked(serial);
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
    const QStyleOptionViewItem option = m_entries->cellOption();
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
    const int pressed = ask(
        this, {.objectName = QStringLiteral("ReportClearConfirm"),
               .icon = Message::Icon::Question,
               .title = windowTitle(),
               .text = QStringLiteral("計算書の %1 件の計算をすべて消去しますか？").arg(m_report.entries().size()),
               .buttons = {{QStringLiteral("消去"), Button::Role::Destructive},
                           {QStringLiteral("キャンセル"), Button::Role::Reject}},
               .defaultButton = 1});
    if (pressed == 0)
        m_report.clear();
}

void ReportWindow::updateTitle()
{
    setWindowTitle(m_document.title());
    setWindowModified(m_document.fileModified());
}

// The flows are the open report's; the window commits a name being typed
// first, and its questions sit over `over` (the calculator, when it asks on
// closing), else over this window.
bool ReportWindow::saveAs(const ExportFormat& format, QWidget* over)
{
    finishEditing();
    return m_document.saveAs(format, over ? over : this);
}

bool ReportWindow::saveFile(QWidget* over)
{
    finishEditing();
    return m_document.saveFile(over ? over : this);
}

bool ReportWindow::openFile()
{
    finishEditing();
    return m_document.openFile(this);
}

bool ReportWindow::newReport()
{
    finishEditing();
    return m_document.newReport(this);
}

bool ReportWindow::loadFile(const QString& path, QWidget* over)
{
    return m_document.loadFile(path, over ? over : this);
}

bool ReportWindow::print()
{
    finishEditing();
    return m_document.print(this);
}

bool ReportWindow::preview()
{
    finishEditing();
    return m_document.preview(this);
}

void ReportWindow::copyAll()
{
    finishEditing();
    auto* data = new QMimeData;
    data->setText(reportText(m_report));
    data->setHtml(reportHtml(m_report));
    QGuiApplication::clipboard()->setMimeData(data);
}

} // namespace ohm
