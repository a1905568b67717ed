#pragma once

#include <QFile>
#include <QSettings>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// Settings files for a test class that derives from it: each newPath()
// names a fresh INI file in a temporary directory of the test's own.
class SettingsFiles
{
protected:
    bool settingsDirValid() const { return m_settingsDir.isValid(); }
    QString newPath() { return m_settingsDir.filePath(QStringLiteral("s%1.ini").arg(++m_settingsFiles)); }
    static std::unique_ptr<QSettings> ini(const QString &path)
    {
        return std::make_unique<QSettings>(path, QSettings::IniFormat);
    }
    static QByteArray fileBytes(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private:
    QTemporaryDir m_settingsDir;
    int m_settingsFiles = 0;
};
