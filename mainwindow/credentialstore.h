#pragma once

#include <QString>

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
};
