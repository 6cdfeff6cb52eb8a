#pragma once
#include <QImage>
#include <QWidget>

namespace tessary {

// A tile's picture of a page, drawn smoothly into the view's size as it paints.
class TemplatePreviewView : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    const QImage& image() const { return m_image; }
    void setImage(const QImage& image);
    void clear() { setImage(QImage()); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
};

} // namespace tessary
