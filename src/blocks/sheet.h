#pragma once
// A page's calculation sheet (計算書): its inputs as read, and each result as
// caption = formula in symbols = formula with the values = result, or the
// table row that applied, so a designer can paste the working of a figure
// into a design submission. Written as plain text and as an HTML table.

#include <string>
#include <string_view>
#include <vector>

namespace ohm {

struct Block;
class Fields;

struct SheetEntry {
    enum class Kind { Heading, Input, Result, Lookup, Note };
    Kind kind;
    std::string caption;
    std::string formula;     // Result: in symbols
    std::string substituted; // Result: with the values read; Lookup: the row that applied
    std::string value;       // as the page shows it
    std::string unit;
};

class Sheet {
public:
    void heading(std::string caption);
    void input(std::string caption, std::string value, std::string unit = {});
    void result(std::string caption, std::string formula, std::string substituted, std::string value,
                std::string unit = {});
    void lookup(std::string caption, std::string value, std::string unit, std::string rule);
    void note(std::string text);
    // After a result: why it is undefined ("---"), naming the divisor when it is 0.
    void explainUndefined(double result, double divisor, std::string_view divisorSymbols);
    // After a result with no divisor: undefined only by overflow.
    void explainOverflow(double result);

    // The field helpers read through the same readNumber and write through the
    // same formatNumber as the block's button; captions and units come from
    // the drawing (block_layout).
    void input(const Block& block, const Fields& fields, std::string_view field);
    void result(const Block& block, std::string_view field, std::string formula, std::string substituted,
                double value, std::string caption = {});
    void lookup(const Block& block, std::string_view field, std::string value, std::string rule,
                std::string caption = {});
    void heading(const Block& block, std::string_view label);

    const std::vector<SheetEntry>& entries() const { return m_entries; }
    std::string text() const;
    std::string html() const;

private:
    std::vector<SheetEntry> m_entries;
};

// A value inside a substituted formula: as shown, in parentheses when negative.
std::string term(double value);

// The caption of a field without its trailing "=" ("間口 X=" -> "間口 X").
std::string captionText(const Block& block, std::string_view field);
// The unit shown beside a field without its parentheses ("(sq)" -> "sq"); empty if none.
std::string unitText(const Block& block, std::string_view field);

} // namespace ohm
