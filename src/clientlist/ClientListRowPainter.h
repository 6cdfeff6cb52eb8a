#pragma once
#include <QColor>
#include <QObject>
#include <QPainterPath>
#include <QPointer>
#include <QRectF>
#include <QVariantAnimation>
#include <optional>

class QPainter;

namespace tessary {

// The selection background of one sidebar row: drawn whole, or as a thin frame with a solid
// block at its right end while the row's other detail shows, plus the short double flash of a
// row that has just sprung open under a drag.
class ClientListRowPainter : public QObject {
    Q_OBJECT
public:
    static constexpr qreal outlinedSelectionLineWidth = 2.0;
    static constexpr qreal selectionCornerRadius = 6.0;
    static constexpr int springLoadingFlashCount = 2;
    static constexpr int springLoadingFlashIntervalMs = 100;

    explicit ClientListRowPainter(QObject* parent = nullptr);

    std::optional<qreal> outlinedSelectionFillWidth() const { return m_fillWidth; }
    // A different value drops the outline, which the next paint builds afresh.
    void setOutlinedSelectionFillWidth(std::optional<qreal> width);

    // The selection background inside rect; the outline shape is rebuilt only when the size or
    // the fill width changed since it was last built.
    void paintSelection(QPainter& painter, const QRectF& rect, const QColor& color);
    // The flash overlay over the selection rectangle while a flash runs.
    void paintFlash(QPainter& painter, const QRectF& rect) const;

    // Shows the overlay at 1, 0, 1 in three steps; a newer flash supersedes a running one.
    void flashForSpringLoading();
    bool isFlashing() const { return !m_flash.isNull(); }
    qreal flashOpacity() const;
    QVariantAnimation* flashAnimation() const { return m_flash.data(); }
    // A row shown for another object: no outline and no flash.
    void prepareForReuse();

    // How often the outline shape was built.
    int outlineBuilds() const { return m_outlineBuilds; }
    const QPainterPath& outlinePath() const { return m_outline; }

signals:
    void needsRepaint();

private:
    void buildOutline(const QSizeF& size, qreal fillWidth);

    std::optional<qreal> m_fillWidth;
    QPainterPath m_outline;
    QSizeF m_outlineSize;
    std::optional<qreal> m_outlineFillWidth;
    int m_outlineBuilds = 0;
    QPointer<QVariantAnimation> m_flash;
};

} // namespace tessary
