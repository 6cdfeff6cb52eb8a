#pragma once
#include <QColor>
#include <QPointer>
#include <QPushButton>
#include <optional>

namespace tessary {

// A text button of the category row beside the job items: its title in its own colours, a faint
// pressed state and an optional outline while something is dragged over it.
class CategoryButton : public QPushButton {
    Q_OBJECT
public:
    explicit CategoryButton(const QString& title = {}, QWidget* parent = nullptr);

    // The row the button belongs to, set by that row when it takes the button.
    QObject* controller() const { return m_controller; }
    void setController(QObject* controller) { m_controller = controller; }

    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor& color);
    std::optional<QColor> selectedTextColor() const { return m_selectedTextColor; }
    void setSelectedTextColor(std::optional<QColor> color);
    QColor dragHighlightColor() const { return m_dragHighlightColor; }
    void setDragHighlightColor(const QColor& color);
    bool showDragHightlight() const { return m_showDragHightlight; }
    void setShowDragHightlight(bool show);

    // The selected colour while the button is on and has one, else the text colour.
    QColor titleColor() const;
    // The pressed fill and the drag outline cover the frame less 4 points at the top and bottom.
    static QRectF highlightRect(const QRectF& frame) { return frame.adjusted(0, 4, 0, -4); }
    static constexpr qreal highlightRadius = 3;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<QObject> m_controller;
    QColor m_textColor = Qt::white;
    std::optional<QColor> m_selectedTextColor;
    QColor m_dragHighlightColor = Qt::white;
    bool m_showDragHightlight = false;
};

} // namespace tessary
