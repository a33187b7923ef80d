// SPDX-License-Identifier: GPL-3.0-or-later
#include "blocks/block_check.h"

#include "blocks/block_layout.h"
#include "blocks/block_tables.h"
#include "blocks/sheet.h"

#include <algorithm>
#include <map>
#include <set>

namespace ohm {
namespace {

std::string_view kindName(ControlKind kind)
{
    switch (kind) {
    case ControlKind::Label:
        return "label";
    case ControlKind::TextField:
        return "text field";
    case ControlKind::Button:
        return "button";
    case ControlKind::RadioButton:
        return "radio button";
    }
    return "control";
}

class Checker {
public:
    explicit Checker(const Block& block)
        : m_block(block)
    {
    }

    // The name must be a control of the block, of that kind.
    void expect(std::string_view what, std::string_view name, ControlKind kind)
    {
        std::vector<std::string> reported; // here, not as a miss of the code under check
        const MissedNames own(reported);
        const ControlDef* def = controlNamed(m_block, name);
        if (!def)
            fault(what, name, "is no control of the block");
        else if (def->kind != kind)
            fault(what, name, "is no " + std::string(kindName(kind)));
    }

    // A wrong name is told once, where it is first met.
    void fault(std::string_view what, std::string_view name, const std::string& why)
    {
        if (!m_told.emplace(name).second)
            return;
        m_faults.push_back(std::string(m_block.name) + ": " + std::string(name) + " (" + std::string(what) + ") "
                           + why);
    }

    std::vector<std::string> faults() && { return std::move(m_faults); }

private:
    const Block& m_block;
    std::vector<std::string> m_faults;
    std::set<std::string, std::less<>> m_told;
};

// The window as the block sees it: every field holds the same text until a
// handler writes it, one radio button (or none) is checked, and every name
// asked for is checked against the block's table.
class ProbeFields : public Fields {
public:
    ProbeFields(Checker& checker, std::string_view what, std::string text, std::string_view checked)
        : m_checker(checker)
        , m_what(what)
        , m_text(std::move(text))
        , m_checked(checked)
    {
    }

    std::string text(std::string_view field) const override
    {
        m_checker.expect(m_what, field, ControlKind::TextField);
        const auto it = m_written.find(field);
        return it == m_written.end() ? m_text : it->second;
    }

    void setText(std::string_view field, std::string_view text) override
    {
        m_checker.expect(m_what, field, ControlKind::TextField);
        m_written.insert_or_assign(std::string(field), std::string(text));
    }

    bool isChecked(std::string_view radio) const override
    {
        m_checker.expect(m_what, radio, ControlKind::RadioButton);
        return !m_checked.empty() && radio == m_checked;
    }

private:
    Checker& m_checker;
    std::string_view m_what;
    std::string m_text;
    std::string_view m_checked;
    std::map<std::string, std::string, std::less<>> m_written;
};

} // namespace

std::vector<std::string> controlNameFaults(const Block& block)
{
    Checker checker(block);
    if (!block.heading.empty())
        checker.expect("its heading", block.heading, ControlKind::Label);
    for (const Handler& h : block.handlers)
        checker.expect(h.event == Event::Click ? "a Click handler" : "a Change handler", h.control,
                       h.event == Event::Click ? ControlKind::Button : ControlKind::TextField);
    for (const RadioGroupDef& group : block.radioGroups) {
        for (std::string_view member : group.members)
            checker.expect("a radio group", member, ControlKind::RadioButton);
        if (!group.checkedAtStart.empty()) {
            bool member = false;
            for (std::string_view m : group.members)
                member = member || m == group.checkedAtStart;
            if (!member)
                checker.fault("a radio group", group.checkedAtStart, "is none of the group's members");
        }
    }
    for (const FieldNote& note : block.notes)
        checker.expect("a field note", note.field, ControlKind::TextField);

    // A report file names every input field, radio group and member, each by
    // one name of lower-case words joined by '_' that no other control has.
    std::set<std::string_view> named, names;
    const auto isGroup = [&](std::string_view name) {
        return std::any_of(block.radioGroups.begin(), block.radioGroups.end(),
                           [&](const RadioGroupDef& g) { return g.name == name; });
    };
    for (const FileName& n : block.fileNames) {
        const auto def = std::find_if(block.controls.begin(), block.controls.end(),
                                      [&](const ControlDef& d) { return d.name == n.control; });
        const bool kept = isGroup(n.control)
                          || (def != block.controls.end() && (def->isInput() || def->kind == ControlKind::RadioButton));
        if (!kept)
            checker.fault("a file name", n.control, "is no input field, radio group or member");
        if (!named.insert(n.control).second)
            checker.fault("a file name", n.control, "has two file names");
        const bool words = !n.name.empty() && n.name.front() != '_' && n.name.back() != '_'
                           && std::all_of(n.name.begin(), n.name.end(), [](char c) {
                                  return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
                              });
        if (!words)
            checker.fault("a file name", n.name, "is not lower-case words joined by '_'");
        if (!names.insert(n.name).second)
            checker.fault("a file name", n.name, "names two controls");
    }
    for (const ControlDef& def : block.controls)
        if (def.isInput() || def.kind == ControlKind::RadioButton)
            if (!named.contains(def.name))
                checker.fault("a file name", def.name, "has no file name");
    for (const RadioGroupDef& group : block.radioGroups)
        if (!named.contains(group.name))
            checker.fault("a file name", group.name, "has no file name");

    // What the handlers, the sheet and the tables name as they run, in every
    // radio state the block's groups allow and with texts that take both
    // sides of the usual branches (a zero divisor, a size in the tables).
    std::vector<std::string_view> states{""};
    for (const RadioGroupDef& group : block.radioGroups)
        states.insert(states.end(), group.members.begin(), group.members.end());
    for (std::string_view checked : states)
        for (const char* text : {"0", "1", "60"}) {
            // A caption or unit the sheet looks up is found through
            // controlNamed; the names it misses come back here.
            std::vector<std::string> missed;
            const MissedNames watch(missed);
            for (const Handler& h : block.handlers) {
                ProbeFields fields(checker, "a handler", text, checked);
                h.run(fields);
            }
            if (block.sheet) {
                ProbeFields fields(checker, "the sheet", text, checked);
                Sheet sheet;
                block.sheet(block, fields, sheet);
            }
            if (block.tables) {
                ProbeFields fields(checker, "the tables", text, checked);
                BlockTables tables;
                block.tables(block, fields, tables);
            }
            for (const std::string& name : missed)
                checker.fault("a caption or unit lookup", name, "is no control of the block");
        }
    return std::move(checker).faults();
}

} // namespace ohm
