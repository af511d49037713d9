/*
 * Hands the shared ZSEiE entry frame its page caption and two numbers.
 */
#include "KeoElementReceivedZseieUnit.h"

#include "BeansRegisters.h"
#include "BeansTransfers.h"

TKeoElementReceivedZseieFrame::TKeoElementReceivedZseieFrame()
    : TZseieEntryFrame(QStringLiteral("Przyjęte\nZSEIE"), 3, 14)
{}

TKeoElementReceivedZseieFrame::~TKeoElementReceivedZseieFrame() = default;
