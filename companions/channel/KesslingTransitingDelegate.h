#pragma once

#include "KesslingTransiting.h"

/// Receives the messages that a transport has read for a listened-for identifier.
class KesslingTransitingDelegate
{
public:
    virtual ~KesslingTransitingDelegate() = default;

    virtual void notifyListenerForMessageWithIdentifier(const QString& identifier,
                                                        const KesslingMessage& message) = 0;
};
