#pragma once

#include "credentialstore.h"

#include <QHash>

// A credential store in memory, for tests: holds its entries in a hash and
// can be switched unavailable to act like a platform without a keychain.
class MemoryCredentialStore : public CredentialStore
{
public:
    Result read(const QString &name, QString *secret, QString *error = nullptr) override;
    Result write(const QString &name, const QString &secret, QString *error = nullptr) override;
    Result remove(const QString &name, QString *error = nullptr) override;

    // While unavailable, every operation fails and changes nothing.
    void setAvailable(bool available) { m_available = available; }

    const QHash<QString, QString> &entries() const { return m_entries; }
    // Number of write() and remove() calls that reached the store.
    int changeCount() const { return m_changes; }

private:
    bool failed(QString *error);

    QHash<QString, QString> m_entries;
    bool m_available = true;
    int m_changes = 0;
};
