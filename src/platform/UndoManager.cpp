#include "platform/UndoManager.h"
#include <algorithm>

namespace tessary {

UndoManager::UndoManager(QObject* parent) : QObject(parent) {}

void UndoManager::registerUndo(const void* target, Action action)
{
    std::vector<Entry>& stack = isUndoing() ? m_redoStack : m_undoStack;
    if (m_state == State::Idle)
        m_redoStack.clear();
    stack.push_back({target, std::move(action), {}});
    m_lastRegistered = &stack;
    emit changed();
}

void UndoManager::setActionName(const QString& name)
{
    std::vector<Entry>* stack = m_state == State::Idle ? &m_undoStack : m_lastRegistered;
    if (!stack || stack->empty())
        return;
    stack->back().name = name;
    emit changed();
}

QString UndoManager::undoActionName() const { return m_undoStack.empty() ? QString() : m_undoStack.back().name; }

QString UndoManager::redoActionName() const { return m_redoStack.empty() ? QString() : m_redoStack.back().name; }

QString UndoManager::undoMenuItemTitle() const
{
    const QString name = undoActionName();
    return name.isEmpty() ? QStringLiteral("Undo") : QStringLiteral("Undo ") + name;
}

QString UndoManager::redoMenuItemTitle() const
{
    const QString name = redoActionName();
    return name.isEmpty() ? QStringLiteral("Redo") : QStringLiteral("Redo ") + name;
}

void UndoManager::undo() { run(m_undoStack, State::Undoing); }

void UndoManager::redo() { run(m_redoStack, State::Redoing); }

void UndoManager::run(std::vector<Entry>& from, State state)
{
    if (from.empty() || m_state != State::Idle)
        return;
    Entry entry = std::move(from.back());
    from.pop_back();
    m_state = state;
    m_lastRegistered = nullptr;
    entry.action();
    m_state = State::Idle;
    m_lastRegistered = nullptr;
    emit changed();
}

void UndoManager::removeAllActions()
{
    m_undoStack.clear();
    m_redoStack.clear();
    emit changed();
}

void UndoManager::removeAllActions(const void* target)
{
    auto matches = [target](const Entry& entry) { return entry.target == target; };
    std::erase_if(m_undoStack, matches);
    std::erase_if(m_redoStack, matches);
    emit changed();
}

} // namespace tessary
