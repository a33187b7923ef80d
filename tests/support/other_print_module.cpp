// SPDX-License-Identifier: GPL-3.0-or-later
// A Qt plugin that the print loader must refuse: built as a print module of
// another version of the print interface (an older program's module left
// beside a newer program), and as a plugin of another interface altogether.
// Its IID comes from the build (OTHER_PRINTING_IID).
#include "print/print_request.h"

#include <QObject>
#include <QtPlugin>

namespace earlier {

// The print interface as a module of another version was built against.
class Printing {
public:
    virtual ~Printing() = default;
    virtual int print(const ohm::PrintRequest* request, ohm::PrintResult* result) = 0;
};

} // namespace earlier

Q_DECLARE_INTERFACE(earlier::Printing, OTHER_PRINTING_IID)

namespace {

class OtherPrintModule : public QObject, public earlier::Printing {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID OTHER_PRINTING_IID)
    Q_INTERFACES(earlier::Printing)

public:
    int print(const ohm::PrintRequest*, ohm::PrintResult*) override { return 0; }
};

} // namespace

#include "other_print_module.moc"
