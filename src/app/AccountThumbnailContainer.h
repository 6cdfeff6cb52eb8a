#pragma once
#include <QWidget>

class QLabel;

namespace tessary {

class AccountThumbnailButton;

// The account button with its chevron. Every press inside it, the chevron's included, goes to the
// button, and the button grows while the pointer is over the container and no window lies above.
class AccountThumbnailContainer : public QWidget {
    Q_OBJECT
public:
    explicit AccountThumbnailContainer(QWidget* parent = nullptr);

    AccountThumbnailButton* thumbnailButton() const { return m_thumbnailButton; }
    QLabel* chevronImageView() const { return m_chevronImageView; }
    void updateHover(bool animated);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void updateChevron();

    AccountThumbnailButton* m_thumbnailButton;
    QLabel* m_chevronImageView;
};

} // namespace tessary
