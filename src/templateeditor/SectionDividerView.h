#pragma once
#include <QWidget>

class QPropertyAnimation;

namespace tessary {

// The thin bar between the built-in and the user's templates. It fades out while the user has
// no templates of their own.
class SectionDividerView : public QWidget {
    Q_OBJECT
    Q_PROPERTY(qreal shownAlpha READ shownAlpha WRITE setShownAlpha)
public:
    static constexpr int fadeMilliseconds = 250;

    explicit SectionDividerView(QWidget* parent = nullptr);

    // The opacity it has or is fading to.
    qreal alpha() const { return m_alpha; }
    void setAlpha(qreal alpha);
    void fadeTo(qreal alpha);
    qreal shownAlpha() const { return m_shownAlpha; }
    void setShownAlpha(qreal alpha);
    // The bar: 2 wide and 50 high, centred across, its bottom 34 above the view's bottom.
    QRectF barRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPropertyAnimation* m_fade;
    qreal m_alpha = 1;
    qreal m_shownAlpha = 1;
};

} // namespace tessary
