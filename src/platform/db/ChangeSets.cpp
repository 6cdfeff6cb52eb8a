/*
 * Turns committed writes into callbacks for the registered tokens. add() records the members a
 * list or query has as a baseline; commit() compares the present state with it and the write log,
 * and fixes the payloads before a handler runs. The resulting closures go through one shared
 * queue, emptied in order by main-queue turns or by deliverPending(). A token's state is shared by
 * the token list and the closures, which check its valid flag again on delivery.
 */
#include "platform/db/ChangeSets.h"
#include "platform/MainQueue.h"
#include "platform/db/ListDiff.h"
#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace tessary::db {

namespace {
QStringList primaryKeys(const std::vector<ObjectPtr>& objects)
{
    QStringList keys;
    keys.reserve(static_cast<qsizetype>(objects.size()));
    for (const auto& object : objects)
        keys << object->primaryKey();
    return keys;
}
} // namespace

// A field's old value as change notifications report it.
class NotificationValue {
public:
    // The field type selects which alternative is read, so it must match the one the log stored,
    // or std::get throws. Bool, Int and Float all arrive as int64_t; Bool and Float are read back
    // through Object::Scalar.
    static QVariant of(const WriteLog::StoredValue& value, FieldType type)
    {
        switch (type) {
        case FieldType::String:
            return std::get<QString>(value);
        case FieldType::Bool: {
            Object::Scalar scalar;
            scalar.i = std::get<int64_t>(value);
            return scalar.b;
        }
        case FieldType::Int:
            return QVariant::fromValue<qint64>(std::get<int64_t>(value));
        case FieldType::Float: {
            Object::Scalar scalar;
            scalar.i = std::get<int64_t>(value);
            return scalar.f;
        }
        case FieldType::Double:
        case FieldType::Date:
            return std::get<double>(value);
        case FieldType::OptionalDate:
            // NaN stands for a missing date and becomes an invalid QVariant, as a null link does
            // below.
            return std::isnan(std::get<double>(value)) ? QVariant() : QVariant(std::get<double>(value));
        case FieldType::Data:
            return std::get<QByteArray>(value);
        case FieldType::Link: {
            const ObjectPtr& link = std::get<ObjectPtr>(value);
            return link ? QVariant(link->primaryKey()) : QVariant();
        }
        case FieldType::List: {
            QStringList ids;
            for (const auto& item : std::get<std::vector<ObjectPtr>>(value))
                ids << item->primaryKey();
            return ids;
        }
        }
        return {};
    }
};

NotificationToken ChangeSets::add(std::shared_ptr<TokenState> state)
{
    // The baseline must be taken before the next commit, which reports differences from it. Object
    // and database observers need none: their events come from the log or carry no content.
    if (state->kind == TokenState::Kind::List)
        state->baseline = state->object->listAt(state->field);
    else if (state->kind == TokenState::Kind::Results)
        state->baseline = m_query(*state->schema, state->predicate);
    // Commits drop invalidated tokens; observations made and ended with no write between them (a
    // pane shown object after object) are dropped here too, whenever the list has doubled.
    if (m_tokens.size() >= m_compactionSize) {
        dropInvalidTokens();
        // Counted from the tokens that survived: with 100 left the next sweep comes at 200, or at
        // the minimum if that is larger, so the cost spread over many calls stays small.
        m_compactionSize = std::max<size_t>(minimumCompactionSize, 2 * m_tokens.size());
    }
    m_tokens.push_back(state);
    if (state->kind == TokenState::Kind::List || state->kind == TokenState::Kind::Results) {
        state->initialPending = true;
        state->initialContent = primaryKeys(state->baseline);
        // The closure reads initialContent when it runs, not when it is queued, so that a skipped
        // commit in between can still replace it.
        enqueue({[state] {
            // Cleared before the handler is called, so that a commit made inside it no longer
            // touches content that has been handed over.
            state->initialPending = false;
            CollectionChange initial;
            initial.kind = CollectionChange::Kind::Initial;
            initial.initial = std::move(state->initialContent);
            if (state->valid && state->onCollection)
                state->onCollection(initial);
        }});
    }
    return NotificationToken(state);
}

void ChangeSets::dropInvalidTokens()
{
    // remove_if keeps the order of the remaining tokens, and with it the order in which commit()
    // queues their events.
    m_tokens.erase(std::remove_if(m_tokens.begin(), m_tokens.end(), [](const auto& state) { return !state->valid; }),
                   m_tokens.end());
}

void ChangeSets::invalidateAll()
{
    // The flags are cleared as well as the queue, because a state can outlive its place in the
    // list. Turns already posted find the queue empty and do nothing.
    for (const auto& state : m_tokens)
        state->valid = false;
    m_tokens.clear();
    m_pending->clear();
}

void ChangeSets::enqueue(std::vector<std::function<void()>> deliveries)
{
    const size_t count = deliveries.size();
    for (auto& delivery : deliveries)
        m_pending->push_back(std::move(delivery));
    // The turn delivers as many entries as were queued with it. It holds the queue itself and not
    // this object, so it needs no ChangeSets to run.
    MainQueue::async([queue = m_pending, count] { deliverFront(queue, count); }, m_context.get());
}

void ChangeSets::deliverFront(const std::shared_ptr<Queue>& queue, size_t count)
{
    // A drain may have delivered these already; then this turn delivers later ones early, which
    // keeps the order and still comes after their commit.
    for (; count > 0 && !queue->empty(); --count) {
        // Taken off the queue before it is called: a handler may call deliverPending() or
        // invalidateAll(), which must neither run this delivery again nor destroy it while it
        // runs.
        auto delivery = std::move(queue->front());
        queue->pop_front();
        delivery();
    }
}

void ChangeSets::deliverPending()
{
    // A copy of the pointer keeps the queue alive through the handlers. The loop goes on until the
    // queue is empty, so what handlers add meanwhile is delivered too.
    const auto queue = m_pending;
    while (!queue->empty())
        deliverFront(queue, queue->size());
}

std::optional<ObjectChange> ChangeSets::objectChange(const WriteLog& log, Object* object) const
{
    ObjectChange change;
    // Deletion comes first: a deleted object reports no properties, even if the same write also
    // changed some.
    if (log.wasDeleted(object)) {
        change.kind = ObjectChange::Kind::Deleted;
        return change;
    }
    const WriteLog::ChangedObject* changed = log.changes(object);
    if (!changed)
        return std::nullopt;
    // Copied because the log is read-only here, then sorted by field number so that the properties
    // do not come in the order of writing.
    auto oldValues = changed->oldValues;
    std::sort(oldValues.begin(), oldValues.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [field, old] : oldValues) {
        const FieldSpec& fieldSpec = object->objectSchema().field(field);
        // The old value comes from the log, the new one from the object as it is now, at the
        // commit and not at delivery.
        change.properties.push_back({QString::fromUtf8(fieldSpec.name), NotificationValue::of(old, fieldSpec.type),
                                     object->valueForNotification(field)});
    }
    return change;
}

std::optional<CollectionChange> ChangeSets::collectionChange(const WriteLog& log, TokenState& state, bool touched,
                                                             std::vector<ObjectPtr> now) const
{
    // Without a touched object the baseline stays as it is, and the empty vector passed for now is
    // not mistaken for an emptied result.
    if (!touched)
        return std::nullopt;
    std::vector<const void*> before, after;
    before.reserve(state.baseline.size());
    after.reserve(now.size());
    for (const auto& item : state.baseline)
        before.push_back(item.get());
    for (const auto& item : now)
        after.push_back(item.get());
    // Members are matched by address. From {A, B, C} to {B, C, D}, D is insertion 2, and C, if it
    // was modified, is modification 1: both count positions in the new list.
    ListDiff diff = diffLists(before, after);
    CollectionChange change;
    change.kind = CollectionChange::Kind::Update;
    change.deletions = std::move(diff.deletions);
    change.insertions = std::move(diff.insertions);
    change.insertedIDs.reserve(qsizetype(change.insertions.size()));
    for (int index : change.insertions)
        change.insertedIDs << now[size_t(index)]->primaryKey();
    for (const auto& [oldIndex, newIndex] : diff.kept)
        if (log.wasModified(now[static_cast<size_t>(newIndex)].get())) {
            change.modifications.push_back(newIndex);
            change.modifiedIDs << now[static_cast<size_t>(newIndex)]->primaryKey();
        }
    // The baseline moves on even when there is nothing to report, so the next commit is compared
    // with this one. It comes last because the loops above still read now.
    state.baseline = std::move(now);
    if (change.isEmpty())
        return std::nullopt;
    return change;
}

// Serves a list whose members and order are unchanged, so it reports modifications alone and
// leaves the baseline as it is. An object held twice is reported at both positions.
std::optional<CollectionChange> ChangeSets::memberChanges(const WriteLog& log, const std::vector<ObjectPtr>& live)
{
    if (log.changed.empty())
        return std::nullopt;
    CollectionChange change;
    change.kind = CollectionChange::Kind::Update;
    // Most writes change an object or two: the members are matched with them by address alone,
    // without a lookup apiece.
    constexpr size_t fewChanged = 8;
    const bool few = log.changed.size() <= fewChanged;
    const auto modified = [&](Object* member) {
        if (!few)
            return log.wasModified(member);
        for (const auto& entry : log.changed)
            if (entry.object.get() == member)
                return !log.wasDeleted(member);
        return false;
    };
    for (size_t i = 0; i < live.size(); ++i)
        if (modified(live[i].get())) {
            change.modifications.push_back(static_cast<int>(i));
            change.modifiedIDs << live[i]->primaryKey();
        }
    if (change.isEmpty())
        return std::nullopt;
    return change;
}

void ChangeSets::queueCollectionChange(std::vector<Delivery>& deliveries, const std::shared_ptr<TokenState>& state,
                                       CollectionChange change, bool deliver) const
{
    if (deliver) {
        // From here on the initial content must stay as it was before this update, whose positions
        // refer to it. If [A] were refreshed to [A, B] after an insertion of B had been queued,
        // the observer would get B twice.
        state->updateQueued = true;
        deliveries.emplace_back(state, std::move(change));
    } else if (state->initialPending && !state->updateQueued) {
        // The view patches its own rows for a skipped commit: an initial event still to come
        // must show them too, or the patch is lost when the view rebuilds from it.
        state->initialContent = primaryKeys(state->baseline);
    }
}

void ChangeSets::commit(const WriteLog& log, const TokenList& skip)
{
    // A skipped token gets no event, but its baseline still advances below; otherwise the next
    // commit would report the skipped changes to it after all.
    std::unordered_set<const TokenState*> skipped;
    for (const NotificationToken* token : skip)
        if (token && token->state())
            skipped.insert(token->state());
    // A query runs again only when the write changed, created or deleted an object of its class.
    std::unordered_set<const ClassSchema*> touchedClasses;
    for (const auto& entry : log.changed)
        touchedClasses.insert(&entry.object->objectSchema());
    for (const auto& object : log.created)
        touchedClasses.insert(&object->objectSchema());
    for (const auto& object : log.deleted)
        touchedClasses.insert(&object->objectSchema());

    // Payloads for the whole round are collected before anything is queued, so handlers do not
    // influence what the others are told about this commit.
    std::vector<Delivery> round;
    for (const auto& state : m_tokens) {
        if (!state->valid)
            continue;
        const bool deliver = !skipped.count(state.get());
        switch (state->kind) {
        case TokenState::Kind::Database:
            // Sent for each commit, whatever the log holds, unless the token is skipped.
            if (deliver)
                round.emplace_back(state, std::monostate{});
            break;
        case TokenState::Kind::Object:
            if (auto change = objectChange(log, state->object.get()); change && deliver)
                round.emplace_back(state, std::move(*change));
            break;
        case TokenState::Kind::List: {
            Object* owner = state->object.get();
            const std::vector<ObjectPtr> none;
            // The list of an invalidated owner counts as empty, so its observer sees the former
            // members as deletions.
            const std::vector<ObjectPtr>& live = owner->m_invalidated ? none : owner->listAt(state->field);
            // Every observed list is looked at on every commit: copied and compared only when it
            // holds other members than at the last one.
            auto change = live == state->baseline ? memberChanges(log, live) : collectionChange(log, *state, true, live);
            if (change)
                queueCollectionChange(round, state, std::move(*change), deliver);
            break;
        }
        case TokenState::Kind::Results: {
            const bool touched = touchedClasses.count(state->schema) > 0;
            auto change = collectionChange(log, *state, touched,
                                           touched ? m_query(*state->schema, state->predicate) : std::vector<ObjectPtr>{});
            if (change)
                queueCollectionChange(round, state, std::move(*change), deliver);
            break;
        }
        }
    }
    // Only after the loop, because it erases from the vector being walked.
    dropInvalidTokens();
    std::vector<std::function<void()>> deliveries;
    deliveries.reserve(round.size());
    // Each closure owns its payload and a share of the token's state, so neither depends on the
    // log or the token list at delivery.
    for (auto& delivery : round)
        deliveries.push_back([delivery = std::move(delivery)] { deliver(delivery); });
    if (!deliveries.empty())
        enqueue(std::move(deliveries));
}

void ChangeSets::deliver(const Delivery& delivery)
{
    const auto& [state, payload] = delivery;
    // A handler earlier in the round may have invalidated this token, or closed the database.
    if (!state->valid)
        return;
    if (const auto* objectChange = std::get_if<ObjectChange>(&payload)) {
        if (state->onObject)
            state->onObject(*objectChange);
    } else if (const auto* collectionChange = std::get_if<CollectionChange>(&payload)) {
        if (state->onCollection)
            state->onCollection(*collectionChange);
    } else if (state->onDatabase) {
        state->onDatabase();
    }
}

} // namespace tessary::db
