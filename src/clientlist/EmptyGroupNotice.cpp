#include "clientlist/EmptyGroupNotice.h"
#include <QLabel>
#include <QVBoxLayout>

namespace tessary {

namespace {

constexpr int kMargin = 16;
constexpr int kTopMargin = 24;

QLabel* makeLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

EmptyGroupNotice::EmptyGroupNotice(const QString& groupName, const QString& line, QWidget* parent)
    : QWidget(parent), m_name(makeLabel(groupName, this)), m_line(makeLabel(line, this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont bold = m_name->font();
    bold.setBold(true);
    m_name->setFont(bold);
    m_line->setForegroundRole(QPalette::PlaceholderText);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kMargin, kTopMargin, kMargin, 0);
    layout->setSpacing(4);
    layout->addWidget(m_name);
    layout->addWidget(m_line);
}

QString EmptyGroupNotice::groupName() const { return m_name->text(); }

QString EmptyGroupNotice::line() const { return m_line->text(); }

void EmptyGroupNotice::placeIn(const QRect& area)
{
    const int height = std::min(area.height(), layout()->heightForWidth(area.width()));
    setGeometry(area.left(), area.top(), area.width(), std::max(0, height));
}

} // namespace tessary
