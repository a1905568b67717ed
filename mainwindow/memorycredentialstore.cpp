/*
 * Every operation asks failed() first, so an unavailable store returns Failed before the entries
 * or the change count are touched.
 */
#include "memorycredentialstore.h"

bool MemoryCredentialStore::failed(QString *error)
{
    if (m_available)
        return false;
    if (error)
        *error = QStringLiteral("credential store not available");
    return true;
}

CredentialStore::Result MemoryCredentialStore::read(const QString &name, QString *secret,
                                                    QString *error)
{
    if (failed(error))
        return Result::Failed;
    const auto it = m_entries.constFind(name);
    if (it == m_entries.constEnd())
        return Result::NotFound;
    // Reached only for a found entry: on Failed and NotFound the caller's string keeps its old
    // content.
    if (secret)
        *secret = it.value();
    return Result::Ok;
}

CredentialStore::Result MemoryCredentialStore::write(const QString &name, const QString &secret,
                                                     QString *error)
{
    if (failed(error))
        return Result::Failed;
    // Counts calls, not differences: writing an equal value adds one too.
    ++m_changes;
    m_entries.insert(name, secret);
    return Result::Ok;
}

CredentialStore::Result MemoryCredentialStore::remove(const QString &name, QString *error)
{
    if (failed(error))
        return Result::Failed;
    // Counted, and answered with Ok, even when no entry has that name.
    ++m_changes;
    m_entries.remove(name);
    return Result::Ok;
}
