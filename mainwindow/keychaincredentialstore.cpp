#include "keychaincredentialstore.h"

#include <qt5keychain/keychain.h>

#include <QEventLoop>

namespace {

CredentialStore::Result failure(const QKeychain::Job &job, QString *error)
{
    if (error)
        *error = job.errorString();
    return CredentialStore::Result::Failed;
}

} // namespace

KeychainCredentialStore::KeychainCredentialStore(const QString &service)
    : m_service(service)
{
}

void KeychainCredentialStore::run(QKeychain::Job &job, const QString &name)
{
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    job.setKey(name);

    QEventLoop loop;
    bool done = false;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&done, &loop] {
        done = true;
        loop.quit();
    });
    job.start();
    if (!done)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
}

CredentialStore::Result KeychainCredentialStore::read(const QString &name, QString *secret,
                                                      QString *error)
{
    QKeychain::ReadPasswordJob job(m_service);
    run(job, name);
    switch (job.error()) {
    case QKeychain::NoError:
        if (secret)
            *secret = job.textData();
        return Result::Ok;
    case QKeychain::EntryNotFound:
        return Result::NotFound;
    default:
        return failure(job, error);
    }
}

CredentialStore::Result KeychainCredentialStore::write(const QString &name, const QString &secret,
                                                       QString *error)
{
    QKeychain::WritePasswordJob job(m_service);
    job.setTextData(secret);
    run(job, name);
    return job.error() == QKeychain::NoError ? Result::Ok : failure(job, error);
}

CredentialStore::Result KeychainCredentialStore::remove(const QString &name, QString *error)
{
    QKeychain::DeletePasswordJob job(m_service);
    run(job, name);
    switch (job.error()) {
    case QKeychain::NoError:
    case QKeychain::EntryNotFound:
        return Result::Ok;
    default:
        return failure(job, error);
    }
}
