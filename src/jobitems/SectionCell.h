#pragma once
#include "jobitems/DisclosureButtonCell.h"
#include "platform/db/Notifications.h"
#include <QString>
#include <memory>

namespace tessary {

class JobItemSection;

// The row of a section: its disclosure button and its title, which follows renames made
// anywhere and can be typed over.
class SectionCell : public DisclosureButtonCell {
    Q_OBJECT
public:
    using DisclosureButtonCell::DisclosureButtonCell;
    ~SectionCell() override;

    void setObjectValue(const std::shared_ptr<BaseObject>& object) override;
    void paint(QPainter* painter, const QRect& rect, const CellPaintState& state) const override;
    QRect disclosureRect(const QRect& rect) const override { return buttonRect(rect); }
    static QRect titleRect(const QRect& rect);

    std::shared_ptr<JobItemSection> section() const;
    // Writes a non-empty title on the next turn, every observer notified.
    void textFieldAction(const QString& text);

    QString title() const { return m_title; }
    bool isObserving() const { return m_token.isValid(); }

private:
    void observe(const std::shared_ptr<JobItemSection>& section);
    void sectionChanged(const db::ObjectChange& change);

    std::weak_ptr<JobItemSection> m_section;
    db::NotificationToken m_token;
    QString m_title;
};

} // namespace tessary
