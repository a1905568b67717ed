#pragma once

#include "credentialstore.h"

#include <memory>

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
// The wait is bounded: a keychain that asks the user first (a new keyring
// wants its password, a locked one wants unlocking) or does not answer at
// all makes the call fail once the bound has passed. The request itself
// goes on; the keychain runs one request at a time, so until that one has
// been answered every further call fails at once. A read answered with
// its secret after all goes to the handler of setLateRead().
class KeychainCredentialStore : public CredentialStore
{
public:
    static constexpr int DefaultAnswerWaitMs = 3000;

    explicit KeychainCredentialStore(const QString &service, int answerWaitMs = DefaultAnswerWaitMs);

    Result read(const QString &name, QString *secret, QString *error = nullptr) override;
    Result write(const QString &name, const QString &secret, QString *error = nullptr) override;
    Result remove(const QString &name, QString *error = nullptr) override;
    void setLateRead(LateRead handler) override;

    const QString &service() const { return m_service; }
    // True while a request given up on has not been answered yet.
    bool awaitingAnswer() const;

private:
    struct Answer;
    // Starts the job and waits for its answer, at most the bound.
    Answer run(QKeychain::Job *job, const QString &name);

    QString m_service;
    int m_answerWaitMs;
    // The answer of the request given up on last, filled in when it comes.
    std::shared_ptr<Answer> m_late;
    // Shared with the requests under way, which may outlive the store.
    std::shared_ptr<LateRead> m_lateRead = std::make_shared<LateRead>();
};
