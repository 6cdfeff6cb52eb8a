#pragma once
#include <QImage>
#include <QWidget>

namespace tessary {

// A tile's picture of a page, drawn smoothly into the view's size. The picture is scaled once
// for the size and the device's pixels and kept, so that painting only copies it.
class TemplatePreviewView : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    const QImage& image() const { return m_image; }
    // Shows the picture at that size; scaled at once, while its pixels are fresh in the caches.
    void setImage(const QImage& image, QSize size);
    void clear();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The kept picture for a whole-number device scale, made when missing or made for another.
    const QImage& scaledImage(int scale);

    QImage m_image;
    QImage m_scaled;
};

} // namespace tessary
