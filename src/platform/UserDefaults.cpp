#include "UserDefaults.h"
#include "platform/FileIdentity.h"
#include "Clock.h"
#include "DataFolder.h"
#include "DurableFile.h"
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QtDebug>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace tessary {

namespace {


// Far beyond any defaults file, and small enough to read in well under a second.
constexpr qint64 maxFileSize = 16 * 1024 * 1024;

// What a string starting with an optional sign and decimal digits gives, after leading white
// space; the text after the digits is ignored and overflow saturates.
std::optional<qint64> leadingInteger(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == u'+' || text.at(i) == u'-'))
        negative = text.at(i++) == u'-';
    const qsizetype firstDigit = i;
    quint64 magnitude = 0;
    const quint64 limit = negative ? quint64(std::numeric_limits<qint64>::max()) + 1
                                   : quint64(std::numeric_limits<qint64>::max());
    for (; i < text.size() && text.at(i) >= u'0' && text.at(i) <= u'9'; ++i) {
        const quint64 digit = quint64(text.at(i).unicode() - u'0');
        // Saturates before multiplying: past the limit, the product would wrap.
        magnitude = magnitude > (limit - digit) / 10 ? limit : magnitude * 10 + digit;
    }
    if (i == firstDigit)
        return std::nullopt;
    return negative ? qint64(0 - magnitude) : qint64(magnitude);
}

// The leading decimal number of a string (after white space), locale-free; 0 when there is none.
double leadingReal(const QString& text)
{
    QByteArray bytes = text.trimmed().toLatin1();
    const char* begin = bytes.constData();
    if (bytes.startsWith('+'))
        ++begin;
    double value = 0;
    const auto result = std::from_chars(begin, bytes.constData() + bytes.size(), value);
    return result.ec == std::errc() ? value : 0.0;
}

qint64 truncatedInteger(double value)
{
    constexpr double bound = 9223372036854775808.0; // 2^63
    if (std::isnan(value))
        return 0;
    if (value >= bound)
        return std::numeric_limits<qint64>::max();
    if (value <= -bound)
        return std::numeric_limits<qint64>::min();
    return qint64(value);
}

QString realText(double value)
{
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return QString::fromLatin1(text, result.ptr - text);
}

QString unreadableStamp()
{
    const qint64 milliseconds = qint64(std::floor(Clock::now().secondsSince1970() * 1000.0));
    return QDateTime::fromMSecsSinceEpoch(milliseconds).toString(QStringLiteral("yyyyMMdd-HHmmss"));
}

} // namespace

UserDefaults::UserDefaults(const QString& folder, const QString& globalDefaultsFile)
    : m_path(QDir(folder).filePath(QString::fromLatin1(fileName)))
{
    loadApplicationDomain();
    loadGlobalDomain(globalDefaultsFile);
}

UserDefaults& UserDefaults::standard()
{
    static UserDefaults defaults(DataFolder::path(), defaultGlobalDefaultsFile());
    return defaults;
}

QString UserDefaults::defaultGlobalDefaultsFile()
{
    QString folder = qEnvironmentVariable(configFolderVariable);
    if (folder.isEmpty()) {
        folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        if (folder.isEmpty())
            folder = QDir::homePath() + QStringLiteral("/.config");
        folder += QStringLiteral("/Tessary");
    }
    return folder + QStringLiteral("/GlobalDefaults.plist");
}

void UserDefaults::loadApplicationDomain()
{
    const QFileInfo info(m_path);
    if (!info.exists() && !info.isSymLink())
        return;
    QString problem;
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly)) {
        problem = file.errorString();
    } else {
        const QByteArray bytes = file.read(maxFileSize + 1);
        if (file.error() != QFileDevice::NoError)
            problem = file.errorString();
        else if (bytes.size() > maxFileSize)
            problem = QStringLiteral("it is larger than %1 MB").arg(maxFileSize / (1024 * 1024));
        else if (const std::optional<PropertyList> value = PropertyList::read(bytes, &problem)) {
            if (const PropertyList::Dictionary* entries = value->dictionary()) {
                m_application = *entries;
                m_fileIdentity = fileIdentity(m_path);
                return;
            }
            problem = QStringLiteral("it holds no dictionary");
        }
        file.close();
    }

    // Set aside, never deleted: the user may want it back. A later write must not replace it.
    const QString base = m_path + QStringLiteral(".unreadable-") + unreadableStamp();
    QString aside = base;
    for (int n = 2; QFileInfo(aside).exists() || QFileInfo(aside).isSymLink(); ++n) {
        if (n > 1000) {
            aside.clear();
            break;
        }
        aside = base + u'-' + QString::number(n);
    }
    const bool moved =
        !aside.isEmpty() && ::rename(QFile::encodeName(m_path).constData(), QFile::encodeName(aside).constData()) == 0;
    if (moved) {
        reportProblem(QStringLiteral("Tessary could not read its defaults file %1 (%2). It was moved to %3; the defaults "
                                     "start empty.")
                          .arg(m_path, problem, aside));
        return;
    }
    const QString moveProblem = aside.isEmpty() ? QStringLiteral("no free name") : qt_error_string(errno);
    m_canWrite = false;
    reportProblem(QStringLiteral("Tessary could not read its defaults file %1 (%2), nor move it aside (%3). The defaults "
                                 "start empty and changes will not be saved.")
                      .arg(m_path, problem, moveProblem));
}

void UserDefaults::loadGlobalDomain(const QString& path)
{
    if (path.isEmpty() || !QFileInfo::exists(path))
        return;
    QString problem;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        problem = file.errorString();
    } else if (file.size() > maxFileSize) {
        problem = QStringLiteral("it is larger than %1 MB").arg(maxFileSize / (1024 * 1024));
    } else if (const std::optional<PropertyList> value = PropertyList::read(file.read(maxFileSize), &problem)) {
        if (const PropertyList::Dictionary* entries = value->dictionary()) {
            m_global = *entries;
            return;
        }
        problem = QStringLiteral("it holds no dictionary");
    }
    qWarning("Tessary ignored the global defaults file %s: %s", qPrintable(path), qPrintable(problem));
}

void UserDefaults::registerDefaults(const PropertyList::Dictionary& defaults)
{
    std::vector<Change> changes;
    changes.reserve(defaults.size());
    for (const auto& entry : defaults)
        changes.push_back({objectForKey(entry.first), {}});
    for (const auto& [key, value] : defaults)
        m_registration.insert_or_assign(key, value);
    auto change = changes.begin();
    for (const auto& entry : defaults) {
        change->newValue = objectForKey(entry.first);
        if (change->oldValue != change->newValue)
            m_observers.post(entry.first, *change);
        ++change;
    }
}

UserDefaults::Value UserDefaults::objectForKey(const QString& key) const
{
    for (const PropertyList::Dictionary* domain : {&m_application, &m_global, &m_registration}) {
        const auto found = domain->find(key);
        if (found != domain->end())
            return found->second;
    }
    return std::nullopt;
}

bool UserDefaults::boolForKey(const QString& key) const
{
    const Value value = objectForKey(key);
    if (!value)
        return false;
    if (const std::optional<bool> flag = value->boolean())
        return *flag;
    if (const std::optional<qint64> number = value->integer())
        return *number != 0;
    if (const std::optional<double> number = value->real())
        return *number != 0;
    if (const QString* text = value->string()) {
        if (text->compare(QLatin1String("YES"), Qt::CaseInsensitive) == 0
            || text->compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        return leadingInteger(*text).value_or(0) != 0;
    }
    return false;
}

qint64 UserDefaults::integerForKey(const QString& key) const
{
    const Value value = objectForKey(key);
    if (!value)
        return 0;
    if (const std::optional<bool> flag = value->boolean())
        return *flag ? 1 : 0;
    if (const std::optional<qint64> number = value->integer())
        return *number;
    if (const std::optional<double> number = value->real())
        return truncatedInteger(*number);
    if (const QString* text = value->string())
        return leadingInteger(*text).value_or(0);
    return 0;
}

double UserDefaults::doubleForKey(const QString& key) const
{
    const Value value = objectForKey(key);
    if (!value)
        return 0;
    if (const std::optional<bool> flag = value->boolean())
        return *flag ? 1 : 0;
    if (const std::optional<qint64> number = value->integer())
        return double(*number);
    if (const std::optional<double> number = value->real())
        return *number;
    if (const QString* text = value->string())
        return leadingReal(*text);
    return 0;
}

std::optional<QString> UserDefaults::stringForKey(const QString& key) const
{
    const Value value = objectForKey(key);
    if (!value)
        return std::nullopt;
    if (const QString* text = value->string())
        return *text;
    if (const std::optional<bool> flag = value->boolean())
        return *flag ? QStringLiteral("1") : QStringLiteral("0");
    if (const std::optional<qint64> number = value->integer())
        return QString::number(*number);
    if (const std::optional<double> number = value->real())
        return realText(*number);
    return std::nullopt;
}

QStringList UserDefaults::stringArrayForKey(const QString& key) const
{
    const Value value = objectForKey(key);
    const PropertyList::Array* items = value ? value->array() : nullptr;
    if (!items)
        return {};
    QStringList strings;
    strings.reserve(qsizetype(items->size()));
    for (const PropertyList& item : *items) {
        const QString* text = item.string();
        if (!text)
            return {};
        strings.append(*text);
    }
    return strings;
}

std::optional<QByteArray> UserDefaults::dataForKey(const QString& key) const
{
    const Value value = objectForKey(key);
    const QByteArray* bytes = value ? value->data() : nullptr;
    return bytes ? std::optional<QByteArray>(*bytes) : std::nullopt;
}

std::optional<PropertyList::Dictionary> UserDefaults::dictionaryForKey(const QString& key) const
{
    const Value value = objectForKey(key);
    const PropertyList::Dictionary* entries = value ? value->dictionary() : nullptr;
    return entries ? std::optional<PropertyList::Dictionary>(*entries) : std::nullopt;
}

bool UserDefaults::setObject(const QString& key, const PropertyList& value) { return store(key, value); }

bool UserDefaults::setBool(const QString& key, bool value) { return store(key, PropertyList(value)); }

bool UserDefaults::setInteger(const QString& key, qint64 value) { return store(key, PropertyList(value)); }

bool UserDefaults::setDouble(const QString& key, double value) { return store(key, PropertyList(value)); }

bool UserDefaults::setString(const QString& key, const QString& value) { return store(key, PropertyList(value)); }

bool UserDefaults::setStringArray(const QString& key, const QStringList& value)
{
    PropertyList::Array items;
    items.reserve(size_t(value.size()));
    for (const QString& text : value)
        items.emplace_back(text);
    return store(key, PropertyList(std::move(items)));
}

bool UserDefaults::setData(const QString& key, const QByteArray& value) { return store(key, PropertyList(value)); }

bool UserDefaults::removeObjectForKey(const QString& key)
{
    if (m_application.find(key) == m_application.end())
        return true;
    return store(key, std::nullopt);
}

bool UserDefaults::store(const QString& key, const Value& value)
{
    Change change{objectForKey(key), {}};
    const auto found = m_application.find(key);
    const Value previous = found == m_application.end() ? Value() : Value(found->second);
    const auto put = [this, &key](const Value& entry) {
        if (entry)
            m_application.insert_or_assign(key, *entry);
        else
            m_application.erase(key);
    };
    put(value);
    // An entry stored byte for byte as before needs no rewrite: memory and file already agree.
    // (Equality alone would take -0.0 for 0.0.)
    const bool unchanged = m_canWrite && previous.has_value() == value.has_value()
        && (!value || previous->toBinary() == value->toBinary());
    if (!unchanged && m_deferDepth > 0 && m_canWrite) {
        m_deferredChange = true;
    } else if (!unchanged && !writeApplicationDomain()) {
        put(previous); // memory keeps matching the file
        return false;
    }
    change.newValue = objectForKey(key);
    m_observers.post(key, change);
    return true;
}

UserDefaults::DeferredWrites::DeferredWrites(UserDefaults& defaults) : m_defaults(defaults)
{
    ++m_defaults.m_deferDepth;
}

UserDefaults::DeferredWrites::~DeferredWrites()
{
    if (--m_defaults.m_deferDepth > 0 || !m_defaults.m_deferredChange)
        return;
    m_defaults.m_deferredChange = false;
    m_defaults.writeApplicationDomain();
}

bool UserDefaults::writeApplicationDomain()
{
    ++m_fileWrites;
    if (!m_canWrite) {
        reportProblem(
            QStringLiteral("Tessary did not save a change of its defaults: the unreadable file %1 is in the way.").arg(m_path));
        return false;
    }
    // A file put there from outside, such as a folder restored from a backup, is not ours to replace.
    if (const auto identity = fileIdentity(m_path); m_fileIdentity && identity && identity != m_fileIdentity) {
        reportProblem(QStringLiteral("Tessary did not save a change of its defaults: %1 was replaced while Tessary was "
                                     "running.")
                          .arg(m_path));
        return false;
    }
    QString error;
    if (!DurableFile::write(m_path, PropertyList(m_application).toBinary(), &error)) {
        reportProblem(
            QStringLiteral("Tessary could not save its defaults to %1 (%2); the change was not kept.").arg(m_path, error));
        return false;
    }
    m_fileIdentity = fileIdentity(m_path);
    return true;
}

void UserDefaults::setProblemReporter(ProblemReporter reporter)
{
    m_problemReporter = std::move(reporter);
    if (!m_problemReporter)
        return;
    for (const QString& message : std::exchange(m_unreportedProblems, {}))
        m_problemReporter(message);
}

void UserDefaults::reportProblem(const QString& message)
{
    qWarning("%s", qPrintable(message));
    if (m_problemReporter)
        m_problemReporter(message);
    else
        m_unreportedProblems.append(message);
}

UserDefaults::Observation UserDefaults::observe(const QString& key, const QObject* context, bool initial, Observer fn)
{
    Observation observation = m_observers.observe(key, nullptr, context, [fn](const Notification& notification) {
        if (const Change* change = notification.objectAs<Change>())
            fn(change->oldValue, change->newValue);
    });
    if (initial)
        fn(std::nullopt, objectForKey(key));
    return observation;
}

} // namespace tessary
