// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The interface between the program and its print module, which both build
// from this header. The module is a Qt plugin whose one object implements
// Printing; the interface's identifier ends in its version, which the program
// reads from the module's file before loading it, so that a module built
// against another version is refused, never called.

#include "print/print_request.h"

#include <QtPlugin>

namespace ohm {

class Printing {
public:
    virtual ~Printing() = default;
    // As printThroughDialog, for a module that has loaded: never NoModule.
    virtual PrintOutcome print(const PrintRequest& request, const PrintDocument& document, PrintResult* result) = 0;
    // As previewThroughDialog, for a module that has loaded: never NoModule.
    virtual PrintOutcome preview(const PrintRequest& request, const PrintDocument& document, PrintResult* result) = 0;
};

} // namespace ohm

// The version, after the slash, goes up with every change to Printing,
// PrintDocument, PrintRequest, PrintResult or PrintOutcome that a module built
// before it would misread.
#define OHMBREL_PRINTING_IID "org.ohmbrel.Ohmbrel.Printing/3"

Q_DECLARE_INTERFACE(ohm::Printing, OHMBREL_PRINTING_IID)
