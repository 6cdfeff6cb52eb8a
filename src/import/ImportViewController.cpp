#include "import/ImportViewController.h"
#include "controls/ControlKeys.h"
#include "controls/Symbols.h"
#include <QIcon>
#include <QLabel>
#include <QVBoxLayout>

namespace tessary::import {

namespace {
constexpr int gearSize = 48;
} // namespace

ImportViewController::ImportViewController(QWidget* parent) : QWidget(parent), m_gear(new QLabel(this))
{
    setWindowTitle(tr("Importing"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(30, 24, 30, 24);
    const QIcon gear = QIcon::fromTheme(QStringLiteral("emblem-system"), QIcon::fromTheme(QStringLiteral("preferences-system")));
    // Without an icon theme the desktop has no gear; the bundled one stands in.
    m_gear->setPixmap(gear.isNull() ? Symbols::pixmap(QString(ControlKeys::menuSettingsImage), gearSize,
                                                      palette().color(QPalette::WindowText), devicePixelRatioF())
                                    : gear.pixmap(gearSize, gearSize));
    m_gear->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_gear);
    auto* text = new QLabel(tr("Importing data…"), this);
    text->setAlignment(Qt::AlignCenter);
    layout->addWidget(text);
    setMinimumSize(260, 140);
}

} // namespace tessary::import
