/*
 * Keeps a record's picture as a PNG or PDF and keeps the name, vector flag and native size in step
 * with it. A new picture goes through replaceFile, which writes the file first and changes the
 * fields only when that succeeded. type() steers the work: 0 gets a fresh name for each new
 * picture, 1 keeps its name, and 2 is looked up in the application's resources. Writes and
 * removals go to StoredFiles with the record's database, so they follow an open write.
 */
#include "model/StoredImage.h"
#include "model/ImageHelpers.h"
#include "model/ModelSchema.h"
#include "model/StoredFiles.h"
#include "platform/DataFolder.h"
#include "platform/MainQueue.h"
#include "platform/Uuid.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <cstdio>
#include <limits>

namespace tessary {

namespace {
bool isValidImageFile(const QString& path, bool vector)
{
    if (vector)
        return pdfPointSize(path).has_value();
    QImageReader reader(path);
    return reader.canRead();
}

// A PDF picture is stored whole: its file may take no more memory than a decoded picture.
constexpr qint64 vectorImageByteLimit = qint64(imageAllocationLimitMegabytes) * 1024 * 1024;

// The whole of a file; none when it cannot be read or holds more than the limit.
std::optional<QByteArray> fileBytes(const QString& path, qint64 limit = std::numeric_limits<qint64>::max())
{
    QFile input(path);
    if (!input.open(QIODevice::ReadOnly) || input.size() > limit)
        return std::nullopt;
    QByteArray bytes = input.readAll();
    // readAll returns whatever it got before an error, so error() has to be asked. The size is
    // tested again because the file may have grown since the first test.
    if (input.error() != QFileDevice::NoError || bytes.size() > limit)
        return std::nullopt;
    return bytes;
}
} // namespace

const db::ClassSchema& StoredImage::schema()
{
    using db::FieldType;
    // Allocated once and never freed, so the reference stays valid even while other statics are
    // destroyed at exit. The fields stand in the order of enum F, whose numbers the getters and
    // setters use; keep the two in step when adding one.
    static const db::ClassSchema& schema = *new db::ClassSchema("StoredImage",
                                        BaseObject::fields()
                                            + std::vector<db::FieldSpec>{{"imageUUID", FieldType::String},
                                                                         {"type_data", FieldType::Int},
                                                                         {"state_data", FieldType::Int},
                                                                         {"resourceName", FieldType::String},
                                                                         {"isVectorImage", FieldType::Bool},
                                                                         {"nativeSizeWidth", FieldType::Float, nullptr, 1.0f},
                                                                         {"nativeSizeHeight", FieldType::Float, nullptr, 1.0f}},
                                        F::count, [] { return db::makeLoaded<StoredImage>(); });
    return schema;
}

namespace {
const bool registered = ModelSchema::registerClass(&StoredImage::schema);
}

// A new record has a name before it has a file. The constructor taking a LoadTag makes no name.
StoredImage::StoredImage() : BaseObject(schema())
{
    setImageUUID(newUuidString());
}

// Any code but 1 and 2 reads as 0, so a stored 7 behaves like a record with a file of its own.
int64_t StoredImage::type() const
{
    const int64_t code = getInt(F::type_data);
    return code == 1 || code == 2 ? code : 0;
}

QString StoredImage::imagesFolderURL()
{
    const QString data = DataFolder::path();
    const QString folder = data + QStringLiteral("/images");
    // A folder that is a link counts as none, so nothing is written or removed through it.
    return data.isEmpty() || QFileInfo(folder).isSymLink() ? QString() : folder;
}

QString StoredImage::fileURL() const
{
    return fileURL(imageUUID(), isVectorImage());
}

// The name and kind are parameters so that replaceFile can work out the path of a new picture
// while the record's fields still describe the old one.
QString StoredImage::fileURL(const QString& uuid, bool vector) const
{
    if (type() == 2) {
        // Application resources are named by the record, so only a plain name is looked up.
        const QString name = resourceName();
        if (name.isEmpty() || name.contains(u'/'))
            return {};
        const QString path = QStringLiteral(":/tessary/images/") + name + (vector ? QStringLiteral(".pdf") : QStringLiteral(".png"));
        return QFile::exists(path) ? path : QString();
    }
    const QString folder = imagesFolderURL();
    // Only a UUID names a file, so a stored name can never reach outside the folder.
    if (folder.isEmpty() || !isCanonicalUuid(uuid))
        return {};
    return folder + u'/' + uuid + (vector ? QStringLiteral(".pdf") : QStringLiteral(".png"));
}

bool StoredImage::replaceFile(const std::optional<QByteArray>& bytes, bool vector, QSizeF nativeSize)
{
    const bool ownFile = type() == 0;
    // A kind-1 record keeps its name, so its new bytes may go to a path already in use;
    // StoredFiles then holds the old file until the commit.
    const QString uuid = ownFile ? newUuidString() : imageUUID();
    const QString target = fileURL(uuid, vector);
    if (!bytes || target.isEmpty() || !StoredFiles::write(database(), target, *bytes))
        return false;
    if (ownFile) {
        // Has to run before the setters below, because deleteFile works out the old path from the
        // current fields. With the new name already set it could remove the file just written;
        // with only the new vector flag set it would look for the wrong extension.
        deleteFile();
        setImageUUID(uuid);
    }
    setIsVectorImage(vector);
    setNativeSizeWidth(static_cast<float>(nativeSize.width()));
    setNativeSizeHeight(static_cast<float>(nativeSize.height()));
    return true;
}

QImage StoredImage::setImage(const QImage& image, bool large)
{
    const double limit = large ? largeMaxImageSize : maxImageSize;
    if (image.isNull()) {
        removeImageFile();
        setIsVectorImage(false);
        return {};
    }
    // Measured before any scaling, so the record keeps the size of the picture as it was given.
    const QSizeF nativeSize = imagePointSize(image);
    QImage stored = image;
    // One side over the limit is enough: with a limit of 512, a 1000 x 300 picture is scaled and a
    // 512 x 512 one is stored as it is.
    if (stored.width() > limit || stored.height() > limit) {
        if (auto scaled = scaledImage(stored, QSizeF(limit, limit)))
            stored = std::move(*scaled);
        else
            std::fprintf(stderr, "Error resizing image.\n");
    }
    if (!replaceFile(encodedImage(stored, "PNG"), false, nativeSize))
        return {};
    // Other formats, such as premultiplied ARGB, come back from a PNG in a different format, so no
    // picture is promised for them.
    const bool roundTrips = stored.format() == QImage::Format_RGB32 || stored.format() == QImage::Format_ARGB32;
    return roundTrips && stored.devicePixelRatio() == 1 ? stored : QImage();
}

void StoredImage::setVectorImage(const QString& file)
{
    // Too large a file is refused before the PDF reader opens it.
    if (QFileInfo(file).size() > vectorImageByteLimit)
        return;
    const auto size = pdfPointSize(file);
    if (!size)
        return;
    // The limit is applied again while reading, as the file may have grown since the test above.
    // If no bytes come back, replaceFile changes nothing.
    replaceFile(fileBytes(file, vectorImageByteLimit), true, *size);
}

QImage StoredImage::setImageFromFile(const QString& file, bool large)
{
    if (QFileInfo(file).suffix() == u"pdf") {
        setVectorImage(file);
        return {};
    }
    const QImage image = readImage(file);
    // A null image must not reach setImage, which would take it as a request to empty the record.
    return image.isNull() ? QImage() : setImage(image, large);
}

void StoredImage::removeImageFile()
{
    if (type() != 0)
        return;
    // Removal comes first, since the path depends on the name and vector flag that the next two
    // lines change.
    deleteFile();
    setIsVectorImage(false);
    setImageUUID(newUuidString());
}

void StoredImage::deleteFile()
{
    const QString path = fileURL();
    // Only resource paths start with a colon. Kind 1 is not held back here; replaceFile and
    // removeImageFile test the kind before they call.
    if (path.isEmpty() || path.startsWith(u':'))
        return;
    StoredFiles::remove(database(), path);
}

std::shared_ptr<StoredImage> StoredImage::duplicate() const
{
    auto copy = std::make_shared<StoredImage>();
    copyAttributes(*copy);
    copy->setNativeSizeWidth(nativeSizeWidth());
    copy->setNativeSizeHeight(nativeSizeHeight());
    if (type() == 2)
        return copy;
    const QString source = fileURL();
    // Without a usable source file the copy is still returned, with its attributes but no file.
    if (source.isEmpty() || !isValidImageFile(source, isVectorImage()))
        return copy;
    // Relies on copyAttributes having run: the kind and vector flag come from this record, the
    // UUID from the copy's own constructor, so the two files differ in name but share the
    // extension.
    const QString target = copy->fileURL();
    const auto bytes = fileBytes(source);
    // The copy's file goes again if this write is cancelled.
    if (!target.isEmpty() && bytes)
        StoredFiles::write(database(), target, *bytes);
    return copy;
}

// Copies the raw code rather than type(), so an unknown code survives. The UUID is left out
// because two records with one name would share a file; duplicate copies the native size itself.
void StoredImage::copyAttributes(StoredImage& other) const
{
    other.setInt(F::type_data, getInt(F::type_data));
    other.setResourceName(resourceName());
    other.setIsVectorImage(isVectorImage());
}

void StoredImage::loadImage(const QString& file, std::function<void(QImage)> completion)
{
    QImage image = file.isEmpty() ? QImage() : readImage(file);
    // The application object lives on the main thread, whichever thread reads.
    MainQueue::async([completion = std::move(completion), image = std::move(image)] { completion(image); },
                     QCoreApplication::instance());
}

} // namespace tessary
