#pragma once
#include <QPixmap>
#include <QPushButton>

namespace tessary {

// A pull-down button drawn as one centred image, which shows its alternate image while pressed.
class AlternateImagePopUpButton : public QPushButton {
    Q_OBJECT
public:
    explicit AlternateImagePopUpButton(QWidget* parent = nullptr);

    void setImage(const QPixmap& image);
    void setAlternateImage(const QPixmap& image);
    // The image drawn in the current state; null when there is none.
    QPixmap currentImage() const;
    // Where an image of that size sits centred in the frame, halves away from zero.
    static QPoint imageOrigin(const QSizeF& frame, const QSizeF& image);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_image;
    QPixmap m_alternateImage;
};

} // namespace tessary
