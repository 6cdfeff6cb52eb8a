#include "jobitems/SectionCell.h"
#include "jobitems/JobItemsKeys.h"
#include "model/JobItemSection.h"
#include "model/TitleText.h"
#include "platform/MainQueue.h"
#include <QApplication>
#include <QPalette>
#include <QDebug>
#include <QPainter>

namespace tessary {

SectionCell::~SectionCell() { m_token.invalidate(); }

std::shared_ptr<JobItemSection> SectionCell::section() const { return aliveOrNone(m_section.lock()); }

void SectionCell::setObjectValue(const std::shared_ptr<BaseObject>& object)
{
    m_token.invalidate();
    auto section = std::dynamic_pointer_cast<JobItemSection>(object);
    m_section = section;
    if (!BaseObject::isAlive(section))
        return;
    m_title = section->title();
    observe(section);
}

void SectionCell::observe(const std::shared_ptr<JobItemSection>& section)
{
    std::weak_ptr<JobItemSection> weakSection = section;
    MainQueue::async(
        [this, weakSection] {
            m_token.invalidate();
            auto observed = aliveOrNone(weakSection.lock());
            if (observed && observed == this->section())
                m_token = observed->observe([this](const db::ObjectChange& change) { sectionChanged(change); });
        },
        this);
}

void SectionCell::sectionChanged(const db::ObjectChange& change)
{
    switch (change.kind) {
    case db::ObjectChange::Kind::Error: qWarning().noquote() << JobItemsKeys::observationErrorPrefix + change.error; return;
    case db::ObjectChange::Kind::Deleted: setObjectValue(nullptr); return;
    case db::ObjectChange::Kind::Change: break;
    }
    for (const auto& property : change.properties)
        if (property.name == QLatin1String("title") && property.newValue.typeId() == QMetaType::QString) {
            m_title = property.newValue.toString();
            changed();
        }
}

void SectionCell::textFieldAction(const QString& text)
{
    std::weak_ptr<JobItemSection> weakSection = m_section;
    MainQueue::async(
        [weakSection, text] {
            auto section = aliveOrNone(weakSection.lock());
            if (!section || isBlankTitle(text))
                return;
            db::Database::defaultDatabase().write([&] { section->setTitle(text); });
        },
        this);
}

QRect SectionCell::titleRect(const QRect& rect) { return rect.adjusted(26, 0, -8, 0); }

void SectionCell::paint(QPainter* painter, const QRect& rect, const CellPaintState& state) const
{
    paintButton(painter, buttonRect(rect), JobItemsKeys::sectionDisclosureExpanded, JobItemsKeys::sectionDisclosureCollapsed,
                state);
    QFont font = painter->font();
    font.setBold(true);
    painter->save();
    painter->setFont(font);
    painter->setPen(QApplication::palette().color(QPalette::Text));
    const QRect title = titleRect(rect);
    painter->drawText(title, Qt::AlignVCenter | Qt::AlignLeft,
                      QFontMetrics(font).elidedText(m_title, Qt::ElideRight, title.width()));
    painter->restore();
}

} // namespace tessary
