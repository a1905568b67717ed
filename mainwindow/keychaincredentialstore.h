#pragma once

#include "credentialstore.h"

namespace QKeychain {
class Job;
}

// The platform's credential store through QtKeychain: the Windows
// credential manager, the macOS keychain, or on Linux the Secret Service
// (gnome-keyring and the like) or KWallet. Entries are grouped under one
// service name. Never falls back to keeping secrets in a plain file.
//
// Each call waits for the keychain's answer in a local event loop that
// leaves user input alone; timers and network replies go on meanwhile.
class KeychainCredentialStore : public CredentialStore
{
public:
    explicit KeychainCredentialStore(const QString &service);

    Result read(const QString &name, QString *secret, QString *error = nullptr) override;
    Result write(const QString &name, const QString &secret, QString *error = nullptr) override;
    Result remove(const QString &name, QString *error = nullptr) override;

    const QString &service() const { return m_service; }

private:
    static void run(QKeychain::Job &job, const QString &name);

    QString m_service;
};
