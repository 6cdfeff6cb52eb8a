/*
 * A token ends its observation through one flag in a shared state, cleared on invalidation, on
 * destruction or when another token is moved in.
 */
#include "platform/db/Notifications.h"
#include "platform/db/TokenState.h"

namespace tessary::db {

bool ObjectChange::hasProperty(const QString& name) const
{
    for (const auto& property : properties)
        if (property.name == name)
            return true;
    return false;
}

NotificationToken::NotificationToken(std::shared_ptr<TokenState> state) : m_state(std::move(state)) {}

NotificationToken& NotificationToken::operator=(NotificationToken&& other) noexcept
{
    // Without this test a self-move would invalidate the observation it should keep.
    if (this != &other) {
        invalidate();
        m_state = std::move(other.m_state);
    }
    return *this;
}

NotificationToken::~NotificationToken() { invalidate(); }

void NotificationToken::invalidate()
{
    // Null after a move or an earlier call, which makes repeating this harmless.
    if (m_state)
        m_state->valid = false;
    m_state.reset();
}

bool NotificationToken::isValid() const { return m_state && m_state->valid; }

} // namespace tessary::db
