/*
 * Adds small decorations to widgets of other views and prepares pictures and tooltips for them.
 * The separator and the shade are child widgets held in place by an event filter on their parent,
 * which recomputes their geometry when the parent changes. The picture and tooltip helpers keep no
 * state.
 */
#include "ViewHelpers.h"
#include "Appearance.h"
#include <QEvent>
#include <QFrame>
#include <QPainter>
#include <QPointer>
#include <QTextDocument>

namespace tessary {

namespace {

// Keeps a child at a geometry computed from its parent, as the parent resizes.
class ParentPin : public QObject {
public:
    // The pin is a child of the widget it places, so it goes away with it. The widget must already
    // have a parent, and must keep it, since the filter is installed on that parent once.
    ParentPin(QWidget* child, std::function<QRect(const QWidget& parent)> place)
        : QObject(child)
        , m_child(child)
        , m_place(std::move(place))
    {
        child->parentWidget()->installEventFilter(this);
        apply();
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A change of layout direction counts too, as it moves the leading edge to the other side
        // without a resize.
        if (watched == m_child->parentWidget()
            && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutDirectionChange))
            apply();
        return QObject::eventFilter(watched, event);
    }

private:
    void apply() { m_child->setGeometry(m_place(*m_child->parentWidget())); }

    QWidget* m_child;
    std::function<QRect(const QWidget&)> m_place;
};

// The shade behind a box's contents. It has no children, so being transparent for presses
// hides nothing.
class WindowAppearanceShadeView : public QWidget {
public:
    WindowAppearanceShadeView(QWidget* box, ViewHelpers::Shade shade)
        : QWidget(box)
        , m_shade(std::move(shade))
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // The window's look, not the view's own.
        QPainter painter(this);
        painter.fillRect(rect(), m_shade(Appearance::isDark(window()->palette())));
    }

    void changeEvent(QEvent* event) override
    {
        if (event->type() == QEvent::PaletteChange)
            update();
        QWidget::changeEvent(event);
    }

private:
    ViewHelpers::Shade m_shade;
};

} // namespace

QFrame* ViewHelpers::addLeadingSeparator(QWidget* view)
{
    auto* separator = new QFrame(view);
    separator->setFrameShape(QFrame::NoFrame);
    // The frame has no shape to draw; the line is its background, filled with the palette's window
    // colour.
    separator->setAutoFillBackground(true);
    QPalette palette = separator->palette();
    palette.setColor(QPalette::Window, QColor::fromRgbF(0, 0, 0, 0.1f));
    separator->setPalette(palette);
    new ParentPin(separator, [](const QWidget& parent) {
        // Right to left, a view 300 wide has its line at x = 299.
        const int x = parent.layoutDirection() == Qt::RightToLeft ? parent.width() - 1 : 0;
        return QRect(x, 0, 1, parent.height());
    });
    separator->show();
    return separator;
}

QWidget* ViewHelpers::addAppearanceShade(QWidget* box, Shade shade)
{
    // A null box or an empty function adds nothing, and the caller gets null.
    if (!box || !shade)
        return nullptr;
    auto* view = new WindowAppearanceShadeView(box, std::move(shade));
    new ParentPin(view, [](const QWidget& parent) { return parent.contentsRect(); });
    // Puts the shade beneath the children the box already has; those added later stack above it
    // anyway.
    view->lower();
    view->show();
    return view;
}

QPixmap ViewHelpers::scaledPicture(const QImage& picture, const QSize& box, qreal devicePixelRatio)
{
    const QImage colours = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // For a box of 100 x 50 at ratio 2, a square picture becomes 100 x 100 pixels, shown as 50 x
    // 50 once the ratio is set.
    QPixmap pixmap = QPixmap::fromImage(colours.scaled(box * devicePixelRatio, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

QString ViewHelpers::plainToolTip(const QString& text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    // Escaped, and on one line as a plain tooltip is, where rich text would wrap.
    return QStringLiteral("<p style='white-space:pre'>%1</p>").arg(text.toHtmlEscaped());
}

} // namespace tessary
