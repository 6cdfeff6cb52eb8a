#pragma once
#include "platform/db/Notifications.h"
#include "platform/db/TokenState.h"
#include "platform/db/WriteLog.h"
#include <QObject>
#include <deque>
#include <functional>
#include <memory>
#include <variant>
#include <vector>

namespace tessary::db {

// The observations of one database: each commit's change set per token, frozen at the commit
// and delivered on a later turn of the main loop, in registration order.
class ChangeSets {
public:
    using Query = std::function<std::vector<ObjectPtr>(const ClassSchema&, const ResultsBase::Predicate&)>;

    explicit ChangeSets(Query query) : m_query(std::move(query)) {}

    // Takes the token's baseline now; lists and results get their initial event on a later turn.
    NotificationToken add(std::shared_ptr<TokenState> state);
    // Builds every token's part of the commit the log describes (moving the baselines on, also of
    // the skipped tokens) and queues the round for delivery.
    void commit(const WriteLog& log, const TokenList& skip);
    // Closing: no token receives anything more, not even the rest of a round being delivered.
    void invalidateAll();
    // Delivers now, in order, everything queued so far and what those handlers queue in turn.
    void deliverPending();

private:
    using Payload = std::variant<ObjectChange, CollectionChange, std::monostate>;
    using Delivery = std::pair<std::shared_ptr<TokenState>, Payload>;

    std::optional<ObjectChange> objectChange(const WriteLog& log, Object* object) const;
    std::optional<CollectionChange> collectionChange(const WriteLog& log, TokenState& state, bool touched,
                                                     std::vector<ObjectPtr> now) const;
    // A list that holds the members its baseline does: only their own changes are news.
    static std::optional<CollectionChange> memberChanges(const WriteLog& log, const std::vector<ObjectPtr>& live);
    void queueCollectionChange(std::vector<Delivery>& deliveries, const std::shared_ptr<TokenState>& state,
                               CollectionChange change, bool deliver) const;
    static void deliver(const Delivery& delivery);
    // Queues deliveries and one turn of the main loop that delivers that many from the front.
    void enqueue(std::vector<std::function<void()>> deliveries);
    using Queue = std::deque<std::function<void()>>;
    // Static, holding the queue: a handler may close the database and free this object.
    static void deliverFront(const std::shared_ptr<Queue>& queue, size_t count);

    Query m_query;
    void dropInvalidTokens();

    static constexpr size_t minimumCompactionSize = 64;
    std::vector<std::shared_ptr<TokenState>> m_tokens; // registration order
    size_t m_compactionSize = minimumCompactionSize;
    // One queue for initial events and updates, so a drain keeps their order even when it starts
    // inside a handler in the middle of a round.
    std::shared_ptr<Queue> m_pending = std::make_shared<Queue>();
    // Queued deliveries are dropped with it when the database closes.
    std::unique_ptr<QObject> m_context = std::make_unique<QObject>();
};

} // namespace tessary::db
