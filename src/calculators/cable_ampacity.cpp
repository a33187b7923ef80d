#include "calculators/cable_ampacity.h"

#include "values/field_values.h"

namespace ohm {
namespace {

constexpr AmpacityRow kRows[] = {
    {"8", "35", "59", "42"},      {"14", "48", "81", "61"},     {"22", "62", "105", "80"},
    {"38", "84", "145", "113"},   {"60", "105", "185", "152"},  {"100", "140", "250", "208"},
    {"150", "175", "320", "276"}, {"200", "210", "380", "328"}, {"250", "230", "430", "389"},
};

} // namespace

std::span<const AmpacityRow> ampacityRows()
{
    return kRows;
}

std::string_view cableAmpacity(CableType type, double size)
{
    for (const AmpacityRow& row : kRows) {
        if (!matchesKey(size, row.size))
            continue;
        switch (type) {
        case CableType::CV:
            return row.cv;
        case CableType::CVT:
            return row.cvt;
        case CableType::IV:
            return row.iv;
        }
    }
    return "0";
}

} // namespace ohm
