#pragma once
#include <QLineEdit>
#include <functional>

namespace tessary {

// The text field of the settings panes: no system frame, a rounded translucent field of its own
// with a hairline rim, the text 6 points from the sides and 4 from the top and bottom, and a
// rounded focus ring. Its colours follow the window's look.
class PanelTextField : public QLineEdit {
    Q_OBJECT
public:
    explicit PanelTextField(QWidget* parent = nullptr);

    // The field reaches a point past the frame at the top and bottom on the later systems; the
    // widget includes that point, so its frame lies that far inside it.
    static QMarginsF frameInset();
    static QRectF fieldRect(const QRectF& frame);
    static QRectF innerRect(const QRectF& frame) { return fieldRect(frame).adjusted(1, 1, -1, -1); }
    static QRectF textRect(const QRectF& frame) { return frame.adjusted(6, 4, -6, -4); }
    static QSizeF cellSize(const QSizeF& standard) { return standard + QSizeF(12, 8); }
    static constexpr qreal fieldRadius = 6;
    static constexpr qreal innerRadius = 5;

    // The frame of this field inside the widget.
    QRectF frame() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void updateTextMargins();
};

// Marks every panel text field under the view for repainting, at any depth; the view itself is
// not examined.
void redisplayPanelTextFields(QWidget* view);
// A handler for appearance changes that redisplays the view's fields while the view lives.
std::function<void()> redisplayPanelTextFieldsHandler(QWidget* view);

} // namespace tessary
