/*
 * Passes the caption and two numbers to the ZSEiE lines template around the transfer editor.
 */
#include "KeoElementKpoZseieUnit.h"

#include "BeansRegisters.h"
#include "BeansTransfers.h"

TKeoElementKpoZseieFrame::TKeoElementKpoZseieFrame() : TZseieEntryFrame(QStringLiteral("Przekazane\nZSEIE"), 2, 13) {}

TKeoElementKpoZseieFrame::~TKeoElementKpoZseieFrame() = default;
