#pragma once
#include <QHash>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QImage;
class QPainter;
class QRect;

namespace tessary {

class ThumbnailImageView;

// The client rows' pictures, each drawn by a thumbnail tile of its own. A picture is read off
// the main thread when the client's stored image changes; a result arriving after the client
// got another picture (or another client took the row) is dropped.
class ClientThumbnails : public QObject {
    Q_OBJECT
public:
    static constexpr int tileSize = 28;

    explicit ClientThumbnails(QObject* parent = nullptr);
    ~ClientThumbnails() override;

    // Draws the client's tile into rect, starting a read when the picture it shows is stale.
    void paint(QPainter& painter, const QRect& rect, const QString& clientID, bool dark);
    // The picture currently shown for the client; null for the placeholder or none yet.
    QImage picture(const QString& clientID) const;
    // Whether the client's tile shows its current stored picture (or the placeholder).
    bool isCurrent(const QString& clientID) const;

    // Reads a picture file; by default on the thread pool. Tests run it when they choose.
    using Reader = std::function<void(const QString& file, std::function<void(QImage)> completion)>;
    void setReader(Reader reader) { m_reader = std::move(reader); }

signals:
    void pictureChanged(const QString& clientID);

private:
    struct Entry;
    Entry& entry(const QString& clientID, bool dark);
    void refresh(const QString& clientID, Entry& entry);
    static void layOut(Entry& entry);

    QHash<QString, std::shared_ptr<Entry>> m_entries;
    Reader m_reader;
};

} // namespace tessary
