#include "CapsuleButtonGroup.h"
#include "ControlKeys.h"
#include "Symbols.h"
#include "SystemVersion.h"
#include <QAbstractButton>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>

namespace tessary {

namespace {

// The symbols as templates at their configured sizes: "plus" at 13 points medium, the chevron at
// 13 points bold, small scale.
constexpr qreal addSymbolSize = 16;
constexpr qreal moreSymbolSize = 12;

QColor labelColor(const QPalette& palette, qreal alpha = 1.0)
{
    QColor color = palette.color(QPalette::WindowText);
    color.setAlphaF(static_cast<float>(alpha));
    return color;
}

class CapsuleButton : public QAbstractButton {
public:
    CapsuleButton(const QPixmap& templateImage, int width)
        : m_template(templateImage)
    {
        setFixedSize(width, CapsuleButtonGroup::buttonHeight);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (isDown()) {
            const QRectF pressed = QRectF(rect()).adjusted(3, 3, -3, -3);
            const qreal radius = pressed.height() / 2;
            painter.setPen(Qt::NoPen);
            painter.setBrush(labelColor(palette(), 0.1));
            painter.drawRoundedRect(pressed, radius, radius);
        }
        if (m_template.isNull())
            return;
        // Tinted at paint time, so it follows the palette.
        QImage tinted(m_template.size(), QImage::Format_ARGB32_Premultiplied);
        tinted.setDevicePixelRatio(m_template.devicePixelRatio());
        tinted.fill(Qt::transparent);
        {
            QPainter tint(&tinted);
            tint.drawPixmap(0, 0, m_template);
            tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
            tint.fillRect(tinted.rect(), labelColor(palette(), isEnabled() ? 1.0 : 0.35));
        }
        const QSizeF size = m_template.deviceIndependentSize();
        painter.drawImage(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), tinted);
    }

private:
    QPixmap m_template;
};

// A thin line in the label colour of the current palette.
class Separator : public QFrame {
public:
    explicit Separator(QWidget* parent)
        : QFrame(parent)
    {
        setFrameShape(QFrame::VLine);
        setFixedSize(1, CapsuleButtonGroup::separatorHeight);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), labelColor(palette(), 0.18));
    }
};

} // namespace

CapsuleButtonGroup::CapsuleButtonGroup(std::vector<QAbstractButton*> buttons, QWidget* parent)
    : QWidget(parent)
    , m_buttons(std::move(buttons))
{
    auto* stack = new QHBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    for (QAbstractButton* button : m_buttons) {
        if (stack->count() > 0) {
            auto* separator = new Separator(this);
            m_separators.push_back(separator);
            stack->addWidget(separator, 0, Qt::AlignVCenter);
        }
        stack->addWidget(button);
    }
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    if (SystemVersion::major() < 26) {
        m_border = true;
        auto* shadow = new QGraphicsDropShadowEffect(this);
        shadow->setColor(QColor::fromRgbF(0, 0, 0, 0.15f));
        shadow->setBlurRadius(6); // twice the shadow radius: Qt's blur radius spans both sides
        shadow->setOffset(0, 1);
        setGraphicsEffect(shadow);
    }
}

void CapsuleButtonGroup::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF capsule = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = capsule.height() / 2;
    // The menu material: the window colour, slightly see-through.
    QColor material = palette().color(QPalette::Window).lighter(108);
    material.setAlphaF(0.92f);
    painter.setBrush(material);
    painter.setPen(m_border ? QPen(labelColor(palette(), 0.12), 1.0) : QPen(Qt::NoPen));
    painter.drawRoundedRect(capsule, radius, radius);
}

QPoint CapsuleButtonGroup::pullDownMenuPosition(int menuWidth) const
{
    int x = 0;
    if (const QWidget* content = window(); content && content != this) {
        const QPoint middle = mapTo(content, QPoint(width() / 2, 0));
        if (middle.x() > content->width() / 2)
            x = width() - menuWidth;
    }
    return {x, height() + menuGap};
}

void CapsuleButtonGroup::showPullDownMenu(QAbstractButton* sender)
{
    if (!m_pullDownMenu)
        return;
    const QPoint position = pullDownMenuPosition(m_pullDownMenu->sizeHint().width());
    if (sender)
        sender->setDown(true);
    QPointer<QAbstractButton> held = sender;
    m_pullDownMenu->exec(mapToGlobal(position));
    if (held)
        held->setDown(false);
}

QAbstractButton* makeCapsuleButton(const QPixmap& templateImage, int width)
{
    return new CapsuleButton(templateImage, width);
}

CapsuleButtonGroup* makeAddButtonGroup(const QString& title, std::function<void()> action, QMenu* menu,
                                       QWidget* parent)
{
    QAbstractButton* add = makeCapsuleButton(Symbols::pixmap(ControlKeys::plusSymbol, addSymbolSize, Qt::black, 2.0), 28);
    add->setToolTip(title);
    add->setAccessibleName(title);
    QAbstractButton* more =
        makeCapsuleButton(Symbols::pixmap(ControlKeys::chevronDownSymbol, moreSymbolSize, Qt::black, 2.0), 28);
    more->setAccessibleName(ControlKeys::moreButtonDescription);

    auto* group = new CapsuleButtonGroup({add, more}, parent);
    group->setPullDownMenu(menu);
    if (action)
        QObject::connect(add, &QAbstractButton::clicked, group, [action] { action(); });
    // On press, not on release, as a pull-down does.
    QObject::connect(more, &QAbstractButton::pressed, group, [group, more] { group->showPullDownMenu(more); });
    return group;
}

} // namespace tessary
