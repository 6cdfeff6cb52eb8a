#pragma once
#include "platform/db/Notifications.h"
#include <QString>
#include <functional>
#include <map>
#include <memory>

namespace tessary {

class InvoiceTemplate;

// One observation of a template, its background picture and its element list, shared by every page
// view that shows it. Page views come and go with each refresh; the database registrations stay
// until no view has used them for a whole turn, so refreshes add none.
class TemplateObservation : public std::enable_shared_from_this<TemplateObservation> {
public:
    struct Handlers {
        std::function<void(const db::ObjectChange&)> templateChanged;
        std::function<void(const db::ObjectChange&)> backgroundImageChanged;
        // Updates of the list only: its first delivery is the list as it stands.
        std::function<void(const db::CollectionChange&)> elementsChanged;
    };

    // Delivers to its handlers until it is destroyed or reset.
    class Subscription {
    public:
        Subscription() = default;
        Subscription(Subscription&& other) noexcept;
        Subscription& operator=(Subscription&& other) noexcept;
        ~Subscription();
        void reset();

    private:
        friend class TemplateObservation;
        std::shared_ptr<TemplateObservation> m_observation;
        int m_key = 0;
    };

    static Subscription subscribe(const std::shared_ptr<InvoiceTemplate>& invoiceTemplate, Handlers handlers);
    // How many templates are observed now; for tests.
    static size_t observedCount();

    explicit TemplateObservation(const std::shared_ptr<InvoiceTemplate>& invoiceTemplate);

private:
    template <class Change> void deliver(std::function<void(const Change&)> Handlers::*handler, const Change& change);
    void unsubscribe(int key);

    std::weak_ptr<InvoiceTemplate> m_template;
    db::NotificationToken m_templateToken;
    db::NotificationToken m_backgroundImageToken;
    db::NotificationToken m_elementsToken;
    bool m_elementsDelivered = false;
    std::map<int, Handlers> m_handlers;
    int m_nextKey = 1;
};

} // namespace tessary
