// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A page's calculation sheet (計算書): its inputs as read, and each result as
// caption = formula in symbols = formula with the values = result, or the
// table row that applied, so a designer can paste the working of a figure
// into a design submission. Written as plain text and as an HTML table.
//
// Rows and the document around them are separate, so several sheets join
// into one document (sheetsText, sheetsHtml). An entry is one plain struct per
// kind, filled by name, so no two of its strings can change places:
//   sheet.add(SheetInput{.caption = "電流 I", .value = "150", .unit = "A"});
//   sheet.result(block, {.field = "Text16", .formula = dropFormula(), .substituted = ..., .value = r.drop});

#include "blocks/rounding.h"

#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace ohm {

struct Block;
class Fields;
class Sheet;

// A heading line: a page ("【電圧降下】") or a block ("部屋指数").
struct SheetHeading {
    std::string caption;
};

// An input as read: "電流 I = 150 A".
struct SheetInput {
    std::string caption;
    std::string value; // as the page shows it
    std::string unit = {};
};

// caption = formula = substituted = value unit; with rounded figures
// "caption = formula = substituted = worked ≒ written unit" where rounding
// changed the figure ("総容量 = p×n×f = 6.4×6×0.8 = 30.72 ≒ 30.7 KVA").
struct SheetResult {
    std::string caption;
    std::string formula;     // in symbols, the same text as the field's tooltip shows
    std::string substituted; // the formula with the values read, earlier results as the sheet writes them
    std::string value;       // as the page shows it
    std::string unit = {};
    std::string field = {};              // the field that shows the value; empty for a figure the page does not show
    Rounding rounding = Rounding::Exact; // how the sheet writes the value (blocks/rounding.h)
    // Set by a block where the rule alone does not say: the figure as written
    // (guarded against a limit, or carrying digits for a later line); the value
    // of `substituted` as written, where that holds earlier results as written;
    // and the substituted formula with the exact figures, for 全桁で表示.
    std::string written = {};
    std::string worked = {};
    std::string exactSubstituted = {};

    std::string figure(Figures figures) const
    {
        if (figures == Figures::Exact)
            return value;
        return written.empty() ? figureText(value, rounding) : written;
    }
    std::string substitutedText(Figures figures) const
    {
        return figures == Figures::Exact && !exactSubstituted.empty() ? exactSubstituted : substituted;
    }
    // What the substituted formula comes to, figures as written.
    const std::string& workedValue() const { return worked.empty() ? value : worked; }
};

// A figure taken from a table: "ﾒｲﾝSW = 225 A（I < 225 A → 225 A, 100 sq）".
struct SheetLookup {
    std::string caption;
    std::string value; // as the page shows it
    std::string unit = {};
    std::string rule;       // the row that applied, or why none did
    std::string field = {}; // the field that shows the value; empty for a figure the page does not show
};

// What a note warns of, so that the report can point the user at it
// without reading its words: the figures under it are no design values (an
// input off its table), a figure is over its limit (a verdict of 超過), an
// input's text was read only in part ("5,200" read as 5), or a figure falls
// short of what it has to reach (a verdict of 不足: 平均照度 below 設計照度).
// Met marks a check made and passed (平均照度 at or above 設計照度): no
// warning, but a verdict of ○ where the block judges only some presses.
enum class NoteMark { None, NoDesignValue, OverLimit, PartRead, Short, Met };

// A remark under the entry before it: the next step, or why a value is missing.
struct SheetNote {
    std::string text;
    std::string exact = {}; // the text with exact figures, when `text` holds rounded ones
    NoteMark mark = NoteMark::None;
    // What a marked field's tooltip says of it, with exact figures, where the
    // note's own words speak of the lines below it (「以下は設計値ではありま
    // せん」); the note with exact figures otherwise.
    std::string remark = {};

    const std::string& say(Figures figures) const { return figures == Figures::Exact && !exact.empty() ? exact : text; }
};

using SheetEntry = std::variant<SheetHeading, SheetInput, SheetResult, SheetLookup, SheetNote>;

// One callable of a lambda for each kind, for std::visit over a SheetEntry.
template <typename... F>
struct Overloaded : F... {
    using F::operator()...;
};
// Said for clang before 17, which deduces no aggregate's arguments (the fuzz build).
template <typename... F>
Overloaded(F...) -> Overloaded<F...>;

// One row of a sheet as every output draws it: the clipboard's sheet, the
// report's window, its copy and its pages. The wording of a row (the lookup's
// formula column, the figures in either mode) is decided here, once.
struct SheetRow {
    enum class Kind { Heading, Input, Result, Lookup, Note };
    Kind kind;
    std::string caption = {};     // Heading: the heading itself
    std::string formula = {};     // Result: in symbols; Lookup: kLookupFormula
    std::string substituted = {}; // Result: with the values read; Lookup: the row that applied
    std::string value = {};       // as the sheet writes it: rounded by its rule, or exact
    std::string unit = {};
    std::string note = {}; // Note: the remark itself
    // Result: whether `value` rounds what the substituted formula comes to
    // (written after ≒), and that figure itself where it is short enough to
    // write before it ("30.72" of "= 30.72 ≒ 30.7"); empty otherwise.
    bool rounded = false;
    std::string worked = {};

    bool operator==(const SheetRow&) const = default;
};

// What the formula column says of a figure taken from a table.
inline constexpr std::string_view kLookupFormula = "表";

// The rows of the sheet's entries, results written by their rounding unless
// `figures` asks for the exact values.
std::vector<SheetRow> sheetRows(const Sheet& sheet, Figures figures = Figures::Rounded);
// A row as one line of text, without its indent: "面積 A = X×Y = 7.2×4.5 = 32.40 m²",
// "ﾒｲﾝSW = 225 A（I < 225 A → 225 A）", "→ e = 4.45 V > 4 V", a heading as it
// reads. Every line of a row, on the sheet, in a tooltip or in the report, is this one.
std::string rowLine(const SheetRow& row);
// A row's substituted column and value column as every table draws them:
// "6.4×6×0.8 = 30.72" and "≒ 30.7" for a rounded result; the row's own
// texts for any other.
std::string substitutedCell(const SheetRow& row);
std::string valueCell(const SheetRow& row);
// How far a row's line stands in, in steps of two spaces: a heading 0, a note
// 2 (under the figure it explains), any other row 1 (under its heading).
int rowDepth(SheetRow::Kind kind);
// Rows as text lines (a blank line before every heading but the first:
// "  面積 A = X×Y = 7.2×4.5 = 32.40 m²") and as the <tr> rows of a 5-column
// table (caption, formula, substituted formula, value, unit).
std::string rowsText(std::span<const SheetRow> rows);
std::string rowsHtml(std::span<const SheetRow> rows);
// Table rows as one well-formed XHTML document: a table that pastes as rows
// into a word processor or spreadsheet.
std::string htmlDocument(std::string_view tableRows);

// A result field of a block: caption and unit come from the drawing unless given.
struct FieldResult {
    std::string_view field;
    std::string formula;
    std::string substituted;
    double value; // written through the same formatNumber as the block's button
    std::string caption = {};
    Rounding rounding = Rounding::Exact;
    std::string unit = {}; // for a field the page shows without a unit
    // As SheetResult's: the figure as written, what `substituted` comes to,
    // and the substituted formula with exact figures; empty where the rule says.
    std::string written = {};
    std::string worked = {};
    std::string exactSubstituted = {};
};

// A looked-up field of a block: caption and unit come from the drawing unless given.
struct FieldLookup {
    std::string_view field;
    std::string value;
    std::string rule;
    std::string caption = {};
    std::string unit = {}; // instead of the one the page shows beside the field
};

class Sheet {
public:
    void add(SheetEntry entry) { m_entries.push_back(std::move(entry)); }
    void heading(std::string caption) { add(SheetHeading{std::move(caption)}); }
    void note(std::string text) { add(SheetNote{std::move(text)}); }
    // A note that holds figures: as the sheet rounds them, and exact.
    void note(std::string rounded, std::string exact) { add(SheetNote{std::move(rounded), std::move(exact)}); }
    // "戸数 31 は表にないため、以下は設計値ではありません": `what` is outside its
    // table, so the figures that follow are none a design can use.
    // `exactWhat` is `what` with exact figures, where `what` holds rounded ones.
    void noDesignValue(const std::string& what, const std::string& exactWhat = {});
    // Whether a note says so: the report marks such an entry.
    bool holdsNoDesignValue() const { return holds(NoteMark::NoDesignValue); }
    // Whether an input was read only in part (readingNote said so): the
    // report marks such an entry too.
    bool holdsPartReadInput() const { return holds(NoteMark::PartRead); }
    // Whether a note carries the mark.
    bool holds(NoteMark mark) const;

    // What the block computed, as the report titles its entry: "照度計算",
    // "電動機幹線 3φ3W 200V". Set by the block's sheet; a page's sheet, which
    // joins several blocks, prints none of it.
    void title(std::string text) { m_title = std::move(text); }
    const std::string& title() const { return m_title; }
    // After a result: why it is undefined ("---"), naming the divisor when it is 0.
    void explainUndefined(double result, double divisor, std::string_view divisorSymbols);
    // After a result with no divisor: undefined only by overflow.
    void explainOverflow(double result);

    // The field helpers read through the same readNumber and write through the
    // same formatNumber as the block's button; captions and units come from
    // the drawing (block_layout).
    void heading(const Block& block, std::string_view label);
    // An input as read, with `unit` for a field the page shows without one;
    // under it, when the field's text is not wholly the number read ("5,200"
    // reads as 5), the line that says how it was read.
    void input(const Block& block, const Fields& fields, std::string_view field, std::string_view unit = {});
    // That line alone, for an input added by hand; nothing for a text read whole.
    void readingNote(const Block& block, const Fields& fields, std::string_view field);
    void result(const Block& block, FieldResult result);
    void lookup(const Block& block, FieldLookup lookup);

    const std::vector<SheetEntry>& entries() const { return m_entries; }

    // The rows alone: text lines (a blank line before every heading but the
    // first), and the <tr> rows of a 5-column table (caption, formula,
    // substituted formula, value, unit).
    // Results are written by their rounding unless `figures` asks for the exact values.
    std::string textRows(Figures figures = Figures::Rounded) const;
    std::string htmlRows(Figures figures = Figures::Rounded) const;
    // The rows as a document of their own: the same as sheetsText / sheetsHtml of this sheet alone.
    std::string text(Figures figures = Figures::Rounded) const;
    std::string html(Figures figures = Figures::Rounded) const;

private:
    std::vector<SheetEntry> m_entries;
    std::string m_title;
};

// Several sheets as one document: the text with a blank line between sheets,
// and one well-formed XHTML table holding every sheet's rows.
// The HTML table starts with a row of column heads (sheetColumns).
std::string sheetsText(std::span<const Sheet> sheets, Figures figures = Figures::Rounded);
std::string sheetsHtml(std::span<const Sheet> sheets, Figures figures = Figures::Rounded);

// The five columns' heads: 項目, 計算式, 数値の代入, 結果, 単位.
std::span<const std::string_view> sheetColumns();
// The same as one <tr> row of <th> cells.
std::string sheetColumnsHtml();

// A value inside a substituted formula: as shown, in parentheses when negative.
std::string term(double value);
// The same for a figure as a sheet writes it: "(-4.86)" for "-4.86".
std::string figureTerm(std::string_view figure);

// Why a value is undefined when its divisor is 0, for a sheet's note or a
// table's: zeroDivisorReason("X×Y", "値はありません") ->
// "分母 X×Y が 0 のため、値はありません".
std::string zeroDivisorReason(std::string_view divisorSymbols, std::string_view consequence);

// A formula as a tooltip shows it: "K×L×I/(1000×A)" -> "K × L × I / (1000 × A)".
std::string spacedFormula(std::string_view formula);

// The caption of a field without its trailing "=" ("間口 X=" -> "間口 X").
std::string captionText(const Block& block, std::string_view field);
// The unit shown beside a field without its parentheses ("(sq)" -> "sq"); empty if none.
std::string unitText(const Block& block, std::string_view field);

} // namespace ohm
