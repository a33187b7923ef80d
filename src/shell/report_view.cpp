// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/report_view.h"

#include "report/report.h"
#include "report/report_model.h"

#include <QApplication>
#include <QDropEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

#include <algorithm>
#include <utility>

namespace ohm {

QValidator::State HeadFieldValidator::validate(QString& input, int& pos) const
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

bool HeadFieldValidator::takeCut()
{
    return std::exchange(m_cut, false);
}

namespace {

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
        if (!indented(index) && !titled(index)) {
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
        // A title's slot holds its fold mark: ▸ folded, ▾ shown.
        if (const QVariant collapsed = index.data(ReportModel::CollapsedRole); collapsed.isValid()) {
            QStyleOption arrow;
            arrow.rect = QRect(option.rect.left(), option.rect.top(), m_indent, option.rect.height());
            arrow.palette = ground.palette;
            arrow.state = ground.state & (QStyle::State_Selected | QStyle::State_Enabled);
            style->drawPrimitive(collapsed.toBool() ? QStyle::PE_IndicatorArrowRight : QStyle::PE_IndicatorArrowDown,
                                 &arrow, painter, widget);
        }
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
    // A title's or heading's row stands in by the slot too, so that its text
    // lines up with the rows of its sheet.
    static bool titled(const QModelIndex& index)
    {
        return index.column() == 0 && index.data(ReportModel::SheetRowRole).toInt() < 0;
    }
    int m_indent;
};

} // namespace

ReportView::ReportView(QWidget* parent)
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

QStyleOptionViewItem ReportView::cellOption() const
{
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    return option;
}

bool ReportView::onFoldMark(const QPoint& at) const
{
    const QModelIndex row = indexAt(at);
    if (!row.isValid() || !row.siblingAtColumn(0).data(ReportModel::CollapsedRole).isValid())
        return false;
    const int left = header()->sectionViewportPosition(header()->logicalIndex(0));
    return at.x() >= left && at.x() < left + indentation();
}

void ReportView::mousePressEvent(QMouseEvent* event)
{
    // A click on a title's mark folds or unfolds its entry, and chooses it.
    if (event->button() == Qt::LeftButton && onFoldMark(event->position().toPoint())) {
        const QModelIndex title = indexAt(event->position().toPoint()).siblingAtColumn(0);
        const int entry = title.data(ReportModel::EntryRole).toInt();
        setCurrentIndex(title);
        if (foldToggled)
            foldToggled(entry);
        event->accept();
        return;
    }
    QTreeView::mousePressEvent(event);
}

void ReportView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second click of a quick pair on the mark folds again, never renames.
    if (event->button() == Qt::LeftButton && onFoldMark(event->position().toPoint())) {
        mousePressEvent(event);
        return;
    }
    QTreeView::mouseDoubleClickEvent(event);
}

int ReportView::carried(const QDropEvent* event) const
{
    return static_cast<const ReportModel*>(model())->draggedEntry(event->mimeData());
}
void ReportView::dragEnterEvent(QDragEnterEvent* event)
{
    QTreeView::dragEnterEvent(event);
    if (carried(event) >= 0) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    }
}
void ReportView::dragMoveEvent(QDragMoveEvent* event)
{
    QTreeView::dragMoveEvent(event);
    if (carried(event) >= 0) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    }
}
void ReportView::dropEvent(QDropEvent* event)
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
void ReportView::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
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

} // namespace ohm
