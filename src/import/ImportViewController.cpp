#include "import/ImportViewController.h"
#include <QIcon>
#include <QLabel>
#include <QVBoxLayout>

namespace tessary::import {

ImportViewController::ImportViewController(QWidget* parent) : QWidget(parent), m_gear(new QLabel(this))
{
    setWindowTitle(tr("Importing"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(30, 24, 30, 24);
    const QIcon gear = QIcon::fromTheme(QStringLiteral("emblem-system"), QIcon::fromTheme(QStringLiteral("preferences-system")));
    m_gear->setPixmap(gear.pixmap(48, 48));
    m_gear->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_gear);
    auto* text = new QLabel(tr("Importing data…"), this);
    text->setAlignment(Qt::AlignCenter);
    layout->addWidget(text);
    setMinimumSize(260, 140);
}

} // namespace tessary::import
