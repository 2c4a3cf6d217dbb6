/*
 * Stores settings in an INI file through QSettings, with typed reads that give nullopt instead of
 * a default. Writes and removals go to the file at once, so they do not wait for the delayed write
 * QSettings does by itself.
 */
#include "platform/Defaults.h"

#include "common/ApplicationIdentifier.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

namespace tavolet {

namespace {

QString storePath(const QString &name)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QDir(folder).filePath(name + QStringLiteral(".conf"));
}

} // namespace

Defaults::Defaults(const QString &filePath)
    : m_settings(std::make_unique<QSettings>(filePath, QSettings::IniFormat))
{ }

std::shared_ptr<Defaults> Defaults::standard()
{
    return std::make_shared<Defaults>(storePath(ApplicationIdentifier));
}

std::shared_ptr<Defaults> Defaults::suite(const QString &suffix)
{
    const QString path = storePath(ApplicationIdentifier + suffix);
    // mkpath also succeeds when the folder already exists, so null here means that it could not be
    // created.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return nullptr;
    auto store = std::make_shared<Defaults>(path);
    // QSettings reads the file when it is constructed, so a file it cannot access or parse already
    // shows in the status.
    if (store->m_settings->status() != QSettings::NoError)
        return nullptr;
    return store;
}

std::optional<QString> Defaults::string(const QString &key) const
{
    const QVariant stored = m_settings->value(key);
    if (!stored.isValid())
        return std::nullopt;
    return stored.toString();
}

std::optional<qint64> Defaults::integer(const QString &key) const
{
    const QVariant stored = m_settings->value(key);
    // A number set during this run can still have its integer type, while one loaded from the file
    // is text; both forms have to be accepted.
    switch (stored.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
        return stored.toLongLong();
    case QMetaType::QString: {
        // The INI file keeps numbers as text: accept plain decimal digits only.
        static const QRegularExpression digits(QStringLiteral("^-?[0-9]{1,18}$"));
        // Eighteen digits fit in a qint64, so the conversion cannot overflow: "-15" gives -15,
        // while "+5", "1.5" and an empty text give nullopt.
        const QString text = stored.toString();
        if (!digits.match(text).hasMatch())
            return std::nullopt;
        return text.toLongLong();
    }
    default:
        return std::nullopt;
    }
}

QVariant Defaults::value(const QString &key) const
{
    return m_settings->value(key);
}

bool Defaults::contains(const QString &key) const
{
    return m_settings->contains(key);
}

void Defaults::setValue(const QString &key, const QVariant &value)
{
    m_settings->setValue(key, value);
    m_settings->sync();
}

void Defaults::remove(const QString &key)
{
    m_settings->remove(key);
    m_settings->sync();
}

} // namespace tavolet
