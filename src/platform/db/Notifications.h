#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

namespace tessary::db {

struct PropertyChange {
    QString name;
    // Links give the target's id (or an invalid QVariant for none), lists the ids of their members.
    QVariant oldValue;
    QVariant newValue;
};

struct ObjectChange {
    enum class Kind { Change, Deleted, Error };
    Kind kind = Kind::Change;
    std::vector<PropertyChange> properties; // schema order
    QString error;

    bool hasProperty(const QString& name) const;
};

// A change of a list or of query results. Deletions index the collection before the change,
// insertions and modifications the collection after it.
struct CollectionChange {
    enum class Kind { Initial, Update, Error };
    Kind kind = Kind::Initial;
    std::vector<int> deletions;
    std::vector<int> insertions;
    std::vector<int> modifications;
    // Updates: the ids of the inserted members, one per insertion, as they were at the commit.
    // Several commits may land before one delivery, so the live list can differ by then.
    QStringList insertedIDs;
    // Updates: the ids of the modified members, one per modification, as they were at the commit.
    QStringList modifiedIDs;
    // Initial only: the members' ids at the moment the observation was registered, carried past
    // the commits that skipped this token before its first update. Later updates apply to exactly
    // this content, so a view builds its rows from it rather than from the live list.
    QStringList initial;
    QString error;

    bool isEmpty() const { return deletions.empty() && insertions.empty() && modifications.empty(); }
};

using ObjectChangeHandler = std::function<void(const ObjectChange&)>;
using CollectionChangeHandler = std::function<void(const CollectionChange&)>;
using DatabaseChangeHandler = std::function<void()>;

struct TokenState;

// Keeps an observation alive. Invalidating it (or destroying it) stops every delivery to it,
// including those already queued.
class NotificationToken {
public:
    NotificationToken() = default;
    explicit NotificationToken(std::shared_ptr<TokenState> state);
    NotificationToken(NotificationToken&&) noexcept = default;
    NotificationToken& operator=(NotificationToken&& other) noexcept;
    NotificationToken(const NotificationToken&) = delete;
    NotificationToken& operator=(const NotificationToken&) = delete;
    ~NotificationToken();

    void invalidate();
    bool isValid() const;
    const TokenState* state() const { return m_state.get(); }

private:
    std::shared_ptr<TokenState> m_state;
};

using TokenList = std::vector<const NotificationToken*>;

} // namespace tessary::db
