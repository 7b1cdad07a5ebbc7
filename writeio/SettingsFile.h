#pragma once
// A settings file in QSettings' INI form, saved whole: the new file is
// written beside the old one, put on disk and renamed over it
// (writeio::writeFile), so that a failed save leaves the old file as it was
// and says why. Read through QSettings, so that every file Qt wrote loads as
// before, and written as Qt's IniFormat writes it, so that QSettings reads
// back the same values.
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace writeio {

class SettingsFile {
public:
    // Loads path (nothing when it does not exist).
    explicit SettingsFile(const QString &path);
    // Saves what was changed and not yet saved (sync).
    ~SettingsFile();
    SettingsFile(const SettingsFile &) = delete;
    SettingsFile &operator=(const SettingsFile &) = delete;

    // The program's own settings: the file QSettings' NativeFormat uses for
    // the application's organisation and name in the user's scope.
    static QString programFile();

    const QString &fileName() const { return m_path; }

    // Keys are relative to the current group; "/" separates groups.
    QVariant value(const QString &key, const QVariant &defaultValue = QVariant()) const;
    void setValue(const QString &key, const QVariant &value);
    // Removes key and every key under it (with an empty key, the group).
    void remove(const QString &key);
    bool contains(const QString &key) const;
    QStringList allKeys() const;
    QStringList childKeys() const;
    QStringList childGroups() const;
    void beginGroup(const QString &prefix);
    void endGroup();
    QString group() const { return m_groups.join(QLatin1Char('/')); }
    void clear();

    // Writes the changes into the file as it is on disk now (keys others
    // changed meanwhile stay) and saves it whole. True when nothing was to
    // be saved or the file is saved; false, with why in reason, when the
    // old file stays. The changes stay pending after a failure.
    bool sync(QString *reason = nullptr);
    // Drops the changes not yet saved and reads the file again.
    void revert();
    // Why the last save failed; empty after a successful one.
    const QString &error() const { return m_error; }

    // The file's keys (full paths) and values as QSettings reads them.
    static QMap<QString, QVariant> read(const QString &path);
    // The INI text QSettings' IniFormat (codec UTF-8) writes for values.
    static QByteArray toIni(const QMap<QString, QVariant> &values);

private:
    struct Change {
        enum Kind { Set, Remove, Clear } kind;
        QString key;
        QVariant value;
    };
    QString fullKey(const QString &key) const;
    static void apply(QMap<QString, QVariant> &values, const Change &change);

    QString m_path;
    QMap<QString, QVariant> m_values;
    QVector<Change> m_changes;
    QStringList m_groups;
    QString m_error;
};

} // namespace writeio
