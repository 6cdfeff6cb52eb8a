#include "invoicerender/TemplateObservation.h"
#include "model/InvoiceTemplate.h"
#include "model/StoredImage.h"
#include "platform/MainQueue.h"
#include <unordered_map>
#include <vector>

namespace tessary {

namespace {
std::unordered_map<QString, std::shared_ptr<TemplateObservation>>& observations()
{
    static std::unordered_map<QString, std::shared_ptr<TemplateObservation>> map;
    return map;
}
} // namespace

TemplateObservation::TemplateObservation(const std::shared_ptr<InvoiceTemplate>& invoiceTemplate)
    : m_template(invoiceTemplate)
{
    m_templateToken = invoiceTemplate->observe([this](const db::ObjectChange& change) {
        deliver(&Handlers::templateChanged, change);
    });
    if (auto record = aliveOrNone(invoiceTemplate->backgroundImage()))
        m_backgroundImageToken = record->observe([this](const db::ObjectChange& change) {
            deliver(&Handlers::backgroundImageChanged, change);
        });
    m_elementsToken = invoiceTemplate->elements().observe([this](const db::CollectionChange& change) {
        const bool first = !m_elementsDelivered;
        m_elementsDelivered = true;
        if (!first && change.kind == db::CollectionChange::Kind::Update)
            deliver(&Handlers::elementsChanged, change);
    });
}

template <class Change>
void TemplateObservation::deliver(std::function<void(const Change&)> Handlers::*handler, const Change& change)
{
    // A handler may end its own subscription or others, the last one too.
    const auto keep = shared_from_this();
    std::vector<int> keys;
    keys.reserve(m_handlers.size());
    for (const auto& entry : m_handlers)
        keys.push_back(entry.first);
    for (int key : keys) {
        const auto found = m_handlers.find(key);
        if (found == m_handlers.end() || !(found->second.*handler))
            continue;
        const auto call = found->second.*handler;
        call(change);
    }
}

TemplateObservation::Subscription TemplateObservation::subscribe(const std::shared_ptr<InvoiceTemplate>& invoiceTemplate,
                                                                 Handlers handlers)
{
    Subscription subscription;
    if (!BaseObject::isAlive(invoiceTemplate))
        return subscription;
    auto& entry = observations()[invoiceTemplate->id()];
    if (!entry || entry->m_template.lock() != invoiceTemplate)
        entry = std::make_shared<TemplateObservation>(invoiceTemplate);
    subscription.m_observation = entry;
    subscription.m_key = entry->m_nextKey++;
    entry->m_handlers.emplace(subscription.m_key, std::move(handlers));
    return subscription;
}

size_t TemplateObservation::observedCount()
{
    return observations().size();
}

void TemplateObservation::unsubscribe(int key)
{
    m_handlers.erase(key);
    if (!m_handlers.empty())
        return;
    // Views rebuilt in the same turn find it still registered.
    MainQueue::async([weak = weak_from_this()] {
        const auto observation = weak.lock();
        if (!observation || !observation->m_handlers.empty())
            return;
        auto& map = observations();
        for (auto it = map.begin(); it != map.end(); ++it)
            if (it->second == observation) {
                map.erase(it);
                return;
            }
    });
}

TemplateObservation::Subscription::Subscription(Subscription&& other) noexcept
    : m_observation(std::move(other.m_observation)), m_key(other.m_key)
{
}

TemplateObservation::Subscription& TemplateObservation::Subscription::operator=(Subscription&& other) noexcept
{
    if (this != &other) {
        reset();
        m_observation = std::move(other.m_observation);
        m_key = other.m_key;
    }
    return *this;
}

TemplateObservation::Subscription::~Subscription() { reset(); }

void TemplateObservation::Subscription::reset()
{
    if (auto observation = std::move(m_observation))
        observation->unsubscribe(m_key);
    m_observation.reset();
}

} // namespace tessary
