#include "jobitems/CategoryButtonController.h"
#include "controls/CategoryButton.h"
#include "jobitems/CategoryButtonResponder.h"
#include <QEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QWidget>

namespace tessary {

namespace {

constexpr int trackInset = 2;
constexpr qreal cornerRadius = 3;
constexpr int slideMilliseconds = 180;

// A rounded fill that lets presses through to the buttons; the highlight adds its shadow below.
class RoundedFill : public QWidget {
public:
    RoundedFill(QWidget* parent, QColor color, bool shadow)
        : QWidget(parent)
        , m_color(color)
        , m_shadow(shadow)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        QRectF body = rect();
        if (m_shadow) {
            // The shadow falls one point below the highlight.
            painter.setBrush(QColor::fromRgbF(0, 0, 0, 0.1f));
            painter.drawRoundedRect(body, cornerRadius, cornerRadius);
            body.adjust(0, 0, 0, -1);
        }
        painter.setBrush(m_color);
        painter.drawRoundedRect(body, cornerRadius, cornerRadius);
    }

private:
    QColor m_color;
    bool m_shadow;
};

} // namespace

CategoryButtonController::CategoryButtonController(QWidget* backgroundView, std::optional<QColor> trackColor,
                                                   std::optional<QColor> highlightColor)
    : QObject(backgroundView)
    , m_backgroundView(backgroundView)
    , m_track(new RoundedFill(backgroundView, trackColor.value_or(QColor::fromRgbF(0, 0, 0, 0.4f)), false))
    , m_highlight(new RoundedFill(m_track, highlightColor.value_or(QColor::fromRgbF(0, 0, 0, 0.8f)), true))
    , m_slide(new QPropertyAnimation(m_highlight, "geometry", this))
{
    m_slide->setDuration(slideMilliseconds);
    m_slide->setEasingCurve(QEasingCurve::OutCubic);
    m_track->setGeometry(backgroundView->rect().adjusted(0, trackInset, 0, -trackInset));
    m_track->lower();
    m_track->show();
    m_highlight->show();
    // The strip only gets its size from its layout, later; the track and the highlight follow it.
    backgroundView->installEventFilter(this);
}

CategoryButtonController::~CategoryButtonController() = default;

void CategoryButtonController::setButtons(const std::vector<CategoryButton*>& buttons)
{
    for (CategoryButton* button : m_buttons)
        button->removeEventFilter(this);
    m_buttons = buttons;
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        CategoryButton* button = m_buttons[i];
        button->setController(this);
        button->setProperty("tag", static_cast<int>(i));
        disconnect(button, &QAbstractButton::clicked, this, nullptr);
        connect(button, &QAbstractButton::clicked, this, [this, button] { categoryButtonAction(button); });
        button->installEventFilter(this);
    }
    if (!m_buttons.empty())
        placeHighlight(false);
}

void CategoryButtonController::setSelectedIndex(int index)
{
    m_selectedIndex = index;
    placeHighlight(true);
    showButtonStates();
}

void CategoryButtonController::categoryButtonAction(CategoryButton* sender)
{
    const int tag = sender->property("tag").toInt();
    if (tag != m_selectedIndex && m_target)
        m_target->categoryButtonSelected(tag);
    // A click toggles a checkable button by itself; the states follow the choice alone.
    showButtonStates();
}

void CategoryButtonController::showButtonStates()
{
    for (CategoryButton* button : m_buttons)
        button->setChecked(button->property("tag").toInt() == m_selectedIndex);
}

void CategoryButtonController::placeHighlight(bool animated)
{
    if (m_selectedIndex < 0 || m_selectedIndex >= static_cast<int>(m_buttons.size()) || !m_backgroundView)
        return;
    CategoryButton* button = m_buttons[static_cast<size_t>(m_selectedIndex)];
    const QRect buttonFrame(button->mapTo(m_backgroundView.data(), QPoint(0, 0)), button->size());
    m_highlightFrame = highlightFrame(buttonFrame);
    const QRect inTrack = m_highlightFrame.translated(0, -trackInset);
    m_slide->stop();
    if (animated && m_backgroundView->isVisible() && m_highlight->geometry() != inTrack) {
        m_slide->setStartValue(m_highlight->geometry());
        m_slide->setEndValue(inTrack);
        m_slide->start();
    } else {
        m_highlight->setGeometry(inTrack);
    }
}

bool CategoryButtonController::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize || event->type() == QEvent::Move) {
        if (watched == m_backgroundView)
            m_track->setGeometry(m_backgroundView->rect().adjusted(0, trackInset, 0, -trackInset));
        placeHighlight(false);
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tessary
