#pragma once

#include <QString>

#include <functional>

// A place for secrets outside the settings store (the platform's keychain
// or credential manager). Every call returns when the store has answered,
// or fails once an implementation has waited long enough for an answer
// (Failed); implementations may run a local event loop meanwhile.
class CredentialStore
{
public:
    enum class Result {
        Ok,        // done; for read(), the secret was found
        NotFound,  // read() only: the store works but holds no such entry
        Failed,    // the store cannot be used or refused the operation
    };

    virtual ~CredentialStore() = default;

    // Reads the secret stored under name into *secret (left alone unless Ok).
    virtual Result read(const QString &name, QString *secret, QString *error = nullptr) = 0;
    // Stores secret under name, replacing an earlier one.
    virtual Result write(const QString &name, const QString &secret, QString *error = nullptr) = 0;
    // Removes the entry; removing an absent entry is Ok.
    virtual Result remove(const QString &name, QString *error = nullptr) = 0;

    // Takes the secret of a read() that failed for want of an answer and
    // was answered afterwards with the entry found (the name, the secret),
    // on the thread that called read(). A later "no such entry" or failure
    // is not handed over. Stores that answer within the call have nothing
    // to hand over and keep no handler.
    using LateRead = std::function<void(const QString &name, const QString &secret)>;
    virtual void setLateRead(LateRead handler) { Q_UNUSED(handler) }
};
