#pragma once
#include "NotificationCenter.h"
#include "platform/FileIdentity.h"
#include "PropertyList.h"
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace tessary {

// Small settings outside the object database. A key is looked up in the application domain (the
// file "Defaults.plist" in the data folder, rewritten on every change), then the global domain (a
// read-only file) and last the registration domain (registerDefaults(), kept in memory only).
class UserDefaults {
public:
    using Value = std::optional<PropertyList>;
    // Effective values before and after a change; none when the key is nowhere.
    using Observer = std::function<void(const Value& oldValue, const Value& newValue)>;
    using Observation = NotificationCenter::Observation;

    static constexpr const char* fileName = "Defaults.plist";
    static constexpr const char* configFolderVariable = "TESSARY_CONFIG_DIR";

    // folder holds "Defaults.plist"; globalDefaultsFile may be empty or missing (no global domain).
    UserDefaults(const QString& folder, const QString& globalDefaultsFile);
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    // Made on first use, on the data folder and the user's global defaults file.
    static UserDefaults& standard();
    // $TESSARY_CONFIG_DIR, else $XDG_CONFIG_HOME/Tessary, followed by "/GlobalDefaults.plist".
    static QString defaultGlobalDefaultsFile();

    // Merges the entries into the registration domain; later registrations win.
    void registerDefaults(const PropertyList::Dictionary& defaults);

    Value objectForKey(const QString& key) const;
    // False when absent; a number is true when non-zero; a string when "YES" or "true" (any case)
    // or when it starts with a non-zero integer.
    bool boolForKey(const QString& key) const;
    // 0 when absent; a Boolean gives 0 or 1, a real is cut towards zero, a string's leading integer is read.
    qint64 integerForKey(const QString& key) const;
    double doubleForKey(const QString& key) const;
    // The string, or a number's text; none for anything else.
    std::optional<QString> stringForKey(const QString& key) const;
    // Empty unless the value is an array of strings only.
    QStringList stringArrayForKey(const QString& key) const;
    std::optional<QByteArray> dataForKey(const QString& key) const;
    std::optional<PropertyList::Dictionary> dictionaryForKey(const QString& key) const;

    // Each stores into the application domain and writes the file before returning. False when the
    // file could not be written: then the old file and the old value stay and no observer is called.
    bool setObject(const QString& key, const PropertyList& value);
    bool setBool(const QString& key, bool value);
    bool setInteger(const QString& key, qint64 value);
    bool setDouble(const QString& key, double value);
    bool setString(const QString& key, const QString& value);
    bool setStringArray(const QString& key, const QStringList& value);
    bool setData(const QString& key, const QByteArray& value);
    bool removeObjectForKey(const QString& key);

    // Inside the scope of one, sets change memory and reach observers at once, and the file is
    // written once when the outermost scope ends: for runs that set many keys. A failed write at
    // the end keeps the values in memory and says so on the console.
    class DeferredWrites {
    public:
        explicit DeferredWrites(UserDefaults& defaults);
        ~DeferredWrites();
        DeferredWrites(const DeferredWrites&) = delete;
        DeferredWrites& operator=(const DeferredWrites&) = delete;

    private:
        UserDefaults& m_defaults;
    };
    // Hears each problem with the file, a file that could not be read or a change not saved, as a
    // message for the user; the problems met before it was set, at once. Each is on the console too.
    using ProblemReporter = std::function<void(const QString& message)>;
    void setProblemReporter(ProblemReporter reporter);

    // How often the file has been written, for measurements.
    qint64 fileWriteCount() const { return m_fileWrites; }

    // fn runs after every change of the key's effective value by any writer (every set, a removal, a
    // registration that changes it), in the order of registration, until the token or context dies.
    // initial: fn also runs at once with no old value and the current one.
    [[nodiscard]] Observation observe(const QString& key, const QObject* context, bool initial, Observer fn);

private:
    struct Change {
        Value oldValue;
        Value newValue;
    };

    void loadApplicationDomain();
    void loadGlobalDomain(const QString& path);
    bool store(const QString& key, const Value& value);
    bool writeApplicationDomain();
    void reportProblem(const QString& message);

    QString m_path;
    bool m_canWrite = true;
    int m_deferDepth = 0;
    bool m_deferredChange = false;
    qint64 m_fileWrites = 0;
    PropertyList::Dictionary m_application;
    PropertyList::Dictionary m_global;
    PropertyList::Dictionary m_registration;
    NotificationCenter m_observers;
    ProblemReporter m_problemReporter;
    QStringList m_unreportedProblems;
    // The device and inode of the file as last read or written here; none before either.
    std::optional<FileIdentity> m_fileIdentity;
};

} // namespace tessary
