#pragma once
#include "jobitems/CellText.h"
#include "jobitems/DisclosureButtonCell.h"
#include "platform/Decimal.h"
#include "platform/NotificationCenter.h"
#include "platform/db/Notifications.h"
#include <QString>
#include <memory>
#include <optional>

namespace tessary {

class Client;
class JobItem;

// The row of a job item: disclosure button, timing indicator, included checkbox, task-type bar,
// title, start and end date, amount and duration, counting up while the item runs.
class JobItemCell : public DisclosureButtonCell {
    Q_OBJECT
public:
    struct Layout {
        QRect disclosure, indicator, checkbox, taskBar, title, startDate, arrow, endDate, amount, duration;
    };

    explicit JobItemCell(JobOutlineModel* model);
    ~JobItemCell() override;

    void setObjectValue(const std::shared_ptr<BaseObject>& object) override;
    void paint(QPainter* painter, const QRect& rect, const CellPaintState& state) const override;
    bool updateTimingIndicator() override;
    QRect disclosureRect(const QRect& rect) const override { return layout(rect).disclosure; }
    Layout layout(const QRect& rect) const;

    std::shared_ptr<JobItem> jobItem() const;
    void updateValues();
    void updateTaskTypeColor();
    void stopObserving();

    // Edits in place: the title and the amount are written on the next turn with every observer
    // notified; the checkbox at once, without this cell's own token.
    void textFieldAction(const QString& text);
    // The amount as the currency field read it; none (with a beep, nothing written) for text
    // that is no amount.
    bool costTextFieldAction(const std::optional<Decimal>& amount);
    void includedCheckboxAction();

    // A typed amount: its magnitude becomes the fixed cost, its sign the fixed-cost type, unless
    // the amount is zero. Inside a write.
    static void applyTypedAmount(JobItem& item, const Decimal& amount);
    // The client whose currency the amount is in.
    std::shared_ptr<Client> client() const;

    QString title() const { return m_title; }
    QString durationText() const { return m_durationText; }
    QString amountText() const { return m_amountText; }
    QString startDateText() const { return m_startText; }
    QString endDateText() const { return m_endText; }
    bool included() const { return m_included; }
    bool isTiming() const { return m_timing; }
    int taskTypeIndex() const { return m_taskTypeIndex; }
    bool isObserving() const { return m_jobItemToken.isValid(); }
    const db::NotificationToken& jobItemToken() const { return m_jobItemToken; }

private:
    void observe(const std::shared_ptr<JobItem>& item);
    void tick();
    void jobItemChanged(const db::ObjectChange& change);
    void jobChanged(const db::ObjectChange& change);

    std::weak_ptr<JobItem> m_jobItem;
    db::NotificationToken m_jobItemToken;
    db::NotificationToken m_jobToken;
    NotificationCenter::Observation m_tickObservation;

    QString m_title;
    QString m_startText;
    QString m_endText;
    QString m_amountText;
    QString m_durationText;
    // Title, start, arrow, end, amount and duration, as laid out for the last paint.
    mutable CellText m_texts[6];
    bool m_included = false;
    bool m_timing = false;
    int m_taskTypeIndex = 0;
    double m_lastRunningSeconds = 0;
};

} // namespace tessary
