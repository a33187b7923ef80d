// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/report_file.h"

#include "blocks/pages.h"
#include "blocks/replay.h"
#include "report/qt_text.h"
#include "report/replacing_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QStringDecoder>

#include <cerrno>

namespace ohm {
namespace {

// A row as the file keeps its figures: a note's text stands as its caption.
QJsonObject figureJson(const SheetRow& rounded, const SheetRow& exact)
{
    return {
        {QStringLiteral("caption"), qstr(rounded.kind == SheetRow::Kind::Note ? rounded.note : rounded.caption)},
        {QStringLiteral("value"), qstr(rounded.value)},
        {QStringLiteral("unit"), qstr(rounded.unit)},
        {QStringLiteral("exact"), qstr(exact.value)},
    };
}

// Pairs rounded and exact rows by index. Saving uses this to write the figures, and
// readCalculation uses it to put the recalculated ones in the same form before comparing them with
// the file's.
QJsonArray figuresJson(const ReportEntry& entry)
{
    QJsonArray rows;
    const std::vector<SheetRow>& rounded = entry.rows(Figures::Rounded);
    const std::vector<SheetRow>& exact = entry.rows(Figures::Exact);
    // The rounded rows set the length. With 5 rounded and 4 exact rows, the fifth row repeats its
    // rounded value under "exact".
    for (std::size_t i = 0; i < rounded.size(); ++i)
        rows.append(figureJson(rounded[i], i < exact.size() ? exact[i] : rounded[i]));
    return rows;
}

// The figures of a row as a message says them: "3.2 V", or the caption of a
// row without a figure (a heading, a note).
struct Figure {
    QString caption, value, unit, exact;
    // Compares all four texts, so two rows that look alike when rounded still differ if their
    // exact figures do.
    bool operator==(const Figure&) const = default;
    QString said(bool exactly) const
    {
        // The unit goes with either figure: value "3.2", unit "V" and exact "3.2001" give "3.2 V",
        // or "3.2001 V" when exactly is set.
        const QString& figure = exactly ? exact : value;
        if (figure.isEmpty())
            return caption;
        return unit.isEmpty() ? figure : figure + u' ' + unit;
    }
};

// Does not check the rows itself: readCalculation has already refused any that lack one of the
// four strings. Both sides of the comparison pass through here, so the clean-up of the texts
// cannot show up as a difference.
std::vector<Figure> figuresOf(const QJsonArray& rows)
{
    std::vector<Figure> out;
    for (const QJsonValue& row : rows) {
        const QJsonObject o = row.toObject();
        // Texts from the file are data: no control characters, no endless lines.
        out.push_back({headFieldText(o.value(u"caption").toString()), headFieldText(o.value(u"value").toString()),
                       headFieldText(o.value(u"unit").toString()), headFieldText(o.value(u"exact").toString())});
    }
    return out;
}

// "caption: stored → now" for each row whose figures differ, by position.
QStringList changedFigures(const std::vector<Figure>& stored, const std::vector<Figure>& now)
{
    QStringList lines;
    const QString none = QStringLiteral("（なし）");
    // Runs to the end of the longer list, so rows that exist on one side alone are reported too:
    // with 3 stored rows and 4 now, the fourth reads "（なし）" before the arrow.
    for (std::size_t i = 0; i < std::max(stored.size(), now.size()); ++i) {
        // At most one of s and n is null, since i is below the larger size; the caption lookup
        // below relies on that.
        const Figure* s = i < stored.size() ? &stored[i] : nullptr;
        const Figure* n = i < now.size() ? &now[i] : nullptr;
        if (s && n && *s == *n)
            continue;
        // Rounded alike, the exact figures say the difference.
        const bool exactly = s && n && s->value == n->value && s->unit == n->unit && s->caption == n->caption;
        // One arg call fills the three places in a single pass, so a "%2" inside a caption or
        // figure is not taken for a placeholder.
        lines << QStringLiteral("%1: %2 → %3")
                     .arg(n ? n->caption : s->caption, s ? s->said(exactly) : none, n ? n->said(exactly) : none);
    }
    return lines;
}

// Where a parser's byte offset falls, counted as an editor counts: line and
// column from 1, a column per character. The bytes are valid UTF-8.
QString position(const QByteArray& bytes, qsizetype offset)
{
    // An offset past the end counts as the end, which keeps the loop inside the bytes.
    offset = std::clamp<qsizetype>(offset, 0, bytes.size());
    int line = 1;
    int column = 1;
    for (qsizetype i = 0; i < offset; ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte == '\n') {
            ++line;
            column = 1;
        } else if ((byte & 0xC0) != 0x80) {
            ++column;
        }
    }
    return QStringLiteral("%1 行 %2 列").arg(line).arg(column);
}

QString refused(const QString& fileName, const QString& reason)
{
    return QStringLiteral("計算書のファイルを開けませんでした。\n\nファイル: %1\n理由: %2")
        .arg(QDir::toNativeSeparators(fileName), reason);
}

// One item read from the file, or why not.
struct ItemRead {
    // Empty means the item was refused, and error then holds the reason; parseReportFile tests
    // this and not the text.
    std::optional<ReportEntry> entry;
    QString error;
};

ItemRead fail(QString error)
{
    return {std::nullopt, std::move(error)};
}

// An empty text is accepted; a missing one or one that is not a string is refused.
ItemRead readHeading(const QJsonObject& o)
{
    const QJsonValue text = o.value(u"text");
    if (!text.isString())
        return fail(QStringLiteral("見出しの text がありません"));
    ReportEntry heading;
    heading.kind = ReportEntry::Kind::Heading;
    heading.name = headFieldText(text.toString());
    return {std::move(heading), {}};
}

// Checks the item field by field, then calculates the sheet anew from the stored inputs. The
// figures in the file do not become the entry's figures; they serve to find what has changed since
// saving.
ItemRead readCalculation(const QJsonObject& o)
{
    const QJsonValue blockName = o.value(u"block");
    if (!blockName.isString())
        return fail(QStringLiteral("計算の block がありません"));
    const Block* block = blockNamed(blockName.toString().toStdString());
    if (!block)
        return fail(QStringLiteral("この Ohmbrel にない計算「%1」です").arg(headFieldText(blockName.toString())));
    // The name may be left out, which gives an empty one, but a JSON null is not "undefined" and
    // is refused.
    const QJsonValue name = o.value(u"name");
    if (!name.isUndefined() && !name.isString())
        return fail(QStringLiteral("name が文字列ではありません"));
    // Checked for its type alone: the entry's page is taken from the block below, so it follows
    // the program and not the file.
    const QJsonValue page = o.value(u"page");
    if (!page.isUndefined() && !page.isString())
        return fail(QStringLiteral("page が文字列ではありません"));
    // A missing time, or one that is not a string, becomes empty here and fails the validity test
    // below.
    const QString timeText = o.value(u"time").toString();
    const QDateTime time = QDateTime::fromString(timeText, Qt::ISODateWithMs);
    // The moment of the press, with its offset from UTC, so that it reads the same anywhere.
    const bool hasOffset = time.isValid() && timeText.contains(u'T')
                           && (time.timeSpec() == Qt::OffsetFromUTC || time.timeSpec() == Qt::UTC);
    // A time ending in "+09:00" or "Z" passes. One without an offset parses as local time, which
    // would mean another moment on another machine, and is refused; so is a date without a time.
    if (!time.isValid() || !hasOffset)
        return fail(QStringLiteral("time が日時（ISO 8601、時差つき）ではありません"));

    PressedInputs inputs;
    const QJsonValue texts = o.value(u"inputs");
    if (!texts.isObject())
        return fail(QStringLiteral("inputs がありません"));
    // Goes by the block's controls, so an input the file lacks is named in the message and not
    // replayed with a value the user did not enter.
    for (const ControlDef& def : block->controls) {
        if (!def.isInput())
            continue;
        const QJsonValue text = texts.toObject().value(qstr(def.name));
        if (text.isUndefined())
            return fail(QStringLiteral("入力欄「%1」の値がありません").arg(qstr(def.name)));
        if (!text.isString())
            return fail(QStringLiteral("入力欄「%1」の値が文字列ではありません").arg(qstr(def.name)));
    }
    const QJsonObject textObject = texts.toObject();
    // Goes by the file's keys, so it also catches a value of the wrong type under a name the block
    // does not have, which the loop above cannot see.
    for (auto it = textObject.begin(); it != textObject.end(); ++it) {
        if (!it.value().isString())
            return fail(QStringLiteral("入力欄「%1」の値が文字列ではありません").arg(headFieldText(it.key())));
        inputs.texts.push_back({it.key().toStdString(), it.value().toString().toStdString()});
    }
    const QJsonValue choices = o.value(u"choices");
    // Choices may be missing only if the block has no radio groups; null or an array is refused in
    // either case.
    if (!choices.isObject() && !(choices.isUndefined() && block->radioGroups.empty()))
        return fail(QStringLiteral("choices がありません"));
    const QJsonObject choiceObject = choices.toObject();
    for (auto it = choiceObject.begin(); it != choiceObject.end(); ++it) {
        if (!it.value().isString())
            return fail(QStringLiteral("選択「%1」の値が文字列ではありません").arg(headFieldText(it.key())));
        inputs.choices.push_back({it.key().toStdString(), it.value().toString().toStdString()});
    }
    const QJsonValue figures = o.value(u"figures");
    if (!figures.isArray())
        return fail(QStringLiteral("figures がありません"));
    // An empty array passes, and then every recalculated row is reported as new.
    for (const QJsonValue& row : figures.toArray()) {
        const QJsonObject r = row.toObject();
        if (!row.isObject() || !r.value(u"caption").isString() || !r.value(u"value").isString()
            || !r.value(u"unit").isString() || !r.value(u"exact").isString())
            return fail(QStringLiteral("figures の行が正しくありません"));
    }

    ReportEntry entry;
    entry.name = name.isString() ? headFieldText(name.toString()) : QString();
    entry.time = time;
    entry.block = qstr(block->name);
    entry.page = qstr(pageOf(*block).caption);
    // Fills entry.sheet, from which both sets of rows are made below. An error text refuses the
    // item.
    if (const std::string error = replaySheet(*block, inputs, entry.sheet); !error.empty())
        return fail(headFieldText(qstr(error)));
    // Kept in the block's order, as a press reads them.
    ReplayFields read(*block);
    // A QJsonObject hands out its keys sorted, so the inputs gathered above are in key order;
    // setting the fields and reading them back restores the block's.
    read.apply(inputs);
    entry.inputs = pressedInputs(*block, read);
    // Compared as the file wrote them.
    entry.roundedRows = sheetRows(entry.sheet, Figures::Rounded);
    entry.exactRows = sheetRows(entry.sheet, Figures::Exact);
    // An empty list means the recalculation agrees with the file. If the value stays "3.2" while
    // exact goes from "3.2001" to "3.2004", the line shows the two exact figures.
    entry.changedFigures = changedFigures(figuresOf(figures.toArray()), figuresOf(figuresJson(entry)));
    return {std::move(entry), {}};
}

} // namespace

// The keys and types written here are the ones parseReportFile insists on, so a change to one
// needs the same change in the other.
QByteArray reportFileBytes(const Report& report)
{
    QJsonArray items;
    for (const ReportEntry& entry : report.entries()) {
        if (entry.kind == ReportEntry::Kind::Heading) {
            items.append(
                QJsonObject{{QStringLiteral("type"), QStringLiteral("heading")}, {QStringLiteral("text"), entry.name}});
            continue;
        }
        QJsonObject inputs;
        for (const PressedInputs::Text& t : entry.inputs.texts)
            inputs.insert(qstr(t.field), qstr(t.text));
        QJsonObject choices;
        for (const PressedInputs::Choice& c : entry.inputs.choices)
            choices.insert(qstr(c.group), qstr(c.member));
        // The moment with the offset it was pressed at.
        const QDateTime time = entry.time.toOffsetFromUtc(entry.time.offsetFromUtc());
        // Qt writes a plain local time without its offset, and readCalculation would refuse that;
        // the conversion above makes the offset part of the text.
        items.append(QJsonObject{
            {QStringLiteral("type"), QStringLiteral("calculation")},
            {QStringLiteral("name"), entry.name},
            {QStringLiteral("block"), entry.block},
            {QStringLiteral("page"), entry.page},
            {QStringLiteral("time"), time.toString(Qt::ISODateWithMs)},
            {QStringLiteral("inputs"), inputs},
            {QStringLiteral("choices"), choices},
            {QStringLiteral("figures"), figuresJson(entry)},
        });
    }
    const ReportHead& head = report.head();
    const QJsonObject root{
        {QStringLiteral("format"), QLatin1String(kReportFormat)},
        {QStringLiteral("version"), kReportFormatVersion},
        {QStringLiteral("head"), QJsonObject{{QStringLiteral("project"), head.project},
                                             {QStringLiteral("designer"), head.designer},
                                             {QStringLiteral("date"), head.date}}},
        {QStringLiteral("items"), items},
    };
    // Compact: a report of 3,000 entries in well under the largest file opened.
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

// The reason is written through the pointer without a test, so it must not be null.
bool saveReportFile(const Report& report, const QString& path, QString* reason)
{
    const QByteArray bytes = reportFileBytes(report);
    // A file this program would refuse to open again is not written at all.
    if (bytes.size() > kReportFileLimit) {
        *reason = QStringLiteral("計算書が大きすぎて、保存しても開けなくなります（%1 MiB まで）")
                      .arg(kReportFileLimit / (1024 * 1024));
        return false;
    }
    ReplacingFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *reason = file.failure();
        return false;
    }
    // The commit is tried only after every byte has been accepted; a short write counts as a
    // failure.
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        *reason = file.failure();
        return false;
    }
    return true;
}

// Stops at the first problem and returns nothing, with the message set. The file name serves the
// message alone; nothing is read from disk here.
std::optional<ReportFileContents> parseReportFile(const QByteArray& bytes, const QString& fileName, QString* message)
{
    const auto refuse = [&](const QString& reason) {
        *message = refused(fileName, reason);
        return std::nullopt;
    };
    if (bytes.size() > kReportFileLimit)
        return refuse(QStringLiteral("ファイルが大きすぎます（%1 MiB まで）").arg(kReportFileLimit / (1024 * 1024)));
    // The JSON reader would put U+FFFD for a broken byte without a word.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Run for its error flag; the JSON reader works on the bytes. Stateless makes a character cut
    // off at the end an error too. Passing this test is what lets position() assume valid UTF-8.
    const QString decoded = utf8.decode(bytes);
    if (utf8.hasError())
        return refuse(QStringLiteral("UTF-8 の文字として読めないバイトがあります"));
    QJsonParseError parsed{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parsed);
    if (parsed.error != QJsonParseError::NoError)
        return refuse(QStringLiteral("JSON として読めません（%1、%2）")
                          .arg(position(bytes, parsed.offset), parsed.errorString()));
    const QJsonObject root = document.object();
    if (!document.isObject() || root.value(u"format").toString() != QLatin1String(kReportFormat))
        return refuse(QStringLiteral("Ohmbrel の計算書のファイルではありません"));
    const QJsonValue version = root.value(u"version");
    // JSON numbers are doubles, so 1.5 has to be ruled out along with 0, negatives and the string
    // "1". The version comes before head and items so that a newer layout is reported as newer,
    // not as broken.
    if (!version.isDouble() || version.toDouble() != std::floor(version.toDouble()) || version.toDouble() < 1)
        return refuse(QStringLiteral("計算書の形式の版 (version) が正しくありません"));
    if (version.toDouble() > kReportFormatVersion)
        return refuse(QStringLiteral("新しい版 (version %1) の計算書です。この Ohmbrel が読めるのは版 %2 までです")
                          .arg(version.toDouble(), 0, 'f', 0)
                          .arg(kReportFormatVersion));
    const QJsonValue headValue = root.value(u"head");
    const QJsonObject head = headValue.toObject();
    if (!headValue.isObject())
        return refuse(QStringLiteral("head（件名・作成者・日付）がありません"));
    // All three must be there as strings, though each may be empty.
    for (const char16_t* key : {u"project", u"designer", u"date"})
        if (!head.value(key).isString())
            return refuse(QStringLiteral("head の %1 が文字列ではありません").arg(QString::fromUtf16(key)));
    const QJsonValue itemsValue = root.value(u"items");
    if (!itemsValue.isArray())
        return refuse(QStringLiteral("items がありません"));

    ReportFileContents contents;
    contents.head = {headFieldText(head.value(u"project").toString()),
                     headFieldText(head.value(u"designer").toString()), headFieldText(head.value(u"date").toString())};
    // Counts from 1 and includes headings, so the number in a message is the item's place in the
    // file.
    int number = 0;
    for (const QJsonValue& value : itemsValue.toArray()) {
        ++number;
        const QJsonObject item = value.toObject();
        const QString type = item.value(u"type").toString();
        ItemRead read;
        if (!value.isObject())
            read = fail(QStringLiteral("オブジェクトではありません"));
        else if (type == u"heading")
            read = readHeading(item);
        else if (type == u"calculation")
            read = readCalculation(item);
        else
            read = fail(QStringLiteral("type が heading でも calculation でもありません"));
        // One bad item refuses the whole file, so a report is not opened with entries silently
        // left out.
        if (!read.entry)
            return refuse(QStringLiteral("項目 %1: %2").arg(number).arg(read.error));
        contents.items.push_back(std::move(*read.entry));
    }
    Q_UNUSED(decoded);
    return contents;
}

std::optional<ReportFileContents> readReportFile(const QString& path, QString* message)
{
    const auto refuse = [&](const QString& reason) {
        *message = refused(path, reason);
        return std::nullopt;
    };
    const QFileInfo info(path);
    if (info.isDir())
        return refuse(QStringLiteral("フォルダーです"));
    // Too big is told before anything is read.
    if (info.exists() && info.size() > kReportFileLimit)
        return refuse(QStringLiteral("ファイルが大きすぎます（%1 MiB まで）").arg(kReportFileLimit / (1024 * 1024)));
    QFile file(path);
    // Cleared so that a value left by an earlier call is not taken for the reason of this failure.
    errno = 0;
    if (!file.open(QIODevice::ReadOnly)) {
        // Copied at once, before another call can overwrite it.
        const int error = errno;
        if (!info.exists() || error == ENOENT)
            return refuse(QStringLiteral("ファイルがありません"));
        if (error == EACCES || error == EPERM)
            return refuse(QStringLiteral("読み取る権限がありません"));
        return refuse(fileErrorReason(error));
    }
    // At most one byte past the limit: a file that grew since is still refused.
    errno = 0;
    // A file of exactly the limit passes; the extra byte is what trips the size test in
    // parseReportFile.
    const QByteArray bytes = file.read(kReportFileLimit + 1);
    // Tells a failed read from an empty file, which goes on to the parser and is refused there.
    // EIO stands in when the system left no error number.
    if (file.error() != QFileDevice::NoError)
        return refuse(QStringLiteral("読み込めませんでした: %1").arg(fileErrorReason(errno ? errno : EIO)));
    return parseReportFile(bytes, path, message);
}

// The report is touched only once the whole file has been read and accepted; on failure it keeps
// its contents and message says why.
bool openReportFile(Report& report, const QString& path, QString* message)
{
    std::optional<ReportFileContents> contents = readReportFile(path, message);
    if (!contents)
        return false;
    report.load(std::move(contents->head), std::move(contents->items));
    return true;
}

} // namespace ohm
