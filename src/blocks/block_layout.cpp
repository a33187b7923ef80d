// SPDX-License-Identifier: GPL-3.0-or-later
#include "blocks/block_layout.h"

#include <algorithm>

namespace ohm {
namespace {

// Rows of the drawing touch by a twip or fifteen where a two-line caption or a
// heading reaches into the next row; a caption shares a real part of its row.
constexpr int kSameRow = 90;
// A caption may run a pixel into its field, and a unit into the field before it.
constexpr int kIntoField = 30;
// A unit stands within a few pixels of its field's right edge.
constexpr int kUnitGap = 150;

thread_local std::vector<std::string>* t_missed = nullptr;

bool sameRow(const ControlDef& a, const ControlDef& b)
{
    return std::min(a.top + a.height, b.top + b.height) - std::max(a.top, b.top) >= kSameRow;
}

bool readingOrder(const ControlDef* a, const ControlDef* b)
{
    return a->top != b->top ? a->top < b->top : a->left < b->left;
}

} // namespace

const ControlDef* captionOf(const Block& block, const ControlDef& control)
{
    const bool toTheRight = control.kind == ControlKind::RadioButton;
    const ControlDef* best = nullptr;
    for (const ControlDef& label : block.controls) {
        if (label.kind != ControlKind::Label || !sameRow(label, control))
            continue;
        if (toTheRight) {
            if (label.left >= control.left && (!best || label.left < best->left))
                best = &label;
        } else if (label.left + label.width <= control.left + kIntoField) {
            // The caption ends nearest the field; a unit to the left ends earlier.
            const int end = label.left + label.width;
            if (!best || end > best->left + best->width)
                best = &label;
        }
    }
    return best;
}

const ControlDef* unitOf(const Block& block, const ControlDef& field)
{
    const int right = field.left + field.width;
    const ControlDef* best = nullptr;
    for (const ControlDef& label : block.controls) {
        if (label.kind != ControlKind::Label || !sameRow(label, field) || label.left < right - kIntoField
            || label.left > right + kUnitGap)
            continue;
        bool isCaption = false;
        for (const ControlDef& other : block.controls)
            if ((other.kind == ControlKind::TextField || other.kind == ControlKind::RadioButton)
                && captionOf(block, other) == &label)
                isCaption = true;
        if (!isCaption && (!best || label.left < best->left))
            best = &label;
    }
    return best;
}

const ControlDef* controlNamed(const Block& block, std::string_view name)
{
    for (const ControlDef& c : block.controls)
        if (c.name == name)
            return &c;
    if (t_missed)
        t_missed->emplace_back(name);
    return nullptr;
}

MissedNames::MissedNames(std::vector<std::string>& into)
    : m_previous(t_missed)
{
    t_missed = &into;
}

MissedNames::~MissedNames()
{
    t_missed = m_previous;
}

const ControlDef* buttonOf(const Block& block)
{
    for (const Handler& h : block.handlers)
        if (h.event == Event::Click)
            return controlNamed(block, h.control);
    return nullptr;
}

std::vector<const ControlDef*> keyboardOrder(const Block& block)
{
    std::vector<const ControlDef*> inputs, results;
    for (const ControlDef& c : block.controls) {
        if (c.kind == ControlKind::RadioButton || c.isInput())
            inputs.push_back(&c);
        else if (c.isResult())
            results.push_back(&c);
    }
    std::sort(inputs.begin(), inputs.end(), readingOrder);
    std::sort(results.begin(), results.end(), readingOrder);
    std::vector<const ControlDef*> order = inputs;
    if (const ControlDef* button = buttonOf(block))
        order.push_back(button);
    order.insert(order.end(), results.begin(), results.end());
    return order;
}

} // namespace ohm
