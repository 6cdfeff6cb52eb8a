/*
 * Turns template files into dictionaries and back. Reading by path or by built-in name ends in
 * parse, where the origin decides whether TemplateLimits clamps the numbers. A failure gives an
 * empty optional or false, and its text goes to the caller's error string if there is one.
 */
#include "model/TemplateFile.h"
#include "model/TemplateLimits.h"
#include "platform/DurableFile.h"
#include "resources/Resources.h"
#include <QFile>

namespace tessary {

namespace {
// Far above any template this program writes; a larger file is not a template.
constexpr qint64 maxFileSize = 16 * 1024 * 1024;

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}
} // namespace

std::optional<PropertyList::Dictionary> TemplateFile::read(const QString& path, Origin origin, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        setError(error, file.errorString());
        return std::nullopt;
    }
    if (file.size() > maxFileSize) {
        setError(error, QStringLiteral("The file is too large for a template."));
        return std::nullopt;
    }
    // Asks for one byte more than the limit. A file that grew after the size test then yields
    // 16777217 bytes and is refused, where a read of 16777216 would cut it short and parse the
    // part as a whole.
    const QByteArray bytes = file.read(maxFileSize + 1);
    if (bytes.size() > maxFileSize) {
        setError(error, QStringLiteral("The file is too large for a template."));
        return std::nullopt;
    }
    return parse(bytes, origin, error);
}

std::optional<PropertyList::Dictionary> TemplateFile::parse(const QByteArray& bytes, Origin origin, QString* error)
{
    const auto root = PropertyList::read(bytes, error);
    if (!root)
        return std::nullopt;
    // A well-formed property list can have another root, such as an array, and that is refused
    // here.
    const PropertyList::Dictionary* dictionary = root->dictionary();
    if (!dictionary) {
        setError(error, QStringLiteral("The file holds no template."));
        return std::nullopt;
    }
    // The pointer leads into root, so the dictionary is copied out before root is destroyed.
    if (origin == Origin::builtIn)
        return *dictionary;
    return TemplateLimits::clampTemplate(*dictionary);
}

std::optional<PropertyList::Dictionary> TemplateFile::readBuiltIn(const QString& name, QString* error)
{
    const QString path = Resources::url(name, QString::fromLatin1(extension));
    if (path.isEmpty()) {
        setError(error, QStringLiteral("There is no built-in template named %1.").arg(name));
        return std::nullopt;
    }
    return read(path, Origin::builtIn, error);
}

bool TemplateFile::write(const PropertyList::Dictionary& dictionary, const QString& path, QString* error)
{
    // Encoding comes before the file is touched, so a dictionary that cannot be encoded leaves an
    // existing file alone.
    const QByteArray bytes = PropertyList(dictionary).toXml();
    if (bytes.isEmpty()) {
        setError(error, QStringLiteral("The template cannot be encoded."));
        return false;
    }
    // A document of the user's, so it gets the user's usual permissions.
    return DurableFile::write(path, bytes, error, DurableFile::Mode::userFile);
}

} // namespace tessary
