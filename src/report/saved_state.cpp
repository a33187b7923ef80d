// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/saved_state.h"

#include "report/report.h"

#include <QHash>

#include <utility>

namespace ohm {

// The report as it was kept: what a file or a print holds of each item.
// Items are told apart by serial, which a rename, a move and a replace keep.
struct SavedState::Picture {
    struct Item {
        std::uint64_t serial;
        ReportEntry::Kind kind;
        QString name;
        QDateTime time;       // a calculation's press
        PressedInputs inputs; // from which its sheet is computed
        std::optional<ReviewMark> review;
    };
    std::optional<ReportHead> head;                // none before the first print or save
    std::vector<Item> items;                       // in order
    QHash<std::uint64_t, std::size_t> places = {}; // of each serial in items
    std::size_t calculations = 0;
};

// How the report now differs from a picture of it.
struct SavedState::Difference {
    std::size_t added = 0;
    std::size_t removed = 0;
    std::size_t replaced = 0;
    bool names = false;
    bool headings = false;
    bool order = false;
    bool reviews = false;
    QStringList head = {};
    bool any() const
    {
        return added || removed || replaced || names || headings || order || reviews || !head.isEmpty();
    }
};

SavedState::Difference SavedState::compare(const Picture& was, const Report& report, bool whetherOnly)
{
    const ReportHead& head = report.head();
    const std::vector<ReportEntry>& entries = report.entries();
    Difference out;
    // Before the first save the head is part of the entries' unsaved report.
    if (was.head)
        for (const HeadField& field : kHeadFields)
            if (head.*field.member != (*was.head).*field.member)
                out.head << QString::fromUtf8(field.caption);
    std::size_t keptCalculations = 0;
    std::size_t keptHeadings = 0;
    // Where the next kept item is looked for first: most changes (a press at
    // the end, a delete, one move) leave the items in step with the picture,
    // so that few need the table.
    std::size_t next = 0;
    for (const ReportEntry& e : entries) {
        if (whetherOnly && out.any())
            return out;
        const bool calculation = e.kind == ReportEntry::Kind::Calculation;
        std::size_t at = next;
        if (at >= was.items.size() || was.items[at].serial != e.serial) {
            const auto place = was.places.constFind(e.serial);
            if (place == was.places.cend()) {
                if (calculation)
                    ++out.added;
                else
                    out.headings = true;
                continue;
            }
            at = *place;
            // A kept item before the last one found: they stand in another order.
            if (at < next)
                out.order = true;
        }
        next = at + 1;
        const Picture::Item& item = was.items[at];
        if (calculation) {
            ++keptCalculations;
            if (item.name != e.name)
                out.names = true;
            if (item.time != e.time || item.inputs != e.inputs)
                ++out.replaced;
            else if (item.review != e.review)
                out.reviews = true;
        } else {
            ++keptHeadings;
            if (item.name != e.name)
                out.headings = true;
        }
    }
    // Serials are never taken twice, so each kept item is found at most once.
    out.removed = was.calculations - keptCalculations;
    if (was.items.size() - was.calculations > keptHeadings)
        out.headings = true;
    return out;
}

SavedState::SavedState(const Report& report)
    : m_report(report)
    , m_kept(std::make_shared<const Picture>())
{
}

SavedState::~SavedState() = default;

std::shared_ptr<const SavedState::Picture> SavedState::picture() const
{
    auto out = std::make_shared<Picture>();
    out->head = m_report.head();
    const std::vector<ReportEntry>& entries = m_report.entries();
    out->items.reserve(entries.size());
    out->places.reserve(static_cast<qsizetype>(entries.size()));
    for (const ReportEntry& e : entries) {
        out->places.insert(e.serial, out->items.size());
        if (e.kind == ReportEntry::Kind::Calculation) {
            ++out->calculations;
            out->items.push_back({e.serial, e.kind, e.name, e.time, e.inputs, e.review});
        } else {
            out->items.push_back({e.serial, e.kind, e.name, {}, {}, {}});
        }
    }
    return out;
}

void SavedState::printed()
{
    m_kept = picture();
    m_answer.reset();
}

void SavedState::fileSaved()
{
    // One picture for both, taken once.
    m_kept = picture();
    m_file = m_kept;
    m_figuresDiffer.clear();
    m_cleaned.clear();
    m_answer.reset();
}

void SavedState::opened(QStringList cleanedTexts)
{
    fileSaved();
    m_cleaned = std::move(cleanedTexts);
    for (const ReportEntry& e : m_report.entries())
        if (!e.changedFigures.isEmpty())
            m_figuresDiffer.insert(e.serial);
}

void SavedState::forgetFile()
{
    m_file.reset();
    m_figuresDiffer.clear();
    m_cleaned.clear();
    m_answer.reset();
}

const SavedState::Unsaved& SavedState::unsaved() const
{
    if (m_answer && m_answeredAt == m_report.revision())
        return *m_answer;
    const std::vector<ReportEntry>& entries = m_report.entries();
    const Difference kept = compare(*m_kept, m_report);
    // Of the file only whether: the walk ends at the first difference.
    const bool fileDiffers = m_file && (m_file == m_kept ? kept.any() : compare(*m_file, m_report, true).any());

    Unsaved out;
    out.added = kept.added;
    out.removed = kept.removed;
    out.replaced = kept.replaced;
    out.head = kept.head;
    if (kept.names)
        out.arrangement << QStringLiteral("名称");
    if (kept.headings)
        out.arrangement << QStringLiteral("見出し");
    if (kept.order)
        out.arrangement << QStringLiteral("順序");
    if (kept.reviews)
        out.arrangement << QStringLiteral("照査の印");
    if (!m_figuresDiffer.isEmpty())
        for (const ReportEntry& e : entries)
            if (!e.changedFigures.isEmpty() && m_figuresDiffer.contains(e.serial))
                ++out.changedFigures;
    out.cleanedTexts = static_cast<std::size_t>(m_cleaned.size());
    out.fileModified = fileDiffers || out.changedFigures > 0 || out.cleanedTexts > 0;
    // A report of a file keeps what it holds there: what was printed since is
    // still to be saved into the file, and what equals the file is lost by
    // no close, whatever was printed since. That holds for a report emptied
    // of its file's items, or whose head alone was changed, too: the file
    // still holds what a save would take out of it. A report of no file with
    // nothing in it has nothing to keep.
    out.closeWouldLose = m_file ? out.fileModified : !entries.empty() && kept.any();
    m_answer = std::move(out);
    m_answeredAt = m_report.revision();
    return *m_answer;
}

QStringList SavedState::Unsaved::lines() const
{
    if (!closeWouldLose)
        return {};
    QStringList out;
    if (changedFigures > 0)
        out << QStringLiteral("開いた計算書に、保存時と値が違う計算が %1 件あります。").arg(changedFigures);
    if (cleanedTexts > 0)
        out << QStringLiteral("開いたときに長すぎる文字列を切り、制御文字を除いた欄が %1 か所あります。")
                   .arg(cleanedTexts);
    if (added > 0)
        out << QStringLiteral("計算書に、印刷も保存もしていない計算が %1 件あります。").arg(added);
    if (removed > 0)
        out << QStringLiteral("保存した後に計算書から削除した計算が %1 件あります。").arg(removed);
    if (replaced > 0)
        out << QStringLiteral("保存した後に計算し直した計算が %1 件あります。").arg(replaced);
    if (!head.isEmpty())
        out << QStringLiteral("計算書の%1の変更を保存していません。").arg(head.join(QStringLiteral("・")));
    if (!arrangement.isEmpty())
        out << QStringLiteral("計算書の%1の変更を保存していません。").arg(arrangement.join(QStringLiteral("・")));
    // Printed since, but not saved into the file.
    if (out.isEmpty())
        out << QStringLiteral("計算書のファイルに保存していない変更があります。");
    return out;
}

} // namespace ohm
