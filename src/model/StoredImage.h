#pragma once
#include "model/BaseObject.h"
#include <QImage>
#include <QSizeF>
#include <functional>
#include <memory>
#include <optional>

namespace tessary {

// The record of one picture kept as a file in the images folder beside the database: a PNG
// scaled down to a maximum size, or a PDF copied as given.
class StoredImage : public BaseObject {
public:
    struct F : BaseObject::F {
        enum : int {
            imageUUID = BaseObject::F::count,
            type_data,
            state_data,
            resourceName,
            isVectorImage,
            nativeSizeWidth,
            nativeSizeHeight,
            count
        };
    };
    static const db::ClassSchema& schema();

    // Largest width and height in pixels of a stored raster picture.
    static constexpr double maxImageSize = 512.0;
    static constexpr double largeMaxImageSize = 4096.0;

    StoredImage();
    explicit StoredImage(db::LoadTag tag) : BaseObject(schema(), tag) {}

    QString imageUUID() const { return getString(F::imageUUID); }
    void setImageUUID(const QString& uuid) { setString(F::imageUUID, uuid); }
    // 0 a file of its own, 1 a file that removing leaves in place, 2 an application resource.
    int64_t type() const;
    void setType(int64_t type) { setInt(F::type_data, type); }
    int64_t state() const { return getInt(F::state_data); }
    void setState(int64_t state) { setInt(F::state_data, state); }
    QString resourceName() const { return getString(F::resourceName); }
    void setResourceName(const QString& name) { setString(F::resourceName, name); }
    bool isVectorImage() const { return getBool(F::isVectorImage); }
    void setIsVectorImage(bool vector) { setBool(F::isVectorImage, vector); }
    float nativeSizeWidth() const { return getFloat(F::nativeSizeWidth); }
    void setNativeSizeWidth(float width) { setFloat(F::nativeSizeWidth, width); }
    float nativeSizeHeight() const { return getFloat(F::nativeSizeHeight); }
    void setNativeSizeHeight(float height) { setFloat(F::nativeSizeHeight, height); }
    QSizeF nativeSize() const { return QSizeF(nativeSizeWidth(), nativeSizeHeight()); }

    static std::shared_ptr<StoredImage> objectWithID(const QString& id) { return lookup<StoredImage>(id); }

    // The images folder; not created here. Empty when there is none or it is a link.
    static QString imagesFolderURL();
    // The record's file; empty when there is none (no folder, no resource, or a name that is no UUID).
    QString fileURL() const;

    // Stores a raster picture as PNG, at most 512 pixels (4096 when large) wide and high; a null
    // image empties the record. Returns the picture as reading the stored file back gives it
    // when that is certain without reading it (8-bit RGB and ARGB come back from PNG unchanged),
    // else a null image.
    QImage setImage(const QImage& image, bool large);
    // Stores a copy of a PDF document.
    void setVectorImage(const QString& file);
    // A PDF when the extension is "pdf", else a raster picture; an unreadable file changes nothing.
    // Returns what setImage returns; a null image for a PDF.
    QImage setImageFromFile(const QString& file, bool large);
    // Deletes the file of a kind-0 record and gives it a new name.
    void removeImageFile();
    // A new record, not yet in a database, with its own copy of the file.
    std::shared_ptr<StoredImage> duplicate() const;
    void copyAttributes(StoredImage& other) const;
    // Deletes the file at fileURL() when it lies in the images folder, once the write commits.
    void deleteFile();

    // Reads the picture at the file on the calling thread and hands it, or a null image, to the
    // completion on a later turn of the main queue.
    static void loadImage(const QString& file, std::function<void(QImage)> completion);

private:
    QString fileURL(const QString& uuid, bool vector) const;
    // Puts the bytes of a new picture under a fresh name, then lets the old file go.
    bool replaceFile(const std::optional<QByteArray>& bytes, bool vector, QSizeF nativeSize);
};

} // namespace tessary
