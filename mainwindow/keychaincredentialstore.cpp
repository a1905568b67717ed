/*
 * Turns the keychain's asynchronous jobs into blocking reads, writes and removals with a time
 * limit. Each call builds a job and hands it to run(), which waits in a local event loop and
 * returns an answer that the caller maps to a result. A job that outlasts the wait keeps running;
 * its shared answer stays in m_late and makes further calls fail until it is filled in.
 */
#include "keychaincredentialstore.h"

#include <qt5keychain/keychain.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

// Held jointly by run(), the job's finished handler and, after a timeout, m_late, so a late answer
// still has somewhere to go.
struct KeychainCredentialStore::Answer
{
    bool answered = false;
    bool givenUp = false;   // the call returned before the answer came
    QKeychain::Error error = QKeychain::NoError;
    QString errorText;
    QString secret;
};

namespace {

CredentialStore::Result failure(const QString &text, QString *error)
{
    if (error)
        *error = text;
    return CredentialStore::Result::Failed;
}

} // namespace

KeychainCredentialStore::KeychainCredentialStore(const QString &service, int answerWaitMs)
    : m_service(service), m_answerWaitMs(answerWaitMs)
{
}

// Replaces the function inside the shared object, so a read already under way will use the new
// handler too.
void KeychainCredentialStore::setLateRead(LateRead handler)
{
    *m_lateRead = std::move(handler);
}

bool KeychainCredentialStore::awaitingAnswer() const
{
    return m_late && !m_late->answered;
}

// Takes over the job: it is either deleted here unstarted or deletes itself when finished.
KeychainCredentialStore::Answer KeychainCredentialStore::run(QKeychain::Job *job, const QString &name)
{
    if (awaitingAnswer()) {
        // It would only queue behind the request that is still open.
        delete job;
        Answer refused;
        refused.error = QKeychain::OtherError;
        refused.errorText = QCoreApplication::translate(
            "KeychainCredentialStore", "the credential store has not answered an earlier request yet");
        return refused;
    }
    // The job outlives a wait given up on and deletes itself once answered.
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(name);
    auto answer = std::make_shared<Answer>();
    // A weak pointer lets the finished handler notice that the store is gone, in which case a late
    // secret is dropped.
    const std::weak_ptr<LateRead> lateRead = m_lateRead;
    // The job itself is the context object, so this connection lasts as long as the job, even
    // beyond the store.
    QObject::connect(job, &QKeychain::Job::finished, job, [answer, lateRead, name](QKeychain::Job *done) {
        answer->answered = true;
        answer->error = done->error();
        answer->errorText = done->errorString();
        auto *read = qobject_cast<QKeychain::ReadPasswordJob *>(done);
        if (read)
            answer->secret = read->textData();
        // Only a successful read that comes late is passed on; a late write, removal or failed
        // read just marks the answer as given, which lets new requests through.
        if (!answer->givenUp || !read || answer->error != QKeychain::NoError)
            return;
        // The caller has gone on without it: the handler still gets it.
        const std::shared_ptr<LateRead> handler = lateRead.lock();
        if (!handler || !*handler)
            return;
        const LateRead take = *handler;     // the handler may set another one
        take(name, answer->secret);
    });

    QEventLoop loop;
    QTimer bound;
    bound.setSingleShot(true);
    QObject::connect(&bound, &QTimer::timeout, &loop, &QEventLoop::quit);
    // Connected after the handler above, so the answer is filled in before the loop is told to
    // quit.
    QObject::connect(job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job->start();
    // A job that finished within start() has already sent its signal; entering the loop then would
    // wait out the whole bound.
    if (!answer->answered) {
        bound.start(m_answerWaitMs);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    // Tests the answer rather than what ended the loop, so one that arrives together with the
    // timeout still counts.
    if (answer->answered)
        return *answer;

    // From here the finished handler treats the answer as late. The request is not cancelled, so a
    // write reported as failed may still be stored.
    answer->givenUp = true;
    m_late = answer;
    Answer late;
    late.error = QKeychain::OtherError;
    // Dividing by 1000.0 keeps fractions: 2500 ms is shown as 2.5 s.
    late.errorText = QCoreApplication::translate(
        "KeychainCredentialStore",
        "the credential store did not answer within %1 s (it may be asking for a keyring password)")
        .arg(m_answerWaitMs / 1000.0);
    return late;
}

CredentialStore::Result KeychainCredentialStore::read(const QString &name, QString *secret,
                                                      QString *error)
{
    const Answer answer = run(new QKeychain::ReadPasswordJob(m_service), name);
    switch (answer.error) {
    case QKeychain::NoError:
        if (secret)
            *secret = answer.secret;
        return Result::Ok;
    case QKeychain::EntryNotFound:
        return Result::NotFound;
    default:
        return failure(answer.errorText, error);
    }
}

CredentialStore::Result KeychainCredentialStore::write(const QString &name, const QString &secret,
                                                       QString *error)
{
    auto *job = new QKeychain::WritePasswordJob(m_service);
    job->setTextData(secret);
    const Answer answer = run(job, name);
    return answer.error == QKeychain::NoError ? Result::Ok : failure(answer.errorText, error);
}

CredentialStore::Result KeychainCredentialStore::remove(const QString &name, QString *error)
{
    const Answer answer = run(new QKeychain::DeletePasswordJob(m_service), name);
    switch (answer.error) {
    case QKeychain::NoError:
    // An entry that does not exist counts as removed, so removing twice succeeds.
    case QKeychain::EntryNotFound:
        return Result::Ok;
    default:
        return failure(answer.errorText, error);
    }
}
