#include "clientlist/ClientThumbnails.h"
#include "controls/Appearance.h"
#include "controls/ThumbnailImageView.h"
#include "model/Client.h"
#include "model/StoredImage.h"
#include <QPainter>
#include <QPointer>
#include <QThreadPool>

namespace tessary {

struct ClientThumbnails::Entry {
    std::unique_ptr<ThumbnailImageView> view;
    // The stored picture the tile stands for: none read yet, or its "imageUUID" (empty: no picture).
    std::optional<QString> wanted;
    std::optional<QString> shown;
    bool dark = false;
};

ClientThumbnails::ClientThumbnails(QObject* parent) : QObject(parent)
{
    m_reader = [](const QString& file, std::function<void(QImage)> completion) {
        QThreadPool::globalInstance()->start(
            [file, completion = std::move(completion)] { StoredImage::loadImage(file, completion); });
    };
}

ClientThumbnails::~ClientThumbnails() = default;

namespace {
// The identity of the client's current picture; empty when it has none.
QString currentPictureKey(const Client& client)
{
    auto image = client.clientImage();
    if (!image || image->isInvalidated() || image->fileURL().isEmpty())
        return QString();
    return image->imageUUID().isEmpty() ? image->fileURL() : image->imageUUID();
}
} // namespace

void ClientThumbnails::layOut(Entry& entry)
{
    // The host is never shown, so it gets no resize or palette events; the tile is told here,
    // and the placeholder is made at once rather than on a later turn.
    ThumbnailTile& tile = entry.view->tile();
    tile.updateLayout();
    if (tile.picture().isNull())
        tile.setPicture({});
}

ClientThumbnails::Entry& ClientThumbnails::entry(const QString& clientID, bool dark)
{
    auto& found = m_entries[clientID];
    if (!found) {
        found = std::make_shared<Entry>();
        found->view = std::make_unique<ThumbnailImageView>(nullptr);
        found->view->resize(tileSize, tileSize);
        found->view->setAttribute(Qt::WA_DontShowOnScreen);
    }
    if (found->dark != dark || !found->view->testAttribute(Qt::WA_SetPalette)) {
        found->dark = dark;
        found->view->setPalette(dark ? Appearance::darkPalette() : Appearance::lightPalette());
        layOut(*found);
    }
    return *found;
}

void ClientThumbnails::refresh(const QString& clientID, Entry& entry)
{
    auto client = Client::objectWithID(clientID);
    if (!client || client->isInvalidated())
        return;
    const QString key = currentPictureKey(*client);
    if (entry.wanted == key)
        return;
    entry.wanted = key;
    if (key.isEmpty()) {
        entry.view->tile().setPicture({});
        entry.shown = key;
        return;
    }
    std::weak_ptr<Entry> weak = m_entries.value(clientID);
    QPointer<ClientThumbnails> self(this);
    m_reader(client->clientImage()->fileURL(), [self, weak, clientID, key](QImage image) {
        auto alive = weak.lock();
        // Only the read of the picture the row still wants is shown.
        if (!self || !alive || alive->wanted != key)
            return;
        alive->view->tile().setPicture(image);
        alive->shown = key;
        emit self->pictureChanged(clientID);
    });
}

void ClientThumbnails::paint(QPainter& painter, const QRect& rect, const QString& clientID, bool dark)
{
    Entry& tile = entry(clientID, dark);
    refresh(clientID, tile);
    if (tile.view->size() != rect.size()) {
        tile.view->resize(rect.size());
        layOut(tile);
    }
    painter.save();
    painter.translate(rect.topLeft());
    tile.view->tile().paint(painter);
    painter.restore();
}

QImage ClientThumbnails::picture(const QString& clientID) const
{
    auto found = m_entries.value(clientID);
    return found ? found->view->tile().picture() : QImage();
}

bool ClientThumbnails::isCurrent(const QString& clientID) const
{
    auto found = m_entries.value(clientID);
    auto client = Client::objectWithID(clientID);
    return found && client && found->shown && *found->shown == currentPictureKey(*client);
}

} // namespace tessary
