#include "controls/Appearance.h"
#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>

namespace tessary {

namespace {

QPalette makePalette(const QColor& window, const QColor& base, const QColor& alternateBase, const QColor& text,
                     const QColor& button, const QColor& highlight, const QColor& disabledText)
{
    QPalette palette;
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, alternateBase);
    palette.setColor(QPalette::ToolTipBase, base);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::PlaceholderText, disabledText);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, button);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::BrightText, Qt::white);
    palette.setColor(QPalette::Highlight, highlight);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, highlight);
    palette.setColor(QPalette::LinkVisited, highlight.darker(120));
    palette.setColor(QPalette::Light, button.lighter(130));
    palette.setColor(QPalette::Midlight, button.lighter(115));
    palette.setColor(QPalette::Mid, button.darker(130));
    palette.setColor(QPalette::Dark, button.darker(160));
    palette.setColor(QPalette::Shadow, QColor(0, 0, 0, 160));
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, disabledText);
    palette.setColor(QPalette::Disabled, QPalette::Highlight, highlight.darker(140));
    return palette;
}

// Fusion outlines a check box a shade darker than the window and fills it with the base colour, so
// on the dark look's shaded boxes an unchecked one all but vanished: there it gets a lighter rim.
class LookStyle : public QProxyStyle {
public:
    LookStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        if (element != PE_IndicatorCheckBox || !Appearance::isDark(option->palette))
            return;
        QColor rim = option->palette.color(QPalette::WindowText);
        rim.setAlphaF(option->state & State_Enabled ? 0.45f : 0.25f);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->setPen(rim);
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5));
        painter->restore();
    }
};

// The desktop's preferred colour scheme: 1 means dark.
const char* portalService = "org.freedesktop.portal.Desktop";
const char* portalPath = "/org/freedesktop/portal/desktop";
const char* portalInterface = "org.freedesktop.portal.Settings";
const char* portalNamespace = "org.freedesktop.appearance";
const char* portalKey = "color-scheme";

} // namespace

Appearance& Appearance::shared()
{
    static Appearance* appearance = new Appearance; // lives as long as the process
    return *appearance;
}

Appearance::Appearance()
{
    if (qApp) {
        qApp->installEventFilter(this);
        m_wasDark = isDark();
    }
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (bus.isConnected())
            bus.connect(QString::fromLatin1(portalService), QString::fromLatin1(portalPath), QString::fromLatin1(portalInterface),
                        QStringLiteral("SettingChanged"), this,
                        SLOT(portalSettingChanged(QString, QString, QDBusVariant)));
    }
}

void Appearance::portalSettingChanged(const QString& group, const QString& key, const QDBusVariant& value)
{
    if (group == QLatin1String(portalNamespace) && key == QLatin1String(portalKey))
        setDesktopPrefersDark(value.variant().toUInt() == 1);
}

bool Appearance::isDark(const QPalette& palette) { return palette.color(QPalette::Window).lightness() < 128; }

bool Appearance::isDark() const { return isDark(QApplication::palette()); }

QPalette Appearance::lightPalette()
{
    return makePalette(QColor(0xec, 0xec, 0xec), Qt::white, QColor(0xf4, 0xf5, 0xf5), QColor(0x1d, 0x1d, 0x1f),
                       QColor(0xf6, 0xf6, 0xf6), QColor(0x00, 0x64, 0xe1), QColor(0x9a, 0x9a, 0x9c));
}

QPalette Appearance::darkPalette()
{
    return makePalette(QColor(0x32, 0x32, 0x34), QColor(0x1e, 0x1e, 0x20), QColor(0x28, 0x28, 0x2a),
                       QColor(0xe8, 0xe8, 0xea), QColor(0x46, 0x46, 0x48), QColor(0x0a, 0x84, 0xff),
                       QColor(0x78, 0x78, 0x7a));
}

void Appearance::setPreference(int64_t preference)
{
    m_preference = preference;
    if (preference != 1 && preference != 2)
        queryDesktopScheme();
    apply();
}

void Appearance::setDesktopPrefersDark(bool dark)
{
    if (m_desktopPrefersDark == dark)
        return;
    m_desktopPrefersDark = dark;
    apply();
}

void Appearance::apply()
{
    if (!qApp)
        return;
    m_applying = true;
    if (!dynamic_cast<LookStyle*>(QApplication::style()))
        QApplication::setStyle(new LookStyle);
    if (m_preference == 2 || (m_preference != 1 && m_desktopPrefersDark))
        QApplication::setPalette(darkPalette());
    else if (m_preference == 1)
        QApplication::setPalette(lightPalette());
    else
        QApplication::setPalette(QPalette()); // an empty palette resolves to the platform's
    m_applying = false;
    m_wasDark = isDark();
    emit changed();
}

void Appearance::queryDesktopScheme()
{
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage message = QDBusMessage::createMethodCall(QString::fromLatin1(portalService), QString::fromLatin1(portalPath),
                                                          QString::fromLatin1(portalInterface), QStringLiteral("Read"));
    message << QString::fromLatin1(portalNamespace) << QString::fromLatin1(portalKey);
    // Asynchronous: a missing portal can take its time to answer.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(message), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        QDBusPendingReply<QDBusVariant> reply = *call;
        if (reply.isError())
            return;
        QVariant value = reply.value().variant();
        // The portal wraps the value once more.
        if (value.canConvert<QDBusVariant>())
            value = value.value<QDBusVariant>().variant();
        if (m_preference != 1 && m_preference != 2)
            setDesktopPrefersDark(value.toUInt() == 1);
    });
}

bool Appearance::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange && !m_applying) {
        const bool dark = isDark();
        if (dark != m_wasDark) {
            m_wasDark = dark;
            emit changed();
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tessary
