#pragma once

#include <QString>

#include <optional>

/// A message of the channel: a text, or nothing.
using KesslingMessage = std::optional<QString>;

/// How the channel stores messages: one current message per identifier.
class KesslingTransiting
{
public:
    virtual ~KesslingTransiting() = default;

    /// Stores message as the current one of identifier. True when it is stored, or when there
    /// was no message to store.
    virtual bool writeMessageObject(const KesslingMessage& message, const QString& identifier) = 0;
    /// The current message of identifier, or nothing.
    virtual KesslingMessage messageObjectForIdentifier(const QString& identifier) = 0;
    /// Forgets the current message of identifier.
    virtual void deleteContentForIdentifier(const QString& identifier) = 0;
    /// Forgets every stored message.
    virtual void deleteContentForAllMessages() = 0;
};
